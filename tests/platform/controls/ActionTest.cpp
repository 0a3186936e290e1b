// Actions and their links: what a control or a menu item takes from its
// action and keeps of its own, what a click runs, groups of checked actions
// in a list, and actions, clients and image lists that go away first.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/controls/ActionLinks.h"
#include "platform/controls/Actions.h"
#include "platform/controls/ImageList.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"

namespace {
// One property of both sides: set on the action, set on the client, read on
// the client. Two-valued ones take the low bit.
struct TLinkedProperty {
  const char* Name;
  bool Text;  // a third value can show that the client keeps its own
  std::function<void(TCustomAction&, int)> SetOnAction;
  std::function<void(TControl&, int)> SetOnControl;
  // An empty caption or hint reads as -1, so it can be told apart from every number the test sets.
  std::function<int(const TControl&)> Read;
};

// Caption and Hint hold text and get the third-value check. Enabled and Visible store only v & 1,
// so only 0 and 1 are used for them.
const std::vector<TLinkedProperty> kControlProperties = {
    {"Caption", true, [](TCustomAction& a, int v) { a.SetCaption(std::to_string(v)); },
     [](TControl& c, int v) { c.SetCaption(std::to_string(v)); },
     [](const TControl& c) { return c.Caption().empty() ? -1 : std::stoi(c.Caption()); }},
    {"Hint", true, [](TCustomAction& a, int v) { a.SetHint(std::to_string(v)); },
     [](TControl& c, int v) { c.SetHint(std::to_string(v)); },
     [](const TControl& c) { return c.Hint().empty() ? -1 : std::stoi(c.Hint()); }},
    {"Enabled", false, [](TCustomAction& a, int v) { a.SetEnabled(v & 1); }, [](TControl& c, int v) { c.SetEnabled(v & 1); },
     [](const TControl& c) { return int(c.Enabled()); }},
    {"Visible", false, [](TCustomAction& a, int v) { a.SetVisible(v & 1); }, [](TControl& c, int v) { c.SetVisible(v & 1); },
     [](const TControl& c) { return int(c.Visible()); }},
};
}  // namespace

TEST(Action, AControlFollowsItsActionUntilItShowsAValueOfItsOwn) {
  for (const TLinkedProperty& p : kControlProperties) {
    SCOPED_TRACE(p.Name);
    // A fresh owner, action and button for each property keeps one round's own-value state out of
    // the next.
    TComponent owner(nullptr);
    auto* action = new TAction(&owner);
    auto* button = new TButton(&owner);
    p.SetOnAction(*action, 1);
    button->SetAction(action);
    EXPECT_EQ(p.Read(*button), 1) << "taken when linked";
    p.SetOnAction(*action, 0);
    EXPECT_EQ(p.Read(*button), 0) << "followed while it showed the action's value";
    p.SetOnAction(*action, 1);
    EXPECT_EQ(p.Read(*button), 1) << "followed back";
    // Only text properties can show a value of the client's own. After the button sets 3, the
    // action's later 2 no longer reaches it; a two-valued property could not tell its own value
    // from the action's.
    if (p.Text) {
      p.SetOnControl(*button, 3);
      p.SetOnAction(*action, 2);
      EXPECT_EQ(p.Read(*button), 3) << "its own value stays";
    }
  }
}

// During BeginLoading, the caption the button already set is kept, while hint and enabled state,
// still at their defaults, come from the action. The second button, linked outside loading, has
// its caption replaced.
TEST(Action, WhileLoadingOnlyDefaultsAreTakenFromTheAction) {
  TComponent owner(nullptr);
  auto* action = new TAction(&owner);
  action->SetCaption("Open");
  action->SetHint("Opens a file");
  action->SetEnabled(false);
  auto* own = new TButton(&owner);
  own->BeginLoading();
  own->SetCaption("Mine");
  own->SetAction(action);
  EXPECT_EQ(own->Caption(), "Mine");
  EXPECT_EQ(own->Hint(), "Opens a file");
  EXPECT_FALSE(own->Enabled());
  auto* later = new TButton(&owner);
  later->SetCaption("Mine");
  later->SetAction(action);
  EXPECT_EQ(later->Caption(), "Open") << "outside loading everything is taken";
}

TEST(Action, AClickRunsTheActionUnlessTheControlHasItsOwnHandler) {
  TComponent owner(nullptr);
  auto* action = new TAction(&owner);
  auto* button = new TButton(&owner);
  std::vector<std::string> log;
  // The logged text shows that ActionComponent names the button while a click runs the action; the
  // last check shows it is cleared afterwards.
  action->OnExecute = [&](TObject* sender) {
    EXPECT_EQ(sender, action);
    log.push_back(action->ActionComponent() == button ? "action for button" : "action");
  };
  button->SetAction(action);
  button->Click();
  action->SetEnabled(false);
  button->SetEnabled(true);
  button->Click();  // a disabled action does not run
  action->SetEnabled(true);
  // With its own OnClick, the button runs only that handler, so the log gets "own" and no action
  // entry.
  button->OnClick = [&](TObject*) { log.push_back("own"); };
  button->Click();
  EXPECT_EQ(log, (std::vector<std::string>{"action for button", "own"}));
  EXPECT_EQ(action->ActionComponent(), nullptr);
}

