/*
 * Draws onto a TBitmap in logical coordinates. A point is mapped by subtracting the window origin
 * and adding the viewport origin and the device frame origin. The pen, brush and font report
 * changes through OnChange into state_, which SaveState and RestoreState push and pop. The
 * clipping region is built lazily in Refresh and rebuilt when marked stale or when the bitmap's
 * generation changes. Each drawing method calls Changing, builds a TCanvasPainter on the canvas,
 * maps its coordinates with ToBitmap, paints, and then calls Changed.
 */
#include "platform/graphics/Canvas.h"

#include <algorithm>
#include <utility>

#include "platform/graphics/Blit.h"
#include "platform/graphics/CanvasPainter.h"
#include "platform/graphics/Raster.h"

// state_ takes the font's handle and colour here, because the font's OnChange fires only on later
// changes.
TCanvas::TCanvas() {
  pen_.OnChange = [this](TObject* s) { ToolChanged(s); };
  brush_.OnChange = [this](TObject* s) { ToolChanged(s); };
  font_.OnChange = [this](TObject* s) { ToolChanged(s); };
  state_.SelectedFont = font_.Handle();
  state_.TextColor = font_.Color();
}

// Delegating first installs the tool hooks before the bitmap is attached.
TCanvas::TCanvas(TBitmap* bitmap) : TCanvas() { SetBitmap(bitmap); }

TCanvas::~TCanvas() = default;

void TCanvas::ToolChanged(TObject* sender) {
  if (sender == &pen_) {
    state_.Rop2 = PenModeToRop2(pen_.Mode());
  } else if (sender == &brush_) {
    // A solid brush paints backgrounds in its colour; other brushes leave them.
    state_.BkColor = brush_.Color();
    state_.BkMode = brush_.Style() == bsSolid ? OPAQUE : TRANSPARENT;
  } else if (sender == &font_) {
    state_.TextColor = font_.Color();
    state_.SelectedFont = font_.Handle();
  }
}

// A canvas moved to another bitmap drops its frame, saved states, clip and origins, so nothing
// measured against the old bitmap carries over.
void TCanvas::SetBitmap(TBitmap* bitmap) {
  bitmap_ = bitmap;
  frameSet_ = false;
  frameOrigin_ = {};
  frameBounds_ = {};
  saved_.clear();
  state_.Clip.reset();
  state_.ViewportOrg = {};
  state_.WindowOrg = {};
  ClipChanged();
}

void TCanvas::SetDeviceFrame(TPoint origin, const TRect& bounds) {
  frameOrigin_ = origin;
  frameBounds_ = bounds;
  frameSet_ = true;
  ClipChanged();
}

void TCanvas::ClipChanged() { clipValid_ = false; }

// When a base rectangle is needed, it is the bitmap intersected with the frame bounds; an empty or
// missing bitmap gives an empty base and so clips everything. The user clip is kept in frame
// coordinates, so it is shifted by frameOrigin_ first.
void TCanvas::Refresh() const {
  if (clipValid_ && (!bitmap_ || bitmap_->Generation() == bitmapGeneration_)) return;
  TRect base{};
  if (bitmap_ && !bitmap_->Empty()) {
    base = Rect(0, 0, bitmap_->Width(), bitmap_->Height());
    if (frameSet_) IntersectRect(base, base, frameBounds_);
  }
  if (state_.Clip) {
    TRegion c = *state_.Clip;
    c.Offset(frameOrigin_.X, frameOrigin_.Y);
    // A region inside the bitmap is its own intersection with it (the clipping regions of
    // transitions hold hundreds of thousands of spans).
    TRect inside;
    // With a base of (0,0,100,100) and a region bounded by (10,10,50,50), the intersection equals
    // the bounds, so the region is used without combining. An empty user region stays empty and
    // lets nothing through.
    const bool within = c.Empty() || (IntersectRect(inside, c.Bounds(), base) && inside == c.Bounds());
    clip_ = within ? std::move(c) : TRegion::Combine(TRegion(base), c, RGN_AND);
  } else {
    clip_ = TRegion(base);
  }
  clipValid_ = true;
  bitmapGeneration_ = bitmap_ ? bitmap_->Generation() : 0;
}

