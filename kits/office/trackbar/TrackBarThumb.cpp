// How the slider's thumb is drawn: the state's colours (normal, hot, down,
// disabled), a picture when the state has one, else one of the ten shapes
// with its fill, bevel and grip.
#include "kits/office/base/RoundRect.h"
#include "kits/office/trackbar/ThumbOutlines.h"
#include "kits/office/trackbar/TrackBar.h"
#include "kits/office/trackbar/TrackBarDrawing.h"
#include "platform/gdiplus/GPGraphics.h"
#include "platform/graphics/Gdi.h"

namespace {
// Draws the points as one joined line in the given colour. The list must hold at least one point,
// since the first is read unchecked. Several callers push an end point one pixel further, as in B1
// + 1.
void Polyline(TCanvas* c, TColor color, const std::vector<TPoint>& points) {
  SetPen(c, color);
  c->MoveTo(points[0].X, points[0].Y);
  for (std::size_t i = 1; i < points.size(); ++i) c->LineTo(points[i].X, points[i].Y);
}

TPoint Add(TPoint p, int dx, int dy) { return Point(p.X + dx, p.Y + dy); }

// Canvas clip regions are in device coordinates.
TRegion ToDevice(TCanvas* c, TRegion region) {
  // Moves a region given in the canvas's logical coordinates by the device position of the logical
  // origin, so it can be selected as a clip. Both GDI clipping paths pass their regions through
  // here.
  const TPoint o = c->ToDevice(Point(0, 0));
  region.Offset(o.X, o.Y);
  return region;
}

TRegion PolygonRegion(std::initializer_list<TPoint> points, int fillMode) {
  // Copied into a vector to get the contiguous array and count that CreatePolygonRgn takes.
  const std::vector<TPoint> p(points);
  return CreatePolygonRgn(p.data(), int(p.size()), fillMode);
}

TGPRegion PathRegion(const std::vector<TPoint>& points) {
  // Each consecutive pair of points becomes one line of the path, and CloseFigure joins the last
  // point back to the first. The pointer outlines already end on their first point, so that
  // closing line has no length.
  TGPGraphicsPath path;
  for (std::size_t i = 1; i < points.size(); ++i)
    path.AddLine(points[i - 1].X, points[i - 1].Y, points[i].X, points[i].Y);
  path.CloseFigure();
  return TGPRegion(&path);
}
}  // namespace

void TCustomVorTrackBar::PaintThumb() {
  DrawThumb(thumb_.get(), GetThumbRect(), position_, thumbDown_, thumbHot_);
}

void TCustomVorTrackBar::DrawThumb(TTrackBarThumb* thumb, const TRect& r, int position, bool down, bool hot) {
  // Nothing is drawn in rating mode, or for a thumb smaller than one pixel. Unless ShowAtMinMax is
  // set, nothing is drawn at either end of the range either.
  if (RatingMode() || thumb->Size() < 1) return;
  if (!thumb->ShowAtMinMax() && (position == min_ || position == max_)) return;
  // The colours of one state.
  auto stateColors = [](TColor border, TColor color, TColor colorTo, TColor mirror, TColor mirrorTo) {
    TThumbFill f;
    f.Border = border;
    f.Color = color;
    f.ColorTo = colorTo;
    f.Mirror = mirror;
    f.MirrorTo = mirrorTo;
    return f;
  };
  // The normal picture and colours are the defaults. A state's picture replaces the picture only
  // when it holds an image, while the state's colours always replace the colours. Down is tested
  // before hot, so a thumb that is both pressed and hot uses the down set.
  TGDIPPicture* picture = thumb->Picture();
  TThumbFill k =
      stateColors(thumb->BorderColor(), thumb->Color(), thumb->ColorTo(), thumb->ColorMirror(), thumb->ColorMirrorTo());
  if (down) {
    if (HoldsImage(thumb->PictureDown())) picture = thumb->PictureDown();
    k = stateColors(thumb->BorderColorDown(), thumb->ColorDown(), thumb->ColorDownTo(), thumb->ColorMirrorDown(),
         thumb->ColorMirrorDownTo());
  } else if (hot) {
    if (HoldsImage(thumb->PictureHot())) picture = thumb->PictureHot();
    k = stateColors(thumb->BorderColorHot(), thumb->ColorHot(), thumb->ColorHotTo(), thumb->ColorMirrorHot(),
         thumb->ColorMirrorHotTo());
  }
  // Disabled is tested last and wins over down and hot. Without a disabled image, the picture
  // chosen by the earlier steps stays, now paired with the disabled colours.
  if (!Enabled()) {
    if (HoldsImage(thumb->PictureDisabled())) picture = thumb->PictureDisabled();
    k = stateColors(thumb->BorderColorDisabled(), thumb->ColorDisabled(), thumb->ColorDisabledTo(),
         thumb->ColorMirrorDisabled(), thumb->ColorMirrorDisabledTo());
  }
  TCanvas* c = Canvas();
  // A picture with an image is drawn unscaled and transparent at the rect's top-left, and no
  // shape, bevel or grip is drawn.
  if (HoldsImage(picture)) {
    picture->SetTransparent(true);
    c->Draw(r.Left, r.Top, picture);
    return;
  }
  // Rectangle and round-rect share one drawer. The line thumb uses only the two face colours. The
  // pointer-up and triangle shapes fall to the polygon drawer, which takes no mirror colours. The
  // drawers read shape, gradient and tick position from thumb_ and tickMark_, not from the thumb
  // parameter.
  switch (thumb->Shape()) {
    case tsPointer: DrawPointer(r, k); break;
    case tsRectangle:
    case tsRoundRect: DrawBoxThumb(r, k); break;
    case tsRound: DrawRoundThumb(r, k); break;
    case tsLine: DrawLineThumb(r, k.Color, k.ColorTo); break;
    default: DrawPolygonThumb(r, k.Border, k.Color, k.ColorTo); break;
  }
}

