// The JPEG markers a reader kept and a writer puts back: each a code (224 to 239 for APP0 to
// APP15, 254 for COM) and its payload without the marker and length bytes.
#pragma once

#include <memory>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Types.h"

// The most payload bytes a JPEG marker segment holds.
constexpr Integer MaxJpegMarkerLength = 65533;

PX_DECLARE_EXCEPTION(EMarkerTooLong, Exception);

class TMXORVMarkerList : public TObject {
 public:
  Integer Count() const { return Integer(items_.size()); }
  // No range checks: callers pass valid indexes.
  Byte GetMarker(Integer Index) const { return items_[std::size_t(Index)].Code; }
  Byte* GetData(Integer Index) { return items_[std::size_t(Index)].Data->Memory(); }
  Integer GetSize(Integer Index) const { return Integer(items_[std::size_t(Index)].Data->Size()); }
  // The first index with that code; -1 when none.
  Integer IndexOf(Byte Code) const;

  // A payload longer than a marker segment can hold (MaxJpegMarkerLength), or of negative
  // size, raises EMarkerTooLong and leaves the list as it was.
  void AddMarker(Byte Code, const void* Data, Integer Size);
  void SetMarker(Integer Index, Byte Code, const void* Data, Integer Size);

  void Clear() { items_.clear(); }
  void Delete(Integer Index) { items_.erase(items_.begin() + Index); }
  // Nothing for null.
  void Assign(const TMXORVMarkerList* Source);

  Integer CompareCodes(Integer I, Integer J) const { return Integer(GetMarker(I)) - Integer(GetMarker(J)); }
  void Exchange(Integer I, Integer J) { std::swap(items_[std::size_t(I)], items_[std::size_t(J)]); }
  // Ascending codes, then the first EXIF APP1 moved ahead of the other APP1 markers.
  void Sort();

 private:
  struct TItem {
    Byte Code;
    std::unique_ptr<TMemoryStream> Data;
  };
  static std::unique_ptr<TMemoryStream> Payload(const void* Data, Integer Size);
  std::vector<TItem> items_;
};
