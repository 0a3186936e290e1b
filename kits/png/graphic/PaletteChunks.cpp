// The PLTE, tRNS and gAMA chunks.
#include <cmath>

#include "kits/png/graphic/PngGraphic.h"
#include "platform/rtl/Arith.h"

std::unique_ptr<TChunk> TChunkPLTE::NewOfSameClass(TMXPNGObj* owner) const {
  return std::make_unique<TChunkPLTE>(owner);
}

void TChunkPLTE::CopyFrom(const TChunk& source) {
  const auto* s = dynamic_cast<const TChunkPLTE*>(&source);
  if (!s) TMXPNGObj::RaisePngError<EPngError>(EPNGCannotAssignChunkText);
  count_ = s->count_;
  data_ = s->data_;
}

bool TChunkPLTE::ReadChunk(TStream& stream, const std::string& name, std::uint32_t length) {
  TChunk::ReadChunk(stream, name, length);
  // The limit of 768 bytes is 256 entries of 3 bytes each; for example, 9 data bytes give a count
  // of 3.
  if (DataSize() == 0 || DataSize() % 3 != 0 || DataSize() > 768) {
    TMXPNGObj::RaisePngError<EPNGInvalidPalette>(EPNGInvalidPaletteText);
  }
  count_ = DataSize() / 3;
  const TGammaMap& gamma = Owner()->GammaMap();
  TPalette palette;
  palette.Entries.resize(count_);
  for (std::uint32_t i = 0; i < count_; ++i) {
    const Byte* rgb = Data() + 3 * i;
    // Entries go through the gamma map, so the owner's palette holds display values; the fourth
    // field is 0.
    palette.Entries[i] = TPaletteEntry{gamma[rgb[0]], gamma[rgb[1]], gamma[rgb[2]], 0};
  }
  Owner()->SetPalette(palette);
  return true;
}

bool TChunkPLTE::WriteChunk(TStream& stream) {
  TChunkIHDR* header = HeaderChunk();
  if (header && header->HasColorTable()) {
    // A count of 0 takes the colour table's used count, so a palette for a new image needs no
    // count set.
    if (count_ == 0) count_ = std::uint32_t(header->ColorsUsed());
    if (count_ > 256) count_ = 256;
    const std::vector<TPaletteEntry>& entries = header->ImagePalette().Entries;
    const TGammaMap& inverse = Owner()->InverseGammaMap();
    SetDataSize(count_ * 3);
    for (std::uint32_t i = 0; i < count_; ++i) {
      // Entries past the end of the image palette are written as zeros.
      const TPaletteEntry e = i < entries.size() ? entries[i] : TPaletteEntry{};
      Byte* rgb = Data() + 3 * i;
      // The inverse gamma map turns display values back into file values, undoing the mapping
      // applied on read.
      rgb[0] = inverse[e.peRed], rgb[1] = inverse[e.peGreen], rgb[2] = inverse[e.peBlue];
    }
  }
  return WriteRaw(stream);
}

std::uint32_t TChunkPLTE::PaletteEntry(int index) const {
  TChunkIHDR* header = HeaderChunk();
  // The value comes from the header's colour table, not from this chunk's data; red 0x12, green
  // 0x34 and blue 0x56 give 0x123456.
  if (index < 0 || std::uint32_t(index) >= count_ || index >= 256 || !header) {
    TMXPNGObj::RaisePngError<EPngError>(EPNGUnknownPalEntryText);
  }
  const RGBQUAD& q = header->ColorTable()[std::size_t(index)];
  return std::uint32_t(q.rgbRed) << 16 | std::uint32_t(q.rgbGreen) << 8 | q.rgbBlue;
}

// Every entry starts opaque, so indexes beyond the chunk's data read as 255.
TChunktRNS::TChunktRNS(TMXPNGObj* owner) : TChunk(owner, ChunkName()) { alpha_.fill(255); }

std::unique_ptr<TChunk> TChunktRNS::NewOfSameClass(TMXPNGObj* owner) const {
  return std::make_unique<TChunktRNS>(owner);
}

