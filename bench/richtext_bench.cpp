// One hotkey list of the info box painted as the RTF label paints it (the
// document read afresh from its bytes, laid out and drawn into the label's
// twips rectangle) beside DrawText of the list's plain text in the same face
// on the same canvas (counters "rtf_ms", "drawtext_ms" and "ratio").
#include <benchmark/benchmark.h>

#include <string>

#include "bench/AlternateTiming.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Gdi.h"
#include "platform/richtext/RichTextRenderer.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Streams.h"

namespace {

// The list's lines as they read, with the bullet the RTF draws.
constexpr const char* kPlainList =
    "\u2022 Start/Stop Slideshow (ENTER)\r\n\u2022 Previous Image (LEFT)\r\n"
    "\u2022 Next Image (RIGHT)  or (SPACE)\r\n\u2022 Jump to First Image (UP)\r\n"
    "\u2022 Jump to Last Image (DOWN)\r\n\u2022 Rotate View Clockwise (R)\r\n"
    "\u2022 Rotate View Unclockwise (E)";

void BM_HotkeyList_RtfLabelPaint(benchmark::State& state) {
  TResourceStream resource(HInstance, "HOTKEYS1", RT_RCDATA);
  const std::string rtf(reinterpret_cast<const char*>(resource.Memory()), std::size_t(resource.Size()));
  TBitmap target(185, 119, pf32bit);
  TCanvas* canvas = target.Canvas();
  canvas->SetDeviceFrame({0, 0}, {0, 0, 185, 119});
  canvas->Brush()->SetColor(clBtnFace);
  canvas->FillRect(Rect(0, 0, 185, 119));
  TRichTextRenderer renderer;
  renderer.SetWordWrap(false);
  renderer.Font()->SetName("Tahoma");
  renderer.Font()->SetHeight(-11);

  const auto paintRtf = [&] {
    TMemoryStream bytes;
    bytes.WriteBuffer(rtf.data(), std::int64_t(rtf.size()));
    bytes.SetPosition(0);
    renderer.LoadFromStream(bytes);
    renderer.FormatRange(canvas, Rect(15, 15, 2775, 1785));
  };
  const auto drawText = [&] {
    canvas->Font()->SetName("Arial");
    canvas->Font()->SetHeight(-11);
    canvas->Font()->SetColor(clBlack);
    SetBkMode(canvas, TRANSPARENT);
    TRect r = Rect(1, 1, 185, 119);
    DrawText(canvas, kPlainList, r, DT_NOPREFIX);
    benchmark::DoNotOptimize(target.Bits());
  };
  TimeAlternately(state, "rtf_ms", "drawtext_ms", paintRtf, drawText);
}
BENCHMARK(BM_HotkeyList_RtfLabelPaint)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
