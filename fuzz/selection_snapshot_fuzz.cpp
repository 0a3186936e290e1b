// Feeds arbitrary bytes to the view's selection snapshot reader in each of its three modes. A
// stream it refuses must leave the selection exactly as it was; one it takes must leave a mask
// of the image's size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Layer.h"
#include "engine/EngineStartup.h"
#include "engine/view/View.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/controls/Application.h"

namespace {
std::vector<std::uint8_t> MaskBytes(TMXORVMask& m) {
  std::vector<std::uint8_t> out;
  for (Integer y = 0; y < m.Height(); ++y) out.insert(out.end(), m.GetScanline(y), m.GetScanline(y) + m.RowLen());
  return out;
}

TMxOrvkCoretampilvcl& View() {
  static THeadlessBackend backend;
  static TControlsSession session(backend);
  static TMxOrvkCoretampilvcl* view = [] {
    InitializeEngine();
    auto* v = new TMxOrvkCoretampilvcl(nullptr);
    v->GetEngineBitmap()->Allocate(64, 48, ie24RGB);
    v->Update();
    v->SetSelectionBase(iesbBitmap);
    return v;
  }();
  return *view;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TMxOrvkCoretampilvcl& view = View();
  for (Integer mode = 0; mode < 3; ++mode) {
    view.SetSelectionRect(3, 4, 40, 30, false);
    const std::vector<std::uint8_t> before = MaskBytes(view.SelectionMask());
    const Integer count = view.SelectionPointCount();
    TMemoryStream stream;
    stream.WriteBuffer(data, std::int64_t(size));
    stream.SetPosition(0);
    try {
      view.LoadSelectionFromStream(stream, mode);
    } catch (const EReadError&) {
      if (MaskBytes(view.SelectionMask()) != before || view.SelectionPointCount() != count) std::abort();
      continue;
    }
    TMXORVMask& m = view.SelectionMask();
    if (m.Width() != 64 || m.Height() != 48) std::abort();
  }
  return 0;
}
