// How the slider paints: its parent behind it when transparent, the
// background, then either the rating cells or the label, the bar, the ticks,
// the thumb (TrackBarThumb.cpp) and the step buttons (TrackBarButtons.cpp),
// and the focus frame.
#include <algorithm>
#include <cstdlib>

#include "kits/office/base/FocusFrame.h"
#include "kits/office/trackbar/TrackBar.h"
#include "kits/office/trackbar/TrackBarDrawing.h"
#include "platform/controls/ParentBackground.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/Arith.h"
#include "platform/rtl/SysUtils.h"

namespace {
// The all -1 rectangle is the "no rectangle" marker: PaintSlider sets it for an empty done or rest
// part, and PaintRating stops at the first cell that RatingCell returns as it.
bool IsNone(const TRect& r) { return r.Left == -1 && r.Top == -1 && r.Right == -1 && r.Bottom == -1; }

// A picture drawn at its size into a white bitmap, whose corner colour then
// goes transparent, stretched over dest.
void StretchThroughBitmap(TCanvas* canvas, TGDIPPicture* picture, const TRect& dest) {
  // The size is refreshed first so the bitmap matches the decoded picture; StretchDraw then scales
  // the transparent bitmap, not the picture itself.
  picture->UpdateImageSize();
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(picture->Width(), picture->Height());
  bitmap.Canvas()->Draw(0, 0, picture);
  bitmap.SetTransparent(true);
  canvas->StretchDraw(dest, &bitmap);
}

// The first value from first up to last that is a multiple of steps (steps > 1), else last + 1.
std::int64_t FirstMultiple(std::int64_t first, std::int64_t last, int steps) {
  // Example: first 7, last 12, steps 5 gives r = 2 and v = 10. For first -7, C++ gives r = -2, so
  // v = -5, still the first multiple not below first. First 11, last 14 gives 15, past last, which
  // means none.
  const std::int64_t r = first % steps;
  const std::int64_t v = r == 0 ? first : r > 0 ? first + (steps - r) : first - r;
  return v <= last ? v : last + 1;
}
}  // namespace

// Each step paints over the ones before it: the parent's image, then the background and frame,
// then the parts. In rating mode only the cells follow the background, and no focus frame is
// drawn.
void TCustomVorTrackBar::Paint() {
  TCanvas* c = Canvas();
  if (transparent_) PaintParentBackground(this, c, false);
  PaintBackground();
  if (RatingMode()) {
    PaintRating();
    return;
  }
  PaintTrackLabel();
  PaintSlider();
  PaintTicks();
  PaintThumb();
  PaintButtons();
  if (Focused() && showFocus_) {
    const TRect r = ClientRect();
    // Right and bottom are pulled in by one so the dotted frame's far edges fall inside the client
    // area.
    DrawFocusFrameDotted(c, Rect(r.Left, r.Top, r.Right - 1, r.Bottom - 1), clBlack);
  }
}

void TCustomVorTrackBar::PaintBackground() {
  TCanvas* c = Canvas();
  const bool enabled = Enabled();
  TGDIPPicture* picture = backGround_.get();
  // The disabled picture replaces the normal one only when it holds an image; otherwise a disabled
  // slider still shows the normal picture.
  if (!enabled && HoldsImage(backGroundDisabled_.get())) picture = backGroundDisabled_.get();
  const TColor border = enabled ? borderColor_ : borderColorDisabled_;
  const TRect client = ClientRect();
  // A picture is either stretched over the whole client area or drawn once, unscaled, at its
  // top-left. Without a picture the two colours fill it as an 80-step gradient, unless the slider
  // is transparent, which keeps the parent's image painted in Paint.
  if (HoldsImage(picture)) {
    if (backGroundStretched_) {
      StretchThroughBitmap(c, picture, client);
    } else {
      picture->SetTransparent(true);
      c->Draw(client.Left, client.Top, picture);
    }
  } else if (!transparent_) {
    FillColorPair(c, enabled ? Color() : colorDisabled_, enabled ? colorTo_ : colorDisabledTo_, direction_, client,
                  80);
  }
  // The clear brush keeps Rectangle from filling over the background; the pen width goes back to 1
  // because the later parts draw with this same pen.
  if (border != clNone && frameWidth_ >= 1) {
    SetPen(c, border);
    c->Pen()->SetWidth(frameWidth_);
    c->Brush()->SetStyle(bsClear);
    c->Rectangle(client);
    c->Pen()->SetWidth(1);
  }
}

