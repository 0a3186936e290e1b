// Painting the parent under a control: where the parent's picture lands, what
// the parent is asked to paint, and the device context handed back unchanged.
#include <gtest/gtest.h>

#include "platform/controls/CustomControl.h"
#include "platform/controls/ParentBackground.h"
#include "platform/graphics/Gdi.h"
#include "tests/support/GraphicsTestSupport.h"

namespace {
constexpr TColor kBack = 0xFF00FF;

// A parent that paints a pattern and counts what it is asked to paint.
class TPatternParent : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  int Erases = 0, Paints = 0;
  void Dispatch(TMessage& m) override {
    if (m.Msg == WM_ERASEBKGND) {
      ++Erases;
      auto* dc = reinterpret_cast<TCanvas*>(m.WParam);
      dc->Brush()->SetColor(clBlue);
      dc->FillRect(Rect(0, 0, 1000, 1000));
      m.Result = 1;
      return;
    }
    if (m.Msg == WM_PAINT) ++Paints;
    TCustomControl::Dispatch(m);
  }

 protected:
  void Paint() override {
    Canvas()->SetPixels(5, 3, clRed);
    Canvas()->SetPixels(2, 2, clYellow);
  }
};

// A bitmap filled with kBack whose canvas has a device frame, as a window's context has.
struct TTarget {
  TTarget() : Bitmap(10, 10, pf32bit) {
    Canvas = Bitmap.Canvas();
    Canvas->SetDeviceFrame(Point(0, 0), Rect(0, 0, 10, 10));
    Canvas->Brush()->SetColor(kBack);
    Canvas->FillRect(Rect(0, 0, 10, 10));
  }
  TBitmap Bitmap;
  TCanvas* Canvas;
};
}  // namespace

TEST(ParentBackground, LandsUnderTheControl) {
  TPatternParent parent(nullptr);
  parent.SetBounds(0, 0, 40, 30);
  TCustomControl* child = new TCustomControl(&parent);
  child->SetParent(&parent);
  child->SetBounds(5, 3, 10, 10);
  TTarget p;
  PaintParentBackground(child, p.Canvas, false);
  EXPECT_EQ(parent.Erases, 1);
  EXPECT_EQ(parent.Paints, 1);
  EXPECT_EQ(PixelColor(p.Bitmap, 0, 0), clRed);
  EXPECT_EQ(PixelColor(p.Bitmap, 1, 1), clBlue);
  // The context comes back as it was.
  TPoint origin;
  GetViewportOrgEx(p.Canvas, &origin);
  EXPECT_EQ(origin, Point(0, 0));
  // A parent without a client area still hears both messages, with everything clipped.
  parent.SetBounds(0, 0, 0, 0);
  TTarget q;
  PaintParentBackground(child, q.Canvas, true);
  EXPECT_EQ(parent.Erases, 2);
  EXPECT_EQ(parent.Paints, 2);
  EXPECT_EQ(Mask(q.Bitmap, kBack), std::vector<std::string>(10, std::string(10, '#')));
  // Without a parent nothing happens.
  TCustomControl orphan(nullptr);
  PaintParentBackground(&orphan, q.Canvas, true);
}
