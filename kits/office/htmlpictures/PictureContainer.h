// The other picture classes of the mini-HTML captions (unit
// MxVorPictureContainer): the cache of pictures a caption names by location,
// owned by the control that draws the caption, and the container component
// whose collection names pictures for captions to refer to.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kits/office/htmlpictures/HTMLPicture.h"
#include "platform/controls/Components.h"
#include "platform/rtl/Collections.h"

// The pictures loaded for one control, owned by the cache.
class THTMLPictureCache : public TObject {
 public:
  THTMLPictureCache() = default;
  ~THTMLPictureCache() override { ClearAll(); }
  THTMLPictureCache(const THTMLPictureCache&) = delete;
  THTMLPictureCache& operator=(const THTMLPictureCache&) = delete;

  // A new empty picture at the end.
  THTMLPicture* NewEntry();
  // The first picture whose SourceID is exactly name (case counts), or nullptr.
  THTMLPicture* LookupByName(const std::string& name) const;
  // EListError "List index out of bounds (N)" outside the list.
  THTMLPicture* EntryAt(int index) const;
  int Count() const { return int(entries_.size()); }
  // Frees every picture.
  void ClearAll() { entries_.clear(); }

 private:
  std::vector<std::unique_ptr<THTMLPicture>> entries_;
};

class TPictureItem : public TCollectionItem {
 public:
  explicit TPictureItem(TCollection* collection);
  ~TPictureItem() override;

  // Copies another item's Name, Tag and picture. Any other class raises
  // EInvalidCast "Invalid class typecast"; nullptr raises EConvertError.
  void Assign(const TPersistent* source) override;

  THTMLPicture* Picture() const { return picture_.get(); }
  // Copies value into the item's own picture.
  void SetPicture(const THTMLPicture* value) { picture_->Assign(value); }
  const std::string& Name() const { return name_; }
  void SetName(const std::string& value) { name_ = value; }
  int Tag() const { return tag_; }
  void SetTag(int value) { tag_ = value; }

 private:
  std::unique_ptr<THTMLPicture> picture_;
  std::string name_;
  int tag_ = 0;
};

class TPictureCollection : public TCollection {
 public:
  // owner: the component that made the collection, reported as its Owner.
  explicit TPictureCollection(TComponent* owner);
  TPersistent* Owner() const override { return owner_; }
  TPictureItem* Items(int index) const { return static_cast<TPictureItem*>(TCollection::Items(index)); }
  TPictureItem* Add() { return static_cast<TPictureItem*>(TCollection::Add()); }

 private:
  TComponent* owner_;
};

class TMxVorPictureContainer : public TComponent {
 public:
  explicit TMxVorPictureContainer(TComponent* owner);
  ~TMxVorPictureContainer() override;

  TPictureCollection* Items() const { return items_.get(); }
  // The container's items become copies of value's.
  void SetItems(const TPictureCollection* value) { items_->Assign(value); }
  // The picture of the first item whose name matches, case ignored; nullptr when none does.
  virtual THTMLPicture* PictureByName(const std::string& name) const;

  virtual std::uint32_t PackedVersion() const { return 0x01000000; }
  std::string Version() const;
  void SetVersion(const std::string&) {}

 private:
  std::unique_ptr<TPictureCollection> items_;
};