// The fill of the first four shapes: a GDI band gradient inside g without
// both mirror colours, else the antialiased two-part fill of f inside p.
void TCustomVorTrackBar::FillThumb(const TRect& r, const TRegion& g, const TGPRegion& p, const TThumbFill& fill) {
  TCanvas* c = Canvas();
  // A face colour of clNone skips the fill altogether, leaving what is underneath; the callers
  // still draw border and grip.
  if (fill.Color == clNone) return;
  // All four colours set selects the GDI+ fill, clipped to region p and painted over fill.Rect,
  // which can differ from r. The box thumb, for example, passes one pixel less on the right and
  // bottom. Ring and shape values reach only this branch.
  if (fill.ColorTo != clNone && fill.Mirror != clNone && fill.MirrorTo != clNone) {
    TGPGraphics graphics(c);
    graphics.SetClip(&p);
    TGradientShape shape;
    shape.Rect = fill.Rect;
    shape.Vertical = orientation_ == trVertical;
    shape.Gradient = thumb_->Gradient();
    shape.GradientMirror = thumb_->GradientMirror();
    shape.Color = fill.Color;
    shape.ColorTo = fill.ColorTo;
    shape.Mirror = fill.Mirror;
    shape.MirrorTo = fill.MirrorTo;
    shape.InnerRing = fill.InnerRing;
    shape.OuterRing = fill.OuterRing;
    shape.Shape = fill.Shape;
    PaintGradientShape(&graphics, c, shape);
    graphics.ResetClip();
    return;
  }
  // The DC is saved so that RestoreDC drops the clip again. That clip is g in device coordinates,
  // intersected with any clip already set. With ColorTo set, the band gradient runs over all of r
  // in thumb_'s direction and step count; otherwise r gets one solid colour. Either way only g
  // shows.
  const int saved = SaveDC(c);
  const TRegion clip = ToDevice(c, g);
  ExtSelectClipRgn(c, &clip, RGN_AND);
  if (fill.ColorTo != clNone) {
    FillGradientRect(c, fill.Color, fill.ColorTo, GradientDirectionOf(thumb_->Gradient()), r,
                     thumb_->GradientSteps());
  } else {
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(fill.Color);
    c->FillRect(r);
  }
  RestoreDC(c, saved);
}

