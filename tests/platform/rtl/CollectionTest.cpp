// Collections and the checked cast: items made by the collection's item class,
// their places, deleting items from either side, copying collections.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/Collections.h"
#include "platform/rtl/Exceptions.h"

namespace {

// Destructors record into this only while a test points it at a local vector; it is set back to
// null before that vector goes away.
std::vector<std::string>* gDeleted;

struct TNamed : TCollectionItem {
  explicit TNamed(TCollection* c) : TCollectionItem(c) {}
  ~TNamed() override {
    if (gDeleted) gDeleted->push_back(Name);
  }
  // CheckedCast throws EInvalidCast when the source is not a TNamed, which is what makes Assign
  // from a collection of another class fail.
  void Assign(const TPersistent* source) override { Name = CheckedCast<const TNamed>(source)->Name; }
  std::string Name;
};

struct TOther : TCollectionItem {
  explicit TOther(TCollection* c) : TCollectionItem(c) {}
};

TNamed* AddNamed(TCollection& c, const std::string& name) {
  // Add creates an item of the collection's item class, so this cast holds only for collections of
  // TNamed.
  auto* item = static_cast<TNamed*>(c.Add());
  item->Name = name;
  return item;
}

}  // namespace

TEST(Collection, ItemsKnowTheirPlaceAndLeaveWhenDeleted) {
  std::vector<std::string> deleted;
  gDeleted = &deleted;
  {
    TCollection c(CollectionItemClassOf<TNamed>());
    TNamed* a = AddNamed(c, "a");
    TNamed* b = AddNamed(c, "b");
    AddNamed(c, "c");
    EXPECT_EQ(c.Count(), 3);
    EXPECT_EQ(b->Collection(), &c);
    EXPECT_EQ(b->Index(), 1);
    // Deleting an item directly takes it out of its collection, and the items after it move down
    // one index.
    delete a;
    EXPECT_EQ(c.Count(), 2);
    EXPECT_EQ(b->Index(), 0);
    // The items left are b and c, so this deletes c.
    c.Delete(1);
    EXPECT_EQ(c.Items(0), b);
    try {
      c.Items(1);
      FAIL();
    } catch (const EListError& e) {
      EXPECT_EQ(e.Message(), "List index out of bounds (1)");
    }
    EXPECT_THROW(c.Delete(-1), EListError);
    AddNamed(c, "d");
  }
  gDeleted = nullptr;
  EXPECT_EQ(deleted, (std::vector<std::string>{"a", "c", "d", "b"})) << "a collection deletes its items, last first";
  // An item made without a collection has index -1.
  TNamed loose(nullptr);
  EXPECT_EQ(loose.Index(), -1);
}

TEST(Collection, AssignCopiesItemsIntoItsOwnClass) {
  TCollection source(CollectionItemClassOf<TNamed>()), target(CollectionItemClassOf<TNamed>());
  AddNamed(source, "x");
  AddNamed(source, "y");
  AddNamed(target, "old");
  // The target's own item is deleted and replaced by new items of its class that copy the source's
  // names.
  target.Assign(&source);
  ASSERT_EQ(target.Count(), 2);
  EXPECT_NE(target.Items(0), source.Items(0));
  EXPECT_EQ(static_cast<TNamed*>(target.Items(1))->Name, "y");
  target.Assign(&target);
  EXPECT_EQ(target.Count(), 2) << "itself: nothing changes";
  TCollection others(CollectionItemClassOf<TOther>());
  others.Add();
  try {
    target.Assign(&others);
    FAIL() << "an item of another class cannot be copied";
  } catch (const EInvalidCast& e) {
    EXPECT_EQ(e.Message(), "Invalid class typecast");
  }
  // A null source raises EConvertError, while an item of the wrong class raises EInvalidCast.
  EXPECT_THROW(target.Assign(nullptr), EConvertError);
}

TEST(Collection, CheckedCastPassesNullAndTheRightClass) {
  TNamed named(nullptr);
  TOther other(nullptr);
  TPersistent* p = &named;
  EXPECT_EQ(CheckedCast<TNamed>(p), &named);
  // A null pointer passes through without a throw.
  EXPECT_EQ(CheckedCast<TNamed>(static_cast<TPersistent*>(nullptr)), nullptr);
  p = &other;
  EXPECT_THROW(CheckedCast<TNamed>(p), EInvalidCast);
}
