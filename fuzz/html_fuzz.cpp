// Feeds any markup to the mini-HTML renderer. The first four bytes choose the
// call (flags, anchors, bounds), the rest is the text. No input may crash,
// hang or read past the text; every call gives the canvas back as it came and
// reports outputs that agree with each other.
#include <cstddef>
#include <cstdint>
#include <string>

#include "kits/office/html/HtmlRender.h"
#include "kits/office/htmlpictures/PictureContainer.h"
#include "platform/controls/ImageList.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

namespace {

// A 2 x 1 GIF (red, then transparent) named "pic", and an image list of one 8 x 8 picture.
constexpr std::uint8_t kGif[] = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 1, 0, 0x80, 0, 0, 0xFF, 0, 0, 0, 0, 0,
                                 0x21, 0xF9, 4, 1, 0, 0, 1, 0, 0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0,
                                 2, 2, 0x44, 0x0A, 0, 0x3B};

struct TWorld {
  TWorld() : Images(nullptr), Container(nullptr) {
    TBitmap square(8, 8, pf24bit);
    Images.SetWidth(8);
    Images.SetHeight(8);
    Images.Add(&square, nullptr);
    TPictureItem* item = Container.Items()->Add();
    item->SetName("pic");
    TMemoryStream gif;
    gif.WriteBuffer(kGif, sizeof kGif);
    item->Picture()->LoadFromStream(gif);
  }
  TImageList Images;
  TMxVorPictureContainer Container;
  THTMLPictureCache Cache;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Captions are short, but a long one must lay out and draw too: a word or a
  // line wider than any surface, numbers beyond any layout.
  if (size < 4 || size > 65536) return 0;
  static TWorld* world = new TWorld;
  const std::uint8_t flags = data[0], links = data[1];
  THtmlRenderOptions o;
  o.HitTestOnly = flags & 1;
  o.MeasureOnly = flags & 2;
  o.PrintMode = flags & 4;
  o.KeepColors = flags & 8;
  o.BlinkOn = flags & 16;
  o.HoverOnly = flags & 32;
  o.WordWrap = !(flags & 64);
  o.Scale = (flags & 128) ? 2.5 : 1.0;
  o.FocusLink = (links & 7) - 1;
  o.HoverLink = (links >> 3 & 7) - 1;
  o.HoverColor = links & 64 ? clYellow : clNone;
  o.HoverTextColor = links & 128 ? clRed : clNone;
  o.ShadowOffset = data[2] & 3;
  o.PointX = data[2] >> 2;
  o.PointY = data[3] & 63;
  o.LineSpacing = data[3] >> 6;
  o.Images = &world->Images;
  o.PictureContainer = &world->Container;
  o.PictureCache = &world->Cache;
  const std::string text(reinterpret_cast<const char*>(data + 4), size - 4);

  TBitmap target(160, 64, pf32bit);
  TCanvas* canvas = target.Canvas();
  canvas->SetDeviceFrame({0, 0}, {0, 0, 160, 64});
  canvas->Font()->SetName("Tahoma");
  canvas->Font()->SetHeight(-11);
  const LOGFONT font = canvas->Font()->LogFont();
  THtmlRenderResult r;
  bool found = false;
  try {
    found = HtmlRenderText(canvas, text, {2, 2, 150, 60}, o, r);
  } catch (const Exception&) {
    // Only a picture named by location may raise, from bytes its loader refuses.
  }
  if (canvas->Font()->LogFont() != font || *canvas->State().SelectedFont != font) __builtin_trap();
  if (r.MouseLink > r.LinkCount || r.Width < 0 || (o.MeasureOnly && found)) __builtin_trap();
  if (world->Cache.Count() > 64) world->Cache.ClearAll();
  return 0;
}
