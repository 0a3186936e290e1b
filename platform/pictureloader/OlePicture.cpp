/*
 * Recognises a picture format by its leading bytes, decodes it into premultiplied top-down pixels
 * and wraps them in TOlePicture, whose sizes convert pixels to HIMETRIC at 96 per inch. Render
 * maps the requested HIMETRIC source rectangle to pixel edges, clips the destination to the
 * canvas, and picks each visible pixel's source by nearest neighbour through two SourceMap tables.
 * It then blends the gathered block onto the canvas.
 */
#include "platform/pictureloader/OlePicture.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "platform/gdiplus/GPDecoders.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/BmpCodec.h"
#include "platform/graphics/Canvas.h"
#include "platform/pictureloader/GifReader.h"
#include "platform/pictureloader/IconReader.h"
#include "platform/rtl/Arith.h"
#include "platform/rtl/Streams.h"

namespace {

constexpr int kHimetricPerInch = 2540;
constexpr int kPixelsPerInch = 96;

bool StartsWith(const std::uint8_t* data, std::size_t size, const char* magic, std::size_t length) {
  return size >= length && std::memcmp(data, magic, length) == 0;
}

// ReadBmp reads from a stream, so the bytes are copied into a memory stream; any Exception it
// throws means the file is refused.
bool ReadBitmapFile(const std::uint8_t* data, std::size_t size, TPictureBits& out) {
  TMemoryStream stream;
  stream.WriteBuffer(data, std::int64_t(size));
  stream.SetPosition(0);
  TBitmap bitmap;
  try {
    ReadBmp(stream, bitmap);
  } catch (const Exception&) {
    return false;
  }
  // Bitmap pictures draw as the window system blits them: opaque.
  bitmap.SetPixelFormat(pf32bit);
  out.Width = bitmap.Width();
  out.Height = bitmap.Height();
  out.Pixels.resize(std::size_t(out.Width) * std::size_t(out.Height));
  for (int y = 0; y < out.Height; ++y) {
    const Byte* row = bitmap.ScanLine(y);
    std::uint32_t* target = &out.Pixels[std::size_t(y) * std::size_t(out.Width)];
    for (int x = 0; x < out.Width; ++x) target[x] = OpaquePixel(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
  }
  return true;
}

bool ReadJpegFile(const std::uint8_t* data, std::size_t size, TPictureBits& out) {
  gdiplus_detail::TDecodedImage image;
  if (!gdiplus_detail::DecodeJpeg(data, size, image)) return false;
  out.Width = image.Width;
  out.Height = image.Height;
  out.Pixels = std::move(image.Pixels);
  return true;
}

bool ReadPicture(const std::uint8_t* data, std::size_t size, TPictureBits& out) {
  if (StartsWith(data, size, "BM", 2)) return ReadBitmapFile(data, size, out);
  if (StartsWith(data, size, "\xFF\xD8\xFF", 3)) return ReadJpegFile(data, size, out);
  if (StartsWith(data, size, "GIF8", 4)) return ReadGifFirstImage(data, size, out);
  // memcmp compares all four bytes, embedded zeros included: reserved 0, then type 1.
  if (StartsWith(data, size, "\0\0\1\0", 4)) return ReadIcon(data, size, out);
  return false;
}

// For each of `count` target pixels from the low edge, the source pixel it
// shows: the target runs backwards when `reversed`, the source from s0 towards
// s1 (downwards when s1 < s0), both spans sampled at pixel centres.
std::vector<int> SourceMap(int first, int count, int length, bool reversed, std::int64_t s0, std::int64_t s1,
                           int size) {
  std::vector<int> map(static_cast<std::size_t>(count));
  const std::int64_t span = s1 >= s0 ? s1 - s0 : s0 - s1;
  for (int p = 0; p < count; ++p) {
    std::int64_t i = first + p;
    if (reversed) i = length - 1 - i;
    // Centre sampling: target pixel i of length covers source offset floor((2i + 1) × span / (2 ×
    // length)). With length 4 and span 2, pixels 0..3 take offsets 0, 0, 1, 1; running downwards
    // from s0 = 2, they give rows 1, 1, 0, 0.
    std::int64_t k = (2 * i + 1) * span / (2 * std::int64_t(length));
    std::int64_t s = s1 >= s0 ? s0 + k : s0 - 1 - k;
    // Clamped so that edges past the picture repeat its border pixels.
    map[std::size_t(p)] = int(std::clamp<std::int64_t>(s, 0, size - 1));
  }
  return map;
}

}  // namespace

// 96 pixels are 2540 HIMETRIC units, one inch.
int TOlePicture::HimetricWidth() const { return MulDiv(bits_.Width, kHimetricPerInch, kPixelsPerInch); }
int TOlePicture::HimetricHeight() const { return MulDiv(bits_.Height, kHimetricPerInch, kPixelsPerInch); }

void TOlePicture::Render(TCanvas* canvas, int x, int y, int cx, int cy, int xSrc, int ySrc, int cxSrc,
                         int cySrc) const {
  const int hmWidth = HimetricWidth(), hmHeight = HimetricHeight();
  if (!canvas || bits_.Pixels.empty() || hmWidth <= 0 || hmHeight <= 0 || cx == 0 || cy == 0) return;
  // Source edges in pixels, rows counted from the top.
  auto column = [&](std::int64_t h) { return h * bits_.Width / hmWidth; };
  // HIMETRIC y runs up from the bottom while rows run down from the top, so for a 100-row picture
  // ySrc = hmHeight gives row 0. A call with ySrc = hmHeight and cySrc = -hmHeight runs from row 0
  // to row 100 and shows the picture upright when cy is positive.
  auto row = [&](std::int64_t h) { return bits_.Height - h * bits_.Height / hmHeight; };
  const std::int64_t sx0 = column(xSrc), sx1 = column(std::int64_t(xSrc) + cxSrc);
  const std::int64_t sy0 = row(ySrc), sy1 = row(std::int64_t(ySrc) + cySrc);
  // An empty source span in either direction draws nothing.
  if (sx0 == sx1 || sy0 == sy1) return;

  // Normalised so that negative extents still give a proper rectangle.
  const TRect dest{std::min(x, x + cx), std::min(y, y + cy), std::max(x, x + cx), std::max(y, y + cy)};
  TRect visible;
  if (!IntersectRect(visible, dest, canvas->TargetBounds())) return;
  const int w = visible.Width(), h = visible.Height();
  // Only the visible part is mapped: `first` is its offset within dest, and a negative extent
  // reverses which end target pixel 0 samples.
  const std::vector<int> xs =
      SourceMap(visible.Left - dest.Left, w, dest.Width(), cx < 0, sx0, sx1, bits_.Width);
  const std::vector<int> ys =
      SourceMap(visible.Top - dest.Top, h, dest.Height(), cy < 0, sy0, sy1, bits_.Height);
  // If the block cannot be allocated, Render draws nothing rather than throwing.
  std::vector<std::uint32_t> block;
  try {
    block.resize(std::size_t(w) * std::size_t(h));
  } catch (const std::bad_alloc&) {
    return;
  }
  for (int j = 0; j < h; ++j) {
    const std::uint32_t* source = &bits_.Pixels[std::size_t(ys[std::size_t(j)]) * std::size_t(bits_.Width)];
    std::uint32_t* target = &block[std::size_t(j) * std::size_t(w)];
    for (int i = 0; i < w; ++i) target[i] = source[xs[std::size_t(i)]];
  }
  canvas->BlendPremultiplied(visible.Left, visible.Top, w, h, reinterpret_cast<const std::uint8_t*>(block.data()),
                             w * 4);
}

std::unique_ptr<TOlePicture> OleLoadPicture(const std::uint8_t* data, std::size_t size) {
  TPictureBits bits;
  // Running out of memory while decoding yields nullptr, the same as an unreadable file.
  try {
    if (!ReadPicture(data, size, bits)) return nullptr;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return std::make_unique<TOlePicture>(std::move(bits));
}
