/*
 * Draws a custom group box. GetCaptionRect measures the caption text and image and places them at
 * one of six spots, GetFrameRect runs the frame through the caption's middle, and AdjustClientRect
 * keeps children inside the frame and clear of the caption. Paint draws the image and text, saves
 * the pixels under them into a bitmap, draws the frame, then copies those pixels back so the frame
 * line is hidden behind the caption. Setters that change the caption's size or place also call
 * Realign, so AdjustClientRect runs again.
 */
#include "kits/office/groupbox/GroupBox.h"

#include <algorithm>

#include "kits/office/base/VersionText.h"
#include "platform/controls/ParentBackground.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Blit.h"
#include "platform/graphics/Gdi.h"

namespace {
constexpr int kMargin = 8;
constexpr int kCorner = 6;

bool AtTop(TCaptionPosition p) { return p == cpTopLeft || p == cpTopRight || p == cpTopCenter; }
}  // namespace

TMxVorCustomGroupBox::TMxVorCustomGroupBox(TComponent* owner) : TCustomGroupBox(owner) {
  // Without csOpaque the box is not taken to cover its whole area, which the transparent mode
  // relies on.
  SetControlStyle(ControlStyle() - TControlStyle{csOpaque});
}

std::string TMxVorCustomGroupBox::Version() const { return VersionText(PackedVersion()); }

void TMxVorCustomGroupBox::SetBorderColor(TColor value) {
  if (borderColor_ == value) return;
  borderColor_ = value;
  Invalidate();
}

void TMxVorCustomGroupBox::SetTransparent(bool value) {
  if (transparent_ == value) return;
  transparent_ = value;
  Invalidate();
}

void TMxVorCustomGroupBox::SetRoundEdges(bool value) {
  if (roundEdges_ == value) return;
  roundEdges_ = value;
  Invalidate();
}

void TMxVorCustomGroupBox::SetBorderStyle(MxVorGroupBox::TBorderStyle value) {
  if (borderStyle_ == value) return;
  borderStyle_ = value;
  Invalidate();
  Realign();
}

void TMxVorCustomGroupBox::SetCaptionPosition(TCaptionPosition value) {
  if (captionPosition_ == value) return;
  captionPosition_ = value;
  Invalidate();
  Realign();
}

void TMxVorCustomGroupBox::SetImageIndex(int value) {
  if (imageIndex_ == value) return;
  imageIndex_ = value;
  Invalidate();
  Realign();
}

void TMxVorCustomGroupBox::SetImages(TCustomImageList* value) {
  if (images_ == value) return;
  if (images_) images_->RemoveFreeNotification(this);
  images_ = value;
  if (images_) images_->FreeNotification(this);
  // With no list, no index can apply. It is reset to -1, the value every check of imageIndex_ >= 0
  // treats as no image.
  if (!images_) imageIndex_ = -1;
  Invalidate();
  Realign();
}

void TMxVorCustomGroupBox::Notification(TComponent* component, TOperation operation) {
  TCustomGroupBox::Notification(component, operation);
  // While the box itself is being destroyed the list is left as it is, so SetImages does not
  // invalidate and realign a control that is going away.
  if (operation == opRemove && component == images_ && !ComponentState().Contains(csDestroying)) SetImages(nullptr);
}

// --- Geometry ---------------------------------------------------------------

int TMxVorCustomGroupBox::FrameWidth() const {
  switch (borderStyle_) {
    case MxVorGroupBox::bsSingle: return Ctl3D() ? 2 : 1;
    case MxVorGroupBox::bsDouble: return Ctl3D() ? 4 : 2;
    default: return 1;
  }
}

TRect TMxVorCustomGroupBox::GetCaptionRect() {
  int tw = 0, th = 0;
  if (!Caption().empty()) {
    // A canvas of its own, given the box's font, measures the text, because this also runs from
    // AdjustClientRect and not only while painting.
    TCanvas dc;
    dc.Font()->Assign(Font());
    // With DT_CALCRECT nothing is drawn; t receives the single-line text's extent, starting from
    // the 1000 x 100 rectangle.
    TRect t = Rect(0, 0, 1000, 100);
    DrawText(&dc, Caption(), t, DT_CALCRECT | DT_SINGLELINE);
    tw = t.Width();
    th = t.Height();
  }
  const bool image = images_ && imageIndex_ >= 0;
  const int iw = image ? images_->Width() : 0, ih = image ? images_->Height() : 0;
  const int gap = tw > 0 && iw > 0 ? 3 : 0;
  // For example, text 40 x 13 and a 16 x 16 image give w = 16 + 3 + 40 = 59 and h = 16 + 2 = 18.
  // With neither, the rect is 0 wide and 2 high.
  const int w = iw + gap + tw, h = std::max(th, ih) + 2;
  const int W = Width(), H = Height();
  switch (captionPosition_) {
    case cpTopRight: return Rect(W - kMargin - w, 0, W - kMargin, h);
    // Centred positions use integer halves: W 101 and w 40 give a left edge of 30.
    case cpTopCenter: return Rect((W - w) / 2, 0, (W - w) / 2 + w, h);
    case cpBottomLeft: return Rect(kMargin, H - h, kMargin + w, H);
    case cpBottomRight: return Rect(W - kMargin - w, H - h, W - kMargin, H);
    case cpBottomCenter: return Rect((W - w) / 2, H - h, (W - w) / 2 + w, H);
    default: return Rect(kMargin, 0, kMargin + w, h);
  }
}

