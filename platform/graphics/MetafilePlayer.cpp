/*
 * Plays metafile records onto a TCanvas, keeping a logical drawing state (s_), a stack of saved
 * copies of it, and a table of created objects in numbered slots. Drawing methods map logical
 * coordinates to device pixels through Transform(), which applies the world transform, then the
 * page mapping, then setup_.Base. They push the state onto the canvas tools with Apply and crop to
 * what shows before rasterizing. The constructor saves the canvas' tools and state and the
 * destructor puts them back. While inPath_ is set, drawing calls draw nothing: some call Skip,
 * others return false.
 */
#include "platform/graphics/MetafilePlayer.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "platform/graphics/Blit.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/MetafileGeometry.h"
#include "platform/graphics/text/FontEngine.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr double kPi = kMetafilePi;
// The widest pen the player draws with, in pixels.
constexpr int kMaxPenWidth = 1 << 12;
// The most pixels a line of text may cover.
constexpr double kMaxTextPixels = double(1 << 26);

int ClampRound(double v) { return MetafileRound(v); }

// Any style not listed, including unknown values, draws solid.
TPenStyle PenStyleOf(int style) {
  switch (style) {
    case PS_DASH: return psDash;
    case PS_DOT: return psDot;
    case PS_DASHDOT: return psDashDot;
    case PS_DASHDOTDOT: return psDashDotDot;
    case PS_NULL: return psClear;
    case PS_INSIDEFRAME: return psInsideFrame;
    default: return psSolid;
  }
}

// The window extent of a metric mapping mode for a device of Mm millimetres.
double MetricExtent(int mode, double mm) {
  switch (mode) {
    case MM_LOMETRIC: return mm * 10;
    case MM_HIMETRIC: return mm * 100;
    case MM_LOENGLISH: return mm * 100 / 25.4;
    case MM_HIENGLISH: return mm * 1000 / 25.4;
    default: return mm * 1440 / 25.4;  // MM_TWIPS
  }
}

// The starting clip when the picture has none, so that combining modes such as RGN_DIFF have an
// area to work on; its ±2^28 matches kMetafileFar.
const TRegion& Everywhere() {
  static const TRegion all(Rect(-(1 << 28), -(1 << 28), 1 << 28, 1 << 28));
  return all;
}

}  // namespace

// Composes this transform followed by n, for points taken as row vectors. Example: this translates
// by Dx = 5 and n scales by M11 = 2; r.Dx = 5 * 2 = 10, so the origin lands at 10.
TAffine TAffine::Then(const TAffine& n) const {
  TAffine r;
  r.M11 = M11 * n.M11 + M12 * n.M21;
  r.M12 = M11 * n.M12 + M12 * n.M22;
  r.M21 = M21 * n.M11 + M22 * n.M21;
  r.M22 = M21 * n.M12 + M22 * n.M22;
  r.Dx = Dx * n.M11 + Dy * n.M21 + n.Dx;
  r.Dy = Dx * n.M12 + Dy * n.M22 + n.Dy;
  return r;
}

bool TAffine::AxisAligned() const {
  // The tolerance is relative to the largest coefficient, so float residue from a 0° or 180° turn
  // still counts as aligned, while a 90° turn (M11 = M22 = 0) does not.
  const double scale = std::max({std::abs(M11), std::abs(M22), std::abs(M12), std::abs(M21)});
  return std::abs(M12) <= scale * 1e-9 && std::abs(M21) <= scale * 1e-9;
}

TMetafilePlayer::TMetafilePlayer(TCanvas& canvas, const TSetup& setup)
    : canvas_(canvas), setup_(setup), objects_(std::size_t(std::max(setup.ObjectSlots, 0))) {
  oldPen_.Assign(canvas.Pen());
  oldBrush_.Assign(canvas.Brush());
  oldFont_.Assign(canvas.Font());
  canvasState_ = canvas.SaveState();
  // outer_ keeps the canvas' own clip, so ApplyClip can intersect every clip of the picture with
  // it.
  outer_ = canvas.State().Clip;
  // The origins are zeroed because every mapping is done in Transform(); leftover canvas origins
  // would shift it again.
  canvas.State().ViewportOrg = {};
  canvas.State().WindowOrg = {};
  canvas.State().BrushOrg = {};
  if (setup.FixedViewport) {
    s_.MapMode = MM_ANISOTROPIC;
    s_.WindowOrg = {double(setup.Window.Left), double(setup.Window.Top)};
    // A picture that names no window of its own is drawn one unit to a pixel.
    const TRect& w = setup.Window.Width() && setup.Window.Height() ? setup.Window : setup.Viewport;
    if (w.Width() && w.Height()) s_.WindowExt = {double(w.Width()), double(w.Height())};
  }
  s_.Font.lfFaceName = "System";
}

TMetafilePlayer::~TMetafilePlayer() {
  // The tools first: their change events write into the state, which then comes back whole.
  canvas_.Pen()->Assign(&oldPen_);
  canvas_.Brush()->Assign(&oldBrush_);
  canvas_.Font()->Assign(&oldFont_);
  canvas_.RestoreState(canvasState_);
}

// ---- objects ----

int TMetafilePlayer::FreeSlot() const {
  // No slot below the hint is free: a long file of objects costs no scan of the whole table each.
  for (std::size_t i = freeHint_; i < objects_.size(); ++i) {
    // freeHint_ can change in this const method; a found slot is not claimed, so the same index
    // comes back until Create fills it.
    if (objects_[i].Kind == TObject::None) {
      freeHint_ = i;
      return int(i);
    }
  }
  // With no free slot the hint moves past the end, so later calls scan nothing until DeleteObject
  // lowers it.
  freeHint_ = objects_.size();
  return -1;
}

