/*
 * Implements the drawing calls of TGPGraphics. Each call checks its arguments, builds a
 * TGPGraphicsPath for its shape where one is needed, and passes Render a user-space area and a
 * lambda that draws on the cairo context it is given. Fill and Stroke are the shared routes: Fill
 * appends the path, sets its fill rule and paints the brush's pattern, while Stroke hands the pen
 * and path to StrokePath. clip_ is the one piece of state that the clip calls change in place, and
 * Render receives it for every drawing call. Failed argument checks are recorded through Status
 * for GetLastStatus.
 */
#include "platform/gdiplus/GPGraphics.h"

#include "platform/gdiplus/GPCairo.h"
#include "platform/gdiplus/GPRender.h"
#include "platform/gdiplus/GPStroke.h"

using namespace gdiplus_detail;

namespace {

// Grows each side by `by`: {0, 0, 10, 10} by 1 gives {-1, -1, 12, 12}.
TGPRectF Inflate(const TGPRectF& r, double by) {
  return {float(r.X - by), float(r.Y - by), float(r.Width + 2 * by), float(r.Height + 2 * by)};
}

// NaN or infinite values are refused before any path is built from them.
bool FiniteRect(const TGPRectF& r) {
  return std::isfinite(r.X) && std::isfinite(r.Y) && std::isfinite(r.Width) && std::isfinite(r.Height);
}

}  // namespace

// A null target still yields an object, but its status is InvalidParameter.
TGPGraphics::TGPGraphics(IGraphicsTarget* target) : target_(target) { Status(target ? Ok : InvalidParameter); }

TStatus TGPGraphics::SetSmoothingMode(TSmoothingMode mode) {
  // The check accepts any value from the first to the last enumerator.
  if (mode < SmoothingModeDefault || mode > SmoothingModeAntiAlias8x8) return Status(InvalidParameter);
  smoothing_ = mode;
  return Status(Ok);
}

TStatus TGPGraphics::SetPixelOffsetMode(TPixelOffsetMode mode) {
  if (mode < PixelOffsetModeDefault || mode > PixelOffsetModeHalf) return Status(InvalidParameter);
  pixelOffset_ = mode;
  return Status(Ok);
}

TStatus TGPGraphics::SetTextRenderingHint(TTextRenderingHint hint) {
  if (hint < TextRenderingHintSystemDefault || hint > TextRenderingHintClearTypeGridFit)
    return Status(InvalidParameter);
  textHint_ = hint;
  return Status(Ok);
}

double TGPGraphics::PixelOffset() const {
  // Half and HighQuality move sample points by half a pixel; every other mode, Default included,
  // gives 0.
  return pixelOffset_ == PixelOffsetModeHalf || pixelOffset_ == PixelOffsetModeHighQuality ? 0.5 : 0.0;
}

TStatus TGPGraphics::SetClip(const TGPRectF& rect, TCombineMode mode) {
  if (!FiniteRect(rect)) return Status(InvalidParameter);
  // The new region is merged into clip_ by the combine mode, so Replace, Intersect and Exclude all
  // act on the current clip.
  return Status(clip_.Combine(TGPRegion(rect), mode));
}

TStatus TGPGraphics::SetClip(const TGPGraphicsPath* path, TCombineMode mode) {
  if (!path) return Status(InvalidParameter);
  return Status(clip_.Combine(TGPRegion(path), mode));
}

TStatus TGPGraphics::SetClip(const TGPRegion* region, TCombineMode mode) {
  if (!region) return Status(InvalidParameter);
  return Status(clip_.Combine(*region, mode));
}

// An infinite region leaves drawing unclipped.
TStatus TGPGraphics::ResetClip() { return Status(clip_.MakeInfinite()); }

TStatus TGPGraphics::GetClip(TGPRegion* region) const {
  if (!region) return Status(InvalidParameter);
  *region = clip_;
  return Status(Ok);
}

TStatus TGPGraphics::GetClipBounds(TGPRectF* rect) const {
  if (!rect) return Status(InvalidParameter);
  return Status(clip_.GetBounds(rect));
}

TStatus TGPGraphics::Fill(const TGPBrush* brush, const TGPGraphicsPath& path) {
  TGPRectF bounds;
  path.GetBounds(&bounds);
  // The one-unit margin leaves room for the antialiased edge pixels outside the path's bounds.
  return Render(Inflate(bounds, 1), nullptr, [&](cairo_t* cr, double) {
    AppendPath(cr, path);
    cairo_set_fill_rule(cr, FillRule(path.GetFillMode()));
    // A new pattern is made for each fill and destroyed after it, as CreatePattern requires of its
    // caller.
    cairo_pattern_t* pattern = brush->CreatePattern();
    cairo_set_source(cr, pattern);
    cairo_fill(cr);
    cairo_pattern_destroy(pattern);
  });
}

