/*
 * Reads and writes type-0 WBMP. LoadWbmp parses the header through a TBoundedInput capped at the
 * stream's size, and checks the size against the reader limits and the data left before it
 * allocates. It then reads packed rows straight into an ie1g bitmap. SaveWbmp reduces the picture
 * with OneBitPictureToWrite, then writes the header and each row through WriteToStreamChecked.
 * Both report progress per row through Progressed.
 */
#include "engine/formats/wbmp/Wbmp.h"

#include <cstring>
#include <memory>
#include <vector>

#include "engine/base/BitUtils.h"
#include "engine/formats/BoundedInput.h"
#include "engine/formats/PixelBudget.h"
#include "engine/formats/RowsNotReached.h"
#include "engine/formats/StreamWrite.h"
#include "engine/formats/WriterPicture.h"
#include "platform/graphics/ReaderLimits.h"
#include "platform/rtl/Arith.h"

namespace {

// A multi-byte integer; false at the end of the data or past 32 bits.
bool ReadMultiByte(TBoundedInput& Input, Int64& Value) {
  // At most five 7-bit groups, or 35 bits, are read; the result must still fit in 32 bits. Bytes
  // 0x81 0x00 give 128.
  Value = 0;
  for (int i = 0; i < 5; ++i) {
    Byte b;
    if (!Input.Next(b)) return false;
    Value = Value << 7 | (b & 0x7F);
    if (!(b & 0x80)) return Value <= 0xFFFFFFFF;
  }
  return false;
}

// Groups are collected low first and emitted high first, with the top bit set on all but the last.
// For example 300 gives 0x82 0x2C, and 0 gives a single 0 byte. A 32-bit Cardinal needs at most
// five groups.
void PutMultiByte(std::vector<Byte>& Out, Cardinal Value) {
  Byte groups[5];
  int n = 0;
  do {
    groups[n++] = Byte(Value & 0x7F);
    Value >>= 7;
  } while (Value);
  while (n > 1) Out.push_back(Byte(groups[--n] | 0x80));
  Out.push_back(groups[0]);
}

void Progressed(TMXORVProgressRec& Progress, double Factor) {
  ++Progress.RowCounter;
  Progress.Report(Integer(Trunc(Progress.RowCounter * Factor)));
}

}  // namespace

void LoadWbmp(TStream& Stream, TMXORVBitmap& Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress,
              bool ParamsOnly) {
  TBoundedInput input(Stream, Stream.Size());
  Int64 type = 0, width = 0, height = 0;
  Byte fixed = 0;
  // Both the type and the fixed byte must be 0, and the size must pass the reader limits, before
  // any record field is touched.
  if (!ReadMultiByte(input, type) || type != 0 || !input.Next(fixed) || fixed != 0 || !ReadMultiByte(input, width) ||
      !ReadMultiByte(input, height) || !ReaderSizeAllowed(width, height)) {
    Progress.SetAborting();
    return;
  }
  Params.Width = Integer(width);
  Params.Height = Integer(height);
  Params.BitsPerSample = 1;
  Params.SamplesPerPixel = 1;
  Params.SetDpiX(0);
  Params.SetDpiY(0);
  Params.FreePalette();
  if (ParamsOnly) return;
  const Int64 rowBytes = (width + 7) / 8;
  // The packed size must be allowed against the bytes left in the stream before Allocate, so a
  // short file cannot claim a huge picture.
  if (!PixelDataAllowsAllocation(rowBytes * height, input.Left())) {
    Progress.SetAborting();
    return;
  }
  Bitmap.Allocate(Integer(width), Integer(height), ie1g);
  const double factor = 100.0 / double(height);
  Progress.RowCounter = 0;
  Progress.PercentPerRow = factor;
  TAccessModeScope writing(Bitmap, AccessWrite);
  Integer y = 0;
  while (y < height) {
    // y advances before the read, so a partly read row counts as reached and ClearRowsNotReached
    // starts after it.
    Byte* row = Bitmap.Scanline(y++);
    const Int64 got = input.Read(row, rowBytes);
    // The missing tail of a short row is zeroed.
    if (got < rowBytes) {
      std::memset(row + got, 0, std::size_t(rowBytes - got));
      Progress.SetAborting();
      break;
    }
    ClearPaddingBits(row, Integer(width));
    Progressed(Progress, factor);
    if (Progress.IsAborting()) break;
  }
  ClearRowsNotReached(Bitmap, y, Integer(height));
}

void SaveWbmp(TStream& Stream, TMXORVBitmap& Bitmap, TIOParamsVals&, TMXORVProgressRec& Progress) {
  if (Bitmap.IsEmpty()) {
    Progress.SetAborting();
    return;
  }
  std::unique_ptr<TMXORVBitmap> copy;
  TRGB colors[2];
  TMXORVBitmap* picture = &OneBitPictureToWrite(Bitmap, copy, colors);
  const Integer w = picture->Width(), h = picture->Height();
  // The type field and the fixed header byte, both 0.
  std::vector<Byte> header = {0, 0};
  PutMultiByte(header, Cardinal(w));
  PutMultiByte(header, Cardinal(h));
  WriteToStreamChecked(Stream, Progress.Aborting, header.data(), Int64(header.size()));
  const Int64 rowBytes = (Int64(w) + 7) / 8;
  std::vector<Byte> row(static_cast<std::size_t>(rowBytes));
  const double factor = 100.0 / h;
  Progress.RowCounter = 0;
  Progress.PercentPerRow = factor;
  TAccessModeScope reading(*picture, AccessRead);
  // A short write sets the aborting byte through WriteToStreamChecked, which ends the loop.
  for (Integer y = 0; y < h && !Progress.IsAborting(); ++y) {
    // Copied to a buffer so that clearing the padding never touches the picture, which is only
    // open for reading.
    std::memcpy(row.data(), picture->Scanline(y), std::size_t(rowBytes));
    ClearPaddingBits(row.data(), w);
    WriteToStreamChecked(Stream, Progress.Aborting, row.data(), rowBytes);
    Progressed(Progress, factor);
  }
}
