// Feeds arbitrary bytes to the metafile reader and plays what loads: a bad file must raise
// EInvalidGraphic, a bad record be skipped or stop the play, never crash, hang or allocate
// without bound.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Metafile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TMemoryStream stream;
  stream.WriteBuffer(data, std::int64_t(size));
  stream.SetPosition(0);
  TMetafile metafile;
  try {
    metafile.LoadFromStream(stream);
  } catch (const EInvalidGraphic&) {
    return 0;
  }
  // At a small size of its own aspect, and mirrored into a corner of a clipped canvas.
  const int w = std::clamp(metafile.Width(), 1, 64), h = std::clamp(metafile.Height(), 1, 64);
  TBitmap target(64, 64, pf24bit);
  metafile.Play(*target.Canvas(), Rect(0, 0, w, h));
  target.Canvas()->State().Clip = TRegion(Rect(8, 8, 40, 40));
  target.Canvas()->ClipChanged();
  metafile.Play(*target.Canvas(), Rect(48, 48, 0, 0));
  return 0;
}