bool TMetafilePlayer::Create(int slot, TObject object) {
  // Whatever the slot held is replaced; SlotOk refuses slots outside the table.
  if (!SlotOk(slot)) return false;
  objects_[std::size_t(slot)] = std::move(object);
  return true;
}

bool TMetafilePlayer::CreatePen(int slot, const TLogPen& pen) {
  TObject o;
  o.Kind = TObject::Pen;
  o.PenValue = pen;
  return Create(slot, std::move(o));
}

bool TMetafilePlayer::CreateBrush(int slot, const TLogBrush& brush) {
  TObject o;
  o.Kind = TObject::Brush;
  o.BrushValue = brush;
  return Create(slot, std::move(o));
}

bool TMetafilePlayer::CreateFont(int slot, const LOGFONT& font) {
  TObject o;
  o.Kind = TObject::Font;
  o.FontValue = font;
  return Create(slot, std::move(o));
}

bool TMetafilePlayer::CreatePalette(int slot, std::vector<TPaletteEntry> entries) {
  TObject o;
  o.Kind = TObject::Palette;
  o.Entries = std::move(entries);
  return Create(slot, std::move(o));
}

bool TMetafilePlayer::CreateRegion(int slot, std::vector<TRect> rects) {
  TObject o;
  o.Kind = TObject::Region;
  o.Rects = std::move(rects);
  return Create(slot, std::move(o));
}

bool TMetafilePlayer::CreatePlaceholder(int slot) {
  TObject o;
  o.Kind = TObject::Placeholder;
  return Create(slot, std::move(o));
}

// The object's value is copied into the state, so deleting the slot later leaves the selection in
// force. Region objects set the clip, while empty slots and placeholders are refused.
bool TMetafilePlayer::SelectObject(int slot) {
  if (!SlotOk(slot)) return false;
  const TObject& o = objects_[std::size_t(slot)];
  switch (o.Kind) {
    case TObject::Pen: s_.Pen = o.PenValue; return true;
    case TObject::Brush: s_.Brush = o.BrushValue; return true;
    case TObject::Font: s_.Font = o.FontValue; return true;
    case TObject::Palette: s_.Palette = o.Entries; return true;
    case TObject::Region: return SelectClipRegionObject(slot);
    default: return false;
  }
}

bool TMetafilePlayer::SelectStockObject(int index) {
  // Stock indices 0–4 are solid brushes from white to black, 5 a null brush, 6 and 7 white and
  // black pens, 8 a null pen. 10–17 except 15 are fonts (10, 11 and 16 Courier New), and 15 clears
  // the palette. 18 and 19 are accepted without change; every other index returns false.
  static const TColor grays[] = {clWhite, TColor(0xC0C0C0), TColor(0x808080), TColor(0x404040), clBlack};
  if (index >= 0 && index <= 4) {
    s_.Brush = {BS_SOLID, grays[index], 0};
  } else if (index == 5) {
    s_.Brush = {BS_NULL, clWhite, 0};
  } else if (index == 6 || index == 7) {
    s_.Pen = {PS_SOLID, 0, true, index == 6 ? clWhite : clBlack};
  } else if (index == 8) {
    s_.Pen = {PS_NULL, 0, true, clBlack};
  } else if (index >= 10 && index <= 17 && index != 15) {
    s_.Font = LOGFONT{};
    s_.Font.lfFaceName = index == 10 || index == 11 || index == 16 ? "Courier New" : "System";
  } else if (index == 15) {
    s_.Palette.clear();
  } else {
    return index == 18 || index == 19;  // the DC pen and brush keep their colours
  }
  return true;
}

bool TMetafilePlayer::DeleteObject(int slot) {
  if (!SlotOk(slot)) return false;
  objects_[std::size_t(slot)] = TObject{};
  // The hint is lowered so FreeSlot finds this slot again.
  freeHint_ = std::min(freeHint_, std::size_t(slot));
  return true;
}

bool TMetafilePlayer::SetPaletteEntries(int slot, int first, const std::vector<TPaletteEntry>& entries) {
  if (!SlotOk(slot) || objects_[std::size_t(slot)].Kind != TObject::Palette || first < 0) return false;
  std::vector<TPaletteEntry>& table = objects_[std::size_t(slot)].Entries;
  // The table never grows: with 4 entries, first = 3 and 2 new values, only table[3] is written.
  for (std::size_t i = 0; i < entries.size() && std::size_t(first) + i < table.size(); ++i)
    table[std::size_t(first) + i] = entries[i];
  return true;
}

// Averages each channel over every pixel. A pattern half black, half white gives 127.5, which
// rounds to 128 per channel. Rows arrive as 0x00RRGGBB and red goes to the low byte of TColor.
TColor TMetafilePlayer::PatternColor(const TBitmap& pattern) {
  const TPixelView view = pattern.View();
  if (view.Empty()) return clBlack;
  std::vector<std::uint32_t> row(std::size_t(view.Width));
  double sum[3] = {0, 0, 0};
  for (int y = 0; y < view.Height; ++y) {
    ReadRowXrgb(view, y, 0, view.Width, row.data());
    for (std::uint32_t v : row) sum[0] += (v >> 16) & 255, sum[1] += (v >> 8) & 255, sum[2] += v & 255;
  }
  const double n = double(view.Width) * view.Height;
  return TColor(int(std::lround(sum[0] / n)) | int(std::lround(sum[1] / n)) << 8 | int(std::lround(sum[2] / n)) << 16);
}

