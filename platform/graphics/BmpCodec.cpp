/*
 * Reads and writes BMP files in a TStream, and checks for the BMP signature. ReadBmp reads the
 * 14-byte file header and then as much of the info header, masks and colour table as the file
 * holds, up to kMaxDibInfoSize. It lets ParseDibInfo validate these, places the pixel data past
 * them, and hands DecodeDibPixels a callback that reads from the stream. WriteBmp builds both
 * headers from the bitmap's own BITMAPINFO and then writes its bits unchanged. Every failure goes
 * through Invalid, which throws EInvalidGraphic.
 */
#include "platform/graphics/BmpCodec.h"

#include <algorithm>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/DibDecode.h"
#include "platform/graphics/DibFormat.h"

namespace {

[[noreturn]] void Invalid() { throw EInvalidGraphic("Bitmap image is not valid"); }

// Little-endian. The top byte is widened to 32 bits before its shift so that values of 0x80 and up
// stay in unsigned arithmetic. Bytes 36 00 00 00 give 54.
std::uint32_t U32(const Byte* p) { return std::uint32_t(p[0]) | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }
void Put32(Byte* p, std::uint32_t v) {
  p[0] = Byte(v), p[1] = Byte(v >> 8), p[2] = Byte(v >> 16), p[3] = Byte(v >> 24);
}
void Put16(Byte* p, std::uint16_t v) { p[0] = Byte(v), p[1] = Byte(v >> 8); }

// A short read throws, and a count of zero or less reads nothing.
void ReadExact(TStream& s, void* buffer, std::int64_t count) {
  if (count > 0 && s.Read(buffer, count) != count) Invalid();
}

}  // namespace

// The start position is restored whether or not two bytes could be read.
bool ProbeBmp(TStream& stream) {
  std::int64_t start = stream.Position();
  Byte sig[2] = {0, 0};
  bool ok = stream.Read(sig, 2) == 2 && sig[0] == 'B' && sig[1] == 'M';
  stream.SetPosition(start);
  return ok;
}

void ReadBmp(TStream& stream, TBitmap& bitmap) {
  const std::int64_t start = stream.Position();
  // All offsets in the file are relative to start, so available bounds every offset the header
  // gives.
  const std::int64_t available = stream.Size() - start;
  Byte fileHeader[14];
  ReadExact(stream, fileHeader, 14);
  if (fileHeader[0] != 'B' || fileHeader[1] != 'M') Invalid();
  // bfOffBits; zero means the pixels follow the table.
  const std::uint32_t offBits = U32(fileHeader + 10);

  // The header, its masks and colour table, as far as the file holds them.
  std::vector<Byte> head(std::size_t(std::min<std::int64_t>(available - 14, std::int64_t(kMaxDibInfoSize))));
  // In a file shorter than kMaxDibInfoSize, head holds only what follows the file header, and
  // ParseDibInfo sees that shorter size. The 14-byte read above has already thrown for anything
  // shorter.
  ReadExact(stream, head.data(), std::int64_t(head.size()));
  TDibInfo info;
  if (!ParseDibInfo(head.data(), head.size(), info)) Invalid();
  const int bitCount = info.BitCount;

  // Pixel data: at bfOffBits when given, else right after the table; never inside the header,
  // its masks or a palette.
  const std::int64_t masksEnd = 14 + info.HeaderSize + (info.HeaderSize == 40 && info.Compression == BI_BITFIELDS ? 12 : 0);
  const std::int64_t minimum = bitCount <= 8 ? 14 + std::int64_t(info.PixelOffset) : masksEnd;
  const std::int64_t dataStart = offBits ? std::int64_t(offBits) : 14 + std::int64_t(info.PixelOffset);
  // An offset equal to available passes with dataSize 0, and the decoder then decides whether that
  // is enough.
  if (dataStart < minimum || dataStart > available) Invalid();
  const std::int64_t dataSize = available - dataStart;
  stream.SetPosition(start + dataStart);

  // The callback succeeds on zero-length requests without reading, and fails on any short read.
  const bool read = DecodeDibPixels(info, dataSize, [&](Byte* Buffer, std::int64_t Count) {
    return Count <= 0 || stream.Read(Buffer, Count) == Count;
  }, bitmap);
  if (!read) Invalid();
}

void WriteBmp(TStream& stream, const TBitmap& bitmap) {
  BITMAPINFO info;
  bitmap.GetBitmapInfo(info);
  const BITMAPINFOHEADER& h = info.bmiHeader;
  const std::uint32_t tableBytes =
      bitmap.PixelFormat() == pf16bit ? 12 : std::uint32_t(bitmap.ColorTable().size()) * 4;
  const std::uint32_t imageBytes = bitmap.Empty() ? 0 : h.biSizeImage;
  // For an 8-bit bitmap with 256 colours this is 14 + 40 + 1024 = 1078.
  const std::uint32_t offBits = 14 + 40 + tableBytes;
  // Zero-filled, so the fields not written below (reserved, resolution, important colours) stay 0.
  std::vector<Byte> head(offBits, 0);
  head[0] = 'B';
  head[1] = 'M';
  Put32(&head[2], offBits + imageBytes);
  Put32(&head[10], offBits);
  Byte* ih = &head[14];
  Put32(ih, 40);
  Put32(ih + 4, std::uint32_t(h.biWidth));
  Put32(ih + 8, std::uint32_t(h.biHeight));
  Put16(ih + 12, 1);
  Put16(ih + 14, h.biBitCount);
  Put32(ih + 16, h.biCompression);
  Put32(ih + 20, imageBytes);
  Put32(ih + 32, h.biClrUsed);
  std::memcpy(&head[54], info.bmiColors, tableBytes);
  stream.WriteBuffer(head.data(), std::int64_t(head.size()));
  if (imageBytes) stream.WriteBuffer(bitmap.Bits(), imageBytes);
}