void TChunktRNS::CopyFrom(const TChunk& source) {
  TChunk::CopyFrom(source);
  // Unlike PLTE and gAMA, a source of another class raises no error: only the base part is copied,
  // and alpha and the flag keep their values.
  if (const auto* s = dynamic_cast<const TChunktRNS*>(&source)) {
    alpha_ = s->alpha_;
    bitTransparency_ = s->bitTransparency_;
  }
}

bool TChunktRNS::ReadChunk(TStream& stream, const std::string& name, std::uint32_t length) {
  TChunk::ReadChunk(stream, name, length);
  const TChunkIHDR* header = HeaderChunk();
  // Without a header the type is -1, and only the 256-byte limit is checked.
  const int colorType = header ? header->ColorType() : -1;
  const std::uint32_t n = DataSize();
  // Grey and RGB images name exactly one sample value per channel.
  if (n > 256 || (colorType == 0 && n != 2) || (colorType == 2 && n != 6)) {
    TMXPNGObj::RaisePngError<EPNGInvalidPalette>(EPNGInvalidPaletteText);
  }
  // Refilling with 255 first keeps entries beyond this chunk's data opaque.
  alpha_.fill(255);
  std::copy(Data(), Data() + n, alpha_.begin());
  bitTransparency_ = false;
  if (colorType == 0 || colorType == 2) {
    bitTransparency_ = true;
  } else if (colorType == 3) {
    // One colour transparency only when a single entry is not opaque and that
    // entry is fully transparent; anything else is per-index alpha.
    int below = 0;
    bool zero = false;
    for (std::uint32_t i = 0; i < n; ++i) {
      // For {255, 0, 255}, one entry is below 255 and it is 0, so this is bit transparency; {0,
      // 128} has two such entries and counts as per-index alpha.
      if (alpha_[i] < 255) ++below, zero = alpha_[i] == 0;
    }
    bitTransparency_ = below == 1 && zero;
  }
  return true;
}

bool TChunktRNS::WriteChunk(TStream& stream) {
  // Edits change the alpha array, so it is copied into the data before writing; data longer than
  // 256 bytes is written unchanged.
  if (DataSize() <= 256) std::copy(alpha_.begin(), alpha_.begin() + DataSize(), Data());
  return WriteRaw(stream);
}

TColor TChunktRNS::GetKeyColor() const {
  const TChunkIHDR* header = HeaderChunk();
  if (!header) return 0;
  const auto& table = header->ColorTable();
  switch (header->ColorType()) {
    case 0: {
      // The colour-table index the pixels keep for the transparent grey: the value's low bits
      // at the image's depth, as decoders take it (16-bit images keep the high byte).
      const int value = alpha_[0] << 8 | alpha_[1], depth = header->BitDepth();
      // At depth 4, the value 0x0007 gives index 7; at depth 2, the value 3 gives 15 on the x5
      // grey ramp. The grey is repeated in all three bytes, so a table red of 0x80 returns
      // 0x808080.
      int index = depth == 16 ? value >> 8 : value & ((1 << depth) - 1);
      if (depth == 2) index *= 5;
      return TColor(table[std::size_t(index)].rgbRed) * 0x010101;
    }
    case 2: {
      const TGammaMap& gamma = Owner()->GammaMap();
      // 8-bit samples sit in the low byte of each 16-bit field, while 16-bit images keep the high
      // byte, so k picks byte 1 or 0; red ends up in the lowest byte of the result.
      const int k = header->BitDepth() == 16 ? 0 : 1;
      return TColor(gamma[alpha_[std::size_t(k)]]) | TColor(gamma[alpha_[std::size_t(k + 2)]]) << 8 |
             TColor(gamma[alpha_[std::size_t(k + 4)]]) << 16;
    }
    case 3:
      // The first fully transparent index is the key colour; when there is none, the result is 0.
      for (std::uint32_t i = 0; i < DataSize() && i < 256; ++i) {
        if (alpha_[i] == 0) return RGB(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue);
      }
      return 0;
    default: return 0;
  }
}

