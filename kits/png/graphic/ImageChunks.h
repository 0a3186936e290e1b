// The image chunks: the header (which owns the decoded image), the palette,
// the transparency, the gamma and the image data.
#pragma once

#include <array>
#include <memory>

#include "kits/png/graphic/Chunk.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/GdiTypes.h"

// The header fields and the image, shaped for drawing:
// - a bottom-up bitmap of 1, 4, 8 or 24 bits per pixel (B, G, R); grey and
//   palette images keep indexes into a colour table, 2-bit samples are held
//   at 4 bits (grey as 5 x sample, so the 16-entry ramp shows them exactly);
// - for grey+alpha and RGBA an alpha plane of width bytes per row, top row first;
//   16-bit grey and RGB images with a tRNS colour get one too, 0 where the whole
//   16-bit samples equal that colour and 255 elsewhere;
// - a 256-entry colour table with its used count and the image's palette.
// 16-bit samples keep their most significant byte.
class TChunkIHDR : public TChunk {
 public:
  explicit TChunkIHDR(TMXPNGObj* owner) : TChunk(owner, ChunkName()) {}
  ~TChunkIHDR() override;
  static std::string ChunkName() { return "IHDR"; }
  std::unique_ptr<TChunk> NewOfSameClass(TMXPNGObj* owner) const override;

  // Copies the fields and the image of another header; EPngError for another class.
  void CopyFrom(const TChunk& source) override;
  // Checks the fields and builds the empty image: EPngInvalidIHDR (short,
  // empty or unsupported depth), EPNGSizeExceeds, EPNGUnknownCompression,
  // EPNGUnknownInterlace.
  bool ReadChunk(TStream& stream, const std::string& name, std::uint32_t length) override;
  // 13 bytes with the owner's InterlaceMethod; a 2-bit image says 4 bits from now on.
  bool WriteChunk(TStream& stream) override;

  std::uint32_t Width() const { return width_; }
  std::uint32_t Height() const { return height_; }
  Byte BitDepth() const { return bitDepth_; }
  Byte ColorType() const { return colorType_; }
  Byte CompressionMethod() const { return compressionMethod_; }
  Byte FilterMethod() const { return filterMethod_; }
  Byte InterlaceMethod() const { return interlaceMethod_; }
  // Sets the fields of a new header (no image is built).
  void SetFields(std::uint32_t width, std::uint32_t height, Byte bitDepth, Byte colorType, Byte interlaceMethod);

  // Builds the empty image for the fields (all zero, with its colour table
  // and palette) and binds the owner's canvas to it; EPNGOutMemory when the
  // buffers cannot be had.
  void PrepareImageData();
  void FreeImageData();
  // The alpha plane of a 16-bit grey or RGB image with a tRNS colour, transparent until the
  // image data fills it; nothing for other images or with a plane already.
  void PrepareKeyAlpha();

  // Bits per pixel of the held image; 0 for fields outside what is supported.
  int BitsPerPixel() const { return HeldBitsPerPixel(colorType_, bitDepth_); }
  static int HeldBitsPerPixel(int colorType, int bitDepth);
  bool HasColorTable() const { return colorType_ == 0 || colorType_ == 3 || colorType_ == 4; }
  std::int64_t RowStride() const;
  TBitmap* ImageBitmap() const { return bitmap_.get(); }
  // The start of the pixel block (the bottom row) and of the alpha plane (nullptr without one).
  Byte* ImageData() const { return bitmap_ ? bitmap_->Bits() : nullptr; }
  Byte* AlphaData() const { return alpha_.get(); }
  // Image row y counted from the top.
  Byte* RowPointer(std::int64_t y) const { return ImageData() + RowStride() * (std::int64_t(height_) - 1 - y); }

  const std::array<RGBQUAD, 256>& ColorTable() const { return colors_; }
  int ColorsUsed() const { return colorsUsed_; }
  // Copies the palette's entries (up to 256) into the colour table and sets the used count.
  void PaletteToColorTable(const TPalette& palette);
  const TPalette& ImagePalette() const { return palette_; }
  void SetImagePalette(const TPalette& palette) { palette_ = palette; }
  // A header and colour table describing the pixels, as drawing wants them.
  void GetBitmapInfo(BITMAPINFO& info) const;

