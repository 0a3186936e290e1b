/*
 * Implements the picture cache and the picture container component. The cache owns its pictures
 * through unique pointers, so ClearAll or the cache's destruction frees them, and it finds them by
 * exact SourceID. Each container item owns one picture, and the container finds items by name with
 * case ignored. Copying an item passes its picture through THTMLPicture::Assign, which decodes the
 * source's bytes again.
 */
#include "kits/office/htmlpictures/PictureContainer.h"

#include "kits/office/base/VersionText.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

// The returned pointer stays valid until ClearAll or the cache's destruction, because the vector
// moves only the unique pointers when it grows.
THTMLPicture* THTMLPictureCache::NewEntry() {
  entries_.push_back(std::make_unique<THTMLPicture>());
  return entries_.back().get();
}

THTMLPicture* THTMLPictureCache::LookupByName(const std::string& name) const {
  // The scan runs in insertion order, so among duplicate SourceIDs the earliest entry wins.
  for (const auto& entry : entries_)
    if (entry->SourceID() == name) return entry.get();
  return nullptr;
}

THTMLPicture* THTMLPictureCache::EntryAt(int index) const {
  // The check runs before the size_t conversion, which would turn -1 into a huge index; -1 raises
  // "List index out of bounds (-1)".
  if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", index));
  return entries_[std::size_t(index)].get();
}

TPictureItem::TPictureItem(TCollection* collection)
    : TCollectionItem(collection), picture_(std::make_unique<THTMLPicture>()) {}

TPictureItem::~TPictureItem() = default;

void TPictureItem::Assign(const TPersistent* source) {
  if (!source) {
    TCollectionItem::Assign(source);
    return;
  }
  // CheckedCast raises for another class, so name, tag and picture are copied only from a
  // TPictureItem.
  const TPictureItem* item = CheckedCast<const TPictureItem>(source);
  name_ = item->name_;
  tag_ = item->tag_;
  picture_->Assign(item->picture_.get());
}

TPictureCollection::TPictureCollection(TComponent* owner)
    : TCollection(CollectionItemClassOf<TPictureItem>()), owner_(owner) {}

TMxVorPictureContainer::TMxVorPictureContainer(TComponent* owner)
    : TComponent(owner), items_(std::make_unique<TPictureCollection>(this)) {}

TMxVorPictureContainer::~TMxVorPictureContainer() = default;

THTMLPicture* TMxVorPictureContainer::PictureByName(const std::string& name) const {
  // Both sides are upper-cased, so "Logo" finds an item named "LOGO"; items are scanned from index
  // 0, and the first match wins.
  const std::string wanted = UpperCase(name);
  for (int i = 0; i < items_->Count(); ++i)
    if (UpperCase(items_->Items(i)->Name()) == wanted) return items_->Items(i)->Picture();
  return nullptr;
}

// A subclass changes this text only by overriding PackedVersion.
std::string TMxVorPictureContainer::Version() const { return VersionText(PackedVersion()); }
