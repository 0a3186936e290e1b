// DrawString and MeasureString: the platform's line layout with GDI+'s string
// format rules. GDI+ pads a line by a sixth of the em on either side and
// advances lines by the font's cell height.
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/gdiplus/GPCairo.h"
#include "platform/gdiplus/GPGraphics.h"
#include "platform/gdiplus/GPRender.h"
#include "platform/graphics/text/DrawText.h"

using namespace gdiplus_detail;

namespace {

// Used as the layout width and height when the rectangle gives none, and as the upper clamp of an
// inner width.
constexpr int kUnbounded = 1 << 24;

// Computed once by both MeasureString and DrawString, so measured and drawn text share line breaks
// and positions.
struct TStringLayout {
  TFontDesc Font;
  std::vector<TDrawTextLine> Pieces;  // positions relative to Origin, in whole pixels
  TGPPointF Origin;
  TGPRectF Box;  // what MeasureString reports
  // Changes of Y between consecutive pieces; pieces on one line count once.
  int Lines = 0;
  int Characters = 0;
};

// Maps the format onto DrawText flags, lays the text out in the rectangle less a pad on each side,
// then aligns the block vertically and, when unbounded, horizontally. A width or height of zero or
// less means no bound.
TStringLayout LayoutString(std::string_view text, const TGPFont& font, const TGPRectF& rect,
                           const TGPStringFormat* format, bool antialiased) {
  static const TGPStringFormat kDefault;
  const TGPStringFormat& f = format ? *format : kDefault;
  TStringLayout out;
  out.Font = font.Desc(antialiased);
  // A 12-pixel em gives a pad of 2, leaving 96 of a 100-pixel width for lines.
  const float pad = font.EmPixels() / 6;
  const int flags = f.GetFormatFlags();
  const bool boundedX = rect.Width > 0, boundedY = rect.Height > 0;

  unsigned dt = 0;
  // Words wrap only when there is a width and the format allows wrapping.
  if (boundedX && !(flags & StringFormatFlagsNoWrap)) dt |= DT_WORDBREAK;
  if (f.GetHotkeyPrefix() == HotkeyPrefixNone) dt |= DT_NOPREFIX;
  if (f.GetHotkeyPrefix() == HotkeyPrefixHide) dt |= DT_HIDEPREFIX;
  switch (f.GetTrimming()) {
    case StringTrimmingEllipsisCharacter: dt |= DT_END_ELLIPSIS; break;
    case StringTrimmingEllipsisWord: dt |= DT_WORD_ELLIPSIS; break;
    case StringTrimmingEllipsisPath: dt |= DT_PATH_ELLIPSIS; break;
    default: break;
  }
  switch (f.GetAlignment()) {
    case StringAlignmentCenter: dt |= DT_CENTER; break;
    case StringAlignmentFar: dt |= DT_RIGHT; break;
    default: break;
  }
  // Bounded, the width less both pads, floored and clamped to [0, kUnbounded]; unbounded, a
  // DT_CALCRECT pass measures the widest line so the real pass aligns lines against it.
  int inner = kUnbounded;
  if (boundedX) inner = int(std::clamp(std::floor(rect.Width - 2 * pad), 0.0f, float(kUnbounded)));
  else inner = LayoutDrawText(out.Font, text, {0, 0, kUnbounded, kUnbounded}, dt | DT_CALCRECT).Rect.Right;
  TDrawTextLayout layout = LayoutDrawText(out.Font, text, {0, 0, inner, kUnbounded}, dt);
  // Empty layout: a zero box at the rectangle's corner with no pieces, which DrawString takes as
  // nothing to draw.
  if (layout.Height == 0) {
    out.Box = {rect.X, rect.Y, 0, 0};
    return out;
  }

  int left = std::numeric_limits<int>::max(), right = std::numeric_limits<int>::min(), lastY = -1;
  for (const TDrawTextLine& piece : layout.Lines) {
    left = std::min(left, piece.X);
    right = std::max(right, piece.X + piece.Width);
    out.Lines += piece.Y != lastY;
    lastY = piece.Y;
  }
  // No pieces leave left above right; both become zero so the width is only the pads.
  if (left > right) left = right = 0;
  const float textWidth = float(right - left) + 2 * pad;
  const float textHeight = float(layout.Height);
  const int align = f.GetAlignment(), lineAlign = f.GetLineAlignment();
  // Bounded, the free room is split as the alignment asks; unbounded, content sits after, around
  // or before start, e.g. 84 pixels centred at start 50 begin at 8.
  auto place = [](float start, float size, float content, int how, bool bounded) {
    float room = bounded ? size - content : -content;
    return how == StringAlignmentCenter ? start + room / 2 : how == StringAlignmentFar ? start + room : start;
  };
  // Lines are aligned inside the inner width; an unbounded text is placed as a block.
  float originX = boundedX ? rect.X + pad : place(rect.X, 0, float(inner) + 2 * pad, align, false) + pad;
  // A bounded height of 30 with 20 pixels of text, centred, starts 5 below rect.Y.
  float originY = place(rect.Y, rect.Height, textHeight, lineAlign, boundedY);
  out.Origin = {originX, originY};
  out.Pieces = std::move(layout.Lines);
  out.Box = {originX + float(left) - pad, originY, textWidth, textHeight};
  // Every char of the view, whatever wrapping or trimming did.
  out.Characters = int(text.size());
  return out;
}

}  // namespace