void TCustomVorTrackBar::DrawPictureIn(TGDIPPicture* picture, const TRect& part, TPoint origin) {
  // A part with a non-positive left or right edge is skipped, and the -1 marker is one of them.
  if (part.Left <= 0 || part.Right <= 0) return;
  TCanvas* c = Canvas();
  if (slider_->PictureStretched()) {
    StretchThroughBitmap(c, picture, part);
    return;
  }
  // Unstretched, the picture is drawn from origin and clipped to the part, so the done and rest
  // pictures line up as slices of one bar; stretched, each is squeezed into its own part.
  const int saved = SaveDC(c);
  IntersectClipRect(c, part.Left, part.Top, part.Right, part.Bottom);
  picture->SetTransparent(true);
  c->Draw(origin.X, origin.Y, picture);
  RestoreDC(c, saved);
}

void TCustomVorTrackBar::PaintSlider() {
  TTrackBarSlider& s = *slider_;
  if (RatingMode() || s.Size() <= 0 || !s.Visible()) return;
  TCanvas* c = Canvas();
  const bool enabled = Enabled();
  TGDIPPicture* picture = s.Picture();
  if (!enabled && HoldsImage(s.PictureDisabled())) picture = s.PictureDisabled();
  // The completed picture has no fallback: a disabled slider uses the completed disabled picture
  // as it is.
  TGDIPPicture* completedPicture = enabled ? s.PictureCompleted() : s.PictureCompletedDisabled();
  const TColor border = enabled ? s.BorderColor() : s.BorderColorDisabled();
  const TColor color = enabled ? s.Color() : s.ColorDisabled();
  const TColor colorTo = enabled ? s.ColorTo() : s.ColorDisabledTo();
  const TColor done = enabled ? s.ColorCompleted() : s.ColorCompletedDisabled();
  const TColor doneTo = enabled ? s.ColorCompletedTo() : s.ColorCompletedDisabledTo();

  TRect bar = GetSliderRect();
  const bool hasPicture = HoldsImage(picture);
  const bool hasCompletedPicture = HoldsImage(completedPicture);
  // The completed stretch shows when a completed colour or a completed picture is set. At Max the
  // whole bar is done and at Min none of it; in between the bar splits at the thumb's centre.
  const bool completed = done != clNone || hasCompletedPicture;
  TRect doneRect = Rect(-1, -1, -1, -1), rest = bar;
  if (completed && position_ == max_) {
    doneRect = bar;
    rest = Rect(-1, -1, -1, -1);
  } else if (completed && position_ != min_) {
    const TRect thumb = GetThumbRect();
    if (orientation_ == trHorizontal) {
      // Example: thumb.Left 40 and width 10 give m = 45; the done part ends at 45 and the rest
      // starts at 44, so the two overlap by a pixel and leave no seam.
      const int m = thumb.Left + thumb_->Width() / 2;
      doneRect = Rect(bar.Left, bar.Top, m, bar.Bottom);
      rest = Rect(m - 1, bar.Top, bar.Right, bar.Bottom);
    } else {
      // The completed stretch grows upwards from the bottom.
      const int m = thumb.Top + thumb_->Width() / 2;
      doneRect = Rect(bar.Left, m, bar.Right, bar.Bottom);
      // As on a horizontal bar, the two parts overlap by one pixel, here at m.
      rest = Rect(bar.Left, bar.Top, bar.Right, m + 1);
    }
  }

  const int saved = SaveDC(c);
  // Clip regions are in device coordinates, so the round region built from the logical bar is
  // shifted by the canvas origin before it is ANDed into the clip; a picture bar is never clipped
  // by it.
  if (s.Rounded() && !hasPicture) {
    TRegion round = CreateRoundRectRgn(bar.Left, bar.Top, bar.Right, bar.Bottom, 7, 7);
    const TPoint o = c->ToDevice(Point(0, 0));
    round.Offset(o.X, o.Y);
    ExtSelectClipRgn(c, &round, RGN_AND);
  }
  if (!hasPicture) {
    // The done part is filled before the rest, so the rest paints the shared pixel.
    if (completed && !IsNone(doneRect)) FillColorPair(c, done, doneTo, s.Direction(), doneRect, s.GradientSteps());
    if (!IsNone(rest)) FillColorPair(c, color, colorTo, s.Direction(), rest, s.GradientSteps());
  } else {
    if (completed && hasCompletedPicture) DrawPictureIn(completedPicture, doneRect, bar.TopLeft());
    DrawPictureIn(picture, rest, bar.TopLeft());
  }
  // Restoring here drops the round clip before the border is drawn, so the border is not cut by
  // it.
  RestoreDC(c, saved);

  if (border == clNone) return;
  SetPen(c, border);
  c->Brush()->SetStyle(bsClear);
  // A rounded 3D border is the border-coloured round rectangle with a white one inset by a pixel
  // inside it.
  if (s.Rounded() && s.Border3D()) {
    c->RoundRect(bar.Left, bar.Top, bar.Right, bar.Bottom, 7, 7);
    InflateRect(bar, -1, -1);
    c->Pen()->SetColor(clWhite);
    c->RoundRect(bar.Left, bar.Top, bar.Right, bar.Bottom, 7, 7);
  } else if (s.Rounded()) {
    c->RoundRect(bar.Left, bar.Top, bar.Right, bar.Bottom, 7, 7);
  } else if (s.Border3D()) {
    DrawSliderBorder3D(c, bar, border, BlendColors(border, clWhite, 10));
  } else {
    c->Rectangle(bar);
  }
}