// Deleting the action clears the button's and the menu item's links, and clicks afterwards run
// with no action. In the other order, a deleted client is no longer told of its action's changes.
// SetAction(nullptr) unlinks, so later captions stay off the button.
TEST(Action, EitherSideMayGoFirst) {
  TComponent owner(nullptr);
  auto* action = new TAction(&owner);
  auto* button = new TButton(&owner);
  auto* item = new TMenuItem(&owner);
  button->SetAction(action);
  item->SetAction(action);
  delete action;
  EXPECT_EQ(button->Action(), nullptr);
  EXPECT_EQ(button->ActionLink(), nullptr);
  EXPECT_EQ(item->Action(), nullptr);
  button->Click();
  item->Click();

  auto* second = new TAction(&owner);
  auto* other = new TButton(&owner);
  other->SetAction(second);
  delete other;
  second->SetCaption("still fine");  // no link of the deleted button is left to tell
  button->SetAction(second);
  EXPECT_EQ(button->Caption(), "still fine");
  button->SetAction(nullptr);
  second->SetCaption("changed");
  EXPECT_EQ(button->Caption(), "still fine");
}

// A group is one group index within one list. a and b share index 3 in the list, c is moved to 4,
// and elsewhere has 3 but no list, so checking b unchecks only a. Index is the position in the
// list: b moves from 1 to 0 once a is deleted, Actions(2) then throws EListError, and deleting the
// list leaves b with no list and index -1.
TEST(Action, CheckingAGroupMemberUnchecksTheOthersOfItsList) {
  TComponent owner(nullptr);
  auto* list = new TActionList(&owner);
  auto* a = new TAction(&owner);
  auto* b = new TAction(&owner);
  auto* c = new TAction(&owner);
  auto* elsewhere = new TAction(&owner);
  for (TCustomAction* x : {a, b, c, elsewhere}) x->SetGroupIndex(3);
  c->SetGroupIndex(4);
  a->SetActionList(list);
  b->SetActionList(list);
  c->SetActionList(list);
  a->SetChecked(true);
  c->SetChecked(true);
  elsewhere->SetChecked(true);
  b->SetChecked(true);
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(b->Checked());
  EXPECT_TRUE(c->Checked()) << "another group";
  EXPECT_TRUE(elsewhere->Checked()) << "another list";
  EXPECT_EQ(b->Index(), 1);
  delete a;
  EXPECT_EQ(list->ActionCount(), 2);
  EXPECT_EQ(b->Index(), 0);
  EXPECT_THROW(list->Actions(2), EListError);
  delete list;
  EXPECT_EQ(b->ActionList(), nullptr);
  EXPECT_EQ(b->Index(), -1);
}

// Deleting the image list clears the action list's reference instead of leaving it pointing at the
// deleted object.
TEST(Action, TheListForgetsItsImagesWhenTheyGo) {
  TComponent owner(nullptr);
  auto* list = new TActionList(&owner);
  auto* images = new TImageList(&owner);
  list->SetImages(images);
  EXPECT_EQ(list->Images(), images);
  delete images;
  EXPECT_EQ(list->Images(), nullptr);
}

// Besides caption, a menu item takes Checked, GroupIndex and ImageIndex and follows their later
// changes. Once the item sets its own image index, 9, the action's 7 no longer reaches it, and a
// click still runs the action.
TEST(Action, AMenuItemAlsoFollowsCheckedGroupAndImage) {
  TComponent owner(nullptr);
  auto* action = new TAction(&owner);
  action->SetCaption("Slides");
  action->SetChecked(true);
  action->SetGroupIndex(2);
  action->SetImageIndex(5);
  auto* item = new TMenuItem(&owner);
  item->SetAction(action);
  EXPECT_EQ(item->Caption(), "Slides");
  EXPECT_TRUE(item->Checked());
  EXPECT_EQ(item->GroupIndex(), 2);
  EXPECT_EQ(item->ImageIndex(), 5);
  action->SetChecked(false);
  action->SetImageIndex(6);
  action->SetGroupIndex(1);
  EXPECT_FALSE(item->Checked());
  EXPECT_EQ(item->ImageIndex(), 6);
  EXPECT_EQ(item->GroupIndex(), 1);
  item->SetImageIndex(9);
  action->SetImageIndex(7);
  EXPECT_EQ(item->ImageIndex(), 9);
  int runs = 0;
  action->OnExecute = [&](TObject*) { ++runs; };
  item->Click();
  EXPECT_EQ(runs, 1);
}
