// The device-context side of metafile playback: the object table, the saved states, the
// coordinate spaces (world transform, mapping mode, window and viewport) and the drawing calls
// the WMF and EMF record readers make, in logical coordinates. Every call lands on a TCanvas in
// the canvas's device pixels, through the canvas's own rasterizer, so a played picture follows
// the same pixel rules as drawing the primitives directly.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/GdiTypes.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/graphics/Raster.h"
#include "platform/graphics/Region.h"

// What playing a metafile did: records it skipped (kinds it does not play, or whose contents
// were refused), and whether a damaged record stopped it (what was drawn before stays).
struct TMetafilePlayResult {
  int Skipped = 0;
  bool Stopped = false;
};

// An affine map: x' = M11 x + M21 y + Dx, y' = M12 x + M22 y + Dy.
struct TAffine {
  double M11 = 1, M12 = 0, M21 = 0, M22 = 1, Dx = 0, Dy = 0;
  TPointF Apply(TPointF p) const { return {M11 * p.X + M21 * p.Y + Dx, M12 * p.X + M22 * p.Y + Dy}; }
  // This map first, then Next.
  TAffine Then(const TAffine& Next) const;
  double Determinant() const { return M11 * M22 - M12 * M21; }
  bool AxisAligned() const;
};

// Mapping modes.
enum : int {
  MM_TEXT = 1,
  MM_LOMETRIC = 2,
  MM_HIMETRIC = 3,
  MM_LOENGLISH = 4,
  MM_HIENGLISH = 5,
  MM_TWIPS = 6,
  MM_ISOTROPIC = 7,
  MM_ANISOTROPIC = 8
};

// ExtTextOut options.
enum : unsigned { ETO_OPAQUE = 0x2, ETO_CLIPPED = 0x4 };

// Logical pen and brush styles as metafiles store them.
enum : int { PS_SOLID = 0, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME };
enum : int { BS_SOLID = 0, BS_NULL = 1, BS_HATCHED = 2 };

class TMetafilePlayer {
 public:
  struct TLogPen {
    int Style = PS_SOLID;
    double Width = 0;  // logical units; 0 draws one pixel wide
    bool Cosmetic = false;
    TColor Color = clBlack;
  };
  struct TLogBrush {
    int Style = BS_SOLID;
    TColor Color = clWhite;
    int Hatch = 0;
  };
  // How the picture's device space reaches the canvas. For EMF: the reference device's
  // pixels map by Base onto the canvas and the records set the mapping mode freely. For WMF:
  // the window maps onto the destination rectangle, which is the fixed viewport.
  struct TSetup {
    TAffine Base;
    bool FixedViewport = false;
    TRect Viewport;         // with FixedViewport, in canvas device pixels
    TRect Window;           // the window the picture starts with (WMF)
    TSize DevicePixels{1, 1};  // the reference device, for the metric mapping modes
    TSize DeviceMillimeters{1, 1};
    int ObjectSlots = 0;
  };

  // Plays onto Canvas: takes the canvas's clip as the outer limit and puts its state, tools
  // and origins back when destroyed.
  TMetafilePlayer(TCanvas& Canvas, const TSetup& Setup);
  ~TMetafilePlayer();
  TMetafilePlayer(const TMetafilePlayer&) = delete;
  TMetafilePlayer& operator=(const TMetafilePlayer&) = delete;

  TMetafilePlayResult& Result() { return result_; }
  void Skip() { ++result_.Skipped; }

  // ---- objects: slots are checked; false when the slot is out of the table ----
  // WMF places a new object in the lowest free slot; EMF names the slot.
  int FreeSlot() const;
  bool CreatePen(int Slot, const TLogPen& Pen);
  bool CreateBrush(int Slot, const TLogBrush& Brush);
  bool CreateFont(int Slot, const LOGFONT& Font);
  bool CreatePalette(int Slot, std::vector<TPaletteEntry> Entries);
  // A region in logical rectangles (WMF region objects).
  bool CreateRegion(int Slot, std::vector<TRect> Rects);
  // An object the player keeps no contents of, so that later slots stay where they belong.
  bool CreatePlaceholder(int Slot);
  bool SelectObject(int Slot);
  // The stock objects of EMF (index without its high bit).
  bool SelectStockObject(int Index);
  bool DeleteObject(int Slot);
  bool SetPaletteEntries(int Slot, int First, const std::vector<TPaletteEntry>& Entries);
  // The colour a brush made from a pattern picture shows (its average).
  static TColor PatternColor(const TBitmap& Pattern);

