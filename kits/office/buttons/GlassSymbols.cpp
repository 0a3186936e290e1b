/*
 * Draws one background symbol in one colour, with every measure taken from the client size less
 * one. Arrows are thick lines with an arrowhead cap, play and skip marks are filled triangles on
 * whole pixels, pause, stop and end bars are filled rectangles, the speaker is an outlined polygon
 * with strokes, and record is a filled circle.
 */
#include "kits/office/buttons/GlassSymbols.h"

#include <algorithm>

#include "platform/gdiplus/GPBrushes.h"
#include "platform/gdiplus/GPPen.h"
#include "platform/rtl/Arith.h"

using namespace MxVorGelasButton;

namespace {
// Symbol measures mix whole-number (div) and real divisions of w = W - 1 and h = H - 1.
struct TSymbolPainter {
  TGPGraphics& G;
  ARGB Color;
  double w, h;
  int iw, ih;

  void Arrow(double x1, double y1, double x2, double y2) {
    // The stroke is a quarter of h thick whatever the width: 7.75 at H = 32.
    TGPPen pen(Color, float(h / 4));
    pen.SetEndCap(LineCapArrowAnchor);
    G.DrawLine(&pen, float(x1), float(y1), float(x2), float(y2));
  }
  void Triangle(int x1, int y1, int x2, int y2, int x3, int y3) {
    TGPSolidBrush brush(Color);
    const TGPPoint pts[] = {{x1, y1}, {x2, y2}, {x3, y3}};
    G.FillPolygon(&brush, pts, 3);
  }
  void Box(double x, double y, double width, double height) {
    TGPSolidBrush brush(Color);
    G.FillRectangle(&brush, float(x), float(y), float(width), float(height));
  }
  void Speaker(bool crossed) {
    TGPPen pen(Color, float(w / 20));
    // At 100 x 32 (iw 99, ih 31): i 6, m 49, a 27, b 10, c 62, d 20, giving a box from x 27 to 43
    // that flares to x 62 between y 7 and 23.
    const int i = iw / 15, m = iw / 2, a = m - iw / 6 - i, b = ih / 10 + ih / 4, c = iw / 5 + m - i,
              d = 3 * ih / 4 - ih / 10;
    const TGPPointF outline[] = {{float(a), float(b)},          {float(m - i), float(b)}, {float(c), float(ih / 4)},
                                 {float(c), float(3 * ih / 4)}, {float(m - i), float(d)}, {float(a), float(d)}};
    G.DrawPolygon(&pen, outline, 6);
    const double x = w / 2 - w / 15, top = h / 4 + h / 10 + w / 40;
    G.DrawLine(&pen, float(x), float(top), float(x), float(h - top));
    // The cross runs from lower left to upper right, at 100 x 32 from about (15, 20.2) to (75.9,
    // 12.8).
    if (crossed)
      G.DrawLine(&pen, float(Round(w / 2 - w / 3.5 - w / 15)), float(3 * h / 4 - h / 10), float(w / 2 + w / 3 - w / 15),
                 float(h / 4 + h / 12 + w / 40));
  }
};
}  // namespace

void DrawGlassSymbol(TGPGraphics& graphics, TBackGroundSymbol symbol, int width, int height, ARGB color) {
  const int iw = width - 1, ih = height - 1;
  TSymbolPainter p{graphics, color, double(iw), double(ih), iw, ih};
  const double w = iw, h = ih;
  switch (symbol) {
    // The head sits at the end point, so the left and up arrows run toward the left and the top:
    // at 100 x 32, bsArrowLeft goes from x 79.2 to 12.4.
    case bsArrowLeft: p.Arrow(w - w / 5, h / 2, w / 8, h / 2); break;
    case bsArrowRight: p.Arrow(w / 6, h / 2, w - w / 8, h / 2); break;
    case bsArrowUp: p.Arrow(w / 2, h - h / 5, w / 2, h / 8); break;
    case bsArrowDown: p.Arrow(w / 2, h / 5, w / 2, h - h / 8); break;
    case bsPlay:
      // Shifted right by iw / 20: at 100 x 32, (28, 7), (79, 15), (28, 24).
      p.Triangle(iw / 20 + iw / 4, ih / 4, iw / 20 + iw - iw / 4, ih / 2, iw / 20 + iw / 4, ih - ih / 4);
      break;
    case bsPause:
      // Each bar is (w / 2 - w / 10) / 2 wide, 19.8 at w 99, leaving a w / 10 gap between them.
      p.Box(w / 4, h / 4, (w / 2 - w / 10) / 2, h / 2);
      p.Box(w / 2 + w / 20, h / 4, (w / 2 - w / 10) / 2, h / 2);
      break;
    case bsStop: p.Box(w / 4 + w / 20, h / 4 + h / 20, w / 2 - w / 10, h / 2 - h / 10); break;
    case bsFastForward:
      p.Triangle(iw / 4, ih / 4, iw / 2, ih / 2, iw / 4, ih - ih / 4);
      p.Triangle(iw / 2, ih / 4, 3 * iw / 4, ih / 2, iw / 2, ih - ih / 4);
      p.Box(3 * w / 4, h / 4, w / 12, h / 2);
      break;
    case bsForward: {
      // The same pair as fast forward, shifted right by iw / 12 and without the bar.
      const int o = iw / 12;
      p.Triangle(o + iw / 4, ih / 4, o + iw / 2, ih / 2, o + iw / 4, ih - ih / 4);
      p.Triangle(o + iw / 2, ih / 4, o + 3 * iw / 4, ih / 2, o + iw / 2, ih - ih / 4);
      break;
    }
    case bsBackward: {
      const int o = iw / 12;
      p.Triangle(iw / 4 - o, ih / 2, iw / 2 - o, ih / 4, iw / 2 - o, ih - ih / 4);
      p.Triangle(iw / 2 - o, ih / 2, 3 * iw / 4 - o, ih / 4, 3 * iw / 4 - o, ih - ih / 4);
      break;
    }
    case bsFastBackward:
      p.Triangle(iw / 4, ih / 2, iw / 2, ih / 4, iw / 2, ih - ih / 4);
      p.Triangle(iw / 2, ih / 2, 3 * iw / 4, ih / 4, 3 * iw / 4, ih - ih / 4);
      p.Box(w / 4 - w / 12, h / 4, w / 12, h / 2);
      break;
    case bsSpeaker: p.Speaker(false); break;
    case bsNoSpeaker: p.Speaker(true); break;
    case bsRecord: {
      // The diameter is half the shorter side, and the circle is centred.
      const double d = std::min(w, h) / 2;
      TGPSolidBrush brush(color);
      graphics.FillEllipse(&brush, float((w - d) / 2), float((h - d) / 2), float(d), float(d));
      break;
    }
    case bsNone: break;
  }
}
