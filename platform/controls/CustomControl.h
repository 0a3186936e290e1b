// Controls that paint themselves. TCustomControl has a window and a canvas;
// TGraphicControl has no window and paints on its parent's surface. Paint is
// called with the canvas set to the control's client area and clipped to
// what needs painting; outside Paint the canvas draws straight onto the
// window's surface (clipped to what shows of the control), and what it draws
// is presented when the loop next has nothing to do.
#pragma once

#include <memory>

#include "platform/controls/WinControl.h"
#include "platform/graphics/Canvas.h"

class TControlCanvas : public TCanvas {
 public:
  explicit TControlCanvas(TControl* control);
  TControl* Control() const { return control_; }
  // Points the canvas at the control on its window's surface (outside painting).
  void Prepare();
  bool Painting() const { return painting_; }

  // Draws through a device context for the life of the scope: the canvas takes
  // the context's surface, frame and state, and gives them back at the end.
  class TPaintScope {
   public:
    TPaintScope(TControlCanvas& canvas, TCanvas* dc);
    ~TPaintScope();
    TPaintScope(const TPaintScope&) = delete;
    TPaintScope& operator=(const TPaintScope&) = delete;

   private:
    TControlCanvas& canvas_;
    bool wasPainting_;
    TBitmap* bitmap_;
    TPoint origin_;
    TRect bounds_;
    TCanvas::TState state_;
    TWinControl* top_;
    TRect frameBounds_;
    std::uint64_t generation_;
  };

 private:
  void Drawn();

  TControl* control_;
  bool painting_ = false;
  TWinControl* top_ = nullptr;
  TRect frameBounds_;
  std::uint64_t generation_ = 0;
};

class TCustomControl : public TWinControl {
 public:
  explicit TCustomControl(TComponent* owner);
  ~TCustomControl() override;
  TCanvas* Canvas();

 protected:
  virtual void Paint() {}
  void PaintWindow(TCanvas* dc) override;
  TControlCanvas& OwnCanvas();

 private:
  std::unique_ptr<TControlCanvas> canvas_;
};

class TGraphicControl : public TControl {
 public:
  explicit TGraphicControl(TComponent* owner);
  ~TGraphicControl() override;
  TCanvas* Canvas();
  void Dispatch(TMessage& message) override;

 protected:
  virtual void Paint() {}
  void WMPaint(TMessage& message);
  TControlCanvas& OwnCanvas();

 private:
  std::unique_ptr<TControlCanvas> canvas_;
};
