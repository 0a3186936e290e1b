/*
 * Implements the IHDR chunk, which also owns the decoded image: a bitmap in the held pixel format,
 * an optional 8-bit alpha plane, and a palette with its colour table. ReadChunk validates the
 * header, then PrepareImageData builds empty buffers sized from it, which the image data later
 * fills, and attaches the bitmap to the owner's canvas. The held form widens some depths, and
 * PromoteTwoBitDepth makes the written header agree with it. Palette changes go through
 * PaletteToColorTable and SyncBitmapTable, so colors_ and the bitmap's table stay equal.
 */
#include <cstring>

#include "kits/png/graphic/PngGraphic.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ReaderLimits.h"

namespace {

// The palette-based images start from the platform's halftone palette until
// their PLTE chunk arrives.
TPalette HalftonePalette() {
  TPalette p;
  for (const RGBQUAD& q : DefaultColorTable(pf8bit)) p.Entries.push_back({q.rgbRed, q.rgbGreen, q.rgbBlue, 0});
  return p;
}

TPixelFormat FormatOfBits(int bpp) {
  switch (bpp) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    default: return pf24bit;
  }
}

}  // namespace

TChunkIHDR::~TChunkIHDR() { FreeImageData(); }

std::unique_ptr<TChunk> TChunkIHDR::NewOfSameClass(TMXPNGObj* owner) const {
  return std::make_unique<TChunkIHDR>(owner);
}

// Bits per pixel in the held form, 0 when it has none. Grey 2-bit is held as 4 and grey 16-bit as
// 8; types 4 and 6 give 8 and 24, with their alpha in a separate plane.
int TChunkIHDR::HeldBitsPerPixel(int colorType, int bitDepth) {
  switch (colorType) {
    case 0:
      if (bitDepth == 1 || bitDepth == 4 || bitDepth == 8) return bitDepth;
      if (bitDepth == 2) return 4;
      return bitDepth == 16 ? 8 : 0;
    case 3:
      if (bitDepth == 1 || bitDepth == 4 || bitDepth == 8) return bitDepth;
      return bitDepth == 2 ? 4 : 0;
    case 4: return bitDepth == 8 || bitDepth == 16 ? 8 : 0;
    case 2:
    case 6: return bitDepth == 8 || bitDepth == 16 ? 24 : 0;
    default: return 0;
  }
}

// Rows are padded to 4 bytes: 24 bpp at width 10 is 240 bits, (240+31)/32*4 = 32 bytes; 1 bpp at
// width 10 gives 4.
std::int64_t TChunkIHDR::RowStride() const { return (std::int64_t(BitsPerPixel()) * width_ + 31) / 32 * 4; }

void TChunkIHDR::SetFields(std::uint32_t width, std::uint32_t height, Byte bitDepth, Byte colorType,
                           Byte interlaceMethod) {
  width_ = width;
  height_ = height;
  bitDepth_ = bitDepth;
  colorType_ = colorType;
  compressionMethod_ = 0;
  filterMethod_ = 0;
  interlaceMethod_ = interlaceMethod;
}

bool TChunkIHDR::ReadChunk(TStream& stream, const std::string& name, std::uint32_t length) {
  // The base read runs first, so the CRC is checked before any field is used; data past 13 bytes
  // is ignored.
  TChunk::ReadChunk(stream, name, length);
  if (DataSize() < 13) TMXPNGObj::RaisePngError<EPngInvalidIHDR>(EPngInvalidIHDRText);
  const Byte* d = Data();
  width_ = ReadBigEndian32(d);
  height_ = ReadBigEndian32(d + 4);
  bitDepth_ = d[8];
  colorType_ = d[9];
  compressionMethod_ = d[10];
  filterMethod_ = d[11];
  interlaceMethod_ = d[12];
  if (width_ > std::uint32_t(MaxReaderSide) || height_ > std::uint32_t(MaxReaderSide) ||
      std::int64_t(width_) * height_ > MaxReaderPixels) {
    TMXPNGObj::RaisePngError<EPNGSizeExceeds>(EPNGSizeExceedsText);
  }
  if (compressionMethod_ != 0) TMXPNGObj::RaisePngError<EPNGUnknownCompression>(EPNGUnknownCompressionText);
  if (interlaceMethod_ > 1) TMXPNGObj::RaisePngError<EPNGUnknownInterlace>(EPNGUnknownInterlaceText);
  // An empty image or a depth the representation has no form for is a broken header.
  if (width_ == 0 || height_ == 0 || BitsPerPixel() == 0) {
    TMXPNGObj::RaisePngError<EPngInvalidIHDR>(EPngInvalidIHDRText);
  }
  // IDAT decoding and WriteChunk take the interlace method from the owner, not from
  // interlaceMethod_.
  Owner()->SetInterlaceMethod(interlaceMethod_);
  PrepareImageData();
  return true;
}

bool TChunkIHDR::WriteChunk(TStream& stream) {
  // A 2-bit image is held at 4 bits, so the header, and for grey images the tRNS, are rewritten to
  // depth 4 before the bytes are built.
  PromoteTwoBitDepth();
  SetDataSize(13);
  Byte* d = Data();
  WriteBigEndian32(d, width_);
  WriteBigEndian32(d + 4, height_);
  d[8] = bitDepth_;
  d[9] = colorType_;
  d[10] = compressionMethod_;
  d[11] = filterMethod_;
  d[12] = Owner()->InterlaceMethod();
  return WriteRaw(stream);
}

