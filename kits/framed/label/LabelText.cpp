// Painting the label: frame, background, then the caption in its passes
// (embossed or shadowed copies first, the text colour last), flat, rotated
// or along an arc.
#include <cmath>
#include <functional>
#include <numbers>

#include "kits/framed/common/FontHelpers.h"
#include "kits/framed/label/Label.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/Arith.h"

namespace {
// One drawing of the caption: its colour, its offset, and for rotated text
// how the clip rectangle moves (+1 for the first-colour pass, -1 for the second).
struct TPass {
  TColor Color;
  int Dx, Dy;
  int Clip;
};
}  // namespace

TControlFrame TMxLabel::Frame() const {
  TControlFrame f;
  f.Outer = borderOuter_;
  f.Inner = borderInner_;
  f.Transparent = Transparent();
  // Without a parent, the label's own colour stands in for the parent's.
  f.ParentColor = Parent() ? Parent()->Color() : Color();
  f.Color = Color();
  f.FlatColor = flatColor_;
  f.FlatColorAdjustment = flatColorAdjustment_;
  f.BorderShadow = borderShadow_;
  f.BorderHighlight = borderHighlight_;
  f.BorderColor = borderColor_;
  f.BevelWidth = bevelWidth_;
  f.BorderSides = borderSides_;
  f.BorderWidth = borderWidth_;
  return f;
}

TAlignment TMxLabel::EffectiveAlignment() const {
  const TAlignment a = Alignment();
  // Right-to-left mode swaps left and right justification; centred text is unchanged.
  if (!UseRightToLeftAlignment() || a == taCenter) return a;
  return a == taLeftJustify ? taRightJustify : taLeftJustify;
}

unsigned TMxLabel::EllipsisFlag() const {
  switch (condenseCaption_) {
    case ccAtEnd: return DT_END_ELLIPSIS;
    case ccWithinPath: return DT_PATH_ELLIPSIS;
    default: return 0;
  }
}

void TMxLabel::Paint() {
  TCanvas* c = Canvas();
  // The frame is drawn first, and r is the area left inside it for the background and the text.
  const TRect r = PaintControlFrame(c, Rect(0, 0, Width(), Height()), Frame());
  c->Brush()->SetColor(Color());
  if (!Transparent()) {
    c->Brush()->SetStyle(bsSolid);
    c->FillRect(r);
  }
  // A clear brush draws the text without a background box, so later passes do not paint over
  // earlier ones.
  c->Brush()->SetStyle(bsClear);
  if (rotation_ == roCurve) {
    DrawCurvedText();
  } else {
    DrawLabelText();
  }
}

// The passes of the caption: raised, recessed or shadow copies, then the
// text colour; a disabled label is embossed whatever its style.
static std::vector<TPass> TextPasses(const TMxLabel& l, bool flatRotated) {
  std::vector<TPass> passes;
  if (!l.Enabled()) {
    // A disabled label is embossed whatever its style: a highlight copy one pixel down and right,
    // then the shadow colour on top.
    passes.push_back({clBtnHighlight, 1, 1, 0});
    passes.push_back({clBtnShadow, 0, 0, 0});
    return passes;
  }
  const int sd = l.ShadowDepth() / 2;
  const TTextStyle style = l.TextStyle();
  if (style == tsRaised || style == tsRecessed) {
    const bool raised = style == tsRaised;
    // Raised text puts the shadow copy at +1,+1 and the highlight at -1,-1, and recessed text
    // swaps the two colours. With LightTextStyle only the highlight copy is kept in either style.
    const TColor first = raised ? l.ShadowColor() : l.HighlightColor();
    const TColor second = raised ? l.HighlightColor() : l.ShadowColor();
    if (!raised || !l.LightTextStyle()) passes.push_back({first, 1, 1, 1});
    if (raised || !l.LightTextStyle()) passes.push_back({second, -1, -1, -1});
  } else if (style == tsShadow) {
    // Flat-rotated shadow text splits the depth: the shadow moves by +sd and the text by -sd. A
    // depth of 4 puts the shadow at +2 and the text at -2.
    const int d = flatRotated ? sd : l.ShadowDepth();
    passes.push_back({l.ShadowColor(), d, d, 0});
  }
  const int back = flatRotated && style == tsShadow ? -sd : 0;
  // The text colour always comes last, so it lies on top of every copy.
  passes.push_back({l.TextColor(), back, back, 0});
  return passes;
}