  // The image holds 2-bit samples at 4 bits; from now on the header says so
  // (a grey tRNS value is scaled to match).
  void PromoteTwoBitDepth();

 private:
  friend class TMXPNGObj;
  void SyncBitmapTable();

  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  Byte bitDepth_ = 0;
  Byte colorType_ = 0;
  Byte compressionMethod_ = 0;
  Byte filterMethod_ = 0;
  Byte interlaceMethod_ = 0;

  std::unique_ptr<TBitmap> bitmap_;
  TPixelMemory alpha_;
  std::array<RGBQUAD, 256> colors_{};
  int colorsUsed_ = 0;
  TPalette palette_;
};

class TChunkPLTE : public TChunk {
 public:
  explicit TChunkPLTE(TMXPNGObj* owner) : TChunk(owner, ChunkName()) {}
  static std::string ChunkName() { return "PLTE"; }
  std::unique_ptr<TChunk> NewOfSameClass(TMXPNGObj* owner) const override;
  void CopyFrom(const TChunk& source) override;
  // EPNGInvalidPalette for an empty palette, a length not a multiple of 3
  // or more than 256 entries; hands the gamma-mapped palette to the owner.
  bool ReadChunk(TStream& stream, const std::string& name, std::uint32_t length) override;
  // From the image's palette through InverseGammaMap; images without a
  // colour table (RGB, RGBA) write their suggested palette back as read.
  bool WriteChunk(TStream& stream) override;

  std::uint32_t Count() const { return count_; }
  void SetCount(std::uint32_t count) { count_ = count; }
  // The colour-table entry as red * 65536 + green * 256 + blue; EPngError
  // "There is no such palette entry." for an index not below Count.
  std::uint32_t PaletteEntry(int index) const;

 private:
  std::uint32_t count_ = 0;
};

class TChunktRNS : public TChunk {
 public:
  explicit TChunktRNS(TMXPNGObj* owner);
  static std::string ChunkName() { return "tRNS"; }
  std::unique_ptr<TChunk> NewOfSameClass(TMXPNGObj* owner) const override;
  void CopyFrom(const TChunk& source) override;
  // EPNGInvalidPalette for more than 256 bytes, or for grey (RGB) images
  // whose data is not 2 (6) bytes long.
  bool ReadChunk(TStream& stream, const std::string& name, std::uint32_t length) override;
  bool WriteChunk(TStream& stream) override;

  // Palette images: alpha of each index; grey and RGB images: the
  // transparent sample value(s), 16-bit big-endian as in the file.
  std::array<Byte, 256>& AlphaValues() { return alpha_; }
  const std::array<Byte, 256>& AlphaValues() const { return alpha_; }
  // One colour fully transparent (rather than per-index alpha).
  bool BitTransparency() const { return bitTransparency_; }
  void SetBitTransparency(bool value) { bitTransparency_ = value; }
  TColor GetKeyColor() const;
  void SetKeyColor(TColor color);

 private:
  std::array<Byte, 256> alpha_;
  bool bitTransparency_ = false;
};

class TChunkgAMA : public TChunk {
 public:
  explicit TChunkgAMA(TMXPNGObj* owner);
  static std::string ChunkName() { return "gAMA"; }
  std::unique_ptr<TChunk> NewOfSameClass(TMXPNGObj* owner) const override;
  void CopyFrom(const TChunk& source) override;
  // Rebuilds the owner's gamma maps (a value of 0 changes nothing; data not
  // 4 bytes long counts as the value 1).
  bool ReadChunk(TStream& stream, const std::string& name, std::uint32_t length) override;

  // Gamma x 100000 from the 4 data bytes.
  std::uint32_t GammaValue() const;
};

class TChunkIDAT : public TChunk {
 public:
  explicit TChunkIDAT(TMXPNGObj* owner) : TChunk(owner, ChunkName()) {}
  static std::string ChunkName() { return "IDAT"; }
  std::unique_ptr<TChunk> NewOfSameClass(TMXPNGObj* owner) const override;
  // Decodes the image data of this and every following IDAT chunk into the header's image.
  bool ReadChunk(TStream& stream, const std::string& name, std::uint32_t length) override;
  // Encodes the image as IDAT chunks of the owner's IdatChunkSize bytes (the last one shorter).
  bool WriteChunk(TStream& stream) override;
};
