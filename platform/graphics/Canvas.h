// The canvas: drawing with the window system's rules on a bitmap of any
// depth. Rectangles leave out their right and bottom edges, lines leave out
// their end pixel, pens and brushes mix with the pixels below by the pen's
// mode. A canvas is also the "device context" of the window system's free
// functions (Gdi.h): it keeps a clip region, a viewport and window origin, a
// background colour and mode, a text colour and alignment, a stretch mode and
// a stack of saved states.
#pragma once

#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/graphics/GraphicsTarget.h"
#include "platform/graphics/Region.h"

using TCopyMode = DWORD;
constexpr TCopyMode cmBlackness = BLACKNESS;
constexpr TCopyMode cmDstInvert = DSTINVERT;
constexpr TCopyMode cmMergeCopy = MERGECOPY;
constexpr TCopyMode cmMergePaint = MERGEPAINT;
constexpr TCopyMode cmNotSrcCopy = NOTSRCCOPY;
constexpr TCopyMode cmNotSrcErase = NOTSRCERASE;
constexpr TCopyMode cmPatCopy = PATCOPY;
constexpr TCopyMode cmPatInvert = PATINVERT;
constexpr TCopyMode cmPatPaint = PATPAINT;
constexpr TCopyMode cmSrcAnd = SRCAND;
constexpr TCopyMode cmSrcCopy = SRCCOPY;
constexpr TCopyMode cmSrcErase = SRCERASE;
constexpr TCopyMode cmSrcInvert = SRCINVERT;
constexpr TCopyMode cmSrcPaint = SRCPAINT;
constexpr TCopyMode cmWhiteness = WHITENESS;

class TCanvas : public TPersistent, public IGraphicsTarget {
 public:
  // A canvas that draws nowhere until it is given a bitmap.
  TCanvas();
  explicit TCanvas(TBitmap* bitmap);
  ~TCanvas() override;
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TBitmap* Bitmap() const { return bitmap_; }
  // Points the canvas at another bitmap; the device frame becomes the whole
  // bitmap and the clip, origins and saved states are reset.
  void SetBitmap(TBitmap* bitmap);

  // The device frame: where this canvas's device point (0, 0) lies on the
  // bitmap and the part of the bitmap (in bitmap pixels) it may touch. The
  // window system's clip and origin functions work inside it. Cheap to set.
  void SetDeviceFrame(TPoint origin, const TRect& bounds);
  TPoint DeviceOrigin() const { return frameOrigin_; }
  TRect DeviceBounds() const { return frameBounds_; }

  TPen* Pen() { return &pen_; }
  TBrush* Brush() { return &brush_; }
  TFont* Font() { return &font_; }
  void SetPen(const TPen* pen) { pen_.Assign(pen); }
  void SetBrush(const TBrush* brush) { brush_.Assign(brush); }
  void SetFont(const TFont* font) { font_.Assign(font); }
  TCopyMode CopyMode() const { return copyMode_; }
  void SetCopyMode(TCopyMode mode) { copyMode_ = mode; }
  TPoint PenPos() const { return penPos_; }
  void SetPenPos(TPoint p) { MoveTo(p.X, p.Y); }
  // The clip's bounding box in logical coordinates.
  TRect ClipRect() const;

