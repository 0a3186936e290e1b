/*
 * Keeps a bitmap as one bottom-up block of rows padded by BytesPerScanline, plus a colour table
 * for the palette depths. View() hands drawing code the same block with row 0 at the top.
 * Reallocate is the path for size and format changes: it builds a new block, converts the kept
 * pixels, fills the rest with the canvas brush colour, and only then swaps in the new state.
 * Changes of storage, size, format or table bump generation_ and call Changed(); Assign,
 * TakePixels and LoadFromStream replace the storage wholesale.
 */
#include "platform/graphics/Bitmap.h"

#include <cstdlib>
#include <cstring>

#include "platform/graphics/Blit.h"
#include "platform/graphics/BmpCodec.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Painter.h"
#include "platform/rtl/LargeBlocks.h"

namespace {

// RGBQUAD holds blue, green, red, reserved in that order, hence the reversed arguments.
RGBQUAD Quad(int r, int g, int b) { return RGBQUAD{Byte(b), Byte(g), Byte(r), 0}; }

// Bitmaps above this many bytes are refused as the platform refuses them.
constexpr std::int64_t kMaxBitmapBytes = std::int64_t(1) << 31;

}  // namespace

void TPixelMemoryDelete::operator()(Byte* block) const {
  if (Allocated)
    std::free(block);
  else
    delete[] block;
}

// Zero or negative sizes mean no block at all.
TPixelMemory AllocatePixelMemory(std::int64_t bytes) {
  if (bytes <= 0) return nullptr;
  if (bytes > kMaxBitmapBytes) OutOfMemoryError();
  // Fresh pages from the system come untouched instead of cleared.
  auto* block = static_cast<Byte*>(AllocateZeroedBlock(std::size_t(bytes)));
  if (!block) OutOfMemoryError();
  TPixelMemoryDelete deleter;
  deleter.Allocated = true;
  // Allocated makes the deleter use free(); blocks handed over from new[] keep delete[].
  return TPixelMemory(block, deleter);
}

std::vector<RGBQUAD> DefaultColorTable(TPixelFormat format) {
  static const RGBQUAD kVga[16] = {Quad(0, 0, 0),       Quad(128, 0, 0),   Quad(0, 128, 0),   Quad(128, 128, 0),
                                   Quad(0, 0, 128),     Quad(128, 0, 128), Quad(0, 128, 128), Quad(128, 128, 128),
                                   Quad(192, 192, 192), Quad(255, 0, 0),   Quad(0, 255, 0),   Quad(255, 255, 0),
                                   Quad(0, 0, 255),     Quad(255, 0, 255), Quad(0, 255, 255), Quad(255, 255, 255)};
  switch (format) {
    case pf1bit: return {Quad(0, 0, 0), Quad(255, 255, 255)};
    case pf4bit: return std::vector<RGBQUAD>(kVga, kVga + 16);
    case pf8bit: {
      // The sixteen basic colours, a 6 x 6 x 6 colour cube and a grey ramp.
      std::vector<RGBQUAD> t(kVga, kVga + 16);
      // 16 basic colours plus 216 cube entries (steps of 51, up to 255) make 232. The grey ramp
      // then adds 24 entries, 10 through 240, to reach 256.
      for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
          for (int b = 0; b < 6; ++b) t.push_back(Quad(r * 51, g * 51, b * 51));
      for (int i = 1; t.size() < 256; ++i) t.push_back(Quad(i * 10, i * 10, i * 10));
      return t;
    }
    // Depths above 8 bits have no table.
    default: return {};
  }
}

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int width, int height, TPixelFormat format) {
  SetPixelFormat(format);
  SetSize(width, height);
}

TBitmap::~TBitmap() = default;

