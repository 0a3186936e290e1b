// Zoom, fitting, the automatic zoom, the display geometry and the coordinate maps.
#include <algorithm>

#include "engine/bitmap/Bitmap.h"
#include "engine/view/View.h"
#include "engine/view/ViewModule.h"
#include "engine/view/ZoomTables.h"
#include "platform/rtl/Arith.h"

// Stores the zoom with its factor and inverse so mapping code need not divide each time. Callers
// keep X and Y positive: the SetZoomPercent methods reject values at or below 0, and ApplyAutoZoom
// raises anything below 1 to 1.
void TMxOrvkCoretampilvcl::SetZoomFactors(double X, double Y) {
  zoomX_ = X;
  zoomY_ = Y;
  zxf_ = X / 100;
  zyf_ = Y / 100;
  izx_ = 100 / X;
  izy_ = 100 / Y;
}

// Restarts the zoom-filter countdown only when delayed filtering is on, a filter is set and a
// changed axis is away from 100%. The Set methods call it before applying, so it tests the zoom
// that is still in effect. The outline countdown restarts on every call.
void TMxOrvkCoretampilvcl::DelayRule(bool ZoomXChanged, bool ZoomYChanged) {
  bool away = (ZoomXChanged && zoomX_ != 100) || (ZoomYChanged && zoomY_ != 100);
  if (delayZoomFilter_ && zoomFilter_ != rfNone && away) zoomFilterCountdown_ = zoomFilterDelay_;
  outlineCountdown_ = outlineDelay_;
}

// Ignores zero, negative or unchanged values. Refresh is locked while the centre-keeping zoom is
// applied, so the ranges and lookup tables are rebuilt on the new geometry. The lock is then
// released quietly, followed by one explicit Paint and a change-1 notification.
void TMxOrvkCoretampilvcl::SetZoomPercent(double Zoom) {
  if (Zoom <= 0 || (Zoom == zoomX_ && Zoom == zoomY_)) return;
  DelayRule(true, true);
  LockRefresh();
  ApplyZoomKeepCentre(Zoom);
  Update();
  Update();
  ComputeViewRanges();
  BuildZoomLookupTables();
  UnlockRefreshQuiet();
  Paint();
  DoViewChange(1);
}

// Follows the same sequence as SetZoomPercent, but for the horizontal axis alone.
void TMxOrvkCoretampilvcl::SetZoomPercentX(double Zoom) {
  if (Zoom <= 0 || Zoom == zoomX_) return;
  DelayRule(true, false);
  LockRefresh();
  ApplyZoomXKeepCentre(Zoom);
  Update();
  Update();
  ComputeViewRanges();
  BuildZoomLookupTables();
  UnlockRefreshQuiet();
  Paint();
  DoViewChange(1);
}

// Follows the same sequence as SetZoomPercent, but for the vertical axis alone.
void TMxOrvkCoretampilvcl::SetZoomPercentY(double Zoom) {
  if (Zoom <= 0 || Zoom == zoomY_) return;
  DelayRule(false, true);
  LockRefresh();
  ApplyZoomYKeepCentre(Zoom);
  Update();
  Update();
  ComputeViewRanges();
  BuildZoomLookupTables();
  UnlockRefreshQuiet();
  Paint();
  DoViewChange(1);
}

// Finds the bitmap column under the view centre at the old zoom, then takes the origin that puts
// it there at the new zoom. Example: width 400 gives c = 200; with viewX_ 100, offX_ 0 and zoom
// 200, p = 150; at zoom 400 the origin is 150*4 - 200 = 400. It is clamped to the maximum read
// after the new factors are stored.
void TMxOrvkCoretampilvcl::ApplyZoomXKeepCentre(double Zoom) {
  Integer c = ViewWidth() / 2;
  double p = double(Round((c + viewX_ - offX_) * 100.0 / zoomX_));
  Integer origin = Integer(Trunc(p * Zoom / 100 - c));
  SetZoomFactors(Zoom, zoomY_);
  Integer maxX, maxY;
  GetMaxViewOrigin(maxX, maxY);
  viewX_ = std::clamp(origin, 0, std::max(maxX, 0));
}

