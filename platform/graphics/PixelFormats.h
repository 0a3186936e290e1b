// Pixel formats and the row-level access every drawing routine shares: a
// view of rows of any depth, conversion of rows to and from 32-bit colour, and
// matching of colours to palette indexes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/graphics/Colors.h"
#include "platform/graphics/GdiTypes.h"

// pfDevice asks for the screen's format (32 bits); pfCustom names a format
// that the other values do not describe. Neither is ever reported by a bitmap.
enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };

int BitsPerPixel(TPixelFormat format);
// Bytes of one row padded to 32 bits.
std::int64_t BytesPerScanline(std::int64_t width, int bitCount);

// Colours inside the drawing code are 0xAARRGGBB ("xrgb"): blue in the low
// byte as the pixels of 24- and 32-bit rows lie in memory. AA is the fourth
// byte of a 32-bit pixel and 0 for every other depth.
constexpr std::uint32_t ColorToXrgb(TColor rgb) {
  return (std::uint32_t(rgb) & 0xFF) << 16 | (std::uint32_t(rgb) & 0xFF00) | (std::uint32_t(rgb) >> 16 & 0xFF);
}
constexpr TColor XrgbToColor(std::uint32_t x) {
  return TColor((x >> 16 & 0xFF) | (x & 0xFF00) | (x & 0xFF) << 16);
}

// Rows of pixels, whatever holds them. Row 0 is the top row.
struct TPixelView {
  Byte* Bits = nullptr;        // first byte of the top row
  std::ptrdiff_t Stride = 0;   // from one row to the one below (negative for bottom-up storage)
  int Width = 0;
  int Height = 0;
  int BitCount = 0;            // 1, 4, 8, 16, 24 or 32
  const RGBQUAD* Colors = nullptr;  // colour table of the 1-, 4- and 8-bit depths
  int ColorCount = 0;
  DWORD Masks[3] = {0, 0, 0};  // red, green, blue masks of 16- and 32-bit pixels
  bool Monochrome = false;     // 1 bit, black and white: blits use the text and background colours

  Byte* Row(int y) const { return Bits + y * Stride; }
  bool Empty() const { return Width <= 0 || Height <= 0 || !Bits; }
};

// Finds the nearest colour-table entry of a view (squared distance, lowest
// index on ties), remembering recent answers.
class TColorMatcher {
 public:
  explicit TColorMatcher(const TPixelView& view);
  std::uint32_t Index(std::uint32_t xrgb);

 private:
  const RGBQUAD* colors_;
  int count_;
  std::uint32_t keys_[1024];
  std::uint16_t values_[1024];
};

// The pixel value that stands for a colour in the view (the nearest entry for
// colour tables; 0 for an empty table).
std::uint32_t XrgbToPixel(const TPixelView& view, std::uint32_t xrgb, TColorMatcher& matcher);
std::uint32_t PixelToXrgb(const TPixelView& view, std::uint32_t value);

std::uint32_t GetPixelValue(const TPixelView& view, int x, int y);
void SetPixelValue(const TPixelView& view, int x, int y, std::uint32_t value);

// n pixels of row y from column x as xrgb. The fourth byte of 32-bit pixels
// comes along unless the view has masks.
void ReadRowXrgb(const TPixelView& view, int y, int x, int n, std::uint32_t* out);
// Writes n xrgb colours into row y from column x, reducing them to the view's depth.
void WriteRowXrgb(const TPixelView& view, int y, int x, int n, const std::uint32_t* in, TColorMatcher& matcher);

// Raw pixel values of a row segment, one per element, and back.
void ReadRowValues(const TPixelView& view, int y, int x, int n, std::uint32_t* out);
void WriteRowValues(const TPixelView& view, int y, int x, int n, const std::uint32_t* in);