  // ---- state ----
  void SaveDC();
  bool RestoreDC(int Relative);
  void SetMapMode(int Mode);
  void SetWindowOrg(TPointF P) { s_.WindowOrg = P; }
  void SetWindowExt(TPointF E);
  void SetViewportOrg(TPointF P);
  void SetViewportExt(TPointF E);
  void OffsetWindowOrg(TPointF D) { s_.WindowOrg = {s_.WindowOrg.X + D.X, s_.WindowOrg.Y + D.Y}; }
  void OffsetViewportOrg(TPointF D);
  void ScaleWindowExt(double XNum, double XDen, double YNum, double YDen);
  void ScaleViewportExt(double XNum, double XDen, double YNum, double YDen);
  // False when it is not invertible or not finite.
  bool SetWorldTransform(const TAffine& Xform);
  // 1 identity, 2 left multiply, 3 right multiply, 4 set.
  bool ModifyWorldTransform(const TAffine& Xform, int Mode);
  void SetBkColor(TColor C) { s_.BkColor = C; }
  void SetTextColor(TColor C) { s_.TextColor = C; }
  void SetBkMode(int M) { s_.BkMode = M; }
  void SetRop2(int M);
  void SetPolyFillMode(int M) { s_.PolyFillMode = M == WINDING ? WINDING : ALTERNATE; }
  void SetStretchMode(int M) { s_.StretchMode = M; }
  void SetTextAlign(unsigned A) { s_.TextAlign = A; }
  // 1 counter-clockwise, 2 clockwise.
  void SetArcDirection(int D) { s_.ArcClockwise = D == 2; }

  // ---- clipping ----
  void IntersectClipRect(const TRect& Logical);
  void ExcludeClipRect(const TRect& Logical);
  void OffsetClip(TPointF Logical);
  // A region of the reference device's pixels (EMF); nullopt with RGN_COPY removes the clip.
  void SelectClipDevice(const std::optional<TRegion>& Device, int Mode);
  bool SelectClipRegionObject(int Slot);

  // ---- drawing, in logical coordinates ----
  void MoveTo(TPointF P) { s_.Current = P; }
  void LineTo(TPointF P);
  void Polyline(const std::vector<TPointF>& Points);
  void PolylineTo(const std::vector<TPointF>& Points);
  // Cubic Bezier segments after the first point (or the current position for To).
  void PolyBezier(const std::vector<TPointF>& Points, bool To);
  void PolyPolyline(const std::vector<TPointF>& Points, const std::vector<int>& Counts);
  void PolyPolygon(const std::vector<TPointF>& Points, const std::vector<int>& Counts);
  void Rectangle(const TRect& Box);
  void RoundRect(const TRect& Box, int CornerWidth, int CornerHeight);
  void Ellipse(const TRect& Box);
  enum class TArcKind { Arc, Pie, Chord };
  void ArcShape(TArcKind Kind, const TRect& Box, TPointF Start, TPointF End);
  void SetPixel(TPointF P, TColor Color);
  // Options: ETO_OPAQUE, ETO_CLIPPED with Rect.
  void Text(TPointF P, const std::string& Utf8, unsigned Options, const TRect* Rect);
  // Text of 8-bit records: a symbol font's bytes in its own code page, others as Latin-1.
  void AnsiText(TPointF P, std::string_view Bytes, unsigned Options, const TRect* Rect);
  // Rows of Picture (Source in its pixels, top-down) into the logical rectangle at X, Y of
  // Width x Height (negative extents mirror), with a raster operation.
  void Picture(double X, double Y, double Width, double Height, const TBitmap& Picture, const TRect& Source,
               DWORD Rop);
  // The same without Transparent's pixels (the picture becomes 32-bit); false when refused.
  bool TransparentPicture(double X, double Y, double Width, double Height, TBitmap& Picture, const TRect& Source,
                          TColor Transparent);
  // Blended: the source's colours scaled by ConstantAlpha (0 to 255) and, with PerPixel, its
  // premultiplied alpha in the fourth byte; false when refused (mirrored extents).
  bool AlphaPicture(double X, double Y, double Width, double Height, TBitmap& Picture, const TRect& Source,
                    int ConstantAlpha, bool PerPixel);
  // Rectangles of horizontal or vertical gradients between vertices in logical coordinates;
  // false for a vertex index out of the table or a turning transform.
  bool Gradient(std::vector<TRIVERTEX> Vertices, const std::vector<GRADIENT_RECT>& Rects, bool Vertical);
  // A raster operation without a source: the brush, the destination or both.
  void PatternBlt(double X, double Y, double Width, double Height, DWORD Rop);
  // ---- paths ----
  // Between BeginPath and EndPath the drawing calls above add figures to the path instead of
  // drawing (text and pictures are skipped there); the path is then filled, stroked or made
  // the clip, which uses it up.
  void BeginPath();
  void EndPath() {
    pathDone_ = inPath_;
    inPath_ = false;
  }
  void AbortPath();
  void CloseFigure();
  bool InPath() const { return inPath_; }
  // False when there is no finished path.
  bool DrawPath(bool Fill, bool Stroke);
  bool SelectClipPath(int Mode);

  // Region records: filled with a brush object, or with the selected brush for slot -1; false
  // when a slot does not hold what it should.
  bool FillRegion(const std::vector<TRect>& Logical, int BrushSlot);
  bool FillRegionObject(int RegionSlot, int BrushSlot);

