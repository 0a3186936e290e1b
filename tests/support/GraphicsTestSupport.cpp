/*
 * Writes bitmaps as PNG files through libpng and reads pixels back as 0x00BBGGRR colours. All
 * pixel checks go through PixelColor, so PNG output, bounding boxes and text masks agree whatever
 * the bitmap's depth.
 */
#include "tests/support/GraphicsTestSupport.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

void WritePng(const TBitmap& bitmap, const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot create " + path);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<png_byte> row(std::size_t(bitmap.Width()) * 3);
  // libpng reports errors by a long jump back to here, and the structs and file are freed before
  // throwing. The row buffer is declared before this point, so it stays in scope.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    throw std::runtime_error("libpng failed writing " + path);
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, png_uint_32(bitmap.Width()), png_uint_32(bitmap.Height()), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) {
      // Each pixel goes out as red, green, blue bytes; e.g. colour 0x00336699 gives 0x99, 0x66,
      // 0x33.
      TColor c = PixelColor(bitmap, x, y);
      row[3 * std::size_t(x)] = png_byte(GetRValue(std::uint32_t(c)));
      row[3 * std::size_t(x) + 1] = png_byte(GetGValue(std::uint32_t(c)));
      row[3 * std::size_t(x) + 2] = png_byte(GetBValue(std::uint32_t(c)));
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

std::string ArtifactPath(const std::string& name) {
  const char* dir = std::getenv("PIXOLEN_ARTIFACTS");
  // An empty PIXOLEN_ARTIFACTS counts as unset. The folder is created if it is missing, so the
  // returned path can be written at once.
  std::filesystem::path base = dir && *dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path();
  std::filesystem::create_directories(base);
  return (base / name).string();
}

TColor PixelColor(const TBitmap& bitmap, int x, int y) {
  TPixelView v = bitmap.View();
  // The raw value is turned into XRGB and its top byte dropped before the conversion, so leftover
  // alpha bits never reach the colour.
  return XrgbToColor(PixelToXrgb(v, GetPixelValue(v, x, y)) & 0xFFFFFF);
}

TRect PixelBox(const TBitmap& bitmap, const TRect& r, bool (*test)(TColor)) {
  // Starts inverted: e.g. r = (0,0,10,10) gives (10,10,-1,-1). The first match overrides every
  // side, later ones only widen the box, and the box stays half-open with Right and Bottom one
  // past the last match.
  TRect box = Rect(r.Right, r.Bottom, r.Left - 1, r.Top - 1);
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x)
      if (test(PixelColor(bitmap, x, y))) {
        box.Left = std::min(box.Left, x);
        box.Top = std::min(box.Top, y);
        box.Right = std::max(box.Right, x + 1);
        box.Bottom = std::max(box.Bottom, y + 1);
      }
  return box;
}

std::vector<std::string> Mask(const TBitmap& bitmap, TColor c, char on) {
  std::vector<std::string> rows;
  for (int y = 0; y < bitmap.Height(); ++y) {
    std::string row;
    // Only an exact colour match prints `on`.
    for (int x = 0; x < bitmap.Width(); ++x) row += PixelColor(bitmap, x, y) == c ? on : '.';
    rows.push_back(row);
  }
  return rows;
}