void TChunkIHDR::PromoteTwoBitDepth() {
  if (bitDepth_ != 2) return;
  bitDepth_ = 4;
  if (colorType_ != 0) return;
  // The held samples are 5 x the 2-bit ones; the transparent grey follows them.
  TChunktRNS* trns = Owner()->Chunks().FindChunkOfClass<TChunktRNS>();
  if (!trns || trns->DataSize() < 2) return;
  std::array<Byte, 256>& a = trns->AlphaValues();
  // The sample is the value's low bits at the image's depth.
  const int value = a[1] & 3;
  a[0] = 0;
  // E.g. a transparent grey of 2 becomes 10 and 3 becomes 15, the 4-bit maximum; both the alpha
  // array and the raw bytes get the new pair.
  a[1] = Byte(value * 5);
  trns->Data()[0] = a[0];
  trns->Data()[1] = a[1];
}

void TChunkIHDR::FreeImageData() {
  // The canvas is cleared only while it still shows this bitmap, so it is not left pointing at the
  // freed one.
  if (bitmap_ && Owner()->Canvas() && Owner()->Canvas()->Bitmap() == bitmap_.get()) {
    Owner()->Canvas()->SetBitmap(nullptr);
  }
  bitmap_.reset();
  alpha_.reset();
  palette_ = {};
  colors_ = {};
  colorsUsed_ = 0;
}

void TChunkIHDR::PrepareImageData() {
  FreeImageData();
  const int bpp = BitsPerPixel();
  if (bpp == 0 || width_ == 0 || height_ == 0 || width_ > std::uint32_t(MaxInt) || height_ > std::uint32_t(MaxInt)) {
    TMXPNGObj::RaisePngError<EPngInvalidIHDR>(EPngInvalidIHDRText);
  }
  // Untouched zeros: memory is taken up as the image data fills the rows.
  TPixelMemory bits = AllocateImageBuffer(RowStride() * height_);
  TPixelMemory alpha;
  // Only the alpha colour types get a plane here, one byte per pixel; keyed alpha comes later from
  // PrepareKeyAlpha.
  if (colorType_ == 4 || colorType_ == 6) alpha = AllocateImageBuffer(std::int64_t(width_) * height_);

  std::vector<RGBQUAD> table;
  if (HasColorTable()) {
    // Grey images get a gamma ramp of 1<<bpp levels, e.g. 16 for 4 bpp; the resize pads or cuts
    // the palette to that count.
    TPalette p = colorType_ == 3 ? HalftonePalette() : MakeGreyRamp(1 << bpp, Owner()->GammaMap());
    p.Entries.resize(std::size_t(1) << bpp);
    palette_ = p;
    PaletteToColorTable(p);
    table.assign(colors_.begin(), colors_.begin() + (1 << bpp));
  }
  bitmap_ = std::make_unique<TBitmap>();
  bitmap_->TakePixels(int(width_), int(height_), FormatOfBits(bpp), std::move(bits), std::move(table));
  alpha_ = std::move(alpha);
  Owner()->Canvas()->SetBitmap(bitmap_.get());
}

void TChunkIHDR::PrepareKeyAlpha() {
  // Only 16-bit grey or RGB images whose tRNS has the 2 or 6 key bytes get a plane, and an
  // existing plane is kept.
  if (alpha_ || bitDepth_ != 16 || (colorType_ != 0 && colorType_ != 2)) return;
  const TChunktRNS* trns = Owner()->Chunks().FindChunkOfClass<TChunktRNS>();
  if (!trns || trns->DataSize() < (colorType_ == 0 ? 2u : 6u)) return;
  alpha_ = AllocateImageBuffer(std::int64_t(width_) * height_);
}

void TChunkIHDR::CopyFrom(const TChunk& source) {
  const auto* s = dynamic_cast<const TChunkIHDR*>(&source);
  if (!s) TMXPNGObj::RaisePngError<EPngError>(EPNGCannotAssignChunkText);
  width_ = s->width_;
  height_ = s->height_;
  bitDepth_ = s->bitDepth_;
  colorType_ = s->colorType_;
  compressionMethod_ = s->compressionMethod_;
  filterMethod_ = s->filterMethod_;
  interlaceMethod_ = s->interlaceMethod_;
  PrepareImageData();
  // PrepareImageData rebuilt the buffers from the copied fields, so the stride and height here
  // match the source's.
  std::memcpy(ImageData(), s->ImageData(), std::size_t(RowStride() * height_));
  if (s->alpha_) {
    // A source with a plane made by PrepareKeyAlpha has one this image lacks until it is made
    // here.
    if (!alpha_) alpha_ = AllocateImageBuffer(std::int64_t(width_) * height_);
    std::memcpy(alpha_.get(), s->alpha_.get(), std::size_t(width_) * height_);
  }
  colors_ = s->colors_;
  colorsUsed_ = s->colorsUsed_;
  palette_ = s->palette_;
  SyncBitmapTable();
}

void TChunkIHDR::PaletteToColorTable(const TPalette& palette) {
  // Stops at the smaller of the two sizes; the entry's channels are stored blue, green, red.
  const std::size_t n = std::min<std::size_t>(palette.Entries.size(), colors_.size());
  for (std::size_t i = 0; i < n; ++i) {
    const TPaletteEntry& e = palette.Entries[i];
    colors_[i] = RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
  }
  colorsUsed_ = int(n);
  SyncBitmapTable();
}

void TChunkIHDR::SyncBitmapTable() {
  if (!bitmap_ || BitsPerPixel() > 8) return;
  // Only images of 8 bpp or less have a table; the first 1<<bpp entries go across, e.g. 16 for 4
  // bpp.
  bitmap_->SetColorTable(std::vector<RGBQUAD>(colors_.begin(), colors_.begin() + (1 << BitsPerPixel())));
}

void TChunkIHDR::GetBitmapInfo(BITMAPINFO& info) const {
  if (bitmap_) {
    bitmap_->GetBitmapInfo(info);
  } else {
    info = BITMAPINFO{};
  }
}
