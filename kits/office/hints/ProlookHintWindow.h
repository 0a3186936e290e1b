// The window of the rich hint component: sized by the component's layout
// rules (plain hints 8 pixels higher than proposed, rich ones by their
// title, notes, picture and help line), kept on its monitor, at least 22
// pixels high, without border or shadow. It shows nothing while the
// application's main form holds no TMxVorProlookHint.
#pragma once

#include "platform/controls/HintWindow.h"

class TMxVorProlookHint;

class TMxVorProlookHintWindow : public THintWindow {
 public:
  explicit TMxVorProlookHintWindow(TComponent* owner);
  void ActivateHint(const TRect& rect, const std::string& hint) override;
  bool ShouldHideHint() override;
  void Dispatch(TMessage& message) override;
  // The component served by the last activation (nullptr once it is gone).
  TMxVorProlookHint* HintComponent() const { return component_; }

 protected:
  void CreateParams(TCreateParams& params) override;
  void Paint() override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  // The first rich hint component of the application's main form.
  TMxVorProlookHint* FindHintComponent() const;
  void Serve(TMxVorProlookHint* component);
  TRect RichBounds(TRect r);
  void PaintRich(TCanvas* canvas, TRect r);
  // Sets the rounded shape when the size changed; setting it at every paint would repaint for ever.
  void UpdateShape();

  bool painting_ = false;
  bool activating_ = false;
  TMxVorProlookHint* component_ = nullptr;
};