  // The colour of a pixel; CLR_INVALID (as a TColor) outside the clip.
  TColor Pixels(int x, int y) const;
  // Sets one pixel (no mix mode), inside the clip only.
  void SetPixels(int x, int y, TColor color);

  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void Polyline(std::span<const TPoint> points);
  void Polyline(std::initializer_list<TPoint> points) { Polyline(std::span<const TPoint>(points.begin(), points.size())); }
  // Filled with the brush by the polygon fill mode, outlined with the pen.
  void Polygon(std::span<const TPoint> points);
  void Polygon(std::initializer_list<TPoint> points) { Polygon(std::span<const TPoint>(points.begin(), points.size())); }
  void Rectangle(int x1, int y1, int x2, int y2);
  void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
  void RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight);
  void Ellipse(int x1, int y1, int x2, int y2);
  void Ellipse(const TRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
  // Polygons of counts[k] points each, one after another in points, filled as one shape by the
  // polygon fill mode and each outlined with the pen.
  void PolyPolygon(std::span<const TPoint> points, std::span<const int> counts);
  // Part of the ellipse Ellipse would draw in the box: from where the line from its centre
  // towards (x3, y3) meets it, counter-clockwise on the screen, to where the line towards
  // (x4, y4) does; two points in one direction give the whole ellipse. Arc draws it with the
  // pen; Pie adds lines to the centre and Chord the line between the ends, and both fill what
  // they enclose with the brush.
  void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  void Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  // The brush over the rectangle, whatever the pen's mode.
  void FillRect(const TRect& r);
  // A one-pixel border in the brush's colour.
  void FrameRect(const TRect& r);
  // The dotted, inverting focus frame; drawing it twice removes it.
  void DrawFocusRect(const TRect& r);

  // The graphic's Draw at its natural size, or stretched into rect.
  void Draw(int x, int y, TGraphic* graphic);
  void StretchDraw(const TRect& rect, TGraphic* graphic);
  // Stretches source of another canvas (or this one) into dest with CopyMode
  // and this canvas's stretch mode.
  void CopyRect(const TRect& dest, TCanvas* canvas, const TRect& source);

  // Text with the selected font in the font colour, on a brush-coloured
  // background unless the brush is clear; reference point by the text alignment.
  void TextOut(int x, int y, const std::string& text);
  // The same, clipped to rect, whose background is filled when the brush is not clear.
  void TextRect(const TRect& rect, int x, int y, const std::string& text);
  TSize TextExtent(const std::string& text);
  int TextWidth(const std::string& text) { return TextExtent(text).cx; }
  // The cell height of the selected font, whatever the text.
  int TextHeight(const std::string& text);

  // Keeps other threads from drawing on this canvas until Unlock.
  void Lock();
  void Unlock();
  bool TryLock();
  int LockCount() const { return lockCount_; }

  // Raised before and after every drawing operation.
  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

  // IGraphicsTarget
  int TargetWidth() const override;
  int TargetHeight() const override;
  TRect TargetBounds() const override { return ClipRect(); }
  void BlendPremultiplied(int x, int y, int width, int height, const std::uint8_t* bgra, int stride) override;

  // The device-context state behind the window system's functions (Gdi.h).
  struct TState {
    std::optional<TRegion> Clip;  // in device coordinates; none = the whole frame
    TPoint ViewportOrg;
    TPoint WindowOrg;
    TColor BkColor = clWhite;
    TColor TextColor = clBlack;
    int BkMode = OPAQUE;
    int Rop2 = R2_COPYPEN;
    int StretchMode = BLACKONWHITE;
    unsigned TextAlign = TA_LEFT | TA_TOP;
    TPoint BrushOrg;
    int PolyFillMode = ALTERNATE;
    HFONT SelectedFont;
  };
  TState& State() { return state_; }
  const TState& State() const { return state_; }
  // Call after changing State().Clip or the origins.
  void ClipChanged();
  int SaveState();
  bool RestoreState(int saved);
  // Logical to bitmap coordinates.
  TPoint ToBitmap(TPoint p) const;
  TRect ToBitmap(const TRect& r) const;
  TPoint DeviceOffset() const;
  // Logical to device coordinates (the clip's coordinates).
  TPoint ToDevice(TPoint p) const;
  // The clip in bitmap coordinates, never larger than the bitmap and the frame.
  const TRegion& EffectiveClip() const;

 protected:
  void DoChanging();
  void DoChange();

 private:
  friend class TCanvasPainter;
  friend class TCanvasChange;
  friend int DrawText(TCanvas* dc, const std::string& text, TRect& rect, unsigned format);
  void Changing();
  void Changed();
  void ToolChanged(TObject* sender);
  void Refresh() const;
  void DrawText(int x, int y, const std::string& text, const TRect* clip, bool opaqueRect);
  enum class TArcKind { Arc, Pie, Chord };
  void ArcShape(TArcKind kind, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);

  TBitmap* bitmap_ = nullptr;
  TPen pen_;
  TBrush brush_;
  TFont font_;
  TCopyMode copyMode_ = cmSrcCopy;
  TPoint penPos_;
  int styleCounter_ = 0;
  TPoint frameOrigin_;
  TRect frameBounds_;
  bool frameSet_ = false;
  TState state_;
  std::vector<TState> saved_;
  mutable TRegion clip_;
  mutable bool clipValid_ = false;
  mutable unsigned bitmapGeneration_ = 0;
  std::recursive_mutex lock_;
  int lockCount_ = 0;
};