TStatus TGPGraphics::MeasureString(std::string_view text, int length, const TGPFont* font,
                                   const TGPRectF& layoutRect, const TGPStringFormat* format, TGPRectF* boundingBox,
                                   int* codepointsFitted, int* linesFilled) {
  if (!font || !boundingBox || font->GetLastStatus() != Ok) return Status(InvalidParameter);
  // A negative length means the whole view; a longer one keeps the view as is.
  if (length >= 0) text = text.substr(0, std::size_t(length));
  // Only the two single-bit hints turn antialiasing off in the font description.
  bool antialiased = textHint_ != TextRenderingHintSingleBitPerPixel &&
                     textHint_ != TextRenderingHintSingleBitPerPixelGridFit;
  TStringLayout layout = LayoutString(text, *font, layoutRect, format, antialiased);
  *boundingBox = layout.Box;
  if (codepointsFitted) *codepointsFitted = layout.Characters;
  if (linesFilled) *linesFilled = layout.Lines;
  return Status(Ok);
}

TStatus TGPGraphics::DrawString(std::string_view text, int length, const TGPFont* font, const TGPRectF& layoutRect,
                                const TGPStringFormat* format, const TGPBrush* brush) {
  if (!font || !brush || font->GetLastStatus() != Ok) return Status(InvalidParameter);
  if (length >= 0) text = text.substr(0, std::size_t(length));
  bool antialiased = textHint_ != TextRenderingHintSingleBitPerPixel &&
                     textHint_ != TextRenderingHintSingleBitPerPixelGridFit;
  TStringLayout layout = LayoutString(text, *font, layoutRect, format, antialiased);
  if (layout.Pieces.empty()) return Status(Ok);
  // Pieces sit on whole pixels, so the origin is rounded half up to one.
  const int ox = int(std::floor(layout.Origin.X + 0.5f)), oy = int(std::floor(layout.Origin.Y + 0.5f));
  // Clipping to the rectangle needs both sides bounded and is off under StringFormatFlagsNoClip.
  const bool clip = layoutRect.Width > 0 && layoutRect.Height > 0 &&
                    !(format && (format->GetFormatFlags() & StringFormatFlagsNoClip));
  TGPRectF area = layout.Box;
  const TFontMetrics metrics = FontEngine::Metrics(layout.Font);
  // Grows the box by a widest character sideways and a line height up and down, so ink beyond the
  // measured box is rendered.
  area = {area.X - metrics.MaxCharWidth, area.Y - metrics.Height, area.Width + 2 * metrics.MaxCharWidth,
          area.Height + 2 * metrics.Height};
  if (clip) {
    float l = std::max(area.X, layoutRect.X), t = std::max(area.Y, layoutRect.Y);
    float r = std::min(area.X + area.Width, layoutRect.X + layoutRect.Width);
    float b = std::min(area.Y + area.Height, layoutRect.Y + layoutRect.Height);
    area = {l, t, r - l, b - t};
  }
  return Render(area, nullptr, [&](cairo_t* cr, double shift) {
    // Glyph masks land on whole pixels: positions below are in pixels.
    cairo_translate(cr, -shift, -shift);
    if (clip) {
      cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
      double l = Coord(layoutRect.X + shift), t = Coord(layoutRect.Y + shift);
      cairo_rectangle(cr, l, t, Coord(layoutRect.X + layoutRect.Width + shift) - l,
                      Coord(layoutRect.Y + layoutRect.Height + shift) - t);
      cairo_clip(cr);
    }
    cairo_pattern_t* pattern = brush->CreatePattern();
    cairo_matrix_t m;
    cairo_pattern_get_matrix(pattern, &m);
    cairo_matrix_t toUser;
    cairo_matrix_init_translate(&toUser, -shift, -shift);
    // Composes the brush's pattern matrix with the same -shift translation the context gets,
    // applied after it.
    cairo_matrix_multiply(&m, &toUser, &m);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_set_source(cr, pattern);
    // Only what the surface and the clip let through is rendered: a line may be far wider than any surface.
    double seenLeft, seenTop, seenRight, seenBottom;
    // The visible rectangle, widened outward to whole pixels, bounds what FontEngine::Render
    // rasterises for each piece.
    cairo_clip_extents(cr, &seenLeft, &seenTop, &seenRight, &seenBottom);
    const TRect seen{int(std::floor(seenLeft)), int(std::floor(seenTop)), int(std::ceil(seenRight)),
                     int(std::ceil(seenBottom))};
    for (const TDrawTextLine& piece : layout.Pieces) {
      if (!IsRectEmpty(piece.Underline)) {
        const TRect& u = piece.Underline;
        cairo_rectangle(cr, ox + u.Left, oy + u.Top, u.Right - u.Left, u.Bottom - u.Top);
        cairo_fill(cr);
      }
      const int refX = ox + piece.X, refY = oy + piece.Y;
      TGlyphMask mask = FontEngine::Render(layout.Font, piece.Text, {refX, refY}, seen);
      if (mask.Width <= 0 || mask.Height <= 0) continue;
      cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, mask.Width, mask.Height);
      std::uint8_t* data = cairo_image_surface_get_data(surface);
      const int stride = cairo_image_surface_get_stride(surface);
      // Rows are copied one by one because the surface stride can exceed the mask width.
      for (int y = 0; y < mask.Height; ++y)
        std::memcpy(data + std::size_t(y) * stride, &mask.Coverage[std::size_t(y) * mask.Width], mask.Width);
      // Cairo requires this after writing surface data directly.
      cairo_surface_mark_dirty(surface);
      cairo_mask_surface(cr, surface, refX + mask.OriginX, refY + mask.OriginY);
      cairo_surface_destroy(surface);
    }
    cairo_pattern_destroy(pattern);
  });
}
