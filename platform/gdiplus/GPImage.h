// Images of the GDI+ layer: decoded from the bytes of a PNG, JPEG or BMP file,
// or made empty at a size. Pixels are kept as 32-bit ARGB, not premultiplied.
// Bytes that do not decode give an image of 0 x 0 whose status is InvalidParameter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdiplus/GPTypes.h"

class TStream;

class TGPImage {
 public:
  TGPImage(const std::uint8_t* data, std::size_t size);
  // Reads the stream from its position to its end.
  explicit TGPImage(TStream& stream);
  virtual ~TGPImage() = default;
  virtual TGPImage* Clone() const { return new TGPImage(*this); }

  unsigned GetWidth() const { return unsigned(width_); }
  unsigned GetHeight() const { return unsigned(height_); }
  TStatus GetRawFormat(TImageFormat* format) const;
  TGPPixelFormat GetPixelFormat() const { return pixelFormat_; }
  TStatus RotateFlip(TRotateFlipType type);
  TStatus GetLastStatus() const { return lastStatus_; }

  // Rows top-down, GetWidth() pixels each.
  const std::vector<ARGB>& Pixels() const { return pixels_; }

 protected:
  TGPImage() = default;
  void Decode(const std::uint8_t* data, std::size_t size);
  TStatus Status(TStatus s) const { return lastStatus_ = s; }

  int width_ = 0;
  int height_ = 0;
  std::vector<ARGB> pixels_;
  TImageFormat rawFormat_ = ImageFormatUndefined;
  TGPPixelFormat pixelFormat_ = PixelFormatUndefined;
  mutable TStatus lastStatus_ = Ok;
};

class TGPBitmap : public TGPImage {
 public:
  TGPBitmap(const std::uint8_t* data, std::size_t size) : TGPImage(data, size) {}
  explicit TGPBitmap(TStream& stream) : TGPImage(stream) {}
  // A transparent bitmap of the given size.
  TGPBitmap(int width, int height, TGPPixelFormat format = PixelFormat32bppARGB);
  TGPImage* Clone() const override { return new TGPBitmap(*this); }

  TStatus GetPixel(int x, int y, ARGB* color) const;
  TStatus SetPixel(int x, int y, ARGB color);
};