void TMxOrvkCoretampilvcl::ApplyZoomYKeepCentre(double Zoom) {
  Integer c = ViewHeight() / 2;
  double p = double(Round((c + viewY_ - offY_) * 100.0 / zoomY_));
  Integer origin = Integer(Trunc(p * Zoom / 100 - c));
  SetZoomFactors(zoomX_, Zoom);
  Integer maxX, maxY;
  GetMaxViewOrigin(maxX, maxY);
  viewY_ = std::clamp(origin, 0, std::max(maxY, 0));
}

// Does the same for both axes, locating each with that axis's old zoom and applying one zoom to
// both.
void TMxOrvkCoretampilvcl::ApplyZoomKeepCentre(double Zoom) {
  Integer cx = ViewWidth() / 2, cy = ViewHeight() / 2;
  double px = double(Round((cx + viewX_ - offX_) * 100.0 / zoomX_));
  double py = double(Round((cy + viewY_ - offY_) * 100.0 / zoomY_));
  Integer ox = Integer(Trunc(px * Zoom / 100 - cx));
  Integer oy = Integer(Trunc(py * Zoom / 100 - cy));
  SetZoomFactors(Zoom, Zoom);
  Integer maxX, maxY;
  GetMaxViewOrigin(maxX, maxY);
  viewX_ = std::clamp(ox, 0, std::max(maxX, 0));
  viewY_ = std::clamp(oy, 0, std::max(maxY, 0));
}

// Records the bitmap pixel under (X, Y) before zooming. CentrePixel then centres that pixel in the
// view; otherwise the pixel stays under the point. Example: bx 50 at zoom 200 gives f = 2, and X =
// 30 gives origin 100 - 30 + 2 = 72. f from zoomX_ serves both axes, since SetZoomPercent sets
// them equal when it applies.
void TMxOrvkCoretampilvcl::ZoomAtPoint(Integer X, Integer Y, bool CentrePixel, double Zoom) {
  LockRefresh();
  Integer bx = ClientToBitmapX(X), by = ClientToBitmapY(Y);
  SetZoomPercent(Zoom);
  double f = zoomX_ / 100;
  if (CentrePixel)
    SetViewOrigin(Integer(Trunc(bx * f - ViewWidth() / 2)), Integer(Trunc(by * f - ViewHeight() / 2)));
  else
    SetViewOrigin(Integer(Trunc(bx * f - X + f)), Integer(Trunc(by * f - Y + f)));
  UnlockRefresh();
  ComputeViewRanges();
  BuildZoomLookupTables();
  DoViewChange(1);
}

void TMxOrvkCoretampilvcl::FitToClient() {
  // An empty image returns here, before GetFitZooms would divide by its size.
  if (imageWidth_ == 0 || imageHeight_ == 0) return;
  if (hShown_) HideHorzScrollBar();
  if (vShown_) HideVertScrollBar();
  SetZoomPercent(GetFitZoom());
}

// Without UseBorder, the margin is half the gap between control and view, e.g. width 420 and view
// 400 give 10. With it, the margin is 0 for no border, the edge size for a 3D look and the line
// size otherwise.
void TMxOrvkCoretampilvcl::GetFitMargins(bool UseBorderX, bool UseBorderY, Integer& MarginX, Integer& MarginY) {
  const TViewModuleValues& m = ViewModule();
  switch (backgroundStyle_) {
    case iebsCropped:
      MarginX = m.CXEdge;
      MarginY = m.CYEdge;
      return;
    case iebsCropShadow: MarginX = MarginY = 5; return;
    case iebsSoftShadow: MarginX = MarginY = 9; return;
    default: break;
  }
  auto border = [&](bool useBorder, Integer edge, Integer line, Integer control, Integer view) {
    if (!useBorder) return (control - view) / 2;
    if (BorderStyle() == bsNone) return 0;
    return Ctl3D() ? edge : line;
  };
  MarginX = border(UseBorderX, m.CXEdge, m.CXBorder, Width(), ViewWidth());
  MarginY = border(UseBorderY, m.CYEdge, m.CYBorder, Height(), ViewHeight());
}