const TRegion& TCanvas::EffectiveClip() const {
  Refresh();
  return clip_;
}

// Leaves out the frame origin. With WindowOrg (10,0) and ViewportOrg (0,5), the point (20,20)
// becomes (10,25).
TPoint TCanvas::ToDevice(TPoint p) const {
  return {p.X - state_.WindowOrg.X + state_.ViewportOrg.X, p.Y - state_.WindowOrg.Y + state_.ViewportOrg.Y};
}

TPoint TCanvas::DeviceOffset() const {
  return {state_.ViewportOrg.X - state_.WindowOrg.X + frameOrigin_.X,
          state_.ViewportOrg.Y - state_.WindowOrg.Y + frameOrigin_.Y};
}

TPoint TCanvas::ToBitmap(TPoint p) const {
  TPoint o = DeviceOffset();
  return {p.X + o.X, p.Y + o.Y};
}

TRect TCanvas::ToBitmap(const TRect& r) const {
  TRect out = r;
  TPoint o = DeviceOffset();
  OffsetRect(out, o.X, o.Y);
  return out;
}

// Maps the clip bounds back into logical coordinates by undoing DeviceOffset; an empty clip gives
// an all-zero rectangle.
TRect TCanvas::ClipRect() const {
  TRect r = EffectiveClip().Bounds();
  if (IsRectEmpty(r)) return TRect{};
  TPoint o = DeviceOffset();
  OffsetRect(r, -o.X, -o.Y);
  return r;
}

// Returns the stack depth after the push, starting at 1, which RestoreState accepts.
int TCanvas::SaveState() {
  saved_.push_back(state_);
  return int(saved_.size());
}

// A positive value restores that level and discards it and every level above it; a negative value
// counts back from the top. With three saved states, 2 restores the second and leaves one, and -1
// restores the third and leaves two. Zero, or anything out of range, returns false and leaves
// state unchanged.
bool TCanvas::RestoreState(int saved) {
  int n = int(saved_.size());
  int index = saved < 0 ? n + saved : saved - 1;
  if (index < 0 || index >= n) return false;
  state_ = saved_[std::size_t(index)];
  saved_.resize(std::size_t(index));
  ClipChanged();
  return true;
}

void TCanvas::Changing() { DoChanging(); }
void TCanvas::Changed() { DoChange(); }

void TCanvas::DoChanging() {
  if (OnChanging) OnChanging(this);
}

void TCanvas::DoChange() {
  if (OnChange) OnChange(this);
}

TColor TCanvas::Pixels(int x, int y) const {
  TPoint p = ToBitmap(TPoint{x, y});
  // A point outside the clip or a canvas without a bitmap yields CLR_INVALID; the mask drops the
  // top byte of the pixel.
  if (!bitmap_ || !EffectiveClip().Contains(p.X, p.Y)) return TColor(CLR_INVALID);
  TPixelView v = bitmap_->View();
  return XrgbToColor(PixelToXrgb(v, GetPixelValue(v, p.X, p.Y)) & 0xFFFFFF);
}

void TCanvas::SetPixels(int x, int y, TColor color) {
  Changing();
  TCanvasPainter painter(*this);
  TPoint p = ToBitmap(TPoint{x, y});
  if (painter.Clip().Contains(p.X, p.Y)) SetPixelValue(painter.View(), p.X, p.Y, painter.PixelOf(color));
  Changed();
}

void TCanvas::MoveTo(int x, int y) {
  penPos_ = {x, y};
  // Restarting the style counter makes a styled pen begin its pattern afresh at the new position.
  styleCounter_ = 0;
}

void TCanvas::LineTo(int x, int y) {
  Changing();
  TCanvasPainter painter(*this);
  painter.Line(ToBitmap(penPos_), ToBitmap(TPoint{x, y}), styleCounter_);
  // The pen position is kept in logical coordinates, so later origin changes apply to it.
  penPos_ = {x, y};
  Changed();
}

