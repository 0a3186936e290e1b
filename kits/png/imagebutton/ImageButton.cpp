/*
 * Implements a windowless button that draws one of four owned PNG pictures plus an optional
 * caption. Setting the normal picture rebuilds the disabled one as a faded copy, and losing the
 * enabled state rebuilds it again. Mouse presses, releases, clicks and enter or leave messages
 * update buttonState_ and mouseInside_, and each change repaints. Paint chooses the picture from
 * those two fields, places picture and caption by the layout, offsets both while shown pressed,
 * and frames by the style.
 */
#include "kits/png/imagebutton/ImageButton.h"

#include "platform/controls/ButtonFace.h"
#include "platform/graphics/Gdi.h"

// AddAlphaPlane gives grey and colour copies an alpha plane, or keeps the one they have. Its bytes
// are then cut to a third, so 255 becomes 85. Palette copies return early, so only their new,
// fully opaque tRNS chunk differs from the source.
void MakeDisabledPngImage(const TMXPNGObj* source, TMXPNGObj* target) {
  target->Assign(source);
  target->AddAlphaPlane();
  if (target->HeaderChunk()->ColorType() == 3) return;
  for (int y = 0; y < source->Height(); ++y) {
    Byte* alpha = target->AlphaRowPointer(y);
    for (int x = 0; x < source->Width(); ++x) alpha[x] = Byte(alpha[x] / 3);
  }
}

TMxPNGBttn::TMxPNGBttn(TComponent* owner)
    : TGraphicControl(owner),
      imageNormal_(std::make_unique<TMXPNGObj>()),
      imageDown_(std::make_unique<TMXPNGObj>()),
      imageOver_(std::make_unique<TMXPNGObj>()),
      imageDisabled_(std::make_unique<TMXPNGObj>()) {
  SetBounds(Left(), Top(), 23, 23);
}

TMxPNGBttn::~TMxPNGBttn() = default;

void TMxPNGBttn::SetButtonLayout(TMxPNGBttnLayout value) {
  buttonLayout_ = value;
  Repaint();
}

void TMxPNGBttn::SetButtonStyle(TMxPNGBttnStyle value) {
  buttonStyle_ = value;
  Repaint();
}

void TMxPNGBttn::SetImageNormal(const TMXPNGObj* value) {
  imageNormal_->Assign(value);
  MakeDisabledPngImage(imageNormal_.get(), imageDisabled_.get());
  Repaint();
}

void TMxPNGBttn::SetImageDown(const TMXPNGObj* value) {
  imageDown_->Assign(value);
  Repaint();
}

void TMxPNGBttn::SetImageOver(const TMXPNGObj* value) {
  imageOver_->Assign(value);
  Repaint();
}

void TMxPNGBttn::SetButtonState(int value) {
  buttonState_ = value;
  Repaint();
}

void TMxPNGBttn::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // Only a left press on an up button presses it, so a disabled button stays disabled.
  if (buttonState_ == bsUp && button == mbLeft) SetButtonState(bsPressed);
  TGraphicControl::MouseDown(button, shift, x, y);
}

void TMxPNGBttn::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // Both release and Click return a pressed button to up, whichever arrives first.
  if (buttonState_ == bsPressed) SetButtonState(bsUp);
  TGraphicControl::MouseUp(button, shift, x, y);
}

void TMxPNGBttn::Click() {
  if (buttonState_ == bsPressed) SetButtonState(bsUp);
  TGraphicControl::Click();
}

void TMxPNGBttn::MouseMove(TShiftState shift, int x, int y) {
  // Moves mark the pointer inside when no enter message did, but never while pressed. Nothing in
  // this method clears the flag.
  if (x >= 0 && x < ClientWidth() && y >= 0 && y < ClientHeight() && !mouseInside_ && buttonState_ != bsPressed) {
    mouseInside_ = true;
    Repaint();
  }
  TGraphicControl::MouseMove(shift, x, y);
}

void TMxPNGBttn::Dispatch(TMessage& message) {
  switch (message.Msg) {
    // Enabled, enter and leave messages stop here and are not passed to the base class. A caption
    // change repaints and is still passed on.
    case CM_ENABLEDCHANGED: CMEnabledChanged(message); return;
    case CM_MOUSEENTER: CMMouseEnter(message); return;
    case CM_MOUSELEAVE: CMMouseLeave(message); return;
    case CM_TEXTCHANGED: Repaint(); break;
    default: break;
  }
  TGraphicControl::Dispatch(message);
}