// ---- state ----

void TMetafilePlayer::SaveDC() { saved_.push_back(s_); }

bool TMetafilePlayer::RestoreDC(int relative) {
  // Negative values count back from the top: -1 with 3 saves gives depth 2, restoring saved_[2]
  // and leaving 2. Positive values are 1-based from the bottom, so 1 restores the first save and
  // empties the stack; 0 is refused. long long keeps the sum from wrapping.
  const long long depth = relative < 0 ? (long long)saved_.size() + relative : (long long)relative - 1;
  if (depth < 0 || depth >= (long long)saved_.size()) return false;
  // The restored entry and every one above it are dropped.
  s_ = saved_[std::size_t(depth)];
  saved_.resize(std::size_t(depth));
  return true;
}

void TMetafilePlayer::SetMapMode(int mode) {
  // Modes outside the known range leave the state unchanged.
  if (mode < MM_TEXT || mode > MM_ANISOTROPIC) return;
  if (setup_.FixedViewport) {
    // The destination is the viewport: only the choice of keeping the aspect remains.
    s_.MapMode = mode == MM_ISOTROPIC ? MM_ISOTROPIC : MM_ANISOTROPIC;
    return;
  }
  s_.MapMode = mode;
}

void TMetafilePlayer::SetWindowExt(TPointF e) {
  // Transform divides by WindowExt, so zero or non-finite extents are ignored.
  if (e.X != 0 && e.Y != 0 && std::isfinite(e.X) && std::isfinite(e.Y)) s_.WindowExt = e;
}

void TMetafilePlayer::SetViewportOrg(TPointF p) {
  if (!setup_.FixedViewport) s_.ViewportOrg = p;
}

void TMetafilePlayer::SetViewportExt(TPointF e) {
  if (!setup_.FixedViewport && e.X != 0 && e.Y != 0 && std::isfinite(e.X) && std::isfinite(e.Y)) s_.ViewportExt = e;
}

void TMetafilePlayer::OffsetViewportOrg(TPointF d) {
  if (!setup_.FixedViewport) s_.ViewportOrg = {s_.ViewportOrg.X + d.X, s_.ViewportOrg.Y + d.Y};
}

void TMetafilePlayer::ScaleWindowExt(double xNum, double xDen, double yNum, double yDen) {
  // This goes through SetWindowExt so the same zero and finiteness checks apply to the scaled
  // result.
  if (xDen != 0 && yDen != 0) SetWindowExt({s_.WindowExt.X * xNum / xDen, s_.WindowExt.Y * yNum / yDen});
}

void TMetafilePlayer::ScaleViewportExt(double xNum, double xDen, double yNum, double yDen) {
  if (xDen != 0 && yDen != 0) SetViewportExt({s_.ViewportExt.X * xNum / xDen, s_.ViewportExt.Y * yNum / yDen});
}

bool TMetafilePlayer::SetWorldTransform(const TAffine& x) {
  // A zero or non-finite determinant or offset is refused and the old transform kept, so every
  // mapped point stays finite and the transform stays invertible.
  const double d = x.Determinant();
  if (!std::isfinite(d) || d == 0 || !std::isfinite(x.Dx) || !std::isfinite(x.Dy)) return false;
  s_.World = x;
  return true;
}

bool TMetafilePlayer::ModifyWorldTransform(const TAffine& x, int mode) {
  // Mode 1 resets to identity; 2 applies x before the current transform, 3 after it; 4 replaces
  // it. Other modes are refused.
  switch (mode) {
    case 1: s_.World = TAffine{}; return true;
    case 2: return SetWorldTransform(x.Then(s_.World));
    case 3: return SetWorldTransform(s_.World.Then(x));
    case 4: return SetWorldTransform(x);
    default: return false;
  }
}

void TMetafilePlayer::SetRop2(int mode) {
  // Modes outside the raster-op range are ignored.
  if (mode >= R2_BLACK && mode <= R2_WHITE) s_.Rop2 = mode;
}

// ---- coordinates ----

TAffine TMetafilePlayer::Transform() const {
  TPointF winOrg = s_.WindowOrg, winExt = s_.WindowExt, vpOrg = s_.ViewportOrg, vpExt = s_.ViewportExt;
  // With a fixed viewport, the setup's rectangle overrides any viewport the picture set.
  if (setup_.FixedViewport) {
    vpOrg = {double(setup_.Viewport.Left), double(setup_.Viewport.Top)};
    vpExt = {double(setup_.Viewport.Width()), double(setup_.Viewport.Height())};
  }
  double sx = 1, sy = 1;
  // Metric example: 1000 pixels across 200 mm in MM_LOMETRIC gives sx = 1000 / 2000 = 0.5 pixel
  // per unit, and sy = -0.5, so logical y grows upward.
  switch (s_.MapMode) {
    case MM_TEXT: break;
    case MM_ISOTROPIC:
    case MM_ANISOTROPIC:
      sx = vpExt.X / winExt.X;
      sy = vpExt.Y / winExt.Y;
      if (s_.MapMode == MM_ISOTROPIC) {
        // Isotropic keeps the smaller magnitude on both axes with each sign: sx = 2, sy = -3
        // become 2 and -2.
        const double m = std::min(std::abs(sx), std::abs(sy));
        sx = std::copysign(m, sx);
        sy = std::copysign(m, sy);
      }
      break;
    default:
      sx = setup_.DevicePixels.cx / MetricExtent(s_.MapMode, setup_.DeviceMillimeters.cx);
      sy = -setup_.DevicePixels.cy / MetricExtent(s_.MapMode, setup_.DeviceMillimeters.cy);
      break;
  }
  TAffine page;
  page.M11 = sx;
  page.M22 = sy;
  // The offset makes the window origin land on the viewport origin: winOrg.X * sx + Dx = vpOrg.X.
  page.Dx = vpOrg.X - winOrg.X * sx;
  page.Dy = vpOrg.Y - winOrg.Y * sy;
  return s_.World.Then(page).Then(setup_.Base);
}