// Percentages that fit the control less both margins. Example: width 420, margin 2 and image 800
// wide give 416 / 8 = 52%.
void TMxOrvkCoretampilvcl::GetFitZooms(double& FitX, double& FitY) {
  Integer mx, my;
  GetFitMargins(true, true, mx, my);
  FitX = (Width() - 2.0 * mx) / (imageWidth_ / 100.0);
  FitY = (Height() - 2.0 * my) / (imageHeight_ / 100.0);
}

double TMxOrvkCoretampilvcl::GetFitZoom() {
  double x, y;
  GetFitZooms(x, y);
  return std::min(x, y);
}

// A and B are the image's width and height, while C is the view's height and D its width, as
// ApplyAutoZoom passes them. Width decides when the image is relatively wider than the view.
// Example: 800x600 in 400x400 gives 2 > 1.5, and 400 < 800, so Shrink selects the fit zoom. Any
// zero size gives 100.
double TMxOrvkCoretampilvcl::ComputeAutoZoom(Integer A, Integer B, Integer C, Integer D, bool Shrink, bool Stretch) {
  if (A == 0 || B == 0 || C == 0 || D == 0) return 100;
  bool widthDecides = double(A) / D > double(B) / C;
  bool viewSmaller = widthDecides ? D < A : C < B;
  if (viewSmaller) return Shrink ? GetFitZoom() : 100;
  return Stretch ? GetFitZoom() : 100;
}

// Sets the factors directly, so the view centre is not kept and DelayRule is not run. Both
// countdowns are zeroed afterwards, so no delayed filter or outline pass follows. Images under 2
// pixels in both dimensions stay at 100%.
void TMxOrvkCoretampilvcl::ApplyAutoZoom() {
  Integer mx, my;
  GetFitMargins(false, false, mx, my);
  double z;
  if (imageWidth_ < 2 && imageHeight_ < 2)
    z = 100;
  else
    z = ComputeAutoZoom(imageWidth_, imageHeight_, ViewHeight() - 2 * my, ViewWidth() - 2 * mx,
                        autoShrink_ || autoFit_, autoStretch_ || autoFit_);
  if (z < 1) z = 1;
  SetZoomFactors(z, z);
  ComputeViewRanges();
  BuildZoomLookupTables();
  DoViewChange(1);
  zoomFilterCountdown_ = outlineCountdown_ = 0;
}

// Example: an image 300 wide at 50% gives extent 150. In a 400-wide view it shows 150 wide, and
// centring offsets it by (400 - 150) / 2 = 125. At design time the control size caps the display
// and no centring applies.
void TMxOrvkCoretampilvcl::ComputeDisplayExtent() {
  extentW_ = Integer(Round(imageWidth_ * zoomX_ / 100));
  extentH_ = Integer(Round(imageHeight_ * zoomY_ / 100));
  offX_ = offY_ = 0;
  if (ComponentState().Contains(csDesigning)) {
    dispW_ = std::min(extentW_, Width());
    dispH_ = std::min(extentH_, Height());
    return;
  }
  Integer vw = ViewWidth(), vh = ViewHeight();
  dispW_ = std::min(extentW_, vw);
  dispH_ = std::min(extentH_, vh);
  if (center_) {
    if (dispW_ < vw) offX_ = (vw - dispW_) / 2;
    if (dispH_ < vh) offY_ = (vh - dispH_) / 2;
  }
}