void TMxPNGBttn::CMEnabledChanged(TMessage&) {
  if (!Enabled()) {
    // An empty normal picture has no faded copy.
    if (imageNormal_->Empty()) {
      imageDisabled_->Assign(nullptr);
    } else {
      // The copy is rebuilt from the current normal picture, which form data may have filled
      // without going through SetImageNormal.
      MakeDisabledPngImage(imageNormal_.get(), imageDisabled_.get());
    }
  }
  // Enabling or disabling always ends any press.
  SetButtonState(Enabled() ? bsUp : bsDisabled);
}

void TMxPNGBttn::DoMouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
}

void TMxPNGBttn::DoMouseExit() {
  if (OnMouseExit) OnMouseExit(this);
}

void TMxPNGBttn::CMMouseEnter(TMessage&) {
  // Disabled buttons ignore enter and leave, so mouseInside_ keeps its last value while disabled.
  if (!Enabled()) return;
  DoMouseEnter();
  mouseInside_ = true;
  Repaint();
}

void TMxPNGBttn::CMMouseLeave(TMessage&) {
  if (!Enabled()) return;
  DoMouseExit();
  mouseInside_ = false;
  Repaint();
}

void TMxPNGBttn::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(Font());
  // The pressed look also needs the pointer over the button, so dragging off a pressed button
  // shows it raised.
  const bool shownPressed = buttonState_ == bsPressed && mouseInside_;
  TMXPNGObj* picture = imageNormal_.get();
  // The pressed picture wins first, then the hot one while enabled, then the faded one while
  // disabled, and otherwise the normal one is used.
  if (shownPressed && !imageDown_->Empty()) {
    picture = imageDown_.get();
  } else if (mouseInside_ && !imageOver_->Empty() && Enabled()) {
    picture = imageOver_.get();
  } else if (buttonState_ == bsDisabled && !imageDisabled_->Empty()) {
    picture = imageDisabled_.get();
  }
  const int w = Width(), h = Height();
  const int iw = picture->Width();
  int ih = picture->Height();
  int tw = 0, th = 0;
  if (!Caption().empty()) {
    const TSize extent = canvas->TextExtent(Caption());
    tw = extent.cx;
    th = extent.cy;
    // A caption adds a 4-pixel gap to the picture height used for layout.
    ih += 4;
  }
  const int press = shownPressed ? 2 : 0;
  // By default both parts are centred, for example w = 23 and iw = 16 give pictureX = 3, plus 2
  // while shown pressed.
  int pictureX = (w - iw) / 2 + press, captionX = (w - tw) / 2 + press;
  int captionY = (h - th) / 2, pictureY = (h - ih) / 2;
  switch (buttonLayout_) {
    case pbsImageAbove:
      // Picture and caption are centred as one block. For example, h = 40, ih = 20 and th = 14 put
      // the picture at 3 and the caption at 23.
      pictureY = (h - ih - th) / 2;
      captionY = pictureY + ih;
      break;
    case pbsImageBellow:
      captionY = (h - ih - th) / 2;
      pictureY = captionY + th;
      break;
    case pbsImageLeft:
      pictureX = (w - iw - tw) / 2;
      captionX = pictureX + iw + 5;
      break;
    case pbsImageRight:
      captionX = (w - iw - tw) / 2;
      pictureX = captionX + tw + 5;
      break;
  }
  pictureY += press;
  captionY += press;

  TRect r = ClientRect();
  // Flat buttons draw only a one-pixel frame: sunken when shown pressed, raised when hot or
  // pressed away from the pointer. pbsNoFrame draws no frame.
  if (buttonStyle_ == pbsFlat && buttonState_ != bsDisabled) {
    if (shownPressed) {
      Frame3D(canvas, r, clBtnShadow, clBtnHighlight, 1);
    } else if (mouseInside_ || buttonState_ == bsPressed) {
      Frame3D(canvas, r, clBtnHighlight, clBtnShadow, 1);
    }
  } else if (buttonStyle_ == pbsDefault) {
    DrawButtonFace(canvas, r, 1, true, shownPressed);
  }
  // A clear brush keeps the caption from painting a background over the picture.
  canvas->Brush()->SetStyle(bsClear);
  canvas->Draw(pictureX, pictureY, picture);
  if (buttonState_ == bsDisabled) canvas->Font()->SetColor(clGrayText);
  canvas->TextRect(r, captionX, captionY, Caption());
}
