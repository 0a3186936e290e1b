// Property setters, cursors, keys and event raisers of the view control.
#include "engine/bitmap/Bitmap.h"
#include "engine/view/View.h"
#include "engine/view/ViewCursors.h"
#include "platform/backend/VirtualKeys.h"
#include "platform/graphics/Graphic.h"

// The requested filter is always remembered, even when it matches the current one and no Update
// runs.
void TMxOrvkCoretampilvcl::SetZoomFilter(TResampleFilter Filter) {
  rememberedZoomFilter_ = Filter;
  if (Filter == zoomFilter_) return;
  zoomFilter_ = Filter;
  Update();
}

// Animation and sizeability of the selection follow the option set; every call lays out again.
void TMxOrvkCoretampilvcl::SetSelectionOptions(TMXORVSelectionOptions Options) {
  selectionOptions_ = Options;
  selection_.Animated = Options.Contains(iesoAnimated);
  selection_.Sizeable = Options.Contains(iesoSizeable);
  Update();
}

void TMxOrvkCoretampilvcl::SetBackgroundStyle(TMXORVBackgroundStyle Style) {
  backgroundStyle_ = Style;
  Invalidate();
  Update();
}

void TMxOrvkCoretampilvcl::SetEnableAlphaChannel(bool Value) {
  enableAlpha_ = Value;
  Update();
}

void TMxOrvkCoretampilvcl::SetDrawVersion(bool Value) {
  drawVersion_ = Value;
  Update();
}

// The picture is assigned into the view's own wallpaper object.
void TMxOrvkCoretampilvcl::SetWallPaper(const TPicture* Picture) {
  wallPaper_->Assign(Picture);
  Update();
}

void TMxOrvkCoretampilvcl::SetWallPaperStyle(TMXORVWallPaperStyle Style) {
  if (wallPaperStyle_ == Style) return;
  wallPaperStyle_ = Style;
  Update();
}

void TMxOrvkCoretampilvcl::SetLegacyBitmap(bool Value) {
  if (legacyBitmap_ == Value) return;
  // The image keeps one owner either way: off, its pixels move to the engine's own storage
  // (memory or a temporary file by size); on, into a platform bitmap it owns.
  GetEngineBitmap()->SetLocation(Value ? ieTBitmap : ieFile);
  // Set after the move so NotifyBitmapObservers and Update see the new mode.
  legacyBitmap_ = Value;
  NotifyBitmapObservers();
  Update();
}

// Only stores the values: no Update or repaint follows.
void TMxOrvkCoretampilvcl::SetChessboardStyle(Integer CellSize, TBrushStyle BrushStyle) {
  chessSize_ = CellSize;
  chessBrush_ = BrushStyle;
}

// Sets the view's own cursor, the one RestoreCursor returns to, and shows it at once; ApplyCursor
// shows a passing cursor and does nothing without an owner.
void TMxOrvkCoretampilvcl::SetCursor(TCursor Id) {
  viewCursor_ = Id;
  TMxOrvkviewvcl::SetCursor(Id);
  shownCursor_ = Id;
  if (Screen) ::SetCursor(Screen->Cursors(Id));
}

void TMxOrvkCoretampilvcl::ApplyCursor(TCursor Id) {
  if (!hasOwner_) return;
  TMxOrvkviewvcl::SetCursor(Id);
  shownCursor_ = Id;
  if (Screen) ::SetCursor(Screen->Cursors(Id));
}

void TMxOrvkCoretampilvcl::RestoreCursor() { ApplyCursor(viewCursor_); }

// With Shift held a cross cursor turns into its add variant; any key released without Shift
// restores the view cursor.
void TMxOrvkCoretampilvcl::KeyDown(std::uint16_t& Key, TShiftState Shift) {
  TMxOrvkviewvcl::KeyDown(Key, Shift);
  if (!Shift.Contains(ssShift)) return;
  if (shownCursor_ == crViewCross)
    ApplyCursor(crViewCrossAdd);
  else if (shownCursor_ == crViewCross2)
    ApplyCursor(crViewCross2Add);
}

void TMxOrvkCoretampilvcl::KeyUp(std::uint16_t& Key, TShiftState Shift) {
  TMxOrvkviewvcl::KeyUp(Key, Shift);
  if (!Shift.Contains(ssShift)) RestoreCursor();
}

// Nothing runs without a handler; SwapSelectionBase is called before and after it, and the handler
// may change NewZoom through the reference.
void TMxOrvkCoretampilvcl::DoZoomIn(double& NewZoom) {
  if (!OnZoomIn) return;
  SwapSelectionBase();
  OnZoomIn(this, NewZoom);
  SwapSelectionBase();
}

void TMxOrvkCoretampilvcl::DoZoomOut(double& NewZoom) {
  if (!OnZoomOut) return;
  SwapSelectionBase();
  OnZoomOut(this, NewZoom);
  SwapSelectionBase();
}
