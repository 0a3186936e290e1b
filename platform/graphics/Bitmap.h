// The platform bitmap: a device-independent bitmap of 1, 4, 8, 15, 16, 24 or
// 32 bits per pixel whose rows lie bottom-up in one block, each padded to 32
// bits, with a colour table for the depths up to 8 bits and a canvas that
// draws on it. Reads and writes BMP files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Graphic.h"
#include "platform/graphics/PixelFormats.h"
#include "platform/rtl/Resources.h"

enum TTransparentMode { tmAuto, tmFixed };

// A bitmap's block of pixels: one from AllocatePixelMemory, or a new[] block handed over.
struct TPixelMemoryDelete {
  bool Allocated = false;  // from AllocatePixelMemory
  TPixelMemoryDelete() = default;
  TPixelMemoryDelete(std::default_delete<Byte[]>) {}  // NOLINT: new[] blocks convert implicitly
  void operator()(Byte* block) const;
};
using TPixelMemory = std::unique_ptr<Byte[], TPixelMemoryDelete>;

// A block of bytes of 0; null for none. EOutOfMemory past 2 GB, as the platform refuses such
// bitmaps, or when the system has no room. Large blocks come as untouched pages, so memory is
// taken up only where pixels are written: a picture that is never filled costs little.
TPixelMemory AllocatePixelMemory(std::int64_t bytes);

class TBitmap : public TGraphic {
 public:
  TBitmap();
  // A bitmap of that size and format, filled white.
  TBitmap(int width, int height, TPixelFormat format);
  ~TBitmap() override;

  void Draw(TCanvas* canvas, const TRect& rect) override;
  bool Empty() const override { return width_ <= 0 || height_ <= 0; }
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  // Size changes keep the pixels that still fit (top-left anchored) and fill
  // the new area with the canvas's brush colour.
  void SetWidth(int width) override { SetSize(width, height_); }
  void SetHeight(int height) override { SetSize(width_, height); }
  void SetSize(int width, int height) override;

  TPixelFormat PixelFormat() const { return format_; }
  // Converts the pixels: palette formats take the nearest colour of their new
  // table, 32 bits gain a fourth byte of 0, and pfDevice means pf32bit.
  void SetPixelFormat(TPixelFormat format);
  // 1 bit with the colour table black, white.
  bool Monochrome() const;
  void SetMonochrome(bool value);

  // Row 0 is the top row. EInvalidGraphic "Scan line index out of range" outside 0..Height-1.
  Byte* ScanLine(int row) const;
  // Bytes per row (padded to 32 bits).
  int RowBytes() const { return int(BytesPerScanline(width_, BitsPerPixel(format_))); }
  // The first byte of the block: the start of the bottom row.
  Byte* Bits() const { return bits_.get(); }
  // A header and colour table describing the block (biHeight above 0, bottom-up).
  void GetBitmapInfo(BITMAPINFO& info) const;

  // The colour table of the 1-, 4- and 8-bit formats: 2, 16 or 256 entries.
  const std::vector<RGBQUAD>& ColorTable() const { return colors_; }
  // Entries past the table's size are ignored; missing ones stay as they were.
  void SetColorTable(const std::vector<RGBQUAD>& colors);
  TPalette Palette() const override;
  void SetPalette(const TPalette& palette) override;

  TColor TransparentColor() const;
  // Also switches the mode to tmFixed.
  void SetTransparentColor(TColor color);
  TTransparentMode TransparentMode() const { return transparentMode_; }
  void SetTransparentMode(TTransparentMode mode);

  // A canvas drawing on this bitmap, owned by it.
  TCanvas* Canvas();
  bool HasCanvas() const { return canvas_ != nullptr; }

  // Copies a bitmap (pixels, format, colour table, transparency); nullptr empties.
  void Assign(const TPersistent* source) override;

  // BMP files. Every field of a file is checked; a bad file raises
  // EInvalidGraphic and leaves the bitmap as it was.
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) const override;
  static bool IsBmpStream(TStream& stream);
  // The BITMAP resource of that name; EResNotFound when there is none.
  void LoadFromResourceName(HINSTANCE instance, const std::string& name);

  // The pixels as rows for the drawing code.
  TPixelView View() const;
  // Counts changes of size, format or storage; canvases watch it.
  unsigned Generation() const { return generation_; }
  // Takes over another bitmap's pixels, format and table (used by the readers).
  void TakePixels(int width, int height, TPixelFormat format, TPixelMemory bits, std::vector<RGBQUAD> colors);

 protected:
  void Changed() override;

 private:
  void Reallocate(int width, int height, TPixelFormat format, bool keep);
  TColor FillColor() const;

  int width_ = 0;
  int height_ = 0;
  TPixelFormat format_ = pf24bit;
  TPixelMemory bits_;
  std::vector<RGBQUAD> colors_;
  TTransparentMode transparentMode_ = tmAuto;
  TColor transparentColor_ = clDefault;
  std::unique_ptr<TCanvas> canvas_;
  unsigned generation_ = 0;
};

// The default colour table of a new bitmap of that format (empty above 8 bits).
std::vector<RGBQUAD> DefaultColorTable(TPixelFormat format);