TPixelView TBitmap::View() const {
  TPixelView v;
  v.Width = bits_ ? width_ : 0;
  v.Height = bits_ ? height_ : 0;
  v.BitCount = BitsPerPixel(format_);
  std::ptrdiff_t stride = std::ptrdiff_t(BytesPerScanline(width_, v.BitCount));
  if (bits_) {
    // The last row in memory is the top picture row. Pointing Bits there with a negative stride
    // makes Row(0) the top: for width 3 at 24 bits the stride is 12, and with height 2 Row(0) is
    // block + 12 and Row(1) is the block.
    v.Bits = bits_.get() + stride * (height_ - 1);
    v.Stride = -stride;
  }
  v.Colors = colors_.data();
  v.ColorCount = int(colors_.size());
  if (format_ == pf15bit) {
    // 5-5-5 masks for 15 bits, 5-6-5 masks for 16 bits.
    v.Masks[0] = 0x7C00, v.Masks[1] = 0x03E0, v.Masks[2] = 0x001F;
  } else if (format_ == pf16bit) {
    v.Masks[0] = 0xF800, v.Masks[1] = 0x07E0, v.Masks[2] = 0x001F;
  }
  v.Monochrome = Monochrome();
  return v;
}

TColor TBitmap::FillColor() const {
  // Without a canvas, newly exposed area is white.
  return canvas_ ? ColorToRGB(canvas_->Brush()->Color()) : clWhite;
}

void TBitmap::Reallocate(int width, int height, TPixelFormat format, bool keep) {
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  const int bpp = BitsPerPixel(format);
  const std::int64_t stride = BytesPerScanline(width, bpp);
  TPixelMemory bits;
  if (width > 0 && height > 0) bits = AllocatePixelMemory(stride * height);
  // The same format keeps its table; otherwise, or when a palette format's kept table is empty,
  // the default table is used.
  std::vector<RGBQUAD> colors = format == format_ ? colors_ : DefaultColorTable(format);
  if (colors.empty() && bpp <= 8) colors = DefaultColorTable(format);

  TPixelView to;
  // Built by hand because bits_ still holds the old block, which View() describes as the source.
  to.Bits = bits ? bits.get() + stride * (height - 1) : nullptr;
  to.Stride = -std::ptrdiff_t(stride);
  to.Width = width;
  to.Height = height;
  to.BitCount = bpp;
  to.Colors = colors.data();
  to.ColorCount = int(colors.size());
  if (format == pf15bit) to.Masks[0] = 0x7C00, to.Masks[1] = 0x03E0, to.Masks[2] = 0x001F;
  if (format == pf16bit) to.Masks[0] = 0xF800, to.Masks[1] = 0x07E0, to.Masks[2] = 0x001F;

  if (bits) {
    TColorMatcher matcher(to);
    const TPixelView from = View();
    const int keepW = keep ? std::min(width, from.Width) : 0;
    const int keepH = keep ? std::min(height, from.Height) : 0;
    TFill fill;
    fill.Fore = XrgbToPixel(to, ColorToXrgb(FillColor()), matcher);
    const bool sameFormat = format == format_;
    // At least one element, so row.data() stays valid when nothing is kept.
    std::vector<std::uint32_t> row(std::size_t(std::max(keepW, 1)));
    for (int y = 0; y < height; ++y) {
      int x = 0;
      if (y < keepH && keepW > 0) {
        if (sameFormat) {
          // Whole bytes are copied at once; at sub-byte depths the pixels of a partial last byte
          // follow one by one. For example, 4 bits with keepW 5 gives 2 bytes, x = 4, and then
          // pixel 4 alone.
          std::size_t wholeBytes = std::size_t(keepW) * bpp / 8;
          std::memcpy(to.Row(y), from.Row(y), wholeBytes);
          x = int(wholeBytes * 8 / bpp);
          for (; x < keepW; ++x) SetPixelValue(to, x, y, GetPixelValue(from, x, y));
        } else {
          ReadRowXrgb(from, y, 0, keepW, row.data());
          if (bpp == 32) {
            // The fourth byte of 32-bit pixels stays 0.
            for (int i = 0; i < keepW; ++i) row[std::size_t(i)] &= 0xFFFFFF;
          }
          WriteRowXrgb(to, y, 0, keepW, row.data(), matcher);
          x = keepW;
        }
      }
      // The rest of a kept row, and every new row, take the fill colour.
      if (x < width) PaintSpan(to, y, x, width, fill);
      // Padding of the row stays zero.
      std::size_t used = (std::size_t(width) * bpp + 7) / 8;
      if (std::size_t(stride) > used) std::memset(to.Row(y) + used, 0, std::size_t(stride) - used);
      if (bpp < 8 && (width * bpp) % 8) {
        // Clear the unused low bits of the last byte.
        int usedBits = (width * bpp) % 8;
        // For 1 bit and width 10, used is 2 and usedBits is 2, so the mask is 0xC0 and only the
        // top two bits of byte 1 survive.
        to.Row(y)[used - 1] &= Byte(0xFF << (8 - usedBits));
      }
    }
  }
  // The new state is committed only after the whole new block has been written.
  width_ = width;
  height_ = height;
  format_ = format;
  bits_ = std::move(bits);
  colors_ = std::move(colors);
  ++generation_;
}

