// The info box's three captions drawn by the mini-HTML renderer, as the
// reflection labels call it (word wrap, shadow offset 2, link colours), beside
// DrawText of their plain text in the same fonts on the same canvas, in one
// run. The renderer lays every line out twice and measures each run, so it
// costs a small multiple of the plain text.
#include <benchmark/benchmark.h>

#include <string>

#include "kits/office/html/HtmlRender.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Gdi.h"

namespace {

struct TCaption {
  const char* Markup;
  const char* Plain;
  TRect Bounds;
  TColor Color;
  TColor Link;
};

// The info box's reflection labels: Tahoma -13 bold.
const TCaption kCaptions[] = {
    {"Marlox Pixolen v1.0", "Marlox Pixolen v1.0", {0, 0, 185, 25}, clBlack, clBlue},
    {"<A href=\"https://example.org/\" title=\"Marlox Freeware\">Homepage</A>", "Homepage", {0, 30, 57, 55}, clBlack,
     0xA00000},
    {"Program's Hotkeys Info :", "Program's Hotkeys Info :", {0, 60, 185, 85}, 0xBD4B06, clBlue},
};

struct TTarget {
  TTarget() : Bitmap(200, 90, pf32bit) {
    Bitmap.Canvas()->SetDeviceFrame({0, 0}, {0, 0, 200, 90});
    Bitmap.Canvas()->Font()->SetName("Tahoma");
    Bitmap.Canvas()->Font()->SetHeight(-13);
    Bitmap.Canvas()->Font()->SetStyle(TFontStyles{fsBold});
  }
  void Prepare(const TCaption& c) {
    Bitmap.Canvas()->Font()->SetColor(c.Color);
    Bitmap.Canvas()->Brush()->SetColor(clBtnFace);
  }
  TBitmap Bitmap;
};

void BM_InfoBoxCaptions_HtmlRenderText(benchmark::State& state) {
  TTarget t;
  THtmlRenderOptions o;
  o.ShadowOffset = 2;
  for (auto _ : state) {
    for (const TCaption& c : kCaptions) {
      t.Prepare(c);
      o.LinkColor = c.Link;
      THtmlRenderResult r;
      HtmlRenderText(t.Bitmap.Canvas(), c.Markup, c.Bounds, o, r);
    }
    benchmark::DoNotOptimize(t.Bitmap.Bits());
  }
}
BENCHMARK(BM_InfoBoxCaptions_HtmlRenderText)->Unit(benchmark::kMicrosecond);

void BM_InfoBoxCaptions_DrawText(benchmark::State& state) {
  TTarget t;
  for (auto _ : state) {
    for (const TCaption& c : kCaptions) {
      t.Prepare(c);
      TRect r = c.Bounds;
      DrawText(t.Bitmap.Canvas(), c.Plain, r, DT_WORDBREAK | DT_NOPREFIX);
    }
    benchmark::DoNotOptimize(t.Bitmap.Bits());
  }
}
BENCHMARK(BM_InfoBoxCaptions_DrawText)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