TPoint TMetafilePlayer::Device(TPointF p) const {
  const TPointF d = Transform().Apply(p);
  return {ClampRound(d.X), ClampRound(d.Y)};
}

std::vector<TPoint> TMetafilePlayer::Device(const std::vector<TPointF>& points) const {
  // The transform is built once for all points, unlike the single-point overload, which rebuilds
  // it on each call.
  const TAffine t = Transform();
  std::vector<TPoint> out;
  out.reserve(points.size());
  for (const TPointF& p : points) {
    const TPointF d = t.Apply(p);
    out.push_back({ClampRound(d.X), ClampRound(d.Y)});
  }
  return out;
}

TRect TMetafilePlayer::DeviceBox(const TRect& box) const {
  const TPoint a = Device(TPointF{double(box.Left), double(box.Top)});
  const TPoint b = Device(TPointF{double(box.Right), double(box.Bottom)});
  // Only the two given corners are mapped and then ordered, so a flipped axis still yields a
  // normalized rectangle.
  return Rect(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y));
}

TColor TMetafilePlayer::Resolve(TColor c) const {
  const std::uint32_t v = std::uint32_t(c);
  // A high byte of 1 marks a palette index in the low 16 bits; 0x01000003 reads entry 3, and an
  // index past the palette gives black. Any other high byte is dropped.
  if ((v >> 24) == 1) {
    const std::size_t index = v & 0xFFFF;
    if (index >= s_.Palette.size()) return clBlack;
    const TPaletteEntry& e = s_.Palette[index];
    return TColor(e.peRed | e.peGreen << 8 | e.peBlue << 16);
  }
  return TColor(v & 0xFFFFFF);
}

void TMetafilePlayer::Apply(bool pen, bool brush) {
  if (pen) {
    TPen* p = canvas_.Pen();
    p->SetStyle(PenStyleOf(s_.Pen.Style));
    p->SetColor(Resolve(s_.Pen.Color));
    int width = 1;
    if (!s_.Pen.Cosmetic && s_.Pen.Width > 0) {
      // A geometric pen scales by sqrt|det|, the mean linear scale. A world scale of 2 on both
      // axes has det 4, so width 3 draws 6 pixels. Cosmetic or zero-width pens stay 1.
      const double scale = std::sqrt(std::abs(Transform().Determinant()));
      width = std::clamp(ClampRound(s_.Pen.Width * scale), 1, kMaxPenWidth);
    }
    p->SetWidth(width);
  }
  if (brush) {
    TBrush* b = canvas_.Brush();
    b->SetColor(Resolve(s_.Brush.Color));
    if (s_.Brush.Style == BS_NULL) {
      b->SetStyle(bsClear);
    } else if (s_.Brush.Style == BS_HATCHED) {
      // Hatch codes 0–5 map onto consecutive styles from bsHorizontal; the clamp puts out-of-range
      // codes on the end styles.
      b->SetStyle(TBrushStyle(int(bsHorizontal) + std::clamp(s_.Brush.Hatch, 0, 5)));
    } else {
      b->SetStyle(bsSolid);
    }
  }
  // The tools' change events set some of these; the picture's own values win.
  TCanvas::TState& st = canvas_.State();
  st.BkColor = Resolve(s_.BkColor);
  st.TextColor = Resolve(s_.TextColor);
  st.BkMode = s_.BkMode == TRANSPARENT ? TRANSPARENT : OPAQUE;
  st.Rop2 = s_.Rop2;
  st.PolyFillMode = s_.PolyFillMode;
  st.StretchMode = s_.StretchMode;
  // TA_UPDATECP is kept out of the canvas because Text moves s_.Current itself.
  st.TextAlign = s_.TextAlign & ~unsigned(TA_UPDATECP);
  ApplyClip(s_.Clip);
}

void TMetafilePlayer::ApplyClip(const std::optional<TRegion>& clip) {
  std::optional<TRegion> wanted = outer_;
  if (clip) wanted = outer_ ? TRegion::Combine(*outer_, *clip, RGN_AND) : *clip;
  TCanvas::TState& st = canvas_.State();
  // ClipChanged runs only when the region really differs, so repeated Apply calls with an
  // unchanged clip cost no rebuild.
  if (st.Clip.has_value() == wanted.has_value() && (!wanted || *st.Clip == *wanted)) return;
  st.Clip = std::move(wanted);
  canvas_.ClipChanged();
}

// ---- clipping ----

void TMetafilePlayer::CombineClip(const TRegion& area, int mode) {
  // RGN_COPY replaces the clip. Other modes combine with the current clip, or with Everywhere when
  // there is none, so RGN_DIFF with no clip leaves everything except area.
  if (mode == RGN_COPY) {
    s_.Clip = area;
    return;
  }
  s_.Clip = TRegion::Combine(s_.Clip ? *s_.Clip : Everywhere(), area, mode);
}

