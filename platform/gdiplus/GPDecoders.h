// Decoders of the picture files the GDI+ layer reads. Each checks every size
// and offset against the data and the limits below before it allocates, and
// answers false for anything it cannot read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdiplus/GPTypes.h"

namespace gdiplus_detail {

// Cairo makes no surface with a longer side, and every picture is drawn through one.
constexpr int kMaxImageSide = 32767;
constexpr std::int64_t kMaxImagePixels = std::int64_t(1) << 26;

inline bool SizeAllowed(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
         width * height <= kMaxImagePixels;
}

// Rows top-down, pixels as ARGB (not premultiplied).
struct TDecodedImage {
  int Width = 0;
  int Height = 0;
  std::vector<ARGB> Pixels;
  TGPPixelFormat Format = PixelFormat32bppARGB;
};

bool DecodePng(const std::uint8_t* data, std::size_t size, TDecodedImage& out);
bool DecodeJpeg(const std::uint8_t* data, std::size_t size, TDecodedImage& out);
bool DecodeBmp(const std::uint8_t* data, std::size_t size, TDecodedImage& out);

}  // namespace gdiplus_detail
