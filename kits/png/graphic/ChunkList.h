// The chunks of one image in file order. The list owns its chunks.
#pragma once

#include <memory>
#include <type_traits>
#include <vector>

#include "kits/png/graphic/AncillaryChunks.h"
#include "kits/png/graphic/ImageChunks.h"

class TMXPNGPtrList {
 public:
  explicit TMXPNGPtrList(TMXPNGObj* owner) : owner_(owner) {}
  TMXPNGPtrList(const TMXPNGPtrList&) = delete;
  TMXPNGPtrList& operator=(const TMXPNGPtrList&) = delete;

  TMXPNGObj* Owner() const { return owner_; }
  int Count() const { return int(items_.size()); }
  // nullptr past the count.
  TChunk* Item(int index) const;
  TChunk* Add(std::unique_ptr<TChunk> item);
  // Before the item at position (at the end when position is the count).
  TChunk* Insert(std::unique_ptr<TChunk> item, int position);
  void Clear() { items_.clear(); }

 private:
  TMXPNGObj* owner_;
  std::vector<std::unique_ptr<TChunk>> items_;
};

class TPNGList : public TMXPNGPtrList {
 public:
  using TMXPNGPtrList::TMXPNGPtrList;

  // The first chunk of class T or of a class descending from it; nullptr when none.
  template <class T>
  T* FindChunkOfClass() const {
    for (int i = 0; i < Count(); ++i) {
      if (auto* c = dynamic_cast<T*>(Item(i))) return c;
    }
    return nullptr;
  }

  // Creates a chunk of class T and puts it where it belongs: gAMA and pHYs
  // after the IHDR, tRNS after the PLTE (else before the first IDAT, else
  // after the IHDR), everything else before the IEND. The image chunks
  // IHDR, IDAT, PLTE and IEND, and a second gAMA, tRNS or pHYs, are refused
  // with EPngError, as is any chunk for an image without IHDR or IEND.
  template <class T>
  T* AddChunk() {
    static_assert(std::is_base_of_v<TChunk, T>);
    constexpr bool critical = std::is_same_v<T, TChunkIHDR> || std::is_same_v<T, TChunkIDAT> ||
                              std::is_same_v<T, TChunkPLTE> || std::is_same_v<T, TChunkIEND>;
    constexpr bool single =
        std::is_same_v<T, TChunkgAMA> || std::is_same_v<T, TChunktRNS> || std::is_same_v<T, TChunkpHYs>;
    if (critical || (single && FindChunkOfClass<T>())) RefuseCriticalChunk();
    std::unique_ptr<TChunk> chunk = std::make_unique<T>(Owner());
    return static_cast<T*>(InsertByRule(std::move(chunk), PlacementOf<T>()));
  }

 private:
  enum TPlacement { plAfterHeader, plTransparency, plBeforeEnd };
  template <class T>
  static constexpr TPlacement PlacementOf() {
    if constexpr (std::is_same_v<T, TChunkgAMA> || std::is_same_v<T, TChunkpHYs>) return plAfterHeader;
    if constexpr (std::is_same_v<T, TChunktRNS>) return plTransparency;
    return plBeforeEnd;
  }
  [[noreturn]] static void RefuseCriticalChunk();
  TChunk* InsertByRule(std::unique_ptr<TChunk> chunk, TPlacement placement);
};
