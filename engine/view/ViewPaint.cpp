// Update (layout), painting through the back buffer, and the view's messages.
#include <algorithm>

#include "engine/bitmap/Bitmap.h"
#include "engine/view/Background.h"
#include "engine/view/View.h"
#include "engine/view/ViewModule.h"
#include "platform/controls/Keyboard.h"
#include "platform/controls/Timers.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Gdi.h"

namespace {
enum { kPresentBitBlt = 0, kPresentHalftone = 1, kPresentDrawDib = 2 };
}

// Remote sessions always get BitBlt; local screens of 8 bits or less get DrawDib, 9 to 23 bits
// halftone StretchBlt (16 bpp gives kPresentHalftone), and 24 or more BitBlt.
Integer TMxOrvkCoretampilvcl::ChoosePresentPath(Integer ScreenBitsPerPixel, bool RemoteSession) {
  if (RemoteSession) return kPresentBitBlt;
  if (ScreenBitsPerPixel <= 8) return kPresentDrawDib;
  if (ScreenBitsPerPixel < 24) return kPresentHalftone;
  return kPresentBitBlt;
}

// Paintable only when not suspended and the state is exactly empty, exactly csDesigning with a
// parent window, or exactly csFreeNotification; any other flag, or a mix, blocks both layout and
// painting.
bool TMxOrvkCoretampilvcl::IsPaintable() {
  if (suspendCount_ > 0) return false;
  const TComponentState state = ComponentState();
  const std::uint64_t bits = state.Bits();
  const TComponentState designing{csDesigning};
  if (bits == designing.Bits() && !HasParentWindow()) return false;
  return bits == 0 || bits == designing.Bits() || bits == TComponentState{csFreeNotification}.Bits();
}

// Runs only when the image size changed since the last call: the mask is reallocated to match and
// a mismatched alpha channel is replaced by an opaque one.
void TMxOrvkCoretampilvcl::SyncMaskAndAlpha() {
  TMXORVBitmap* image = GetEngineBitmap();
  const Integer w = image->Width(), h = image->Height();
  if (w == cachedWidth_ && h == cachedHeight_) return;
  cachedWidth_ = w;
  cachedHeight_ = h;
  if (mask_->Width() != w || mask_->Height() != h) {
    // Update goes on laying out the view, so the selection is dropped without an Update of its own.
    if (selectionExists_ && (w > mask_->Width() || h > mask_->Height())) DropSelection();
    // Keeps the mask's bit depth, or 1 bit if it has none.
    mask_->Allocate(w, h, mask_->BitsPerPixel() ? mask_->BitsPerPixel() : 1);
  }
  TMXORVBitmap* alpha = image->AlphaChannel();
  if (alpha && (alpha->Width() != w || alpha->Height() != h)) {
    auto fresh = std::make_unique<TMXORVBitmap>(w, h, ie8g);
    // 255 in the 8-bit gray channel marks every pixel opaque.
    fresh->Fill(255);
    fresh->SetAlphaFull(true);
    image->ReplaceAlphaChannel(std::move(fresh));
  }
}

// Pulls an origin past the current maximum back, never below 0, e.g. after zooming out; it never
// raises the origin.
void TMxOrvkCoretampilvcl::ClampOriginDown() {
  Integer mx, my;
  GetMaxViewOrigin(mx, my);
  bool changed = false;
  if (viewX_ > mx) viewX_ = std::max(mx, 0), changed = true;
  if (viewY_ > my) viewY_ = std::max(my, 0), changed = true;
  if (changed) DoViewChange(0);
}

// Steps run in order: layer sizes, auto zoom when enabled and the image is non-empty, mask and
// alpha sizes, then outside design time origin limits and scroll bars, and finally the displayed
// extent and a full repaint.
void TMxOrvkCoretampilvcl::Update() {
  if (!IsPaintable()) return;
  // While a worker thread writes the image, the layout waits for its MXM_UPDATE.
  const std::unique_lock<std::recursive_mutex> hold = HoldImage();
  if (!hold.owns_lock()) return;
  // updating_ is restored, not cleared, so a nested Update leaves an outer one's flag set; WM_SIZE
  // checks it.
  const bool wasUpdating = updating_;
  updating_ = true;
  SyncLayerSizes();
  if ((autoStretch_ || autoShrink_ || autoFit_) && imageWidth_ > 0 && imageHeight_ > 0) ApplyAutoZoom();
  SyncMaskAndAlpha();
  if (!ComponentState().Contains(csDesigning)) {
    const Integer vw = ViewWidth(), vh = ViewHeight();
    ClampOriginDown();
    if (HasParentWindow()) {
      try {
        LayOutScrollBars();
      } catch (...) {
        // The bars are a convenience; the picture is laid out without them.
      }
    }
    // Showing or hiding scroll bars can change the view size; one more pass lays out with the new
    // size, reentry_ limiting it to one.
    if ((ViewWidth() != vw || ViewHeight() != vh) && !reentry_) {
      reentry_ = true;
      Update();
      reentry_ = false;
    }
  }
  ComputeDisplayExtent();
  dirty_ = fullRepaint_ = true;
  if (HasParentWindow()) Invalidate();
  UpdateNavigator();
  updating_ = wasUpdating;
}

