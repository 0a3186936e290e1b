// Pictures from outside bytes: decoding, pixel access, flips and drawing must
// survive any input, giving an empty image when the bytes do not decode. A few
// kilobytes may decode to tens of megapixels (deflate packs 1032 bytes into
// one); those are decoded only, as turning and drawing them would cost seconds
// an input without testing anything the small pictures do not.
#include <cstddef>
#include <cstdint>

#include "platform/gdiplus/GdiPlus.h"

namespace {

class TNullTarget : public IGraphicsTarget {
 public:
  int TargetWidth() const override { return 16; }
  int TargetHeight() const override { return 16; }
  void BlendPremultiplied(int, int, int, int, const std::uint8_t*, int) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TGPBitmap image(data, size);
  if (image.GetLastStatus() != Ok) {
    if (image.GetWidth() != 0 || image.GetHeight() != 0) __builtin_trap();
    return 0;
  }
  if (std::uint64_t(image.GetWidth()) * image.GetHeight() > (std::uint64_t(1) << 20)) return 0;
  ARGB pixel;
  image.GetPixel(int(image.GetWidth()) - 1, int(image.GetHeight()) - 1, &pixel);
  image.RotateFlip(Rotate90FlipX);
  TNullTarget target;
  TGPGraphics g(&target);
  g.DrawImage(&image, 0, 0, 16, 16);
  return 0;
}