// --- Ticks -------------------------------------------------------------------

void TCustomVorTrackBar::PaintTicks() {
  TTrackBarTick& k = *tickMark_;
  if (RatingMode() || k.Size() <= 0 || k.Style() != tsAuto) return;
  TTickBands bands{GetTopTickRect(), GetBottomTickRect()};
  // Each band loses the text strip on its outer side: the top or left band at its top or left, the
  // bottom or right band at its bottom or right.
  const int band = TickTextBand();
  if (orientation_ == trHorizontal) {
    bands.Top.Top += band;
    bands.Bottom.Bottom -= band;
  } else {
    bands.Top.Left += band;
    bands.Bottom.Right -= band;
  }
  const std::int64_t span = Span();
  // A negative span draws nothing; a zero span has a single tick for Min at the track's start.
  if (span < 0) return;
  if (span == 0) {
    PaintTick(min_, 0, bands);
    return;
  }
  // p is pixels per value: the track length less the thumb width, over the span. Example: track
  // 210, thumb 10, span 100 give p = 2, so Min + i sits at pixel 2i.
  const double p = double(TrackLength(GetTrackRect()) - thumb_->Width()) / double(span);
  if (std::abs(p) >= 1) {
    // Every value has a pixel of its own: each is drawn, as OnDrawTick expects.
    for (std::int64_t i = 0; i <= span; ++i) PaintTick(min_ + i, Trunc(double(i) * p), bands);
    return;
  }
  // More values than pixels: per pixel only the first value landing there
  // that the step and thumb filters let through.
  const double a = std::abs(p);
  const int steps = k.ShowImageAtSteps();
  const bool thumbOnly = k.ShowImageAtThumbOnly();
  // The first offset whose pixel is m or further.
  auto firstAt = [&](std::int64_t m) -> std::int64_t {
    // a is zero when the track equals the thumb width: every value then lands on pixel 0, so only
    // pixel 0 has a first offset and any other pixel gets span + 1, meaning none.
    if (a == 0) return m == 0 ? 0 : span + 1;
    // m / a is a guess that the two loops correct for rounding. They leave the smallest offset
    // whose truncated pixel is at least m, or span + 1 when there is none.
    std::int64_t i = std::min<std::int64_t>(span + 1, std::int64_t(double(m) / a));
    while (i > 0 && Trunc(double(i - 1) * a) >= m) --i;
    while (i <= span && Trunc(double(i) * a) < m) ++i;
    return i;
  };
  const std::int64_t lastPixel = Trunc(double(span) * a);
  std::int64_t lo = 0;
  for (std::int64_t m = 0; m <= lastPixel && lo <= span; ++m) {
    // lo..hi are the offsets on pixel m. In the example above firstAt(1) is 2, so pixel 0 holds
    // offsets 0 and 1.
    const std::int64_t hi = std::min(span, firstAt(m + 1) - 1);
    std::int64_t v = min_ + lo;
    // With thumb only, the candidate is Position if it lands on this pixel. With steps above 1 it
    // must also be a multiple, and with thumb only off that is the first multiple in range.
    // Multiples are of the value itself, not of its distance from Min: FirstMultiple(10, 19, 4)
    // gives 12. Min + hi + 1 stands for none.
    if (thumbOnly) v = position_ >= min_ + lo && position_ <= min_ + hi ? position_ : min_ + hi + 1;
    if (steps > 1) v = thumbOnly ? (v % steps == 0 ? v : min_ + hi + 1) : FirstMultiple(v, min_ + hi, steps);
    // The offset uses the signed p, as the wide case does.
    if (v <= min_ + hi) PaintTick(v, Trunc(double(v - min_) * p), bands);
    lo = hi + 1;
  }
}