// For each axis, finds the first bitmap pixel and the pixel count under the displayed part, plus
// the pixels drawn when zoomed in. Example: size 100, extent 300, origin 10, displayed 200 give
// first 3, count 67 and drawn 201. One extra pixel is added when drawn falls short of displayed.
// An extent of 0 leaves first and count unchanged.
void TMxOrvkCoretampilvcl::ComputeViewRanges() {
  auto axis = [this](Integer extent, Integer size, Integer origin, Integer displayed, double zoom, Integer& first,
                     Integer& count, Integer& drawn) {
    if (extent != 0) {
      double r = double(size) / extent;
      first = Integer(Round(origin * r));
      count = Integer(Round(r * displayed));
      if (first + count > size) --count;
    }
    if (zoom > 100) {
      drawn = Integer(Trunc(count * zoom / 100));
      if (drawn < displayed && first + count + 1 <= size) {
        ++count;
        drawn = Integer(Trunc(count * zoom / 100));
      }
    } else {
      drawn = displayed;
    }
  };
  axis(extentW_, imageWidth_, MapColumnThroughZoom(viewX_), dispW_, zoomX_, firstCol_, colCount_, drawnW_);
  axis(extentH_, imageHeight_, MapRowThroughZoom(viewY_), dispH_, zoomY_, firstRow_, rowCount_, drawnH_);
}

void TMxOrvkCoretampilvcl::BuildZoomLookupTables() {
  TZoomTables& t = *tables_;
  // Rebuilds only when a recorded parameter differs, and Invalidate forces a rebuild by setting
  // ZoomX to -1. When nothing is displayed, the tables stay cleared, so the maps use plain
  // arithmetic.
  if (t.ZoomX != zoomX_ || t.ZoomY != zoomY_ || t.DisplayedWidth != dispW_ || t.DisplayedHeight != dispH_ ||
      t.ImageWidth != imageWidth_ || t.ImageHeight != imageHeight_) {
    t.X.Clear();
    t.Y.Clear();
    t.ZoomX = zoomX_;
    t.ZoomY = zoomY_;
    t.DisplayedWidth = dispW_;
    t.DisplayedHeight = dispH_;
    t.ImageWidth = imageWidth_;
    t.ImageHeight = imageHeight_;
    TMXORVBitmap* image = GetEngineBitmap();
    if (dispW_ == 0 || dispH_ == 0 || image->Width() == 0 || image->Height() == 0) return;
    t.X.Build(zoomX_, extentW_, dispW_, imageWidth_);
    t.Y.Build(zoomY_, extentH_, dispH_, imageHeight_);
  }
  // Runs on every call, because scrolling moves the origin without changing the tables. Both
  // starts are clamped inside their vectors.
  auto views = [](TZoomAxisTable& a, Integer start, Integer first) {
    if (a.Length <= 0) return;
    start = std::clamp(start, 0, Integer(a.Forward.size()) - 1);
    a.ForwardView = start;
    a.InverseView = std::min(std::max(0, a.Forward[std::size_t(start)] - first), Integer(a.Inverse.size()) - 1);
  };
  views(t.X, MapColumnThroughZoom(viewX_), firstCol_);
  views(t.Y, MapRowThroughZoom(viewY_), firstRow_);
}

Integer TMxOrvkCoretampilvcl::MapColumnThroughZoom(Integer Column) { return tables_->X.Snap(Column, extentW_); }
Integer TMxOrvkCoretampilvcl::MapRowThroughZoom(Integer Row) { return tables_->Y.Snap(Row, extentH_); }

namespace {
// The visible-part entry of a table, or -1 when Index falls outside it.
Integer ViewEntry(const std::vector<Integer>& Table, Integer View, Integer Length, Integer Index) {
  if (Length <= 0 || Index < 0 || (Length > 0 && Index >= Length)) return -1;
  std::size_t i = std::size_t(View) + std::size_t(Index);
  return i < Table.size() ? Table[i] : -1;
}

Integer InverseEntry(const TZoomAxisTable& a, Integer Index) {
  if (a.Length <= 0 || Index < 0) return -1;
  std::size_t i = std::size_t(a.InverseView) + std::size_t(Index);
  return i < a.Inverse.size() ? a.Inverse[i] : -1;
}
}  // namespace

