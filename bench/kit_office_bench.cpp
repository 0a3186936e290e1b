// The slideshow button's paint, which decodes its PNG picture every time
// (once to measure it, once to draw it), beside libpng decoding the same bytes
// in the same run. The button is the program's: 39 x 38, corner radius 18,
// black glass, the 24 x 24 slideshow picture. The whole repaint paints the
// form behind it, the button with its glass layers and picture, and presents
// them; drawing the button alone shows what its own layers cost.
#include <benchmark/benchmark.h>
#include <png.h>

#include <vector>

#include "kits/office/buttons/GlassButton.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/controls/Application.h"
#include "platform/controls/Form.h"
#include "platform/controls/WindowSystem.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/rtl/Resources.h"

namespace {

// The program's slideshow button on a grey form of 100 x 60.
TMxVorGelasButton* SlideshowButton(TForm* form) {
  form->SetBorderStyle(fbsNone);
  form->SetBounds(0, 0, 100, 60);
  form->SetColor(0x868686);
  auto* button = new TMxVorGelasButton(form);
  button->SetParent(form);
  button->SetBounds(20, 10, 39, 38);
  button->SetCornerRadius(18);
  button->SetBackColor(clBlack);
  button->SetGlowColor(clWhite);
  button->SetInnerBorderColor(0x404040);
  button->SetOuterBorderColor(0x4F4F4F);
  TResourceStream picture(HInstance, "BTFULL", RT_RCDATA);
  button->Picture()->ReadData(picture);
  return button;
}

void BM_PaintSlideshowButton(benchmark::State& state) {
  THeadlessBackend backend;
  TControlsSession session(backend);
  auto* form = NewForm<TForm>(Application);
  TMxVorGelasButton* button = SlideshowButton(form);
  form->Show();
  WindowSystem().Pump();
  for (auto _ : state) {
    button->Invalidate();
    WindowSystem().Pump();
  }
}
BENCHMARK(BM_PaintSlideshowButton)->Unit(benchmark::kMicrosecond);

void BM_DrawSlideshowButton(benchmark::State& state) {
  THeadlessBackend backend;
  TControlsSession session(backend);
  auto* form = NewForm<TForm>(Application);
  TMxVorGelasButton* button = SlideshowButton(form);
  TBitmap target(39, 38, pf32bit);
  target.Canvas()->SetDeviceFrame(Point(0, 0), Rect(0, 0, 39, 38));
  for (auto _ : state) {
    button->DrawButton(target.Canvas());
    benchmark::DoNotOptimize(target.Bits());
  }
}
BENCHMARK(BM_DrawSlideshowButton)->Unit(benchmark::kMicrosecond);

void BM_DecodeSlideshowPicture_libpng(benchmark::State& state) {
  TResourceStream file(HInstance, "BTFULL", RT_RCDATA);
  std::vector<png_byte> bgra(24 * 24 * 4);
  for (auto _ : state) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&image, file.Memory(), std::size_t(file.Size()));
    image.format = PNG_FORMAT_BGRA;
    png_image_finish_read(&image, nullptr, bgra.data(), 0, nullptr);
    benchmark::DoNotOptimize(bgra.data());
  }
}
BENCHMARK(BM_DecodeSlideshowPicture_libpng)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
