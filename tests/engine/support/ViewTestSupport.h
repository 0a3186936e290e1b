// A view control on a borderless form of the headless session, with a test picture.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Layer.h"
#include "engine/EngineStartup.h"
#include "engine/view/View.h"
#include "platform/controls/Form.h"
#include "tests/support/HeadlessSession.h"

struct TViewForm {
  TForm* Form = nullptr;
  TMxOrvkCoretampilvcl* View = nullptr;
};

// A form with the view filling it: Width x Height, no border. NewView makes the view, owned by
// the form it is given (a view of the test's own class); a plain view when none is given.
TViewForm BuildViewForm(Integer Width, Integer Height,
                        const std::function<TMxOrvkCoretampilvcl*(TForm*)>& NewView = nullptr);

// The test picture's colour at (x, y), as 0x00BBGGRR.
inline TColor PatternColor(Integer x, Integer y) {
  return TColor((x * 7 + 3) & 0xFF) | TColor((y * 5 + 1) & 0xFF) << 8 | TColor(((x + y) * 3) & 0xFF) << 16;
}
// Loads a Width x Height ie24RGB picture of PatternColor into the view's current image.
void LoadPattern(TMxOrvkCoretampilvcl& View, Integer Width, Integer Height);
// A uniform ie24RGB picture.
void LoadSolid(TMXORVBitmap& Bitmap, Integer Width, Integer Height, TColor Color);

class ViewTest : public ::testing::Test {
 protected:
  void SetUp() override { InitializeEngine(); }
  THeadlessSession session_;
  // The presented colour at client (x, y) of the view (the view fills its form).
  TColor Shown(const TViewForm& f, int x, int y) {
    return TColor(session_.Driver().Pixel(f.Form->Handle(), x, y));
  }
  void Pump() { session_.Driver().Pump(); }
  // Writes what the form shows to a PNG file among the test artifacts.
  void SaveShown(const TViewForm& f, const std::string& name);
};