void TMxLabel::DrawLabelText() {
  TCanvas* c = Canvas();
  const std::string text = GetLabelText();
  const int sd = shadowDepth_ / 2;
  TRect r2 = DeflateFrameRect(ClientRect(), true);
  InflateRect(r2, -textMargin_, -textMargin_);
  const TAlignment alignment = EffectiveAlignment();
  static const unsigned kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  // kAlign is indexed by the alignment's value.
  unsigned flags = kAlign[alignment] | DT_EXPANDTABS;
  if (UseRightToLeftReading()) flags |= DT_RTLREADING;
  if (WordWrap()) flags |= DT_WORDBREAK;
  if (!ShowAccelChar()) flags |= DT_NOPREFIX;
  c->Font()->Assign(Font());
  const TPoint centre = GetCurveCenter();
  const bool flat = rotation_ == roFlat;
  const std::vector<TPass> passes = TextPasses(*this, flat);

  // This path covers unrotated labels and curved labels too small for an arc.
  if (!flat) {
    const TRect placed = LayoutTextRect(text, flags, r2);
    for (std::size_t i = 0; i < passes.size(); ++i) {
      const TPass& p = passes[i];
      c->Font()->SetColor(p.Color);
      TRect r = placed;
      // Only the earlier passes are shifted; the last pass, in the text colour, stays at the
      // laid-out position.
      if (i + 1 < passes.size()) OffsetRect(r, p.Dx, p.Dy);
      DrawText(c, text, r, flags | EllipsisFlag());
    }
    return;
  }

  // A quarter turn is added to the angle so that cos(a) and sin(a) shift the anchor across the
  // text line. At angle 0, a is pi/2 and sx is 0; at angle 90, cos(a) is -1, so x becomes centre.X
  // plus a quarter of the line height.
  const double a = angle_ * std::numbers::pi / 180 + std::numbers::pi / 2;
  const int pp = c->TextHeight("Pp");
  const double q = pp * 0.25;
  const int tw = c->TextWidth(text);
  const int e = textStyle_ == tsShadow ? sd : 0;
  const int hh = pp + e;
  const int g = tw + e;
  int x = centre.X;
  int y = centre.Y;
  unsigned align = TA_LEFT | TA_TOP;
  const int sx = int(Round(std::cos(a) * q));
  switch (angle_) {
    case 0:
      if (alignment == taCenter) align = TA_CENTER | TA_TOP;
      if (alignment == taRightJustify) x = r2.Right - tw - 2 * e;
      if (alignment == taLeftJustify) x = r2.Left + e;
      // Centres the line of height pp (plus the shadow's extra) around the centre's y; TA_TOP
      // makes y the top of the text.
      y = centre.Y - hh / 2;
      break;
    case 90:
      x = centre.X - sx;
      y = alignment == taCenter ? r2.Bottom - (r2.Bottom - g) / 2
          : alignment == taRightJustify ? r2.Top + g + e
                                        : r2.Bottom - e;
      align = TA_BASELINE;
      break;
    case 180:
      x = alignment == taCenter ? r2.Right - (r2.Right - g) / 2
          : alignment == taRightJustify ? r2.Left + g
                                        : r2.Right - e;
      y = centre.Y - hh / 4;
      align = TA_BASELINE;
      break;
    case 270:
      x = centre.X - sx;
      y = alignment == taCenter ? (r2.Bottom - g) / 2
          : alignment == taRightJustify ? r2.Bottom - g - e
                                        : r2.Left + e;
      align = TA_BASELINE;
      break;
    default:
      // Any other angle is anchored at the centre on its baseline and middle, moved by a quarter
      // of the line height along a.
      x = centre.X - sx;
      y = centre.Y + int(Round(std::sin(a) * q));
      align = TA_BASELINE | TA_CENTER;
      break;
  }
  // The rotated font replaces the canvas font for every pass below.
  c->Font()->SetHandle(CreateRotatedFont(Font(), angle_));
  SetTextAlign(c, align);
  TRect clip = r2;
  for (const TPass& p : passes) {
    // Passes with a Clip of +1 or -1 move the clip rectangle with them; a Clip of 0 keeps whatever
    // clip the last pass left.
    if (p.Clip != 0) {
      clip = r2;
      OffsetRect(clip, p.Clip, p.Clip);
    }
    c->Font()->SetColor(p.Color);
    c->TextRect(clip, x + p.Dx, y + p.Dy, text);
  }
  // Puts the canvas's text alignment back for the other painting.
  SetTextAlign(c, TA_LEFT | TA_TOP);
}