void TCustomVorTrackBar::DrawPointer(const TRect& r, const TThumbFill& colors) {
  TCanvas* c = Canvas();
  const int L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
  // hw and hh are half the width and height. In a horizontal slider each apex is hw tall, so its
  // sides slope at 45 degrees; in a vertical slider each apex is hh wide.
  const int hw = (R - L) / 2, hh = (B - T) / 2;
  const TTickMark ticks = tickMark_->Position();
  // The apexes point at the ticks: top (left) and bottom (right) sides.
  const bool first = ticks == tmTopLeft || ticks == tmBoth, second = ticks == tmBottomRight || ticks == tmBoth;
  const TColor d = colors.Border, W = clWhite;
  TThumbFill fill = colors;
  fill.Rect = r;
  if (orientation_ == trHorizontal) {
    // T1 and B1 bound the body, shortened by hw at each end that has an apex. For r = (0, 0, 20,
    // 30) with ticks below only: hw = 10, T1 = 0, B1 = 20, and the lower apex is (0, 20), (10,
    // 30), (20, 20). With neither apex the thumb is a plain rectangle.
    const int T1 = first ? T + hw : T, B1 = second ? B - hw : B;
    const TPoint p1 = Point(L, T + hw), p2 = Point(L + hw, T), p3 = Point(R, T + hw);
    const TPoint p4 = Point(L, B - hw), p5 = Point(L + hw, B), p6 = Point(R, B - hw);
    std::vector<TPoint> outline{Point(L, B1), Point(L, T1)};
    if (first) outline.push_back(p2);
    outline.insert(outline.end(), {Point(R, T1), Point(R, B1)});
    if (second) outline.push_back(p5);
    outline.push_back(Point(L, B1));
    // g joins the body rectangle with each apex triangle to clip the GDI fill, while the path
    // outline clips the GDI+ fill.
    TRegion g = CreateRectRgn(L, T1, R, B1);
    if (first) CombineRgn(g, g, PolygonRegion({p1, p2, p3}, ALTERNATE), RGN_OR);
    if (second) CombineRgn(g, g, PolygonRegion({p4, p5, p6}, WINDING), RGN_OR);
    FillThumb(r, g, PathRegion(outline), fill);
    // With no border colour only the fill is drawn: no bevel and no grip.
    if (d == clNone) return;
    // The bevel is three nested outlines: white on the edge, the border colour one pixel in, and
    // white two pixels in. Each side is a straight line or, where there is an apex, the three apex
    // points moved inward.
    c->Brush()->SetStyle(bsClear);
    Polyline(c, W, {Point(L, T1), Point(L, B1)});
    Polyline(c, W, {Point(R, T1), Point(R, B1 + 1)});
    Polyline(c, W, first ? std::vector<TPoint>{p1, p2, p3} : std::vector<TPoint>{Point(L, T1), Point(R, T1)});
    Polyline(c, W, second ? std::vector<TPoint>{p4, p5, p6} : std::vector<TPoint>{Point(L, B1), Point(R, B1)});
    const int L1 = L + 1, T2 = T1 + 1, R1 = R - 1, B2 = B1 - 1;
    Polyline(c, d, {Point(L1, T2), Point(L1, B2 + 1)});
    Polyline(c, d, {Point(R1, T2), Point(R1, B2 + 1)});
    Polyline(c, d, first ? std::vector<TPoint>{Add(p1, 1, 0), Add(p2, 0, 1), Add(p3, 0, 1)}
                         : std::vector<TPoint>{Point(L1, T2), Point(R1, T2)});
    Polyline(c, d, second ? std::vector<TPoint>{Add(p4, 1, 0), Add(p5, 0, -1), Add(p6, 0, -1)}
                          : std::vector<TPoint>{Point(L1, B2), Point(R1, B2)});
    // a is 1 when only the top apex is drawn, so the inner white sides stop one pixel shorter;
    // otherwise it is 2.
    const int a = first && !second ? 1 : 2;
    const int L2 = L + 2, T3 = T1 + 2, R2 = R - 2, B3 = B1 - 2;
    Polyline(c, W, {Point(L2, T3), Point(L2, B3 + a)});
    Polyline(c, W, {Point(R2, T3), Point(R2, B3 + a)});
    Polyline(c, W, first ? std::vector<TPoint>{Add(p1, 2, 0), Add(p2, 0, 2), Add(p3, -1, 1)}
                         : std::vector<TPoint>{Point(L2, T3), Point(R2, T3)});
    Polyline(c, W, second ? std::vector<TPoint>{Add(p4, 2, 0), Add(p5, 0, -2), Add(p6, -1, -1)}
                          : std::vector<TPoint>{Point(L2, B3), Point(R2, B3)});
    // The grip is a vertical line in the border colour, centred between the inner white sides. For
    // the rect above, hh = 15, x = 10 and y = (30 + 2 - 15) / 2 = 8, so the line runs from 8 to
    // 21.
    const int x = L2 + (R2 - L2) / 2, y = T + ((B - T) + 2 - hh) / 2;
    Polyline(c, d, {Point(x, y), Point(x, y + hh - 2)});
    return;
  }
  // The vertical slider repeats the same steps with the axes swapped. L1 and R1 bound the body,
  // shortened by hh at each side that has an apex, and the apexes point left and right.
  const int L1 = first ? L + hh : L, R1 = second ? R - hh : R;
  const TPoint p1 = Point(L + hh, B), p2 = Point(L, T + hh), p3 = Point(L + hh, T);
  const TPoint p4 = Point(R - hh, B), p5 = Point(R, B - hh), p6 = Point(R - hh, T);
  std::vector<TPoint> outline{Point(R1, B), Point(L1, B)};
  if (first) outline.push_back(p2);
  outline.insert(outline.end(), {Point(L1, T), Point(R1, T)});
  if (second) outline.push_back(p5);
  outline.push_back(Point(R1, B));
  TRegion g = CreateRectRgn(L1, T, R1, B);
  if (first) CombineRgn(g, g, PolygonRegion({p1, p2, p3}, ALTERNATE), RGN_OR);
  if (second) CombineRgn(g, g, PolygonRegion({p4, p5, p6}, WINDING), RGN_OR);
  FillThumb(r, g, PathRegion(outline), fill);
  if (d == clNone) return;
  c->Brush()->SetStyle(bsClear);
  Polyline(c, W, {Point(L1, T), Point(R1, T)});
  Polyline(c, W, {Point(L1, B), Point(R1, B)});
  Polyline(c, W, first ? std::vector<TPoint>{p1, p2, p3} : std::vector<TPoint>{Point(L1, T), Point(L1, B)});
  Polyline(c, W, second ? std::vector<TPoint>{p4, p5, Add(p6, -1, -1)}
                        : std::vector<TPoint>{Point(R1, T), Point(R1, B + 1)});
  const int L2 = L1 + 1, T1 = T + 1, R2 = R1 - 1, B1 = B - 1;
  Polyline(c, d, {Point(L2, B1), Point(R2 + 1, B1)});
  Polyline(c, d, {Point(L2, T1), Point(R2 + 1, T1)});
  Polyline(c, d, first ? std::vector<TPoint>{Add(p1, 0, -1), Add(p2, 1, 0), Add(p3, 1, 0)}
                       : std::vector<TPoint>{Point(L2, T1), Point(L2, B1)});
  Polyline(c, d, second ? std::vector<TPoint>{Add(p4, 0, -1), Add(p5, -1, 0), Add(p6, -1, 0)}
                        : std::vector<TPoint>{Point(R2, T1), Point(R2, B1)});
  // s starts the inner white top and bottom lines one pixel further left unless the ticks are on
  // the bottom-right side only. a plays the same part on their right ends as it does above.
  const int a = first && !second ? 1 : 2, s = ticks != tmBottomRight ? 1 : 0;
  const int L3 = L1 + 2, T2 = T + 2, R3 = R1 - 2, B2 = B - 2;
  Polyline(c, W, {Point(L3 - s, B2), Point(R3 + a, B2)});
  Polyline(c, W, {Point(L3 - s, T2), Point(R3 + a, T2)});
  Polyline(c, W, first ? std::vector<TPoint>{Add(p1, 0, -2), Add(p2, 2, 0), Add(p3, 1, 1)}
                       : std::vector<TPoint>{Point(L3, T2), Point(L3, B2)});
  Polyline(c, W, second ? std::vector<TPoint>{Add(p4, 0, -2), Add(p5, -2, 0), Add(p6, -1, 1)}
                        : std::vector<TPoint>{Point(R3, T2), Point(R3, B2)});
  // This grip is a horizontal line of hw - 3 pixels at half the height.
  const int x = L + ((R - L) - hw + 4) / 2, y = T + hh;
  Polyline(c, d, {Point(x, y), Point(x + hw - 3, y)});
}