void TBitmap::SetSize(int width, int height) {
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  // Sizes are clamped before comparing, so a negative size on an empty bitmap changes nothing.
  if (width == width_ && height == height_) return;
  Reallocate(width, height, format_, true);
  Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
  if (format == pfDevice || format == pfCustom) format = pf32bit;
  if (format == format_) return;
  Reallocate(width_, height_, format, true);
  Changed();
}

bool TBitmap::Monochrome() const {
  return format_ == pf1bit && colors_.size() == 2 && colors_[0] == RGBQUAD{0, 0, 0, 0} &&
         colors_[1] == RGBQUAD{255, 255, 255, 0};
}

void TBitmap::SetMonochrome(bool value) {
  if (value == Monochrome()) return;
  // A bitmap that is not 1-bit is converted through SetPixelFormat; a 1-bit bitmap with another
  // table is remapped in place; false converts to 32 bits.
  if (value) {
    if (format_ != pf1bit) {
      SetPixelFormat(pf1bit);
    } else {
      // Same depth: the pixels keep their colours as far as black and white can.
      std::vector<RGBQUAD> old = colors_;
      TPixelView v = View();
      colors_ = DefaultColorTable(pf1bit);
      TPixelView to = View();
      TColorMatcher matcher(to);
      // Assigning colors_ can free the table that v.Colors pointed at, so v now reads through the
      // copy.
      v.Colors = old.data();
      for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
          SetPixelValue(to, x, y, matcher.Index(PixelToXrgb(v, GetPixelValue(v, x, y))));
      ++generation_;
      Changed();
    }
  } else {
    SetPixelFormat(pf32bit);
  }
}

Byte* TBitmap::ScanLine(int row) const {
  if (row < 0 || row >= height_ || !bits_) throw EInvalidGraphic("Scan line index out of range");
  // Row 0 is the last row in memory: with height 4 it starts at 3 × RowBytes.
  return bits_.get() + std::size_t(height_ - 1 - row) * std::size_t(RowBytes());
}

void TBitmap::GetBitmapInfo(BITMAPINFO& info) const {
  info = BITMAPINFO{};
  BITMAPINFOHEADER& h = info.bmiHeader;
  h.biWidth = width_;
  h.biHeight = height_;
  h.biBitCount = Word(BitsPerPixel(format_));
  // Only 16 bits get BI_BITFIELDS, with 5-6-5 masks; biHeight above 0 marks the block as
  // bottom-up.
  h.biCompression = format_ == pf16bit ? BI_BITFIELDS : BI_RGB;
  h.biSizeImage = DWORD(std::int64_t(RowBytes()) * height_);
  h.biClrUsed = DWORD(colors_.size());
  // The caller's info must have room for every table entry.
  for (std::size_t i = 0; i < colors_.size(); ++i) info.bmiColors[i] = colors_[i];
  if (format_ == pf16bit) SetBitFieldMasks(info, 0xF800, 0x07E0, 0x001F);
}

void TBitmap::SetColorTable(const std::vector<RGBQUAD>& colors) {
  // Only the overlap is copied, so the table never grows or shrinks; above 8 bits the table is
  // empty and nothing happens.
  std::size_t n = std::min(colors.size(), colors_.size());
  if (n == 0) return;
  std::copy(colors.begin(), colors.begin() + std::ptrdiff_t(n), colors_.begin());
  ++generation_;
  Changed();
}

TPalette TBitmap::Palette() const {
  TPalette p;
  for (const RGBQUAD& q : colors_) p.Entries.push_back({q.rgbRed, q.rgbGreen, q.rgbBlue, 0});
  return p;
}

