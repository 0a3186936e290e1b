// Collections: a list of items of one class that the collection makes and
// owns (TCollection), and the item that knows its collection and its place
// there (TCollectionItem). Deleting an item takes it out of its collection.
#pragma once

#include <vector>

#include "platform/rtl/Classes.h"

class TCollection;

class TCollectionItem : public TPersistent {
 public:
  // Joins the end of the collection when one is given.
  explicit TCollectionItem(TCollection* collection);
  // Leaves its collection.
  ~TCollectionItem() override;
  TCollectionItem(const TCollectionItem&) = delete;
  TCollectionItem& operator=(const TCollectionItem&) = delete;

  TCollection* Collection() const { return collection_; }
  // The item's place in its collection; -1 without one.
  int Index() const;

 private:
  friend class TCollection;
  TCollection* collection_ = nullptr;
};

// An item class: makes a new item at the end of the collection. Each class has
// one such function, which also identifies it.
using TCollectionItemClass = TCollectionItem* (*)(TCollection* collection);

template <class T>
TCollectionItemClass CollectionItemClassOf() {
  return [](TCollection* collection) -> TCollectionItem* { return new T(collection); };
}

class TCollection : public TPersistent {
 public:
  explicit TCollection(TCollectionItemClass itemClass) : itemClass_(itemClass) {}
  // Deletes the items.
  ~TCollection() override;
  TCollection(const TCollection&) = delete;
  TCollection& operator=(const TCollection&) = delete;

  TCollectionItemClass ItemClass() const { return itemClass_; }
  int Count() const { return int(items_.size()); }
  // EListError "List index out of bounds (N)" outside 0 .. Count - 1.
  TCollectionItem* Items(int index) const;
  // A new item of the item class at the end.
  TCollectionItem* Add();
  // Deletes the item at index (EListError outside the list).
  void Delete(int index);
  void Clear();
  // From another collection: the items are deleted and each of the source's
  // items is copied into a new item of this collection's class by the item's
  // Assign. Anything else goes to TPersistent.
  void Assign(const TPersistent* source) override;
  // The object the collection belongs to, for whoever lists it; none here.
  virtual TPersistent* Owner() const { return nullptr; }

 private:
  friend class TCollectionItem;
  void CheckIndex(int index) const;

  TCollectionItemClass itemClass_;
  std::vector<TCollectionItem*> items_;
};
