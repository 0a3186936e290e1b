// The render step shared by TGPGraphics's drawing calls.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/gdiplus/GPGraphics.h"

namespace gdiplus_detail {

// Cairo's 32-bit pixels are the target's blue, green, red, alpha bytes only on little-endian machines.
static_assert(std::endian::native == std::endian::little);

// User space to surface pixels is a shift by this much, less the surface's corner.
inline double UserToPixel(double pixelOffset) { return 0.5 - pixelOffset; }

// Zeroes the pixels the mask leaves out.
inline void ApplyMask(std::uint8_t* data, int stride, int width, int height, const std::vector<std::uint8_t>& mask) {
  // Mask bytes are packed width per row while pixels follow the surface stride. A zero mask byte
  // clears all four bytes of the premultiplied pixel, making it fully transparent.
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * stride);
    const std::uint8_t* m = &mask[std::size_t(y) * width];
    for (int x = 0; x < width; ++x)
      if (!m[x]) row[x] = 0;
  }
}

}  // namespace gdiplus_detail

template <class F>
TStatus TGPGraphics::Render(const TGPRectF& bounds, const TGPRegion* extra, F&& draw) {
  using namespace gdiplus_detail;
  if (!target_) return Status(InvalidParameter);
  const double offset = PixelOffset();
  const double shift = UserToPixel(offset);
  // The area to draw is cut down to the bounds of the clip and of the optional extra region; null
  // and infinite regions are skipped.
  TGPRectF area = bounds;
  const TGPRegion* regions[] = {&clip_, extra};
  for (const TGPRegion* r : regions) {
    if (!r || r->IsInfinite()) continue;
    TGPRectF clipBounds;
    r->GetBounds(&clipBounds);
    float left = std::max(area.X, clipBounds.X), top = std::max(area.Y, clipBounds.Y);
    float right = std::min(area.X + area.Width, clipBounds.X + clipBounds.Width);
    float bottom = std::min(area.Y + area.Height, clipBounds.Y + clipBounds.Height);
    area = {left, top, right - left, bottom - top};
  }
  // The negated tests also stop when a size is NaN. An empty clip has zero bounds, so it ends here
  // with Ok and nothing drawn.
  if (!(area.Width > 0) || !(area.Height > 0)) return Status(Ok);
  const TRect reach = target_->TargetBounds();
  auto pixel = [](double v, int low, int high) { return int(std::clamp(v, double(low), double(high))); };
  // Pixel box of the area, widened by one pixel on each side and clamped to the target. With
  // offset 0 the shift is 0.5, so X 10 and Width 5 give x0 = floor(10.5) - 1 = 9 and x1 =
  // ceil(15.5) + 1 = 17, eight pixels.
  int x0 = pixel(std::floor(area.X + shift) - 1, reach.Left, reach.Right);
  int y0 = pixel(std::floor(area.Y + shift) - 1, reach.Top, reach.Bottom);
  int x1 = pixel(std::ceil(area.X + area.Width + shift) + 1, reach.Left, reach.Right);
  int y1 = pixel(std::ceil(area.Y + area.Height + shift) + 1, reach.Top, reach.Bottom);
  if (x1 <= x0 || y1 <= y0) return Status(Ok);
  const int w = x1 - x0, h = y1 - y0;

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return Status(OutOfMemory);
  }
  cairo_t* cr = cairo_create(surface);
  // User point u lands at device u + shift - x0, which matches Rasterize's rule that pixel i has
  // its centre at x0 + i + offset.
  cairo_translate(cr, shift - x0, shift - y0);
  bool smooth = smoothing_ == SmoothingModeAntiAlias || smoothing_ == SmoothingModeAntiAlias8x8 ||
                smoothing_ == SmoothingModeHighQuality;
  // Only AntiAlias, AntiAlias8x8 and HighQuality turn on antialiasing; every other smoothing mode
  // draws aliased.
  cairo_set_antialias(cr, smooth ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
  draw(cr, shift);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  std::uint8_t* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  // Masks are applied after drawing, so parts outside a non-rectangular clip are zeroed even
  // though the draw call saw only its bounding box.
  for (const TGPRegion* r : regions)
    if (r && !r->IsInfinite()) ApplyMask(data, stride, w, h, r->Rasterize(x0, y0, w, h, offset));
  target_->BlendPremultiplied(x0, y0, w, h, data, stride);
  cairo_surface_destroy(surface);
  return Status(Ok);
}