void TBitmap::SetPalette(const TPalette& palette) {
  // Starts from the current table, so entries past the palette keep their values.
  std::vector<RGBQUAD> colors = colors_;
  std::size_t n = std::min(palette.Entries.size(), colors.size());
  for (std::size_t i = 0; i < n; ++i) {
    const TPaletteEntry& e = palette.Entries[i];
    colors[i] = RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
  }
  SetColorTable(colors);
}

TColor TBitmap::TransparentColor() const {
  if (transparentMode_ == tmFixed) return transparentColor_;
  if (Empty()) return clDefault;
  TPixelView v = View();
  // In tmAuto the key is the bottom-left pixel (View row height_ - 1), with its fourth byte masked
  // off.
  return XrgbToColor(PixelToXrgb(v, GetPixelValue(v, 0, height_ - 1)) & 0xFFFFFF);
}

void TBitmap::SetTransparentColor(TColor color) {
  transparentColor_ = color;
  transparentMode_ = tmFixed;
  Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode mode) {
  if (mode == transparentMode_) return;
  transparentMode_ = mode;
  Changed();
}

TCanvas* TBitmap::Canvas() {
  if (!canvas_) {
    canvas_ = std::make_unique<TCanvas>(this);
    // Created on first use; the canvas's changes reach this bitmap's Changed().
    canvas_->OnChange = [this](TObject*) { Changed(); };
  }
  return canvas_.get();
}

void TBitmap::Changed() { TGraphic::Changed(); }

void TBitmap::Assign(const TPersistent* source) {
  if (!source) {
    // Null empties the bitmap but keeps its format.
    Reallocate(0, 0, format_, false);
    Changed();
    return;
  }
  if (auto* b = dynamic_cast<const TBitmap*>(source)) {
    if (b == this) return;
    // Copies RowBytes × height bytes; a source without a block leaves this one without a block.
    std::int64_t bytes = std::int64_t(b->RowBytes()) * b->height_;
    TPixelMemory bits;
    if (b->bits_) {
      bits = AllocatePixelMemory(bytes);
      std::memcpy(bits.get(), b->bits_.get(), std::size_t(bytes));
    }
    width_ = b->width_;
    height_ = b->height_;
    format_ = b->format_;
    bits_ = std::move(bits);
    colors_ = b->colors_;
    transparentMode_ = b->transparentMode_;
    transparentColor_ = b->transparentColor_;
    SetTransparent(b->Transparent());
    ++generation_;
    Changed();
    return;
  }
  // Non-bitmap sources go to TGraphic::Assign.
  TGraphic::Assign(source);
}

// The caller must pass a block of at least RowBytes × height bytes in that format.
void TBitmap::TakePixels(int width, int height, TPixelFormat format, TPixelMemory bits, std::vector<RGBQUAD> colors) {
  width_ = width;
  height_ = height;
  format_ = format;
  bits_ = std::move(bits);
  colors_ = std::move(colors);
  ++generation_;
  Changed();
}

void TBitmap::Draw(TCanvas* canvas, const TRect& rect) {
  if (Empty() || !canvas) return;
  const TColor* transparent = nullptr;
  TColor key = 0;
  if (Transparent()) {
    // ColorToRGB turns the transparent colour into a plain RGB key.
    key = ColorToRGB(TransparentColor());
    transparent = &key;
  }
  // With a key, DrawBitmapView draws with SRCCOPY instead of the canvas's copy mode.
  DrawBitmapView(canvas, rect, View(), canvas->CopyMode(), transparent);
}

void TBitmap::LoadFromStream(TStream& stream) {
  // Reads into a temporary, so a throwing ReadBmp leaves this bitmap as it was; transparency
  // settings are kept.
  TBitmap loaded;
  ReadBmp(stream, loaded);
  width_ = loaded.width_;
  height_ = loaded.height_;
  format_ = loaded.format_;
  bits_ = std::move(loaded.bits_);
  colors_ = std::move(loaded.colors_);
  ++generation_;
  Changed();
}

void TBitmap::SaveToStream(TStream& stream) const { WriteBmp(stream, *this); }

bool TBitmap::IsBmpStream(TStream& stream) { return ProbeBmp(stream); }