int TMxVorCustomGroupBox::CaptionHeight() { return std::max(GetCaptionRect().Height(), FrameWidth()); }

TRect TMxVorCustomGroupBox::GetFrameRect() {
  TRect r = ClientRect();
  if (AtTop(captionPosition_)) {
    // Half the caption height puts the top edge through the caption's middle; an 18-high caption
    // moves it down 9. At the top it always moves, by at least 1.
    r.Top += CaptionHeight() / 2;
  } else if (!Caption().empty() || (images_ && imageIndex_ >= 0)) {
    r.Bottom -= CaptionHeight() / 2;
    if (borderStyle_ == MxVorGroupBox::bsDouble) r.Bottom += 1;
  }
  return r;
}

void TMxVorCustomGroupBox::AdjustClientRect(TRect& rect) {
  // The platform's group box makes room for its own caption: that is not ours.
  rect = ClientRect();
  const int frame = FrameWidth(), caption = CaptionHeight();
  if (AtTop(captionPosition_)) {
    rect.Top += caption;
    rect.Bottom -= frame;
  } else {
    rect.Bottom -= caption;
    rect.Top += frame;
  }
  rect.Left += frame;
  rect.Right -= frame;
  // Example: a 200 x 100 box with a single non-3-D frame and an 18-high top caption gives the
  // children (2, 19, 198, 98).
  InflateRect(rect, -1, -1);
}

// --- Painting ---------------------------------------------------------------

void TMxVorCustomGroupBox::FrameShape(TCanvas* canvas, const TRect& r) {
  if (roundEdges_) {
    canvas->RoundRect(r.Left, r.Top, r.Right, r.Bottom, kCorner, kCorner);
  } else {
    canvas->Rectangle(r);
  }
}

void TMxVorCustomGroupBox::DrawFrame(TCanvas* canvas, const TRect& r) {
  canvas->Brush()->SetStyle(bsClear);
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetStyle(psSolid);
  // The second line of a double frame runs 2 pixels inside the outer one.
  const TRect inner = Rect(r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2);
  switch (borderStyle_) {
    case MxVorGroupBox::bsSingle:
      canvas->Pen()->SetColor(borderColor_);
      FrameShape(canvas, r);
      break;
    case MxVorGroupBox::bsDouble:
      if (Ctl3D()) {
        // Each of the two rectangles gets a white line shifted right and down, then a grey one
        // shifted left and up drawn over it.
        for (const TRect& s : {r, inner}) {
          canvas->Pen()->SetColor(clWhite);
          FrameShape(canvas, Rect(s.Left + 1, s.Top + 1, s.Right, s.Bottom));
          canvas->Pen()->SetColor(clGray);
          FrameShape(canvas, Rect(s.Left, s.Top, s.Right - 1, s.Bottom - 1));
        }
      } else {
        canvas->Pen()->SetColor(borderColor_);
        FrameShape(canvas, r);
        FrameShape(canvas, inner);
      }
      break;
    // bsNone draws no line, though FrameWidth still counts 1 for the layout.
    default: break;
  }
}

void TMxVorCustomGroupBox::Paint() {
  TCanvas* canvas = Canvas();
  if (transparent_) PaintParentBackground(this, canvas, false);
  const TRect c = GetCaptionRect();
  const bool image = images_ && imageIndex_ >= 0;
  int textLeft = c.Left;
  if (image) {
    images_->Draw(canvas, c.Left, c.Top, imageIndex_, Enabled());
    // This is the same 3-pixel gap GetCaptionRect left between the image and the text.
    textLeft += images_->Width() + 3;
  }
  canvas->Brush()->SetStyle(bsClear);
  if (!Caption().empty()) {
    canvas->Font()->Assign(Font());
    TRect t = Rect(textLeft, c.Top, c.Right, c.Bottom);
    DrawText(canvas, Caption(), t, DT_SINGLELINE | DT_VCENTER);
  }
  // What lies under the caption is kept and put back over the frame line.
  const int w = c.Width() + 2, h = c.Height();
  // The bitmap is kept at least 1 x 1 for an empty caption rect. w adds 2 so that one pixel on
  // each side of the caption is saved as well.
  TBitmap work(std::max(w, 1), std::max(h, 1), pf32bit);
  BitBlt(work.Canvas(), 0, 0, w, h, canvas, c.Left - 1, c.Top, SRCCOPY);
  // The frame is drawn after the copy, so the saved pixels hold the caption without the line
  // through it.
  DrawFrame(canvas, GetFrameRect());
  // With no caption and no image nothing is put back, and the frame stays whole.
  if (!Caption().empty() || image) BitBlt(canvas, c.Left - 1, c.Top, w, h, work.Canvas(), 0, 0, SRCCOPY);
}