void TCustomVorTrackBar::PaintTick(std::int64_t value, std::int64_t offset, const TTickBands& bands) {
  TTrackBarTick& k = *tickMark_;
  TCanvas* c = Canvas();
  const bool horizontal = orientation_ == trHorizontal;
  const TTickMark where = k.Position();
  const int o = int(offset);
  for (TTickMark side : {tmTopLeft, tmBottomRight}) {
    // tmBoth paints the tick on both bands; otherwise only the named side is painted.
    if (where != tmBoth && where != side) continue;
    const bool first = side == tmTopLeft;
    const TRect& t = first ? bands.Top : bands.Bottom;
    // Vertical offsets count up from the band's bottom, so Min sits lowest.
    const int x = t.Left + o, y = t.Bottom - o;
    bool defaultDraw = true;
    int length = k.Size();
    TColor color = Enabled() ? k.Color() : k.ColorDisabled();
    TColor textColor = k.Font()->Color();
    std::string text;
    const TPoint location = horizontal ? Point(x, t.Top) : Point(first ? t.Left : t.Right - length, y);
    // The handler may change the length, the colours, the text and whether to draw. With a handler
    // the text starts empty; only without one does ShowText fill in the value.
    if (OnDrawTick) {
      OnDrawTick(this, c, location, int(value), side, length, color, textColor, text, defaultDraw);
    } else if (k.ShowText()) {
      text = IntToStr(value);
    }
    SetPen(c, color);
    // The thumb and step filters apply again here, so a wide track that visits every value still
    // honours them; a skipped tick also skips its text.
    if (defaultDraw && k.ShowImageAtThumbOnly()) defaultDraw = value == position_;
    if (defaultDraw && k.ShowImageAtSteps() > 1) defaultDraw = value % k.ShowImageAtSteps() == 0;
    if (!defaultDraw) continue;
    if (!tickImages_) {
      TPoint a, b;
      if (horizontal) {
        // A top or left tick runs inward from the band's outer edge; a bottom or right tick runs
        // out to the band's outer edge.
        a = first ? Point(x, t.Top) : Point(x, t.Bottom - length);
        b = first ? Point(x, t.Top + length) : Point(x, t.Bottom);
      } else {
        a = first ? Point(t.Left, y) : Point(t.Right - length, y);
        b = first ? Point(t.Left + length, y) : Point(t.Right, y);
      }
      DrawLine(c, a.X, a.Y, b.X, b.Y);
      if (k.Line3D()) {
        // The lighter copy sits one pixel right of a horizontal tick or one pixel above a vertical
        // one.
        const int dx = horizontal ? 1 : 0, dy = horizontal ? 0 : -1;
        c->Pen()->SetColor(BlendColors(color, clWhite, 10));
        DrawLine(c, a.X + dx, a.Y + dy, b.X + dx, b.Y + dy);
      }
    } else if (tickImages_->Count() > 0) {
      // Values without an image of their own (negative ones too) take the first.
      const int index = value < 0 || value >= tickImages_->Count() ? 0 : int(value);
      const int iw = tickImages_->Width(), ih = tickImages_->Height();
      // The image is centred on x across a horizontal band and on y along a vertical one. An empty
      // image list draws nothing, but the text still follows.
      const TPoint at = horizontal ? Point(x - iw / 2, t.Top) : Point(first ? t.Left : t.Right - length, y - ih / 2);
      tickImages_->Draw(c, at.X, at.Y, index, Enabled());
    }
    if (k.ShowText()) PaintTickText(text, textColor, side, x, y, t);
  }
}

void TCustomVorTrackBar::PaintTickText(const std::string& text, TColor color, TTickMark side, int x, int y,
                                       const TRect& t) {
  TCanvas* c = Canvas();
  c->Font()->Assign(tickMark_->Font());
  c->Font()->SetColor(color);
  c->Brush()->SetStyle(bsClear);
  // The text colour comes from PaintTick and may have been changed by OnDrawTick.
  const int w = c->TextWidth(text), band = tickTextBand_, gap = kTickTextGap;
  const bool first = side == tmTopLeft;
  if (orientation_ == trHorizontal) {
    // Horizontal text is centred on the tick: for the top band it starts band minus gap above the
    // band's top, for the bottom band gap below its bottom.
    c->TextOut(x - w / 2, first ? t.Top + gap - band : t.Bottom + gap, text);
  } else if (tickMark_->RotateFontVert()) {
    LOGFONT lf = c->Font()->LogFont();
    // Escapement is in tenths of a degree: the left text reads bottom to top and the right text
    // top to bottom, and the half width on y centres each on its tick.
    lf.lfEscapement = first ? -2700 : -900;
    lf.lfOrientation = 30;
    c->Font()->SetHandle(CreateFontIndirect(lf));
    if (first) {
      c->TextOut(t.Left + gap - band, y + w / 2, text);
    } else {
      c->TextOut(t.Right + band, y - w / 2, text);
    }
  } else if (first) {
    // Unrotated, the left text ends gap before the band and the right text starts gap past the
    // tick; y - band / 2 sets it around the tick.
    c->TextOut(t.Left - w - gap, y - band / 2, text);
  } else {
    c->TextOut(t.Left + tickMark_->Size() + gap, y - band / 2, text);
  }
}

