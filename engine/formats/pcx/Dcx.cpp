/*
 * Reads one page of a DCX by checking its offset table, finding where the chosen page ends and
 * handing that byte span to LoadPcx; saving writes a one-page table followed by the PCX page.
 */
#include "engine/formats/pcx/Dcx.h"

#include <algorithm>
#include <vector>

#include "engine/base/ByteOrder.h"
#include "engine/formats/StreamWrite.h"
#include "engine/formats/pcx/PcxReader.h"
#include "engine/formats/pcx/PcxWriter.h"

namespace {

constexpr Integer TableEntries = DcxMaxPages + 1;  // the pages and the zero that ends them

// The page offsets of the table at the stream's position, the table's own size in TableSize;
// false for a table the reader refuses.
bool ReadPageTable(TStream& Stream, Int64 Available, std::vector<Int64>& Offsets, Int64& TableSize) {
  // Reads at most the magic and 1024 entries, fewer when the stream is shorter; the magic and one
  // entry need 8 bytes.
  std::vector<Byte> bytes(std::size_t(std::clamp<Int64>(Available, 0, 4 + 4 * TableEntries)));
  if (bytes.size() < 8 || Stream.Read(bytes.data(), Int64(bytes.size())) != Int64(bytes.size()) ||
      GetLE32(bytes.data()) != DcxMagic)
    return false;
  bool ended = false;
  for (std::size_t at = 4; at + 4 <= bytes.size() && !ended && Offsets.size() < DcxMaxPages; at += 4) {
    const Cardinal offset = GetLE32(&bytes[at]);
    if (offset == 0)
      ended = true;
    else
      Offsets.push_back(offset);
  }
  // The table's size counts only the entries read: three offsets and the zero make 16 bytes, so
  // every offset must be at least 16 and below the end of the data.
  TableSize = 4 + 4 * Int64(Offsets.size() + (ended ? 1 : 0));
  return !Offsets.empty() && std::all_of(Offsets.begin(), Offsets.end(), [&](Int64 o) {
    return o >= TableSize && o < Available;
  });
}

}  // namespace

void LoadDcx(TStream& Stream, TMXORVBitmap& Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress,
             bool ParamsOnly) {
  const Int64 start = Stream.Position(), available = Stream.Size() - start;
  std::vector<Int64> offsets;
  Int64 tableSize = 0;
  if (!ReadPageTable(Stream, available, offsets, tableSize)) {
    Progress.SetAborting();
    return;
  }
  // The page count is set even when the index is then refused.
  Params.ImageCount = Integer(offsets.size());
  const Integer index = Params.DcxPageIndex;
  if (index < 0 || index >= Integer(offsets.size())) {
    Progress.SetAborting();
    return;
  }
  const Int64 offset = offsets[std::size_t(index)];
  // A page ends at the nearest larger offset: with offsets 4100, 1000 and 3000, the page at 1000
  // spans 2000 bytes, and the one at 4100 runs to the end of the stream.
  Int64 next = available;
  for (Int64 o : offsets)
    if (o > offset) next = std::min(next, o);
  Stream.SetPosition(start + offset);
  LoadPcx(Stream, Bitmap, Params, Progress, ParamsOnly, next - offset);
}

void SaveDcx(TStream& Stream, TMXORVBitmap& Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress) {
  if (!PcxWritable(Bitmap)) {
    Progress.SetAborting();
    return;
  }
  std::vector<Byte> table(4 + 4 * TableEntries, 0);
  PutLE32(table.data(), DcxMagic);
  // The first entry points just past the 4100-byte table, where the page follows; the zeroed rest
  // ends the table.
  PutLE32(table.data() + 4, Cardinal(table.size()));
  WriteToStreamChecked(Stream, Progress.Aborting, table.data(), Int64(table.size()));
  if (!Progress.IsAborting()) SavePcx(Stream, Bitmap, Params, Progress);
}
