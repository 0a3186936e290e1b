// gdiplus_gallery [FOLDER]: a page of what the office controls draw with the GDI+ layer
// (gdiplus_gallery.png) and the window system's DrawText layouts painted piece by piece, as a
// canvas does (drawtext_gallery.png), written into FOLDER (default: the current folder).
#include <cstdio>
#include <string>

#include "platform/gdiplus/GdiPlus.h"
#include "platform/graphics/text/DrawText.h"
#include "tests/platform/gdiplus/TestTarget.h"

namespace {

// The rounded rectangle is built from four quarter-circle arcs of radius r at the corners, joined
// by straight edges, going clockwise from the top-left arc (180 to 270 degrees). With x 0, w 60
// and r 4, the top edge runs from 4 to 56.
TGPGraphicsPath RoundRect(float x, float y, float w, float h, float r) {
  TGPGraphicsPath p;
  p.AddArc(x, y, 2 * r, 2 * r, 180, 90);
  p.AddLine(x + r, y, x + w - r, y);
  p.AddArc(x + w - 2 * r, y, 2 * r, 2 * r, 270, 90);
  p.AddLine(x + w, y + r, x + w, y + h - r);
  p.AddArc(x + w - 2 * r, y + h - 2 * r, 2 * r, 2 * r, 0, 90);
  p.AddLine(x + w - r, y + h, x + r, y + h);
  p.AddArc(x, y + h - 2 * r, 2 * r, 2 * r, 90, 90);
  p.AddLine(x, y + h - r, x, y + r);
  p.CloseFigure();
  return p;
}

void GlassButton(TGPGraphics& g, float x, float y, float w, float h, bool pressed) {
  // The body is inset by one pixel, 3 pixels narrower and shorter, with radius 4. The outline is
  // drawn around it at full size less one, with radius 5.
  TGPGraphicsPath body = RoundRect(x + 1, y + 1, w - 3, h - 3, 4);
  TGPPen outer(MakeColor(255, 40, 40, 40));
  TGPGraphicsPath outline = RoundRect(x, y, w - 1, h - 1, 5);
  g.DrawPath(&outer, &outline);
  // The body fill is black at alpha 127, so the background shows through the button.
  TGPSolidBrush fill(MakeColor(127, 0, 0, 0));
  g.FillPath(&fill, &body);
  if (pressed) {
    // The glow is clipped to the body, so only the part of the oversized ellipse inside the button
    // shows. ResetClip afterwards lets the shine and the arrow draw unclipped.
    TGPRegion region(&body);
    g.SetClip(&region);
    TGPGraphicsPath glow;
    // For a 60x30 button the body is 57x27, so the ellipse starts about 20 pixels left of and 4
    // pixels above the body and is about 97x62. Its centre therefore falls low in the button.
    glow.AddEllipse(x + 1 - 0.35f * (w - 3), y + 1 - 0.15f * (h - 3), 1.7f * (w - 3), 2.3f * (h - 3));
    TGPPathGradientBrush brush(&glow);
    brush.SetCenterColor(MakeColor(173, 141, 189, 255));
    ARGB surround = MakeColor(0, 141, 189, 255);
    // One surround colour at alpha 0 covers the whole boundary, so the glow fades from alpha 173
    // at the centre to transparent at the edge.
    int count = 1;
    brush.SetSurroundColors(&surround, &count);
    g.FillPath(&brush, &glow);
    g.ResetClip();
  }
  // The shine covers the top half of the body: two 8-pixel corner arcs, then down the right side
  // to half height, then back across.
  TGPGraphicsPath shine;
  shine.AddArc(x + 1, y + 1, 8.0f, 8.0f, 180.0f, 90.0f);
  shine.AddLine(x + 5, y + 1, x + w - 6, y + 1);
  shine.AddArc(x + w - 10, y + 1, 8.0f, 8.0f, 270.0f, 90.0f);
  shine.AddLine(x + w - 2, y + 5, x + w - 2, y + 1 + (h - 3) / 2);
  shine.AddLine(x + w - 2, y + 1 + (h - 3) / 2, x + 1, y + 1 + (h - 3) / 2);
  shine.CloseFigure();
  // The gradient runs vertically over the same half-height rectangle, from white at alpha 153 to
  // white at alpha 51.
  TGPLinearGradientBrush shineBrush(MakeRect(x + 1, y + 1, w - 4, (h - 3) / 2 + 1), MakeColor(153, 255, 255, 255),
                                    MakeColor(51, 255, 255, 255), LinearGradientModeVertical);
  g.FillPath(&shineBrush, &shine);
  // The pen width is (h - 1) / 4, which is 7.25 for h 30. The line starts about a sixth of the
  // width in from the left and ends an eighth short of the right, on the middle row.
  TGPPen arrow(MakeColor(160, 255, 255, 255), (h - 1) / 4);
  arrow.SetEndCap(LineCapArrowAnchor);
  g.DrawLine(&arrow, x + (w - 1) / 6, y + (h - 1) / 2, x + (w - 1) - (w - 1) / 8, y + (h - 1) / 2);
}

void DrawThePage(const std::string& Path) {
  TBufferTarget target(420, 300, MakeColor(255, 212, 208, 200));
  TGPGraphics g(&target);
  g.SetSmoothingMode(SmoothingModeAntiAlias);

  // The unpressed button is drawn next to the pressed one, so the glow can be compared.
  GlassButton(g, 10, 10, 60, 30, false);
  GlassButton(g, 80, 10, 60, 30, true);

  // Gradient modes over squares.
  TLinearGradientMode modes[] = {LinearGradientModeHorizontal, LinearGradientModeVertical,
                                   LinearGradientModeForwardDiagonal, LinearGradientModeBackwardDiagonal};
  // Four 50x30 squares sit 60 pixels apart, at x 160, 220, 280 and 340, one for each linear
  // gradient mode.
  for (int i = 0; i < 4; ++i) {
    TGPRectF r = MakeRect(160.0f + 60 * i, 10.0f, 50.0f, 30.0f);
    TGPLinearGradientBrush b(r, MakeColor(255, 0, 0, 160), MakeColor(255, 255, 220, 0), modes[i]);
    g.FillRectangle(&b, r);
  }

  // Path gradient with focus scales, and a radial thumb half.
  TGPGraphicsPath ellipse;
  ellipse.AddEllipse(10.0f, 60.0f, 100.0f, 60.0f);
  TGPPathGradientBrush radial(&ellipse);
  radial.SetCenterColor(MakeColor(255, 255, 255, 255));
  ARGB blue = MakeColor(255, 30, 60, 200);
  int one = 1;
  radial.SetSurroundColors(&blue, &one);
  // Focus scales of 0.3 keep the white centre colour over an inner area about 0.3 of the ellipse's
  // size before it blends towards blue.
  radial.SetFocusScales(0.3f, 0.3f);
  g.FillPath(&radial, &ellipse);

  // Pens: dash styles, caps, joins, curves.
  TDashStyle dashes[] = {DashStyleSolid, DashStyleDash, DashStyleDot, DashStyleDashDot, DashStyleDashDotDot};
  for (int i = 0; i < 5; ++i) {
    TGPPen pen(MakeColor(255, 0, 0, 0), 2);
    pen.SetDashStyle(dashes[i]);
    // Five lines, 8 pixels apart, from y 60 to 92, one for each dash style.
    g.DrawLine(&pen, 130, 60 + 8 * i, 250, 60 + 8 * i);
  }
  TLineCap caps[] = {LineCapFlat, LineCapSquare, LineCapRound, LineCapTriangle, LineCapArrowAnchor,
                     LineCapRoundAnchor, LineCapSquareAnchor, LineCapDiamondAnchor};
  for (int i = 0; i < 8; ++i) {
    TGPPen pen(MakeColor(255, 120, 0, 0), 4);
    pen.SetStartCap(caps[i]);
    pen.SetEndCap(caps[i]);
    // Each cap appears at both ends of a vertical line, four lines to a row, 18 pixels apart. For
    // example, i 5 draws at x 288 from y 90 to 110.
    g.DrawLine(&pen, 270 + 18 * (i % 4), 60 + 30 * (i / 4), 270 + 18 * (i % 4), 80 + 30 * (i / 4));
  }
  TGPPointF wave[] = {{10, 200}, {40, 150}, {70, 200}, {100, 150}, {130, 200}};
  TGPPen curvePen(MakeColor(255, 0, 120, 0), 2);
  TGPGraphicsPath curve;
  // AddCurve draws a smooth spline through the five points. DrawLines then draws straight segments
  // through the same points, so the two can be compared.
  curve.AddCurve(wave, 5);
  g.DrawPath(&curvePen, &curve);
  TGPPen polyPen(MakeColor(255, 0, 0, 120), 1);
  g.DrawLines(&polyPen, wave, 5);
  TGPPointF star[] = {{200, 140}, {215, 190}, {170, 160}, {230, 160}, {185, 190}};
  TGPSolidBrush starBrush(MakeColor(255, 200, 120, 0));
  // The points trace a five-pointed star that crosses itself. Winding mode fills its centre
  // pentagon.
  g.FillPolygon(&starBrush, star, 5, FillModeWinding);
  TGPPointF star2[] = {{260, 140}, {275, 190}, {230, 160}, {290, 160}, {245, 190}};
  // This is the same star moved 60 pixels right. Alternate mode leaves the centre pentagon
  // unfilled.
  g.FillPolygon(&starBrush, star2, 5, FillModeAlternate);

  // Text.
  TGPFont font("Tahoma", 8, FontStyleRegular, UnitPoint);
  TGPStringFormat format;
  format.SetAlignment(StringAlignmentCenter);
  format.SetLineAlignment(StringAlignmentCenter);
  // With HotkeyPrefixShow the '&' is not drawn, and the letter after it is underlined.
  format.SetHotkeyPrefix(HotkeyPrefixShow);
  TGPSolidBrush ink(MakeColor(255, 0, 0, 0));
  TGPRectF box = MakeRect(300.0f, 140.0f, 110.0f, 50.0f);
  TGPPen frame(MakeColor(255, 128, 128, 128));
  g.DrawRectangle(&frame, box);
  g.SetTextRenderingHint(TextRenderingHintAntiAlias);
  // A length of -1 makes the string's terminating zero end the text.
  g.DrawString("&Centred text that wraps in its box", -1, &font, box, &format, &ink);
  TGPFont big("Arial", 16, FontStyleBold, UnitPixel);
  TGPLinearGradientBrush textBrush(MakeRect(10, 220, 200, 20), MakeColor(255, 200, 0, 0), MakeColor(255, 0, 0, 200),
                                   LinearGradientModeHorizontal);
  // The brush rectangle starts at the text origin and is 200 pixels wide, so the colour runs from
  // red to blue across the line.
  g.DrawString("Gradient text, Arial bold", -1, &big, MakePoint(10.0f, 220.0f), &textBrush);

  // An image scaled up, and clipping by a region.
  TGPBitmap checker(4, 4);
  // Cells where x + y is odd are opaque black. The others are red at alpha 128.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      checker.SetPixel(x, y, (x + y) % 2 ? MakeColor(255, 0, 0, 0) : MakeColor(128, 255, 0, 0));
  // The 4x4 checker is drawn stretched to 40x40, and then next to it at its own size.
  g.DrawImage(&checker, 230, 220, 40, 40);
  g.DrawImage(&checker, 280, 220);
  TGPGraphicsPath circle;
  circle.AddEllipse(300, 220, 60, 60);
  TGPRegion clip(&circle);
  // The clip is the disc minus a 20x20 square inside it, so the 80x80 green fill shows as a disc
  // with a square hole.
  clip.Exclude(MakeRect(320.0f, 240.0f, 20.0f, 20.0f));
  g.SetClip(&clip);
  TGPSolidBrush green(MakeColor(255, 0, 160, 0));
  g.FillRectangle(&green, 290, 210, 80, 80);
  g.ResetClip();

  // A failing status is only reported, and the page is saved anyway.
  if (g.GetLastStatus() != Ok) std::fprintf(stderr, "the GDI+ layer reported status %d\n", int(g.GetLastStatus()));
  target.SavePng(Path);
}

void DrawTextLayouts(const std::string& Path) {
  TBufferTarget target(360, 240);
  // For each laid-out line, paint turns the glyph coverage into a BGRA buffer with zero colour and
  // coverage as alpha, which is premultiplied black ink, and blends it in at the line position
  // plus the mask origin. Any underline rectangle becomes an opaque black bar.
  auto paint = [&](const TFontDesc& font, const TDrawTextLayout& layout, const TRect& frame) {
    TGPGraphics g(&target);
    TGPPen pen(MakeColor(255, 160, 160, 200));
    // Width() - 1 and Height() - 1 keep the drawn frame inside the layout rectangle, because a
    // drawn rectangle covers its right and bottom edges.
    g.DrawRectangle(&pen, frame.Left, frame.Top, frame.Width() - 1, frame.Height() - 1);
    for (const TDrawTextLine& line : layout.Lines) {
      TGlyphMask mask = FontEngine::Render(font, line.Text);
      std::vector<std::uint8_t> bgra(std::size_t(mask.Width) * mask.Height * 4, 0);
      for (std::size_t i = 0; i < mask.Coverage.size(); ++i) bgra[4 * i + 3] = mask.Coverage[i];
      // Lines whose mask has no width are skipped, so nothing is blended for them.
      if (mask.Width > 0)
        target.BlendPremultiplied(line.X + mask.OriginX, line.Y + mask.OriginY, mask.Width, mask.Height, bgra.data(),
                                  mask.Width * 4);
      const TRect& u = line.Underline;
      if (!IsRectEmpty(u)) {
        std::vector<std::uint8_t> bar(std::size_t(u.Width()) * u.Height() * 4, 0);
        for (std::size_t i = 3; i < bar.size(); i += 4) bar[i] = 255;
        target.BlendPremultiplied(u.Left, u.Top, u.Width(), u.Height(), bar.data(), u.Width() * 4);
      }
    }
  };
  TFontDesc tahoma;
  TRect a{10, 10, 170, 110};
  // The flags leave out DT_NOPREFIX, so the '&' is handled as a prefix. The paint step draws
  // whatever underline the layout returns for a line.
  paint(tahoma, LayoutDrawText(tahoma, "A &centred paragraph that wraps at blanks and after well-known hyphens.", a,
                               DT_CENTER | DT_WORDBREAK),
        a);
  TRect b{190, 10, 350, 40};
  paint(tahoma, LayoutDrawText(tahoma, "/home/someone/pictures/holidays/beach.png", b,
                               DT_SINGLELINE | DT_VCENTER | DT_PATH_ELLIPSIS),
        b);
  TRect c{190, 50, 350, 80};
  paint(tahoma, LayoutDrawText(tahoma, "An end ellipsis cuts this long caption short", c,
                               DT_SINGLELINE | DT_BOTTOM | DT_RIGHT | DT_END_ELLIPSIS),
        c);
  TRect d{190, 90, 350, 130};
  // DT_EXPANDTABS lays out the tab after each label.
  paint(tahoma, LayoutDrawText(tahoma, "Name:\tPixolen\nVersion:\t1.0", d, DT_EXPANDTABS), d);
  TFontDesc arial{"Arial", -16, true};
  TRect e{10, 130, 350, 230};
  paint(arial, LayoutDrawText(arial, "Arial bold, two lines\r\nwith external leading", e, DT_EXTERNALLEADING), e);
  target.SavePng(Path);
}

}  // namespace

// Each picture is written with the folder prefix. An empty prefix writes to the current folder.
int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? std::string(argv[1]) + "/" : std::string();
  DrawThePage(folder + "gdiplus_gallery.png");
  DrawTextLayouts(folder + "drawtext_gallery.png");
  std::printf("%sgdiplus_gallery.png\n%sdrawtext_gallery.png\n", folder.c_str(), folder.c_str());
  return 0;
}
