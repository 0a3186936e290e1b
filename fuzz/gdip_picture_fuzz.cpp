// The office kit's picture from outside bytes: stored data that does not
// decode must measure 0 x 0 and draw nothing; no input may crash, hang, raise
// or allocate without bound, whether it is read as a bitmap file or decoded.
#include <cstddef>
#include <cstdint>

#include "kits/office/pictures/GDIPPicture.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TMemoryStream stream;
  stream.WriteBuffer(data, std::int64_t(size));
  stream.SetPosition(0);
  TGDIPPicture picture;
  picture.ReadData(stream);
  const bool measured = picture.UpdateImageSize();
  if (measured != (size > 0) || picture.Width() < 0 || picture.Height() < 0) __builtin_trap();
  TBitmap target(12, 12, pf32bit);
  target.Canvas()->SetDeviceFrame({0, 0}, {0, 0, 12, 12});
  picture.Draw(target.Canvas(), {2, 2, 10, 10});
  target.Canvas()->Draw(1, 1, &picture);
  TGDIPPicture copy;
  copy.Assign(&picture);
  return 0;
}