void TMetafilePlayer::IntersectClipRect(const TRect& logical) {
  std::vector<TSpan> spans;
  const TAffine t = Transform();
  const TPointF corners[4] = {t.Apply({double(logical.Left), double(logical.Top)}),
                              t.Apply({double(logical.Right), double(logical.Top)}),
                              t.Apply({double(logical.Right), double(logical.Bottom)}),
                              t.Apply({double(logical.Left), double(logical.Bottom)})};
  // An axis-aligned rectangle is just its device box. A rotated one is cut to Bound() and
  // rasterized to spans, so the region stays finite. An empty cut gives an empty region, which
  // clips everything away.
  if (t.AxisAligned()) {
    const TRect box = DeviceBox(logical);
    // An empty box gives an empty region, so the intersection hides all drawing.
    CombineClip(IsRectEmpty(box) ? TRegion() : TRegion(box), RGN_AND);
    return;
  }
  const std::vector<TPointF> cut = ClipRing({corners, corners + 4}, Bound());
  if (!cut.empty()) PolygonSpansF(cut.data(), int(cut.size()), WINDING, spans);
  CombineClip(TRegion::FromSpans(std::move(spans)), RGN_AND);
}

void TMetafilePlayer::ExcludeClipRect(const TRect& logical) {
  // Only the two mapped corners are used, so the excluded area is their device box.
  const TRect box = DeviceBox(logical);
  if (!IsRectEmpty(box)) CombineClip(TRegion(box), RGN_DIFF);
}

void TMetafilePlayer::OffsetClip(TPointF logical) {
  if (!s_.Clip) return;
  const TAffine t = Transform();
  // The offset is mapped as a vector: the difference of two mapped points drops translation. With
  // scale 2 and Dx 100, logical 5 gives 110 - 100 = 10 pixels.
  const TPointF a = t.Apply({0, 0}), b = t.Apply(logical);
  s_.Clip->Offset(ClampRound(b.X - a.X), ClampRound(b.Y - a.Y));
}

void TMetafilePlayer::SelectClipDevice(const std::optional<TRegion>& device, int mode) {
  // A null region with RGN_COPY removes the clip; with any other mode it changes nothing.
  if (!device) {
    if (mode == RGN_COPY) s_.Clip.reset();
    return;
  }
  std::vector<TRect> rects;
  for (const TRect& r : device->Rects()) {
    // These rectangles are already in device units, so only setup_.Base is applied, not the world
    // or page mapping.
    const TPointF a = setup_.Base.Apply({double(r.Left), double(r.Top)});
    const TPointF b = setup_.Base.Apply({double(r.Right), double(r.Bottom)});
    rects.push_back(Rect(ClampRound(std::min(a.X, b.X)), ClampRound(std::min(a.Y, b.Y)),
                         ClampRound(std::max(a.X, b.X)), ClampRound(std::max(a.Y, b.Y))));
  }
  // Modes outside RGN_AND..RGN_COPY leave the clip unchanged.
  if (mode < RGN_AND || mode > RGN_COPY) return;
  CombineClip(TRegion::FromRects(std::move(rects)), mode);
}

bool TMetafilePlayer::SelectClipRegionObject(int slot) {
  if (!SlotOk(slot) || objects_[std::size_t(slot)].Kind != TObject::Region) return false;
  std::vector<TRect> rects;
  // The object's rectangles go through the full transform and replace the clip; no other mode is
  // applied.
  for (const TRect& r : objects_[std::size_t(slot)].Rects) rects.push_back(DeviceBox(r));
  s_.Clip = TRegion::FromRects(std::move(rects));
  return true;
}

// ---- drawing ----

void TMetafilePlayer::SetPixel(TPointF p, TColor color) {
  if (inPath_) return Skip();
  // Apply without tools still pushes colours, modes and the clip.
  Apply(false, false);
  const TPoint d = Device(p);
  canvas_.SetPixels(d.X, d.Y, Resolve(color));
}

