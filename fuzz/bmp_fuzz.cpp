// Feeds arbitrary bytes to the BMP reader: a bad file must raise
// EInvalidGraphic, never crash, hang or allocate without bound.
#include <cstddef>
#include <cstdint>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TMemoryStream stream;
  stream.WriteBuffer(data, std::int64_t(size));
  stream.SetPosition(0);
  TBitmap bitmap;
  try {
    bitmap.LoadFromStream(stream);
  } catch (const EInvalidGraphic&) {
    return 0;
  }
  // What loads must also draw and save.
  TBitmap target(8, 8, pf24bit);
  target.Canvas()->StretchDraw(Rect(0, 0, 8, 8), &bitmap);
  TMemoryStream out;
  bitmap.SaveToStream(out);
  return 0;
}
