/*
 * Draws one laid-out line (its pango layout plus its underline and strike-out bars) into an 8-bit
 * coverage mask for any rectangle of it, and turns such masks by an escapement. RasterizeLine
 * tiles the rectangle into pieces that each fit a cairo A8 surface and copies every piece into its
 * place in one row-major mask. For turned text, TTurn::Bounds gives the turned box, Source gives
 * the unturned pixels that box needs, and Apply resamples a mask rasterized over that source into
 * the turned rectangle.
 */
#include "platform/graphics/text/GlyphMasks.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

namespace text_detail {

namespace {

// The longest side of a cairo image surface.
constexpr int kMaxSurfaceSide = 32767;
// How far a turned pixel's samples reach from its centre (bilinear filtering).
constexpr int kSampleMargin = 2;

// All-zero coverage for r, stored row by row with Width bytes a row; pixel (x, y) sits at (y -
// OriginY) * Width + (x - OriginX).
TGlyphMask EmptyMask(const TRect& r) {
  TGlyphMask mask;
  mask.OriginX = r.Left;
  mask.OriginY = r.Top;
  mask.Width = r.Width();
  mask.Height = r.Height();
  mask.Coverage.assign(std::size_t(mask.Width) * std::size_t(mask.Height), 0);
  return mask;
}

// Draws the piece of the line into its place in the mask; a piece no surface
// can be had for (no memory) stays empty.
void RasterizePiece(const TLineDrawing& line, const TRect& piece, TGlyphMask& mask) {
  // The translation puts the piece's top-left at the surface origin, so the layout and every bar
  // are drawn in line coordinates and clipped to the piece. The bar rectangles collect into one
  // path that a single fill paints. When surface creation fails, the error surface is still
  // destroyed below.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, piece.Width(), piece.Height());
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    cairo_t* cr = cairo_create(surface);
    cairo_translate(cr, -piece.Left, -piece.Top);
    cairo_move_to(cr, line.X, line.Top);
    pango_cairo_show_layout(cr, line.Layout);
    for (const TLineDrawing::TBar& b : line.Bars) cairo_rectangle(cr, line.X, b.Top, line.Advance, b.Height);
    cairo_fill(cr);
    cairo_destroy(cr);
    // Pending drawing must reach the surface memory before its bytes are read.
    cairo_surface_flush(surface);
    const std::uint8_t* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Rows are copied one at a time because the surface stride may be wider than the piece.
    for (int y = 0; y < piece.Height(); ++y)
      std::memcpy(&mask.Coverage[std::size_t(piece.Top - mask.OriginY + y) * std::size_t(mask.Width) +
                                 std::size_t(piece.Left - mask.OriginX)],
                  data + std::size_t(y) * std::size_t(stride), std::size_t(piece.Width()));
  }
  cairo_surface_destroy(surface);
}

}  // namespace

TGlyphMask RasterizeLine(const TLineDrawing& line, const TRect& part) {
  TGlyphMask mask = EmptyMask(part);
  // Both axes step by at most kMaxSurfaceSide; a part 70000 pixels wide gives pieces of 32767,
  // 32767 and 4466.
  for (int y = part.Top; y < part.Bottom; y += std::min(kMaxSurfaceSide, part.Bottom - y))
    for (int x = part.Left; x < part.Right; x += std::min(kMaxSurfaceSide, part.Right - x))
      RasterizePiece(line, {x, y, x + std::min(kMaxSurfaceSide, part.Right - x), y + std::min(kMaxSurfaceSide, part.Bottom - y)},
                     mask);
  return mask;
}

TTurn::TTurn(int escapement) {
  // Folds any escapement into 0..3599, so -900 becomes 2700 and 3700 becomes 100.
  const int tenths = ((escapement % 3600) + 3600) % 3600;
  switch (tenths) {
    // Quarter turns take exact sines and cosines, since cos at pi/2 in floating point is not
    // exactly 0 and would blur the copy.
    case 0: c_ = 1, s_ = 0; break;
    case 900: c_ = 0, s_ = 1; break;
    case 1800: c_ = -1, s_ = 0; break;
    case 2700: c_ = 0, s_ = -1; break;
    default: {
      const double a = tenths * std::numbers::pi / 1800.0;
      c_ = std::cos(a);
      s_ = std::sin(a);
    }
  }
}

TRect TTurn::Bounds(const TRect& r) const {
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  for (double x : {double(r.Left), double(r.Right)})
    for (double y : {double(r.Top), double(r.Bottom)}) {
      minX = std::min(minX, x * c_ + y * s_);
      maxX = std::max(maxX, x * c_ + y * s_);
      minY = std::min(minY, -x * s_ + y * c_);
      maxY = std::max(maxY, -x * s_ + y * c_);
    }
  // The 1e-9 nudge stops a corner that lands a rounding error past a whole pixel from widening the
  // box by one pixel.
  return {int(std::floor(minX + 1e-9)), int(std::floor(minY + 1e-9)), int(std::ceil(maxX - 1e-9)),
          int(std::ceil(maxY - 1e-9))};
}

TRect TTurn::Source(const TRect& r) const {
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  for (double x : {double(r.Left), double(r.Right)})
    for (double y : {double(r.Top), double(r.Bottom)}) {
      minX = std::min(minX, x * c_ - y * s_);
      maxX = std::max(maxX, x * c_ - y * s_);
      minY = std::min(minY, x * s_ + y * c_);
      maxY = std::max(maxY, x * s_ + y * c_);
    }
  // Corners go through the inverse turn, and the margin covers the neighbours that bilinear
  // samples reach past them.
  return {int(std::floor(minX)) - kSampleMargin, int(std::floor(minY)) - kSampleMargin,
          int(std::ceil(maxX)) + kSampleMargin, int(std::ceil(maxY)) + kSampleMargin};
}

TGlyphMask TTurn::Apply(const TGlyphMask& src, const TRect& out) const {
  TGlyphMask mask = EmptyMask(out);
  const auto at = [&](int x, int y) -> int {
    x -= src.OriginX, y -= src.OriginY;
    return x >= 0 && y >= 0 && x < src.Width && y < src.Height
               ? src.Coverage[std::size_t(y) * std::size_t(src.Width) + std::size_t(x)]
               : 0;
  };
  // Each pixel is sampled from its own centre's place, bilinearly (exactly
  // for quarter turns), so any part of a turned line has the whole line's pixels.
  std::uint8_t* dst = mask.Coverage.data();
  for (int y = out.Top; y < out.Bottom; ++y) {
    for (int x = out.Left; x < out.Right; ++x, ++dst) {
      const double cx = x + 0.5, cy = y + 0.5;
      // The pixel centre is turned back into source space, and the 0.5 is then taken off so that
      // integer u, v fall on source pixel centres; at a quarter turn, wu and wv are 0 and the
      // source pixel is copied as it is.
      const double u = cx * c_ - cy * s_ - 0.5, v = cx * s_ + cy * c_ - 0.5;
      const double fu = std::floor(u), fv = std::floor(v);
      const double wu = u - fu, wv = v - fv;
      const int iu = int(fu), iv = int(fv);
      // Out-of-range neighbours read as 0 through at, so edges fade to empty instead of reading
      // outside src.
      const double top = at(iu, iv) * (1 - wu) + at(iu + 1, iv) * wu;
      const double bottom = at(iu, iv + 1) * (1 - wu) + at(iu + 1, iv + 1) * wu;
      *dst = std::uint8_t(std::lround(top * (1 - wv) + bottom * wv));
    }
  }
  return mask;
}

}  // namespace text_detail