void TMetafilePlayer::Text(TPointF p, const std::string& utf8, unsigned options, const TRect* rect) {
  if (inPath_) return Skip();
  const TAffine t = Transform();
  Apply(false, false);
  const TRect box = rect ? DeviceBox(*rect) : TRect{};
  // With ETO_OPAQUE the box is filled in the background colour before the text, and before any
  // ETO_CLIPPED narrowing.
  if (rect && (options & ETO_OPAQUE) && !IsRectEmpty(box)) {
    TBrush* b = canvas_.Brush();
    b->SetColor(Resolve(s_.BkColor));
    b->SetStyle(bsSolid);
    canvas_.FillRect(box);
  }
  // The font at its size on the canvas, turned with the picture's x axis.
  LOGFONT font = s_.Font;
  // The lengths of the mapped x and y axes scale the font. The height keeps its sign (±4096)
  // because negative heights have their own meaning; the width stays at 0 or more.
  const double xScale = std::hypot(t.M11, t.M12), yScale = std::hypot(t.M21, t.M22);
  font.lfHeight = std::clamp(ClampRound(font.lfHeight * yScale), -4096, 4096);
  font.lfWidth = std::clamp(ClampRound(font.lfWidth * xScale), 0, 4096);
  // The turn is in tenths of a degree. With M11 = 0 and M12 = -1, atan2(1, 0) is 90°, giving 900.
  // fmod keeps the sum inside ±3600.
  const double turn = std::atan2(-t.M12, t.M11) * 1800 / kPi;
  font.lfEscapement = int(std::lround(std::fmod(font.lfEscapement + turn, 3600.0)));
  font.lfOrientation = font.lfEscapement;
  canvas_.Font()->SetHandle(CreateFontIndirect(font));
  // The new font's change events overwrite canvas state, so Apply runs again to restore the
  // picture's values.
  Apply(false, false);
  if (rect && (options & ETO_CLIPPED)) {
    std::optional<TRegion> clip = s_.Clip;
    const TRegion area = IsRectEmpty(box) ? TRegion() : TRegion(box);
    // The narrowed clip holds only for this text; the next Apply brings back s_.Clip.
    clip = clip ? TRegion::Combine(*clip, area, RGN_AND) : area;
    ApplyClip(clip);
  }
  // The line is rendered whole before it is placed: one larger than a big picture is refused.
  const TSize extent = canvas_.TextExtent(utf8);
  // For example, 10000 × 10000 = 1e8 exceeds 2^26 ≈ 6.7e7, so the line is skipped.
  if (double(extent.cx) * extent.cy > kMaxTextPixels) return Skip();
  const bool updateCp = s_.TextAlign & TA_UPDATECP;
  const TPoint at = Device(updateCp ? s_.Current : p);
  canvas_.TextOut(at.X, at.Y, utf8);
  if (updateCp && xScale > 0) {
    // The current position moves past the text, along the picture's x axis.
    const double width = canvas_.TextWidth(utf8) / xScale;
    const unsigned horizontal = s_.TextAlign & TA_CENTER;
    const double step = horizontal == TA_CENTER ? 0 : horizontal == TA_RIGHT ? -width : width;
    s_.Current.X += std::copysign(step, t.M11);
  }
}

void TMetafilePlayer::AnsiText(TPointF p, std::string_view bytes, unsigned options, const TRect* rect) {
  // With a symbol charset the font engine maps the bytes; otherwise each byte is read as Latin-1.
  const std::string text = s_.Font.lfCharSet == SYMBOL_CHARSET ? FontEngine::SymbolText(FontDescOf(s_.Font), bytes)
                                                                : Latin1ToUTF8(bytes);
  Text(p, text, options, rect);
}

bool TMetafilePlayer::Place(double x, double y, double width, double height, const TBitmap& picture,
                            const TRect& source, TPlacement& out) const {
  const TAffine t = Transform();
  const TPointF a = t.Apply({x, y}), b = t.Apply({x + width, y + height});
  // Only the part of the source inside the picture is read; the destination shrinks with it.
  const int pw = picture.Width(), ph = picture.Height();
  const double sx0 = source.Left, sy0 = source.Top, sx1 = source.Right, sy1 = source.Bottom;
  if (sx1 == sx0 || sy1 == sy0) return false;
  // The source is cut to the bitmap. For source 0–100 on a 50-pixel-wide bitmap drawn to device
  // 0–200, cx1 = 50, and along maps the cut to 0–100, halving the destination.
  const double cx0 = std::clamp(std::min(sx0, sx1), 0.0, double(pw)), cx1 = std::clamp(std::max(sx0, sx1), 0.0, double(pw));
  const double cy0 = std::clamp(std::min(sy0, sy1), 0.0, double(ph)), cy1 = std::clamp(std::max(sy0, sy1), 0.0, double(ph));
  if (cx1 <= cx0 || cy1 <= cy0) return false;
  auto along = [](double from, double to, double s0, double s1, double v) { return from + (to - from) * (v - s0) / (s1 - s0); };
  // A source given right-to-left or bottom-to-top draws mirrored; Source itself is stored
  // normalized.
  out.FlipX = sx1 < sx0;
  out.FlipY = sy1 < sy0;
  const TPointF a2{along(a.X, b.X, sx0, sx1, out.FlipX ? cx1 : cx0), along(a.Y, b.Y, sy0, sy1, out.FlipY ? cy1 : cy0)};
  const TPointF b2{along(a.X, b.X, sx0, sx1, out.FlipX ? cx0 : cx1), along(a.Y, b.Y, sy0, sy1, out.FlipY ? cy0 : cy1)};
  out.X = ClampRound(a2.X);
  out.Y = ClampRound(a2.Y);
  out.Width = ClampRound(b2.X) - out.X;
  out.Height = ClampRound(b2.Y) - out.Y;
  out.Source = Rect(int(cx0), int(cy0), int(cx1), int(cy1));
  // Width and Height may be negative under a mirroring transform; only zero is refused.
  return out.Width != 0 && out.Height != 0;
}

TRect TMetafilePlayer::TPlacement::Dest() const {
  return Rect(std::min(X, X + Width), std::min(Y, Y + Height), std::max(X, X + Width), std::max(Y, Y + Height));
}

bool TMetafilePlayer::Near(const TPlacement& at) const {
  TRect inside;
  // True only when the whole destination lies inside Bound(); then StretchBlt can be used
  // directly.
  return IntersectRect(inside, at.Dest(), Bound()) && inside == at.Dest();
}

