// What the renderer (TMXORVBitmap::RenderToBitmapEx) takes besides bitmaps: the per-pixel
// operation code and the tables callers hand in and get back between calls.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/rtl/Types.h"

// How a source colour combines with the destination: 0 copies, 1 to 37 combine, channel by
// channel or as hue, saturation and lightness (ApplyRenderOperation); above 37 nothing changes.
using TMXORVRenderOperation = Byte;

// A table of the renderer: the destination's row addresses, or the source column (row) of each
// destination column (row) from the destination rectangle's left (top) edge on. It either owns
// its entries (a table the renderer built and handed back) or borrows an array of the caller's,
// which must then outlive its use.
template <class T>
class TRenderTable {
 public:
  TRenderTable() = default;
  TRenderTable(const TRenderTable&) = delete;
  TRenderTable& operator=(const TRenderTable&) = delete;
  TRenderTable(TRenderTable&& o) noexcept { *this = std::move(o); }
  TRenderTable& operator=(TRenderTable&& o) noexcept {
    owned_ = std::move(o.owned_);
    data_ = std::exchange(o.data_, nullptr);
    size_ = std::exchange(o.size_, 0);
    return *this;
  }

  bool Empty() const { return size_ == 0; }
  std::size_t Size() const { return size_; }
  const T* Data() const { return data_; }
  const T& operator[](std::size_t i) const { return data_[i]; }

  void Borrow(const T* Entries, std::size_t Count) {
    owned_.clear();
    data_ = Entries;
    size_ = Count;
  }
  void Take(std::vector<T>&& Entries) {
    owned_ = std::move(Entries);
    data_ = owned_.data();
    size_ = owned_.size();
  }
  void Clear() {
    owned_ = std::vector<T>();
    data_ = nullptr;
    size_ = 0;
  }

 private:
  std::vector<T> owned_;
  const T* data_ = nullptr;
  std::size_t size_ = 0;
};

using TRenderRowTable = TRenderTable<Byte*>;
using TRenderMap = TRenderTable<Integer>;
