// The image button (module MxPNGAdv): a windowless button drawn from PNG
// pictures with alpha, a normal, a hot and a pressed one, and a faded copy
// of the normal one while it is disabled, with an optional caption placed
// above, below, left or right of the picture.
#pragma once

#include <memory>

#include "kits/png/graphic/Chunk.h"
#include "kits/png/graphic/ImageChunks.h"
#include "kits/png/graphic/PngGraphic.h"
#include "platform/controls/CustomControl.h"

enum TMxPNGBttnLayout { pbsImageAbove, pbsImageBellow, pbsImageLeft, pbsImageRight };
enum TMxPNGBttnStyle { pbsDefault, pbsFlat, pbsNoFrame };

// Target becomes a copy of source with an alpha plane at a third of the
// source's alpha; palette images stay fully opaque copies.
void MakeDisabledPngImage(const TMXPNGObj* source, TMXPNGObj* target);

class TMxPNGBttn : public TGraphicControl {
 public:
  // 23 x 23 pixels, up, with empty pictures.
  explicit TMxPNGBttn(TComponent* owner);
  ~TMxPNGBttn() override;

  TMxPNGBttnLayout ButtonLayout() const { return buttonLayout_; }
  void SetButtonLayout(TMxPNGBttnLayout value);
  TMxPNGBttnStyle ButtonStyle() const { return buttonStyle_; }
  void SetButtonStyle(TMxPNGBttnStyle value);

  // The pictures, owned by the button; form data fills them directly.
  TMXPNGObj* ImageNormal() const { return imageNormal_.get(); }
  TMXPNGObj* ImageDown() const { return imageDown_.get(); }
  TMXPNGObj* ImageOver() const { return imageOver_.get(); }
  TMXPNGObj* ImageDisabled() const { return imageDisabled_.get(); }
  // Copies value; a new normal picture also rebuilds the disabled one.
  void SetImageNormal(const TMXPNGObj* value);
  void SetImageDown(const TMXPNGObj* value);
  void SetImageOver(const TMXPNGObj* value);

  enum : int { bsUp = 0, bsPressed = 1, bsDisabled = 2 };
  int ButtonState() const { return buttonState_; }
  void SetButtonState(int value);
  bool MouseInside() const { return mouseInside_; }

  void Click() override;
  void Dispatch(TMessage& message) override;

  // Raised on leaving the button while it is enabled (OnMouseEnter on entering).
  TNotifyEvent OnMouseExit;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void DoMouseEnter();
  void DoMouseExit();

 private:
  void CMEnabledChanged(TMessage& message);
  void CMMouseEnter(TMessage& message);
  void CMMouseLeave(TMessage& message);

  TMxPNGBttnLayout buttonLayout_ = pbsImageAbove;
  TMxPNGBttnStyle buttonStyle_ = pbsDefault;
  std::unique_ptr<TMXPNGObj> imageNormal_;
  std::unique_ptr<TMXPNGObj> imageDown_;
  std::unique_ptr<TMXPNGObj> imageOver_;
  std::unique_ptr<TMXPNGObj> imageDisabled_;
  int buttonState_ = bsUp;
  bool mouseInside_ = false;
};