TRect TMxLabel::LayoutTextRect(const std::string& text, unsigned flags, TRect rect) {
  const TTextLayout layout = Layout();
  // Measures the wrapped text and moves the rectangle down by all of the spare height for
  // tlBottom, or by half of it otherwise: a 40-pixel area holding 16 pixels of text moves 12 when
  // centred.
  if (layout != tlTop) {
    TRect measured = rect;
    DrawText(Canvas(), text, measured, flags | DT_CALCRECT | EllipsisFlag());
    const int room = rect.Height() - measured.Height();
    OffsetRect(rect, 0, layout == tlBottom ? room : room / 2);
  }
  if (textStyle_ == tsShadow) {
    // The shadow falls right and down, so right-justified text moves left and bottom-laid text
    // moves up by the depth to keep the shadow inside.
    if (EffectiveAlignment() == taRightJustify) OffsetRect(rect, -shadowDepth_, 0);
    if (layout == tlBottom) OffsetRect(rect, 0, -shadowDepth_);
  }
  return rect;
}

TPoint TMxLabel::GetCurveCenter() const {
  const int w = Width(), h = Height(), b = borderWidth_;
  // Flat rotation always turns around the middle; the other positions are edges or corners, moved
  // in by the border width.
  if (rotation_ == roFlat) return Point(w / 2, h / 2);
  switch (centerPoint_) {
    case cpUpperLeft: return Point(b, b);
    case cpUpperCenter: return Point(w / 2, b);
    case cpUpperRight: return Point(w, b);
    case cpLeftCenter: return Point(b, h / 2);
    case cpRightCenter: return Point(w - b, h / 2);
    case cpLowerLeft: return Point(b, h - b);
    case cpLowerCenter: return Point(w / 2, h - b);
    case cpLowerRight: return Point(w - b, h - b);
    default: return Point(w / 2, h / 2);
  }
}

TPoint TMxLabel::GetCurveRadius() const {
  // The radius reaches from the centre to the far edges, less twice the border width. cpCenter
  // with w = 200, h = 100 and a border of 5 gives (90, 40).
  const int w = Width(), h = Height(), b2 = 2 * borderWidth_;
  switch (centerPoint_) {
    case cpUpperCenter:
    case cpLowerCenter: return Point(w / 2 - b2, h - b2);
    case cpLeftCenter:
    case cpRightCenter: return Point(w - b2, h / 2 - b2);
    case cpCenter: return Point(w / 2 - b2, h / 2 - b2);
    default: return Point(w - b2, h - b2);
  }
}

// One character after another along an arc around the curve centre,
// clockwise, each turned to the arc; a label too small for an arc (a
// horizontal radius of 0 or less) draws its text flat.
void TMxLabel::DrawCurvedText() {
  const std::string text = GetLabelText();
  if (text.empty()) return;
  const TPoint radius = GetCurveRadius();
  if (radius.X <= 0) {
    DrawLabelText();
    return;
  }
  TCanvas* c = Canvas();
  const TPoint centre = GetCurveCenter();
  c->Font()->Assign(Font());
  double a = angle_ * std::numbers::pi / 180;
  SetTextAlign(c, TA_BASELINE | TA_CENTER);
  // The font description is copied once, and each character gets a new font built from it with its
  // own escapement.
  LOGFONT lf = c->Font()->LogFont();
  const std::vector<TPass> passes = TextPasses(*this, false);
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n = 1;
    while (i + n < text.size() && (Byte(text[i + n]) & 0xC0) == 0x80) ++n;
    const std::string ch = text.substr(i, n);
    i += n;
    const int th = c->TextHeight("Yy");
    // The point lies on an ellipse pulled in by the text height. At a = 0 it is directly above the
    // centre, at (centre.X, centre.Y − (radius.Y − th)).
    const int x = centre.X - int(Round(std::sin(a) * (radius.X - th)));
    const int y = centre.Y - int(Round(std::cos(a) * (radius.Y - th)));
    // lfEscapement is in tenths of a degree: a = pi/2 gives 900.
    lf.lfEscapement = int(Round(a * 1800 / std::numbers::pi));
    c->Font()->SetHandle(CreateFontIndirect(lf));
    for (const TPass& p : passes) {
      c->Font()->SetColor(p.Color);
      c->TextOut(x + p.Dx, y + p.Dy, ch);
    }
    // Every character moves the angle by the same step: the width of "w" plus 2 pixels, as arc
    // length over the horizontal radius, in radians.
    a -= (c->TextWidth("w") + 2) / double(radius.X);
  }
  SetTextAlign(c, TA_LEFT | TA_TOP);
}
