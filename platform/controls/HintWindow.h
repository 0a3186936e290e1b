// The window that shows a hint: a popup above everything, never activated,
// with a border, the hint's text on the hint colour, shaped by a region when
// one is set. The application keeps one, made from its HintWindowClass.
#pragma once

#include <string>

#include "platform/controls/CustomControl.h"

class THintWindow : public TCustomControl {
 public:
  explicit THintWindow(TComponent* owner);
  // Shows the hint with rect (screen coordinates) as the window's bounds.
  virtual void ActivateHint(const TRect& rect, const std::string& hint);
  virtual void ActivateHintData(const TRect& rect, const std::string& hint, void* data);
  // The window's size for the hint text, at (0, 0).
  virtual TRect CalcHintRect(int maxWidth, const std::string& hint, void* data);
  virtual bool ShouldHideHint() { return true; }
  // Hides the window by destroying it.
  void ReleaseHandle() { DestroyHandle(); }
  void Dispatch(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void Paint() override;
  void NCPaint(TCanvas* dc);
  bool Activating() const { return activating_; }

 private:
  bool activating_ = false;
};