void TMxOrvkCoretampilvcl::Paint() {
  try {
    // Nothing is drawn without a parent window or with an empty view.
    if (!HasParentWindow() || ViewWidth() == 0 || ViewHeight() == 0) return;
    const Integer vw = ViewWidth(), vh = ViewHeight();
    // At design time only the background style is painted over the whole control; while lockCount_
    // is non-zero nothing is copied, though the selection and OnPaint still run.
    if (ComponentState().Contains(csDesigning)) {
      PaintBackgroundStyle(ComponentState(), Canvas(), nullptr, backgroundStyle_, Background(), 0, 0, Width(), Height(),
                           0, 0, 0, 0, chessSize_, chessBrush_, gradientEnd_, wallPaper_.get(), wallPaperStyle_);
    } else if (lockCount_ == 0) {
      // A full repaint copies the whole view, otherwise just the clip rectangle; a clip with Right
      // or Bottom 0 is widened to the view.
      TRect r = fullRepaint_ ? Rect(0, 0, vw, vh) : Canvas()->ClipRect();
      if (r.Right == 0 || r.Bottom == 0) {
        r.Right = vw;
        r.Bottom = vh;
      }
      PresentBackBuffer(r);
      if (OnDrawCanvas) OnDrawCanvas(this, Canvas(), Rect(0, 0, vw, vh));
    }
    fullRepaint_ = false;
    DrawSelection(this, false);
    if (OnPaint) OnPaint(this);
  } catch (...) {
    // A failed paint leaves the window as it was; the next one tries again.
  }
  // Drawn outside the try, so also after a failed paint.
  if (drawVersion_) DrawVersionText();
}

// The buffer is 24-bit RGB; the row table is rebuilt after each Allocate so RenderLayers gets one
// scanline pointer per current row.
void TMxOrvkCoretampilvcl::ReallocBackBuffer(Integer Width, Integer Height) {
  backBuffer_->Allocate(Width, Height, ie24RGB);
  backRows_.resize(std::size_t(std::max(Height, 0)));
  for (Integer y = 0; y < Height; ++y) backRows_[std::size_t(y)] = backBuffer_->GetScanline(y);
  backRowTable_.Borrow(backRows_.data(), backRows_.size());
}

void TMxOrvkCoretampilvcl::PresentBackBuffer(const TRect& R) {
  if (!HasParentWindow() || !backBuffer_) return;
  const Integer vw = ViewWidth(), vh = ViewHeight();
  // A view resize reallocates the buffer and forces a re-render.
  if (backBuffer_->Width() != vw || backBuffer_->Height() != vh) {
    ReallocBackBuffer(vw, vh);
    dirty_ = true;
  }
  // While a worker thread writes the image, what was rendered last stays on show.
  if (dirty_) {
    const std::unique_lock<std::recursive_mutex> hold = HoldImage();
    if (hold.owns_lock()) {
      RenderLayers(*backBuffer_, &backRowTable_, &R, true, true);
      if (OnDrawBackBuffer) OnDrawBackBuffer(this);
      dirty_ = false;
    }
  }
  // The header describes the view for DrawDib: positive height (bottom-up rows), one plane, 1 or
  // 24 bits, with a black and white palette for the 1-bit case.
  BITMAPINFOHEADER& hd = dibHeader_.Header;
  hd = BITMAPINFOHEADER();
  hd.biWidth = vw;
  hd.biHeight = vh;
  hd.biPlanes = 1;
  hd.biBitCount = backBuffer_->PixelFormat() == ie1g ? 1 : 24;
  dibHeader_.Colors[0] = RGBQUAD{0, 0, 0, 0};
  dibHeader_.Colors[1] = RGBQUAD{255, 255, 255, 0};
  // Source and destination use the same rectangle, so R is in view coordinates; its size is capped
  // at the view.
  const Integer w = std::min(R.Right - R.Left, vw), h = std::min(R.Bottom - R.Top, vh);
  TBitmap* back = backBuffer_->GetVclBitmap();
  const TViewModuleValues& m = ViewModule();
  switch (ChoosePresentPath(m.ScreenBitsPerPixel, m.RemoteSession)) {
    case kPresentDrawDib:
      CallDrawDibDraw(drawDib_, Canvas(), R.Left, R.Top, w, h, &hd, back->Bits(), R.Left, R.Top, w, h, 0);
      break;
    case kPresentHalftone:
      SetStretchBltMode(Canvas(), HALFTONE);
      StretchBlt(Canvas(), R.Left, R.Top, w, h, back->Canvas(), R.Left, R.Top, w, h, SRCCOPY);
      break;
    default: BitBlt(Canvas(), R.Left, R.Top, w, h, back->Canvas(), R.Left, R.Top, SRCCOPY); break;
  }
  // The copy covered the rubber band where it crosses R: drawn there again, it stays shown and
  // the next move erases it.
  if (drawingPolygon_ && rubberBandShown_) {
    const int saved = SaveDC(Canvas());
    IntersectClipRect(Canvas(), R.Left, R.Top, R.Left + w, R.Top + h);
    StrokeRubberBand(rubberBandEnd_);
    RestoreDC(Canvas(), saved);
  }
  if (HandleAllocated()) lastHandle_ = Handle();
}

