/*
 * Reads the program's named RCDATA resources as byte strings, loads those bytes into a picture,
 * and round-trips a graphic's stored data through string streams. TDrawTarget is a 32-bit bitmap
 * filled with one colour for painting checks, and ControlPicture copies a control's pixels out of
 * its top-level window's picture.
 */
#include "tests/kits/office/PictureSupport.h"

#include "kits/office/pictures/GDIPPicture.h"
#include "platform/controls/WinControl.h"
#include "platform/rtl/Resources.h"
#include "tests/kits/framed/FramedTestSupport.h"
#include "tests/support/GraphicsTestSupport.h"

std::string Fixture(const std::string& name) {
  TResourceStream s(HInstance, name, RT_RCDATA);
  return std::string(reinterpret_cast<const char*>(s.Memory()), std::size_t(s.Size()));
}

void LoadFixture(TGDIPPicture& picture, const std::string& name) {
  const std::string bytes = Fixture(name);
  TMemoryStream data;
  data.WriteBuffer(bytes.data(), std::int64_t(bytes.size()));
  // Rewinds the stream so LoadFromStream starts at the first byte written rather than at the end.
  data.SetPosition(0);
  picture.LoadFromStream(data);
}

void ReadStored(TGraphic& graphic, const std::string& bytes) {
  TStringStream s(bytes);
  graphic.ReadData(s);
}

std::string Stored(const TGraphic& graphic) {
  TStringStream s;
  graphic.WriteData(s);
  return s.DataString();
}

TDrawTarget::TDrawTarget(int width, int height, TColor background) : Bitmap(width, height, pf32bit) {
  Canvas = Bitmap.Canvas();
  Canvas->SetDeviceFrame(Point(0, 0), Rect(0, 0, width, height));
  Canvas->Brush()->SetColor(background);
  Canvas->FillRect(Rect(0, 0, width, height));
}

TColor TDrawTarget::At(int x, int y) const { return PixelColor(Bitmap, x, y); }

std::unique_ptr<TBitmap> ControlPicture(const THeadlessBackend& backend, TControl* control) {
  TWinControl* top = control->Parent()->TopLevel();
  auto window = WindowPicture(backend, top->Handle());
  // Maps the control's client origin through screen coordinates into the top-level window's client
  // coordinates, which the copy below uses as offsets into the window picture.
  const TPoint o = top->ScreenToClient(control->ClientToScreen(Point(0, 0)));
  auto b = std::make_unique<TBitmap>(control->Width(), control->Height(), pf32bit);
  for (int y = 0; y < control->Height(); ++y)
    for (int x = 0; x < control->Width(); ++x) b->Canvas()->SetPixels(x, y, PixelColor(*window, o.X + x, o.Y + y));
  return b;
}

int CountPixels(const TBitmap& b, bool (*test)(TColor), const TRect* rect) {
  // A null rect means the whole bitmap; right and bottom are exclusive.
  const TRect r = rect ? *rect : Rect(0, 0, b.Width(), b.Height());
  int n = 0;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x)
      if (test(PixelColor(b, x, y))) ++n;
  return n;
}