bool TMetafilePlayer::VisiblePart(const TBitmap& picture, const TPlacement& at, TBitmap& part, TRect& visible) const {
  // visible is the destination cut to the canvas clip rectangle; nothing is built when they do not
  // meet.
  if (!IntersectRect(visible, at.Dest(), canvas_.ClipRect())) return false;
  part.SetPixelFormat(pf32bit);
  part.SetSize(visible.Width(), visible.Height());
  const TPixelView from = picture.View(), to = part.View();
  const TRect& s = at.Source;
  std::vector<std::uint32_t> row(std::size_t(from.Width));
  // Each pixel from the source pixel its centre falls on.
  auto pick = [](int v, int start, int extent, int first, int count, bool flip) {
    // Centre sampling: with at.X = 0, a width of 1000 and 10 source pixels, pixel 155 gives k =
    // floor(155.5 / 1000 * 10) = 1. The clamp keeps edge pixels inside the source.
    const int k = std::clamp(int(std::floor((v + 0.5 - start) / extent * count)), 0, count - 1);
    return flip ? first + count - 1 - k : first + k;
  };
  for (int j = 0; j < visible.Height(); ++j) {
    // The source row is read once per destination row, then sampled across.
    ReadRowXrgb(from, pick(visible.Top + j, at.Y, at.Height, s.Top, s.Height(), at.FlipY), 0, from.Width, row.data());
    auto* out = reinterpret_cast<std::uint32_t*>(to.Row(j));
    for (int i = 0; i < visible.Width(); ++i)
      out[i] = row[std::size_t(pick(visible.Left + i, at.X, at.Width, s.Left, s.Width(), at.FlipX))];
  }
  return true;
}

void TMetafilePlayer::Picture(double x, double y, double width, double height, const TBitmap& picture,
                              const TRect& source, DWORD rop) {
  if (inPath_) return Skip();
  TPlacement at;
  if (!Place(x, y, width, height, picture, source, at)) return;
  Apply(false, true);
  if (!Near(at)) {
    // Stretched far beyond the canvas: only the part that shows is made, pixel for pixel.
    TBitmap part;
    TRect visible;
    if (!VisiblePart(picture, at, part, visible)) return;
    BitBlt(&canvas_, visible.Left, visible.Top, visible.Width(), visible.Height(), part.Canvas(), 0, 0, rop);
    return;
  }
  TCanvas from(const_cast<TBitmap*>(&picture));
  const TRect& s = at.Source;
  // Negative source extents starting from the last column or row make StretchBlt mirror the
  // picture.
  StretchBlt(&canvas_, at.X, at.Y, at.Width, at.Height, &from, at.FlipX ? s.Right - 1 : s.Left,
             at.FlipY ? s.Bottom - 1 : s.Top, at.FlipX ? -s.Width() : s.Width(), at.FlipY ? -s.Height() : s.Height(), rop);
}

bool TMetafilePlayer::TransparentPicture(double x, double y, double width, double height, TBitmap& picture,
                                         const TRect& source, TColor transparent) {
  // Inside a path, and for mirrored placements, nothing is drawn and false is returned.
  if (inPath_) return false;
  TPlacement at;
  if (!Place(x, y, width, height, picture, source, at) || at.FlipX || at.FlipY) return false;
  Apply(false, false);
  const TColor key = Resolve(transparent);
  if (!Near(at)) {
    TBitmap part;
    TRect visible;
    if (VisiblePart(picture, at, part, visible)) DrawBitmapView(&canvas_, visible, part.View(), SRCCOPY, &key);
    return true;
  }
  // The source's part as a view of its own rows.
  picture.SetPixelFormat(pf32bit);
  TPixelView view = picture.View();
  // Bits moves to the source's top-left pixel and the size narrows to Source, so DrawBitmapView
  // reads only that part without a copy.
  view.Bits = view.Row(at.Source.Top) + 4 * at.Source.Left;
  view.Width = at.Source.Width();
  view.Height = at.Source.Height();
  DrawBitmapView(&canvas_, Bounds(at.X, at.Y, at.Width, at.Height), view, SRCCOPY, &key);
  return true;
}

bool TMetafilePlayer::AlphaPicture(double x, double y, double width, double height, TBitmap& picture,
                                   const TRect& source, int constantAlpha, bool perPixel) {
  if (inPath_) return false;
  TPlacement at;
  // Negative extents are refused along with flips because the sampling below steps forward from
  // at.X and at.Y.
  if (!Place(x, y, width, height, picture, source, at) || at.Width < 0 || at.Height < 0 || at.FlipX || at.FlipY)
    return false;
  Apply(false, false);
  // Only the part on the canvas is built: premultiplied rows, each destination pixel from the
  // source pixel it falls on.
  TRect visible;
  // Nothing on the canvas still counts as drawn, so true is returned.
  if (!IntersectRect(visible, Bounds(at.X, at.Y, at.Width, at.Height), canvas_.ClipRect())) return true;
  picture.SetPixelFormat(pf32bit);
  const TPixelView view = picture.View();
  const int w = visible.Width(), h = visible.Height();
  std::vector<std::uint8_t> bgra(std::size_t(w) * std::size_t(h) * 4);
  const TRect& s = at.Source;
  for (int j = 0; j < h; ++j) {
    // The product is taken in 64 bits so large destinations cannot overflow. Row 50 of a 200-row
    // destination over a 100-row source reads source row 25.
    const int sy = s.Top + int(std::int64_t(visible.Top + j - at.Y) * s.Height() / at.Height);
    const Byte* row = view.Row(sy);
    std::uint8_t* out = bgra.data() + std::size_t(j) * std::size_t(w) * 4;
    for (int i = 0; i < w; ++i, out += 4) {
      const int sx = s.Left + int(std::int64_t(visible.Left + i - at.X) * s.Width() / at.Width);
      const Byte* p = row + 4 * sx;
      const int alpha = perPixel ? p[3] : 255;
      // Premultiplied or opaque, the colours scale with the constant alpha alike.
      for (int c = 0; c < 3; ++c) out[c] = std::uint8_t(std::min(p[c], Byte(alpha)) * constantAlpha / 255);
      out[3] = std::uint8_t(alpha * constantAlpha / 255);
    }
  }
  canvas_.BlendPremultiplied(visible.Left, visible.Top, w, h, bgra.data(), w * 4);
  return true;
}

