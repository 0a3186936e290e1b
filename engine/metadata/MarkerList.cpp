/*
 * Keeps the JPEG markers as an ordered list of codes whose payloads sit in owned memory streams,
 * each built by Payload, which refuses sizes a segment cannot hold. AddMarker and SetMarker build
 * the new stream before they touch the list, so a refused payload leaves the list as it was. Sort
 * orders by code, then swaps the first later APP1 that has an EXIF header into the leading APP1's
 * place.
 */
#include "engine/metadata/MarkerList.h"

#include "engine/base/EngineLists.h"
#include "engine/metadata/ExifBlock.h"
#include "platform/rtl/SysUtils.h"

namespace {
constexpr Byte APP1 = 225;
}

Integer TMXORVMarkerList::IndexOf(Byte Code) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i].Code == Code) return Integer(i);
  return -1;
}

std::unique_ptr<TMemoryStream> TMXORVMarkerList::Payload(const void* Data, Integer Size) {
  // Cutting the length to 16 bits would write a corrupt marker; refusing says what went wrong.
  if (Size < 0 || Size > MaxJpegMarkerLength)
    throw EMarkerTooLong(Format("JPEG marker of %d bytes is longer than the %d bytes a marker can hold", Size,
                                MaxJpegMarkerLength));
  auto stream = std::make_unique<TMemoryStream>();
  // A zero size makes an empty stream and never reads Data.
  if (Size > 0) stream->Write(Data, Size);
  stream->SetPosition(0);
  return stream;
}

void TMXORVMarkerList::AddMarker(Byte Code, const void* Data, Integer Size) {
  items_.push_back({Code, Payload(Data, Size)});
}

void TMXORVMarkerList::SetMarker(Integer Index, Byte Code, const void* Data, Integer Size) {
  std::unique_ptr<TMemoryStream> payload = Payload(Data, Size);
  items_[std::size_t(Index)] = {Code, std::move(payload)};
}

void TMXORVMarkerList::Assign(const TMXORVMarkerList* Source) {
  // Without the self check, Clear would empty the list that is being copied.
  if (!Source || Source == this) return;
  Clear();
  for (const TItem& item : Source->items_) AddMarker(item.Code, item.Data->Memory(), Integer(item.Data->Size()));
}

void TMXORVMarkerList::Sort() {
  QuickSortIndexed(
      Count(), [this](Integer I, Integer J) { Exchange(I, J); },
      [this](Integer I, Integer J) { return CompareCodes(I, J); });
  // After the sort, equal codes sit together, so the APP1 markers form one run from here.
  const Integer first = IndexOf(APP1);
  if (first < 0) return;
  for (Integer i = first + 1; i < Count(); ++i) {
    if (GetMarker(i) == APP1 && IsExifHeader(GetData(i), GetSize(i))) {
      Exchange(first, i);
      return;
    }
  }
}
