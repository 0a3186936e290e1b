/*
 * Implements the owning chunk list and the placement rule AddChunk uses. Index lookups are
 * bounds-checked, insertions clamp their position, and InsertByRule turns a placement into an
 * index taken from the IHDR, PLTE, IDAT and IEND already in the list.
 */
#include "kits/png/graphic/ChunkList.h"

#include <algorithm>

#include "kits/png/graphic/PngGraphic.h"

TChunk* TMXPNGPtrList::Item(int index) const {
  return index >= 0 && index < Count() ? items_[std::size_t(index)].get() : nullptr;
}

TChunk* TMXPNGPtrList::Add(std::unique_ptr<TChunk> item) {
  items_.push_back(std::move(item));
  return items_.back().get();
}

TChunk* TMXPNGPtrList::Insert(std::unique_ptr<TChunk> item, int position) {
  // E.g. with 5 chunks, -2 becomes 0 and 9 becomes 5, the end.
  position = std::clamp(position, 0, Count());
  return items_.insert(items_.begin() + position, std::move(item))->get();
}

void TPNGList::RefuseCriticalChunk() { TMXPNGObj::RaisePngError<EPngError>(EPNGCannotAddCriticalText); }

TChunk* TPNGList::InsertByRule(std::unique_ptr<TChunk> chunk, TPlacement placement) {
  TChunkIEND* end = FindChunkOfClass<TChunkIEND>();
  TChunkIHDR* header = FindChunkOfClass<TChunkIHDR>();
  // Both must exist before any index is taken; the raise does not return.
  if (!end || !header) TMXPNGObj::RaisePngError<EPngError>(EPNGCannotAddInvalidImageText);
  int position = end->IndexInList();
  if (placement == plAfterHeader) {
    position = header->IndexInList() + 1;
  } else if (placement == plTransparency) {
    if (TChunkPLTE* palette = FindChunkOfClass<TChunkPLTE>()) {
      position = palette->IndexInList() + 1;
    } else if (TChunkIDAT* data = FindChunkOfClass<TChunkIDAT>()) {
      position = data->IndexInList();
    } else {
      position = header->IndexInList() + 1;
    }
  }
  return Insert(std::move(chunk), position);
}
