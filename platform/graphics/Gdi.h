// The window system's drawing functions, with a canvas standing for the
// device context: its state (clip, origins, colours and modes, saved states),
// gradients, edges and focus frames, and line stepping.
#pragma once

#include <functional>

#include "platform/graphics/Blit.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Region.h"
#include "platform/graphics/text/DrawText.h"

// Saved states: SaveDC returns the new depth; RestoreDC takes a depth or a
// negative count back from the latest (-1 the last saved).
int SaveDC(TCanvas* dc);
bool RestoreDC(TCanvas* dc, int saved);

// Clipping. Regions are in device coordinates (unaffected by the origins);
// the rectangle functions take logical coordinates. They return the kind of
// the clip region that results.
int SelectClipRgn(TCanvas* dc, const TRegion* region);  // nullptr removes the clip
int ExtSelectClipRgn(TCanvas* dc, const TRegion* region, int mode);
int IntersectClipRect(TCanvas* dc, int left, int top, int right, int bottom);
int ExcludeClipRect(TCanvas* dc, int left, int top, int right, int bottom);
int OffsetClipRgn(TCanvas* dc, int dx, int dy);
// The clip's bounding box in logical coordinates.
int GetClipBox(TCanvas* dc, TRect& box);
// 1 with the clip region copied, 0 when there is none.
int GetClipRgn(TCanvas* dc, TRegion& region);

// Origins: a logical point p lands on device point p - window origin + viewport origin.
bool SetViewportOrgEx(TCanvas* dc, int x, int y, TPoint* old);
bool GetViewportOrgEx(TCanvas* dc, TPoint* origin);
bool OffsetViewportOrgEx(TCanvas* dc, int dx, int dy, TPoint* old);
bool SetWindowOrgEx(TCanvas* dc, int x, int y, TPoint* old);
bool GetWindowOrgEx(TCanvas* dc, TPoint* origin);
bool OffsetWindowOrgEx(TCanvas* dc, int dx, int dy, TPoint* old);
bool SetBrushOrgEx(TCanvas* dc, int x, int y, TPoint* old);

// Colours and modes; each setter returns the previous value. The canvas's
// brush and font set these too whenever they change.
TColor SetBkColor(TCanvas* dc, TColor color);
TColor GetBkColor(TCanvas* dc);
TColor SetTextColor(TCanvas* dc, TColor color);
TColor GetTextColor(TCanvas* dc);
int SetBkMode(TCanvas* dc, int mode);
int GetBkMode(TCanvas* dc);
int SetROP2(TCanvas* dc, int mode);
int GetROP2(TCanvas* dc);
int SetStretchBltMode(TCanvas* dc, int mode);
int GetStretchBltMode(TCanvas* dc);
unsigned SetTextAlign(TCanvas* dc, unsigned align);
unsigned GetTextAlign(TCanvas* dc);
int SetPolyFillMode(TCanvas* dc, int mode);
int GetPolyFillMode(TCanvas* dc);
// Selects a font for the canvas's text until the canvas's Font changes;
// returns the font it replaces.
HFONT SelectObject(TCanvas* dc, const HFONT& font);

enum : int { HORZRES = 8, VERTRES = 10, BITSPIXEL = 12, PLANES = 14, LOGPIXELSX = 88, LOGPIXELSY = 90 };
int GetDeviceCaps(TCanvas* dc, int index);

// Gradients: vertices with 16-bit colour channels; rectangles as pairs of vertex indexes.
struct TRIVERTEX {
  std::int32_t x;
  std::int32_t y;
  Word Red;
  Word Green;
  Word Blue;
  Word Alpha;
};
struct GRADIENT_RECT {
  unsigned UpperLeft;
  unsigned LowerRight;
};
enum : unsigned { GRADIENT_FILL_RECT_H = 0, GRADIENT_FILL_RECT_V = 1 };
// Colour changes from the first vertex's corner to the second's; the last
// column (row) stops one step short of the second colour.
bool GradientFill(TCanvas* dc, const TRIVERTEX* vertices, unsigned vertexCount, const GRADIENT_RECT* rects,
                  unsigned rectCount, unsigned mode);

// Edges of three-dimensional frames.
enum : unsigned {
  BDR_RAISEDOUTER = 0x0001,
  BDR_SUNKENOUTER = 0x0002,
  BDR_RAISEDINNER = 0x0004,
  BDR_SUNKENINNER = 0x0008,
  BDR_OUTER = 0x0003,
  BDR_INNER = 0x000C,
  EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER,
  EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER,
  EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER,
  EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER
};
enum : unsigned {
  BF_LEFT = 0x0001,
  BF_TOP = 0x0002,
  BF_RIGHT = 0x0004,
  BF_BOTTOM = 0x0008,
  BF_TOPLEFT = BF_TOP | BF_LEFT,
  BF_BOTTOMRIGHT = BF_BOTTOM | BF_RIGHT,
  BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM,
  BF_MIDDLE = 0x0800,
  BF_SOFT = 0x1000,
  BF_ADJUST = 0x2000,
  BF_FLAT = 0x4000,
  BF_MONO = 0x8000
};
// Draws up to two rings of edges in the system colours on the chosen sides;
// the top and left lines stop short of the corners that the bottom and right
// lines own. BF_ADJUST moves rect inside the drawn edges.
bool DrawEdge(TCanvas* dc, TRect& rect, unsigned edge, unsigned flags);
bool DrawFocusRect(TCanvas* dc, const TRect& rect);
// width rings, top and left in topColor, bottom and right (with the top-right
// and bottom-left corners) in bottomColor; rect comes back inside them.
void Frame3D(TCanvas* canvas, TRect& rect, TColor topColor, TColor bottomColor, int width);

// Calls step(x, y) for every point of the line from (x1, y1) to (x2, y2), the end left out.
void LineDDA(int x1, int y1, int x2, int y2, const std::function<void(int x, int y)>& step);

// Text metrics of the selected font, as the window system reports them.
enum : Byte { TMPF_FIXED_PITCH = 0x01, TMPF_VECTOR = 0x02, TMPF_DEVICE = 0x08, TMPF_TRUETYPE = 0x04 };
struct TEXTMETRIC {
  int tmHeight = 0;
  int tmAscent = 0;
  int tmDescent = 0;
  int tmInternalLeading = 0;
  int tmExternalLeading = 0;
  int tmAveCharWidth = 0;
  int tmMaxCharWidth = 0;
  int tmWeight = 0;
  Byte tmItalic = 0;
  Byte tmUnderlined = 0;
  Byte tmStruckOut = 0;
  Byte tmPitchAndFamily = 0;
  Byte tmCharSet = 0;
};
bool GetTextMetrics(TCanvas* dc, TEXTMETRIC& metrics);
bool GetTextExtentPoint32(TCanvas* dc, const std::string& text, TSize& size);
bool TextOut(TCanvas* dc, int x, int y, const std::string& text);
// Lays text out in rect by the DT_* flags and draws it as TextOut does, each
// piece clipped to rect unless DT_NOCLIP; with DT_CALCRECT only measures,
// setting rect to the text's bounds. Returns the text's height.
int DrawText(TCanvas* dc, const std::string& text, TRect& rect, unsigned format);
