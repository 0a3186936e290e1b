/*
 * Builds images from encoded bytes or a stream, and blank bitmaps of a given size, keeping pixels
 * as row-major ARGB sized by width_ and height_. Decoding tries PNG, then JPEG, then BMP, and the
 * first decoder that succeeds sets the pixels and both formats. Each outcome is recorded through
 * Status, which GetLastStatus reads back. RotateFlip and the pixel accessors index pixels_ as y *
 * width_ + x.
 */
#include "platform/gdiplus/GPImage.h"

#include "platform/gdiplus/GPDecoders.h"
#include "platform/rtl/Streams.h"

using namespace gdiplus_detail;

TGPImage::TGPImage(const std::uint8_t* data, std::size_t size) { Decode(data, size); }

TGPImage::TGPImage(TStream& stream) {
  std::int64_t left = stream.Size() - stream.Position();
  // Pictures are bounded in pixels, and so in any sensible file size.
  if (left <= 0 || left > (std::int64_t(1) << 30)) {
    Status(InvalidParameter);
    return;
  }
  std::vector<std::uint8_t> bytes(std::size_t(left), 0);
  // The buffer shrinks to the count Read returns, so a short read decodes only the bytes that
  // arrived.
  bytes.resize(std::size_t(stream.Read(bytes.data(), left)));
  Decode(bytes.data(), bytes.size());
}

void TGPImage::Decode(const std::uint8_t* data, std::size_t size) {
  TDecodedImage image;
  TImageFormat format = ImageFormatUndefined;
  if (data && size > 0) {
    if (DecodePng(data, size, image)) format = ImageFormatPNG;
    else if (DecodeJpeg(data, size, image)) format = ImageFormatJPEG;
    else if (DecodeBmp(data, size, image)) format = ImageFormatBMP;
  }
  // On failure the fields keep their values, so a newly constructed image stays 0 x 0.
  if (format == ImageFormatUndefined) {
    Status(InvalidParameter);
    return;
  }
  width_ = image.Width;
  height_ = image.Height;
  pixels_ = std::move(image.Pixels);
  rawFormat_ = format;
  pixelFormat_ = image.Format;
  Status(Ok);
}

TStatus TGPImage::GetRawFormat(TImageFormat* format) const {
  if (!format) return Status(InvalidParameter);
  *format = rawFormat_;
  return Status(Ok);
}

TStatus TGPImage::RotateFlip(TRotateFlipType type) {
  if (type < RotateNoneFlipNone || type > Rotate270FlipX) return Status(InvalidParameter);
  const int w = width_, h = height_;
  // The low two bits give clockwise quarter turns and the value 4 adds the mirror. With w 2, h 3
  // and one turn, pixel (0, 0) lands at (2, 0) of the 3-wide result, its top-right corner.
  const int turns = type & 3;
  const bool flip = type & 4;
  const bool swap = turns & 1;
  const int nw = swap ? h : w, nh = swap ? w : h;
  std::vector<ARGB> out(pixels_.size());
  for (int y = 0; y < h; ++y) {
    const ARGB* row = &pixels_[std::size_t(y) * w];
    for (int x = 0; x < w; ++x) {
      // Clockwise turns first, then the mirror across the vertical axis.
      int nx, ny;
      switch (turns) {
        case 1: nx = h - 1 - y, ny = x; break;
        case 2: nx = w - 1 - x, ny = h - 1 - y; break;
        case 3: nx = y, ny = w - 1 - x; break;
        default: nx = x, ny = y; break;
      }
      if (flip) nx = nw - 1 - nx;
      out[std::size_t(ny) * nw + nx] = row[x];
    }
  }
  pixels_ = std::move(out);
  width_ = nw;
  height_ = nh;
  return Status(Ok);
}

TGPBitmap::TGPBitmap(int width, int height, TGPPixelFormat format) {
  if (!SizeAllowed(width, height)) {
    // A positive size that is not allowed is reported as OutOfMemory, any other as
    // InvalidParameter; on success the status keeps its default Ok.
    Status(width > 0 && height > 0 ? OutOfMemory : InvalidParameter);
    return;
  }
  width_ = width;
  height_ = height;
  // Formats without alpha start opaque black, the others transparent.
  bool alpha = format == PixelFormat32bppARGB || format == PixelFormat32bppPARGB;
  pixels_.assign(std::size_t(width) * height, alpha ? 0 : MakeColor(0, 0, 0));
  rawFormat_ = ImageFormatMemoryBMP;
  pixelFormat_ = format;
}

TStatus TGPBitmap::GetPixel(int x, int y, ARGB* color) const {
  // Coordinates outside the bitmap are rejected, not clamped.
  if (!color || x < 0 || y < 0 || x >= width_ || y >= height_) return Status(InvalidParameter);
  *color = pixels_[std::size_t(y) * width_ + x];
  return Status(Ok);
}

TStatus TGPBitmap::SetPixel(int x, int y, ARGB color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Status(InvalidParameter);
  pixels_[std::size_t(y) * width_ + x] = color;
  return Status(Ok);
}
