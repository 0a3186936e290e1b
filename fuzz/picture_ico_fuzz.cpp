// Feeds any bytes to the picture loader as an icon (and whatever else they
// turn out to be): a bad file is refused; what loads must render, plainly,
// stretched and mirrored, without crash or unbounded allocation.
#include <cstddef>
#include <cstdint>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/pictureloader/OlePicture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto picture = OleLoadPicture(data, size);
  if (!picture) return 0;
  if (picture->PixelWidth() <= 0 || picture->PixelHeight() <= 0) __builtin_trap();
  TBitmap target(20, 20, pf24bit);
  TCanvas* c = target.Canvas();
  c->SetDeviceFrame({0, 0}, {0, 0, 20, 20});
  const int w = picture->HimetricWidth(), h = picture->HimetricHeight();
  picture->Render(c, 0, 0, picture->PixelWidth(), picture->PixelHeight(), 0, h, w, -h);
  picture->Render(c, 2, 18, 16, -16, 0, 0, w, h);
  picture->Render(c, 18, 2, -16, 16, w / 3, h, w / 2, -h / 2);
  return 0;
}
