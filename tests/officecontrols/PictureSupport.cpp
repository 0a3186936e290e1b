/*
 * Loads built-in RCDATA resources as byte strings and gives tests a 32-bit bitmap filled with a
 * background colour, its canvas framed to the whole bitmap, whose pixels At reads back.
 */
#include "tests/officecontrols/PictureSupport.h"

#include "platform/rtl/Resources.h"
#include "tests/support/GraphicsTestSupport.h"

std::string Fixture(const std::string& name) {
  TResourceStream s(HInstance, name, RT_RCDATA);
  return std::string(reinterpret_cast<const char*>(s.Memory()), std::size_t(s.Size()));
}

TDrawTarget::TDrawTarget(int width, int height, TColor background) : Bitmap(width, height, pf32bit) {
  Canvas = Bitmap.Canvas();
  Canvas->SetDeviceFrame(Point(0, 0), Rect(0, 0, width, height));
  Canvas->Brush()->SetColor(background);
  Canvas->FillRect(Rect(0, 0, width, height));
}

TColor TDrawTarget::At(int x, int y) const { return PixelColor(Bitmap, x, y); }
