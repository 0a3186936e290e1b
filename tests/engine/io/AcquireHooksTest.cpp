// The IO component's hooks: acquired pictures with and without a handler (AdjustDPI when asked),
// the save-parameters dialog's hook with and without a handler, and the preview fonts of the IO
// and processing components, which their setters copy.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/bitmap/Bitmap.h"
#include "engine/io/CoreMK.h"
#include "engine/io/FileFormats.h"
#include "engine/processing/Processing.h"
#include "platform/graphics/GraphicsObjects.h"
#include "tests/engine/io/FakeView.h"
#include "tests/engine/support/IOTestSupport.h"

namespace {

std::vector<Byte> Pixels(TMXORVBitmap& Bitmap) {
  std::vector<Byte> bytes;
  for (Integer y = 0; y < Bitmap.Height(); ++y) bytes.insert(bytes.end(), Bitmap.Scanline(y), Bitmap.Scanline(y) + Bitmap.RowLen());
  return bytes;
}

}  // namespace

TEST(AcquireHooks, AnAcquiredPictureBecomesTheTargetUnlessAHandlerTakesIt) {
  TMXORVBitmap acquired;
  FillTestPicture(acquired, 40, 20);
  struct TCase {
    const char* Name;
    bool Handle;
    bool AutoAdjust;
    Integer Width, Height;  // of the target afterwards
  };
  // 40 x 20 at 300 x 150 DPI: adjusted, the shorter side doubles its pixels' share.
  const std::vector<TCase> cases = {{"handled", true, false, 7, 5},
                                    {"unhandled", false, false, 40, 20},
                                    {"unhandled with AutoAdjustDPI", false, true, 40, 40}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TFakeView view;
    TMxOrvkCoreMK io(nullptr);
    io.SetAttachedMxOrvkCore(&view);
    FillTestPicture(*io.Bitmap(), 7, 5);
    const std::vector<Byte> before = Pixels(*io.Bitmap());
    io.SetAutoAdjustDPI(c.AutoAdjust);
    io.Params().DpiX = 300;
    io.Params().DpiY = 150;
    TMXORVBitmap* heard = nullptr;
    io.OnAcquireBitmap = [&](TObject* Sender, TMXORVBitmap* ABitmap, bool& Handled) {
      EXPECT_EQ(Sender, &io);
      EXPECT_FALSE(Handled);
      heard = ABitmap;
      Handled = c.Handle;
    };
    const int updates = view.Updates;
    TIOParamsVals* params = nullptr;
    io.ReceiveAcquiredBitmap(&acquired, params);
    EXPECT_EQ(heard, &acquired);
    EXPECT_EQ(io.Bitmap()->Width(), c.Width);
    EXPECT_EQ(io.Bitmap()->Height(), c.Height);
    if (c.Handle) {
      EXPECT_EQ(params, nullptr);
      EXPECT_EQ(Pixels(*io.Bitmap()), before);
      EXPECT_EQ(view.Updates, updates);
      continue;
    }
    EXPECT_EQ(params, &io.Params());
    EXPECT_EQ(view.Updates, updates + 1);
    EXPECT_EQ(io.Params().Width, c.Width);
    EXPECT_EQ(io.Params().Height, c.Height);
    EXPECT_EQ(io.Params().DpiY, c.AutoAdjust ? 300 : 150);
    if (!c.AutoAdjust) {
      EXPECT_EQ(Pixels(*io.Bitmap()), Pixels(acquired));
    }
  }
}

TEST(AcquireHooks, NoTargetTakesNothing) {
  TMxOrvkCoreMK io(nullptr);
  TMXORVBitmap acquired;
  FillTestPicture(acquired, 3, 3);
  io.UseBitmap(nullptr);
  bool heard = false;
  io.OnAcquireBitmap = [&](TObject*, TMXORVBitmap*, bool&) { heard = true; };
  TIOParamsVals* params = nullptr;
  io.ReceiveAcquiredBitmap(&acquired, params);
  EXPECT_FALSE(heard);
  EXPECT_EQ(params, nullptr);
}

// No dialog is built in: the handler's answer, or false with the target as it was.
TEST(AcquireHooks, DoPreviewsAnswersAsTheHandlerSays) {
  TMxOrvkCoreMK io(nullptr);
  io.Bitmap()->Allocate(4, 3, ie8g);
  io.Bitmap()->Fill(90);
  const std::vector<Byte> before = Pixels(*io.Bitmap());
  const TMXORVDialogPages pages{ppJPEG, ppPNG};
  EXPECT_FALSE(io.DoPreviews(pages));
  EXPECT_EQ(io.Bitmap()->PixelFormat(), ie8g);
  EXPECT_EQ(Pixels(*io.Bitmap()), before);
  for (bool answer : {true, false}) {
    int raised = 0;
    io.OnDoMxOrvkpralihat = [&](TObject* Sender, bool& Handled) {
      EXPECT_EQ(Sender, &io);
      EXPECT_FALSE(Handled);
      ++raised;
      Handled = answer;
    };
    EXPECT_EQ(io.DoPreviews(pages), answer);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(io.Bitmap()->PixelFormat(), ie8g);
  }
}

// The main window gives both components Tahoma at height -11; each keeps a copy of its own.
TEST(AcquireHooks, PreviewFontSettersCopyTheFont) {
  TMxOrvkCoreMK io(nullptr);
  TMxOrvkCoreprosedur proc(nullptr);
  auto font = std::make_unique<TFont>();
  font->SetName("Tahoma");
  font->SetHeight(-11);
  io.SetPreviewFont(font.get());
  proc.SetPreviewFont(font.get());
  font.reset();
  for (TFont* kept : {io.PreviewFont(), proc.PreviewFont()}) {
    EXPECT_EQ(kept->Name(), "Tahoma");
    EXPECT_EQ(kept->Height(), -11);
  }
  EXPECT_NE(io.PreviewFont(), proc.PreviewFont());
}
