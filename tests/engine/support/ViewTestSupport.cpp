/*
 * Sets up a borderless form filled by a view, loads test pictures into engine bitmaps, and lets
 * ViewTest save what a form shows as a PNG artifact.
 */
#include "tests/engine/support/ViewTestSupport.h"

#include "tests/support/GraphicsTestSupport.h"

TViewForm BuildViewForm(Integer Width, Integer Height,
                        const std::function<TMxOrvkCoretampilvcl*(TForm*)>& NewView) {
  TViewForm f;
  f.Form = NewForm<TForm>(Application);
  f.Form->SetBorderStyle(fbsNone);
  f.Form->SetBounds(0, 0, Width, Height);
  // The form is passed as the owner of the view, whether it is made by NewView or is a plain one.
  f.View = NewView ? NewView(f.Form) : new TMxOrvkCoretampilvcl(f.Form);
  f.View->SetParent(f.Form);
  f.View->SetBorderStyle(bsNone);
  f.View->SetBounds(0, 0, Width, Height);
  f.Form->Show();
  // The wheel goes to the focused window.
  f.View->SetFocus();
  return f;
}

void LoadPattern(TMxOrvkCoretampilvcl& View, Integer Width, Integer Height) {
  TMXORVBitmap& b = *View.GetEngineBitmap();
  b.Allocate(Width, Height, ie24RGB);
  for (Integer y = 0; y < Height; ++y) {
    Byte* row = b.GetScanline(y);
    for (Integer x = 0; x < Width; ++x) {
      TColor c = PatternColor(x, y);
      // PatternColor is 0x00BBGGRR, so each pixel's bytes are stored blue, green, red.
      row[x * 3] = Byte(c >> 16);
      row[x * 3 + 1] = Byte(c >> 8);
      row[x * 3 + 2] = Byte(c);
    }
  }
  // Refreshes the view after its bitmap has been changed directly.
  View.Update();
}

void LoadSolid(TMXORVBitmap& Bitmap, Integer Width, Integer Height, TColor Color) {
  Bitmap.Allocate(Width, Height, ie24RGB);
  Bitmap.Fill(double(Color));
}

void ViewTest::SaveShown(const TViewForm& f, const std::string& name) {
  session_.Backend().SavePng(f.Form->Handle(), ArtifactPath(name));
}
