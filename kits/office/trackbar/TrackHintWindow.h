// The small window that shows the value while the slider's thumb is dragged:
// the text centred on the window's colour inside a light and dark edge, 16
// pixels wider and 4 higher than the text, kept 2 pixels inside its monitor's
// right and bottom edges, without border or shadow. The slider hides it by
// releasing its window.
#pragma once

#include <string>

#include "platform/controls/HintWindow.h"

class TTrackHintWindow : public THintWindow {
 public:
  explicit TTrackHintWindow(TComponent* owner);
  // Shows the hint with its top-left corner at rect's, sized to the text.
  void ActivateHint(const TRect& rect, const std::string& hint) override;
  // (0, 0, width, height) of the window's current text, whatever hint says.
  TRect CalcHintRect(int maxWidth, const std::string& hint, void* data) override;
  void Dispatch(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void Paint() override;

 private:
  int textWidth_ = 0;
  int textHeight_ = 0;
};

// A one-pixel edge: light along the left and top, dark along the bottom and right.
void DrawHintEdge(TCanvas* canvas, const TRect& rect, TColor light, TColor dark);