// --- Label -------------------------------------------------------------------

void TCustomVorTrackBar::PaintTrackLabel() {
  if (!trackLabel_->Visible()) return;
  TCanvas* c = Canvas();
  const std::string text = FormatTrackLabel();
  c->Font()->Assign(trackLabel_->Font());
  c->Brush()->SetStyle(bsClear);
  // A vertical slider rotates the font to read bottom to top and draws at the label rectangle's
  // corner, whatever Position says.
  if (orientation_ == trVertical) {
    LOGFONT lf = c->Font()->LogFont();
    lf.lfEscapement = -2700;
    lf.lfOrientation = 30;
    c->Font()->SetHandle(CreateFontIndirect(lf));
    const TRect r = GetTrackLabelRect(true);
    c->TextOut(r.Left + 3, r.Top, text);
    return;
  }
  TRect band = GetTrackLabelRect(false);
  const TLabelPosition where = trackLabel_->Position();
  unsigned flags = DT_SINGLELINE;
  // Left positions align left, right ones align right, and the centre ones, or any other value,
  // centre.
  if (where == lpTopLeft || where == lpBottomLeft) {
    flags |= DT_LEFT;
  } else if (where == lpTopRight || where == lpBottomRight) {
    flags |= DT_RIGHT;
  } else {
    flags |= DT_CENTER;
  }
  // Top positions centre the text vertically in its band and the others sit on its bottom;
  // DT_VCENTER and DT_BOTTOM take effect only with DT_SINGLELINE, which is set above.
  flags |= where == lpTopCenter || where == lpTopLeft || where == lpTopRight ? DT_VCENTER : DT_BOTTOM;
  DrawText(c, text, band, flags);
}

// --- Rating --------------------------------------------------------------------

void TCustomVorTrackBar::PaintRating() {
  const TRatingLayout layout = RatingLayout();
  if (layout.Cell.cx <= 0 || layout.Cell.cy <= 0) return;
  // Only cells that fit the track can show, however wide the range.
  for (std::int64_t k = 0; k < Span(); ++k) {
    // Cell k holds the value Min + 1 + k, so Min has no cell of its own: Min 0 and Max 5 give five
    // cells, for 1 to 5.
    const TRect cell = RatingCell(layout, k);
    if (IsNone(cell)) break;
    PaintRatingItem(min_ + 1 + k, cell);
  }
}

void TCustomVorTrackBar::PaintRatingItem(std::int64_t value, const TRect& cell) {
  // Cells with a non-positive left or bottom are not drawn, and the -1 marker is one of them.
  if (cell.Left <= 0 || cell.Bottom <= 0) return;
  // A cell is active when its value is at most Position: at Position 3, cells 1 to 3 show the
  // active picture.
  TGDIPPicture* picture = position_ < value ? rateInActive_.get() : rateActive_.get();
  if (picture->Empty()) return;
  picture->SetTransparent(true);
  Canvas()->Draw(cell.Left, cell.Top, picture);
}

// Drawn at once, walking from the old value towards the new one; cells that
// cannot show are not visited.
void TCustomVorTrackBar::RepaintRatingItems(int from, int to) {
  const TRatingLayout layout = RatingLayout();
  if (layout.Cell.cx <= 0 || layout.Cell.cy <= 0) return;
  // fits counts the cells the layout can show, so Min + fits is the last value that has a cell.
  const std::int64_t fits = layout.Rows * layout.PerRow;
  const std::int64_t lo = std::max<std::int64_t>(std::min(from, to), std::int64_t(min_) + 1);
  // Example: Min 0, Max 10, fits 6, from 8 to 2: lo = 2, hi = min(8, 10, 6) = 6, and the walk runs
  // 6, 5, 4, 3, 2.
  const std::int64_t hi = std::min<std::int64_t>({std::max(from, to), max_, min_ + fits});
  if (lo > hi) return;
  const std::int64_t step = from <= to ? 1 : -1;
  for (std::int64_t v = step > 0 ? lo : hi; v >= lo && v <= hi; v += step)
    PaintRatingItem(v, RatingCell(layout, v - min_ - 1));
}
