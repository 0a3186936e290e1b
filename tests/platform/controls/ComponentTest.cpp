/*
 * Tests the ownership rules of TComponent through Probe, a subclass that logs its own destruction
 * and clears its watched pointer when told that component is being removed. The cases cover
 * destruction order, leaving the owner's list, free notification between unowned components, name
 * checks and lookup, index errors, the loading flag, and moving a component to another owner. Each
 * test declares its log before any Probe that writes to it, so the log outlives every Probe.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/Components.h"

namespace {

// Records what it hears and whether it is still alive.
class Probe : public TComponent {
 public:
  // The name is set only when one is given, so an unnamed Probe keeps whatever name TComponent
  // starts it with.
  Probe(TComponent* owner, std::vector<std::string>* log, const std::string& name = "")
      : TComponent(owner), log_(log) {
    if (!name.empty()) SetName(name);
  }
  ~Probe() override {
    // Logging happens in the derived destructor body, before the base destructor frees owned
    // components, so an owner's entry comes before those of its owned components.
    if (log_) log_->push_back("delete " + Name());
  }
  TComponent* watched = nullptr;

 protected:
  // The base handler runs first so TComponent's own bookkeeping still happens. watched is cleared
  // only for opRemove of that exact component.
  void Notification(TComponent* c, TOperation op) override {
    TComponent::Notification(c, op);
    if (op == opRemove && c == watched) {
      watched = nullptr;
      if (log_) log_->push_back(Name() + " forgets " + c->Name());
    }
  }

 private:
  std::vector<std::string>* log_;
};

}  // namespace

TEST(Component, OwnerDeletesOwnedLastFirst) {
  std::vector<std::string> log;
  auto* root = new Probe(nullptr, &log, "Root");
  new Probe(root, &log, "A");
  new Probe(root, &log, "B");
  ASSERT_EQ(root->ComponentCount(), 2);
  delete root;
  // B, added last, is deleted before A.
  EXPECT_EQ(log, (std::vector<std::string>{"delete Root", "delete B", "delete A"}));
}

TEST(Component, DeletedComponentLeavesOwnerAndSiblingsHear) {
  std::vector<std::string> log;
  Probe root(nullptr, nullptr, "Root");
  auto* a = new Probe(&root, &log, "A");
  auto* b = new Probe(&root, &log, "B");
  // b never registered with a; the removal notice reaches b only because both share an owner.
  b->watched = a;  // a sibling learns through the owner's broadcast, without asking
  delete a;
  EXPECT_EQ(root.ComponentCount(), 1);
  EXPECT_EQ(root.Components(0), b);
  EXPECT_EQ(b->watched, nullptr);
  // With a gone, b moves from index 1 to index 0.
  EXPECT_EQ(b->ComponentIndex(), 0);
}

TEST(Component, FreeNotificationWorksAcrossOwnersBothWays) {
  std::vector<std::string> log;
  auto* x = new Probe(nullptr, &log, "X");
  auto* y = new Probe(nullptr, &log, "Y");
  x->watched = y;
  y->watched = x;
  // Only x registers, about y, yet the test expects the link to work in both directions.
  x->FreeNotification(y);
  delete y;
  EXPECT_EQ(x->watched, nullptr);
  log.clear();
  delete x;  // y is gone: nobody may be told about x
  EXPECT_EQ(log, (std::vector<std::string>{"delete X"}));
}

TEST(Component, RemoveFreeNotificationStopsTheNews) {
  Probe x(nullptr, nullptr, "X");
  auto* y = new Probe(nullptr, nullptr, "Y");
  x.watched = y;
  x.FreeNotification(y);
  x.RemoveFreeNotification(y);
  delete y;
  // With the link removed and no shared owner, x is never told, so watched keeps y's address; it
  // is only compared here and never dereferenced.
  EXPECT_EQ(x.watched, y);
}

TEST(Component, NamesAreIdentifiersAndUniqueAmongSiblings) {
  Probe root(nullptr, nullptr, "Root");
  auto* a = new Probe(&root, nullptr, "Button1");
  // Lookup ignores case, so "BUTTON1" finds "Button1".
  EXPECT_EQ(root.FindComponent("BUTTON1"), a);
  EXPECT_EQ(root.FindComponent("Missing"), nullptr);
  auto* b = new Probe(&root, nullptr);
  try {
    // The uniqueness check also ignores case, and the message quotes the rejected name exactly as
    // it was passed.
    b->SetName("button1");
    FAIL() << "duplicate name accepted";
  } catch (const EComponentError& e) {
    EXPECT_EQ(e.Message(), "A component named button1 already exists");
  }
  // A name must be an identifier: no leading digit and no space. A leading underscore and later
  // digits are accepted.
  EXPECT_THROW(b->SetName("1abc"), EComponentError);
  EXPECT_THROW(b->SetName("a b"), EComponentError);
  b->SetName("_ok9");
  EXPECT_EQ(b->Name(), "_ok9");
}

TEST(Component, IndexErrorsAndState) {
  Probe root(nullptr, nullptr, "Root");
  try {
    root.Components(0);
    FAIL();
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), "List index out of bounds (0)");
  }
  root.BeginLoading();
  EXPECT_TRUE(root.ComponentState().Contains(csLoading));
  root.Loaded();
  EXPECT_FALSE(root.ComponentState().Contains(csLoading));
}

TEST(Component, InsertMovesBetweenOwners) {
  Probe a(nullptr, nullptr, "A");
  Probe b(nullptr, nullptr, "B");
  auto* c = new Probe(&a, nullptr, "C");
  // c is taken out of a's list as it joins b's, so it ends up with a single owner.
  b.InsertComponent(c);
  EXPECT_EQ(a.ComponentCount(), 0);
  EXPECT_EQ(b.ComponentCount(), 1);
  EXPECT_EQ(c->Owner(), &b);
}