void TCustomVorTrackBar::DrawBoxThumb(const TRect& r, const TThumbFill& colors) {
  TCanvas* c = Canvas();
  const int L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
  const int hw = (R - L) / 2, hh = (B - T) / 2;
  const bool rectangle = thumb_->Shape() == tsRectangle;
  // Rectangle and round-rect differ only in corner size (1 against 8) and in the rectangle's extra
  // inner white outline.
  const int corner = rectangle ? 1 : 8;
  TThumbFill fill = colors;
  // The GDI+ gradient rect stops one pixel short on the right and bottom, while the clip regions
  // and the GDI fill cover the whole of r.
  fill.Rect = Rect(L, T, R - 1, B - 1);
  const auto path = RoundRectPath(MakeRect(L, T, R - L, B - T), corner);
  FillThumb(r, CreateRoundRectRgn(L, T, R, B, corner, corner), TGPRegion(path.get()), fill);
  const TColor d = colors.Border;
  // Without a border colour the grip goes too.
  if (d == clNone) return;
  c->Brush()->SetStyle(bsClear);
  SetPen(c, clWhite);
  c->RoundRect(L, T, R, B, corner, corner);
  c->Pen()->SetColor(d);
  c->RoundRect(L + 1, T + 1, R - 1, B - 1, corner, corner);
  if (rectangle) {
    c->Pen()->SetColor(clWhite);
    c->Rectangle(L + 2, T + 2, R - 2, B - 2);
  }
  // The grip runs across the slider's direction and is centred in the thumb. For a horizontal 20
  // by 30 thumb at the origin, it runs at x = 10 from y = (30 - 15 + 2) / 2 = 8 to 21.
  if (orientation_ == trHorizontal) {
    const int x = L + hw, y = T + ((B - T) - hh + 2) / 2;
    Polyline(c, d, {Point(x, y), Point(x, y + hh - 2)});
  } else {
    const int x = L + ((R - L) - hw + 2) / 2, y = T + hh;
    Polyline(c, d, {Point(x, y), Point(x + hw - 2, y)});
  }
}

