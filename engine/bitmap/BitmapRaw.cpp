// Reading a raw bitmap record ("TMXORVBITMAPRAW") into the engine bitmap.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/base/BitUtils.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/RawChunkReader.h"

namespace {

struct TRawRecord {
  std::vector<TRGB> palette;
  Integer width = 0, height = 0;
  TMXORVPixelFormat format = ieNoFormat;
  bool alphaFull = false;
  Integer quantizeColors = 0;
  double rangeMin = 0, rangeMax = 0;
  Integer offsets[4] = {};
  bool offsetsActive = false;
  Integer contrast = 0;
  Integer alignment = 0;
  Integer rowLen = 0;
  std::vector<Byte> rows;
  bool hasAlpha = false;
  Integer alphaRowLen = 0;
  std::vector<Byte> alphaRows;
  bool alphaChannelFull = false;
};

template <class T>
bool ReadValue(TRawChunkReader& r, T& v) {
  Byte b[sizeof(T)];
  if (!r.ReadRawChunk(b, sizeof b)) return false;
  std::memcpy(&v, b, sizeof v);  // the record is little-endian, as this machine
  return true;
}

bool ReadFlag(TRawChunkReader& r, bool& v) {
  Byte b;
  if (!ReadValue(r, b)) return false;
  v = b != 0;
  return true;
}

// Rows of Height x RowLen bytes, refused before anything is allocated when the reader cannot
// hold them. Without Keep they are read through a small buffer and dropped.
bool ReadRows(TRawChunkReader& r, Integer Height, Integer RowLen, std::vector<Byte>& Rows, bool Keep) {
  const Int64 size = Int64(Height) * RowLen;
  if (size > r.Remaining()) return false;
  if (Keep) {
    Rows.resize(std::size_t(size));
    return r.ReadRawChunk(Rows.data(), size);
  }
  Byte scratch[16384];
  for (Int64 left = size; left > 0; left -= Int64(sizeof scratch))
    if (!r.ReadRawChunk(scratch, std::min<Int64>(left, Int64(sizeof scratch)))) return false;
  return true;
}

bool ReadRecord(TRawChunkReader& r, TRawRecord& rec, bool KeepRows) {
  char magic[15];
  Integer first, count;
  if (!r.ReadRawChunk(magic, 15) || std::memcmp(magic, "TMXORVBITMAPRAW", 15) != 0) return false;
  if (!ReadValue(r, first) || first < 0) return false;
  // An engine palette has at most 256 entries.
  if (!ReadValue(r, count) || count < 0 || count > 256) return false;
  rec.palette.resize(std::size_t(count));
  if (!r.ReadRawChunk(rec.palette.data(), Int64(count) * 3)) return false;
  Byte format;
  if (!ReadValue(r, rec.width) || !ReadValue(r, rec.height) || !ReadValue(r, format) ||
      !ReadFlag(r, rec.alphaFull) || !ReadValue(r, rec.quantizeColors) || !ReadValue(r, rec.rangeMin) ||
      !ReadValue(r, rec.rangeMax))
    return false;
  for (Integer& o : rec.offsets)
    if (!ReadValue(r, o)) return false;
  if (!ReadFlag(r, rec.offsetsActive) || !ReadValue(r, rec.contrast) || !ReadValue(r, rec.alignment)) return false;
  if (rec.width < 0 || rec.height < 0 || format > ieCIELab) return false;
  // Without a pixel format a record can only describe an empty bitmap.
  if (format == ieNoFormat && rec.width > 0 && rec.height > 0) return false;
  if (rec.alignment < 8 || rec.alignment % 8 != 0) return false;
  rec.format = TMXORVPixelFormat(format);
  const Int64 rowLen = rec.width && rec.height ? RowLengthBytes64(rec.width, PixelFormatBitCount(rec.format), rec.alignment) : 0;
  if (rowLen > MaxInt) return false;
  rec.rowLen = Integer(rowLen);
  if (!ReadRows(r, rec.height, rec.rowLen, rec.rows, KeepRows) || !ReadFlag(r, rec.hasAlpha)) return false;
  if (!rec.hasAlpha) return true;
  // An alpha channel is ie8g with the default 32-bit alignment.
  const Int64 alphaRowLen = rec.width && rec.height ? RowLengthBytes64(rec.width, 8, 32) : 0;
  if (alphaRowLen > MaxInt) return false;
  rec.alphaRowLen = Integer(alphaRowLen);
  return ReadRows(r, rec.height, rec.alphaRowLen, rec.alphaRows, KeepRows) && ReadFlag(r, rec.alphaChannelFull);
}

void CopyRecordRows(TMXORVBitmap& b, const std::vector<Byte>& rows, Integer RecordRowLen) {
  const std::size_t bytes = std::size_t(IMax(IMin(RecordRowLen, b.RowLen()), 0));
  TAccessModeScope writing(b, AccessWrite);
  for (Integer y = 0; y < b.Height() && bytes > 0; ++y)
    std::memcpy(b.Scanline(y), rows.data() + std::size_t(y) * std::size_t(RecordRowLen), bytes);
}

}  // namespace

bool TMXORVBitmap::LoadRawFromStream(TRawChunkReader& Reader) {
  TRawRecord rec;
  if (!ReadRecord(Reader, rec, true)) return false;
  SetRowAlignment(rec.alignment);
  Allocate(rec.width, rec.height, rec.format);
  alphaFull_ = rec.alphaFull;
  quantizeColors_ = rec.quantizeColors;
  SetDisplayRange(rec.rangeMin, rec.rangeMax);
  std::memcpy(channelOffsets_, rec.offsets, sizeof channelOffsets_);
  channelOffsetsActive_ = rec.offsetsActive;
  contrast_ = rec.contrast;
  const Integer n = IMin(Integer(rec.palette.size()), paletteLength_);
  if (n > 0) std::memcpy(palette_.get(), rec.palette.data(), std::size_t(n) * 3);
  UpdateTBitmapPalette();
  // Rows are laid out as the record's writer computed them; a bitmap whose own rows differ
  // (a platform bitmap keeps 32-bit alignment) takes what fits of each.
  CopyRecordRows(*this, rec.rows, rec.rowLen);
  if (rec.hasAlpha) {
    TMXORVBitmap* alpha = GetAlphaChannel();
    if (alpha) {
      CopyRecordRows(*alpha, rec.alphaRows, rec.alphaRowLen);
      alpha->SetAlphaFull(rec.alphaChannelFull);
    }
  }
  return true;
}

bool TMXORVBitmap::SkimRawRecord(TRawChunkReader& Reader, Integer& Width, Integer& Height,
                                 TMXORVPixelFormat& Format) {
  TRawRecord rec;
  if (!ReadRecord(Reader, rec, false)) return false;
  Width = rec.width;
  Height = rec.height;
  Format = rec.format;
  return true;
}