void TChunktRNS::SetKeyColor(TColor color) {
  // Zeroing first leaves the high byte of each 16-bit field at 0, so the low byte written below
  // carries an 8-bit sample.
  alpha_.fill(0);
  bitTransparency_ = true;
  const TChunkIHDR* header = HeaderChunk();
  const int colorType = header ? header->ColorType() : -1;
  if (colorType == 0) {
    alpha_[1] = Byte(color);
    SetDataSize(2);
  } else if (colorType == 2) {
    alpha_[1] = Byte(GetRValue(std::uint32_t(color)));
    alpha_[3] = Byte(GetGValue(std::uint32_t(color)));
    alpha_[5] = Byte(GetBValue(std::uint32_t(color)));
    SetDataSize(6);
  } else if (colorType == 3) {
    const auto& table = header->ColorTable();
    const int n = std::min(header->ColorsUsed(), 256);
    int found = 0;
    while (found < n && !(table[std::size_t(found)].rgbRed == GetRValue(std::uint32_t(color)) &&
                          table[std::size_t(found)].rgbGreen == GetGValue(std::uint32_t(color)) &&
                          table[std::size_t(found)].rgbBlue == GetBValue(std::uint32_t(color)))) {
      ++found;
    }
    // Entries before the match become opaque and the match keeps 0; a colour at index 2 gives
    // {255, 255, 0} with a data size of 3.
    std::fill(alpha_.begin(), alpha_.begin() + found, Byte(255));
    if (found < n) {
      SetDataSize(std::uint32_t(found + 1));
    } else {
      // No entry has the colour: nothing is transparent.
      bitTransparency_ = false;
      SetDataSize(std::uint32_t(n));
    }
  }
  std::copy(alpha_.begin(), alpha_.begin() + DataSize(), Data());
}

// These four big-endian bytes hold the value 1, the same value GammaValue reports for data of any
// other size.
TChunkgAMA::TChunkgAMA(TMXPNGObj* owner) : TChunk(owner, ChunkName()) { data_ = {0, 0, 0, 1}; }

std::unique_ptr<TChunk> TChunkgAMA::NewOfSameClass(TMXPNGObj* owner) const {
  return std::make_unique<TChunkgAMA>(owner);
}

void TChunkgAMA::CopyFrom(const TChunk& source) {
  const auto* s = dynamic_cast<const TChunkgAMA*>(&source);
  if (!s) TMXPNGObj::RaisePngError<EPngError>(EPNGCannotAssignChunkText);
  data_ = s->data_;
}

std::uint32_t TChunkgAMA::GammaValue() const { return DataSize() == 4 ? ReadBigEndian32(Data()) : 1; }

bool TChunkgAMA::ReadChunk(TStream& stream, const std::string& name, std::uint32_t length) {
  TChunk::ReadChunk(stream, name, length);
  if (DataSize() != 4) data_ = {0, 0, 0, 1};
  const std::uint32_t value = GammaValue();
  if (value == 0) return true;
  TGammaMap& gamma = Owner()->GammaMapRef();
  TGammaMap& inverse = Owner()->InverseGammaMapRef();
  // The exponent is 1 / (gamma x 2.2). A value of 100000 gives about 0.4545, so i = 128 maps to
  // round(255 x (128/255)^0.4545) = 186.
  const long double exponent = 1.0L / ((value / 100000.0L) * 2.2L);
  for (int i = 0; i < 256; ++i) {
    const long double base = i / 255.0L;
    // The logarithm of 0 is undefined, so 0 maps straight to 0.
    const long double power = base == 0 ? 0.0L : std::exp(exponent * std::log(base));
    const Byte g = Byte(RoundExtended(power * 255));
    gamma[std::size_t(i)] = g;
    // When several inputs reach one output, the largest input wins in the inverse map; outputs
    // that no input reaches keep their earlier values.
    inverse[g] = Byte(i);
  }
  return true;
}