// Removes the centring offset first. Outside the table, it computes, e.g. for zoom 200, a = 31 and
// firstCol_ 10, 15 + 10 = 25.
Integer TMxOrvkCoretampilvcl::ClientToBitmapX(Integer X) {
  Integer a = X - offX_;
  Integer e = ViewEntry(tables_->X.Forward, tables_->X.ForwardView, tables_->X.Length, a);
  if (e >= 0) return e;
  return Integer(Trunc(a * 100.0 / zoomX_ + firstCol_));
}

Integer TMxOrvkCoretampilvcl::ClientToBitmapY(Integer Y) {
  Integer a = Y - offY_;
  Integer e = ViewEntry(tables_->Y.Forward, tables_->Y.ForwardView, tables_->Y.Length, a);
  if (e >= 0) return e;
  return Integer(Trunc(a * 100.0 / zoomY_ + firstRow_));
}

// Outside the table, with zoom 200, snapped origin b = 100 and column 60, it gives (-50 + 60) * 2
// + offX_ = 20 + offX_.
Integer TMxOrvkCoretampilvcl::BitmapToClientX(Integer Column) {
  Integer e = InverseEntry(tables_->X, Column - firstCol_);
  if (e >= 0) return e + offX_;
  Integer b = MapColumnThroughZoom(viewX_);
  return Integer(Round((double(Round(-b * 100.0 / zoomX_)) + Column) * zoomX_ / 100 + offX_));
}

Integer TMxOrvkCoretampilvcl::BitmapToClientY(Integer Row) {
  Integer e = InverseEntry(tables_->Y, Row - firstRow_);
  if (e >= 0) return e + offY_;
  Integer b = MapRowThroughZoom(viewY_);
  return Integer(Round((double(Round(-b * 100.0 / zoomY_)) + Row) * zoomY_ / 100 + offY_));
}

// Zooms so the adjusted rectangle's height fills the view, then scales its corner to the new
// origin. Example: view height 400 and rect height 100 give 400%, and left 30 becomes 120. The
// catch releases the refresh lock before rethrowing, so an exception cannot leave it held.
void TMxOrvkCoretampilvcl::ShowBitmapRect(TRect R) {
  LockRefresh();
  try {
    R = FitBitmapRectToView(R);
    if (R.Height() == 0) {
      UnlockRefresh();
      return;
    }
    double f = double(ViewHeight()) / R.Height();
    SetZoomPercent(f * 100);
    SetViewOriginX(Integer(Round(R.Left * f)));
    SetViewOriginY(Integer(Round(R.Top * f)));
  } catch (...) {
    UnlockRefresh();
    throw;
  }
  UnlockRefresh();
}

// Clamps the corner at 0 and caps the size at the image. It then widens the dimension that is
// relatively smaller to the view's aspect, spreading the growth evenly on both sides. Example:
// view 400x200 and rect 100x100 give width 200, with left moved 50 back.
TRect TMxOrvkCoretampilvcl::FitBitmapRectToView(TRect R) {
  if (IsEmpty()) return R;
  Integer vw = ViewWidth(), vh = ViewHeight();
  Integer l = std::max(0, R.Left), t = std::max(0, R.Top);
  Integer w = std::min(imageWidth_, R.Right - R.Left), h = std::min(imageHeight_, R.Bottom - R.Top);
  if (double(w) / vw >= double(h) / vh) {
    Integer h2 = Integer(Round(double(vh) * w / vw));
    t -= (h2 - h) / 2;
    h = h2;
  } else {
    Integer w2 = Integer(Round(double(vw) * h / vh));
    l -= (w2 - w) / 2;
    w = w2;
  }
  return Rect(l, t, l + w, t + h);
}
