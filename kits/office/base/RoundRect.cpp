/*
 * Builds a clockwise rounded-rectangle path starting at the top-left arc. AddRoundTop adds the top
 * arcs and the top edge; RoundRectPath adds the right, bottom and left sides and closes the
 * figure; DrawRoundRectBorder strokes the result with a one-pixel opaque pen.
 */
#include "kits/office/base/RoundRect.h"

#include "platform/gdiplus/GPPen.h"

ARGB ColorToOpaqueArgb(TColor color) { return ColorRefToARGB(ColorToRGB(color), 255); }

void AddRoundTop(TGPGraphicsPath& path, int x, int y, int w, int r) {
  // Arcs of no size add nothing, so r = 0 leaves the straight edge.
  path.AddArc(x, y, 2 * r, 2 * r, 180, 90);
  path.AddLine(x + r, y, x + w - r, y);
  path.AddArc(x + w - 2 * r, y, 2 * r, 2 * r, 270, 90);
}

// Example: box (0, 0, 100, 32) with r = 4 gives a top edge from x 4 to 96, a right edge from y 4
// to 28, and each corner arc inside an 8 by 8 square.
std::unique_ptr<TGPGraphicsPath> RoundRectPath(const TGPRect& box, int r) {
  const int x = box.X, y = box.Y, w = box.Width, h = box.Height;
  auto path = std::make_unique<TGPGraphicsPath>();
  AddRoundTop(*path, x, y, w, r);
  path->AddLine(x + w, y + r, x + w, y + h - r);
  path->AddArc(x + w - 2 * r, y + h - 2 * r, 2 * r, 2 * r, 0, 90);
  path->AddLine(x + w - r, y + h, x + r, y + h);
  path->AddArc(x, y + h - 2 * r, 2 * r, 2 * r, 90, 90);
  path->AddLine(x, y + h - r, x, y + r);
  path->CloseFigure();
  return path;
}

void DrawRoundRectBorder(TGPGraphics* graphics, const TGPRect& box, int radius, TColor color) {
  if (!graphics) return;
  TGPPen pen(ColorToOpaqueArgb(color), 1);
  // The temporary path lives until DrawPath returns and is freed at the end of the statement.
  graphics->DrawPath(&pen, RoundRectPath(box, radius).get());
}
