// TMXPNGObj: a graphic holding one PNG image as the ordered list of its
// chunks, read and written by its own chunk codec over zlib.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "kits/png/graphic/ChunkList.h"
#include "kits/png/graphic/PixelRows.h"
#include "kits/png/graphic/PngCodec.h"
#include "kits/png/graphic/PngExceptions.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Graphic.h"

class TCanvas;

enum TPNGRowFilter { filtNone, filtSub, filtUp, filtAverage, filtPaeth };
using TPNGRowFilters = TSet<TPNGRowFilter, 5>;

enum TPNGTransparency { trNone, trBit, trPartial };

// The byte count of one full-width PNG row and the filter distance in bytes.
struct TPNGRowLayout {
  std::int64_t RowBytes = 0;
  int FilterDistance = 0;
};

class TMXPNGObj : public TGraphic {
 public:
  TMXPNGObj();
  ~TMXPNGObj() override;

  // --- The graphic's face.
  void Draw(TCanvas* canvas, const TRect& rect) override;
  bool Empty() const override { return chunks_.Count() == 0; }
  int Width() const override;
  int Height() const override;
  void SetWidth(int width) override { ChangeSize(width, Height()); }
  void SetHeight(int height) override { ChangeSize(Width(), height); }
  // EPNGHeaderNotPresent without an image.
  TPalette Palette() const override;
  // Grey and palette images take the palette into their colour table; others ignore it.
  void SetPalette(const TPalette& palette) override;
  bool Transparent() const override { return TransparencyKind() != trNone; }
  // A failed load raises and leaves the image empty.
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) const override;
  // nullptr empties; a TMXPNGObj is copied chunk by chunk; a TBitmap goes
  // through AssignFromBitmap.
  void Assign(const TPersistent* source) override;

  TCanvas* Canvas() const { return canvas_.get(); }

  // --- Coding settings.
  TPNGRowFilters RowFilters() const { return rowFilters_; }
  void SetRowFilters(TPNGRowFilters value) { rowFilters_ = value; }
  // zlib's 0 to 9; saving refuses any other value.
  Byte DeflateLevel() const { return deflateLevel_; }
  void SetDeflateLevel(Byte value) { deflateLevel_ = value; }
  // 0 plain rows, 1 Adam7; saving refuses any other value.
  Byte InterlaceMethod() const { return interlaceMethod_; }
  void SetInterlaceMethod(Byte value) { interlaceMethod_ = value; }
  // Values below 65535 become 65535.
  std::int32_t IdatChunkSize() const { return idatChunkSize_; }
  void SetIdatChunkSize(std::int32_t value) { idatChunkSize_ = value < 65535 ? 65535 : value; }
  // File sample to display sample, and back; rebuilt by a gAMA chunk.
  const TGammaMap& GammaMap() const { return gammaMap_; }
  const TGammaMap& InverseGammaMap() const { return inverseGammaMap_; }
  TGammaMap& GammaMapRef() { return gammaMap_; }
  TGammaMap& InverseGammaMapRef() { return inverseGammaMap_; }

  // --- The image.
  TPNGList& Chunks() { return chunks_; }
  const TPNGList& Chunks() const { return chunks_; }
  bool HasHeader() const;
  // EPNGHeaderNotPresent when the first chunk is not an IHDR.
  TChunkIHDR* HeaderChunk() const;
  void ClearChunks();
  TPNGTransparency TransparencyKind() const;
  // The tRNS chunk's transparent colour; 0 without one.
  TColor KeyColor() const;
  // Every pixel gets alpha 255: grey becomes grey+alpha (packed grey is
  // widened to 8 bits first), RGB becomes RGBA, a palette image gets a tRNS
  // chunk of all 255.
  void AddAlphaPlane();
  // EPNGInvalidNewSize for a width or height below 1; keeps the top-left part.
  void ChangeSize(int width, int height);
  // Builds a palette image (up to 8 bits per pixel) or an 8-bit RGB image
  // from the bitmap; with transparent, color becomes the tRNS colour.
  void AssignFromBitmap(const TBitmap* bitmap, bool transparent, TColor color);
  TPixelFormat PixelFormatForBitmap() const;

  // Row y counted from the top; alpha rows are nullptr without an alpha plane.
  Byte* RowPointer(int y) const;
  Byte* AlphaRowPointer(int y) const;
  TPNGRowLayout RowLayout() const;
  // The file's and the held rows' shape, with the tRNS colour of a keyed 16-bit image.
  TPixelRowFormat RowFormat() const;

  // 0 outside the image; EPngError for a palette index past the palette.
  TColor ReadPixel(int x, int y) const;
  // Nothing outside the image.
  void WritePixel(int x, int y, TColor color);

  // Per-pixel alpha drawing into rect of dc.
  void DrawBlended(TCanvas* dc, const TRect& rect);

  template <class E>
  [[noreturn]] static void RaisePngError(const std::string& message) {
    throw E(message);
  }

 protected:
  void AssignTo(TPersistent* dest) const override;

 private:
  void CopyFromImage(const TMXPNGObj& source);
  void WidenPackedGrey(TChunkIHDR* header);

  TPNGList chunks_;
  std::unique_ptr<TCanvas> canvas_;
  TPNGRowFilters rowFilters_{filtSub};
  Byte deflateLevel_ = 7;
  Byte interlaceMethod_ = 0;
  std::int32_t idatChunkSize_ = 65535;
  TGammaMap gammaMap_;
  TGammaMap inverseGammaMap_;
};

// Draws bitmap pixels into rect of dc, leaving those of keyColor (an RGB value) out.
void BlitMaskedBitmap(TCanvas* dc, const TPixelView& view, TColor keyColor, const TRect& rect);
