// Where the slider's elements lie. Horizontal first; a vertical slider
// exchanges the axes, with Min at the bottom.
#include <algorithm>
#include <limits>

#include "kits/office/trackbar/TrackBar.h"
#include "kits/office/trackbar/TrackBarDrawing.h"

namespace {
// The value is -1 on every side, an empty rectangle that no point test hits. Getters return it for
// an element that is not shown.
const TRect kNone = Rect(-1, -1, -1, -1);

// Keeps 64-bit thumb travel and rating-cell offsets at the int limits instead of letting them wrap
// when narrowed.
int ToInt(std::int64_t v) {
  return int(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool OnTop(TLabelPosition p) { return p == lpTopCenter || p == lpTopLeft || p == lpTopRight; }
}  // namespace

// Top ticks appear for any tick position other than tmBottomRight, and bottom ticks for any other
// than tmTopLeft, so the remaining positions give both sets.
bool TCustomVorTrackBar::HasTopTicks() const {
  return tickMark_->Style() != tsNone && tickMark_->Position() != tmBottomRight;
}

bool TCustomVorTrackBar::HasBottomTicks() const {
  return tickMark_->Style() != tsNone && tickMark_->Position() != tmTopLeft;
}

bool TCustomVorTrackBar::HasSliderBar() const { return slider_->Visible() && slider_->Size() > 0; }

// When the tick text is hidden, the tick rectangles shrink to the tick size alone.
int TCustomVorTrackBar::TickTextBand() const { return tickMark_->ShowText() ? tickTextBand_ : 0; }

// A negative thumb width counts as 0. The tick rectangles are inset by this amount at both ends,
// so the end ticks line up with the thumb's centre at Min and at Max.
int TCustomVorTrackBar::HalfThumb() const { return std::max(0, thumb_->Width()) / 2; }

int TCustomVorTrackBar::TrackLength(const TRect& track) const {
  return orientation_ == trHorizontal ? track.Right - track.Left : track.Bottom - track.Top;
}

TRect TCustomVorTrackBar::GetInnerRect() const {
  TRect r = ClientRect();
  InflateRect(r, -(frameWidth_ + kInnerMargin), -(frameWidth_ + kInnerMargin));
  return r;
}

// The down button sits where Min lies: at the left of a horizontal slider and at the bottom of a
// vertical one. It is s deep along the track and spans the whole inner rectangle across it.
TRect TCustomVorTrackBar::GetDownButtonRect() const {
  const TRect r = GetInnerRect();
  const int s = buttons_->Size();
  return orientation_ == trHorizontal ? Rect(r.Left, r.Top, r.Left + s, r.Bottom)
                                      : Rect(r.Left, r.Bottom - s, r.Right, r.Bottom);
}

TRect TCustomVorTrackBar::GetUpButtonRect() const {
  const TRect r = GetInnerRect();
  const int s = buttons_->Size();
  return orientation_ == trHorizontal ? Rect(r.Right - s, r.Top, r.Right, r.Bottom)
                                      : Rect(r.Left, r.Top, r.Right, r.Top + s);
}

// The inner rectangle is narrowed in steps. First the leading edge moves by the slider offset and,
// for a top label, by the label band plus one pixel. Then the ends are cut to leave room for the
// buttons and their spacing. Example: Offset 2 and a 15-pixel label band move Top down by 18.
TRect TCustomVorTrackBar::GetTrackRect() {
  TRect r = GetInnerRect();
  const bool horizontal = orientation_ == trHorizontal;
  int shift = slider_->Offset();
  if (trackLabel_->Visible() && OnTop(trackLabel_->Position())) {
    // For top positions, GetTrackLabelRect uses only the inner rectangle and the offset. So this
    // call never leads back into GetTrackRect.
    const TRect band = GetTrackLabelRect(false);
    shift += (horizontal ? band.Bottom - band.Top : band.Right - band.Left) + 1;
  }
  (horizontal ? r.Top : r.Left) += shift;
  if (buttons_->Visible()) {
    const TRect down = GetDownButtonRect(), up = GetUpButtonRect();
    const int spacing = buttons_->Spacing();
    if (horizontal) {
      r.Left = down.Right + spacing;
      r.Right = up.Left - spacing;
    } else {
      r.Bottom = down.Top - spacing;
      r.Top = up.Bottom + spacing;
    }
  }
  return r;
}

TRect TCustomVorTrackBar::GetTopTickRect() {
  if (!HasTopTicks()) return kNone;
  const TRect t = GetTrackRect();
  const int hw = HalfThumb(), depth = TickTextBand() + tickMark_->Size();
  return orientation_ == trHorizontal ? Rect(t.Left + hw, t.Top, t.Right - hw, t.Top + depth)
                                      : Rect(t.Left, t.Top + hw, t.Left + depth, t.Bottom - hw);
}

TRect TCustomVorTrackBar::GetSliderRect() {
  if (!HasSliderBar()) return kNone;
  const TRect t = GetTrackRect();
  const bool horizontal = orientation_ == trHorizontal;
  int start = horizontal ? t.Top : t.Left;
  if (HasTopTicks()) {
    const TRect top = GetTopTickRect();
    // When top ticks exist, the bar starts one tick spacing past them. Otherwise it starts on the
    // track's leading edge.
    start = (horizontal ? top.Bottom : top.Right) + tickMark_->Spacing();
  }
  const int size = slider_->Size();
  return horizontal ? Rect(t.Left, start, t.Right, start + size) : Rect(start, t.Top, start + size, t.Bottom);
}

TRect TCustomVorTrackBar::GetBottomTickRect() {
  if (!HasBottomTicks()) return kNone;
  const TRect t = GetTrackRect();
  const bool horizontal = orientation_ == trHorizontal;
  const int spacing = tickMark_->Spacing();
  int start;
  if (HasSliderBar()) {
    const TRect s = GetSliderRect();
    // With a 3D border the ticks start one pixel earlier, covering the bar's last row. The final
    // branch handles ticks on both sides with no bar, where the gap is two spacings.
    start = (horizontal ? s.Bottom : s.Right) - (slider_->Border3D() ? 1 : 0) + spacing;
  } else if (tickMark_->Position() == tmBottomRight) {
    start = horizontal ? t.Top : t.Left;
  } else {
    const TRect top = GetTopTickRect();
    start = (horizontal ? top.Bottom : top.Right) + 2 * spacing;
  }
  const int hw = HalfThumb(), depth = TickTextBand() + tickMark_->Size();
  return horizontal ? Rect(t.Left + hw, start, t.Right - hw, start + depth)
                    : Rect(start, t.Top + hw, start + depth, t.Bottom - hw);
}

TRect TCustomVorTrackBar::GetThumbRect() {
  const TRect t = GetTrackRect();
  const bool horizontal = orientation_ == trHorizontal;
  const int size = thumb_->Size(), width = thumb_->Width();
  int across;
  // Across the track, the thumb is centred on the bar when there is one. Example: a bar from 10 to
  // 20 with thumb size 16 gives 10 + 5 - 8 = 7. Otherwise it aligns with the track edge or with a
  // tick band.
  if (HasSliderBar()) {
    const TRect s = GetSliderRect();
    across = horizontal ? s.Top + (s.Bottom - s.Top) / 2 - size / 2 : s.Left + (s.Right - s.Left) / 2 - size / 2;
  } else if (tickMark_->Style() == tsNone) {
    across = horizontal ? t.Top : t.Left;
  } else if (tickMark_->Position() == tmBottomRight) {
    const TRect bottom = GetBottomTickRect();
    across = horizontal ? bottom.Top : bottom.Left;
  } else {
    const TRect top = GetTopTickRect();
    across = (horizontal ? top.Top : top.Left) + tickMark_->Spacing() - size / 2;
  }
  // 64 bits: the track's length times a range of up to 2^32 values.
  const std::int64_t span = Span();
  // Integer division truncates. Example: a track 110 long, thumb width 10, a span of 10 and a
  // position 5 above Min give 100 x 5 / 10 = 50. A vertical thumb travels up from Bottom.
  const std::int64_t travel =
      span == 0 ? 0 : std::int64_t(TrackLength(t) - width) * (std::int64_t(position_) - min_) / span;
  TRect r;
  if (horizontal) {
    r.Left = ToInt(t.Left + travel);
    r.Right = ToInt(std::int64_t(r.Left) + width);
    r.Top = across;
    r.Bottom = across + size;
  } else {
    r.Bottom = ToInt(t.Bottom - travel);
    r.Top = ToInt(std::int64_t(r.Bottom) - width);
    r.Left = across;
    r.Right = across + size;
  }
  // A line thumb with no picture spans the full depth. Its far edge stops at the frame alone, so
  // it reaches kInnerMargin past the inner rectangle.
  if (thumb_->Shape() == tsLine && !HoldsImage(thumb_->Picture())) {
    const TRect inner = GetInnerRect();
    if (horizontal) {
      r.Top = inner.Top;
      r.Bottom = ClientHeight() - frameWidth_;
    } else {
      r.Left = inner.Left;
      r.Right = ClientWidth() - frameWidth_;
    }
  }
  return r;
}

TRect TCustomVorTrackBar::GetTrackLabelRect(bool textOnly) {
  if (!trackLabel_->Visible()) return kNone;
  const TSize text = MeasureTextExtent(Canvas(), trackLabel_->Font(), FormatTrackLabel());
  const int w = text.cx, h = text.cy;
  const TRect inner = GetInnerRect();
  const bool horizontal = orientation_ == trHorizontal;
  const TLabelPosition where = trackLabel_->Position();
  const int depth = h + trackLabel_->Spacing();
  TRect band;
  if (OnTop(where)) {
    const int start = (horizontal ? inner.Top : inner.Left) + slider_->Offset();
    band = horizontal ? Rect(inner.Left, start, inner.Right, start + depth)
                      : Rect(start, inner.Top, start + depth, inner.Bottom);
  } else {
    // Without bottom ticks this returns kNone, so its -1 edge places the band at 0.
    const TRect ticks = GetBottomTickRect();
    const int start = (horizontal ? ticks.Bottom : ticks.Right) + 1;
    band = horizontal ? Rect(inner.Left, start, inner.Right, start + depth)
                      : Rect(start, inner.Top, start + depth, inner.Bottom);
  }
  if (!textOnly) return band;
  const bool left = where == lpTopLeft || where == lpBottomLeft;
  const bool right = where == lpTopRight || where == lpBottomRight;
  if (horizontal) {
    // The text rectangle is 5 pixels wider than the text. Example: a band from 0 to 100 with w 40
    // centres the rectangle at 30 to 75.
    const int start = left ? band.Left : right ? band.Right - w - 5 : band.Left + (band.Width() - w) / 2;
    return Rect(start, band.Top, start + w + 5, band.Bottom);
  }
  // Upwards text: the rectangle's Top is where the text starts, below its Bottom.
  const int start = left ? band.Bottom : right ? band.Top + w + 5 : band.Top + (band.Height() - w) / 2 + w + 5;
  return Rect(band.Left, start, band.Right, start - w - 5);
}

// --- Rating cells -------------------------------------------------------------

TCustomVorTrackBar::TRatingLayout TCustomVorTrackBar::RatingLayout() {
  TRatingLayout l;
  l.Track = GetTrackRect();
  // Both image sizes are refreshed first, and the cell is taken as the larger picture on each
  // axis.
  for (TGDIPPicture* p : {rateActive_.get(), rateInActive_.get()}) {
    p->UpdateImageSize();
    l.Cell.cx = std::max(l.Cell.cx, p->Width());
    l.Cell.cy = std::max(l.Cell.cy, p->Height());
  }
  const std::int64_t room = std::int64_t(l.Track.Right) - l.Track.Left;
  // A cell wraps when the one before it, plus two cells, would pass the track's right edge.
  if (l.Cell.cx > 0) {
    // Example: a 100-pixel room with 30-pixel cells gives 3 per row. A zero-width cell allows
    // unlimited cells per row, or 1 when the room is negative.
    l.PerRow = std::max<std::int64_t>(1, room >= 0 ? room / l.Cell.cx : 0);
  } else {
    l.PerRow = room >= 0 ? std::numeric_limits<std::int64_t>::max() : 1;
  }
  const std::int64_t height = std::int64_t(l.Track.Bottom) - l.Track.Top;
  if (height < 0) {
    l.Rows = 0;
  } else {
    // The extra 1 counts a partly visible last row. Example: height 50 with 20-pixel cells gives 3
    // rows.
    l.Rows = l.Cell.cy > 0 ? height / l.Cell.cy + 1 : std::numeric_limits<std::int64_t>::max();
  }
  return l;
}

TRect TCustomVorTrackBar::RatingCell(const TRatingLayout& l, std::int64_t k) const {
  // PerRow is never below 1, so the division is defined. A negative k, or a row at or past Rows,
  // gives kNone.
  const std::int64_t row = k / l.PerRow, column = k % l.PerRow;
  if (k < 0 || row >= l.Rows) return kNone;
  const int left = ToInt(l.Track.Left + column * l.Cell.cx), top = ToInt(l.Track.Top + row * l.Cell.cy);
  return Rect(left, top, left + l.Cell.cx, top + l.Cell.cy);
}

std::int64_t TCustomVorTrackBar::RatingCellAt(const TRatingLayout& l, int x, int y) const {
  if (l.Cell.cx <= 0 || l.Cell.cy <= 0 || x < l.Track.Left || y < l.Track.Top) return -1;
  const std::int64_t column = (std::int64_t(x) - l.Track.Left) / l.Cell.cx;
  const std::int64_t row = (std::int64_t(y) - l.Track.Top) / l.Cell.cy;
  if (column >= l.PerRow || row >= l.Rows) return -1;
  const std::int64_t k = row * l.PerRow + column;
  // Cells at or beyond Span are not items, so a point over them hits nothing.
  return k < Span() ? k : -1;
}

TRect TCustomVorTrackBar::GetRatingItemRect(int index) {
  // Item Min + 1 is cell 0, so Min itself has no cell. Example: with Min 0, index 3 is cell 2.
  const std::int64_t k = std::int64_t(index) - min_ - 1;
  if (k < 0 || index > max_) return kNone;
  return RatingCell(RatingLayout(), k);
}

int TCustomVorTrackBar::RatingPositionAt(int x, int y) {
  const std::int64_t k = RatingCellAt(RatingLayout(), x, y);
  return k < 0 ? -1 : int(min_ + 1 + k);
}