void TCanvas::Polyline(std::span<const TPoint> points) {
  if (points.empty()) return;
  Changing();
  TCanvasPainter painter(*this);
  std::vector<TPoint> pts;
  for (const TPoint& p : points) pts.push_back(ToBitmap(p));
  painter.PolyOutline(pts, false);
  Changed();
}

void TCanvas::Polygon(std::span<const TPoint> points) {
  // Fewer than two points draw nothing. The fill goes first so the outline is painted over it, and
  // span rows are limited to the clip's vertical extent.
  if (points.size() < 2) return;
  Changing();
  TCanvasPainter painter(*this);
  std::vector<TPoint> pts;
  for (const TPoint& p : points) pts.push_back(ToBitmap(p));
  if (painter.BrushVisible()) {
    std::vector<TSpan> spans;
    const TRect box = painter.Clip().Bounds();
    PolygonSpans(pts.data(), int(pts.size()), state_.PolyFillMode, spans, box.Top, box.Bottom);
    painter.FillSpans(spans, painter.BrushFill(true));
  }
  painter.PolyOutline(pts, true);
  Changed();
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  Changing();
  TCanvasPainter painter(*this);
  // Normalising the corners makes reversed corner pairs draw the same shape.
  TRect r = ToBitmap(Rect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)));
  painter.RectangleShape(r);
  Changed();
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight) {
  Changing();
  TCanvasPainter painter(*this);
  TRect r = ToBitmap(Rect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)));
  painter.ConvexShape(r, [&](const TRect& box) { return RoundRectRows(box, cornerWidth, cornerHeight); });
  Changed();
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  Changing();
  TCanvasPainter painter(*this);
  TRect r = ToBitmap(Rect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)));
  painter.ConvexShape(r, [](const TRect& box) { return EllipseRows(box); });
  Changed();
}

void TCanvas::FillRect(const TRect& r) {
  Changing();
  TCanvasPainter painter(*this);
  if (painter.BrushVisible()) painter.FillRect(ToBitmap(r), painter.BrushFill(false));
  Changed();
}

// Drawn with the brush, not the pen. The top row is always drawn; the bottom row only when the
// height exceeds one; the side columns exclude both rows, so no pixel is painted twice.
void TCanvas::FrameRect(const TRect& rect) {
  if (IsRectEmpty(rect)) return;
  Changing();
  TCanvasPainter painter(*this);
  if (painter.BrushVisible()) {
    TRect r = ToBitmap(rect);
    TFill f = painter.BrushFill(false);
    painter.FillRect(Rect(r.Left, r.Top, r.Right, r.Top + 1), f);
    if (r.Height() > 1) painter.FillRect(Rect(r.Left, r.Bottom - 1, r.Right, r.Bottom), f);
    painter.FillRect(Rect(r.Left, r.Top + 1, r.Left + 1, r.Bottom - 1), f);
    if (r.Width() > 1) painter.FillRect(Rect(r.Right - 1, r.Top + 1, r.Right, r.Bottom - 1), f);
  }
  Changed();
}

// Inversion undoes itself, so drawing the same rectangle twice removes it. The guards keep
// one-pixel-wide or one-pixel-high rectangles from inverting a pixel twice. Parity uses bitmap
// coordinates, so the dot pattern stays aligned to the bitmap.
void TCanvas::DrawFocusRect(const TRect& rect) {
  if (IsRectEmpty(rect)) return;
  Changing();
  TCanvasPainter painter(*this);
  TRect r = ToBitmap(rect);
  // Every other pixel of the border, by the parity of x + y, is inverted.
  auto invert = [&](int x, int y) {
    if (((x + y) & 1) == 0) painter.InvertPixel(x, y);
  };
  for (int x = r.Left; x < r.Right; ++x) {
    invert(x, r.Top);
    if (r.Bottom - 1 > r.Top) invert(x, r.Bottom - 1);
  }
  for (int y = r.Top + 1; y < r.Bottom - 1; ++y) {
    invert(r.Left, y);
    if (r.Right - 1 > r.Left) invert(r.Right - 1, y);
  }
  Changed();
}

