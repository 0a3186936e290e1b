// Feeds arbitrary bytes to the view's layers-file reader. A file it refuses must leave every
// layer exactly as it was; one it takes is then drawn, so the settings it read reach the
// compositor.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Layer.h"
#include "engine/EngineStartup.h"
#include "engine/view/View.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/controls/Application.h"

namespace {

struct TSnapshot {
  std::vector<std::string> names;
  std::vector<std::vector<Byte>> rows;
  bool operator==(const TSnapshot&) const = default;
};

TSnapshot Snapshot(TMxOrvkCoretampilvcl& View) {
  TSnapshot s;
  for (Integer i = 0; i < View.LayerCount(); ++i) {
    TMXORVBitmap& b = *View.GetLayer(i)->Bitmap();
    s.names.push_back(View.GetLayer(i)->Name);
    std::vector<Byte> rows;
    for (Integer y = 0; y < b.Height(); ++y) rows.insert(rows.end(), b.Scanline(y), b.Scanline(y) + b.RowLen());
    s.rows.push_back(std::move(rows));
  }
  return s;
}

TMxOrvkCoretampilvcl& View() {
  static THeadlessBackend backend;
  static TControlsSession session(backend);
  static TMxOrvkCoretampilvcl* view = [] {
    InitializeEngine();
    return new TMxOrvkCoretampilvcl(nullptr);
  }();
  return *view;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TMxOrvkCoretampilvcl& view = View();
  view.ClearLayers();
  view.GetEngineBitmap()->Allocate(16, 12, ie24RGB);
  view.AddLayer();
  view.GetLayer(1)->Name = "before";
  const TSnapshot before = Snapshot(view);
  TMXORVMemStream stream(data, std::int64_t(size));
  try {
    view.LoadLayersStream(stream);
  } catch (const EReadError&) {
    if (!(Snapshot(view) == before)) std::abort();
    return 0;
  }
  // A magnifier layer gets a bitmap of its shown size, which a file may set as large as the
  // readers' picture limit: the compositor's magnifier is not what this target is about.
  for (Integer i = 0; i < view.LayerCount(); ++i) view.GetLayer(i)->Magnifier = false;
  TMXORVBitmap target(64, 48, ie24RGB);
  view.RenderLayers(target, nullptr, nullptr, true, true);
  return 0;
}