void TCustomVorTrackBar::DrawRoundThumb(const TRect& r, const TThumbFill& colors) {
  TCanvas* c = Canvas();
  const int L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
  // The corner size comes from the thumb's Size, not from r. The border colour and white go to the
  // gradient painter as rings, but they show only when the GDI+ branch is taken.
  const int radius = thumb_->Size() / 2;
  TThumbFill fill = colors;
  fill.Rect = r;
  fill.InnerRing = colors.Border;
  fill.OuterRing = clWhite;
  fill.Shape = 0;
  const auto path = RoundRectPath(MakeRect(L, T, R - L, B - T), radius);
  FillThumb(r, CreateRoundRectRgn(L, T, R, B, radius, radius), TGPRegion(path.get()), fill);
  const TColor d = colors.Border;
  // Without a border colour the dot goes too.
  if (d == clNone) return;
  // The dot is a 4-pixel rounded square centred one pixel right of and below the middle of r,
  // filled and outlined in the border colour.
  const int x = L + (R - L) / 2 + 1, y = T + (B - T) / 2 + 1;
  SetPen(c, d);
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(d);
  c->RoundRect(x - 2, y - 2, x + 2, y + 2, 5, 5);
}

void TCustomVorTrackBar::DrawLineThumb(const TRect& r, TColor color, TColor colorTo) {
  TCanvas* c = Canvas();
  // Four one-pixel lines side by side, from one pixel before the centre to two after it: ColorTo,
  // Color, then two blends of Color with white. No border, bevel or grip is drawn.
  const TColor lines[] = {colorTo, color, BlendColors(color, clWhite, 60), BlendColors(color, clWhite, 10)};
  if (orientation_ == trHorizontal) {
    const int x = r.Left + (r.Right - r.Left) / 2;
    for (int i = 0; i < 4; ++i) Polyline(c, lines[i], {Point(x - 1 + i, r.Top), Point(x - 1 + i, r.Bottom)});
  } else {
    const int y = r.Top + (r.Bottom - r.Top) / 2;
    for (int i = 0; i < 4; ++i) Polyline(c, lines[i], {Point(r.Left, y - 1 + i), Point(r.Right, y - 1 + i)});
  }
}

void TCustomVorTrackBar::DrawPolygonThumb(const TRect& r, TColor d, TColor color, TColor colorTo) {
  TCanvas* c = Canvas();
  const TThumbShape shape = thumb_->Shape();
  // The outline kind depends on the shape, the orientation and the tick position. ThumbOutline
  // gives its polygon plus the highlight and border lines for r.
  const int kind = ThumbOutlineKind(shape, orientation_ == trVertical, tickMark_->Position());
  const TThumbOutline o = ThumbOutline(shape, kind, r);
  const int saved = SaveDC(c);
  // The fill is clipped to the polygon and covers all of r with the band gradient. Unlike
  // FillThumb, this neither skips a clNone face colour nor uses the mirror colours.
  const TRegion clip = ToDevice(c, CreatePolygonRgn(o.Polygon.data(), int(o.Polygon.size()), ALTERNATE));
  ExtSelectClipRgn(c, &clip, RGN_AND);
  FillGradientRect(c, color, colorTo, GradientDirectionOf(thumb_->Gradient()), r, thumb_->GradientSteps());
  c->Brush()->SetStyle(bsClear);
  // The lines are drawn while the polygon clip is still selected. Highlights are drawn whether or
  // not there is a border colour; border lines only when there is one.
  for (const auto& line : o.Highlight) Polyline(c, clWhite, line);
  if (d != clNone)
    for (const auto& line : o.Border) Polyline(c, d, line);
  RestoreDC(c, saved);
}