// Setting dirty_ makes the next Paint re-render before copying R.
void TMxOrvkCoretampilvcl::InvalidateClientRect(const TRect& R) {
  dirty_ = true;
  InvalidateRect(&R);
}

TBitmap* TMxOrvkCoretampilvcl::BackBufferTBitmap() { return backBuffer_ ? backBuffer_->GetVclBitmap() : nullptr; }

void TMxOrvkCoretampilvcl::DrawVersionText() {
  TCanvas* c = Canvas();
  c->Font()->SetName("Arial");
  c->Font()->SetHeight(13);
  c->Font()->SetColor(clBlack);
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clWhite);
  const std::string text = std::string("MxOrvkCore Version Orvanta Enterprise - ") + "12" + "/" + "4" + "/" + "2008";
  TSize size = c->TextExtent(text);
  c->TextOut(ViewWidth() - size.cx, ViewHeight() - size.cy, text);
}

void TMxOrvkCoretampilvcl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_HSCROLL: WMScroll(Message, false); return;
    case WM_VSCROLL: WMScroll(Message, true); return;
    case WM_MOUSEWHEEL: {
      TMxOrvkviewvcl::Dispatch(Message);
      // The wheel's lParam holds a screen point; Ctrl is read from the live key state.
      TPoint p = ScreenToClient(Point(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)));
      HandleWheel(GET_WHEEL_DELTA_WPARAM(Message.WParam), p.X, p.Y, GetKeyState(VK_CONTROL) < 0);
      return;
    }
    // Erasing is left undone; Paint draws the window from the back buffer.
    case WM_ERASEBKGND: Message.Result = 0; return;
    case WM_SIZE:
      TMxOrvkviewvcl::Dispatch(Message);
      // A resize during Update is left to it, avoiding nested layout.
      if (!updating_) CancelTransitionAndUpdate();
      return;
    case CM_WANTSPECIALKEY: WantSpecialKey(Message); return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TMxOrvkviewvcl::Dispatch(Message);
      Invalidate();
      return;
    case WM_LBUTTONDBLCLK:
      TMxOrvkviewvcl::Dispatch(Message);
      // A double click ends a polygon selection, passing on whether Shift is held.
      EndPolygonSelection(KeysToShiftState(Message.WParam).Contains(ssShift));
      return;
    case MXM_UPDATE: {
      // A load on a worker thread ended: the layout, then the image-changed event that the
      // worker could not raise here. A worker writing again makes this wait for its own.
      if (Message.WParam == 0) imageChangePending_ = true;
      const std::unique_lock<std::recursive_mutex> hold = HoldImage();
      if (!hold.owns_lock()) return;
      Update();
      if (imageChangePending_) {
        imageChangePending_ = false;
        DoImageChange();
      }
      return;
    }
    case MXM_PROGRESS:
      if (onProgress_) onProgress_(this, Integer(Message.WParam));
      return;
    case MXM_FINISHWORK:
      if (onFinishWork_) onFinishWork_(this);
      return;
    default: TMxOrvkviewvcl::Dispatch(Message); return;
  }
}