TStatus TGPGraphics::Stroke(const TGPPen* pen, const TGPGraphicsPath& path) {
  TGPRectF bounds;
  path.GetBounds(&bounds);
  // The pen's margin covers the width, joins and caps that extend past the path.
  return Render(Inflate(bounds, StrokeMargin(*pen)), nullptr,
                [&](cairo_t* cr, double) { StrokePath(cr, *pen, path); });
}

TStatus TGPGraphics::FillPath(const TGPBrush* brush, const TGPGraphicsPath* path) {
  if (!brush || !path) return Status(InvalidParameter);
  return Fill(brush, *path);
}

TStatus TGPGraphics::DrawPath(const TGPPen* pen, const TGPGraphicsPath* path) {
  if (!pen || !path) return Status(InvalidParameter);
  return Stroke(pen, *path);
}

TStatus TGPGraphics::FillRegion(const TGPBrush* brush, const TGPRegion* region) {
  if (!brush || !region) return Status(InvalidParameter);
  TGPRectF bounds;
  region->GetBounds(&bounds);
  // The region goes in as the extra clip, so cairo_paint, which covers the whole area, ends up in
  // the region's shape; no margin is added.
  return Render(bounds, region, [&](cairo_t* cr, double) {
    cairo_pattern_t* pattern = brush->CreatePattern();
    cairo_set_source(cr, pattern);
    cairo_paint(cr);
    cairo_pattern_destroy(pattern);
  });
}

TStatus TGPGraphics::FillRectangle(const TGPBrush* brush, const TGPRectF& rect) {
  if (!brush || !FiniteRect(rect)) return Status(InvalidParameter);
  TGPGraphicsPath path;
  path.AddRectangle(rect);
  return Fill(brush, path);
}

TStatus TGPGraphics::DrawRectangle(const TGPPen* pen, const TGPRectF& rect) {
  if (!pen || !FiniteRect(rect)) return Status(InvalidParameter);
  TGPGraphicsPath path;
  path.AddRectangle(rect);
  return Stroke(pen, path);
}

TStatus TGPGraphics::FillEllipse(const TGPBrush* brush, const TGPRectF& rect) {
  if (!brush || !FiniteRect(rect)) return Status(InvalidParameter);
  TGPGraphicsPath path;
  path.AddEllipse(rect);
  return Fill(brush, path);
}

TStatus TGPGraphics::DrawEllipse(const TGPPen* pen, const TGPRectF& rect) {
  if (!pen || !FiniteRect(rect)) return Status(InvalidParameter);
  TGPGraphicsPath path;
  path.AddEllipse(rect);
  return Stroke(pen, path);
}

TStatus TGPGraphics::FillPolygon(const TGPBrush* brush, const TGPPointF* points, int count, TFillMode mode) {
  if (!brush || !points || count < 3) return Status(InvalidParameter);
  TGPGraphicsPath path(mode);
  // A rejected polygon is reported as InvalidParameter, not as AddPolygon's own status.
  if (path.AddPolygon(points, count) != Ok) return Status(InvalidParameter);
  return Fill(brush, path);
}

TStatus TGPGraphics::FillPolygon(const TGPBrush* brush, const TGPPoint* points, int count, TFillMode mode) {
  if (!brush || !points || count < 3) return Status(InvalidParameter);
  TGPGraphicsPath path(mode);
  if (path.AddPolygon(points, count) != Ok) return Status(InvalidParameter);
  return Fill(brush, path);
}

TStatus TGPGraphics::DrawPolygon(const TGPPen* pen, const TGPPointF* points, int count) {
  if (!pen || !points || count < 2) return Status(InvalidParameter);
  TGPGraphicsPath path;
  // Two points are stroked as one open line; three or more become a closed polygon. A failure of
  // either is read back through GetLastStatus.
  if (count == 2) path.AddLines(points, count);
  else path.AddPolygon(points, count);
  if (path.GetLastStatus() != Ok) return Status(InvalidParameter);
  return Stroke(pen, path);
}

TStatus TGPGraphics::DrawLine(const TGPPen* pen, float x1, float y1, float x2, float y2) {
  if (!pen) return Status(InvalidParameter);
  TGPGraphicsPath path;
  if (path.AddLine(x1, y1, x2, y2) != Ok) return Status(InvalidParameter);
  return Stroke(pen, path);
}

