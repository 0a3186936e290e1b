/*
 * Items register themselves: an item's constructor appends it to its collection's list, and its
 * destructor erases it. Add, Delete and Clear therefore only create or delete items, and the list
 * follows.
 */
#include "platform/rtl/Collections.h"

#include <algorithm>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

TCollectionItem::TCollectionItem(TCollection* collection) : collection_(collection) {
  if (collection_) collection_->items_.push_back(this);
}

TCollectionItem::~TCollectionItem() {
  if (!collection_) return;
  auto& items = collection_->items_;
  items.erase(std::find(items.begin(), items.end(), this));
}

int TCollectionItem::Index() const {
  if (!collection_) return -1;
  const auto& items = collection_->items_;
  return int(std::find(items.begin(), items.end(), this) - items.begin());
}

TCollection::~TCollection() { Clear(); }

void TCollection::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", index));
}

TCollectionItem* TCollection::Items(int index) const {
  CheckIndex(index);
  return items_[std::size_t(index)];
}

TCollectionItem* TCollection::Add() { return itemClass_(this); }

void TCollection::Delete(int index) {
  CheckIndex(index);
  delete items_[std::size_t(index)];
}

// Each delete shrinks the list through the item's destructor, which is what ends the loop; taking
// the last item keeps each erase at the end.
void TCollection::Clear() {
  while (!items_.empty()) delete items_.back();
}

void TCollection::Assign(const TPersistent* source) {
  auto* other = dynamic_cast<const TCollection*>(source);
  if (!other) {
    TPersistent::Assign(source);
    return;
  }
  // Without this, Clear would delete the source's own items before they are copied.
  if (other == this) return;
  Clear();
  for (TCollectionItem* item : other->items_) Add()->Assign(item);
}