 private:
  struct TObject {
    enum TKind { None, Pen, Brush, Font, Palette, Region, Placeholder } Kind = None;
    TLogPen PenValue;
    TLogBrush BrushValue;
    LOGFONT FontValue;
    std::vector<TPaletteEntry> Entries;
    std::vector<TRect> Rects;
  };
  struct TState {
    TLogPen Pen;
    TLogBrush Brush;
    LOGFONT Font;
    std::vector<TPaletteEntry> Palette;
    int MapMode = MM_TEXT;
    TPointF WindowOrg{0, 0}, WindowExt{1, 1}, ViewportOrg{0, 0}, ViewportExt{1, 1};
    TAffine World;
    TColor BkColor = clWhite;
    TColor TextColor = clBlack;
    int BkMode = OPAQUE;
    int Rop2 = R2_COPYPEN;
    int PolyFillMode = ALTERNATE;
    int StretchMode = BLACKONWHITE;
    unsigned TextAlign = 0;
    bool ArcClockwise = false;
    std::optional<TRegion> Clip;  // canvas device pixels; none = no clip of the picture's own
    TPointF Current{0, 0};
  };

  // A figure of the path, in canvas device coordinates (kept as the transform was when drawn).
  struct TFigure {
    std::vector<TPointF> Points;
    bool Closed = false;
  };
  // Adds logical points to the path: a new figure, or (Continue) the open figure that ends
  // at the current position.
  void AddFigure(const std::vector<TPointF>& Logical, bool Closed, bool Continue = false);
  std::vector<std::vector<TPointF>> PathRings() const;

  // Drawing in canvas device coordinates (MetafileShapes.cpp): what reaches beyond Bound, a
  // wide margin around the canvas's clip, is cut to it first.
  TRect Bound() const;
  std::vector<TPointF> DevicePoints(const std::vector<TPointF>& Logical) const;
  // Lines through the points with the canvas's pen.
  void StrokeDevice(const std::vector<TPointF>& Points, bool Closed);
  // The rings filled as one shape with the canvas's brush and outlined with its pen.
  void FillDevice(const std::vector<std::vector<TPointF>>& Rings);
  // True when the shape in the logical box goes to the canvas's own primitive: an upright
  // transform and a box inside Bound.
  bool Exact(const TRect& Box) const;
  // How many steps an arc of the box through Sweep is drawn in when it is not exact.
  int ArcSteps(const TRect& Box, double Sweep) const;
  static int ClampRoundCorner(double Value);

  bool SlotOk(int Slot) const { return Slot >= 0 && std::size_t(Slot) < objects_.size(); }
  bool Create(int Slot, TObject Object);
  // Logical to canvas device coordinates.
  TAffine Transform() const;
  TPoint Device(TPointF P) const;
  std::vector<TPoint> Device(const std::vector<TPointF>& Points) const;
  TColor Resolve(TColor C) const;
  // Sets the canvas's pen, brush, modes and clip from the state before a drawing call.
  void Apply(bool Pen, bool Brush);
  void ApplyClip(const std::optional<TRegion>& Clip);
  // A logical rectangle in canvas pixels, when the transform keeps rectangles upright.
  TRect DeviceBox(const TRect& Box) const;
  void CombineClip(const TRegion& Area, int Mode);
  // Where a picture's Source lands on the canvas: the source cut to the picture, the
  // destination (extents signed) cut with it; false when nothing is left.
  struct TPlacement {
    int X = 0, Y = 0, Width = 0, Height = 0;
    TRect Source;
    bool FlipX = false, FlipY = false;
    TRect Dest() const;  // the destination with its corners in order
  };
  // True when the destination lies within Bound, so the canvas's stretch can take it whole.
  bool Near(const TPlacement& At) const;
  // The part of the placed picture on the canvas (Visible), each pixel from the source pixel
  // its centre falls on, as a 32-bit bitmap; false when none of it shows.
  bool VisiblePart(const TBitmap& Picture, const TPlacement& At, TBitmap& Part, TRect& Visible) const;
  bool Place(double X, double Y, double Width, double Height, const TBitmap& Picture, const TRect& Source,
             TPlacement& Out) const;
  static std::vector<TPointF> BoxPoints(const TRect& Box);
  // The points of an ellipse arc of Box in logical space, from angle A0 through Sweep in Steps.
  static void EllipsePoints(const TRect& Box, double A0, double Sweep, int Steps, std::vector<TPointF>& Out);

  TCanvas& canvas_;
  TSetup setup_;
  TMetafilePlayResult result_;
  std::vector<TObject> objects_;
  mutable std::size_t freeHint_ = 0;
  TState s_;
  std::vector<TState> saved_;
  bool inPath_ = false;
  bool pathDone_ = false;
  std::vector<TFigure> path_;
  std::optional<TRegion> outer_;  // the canvas's clip before playing
  int canvasState_ = 0;
  TPen oldPen_;
  TBrush oldBrush_;
  TFont oldFont_;
};