TStatus TGPGraphics::DrawLines(const TGPPen* pen, const TGPPointF* points, int count) {
  if (!pen || !points || count < 2) return Status(InvalidParameter);
  TGPGraphicsPath path;
  if (path.AddLines(points, count) != Ok) return Status(InvalidParameter);
  return Stroke(pen, path);
}

TStatus TGPGraphics::DrawLines(const TGPPen* pen, const TGPPoint* points, int count) {
  if (!pen || !points || count < 2) return Status(InvalidParameter);
  TGPGraphicsPath path;
  if (path.AddLines(points, count) != Ok) return Status(InvalidParameter);
  return Stroke(pen, path);
}

TStatus TGPGraphics::DrawImage(const TGPImage* image, float x, float y) {
  if (!image) return Status(InvalidParameter);
  // The natural size takes the image's pixel counts as user units.
  return DrawImage(image, x, y, float(image->GetWidth()), float(image->GetHeight()));
}

TStatus TGPGraphics::DrawImage(const TGPImage* image, float x, float y, float width, float height) {
  if (!image || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height))
    return Status(InvalidParameter);
  const int iw = int(image->GetWidth()), ih = int(image->GetHeight());
  // A zero destination size draws nothing and is Ok, but an image with no pixels is
  // InvalidParameter in every case.
  if (iw == 0 || ih == 0 || width == 0 || height == 0) return Status(iw && ih ? Ok : InvalidParameter);
  TGPRectF dest{x, y, width, height};
  // Only the area is normalised here: the translate and scale below still use the signed width and
  // height, so a negative size draws the image mirrored.
  if (width < 0) dest.X += width, dest.Width = -width;
  if (height < 0) dest.Y += height, dest.Height = -height;
  // Image pixels land on pixel edges: the area is shifted back by the pixel offset.
  const double shiftBack = UserToPixel(PixelOffset());
  // The area is moved back by the pixel offset, then widened by one unit for the soft edges.
  return Render(Inflate({float(dest.X - shiftBack), float(dest.Y - shiftBack), dest.Width, dest.Height}, 1), nullptr,
                [&](cairo_t* cr, double shift) {
                  // Translating back by the shift Render passes in keeps the image edges on the
                  // coordinates given.
                  cairo_translate(cr, -shift, -shift);
                  // The picture is rebuilt on every draw as a premultiplied ARGB32 surface, row by
                  // row at cairo's stride.
                  cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, iw, ih);
                  std::uint8_t* data = cairo_image_surface_get_data(picture);
                  const int stride = cairo_image_surface_get_stride(picture);
                  const std::vector<ARGB>& pixels = image->Pixels();
                  for (int row = 0; row < ih; ++row) {
                    auto* dst = reinterpret_cast<std::uint32_t*>(data + std::size_t(row) * stride);
                    const ARGB* src = &pixels[std::size_t(row) * iw];
                    for (int col = 0; col < iw; ++col) {
                      ARGB c = src[col];
                      std::uint32_t a = GetAlpha(c);
                      // Each channel is premultiplied with rounding: red 255 at alpha 128 gives
                      // (255*128 + 127) / 255 = 128.
                      dst[col] = a << 24 | (GetRed(c) * a + 127) / 255 << 16 | (GetGreen(c) * a + 127) / 255 << 8 |
                                 (GetBlue(c) * a + 127) / 255;
                    }
                  }
                  // Cairo must be told of pixels written directly into its surface data.
                  cairo_surface_mark_dirty(picture);
                  // The rectangle is set before the transform, in user space; its width is the
                  // clamped end minus the clamped start, so clamping keeps both edges in place.
                  cairo_rectangle(cr, Coord(dest.X), Coord(dest.Y), Coord(dest.X + dest.Width) - Coord(dest.X),
                                  Coord(dest.Y + dest.Height) - Coord(dest.Y));
                  cairo_translate(cr, x, y);
                  // Maps picture pixels onto the destination: a 100-pixel image drawn 50 wide is
                  // scaled by 0.5.
                  cairo_scale(cr, width / iw, height / ih);
                  cairo_set_source_surface(cr, picture, 0, 0);
                  // PAD makes samples near the border take the edge pixels rather than
                  // transparency, so scaled edges do not fade.
                  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
                  bool natural = std::fabs(width) == float(iw) && std::fabs(height) == float(ih);
                  // Nearest sampling at natural size, mirrored or not, copies pixels exactly; any
                  // other size uses GOOD filtering.
                  cairo_pattern_set_filter(cairo_get_source(cr), natural ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
                  cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
                  cairo_fill(cr);
                  // The source pattern keeps its own reference to the surface, so the picture can
                  // be released after the fill.
                  cairo_surface_destroy(picture);
                });
}