bool TMetafilePlayer::Gradient(std::vector<TRIVERTEX> vertices, const std::vector<GRADIENT_RECT>& rects, bool vertical) {
  // Only axis-aligned transforms are drawn. Vertices arrive by value, so mapping them to device
  // units leaves the caller's copy alone.
  if (inPath_ || !Transform().AxisAligned()) return false;
  Apply(false, false);
  for (const GRADIENT_RECT& r : rects)
    if (r.UpperLeft >= vertices.size() || r.LowerRight >= vertices.size()) return false;
  for (TRIVERTEX& v : vertices) {
    const TPoint d = Device(TPointF{double(v.x), double(v.y)});
    v.x = d.X;
    v.y = d.Y;
  }
  // Each rectangle cut to the clip, its colours taken where the cut falls along the gradient,
  // so that a huge rectangle costs only what shows.
  const TRect clip = canvas_.ClipRect();
  for (const GRADIENT_RECT& r : rects) {
    TRIVERTEX a = vertices[r.UpperLeft], b = vertices[r.LowerRight];
    // The two ends are ordered along the gradient so lo ≤ hi.
    if (vertical ? a.y > b.y : a.x > b.x) std::swap(a, b);
    const std::int32_t lo = vertical ? a.y : a.x, hi = vertical ? b.y : b.x;
    const std::int32_t from = std::max(lo, vertical ? clip.Top : clip.Left), to = std::min(hi, vertical ? clip.Bottom : clip.Right);
    if (from >= to) continue;
    auto at = [&](std::int32_t v) {
      TRIVERTEX c = a;
      // f is the fraction along the gradient: lo 0, hi 100 and v 25 give 0.25, so red running from
      // 0 to 0xFF00 becomes 0x3FC0.
      const double f = hi > lo ? double(v - lo) / (hi - lo) : 0;
      c.Red = Word(std::lround(a.Red + (b.Red - a.Red) * f));
      c.Green = Word(std::lround(a.Green + (b.Green - a.Green) * f));
      c.Blue = Word(std::lround(a.Blue + (b.Blue - a.Blue) * f));
      c.Alpha = Word(std::lround(a.Alpha + (b.Alpha - a.Alpha) * f));
      return c;
    };
    TRIVERTEX cut[2] = {at(from), at(to)};
    (vertical ? cut[0].y : cut[0].x) = from;
    (vertical ? cut[1].y : cut[1].x) = to;
    // Across the gradient the rectangle only needs cutting to the clip.
    std::int32_t across0 = std::min(vertical ? a.x : a.y, vertical ? b.x : b.y);
    std::int32_t across1 = std::max(vertical ? a.x : a.y, vertical ? b.x : b.y);
    across0 = std::max(across0, vertical ? clip.Left : clip.Top);
    across1 = std::min(across1, vertical ? clip.Right : clip.Bottom);
    // A rectangle with no clip overlap across the gradient is skipped.
    if (across0 >= across1) continue;
    (vertical ? cut[0].x : cut[0].y) = across0;
    (vertical ? cut[1].x : cut[1].y) = across1;
    const GRADIENT_RECT one{0, 1};
    // Each cut rectangle is drawn as its own two-vertex fill.
    GradientFill(&canvas_, cut, 2, &one, 1, vertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
  }
  return true;
}

void TMetafilePlayer::PatternBlt(double x, double y, double width, double height, DWORD rop) {
  if (inPath_) return Skip();
  Apply(false, true);
  const TPointF a = Transform().Apply({x, y}), b = Transform().Apply({x + width, y + height});
  // Both corners are mapped separately, so the device width and height follow scaling and may be
  // negative under a flip.
  const int dx = ClampRound(a.X), dy = ClampRound(a.Y);
  PatBlt(&canvas_, dx, dy, ClampRound(b.X) - dx, ClampRound(b.Y) - dy, rop);
}

bool TMetafilePlayer::FillRegion(const std::vector<TRect>& logical, int brushSlot) {
  // A brushSlot of 0 or more lends that brush for this fill only; a negative slot keeps the
  // current brush. A wrong slot returns before the brush changes.
  const TLogBrush kept = s_.Brush;
  if (brushSlot >= 0) {
    if (!SlotOk(brushSlot) || objects_[std::size_t(brushSlot)].Kind != TObject::Brush) return false;
    s_.Brush = objects_[std::size_t(brushSlot)].BrushValue;
  }
  Apply(false, true);
  std::vector<TRect> rects;
  for (const TRect& r : logical) rects.push_back(DeviceBox(r));
  for (const TRect& r : TRegion::FromRects(std::move(rects)).Rects()) canvas_.FillRect(r);
  // The state's own brush comes back, so the lent brush does not stay selected.
  s_.Brush = kept;
  return true;
}

bool TMetafilePlayer::FillRegionObject(int regionSlot, int brushSlot) {
  // The region must be a Region object; its logical rectangles are filled through FillRegion.
  if (!SlotOk(regionSlot) || objects_[std::size_t(regionSlot)].Kind != TObject::Region) return false;
  return FillRegion(objects_[std::size_t(regionSlot)].Rects, brushSlot);
}
