/*
 * Implements the window-system state calls on a TCanvas: save and restore, clip region edits,
 * viewport, window and brush origins, colour and mode setters, and device capabilities. Every
 * function accepts a null canvas and returns that call's failure value. Clip edits write
 * State().Clip, an optional region, then call ClipChanged and report the kind of the effective
 * clip through RegionType. Combining edits start from FrameRegion when no clip is set. Setters
 * return the previous value through Swap, and mode setters reject out-of-range values with 0 and
 * leave the state as it was.
 */
#include "platform/graphics/Gdi.h"

namespace {

// The region the clip functions start from when no clip is selected: the whole frame, in device coordinates.
TRegion FrameRegion(TCanvas* dc) {
  TRect r = dc->DeviceBounds();
  // When the device bounds are empty, the attached bitmap's size is used as the frame instead.
  if (IsRectEmpty(r) && dc->Bitmap()) r = Rect(0, 0, dc->Bitmap()->Width(), dc->Bitmap()->Height());
  // The frame is moved by the negated device origin, and an empty result becomes an empty region.
  OffsetRect(r, -dc->DeviceOrigin().X, -dc->DeviceOrigin().Y);
  return IsRectEmpty(r) ? TRegion() : TRegion(r);
}

// Reports the effective clip, which the canvas derives itself, rather than the stored
// State().Clip.
int ClipKind(TCanvas* dc) { return RegionType(dc->EffectiveClip()); }

TRegion DeviceRect(TCanvas* dc, int left, int top, int right, int bottom) {
  // Both corners are mapped through ToDevice. An empty mapped rectangle gives an empty region, so
  // IntersectClipRect then clips everything and ExcludeClipRect leaves the clip unchanged.
  TPoint a = dc->ToDevice({left, top}), b = dc->ToDevice({right, bottom});
  TRect r{a.X, a.Y, b.X, b.Y};
  return IsRectEmpty(r) ? TRegion() : TRegion(r);
}

// Stores value and returns what slot held before; each setter below uses it to return the previous
// setting.
template <class T>
T Swap(T& slot, T value) {
  T old = slot;
  slot = value;
  return old;
}

}  // namespace

int SaveDC(TCanvas* dc) { return dc ? dc->SaveState() : 0; }

bool RestoreDC(TCanvas* dc, int saved) { return dc && dc->RestoreState(saved); }

int SelectClipRgn(TCanvas* dc, const TRegion* region) {
  if (!dc) return ERROR;
  // The region is copied into the state; a null region removes the clip entirely.
  if (region) dc->State().Clip = *region;
  else dc->State().Clip.reset();
  dc->ClipChanged();
  return ClipKind(dc);
}

int ExtSelectClipRgn(TCanvas* dc, const TRegion* region, int mode) {
  if (!dc) return ERROR;
  // RGN_COPY replaces the clip with region. Any other mode with a null region also removes the
  // clip, just like SelectClipRgn(nullptr).
  if (mode == RGN_COPY || !region) return SelectClipRgn(dc, mode == RGN_COPY ? region : nullptr);
  // Without a clip, the combine starts from the whole frame, so RGN_DIFF cuts a hole out of the
  // full surface rather than out of nothing.
  TRegion current = dc->State().Clip ? *dc->State().Clip : FrameRegion(dc);
  dc->State().Clip = TRegion::Combine(current, *region, mode);
  dc->ClipChanged();
  return ClipKind(dc);
}

int IntersectClipRect(TCanvas* dc, int left, int top, int right, int bottom) {
  if (!dc) return ERROR;
  // Same starting rule as ExtSelectClipRgn: with no clip, the new rectangle is intersected with
  // the whole frame.
  TRegion current = dc->State().Clip ? *dc->State().Clip : FrameRegion(dc);
  dc->State().Clip = TRegion::Combine(current, DeviceRect(dc, left, top, right, bottom), RGN_AND);
  dc->ClipChanged();
  return ClipKind(dc);
}

int ExcludeClipRect(TCanvas* dc, int left, int top, int right, int bottom) {
  if (!dc) return ERROR;
  TRegion current = dc->State().Clip ? *dc->State().Clip : FrameRegion(dc);
  dc->State().Clip = TRegion::Combine(current, DeviceRect(dc, left, top, right, bottom), RGN_DIFF);
  dc->ClipChanged();
  return ClipKind(dc);
}

int OffsetClipRgn(TCanvas* dc, int dx, int dy) {
  if (!dc) return ERROR;
  // With no clip set there is nothing to move, and ClipChanged is not called.
  if (dc->State().Clip) {
    dc->State().Clip->Offset(dx, dy);
    dc->ClipChanged();
  }
  return ClipKind(dc);
}

int GetClipBox(TCanvas* dc, TRect& box) {
  if (!dc) return ERROR;
  // The box comes from ClipRect, while the returned kind comes from the effective clip.
  box = dc->ClipRect();
  return ClipKind(dc);
}