void TCanvas::Draw(int x, int y, TGraphic* graphic) {
  if (!graphic || graphic->Empty()) return;
  Changing();
  // The graphic's own size sets the extent, so Draw never scales.
  graphic->Draw(this, Rect(x, y, x + graphic->Width(), y + graphic->Height()));
  Changed();
}

void TCanvas::StretchDraw(const TRect& rect, TGraphic* graphic) {
  if (!graphic) return;
  Changing();
  graphic->Draw(this, rect);
  Changed();
}

// The current copy mode is the raster operation, and a reversed rectangle gives a negative extent,
// which mirrors the picture.
void TCanvas::CopyRect(const TRect& dest, TCanvas* canvas, const TRect& source) {
  if (!canvas) return;
  StretchBlt(this, dest.Left, dest.Top, dest.Width(), dest.Height(), canvas, source.Left, source.Top, source.Width(),
             source.Height(), copyMode_);
}

// lockCount_ counts locks taken through Lock and TryLock, and each must be matched by Unlock.
void TCanvas::Lock() {
  lock_.lock();
  ++lockCount_;
}

void TCanvas::Unlock() {
  --lockCount_;
  lock_.unlock();
}

bool TCanvas::TryLock() {
  if (!lock_.try_lock()) return false;
  ++lockCount_;
  return true;
}

// With a device frame set, the frame's size is reported rather than the whole bitmap's.
int TCanvas::TargetWidth() const {
  if (!bitmap_) return 0;
  return frameSet_ ? frameBounds_.Width() : bitmap_->Width();
}

int TCanvas::TargetHeight() const {
  if (!bitmap_) return 0;
  return frameSet_ ? frameBounds_.Height() : bitmap_->Height();
}

// Composites premultiplied BGRA rows, stride bytes apart, over the clipped destination as source +
// destination × (255 − alpha) / 255, rounded and capped at 255. With alpha 128, source 100 and
// destination 200: t = 200 × 127 + 128 = 25528, and (25528 + 99) >> 8 = 100, giving 200. Fully
// transparent pixels keep the destination, and alpha is written only to 32-bit bitmaps.
void TCanvas::BlendPremultiplied(int x, int y, int width, int height, const std::uint8_t* bgra, int stride) {
  if (width <= 0 || height <= 0 || !bgra) return;
  Changing();
  TCanvasPainter painter(*this);
  TPoint o = ToBitmap(TPoint{x, y});
  const TPixelView& v = painter.View();
  std::vector<std::uint32_t> row;
  ForClippedRect(painter.Clip(), Bounds(o.X, o.Y, width, height), [&](int by, int x0, int x1) {
    const int n = x1 - x0;
    row.resize(std::size_t(n));
    ReadRowXrgb(v, by, x0, n, row.data());
    // A clipped run may start inside the source, so the pointer skips (by − o.Y) rows and (x0 −
    // o.X) pixels.
    const std::uint8_t* s = bgra + std::ptrdiff_t(by - o.Y) * stride + 4 * std::ptrdiff_t(x0 - o.X);
    for (int i = 0; i < n; ++i, s += 4) {
      const std::uint32_t a = s[3];
      if (a == 0) continue;
      std::uint32_t d = row[std::size_t(i)];
      const std::uint32_t inv = 255 - a;
      auto mix = [&](int shift, std::uint32_t src) {
        std::uint32_t dc = d >> shift & 0xFF;
        std::uint32_t t = dc * inv + 128;
        return std::min<std::uint32_t>(255, src + ((t + (t >> 8)) >> 8)) << shift;
      };
      std::uint32_t out = mix(0, s[0]) | mix(8, s[1]) | mix(16, s[2]);
      if (v.BitCount == 32) out |= mix(24, a);
      row[std::size_t(i)] = out;
    }
    WriteRowXrgb(v, by, x0, n, row.data(), painter.Matcher());
  });
  Changed();
}
