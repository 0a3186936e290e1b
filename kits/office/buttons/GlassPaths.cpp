/*
 * Builds the outlines the glass button fills and strokes, each a new closed path the caller owns.
 * For bdRight the curved shapes put the notch on the left and the round end on the right, and any
 * other direction mirrors that; the shine builders give upper-half versions, and the focus-frame
 * helpers only stroke.
 */
#include "kits/office/buttons/GlassPaths.h"

#include "platform/gdiplus/GPPen.h"
#include "platform/rtl/Arith.h"

ARGB TranslucentArgb(TColor color, std::uint8_t alpha) { return ColorRefToARGB(color, alpha); }

namespace {
TGPPointF P(double x, double y) { return {float(x), float(y)}; }
}  // namespace

std::unique_ptr<TGPGraphicsPath> CurvedRectPath(const TGPRect& box, TButtonDirection direction) {
  const int x = box.X, y = box.Y, w = box.Width, h = box.Height;
  auto path = std::make_unique<TGPGraphicsPath>();
  if (direction == bdRight) {
    // With h 29, h / 6 and 3 * h / 4 divide as integers, so the notch runs through x + 0, 4, 6, 4,
    // 0 at y + 0, 7, 14, 21, 29.
    const TGPPointF notch[] = {P(x, y), P(x + h / 6, y + h / 4), P(double(Round(x + h / 4.85)), y + h / 2),
                               P(x + h / 6, y + 3 * h / 4), P(x, y + h)};
    path->AddCurve(notch, 5);
    path->AddLine(x, y + h, x + w - h, y + h);
    // A half circle of diameter h in the last h pixels, swept from its bottom through 0° to its
    // top.
    path->AddArc(x + w - h, y, h, h, 90, -180);
    path->AddLine(x + w - h, y, x, y);
  } else {
    path->AddArc(x, y, h, h, 90, 180);
    path->AddLine(x + h, y, x + w, y);
    const TGPPointF notch[] = {P(x + w, y), P(x + w - h / 6, y + h / 4), P(double(Round(x + w - h / 4.7)), y + h / 2),
                               P(x + w - h / 6, y + 3 * h / 4), P(x + w, y + h)};
    path->AddCurve(notch, 5);
    path->AddLine(x + h, y + h, x + w, y + h);
  }
  path->CloseFigure();
  return path;
}

// The sides run straight down from y + r, so only the top corners are round.
std::unique_ptr<TGPGraphicsPath> RoundShinePath(const TGPRect& box, int r) {
  const int x = box.X, y = box.Y, w = box.Width, h = box.Height;
  auto path = std::make_unique<TGPGraphicsPath>();
  AddRoundTop(*path, x, y, w, r);
  path->AddLine(x + w, y + r, x + w, y + h);
  path->AddLine(x + w, y + h, x, y + h);
  path->AddLine(x, y + h, x, y + r);
  path->CloseFigure();
  return path;
}

std::unique_ptr<TGPGraphicsPath> CurvedShinePath(const TGPRect& box, TButtonDirection direction) {
  const int x = box.X, y = box.Y, w = box.Width, h = box.Height;
  auto path = std::make_unique<TGPGraphicsPath>();
  if (direction == bdRight) {
    const TGPPointF edge[] = {P(x, y), P(x + h / 3, y + h / 2), P(double(Round(x + h / 2.35)), y + h)};
    path->AddCurve(edge, 3);
    path->AddLine(P(double(Round(x + h / 2.35)), y + h), P(x + w - h, y + h));
    // A quarter circle of radius h, from the bottom-right corner (x + w, y + h) up to (x + w - h,
    // y).
    path->AddArc(x + w - 2 * h, y, 2 * h, 2 * h, 0, -90);
  } else {
    path->AddArc(x, y, 2 * h, 2 * h, 180, 90);
    path->AddLine(x + h, y, x + w, y);
    const TGPPointF edge[] = {P(x + w, y), P(x + w - h / 3, y + h / 2), P(double(Round(x + w - h / 2.35)), y + h)};
    path->AddCurve(edge, 3);
  }
  path->CloseFigure();
  return path;
}

std::unique_ptr<TGPGraphicsPath> GlowEllipsePath(const TGPRect& box) {
  // For the default body (1, 1, 97, 29): EW 96, EH 28, ellipse (-32.6, -3.2, 163.2, 64.4), centred
  // at (49, 29).
  const double x = box.X, y = box.Y, ew = box.Width - box.X, eh = box.Height - box.Y;
  auto path = std::make_unique<TGPGraphicsPath>();
  path->AddEllipse(float(x - 0.35 * ew), float(y - 0.15 * eh), float(1.7 * ew), float(2.3 * eh));
  return path;
}

void DrawRoundFocusFrame(TGPGraphics* graphics, const TGPRect& box, int radius, TColor color) {
  DrawRoundRectBorder(graphics, box, radius, color);
}

void DrawCurvedFocusFrame(TGPGraphics* graphics, const TGPRect& box, TButtonDirection direction, TColor color) {
  if (!graphics) return;
  TGPPen pen(ColorToOpaqueArgb(color), 1);
  graphics->DrawPath(&pen, CurvedRectPath(box, direction).get());
}