int GetClipRgn(TCanvas* dc, TRegion& region) {
  // Returns 0 both for a null canvas and for no clip; in either case region is left untouched.
  if (!dc || !dc->State().Clip) return 0;
  region = *dc->State().Clip;
  return 1;
}

bool SetViewportOrgEx(TCanvas* dc, int x, int y, TPoint* old) {
  if (!dc) return false;
  // The old origin is read before being overwritten.
  if (old) *old = dc->State().ViewportOrg;
  dc->State().ViewportOrg = {x, y};
  return true;
}

bool GetViewportOrgEx(TCanvas* dc, TPoint* origin) {
  if (!dc || !origin) return false;
  *origin = dc->State().ViewportOrg;
  return true;
}

bool OffsetViewportOrgEx(TCanvas* dc, int dx, int dy, TPoint* old) {
  if (!dc) return false;
  TPoint o = dc->State().ViewportOrg;
  // Built on SetViewportOrgEx, so old receives the origin from before the offset.
  return SetViewportOrgEx(dc, o.X + dx, o.Y + dy, old);
}

bool SetWindowOrgEx(TCanvas* dc, int x, int y, TPoint* old) {
  if (!dc) return false;
  if (old) *old = dc->State().WindowOrg;
  dc->State().WindowOrg = {x, y};
  return true;
}

bool GetWindowOrgEx(TCanvas* dc, TPoint* origin) {
  if (!dc || !origin) return false;
  *origin = dc->State().WindowOrg;
  return true;
}

bool OffsetWindowOrgEx(TCanvas* dc, int dx, int dy, TPoint* old) {
  if (!dc) return false;
  TPoint o = dc->State().WindowOrg;
  return SetWindowOrgEx(dc, o.X + dx, o.Y + dy, old);
}

bool SetBrushOrgEx(TCanvas* dc, int x, int y, TPoint* old) {
  if (!dc) return false;
  if (old) *old = dc->State().BrushOrg;
  dc->State().BrushOrg = {x, y};
  return true;
}

TColor SetBkColor(TCanvas* dc, TColor color) { return dc ? Swap(dc->State().BkColor, color) : TColor(CLR_INVALID); }
TColor GetBkColor(TCanvas* dc) { return dc ? dc->State().BkColor : TColor(CLR_INVALID); }
TColor SetTextColor(TCanvas* dc, TColor color) {
  return dc ? Swap(dc->State().TextColor, color) : TColor(CLR_INVALID);
}
TColor GetTextColor(TCanvas* dc) { return dc ? dc->State().TextColor : TColor(CLR_INVALID); }

int SetBkMode(TCanvas* dc, int mode) {
  // Any mode other than the two background modes returns 0 and changes nothing.
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  return Swap(dc->State().BkMode, mode);
}
int GetBkMode(TCanvas* dc) { return dc ? dc->State().BkMode : 0; }

int SetROP2(TCanvas* dc, int mode) {
  // Accepts only the sixteen mix modes, R2_BLACK through R2_WHITE.
  if (!dc || mode < R2_BLACK || mode > R2_WHITE) return 0;
  return Swap(dc->State().Rop2, mode);
}
int GetROP2(TCanvas* dc) { return dc ? dc->State().Rop2 : 0; }

int SetStretchBltMode(TCanvas* dc, int mode) {
  if (!dc || mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return Swap(dc->State().StretchMode, mode);
}
int GetStretchBltMode(TCanvas* dc) { return dc ? dc->State().StretchMode : 0; }

unsigned SetTextAlign(TCanvas* dc, unsigned align) { return dc ? Swap(dc->State().TextAlign, align) : 0; }
unsigned GetTextAlign(TCanvas* dc) { return dc ? dc->State().TextAlign : 0; }

int SetPolyFillMode(TCanvas* dc, int mode) {
  if (!dc || (mode != ALTERNATE && mode != WINDING)) return 0;
  return Swap(dc->State().PolyFillMode, mode);
}
int GetPolyFillMode(TCanvas* dc) { return dc ? dc->State().PolyFillMode : 0; }

HFONT SelectObject(TCanvas* dc, const HFONT& font) {
  // A null font returns nullptr and keeps the current selection.
  if (!dc || !font) return nullptr;
  return Swap(dc->State().SelectedFont, font);
}

int GetDeviceCaps(TCanvas* dc, int index) {
  switch (index) {
    case LOGPIXELSX:
    // The resolution is a fixed 96 and does not depend on the canvas, even when dc is null.
    case LOGPIXELSY: return 96;
    case PLANES: return 1;
    // With no canvas or no bitmap, 32 bits per pixel is assumed.
    case BITSPIXEL: return dc && dc->Bitmap() ? BitsPerPixel(dc->Bitmap()->PixelFormat()) : 32;
    case HORZRES: return dc ? dc->TargetWidth() : 0;
    case VERTRES: return dc ? dc->TargetHeight() : 0;
    default: return 0;
  }
}
