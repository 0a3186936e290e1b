// Feeds any bytes as a GIF to the mini-HTML picture: the first byte chooses
// the frame to cut out, the rest is the file. A bad file must raise the
// loader's error and leave a picture that draws nothing; no input may crash,
// hang, read past the bytes or allocate without bound.
#include <cstddef>
#include <cstdint>

#include "kits/office/htmlpictures/HTMLPicture.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  THTMLPicture picture;
  TMemoryStream bytes;
  bytes.WriteBuffer(data + 1, std::int64_t(size - 1));
  try {
    picture.LoadFromStream(bytes);
    picture.SetFrame(data[0] % 8);
  } catch (const Exception&) {
    if (picture.Width() != 0) __builtin_trap();
    return 0;
  }
  if (picture.FrameLeft() && picture.CountGifFrames() <= 0) __builtin_trap();
  TBitmap target(24, 24, pf32bit);
  target.Canvas()->SetDeviceFrame({0, 0}, {0, 0, 24, 24});
  target.Canvas()->Draw(picture.FrameLeft() % 16, picture.FrameTop() % 16, &picture);
  picture.SetStretch(true);
  picture.Draw(target.Canvas(), {1, 1, 23, 23});
  return 0;
}
