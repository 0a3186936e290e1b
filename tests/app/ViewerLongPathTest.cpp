// A picture deep in folders: its absolute path (some 3,450 characters, well
// inside what the system allows) makes a caption wider than any drawing surface.
#include <cstdint>
#include <string>

#include "engine/view/View.h"
#include "kits/framed/panel/Panel.h"
#include "platform/graphics/text/FontEngine.h"
#include "platform/rtl/Files.h"
#include "tests/app/ViewerTestSupport.h"

namespace {

// The engine's blending brings an opaque pixel within one level of its colour.
bool WithinOneLevel(std::int64_t pixel, std::uint32_t colour) {
  for (int shift : {0, 8, 16}) {
    const int a = int(pixel >> shift & 0xFF), b = int(colour >> shift & 0xFF);
    if (a - b > 1 || b - a > 1) return false;
  }
  return pixel >= 0;
}

// The caption's colour on the title strip's grey: light pixels.
bool Light(std::int64_t pixel) {
  return pixel >= 0 && (pixel & 0xFF) > 0xB0 && (pixel >> 8 & 0xFF) > 0xB0 && (pixel >> 16 & 0xFF) > 0xB0;
}

}  // namespace

// The viewer starts, shows the picture, and its caption runs across the title
// strip, cut at its edge.
TEST_F(TViewerTest, APictureDeepInFoldersShowsWithItsCaption) {
  std::string relative = "deep/";
  while (sandbox_.Path(relative).size() + 251 < 3440) relative += std::string(250, 'W') + "/";
  relative += std::string(3440 - sandbox_.Path(relative).size(), 'W') + "/c.png";
  const std::string picture = CopySample("c.png", relative);
  ASSERT_GE(picture.size(), 3440u);
  Start({picture});
  EXPECT_TRUE(errors_.empty()) << Errors();
  EXPECT_TRUE(ImageShown);
  EXPECT_EQ(mainvwer->tampil->ImageWidth(), 320);
  EXPECT_EQ(mainvwer->pnloaded->Caption(), picture);
  ASSERT_GT(FontEngine::Extent(mainvwer->pnloaded->Font()->Desc(), picture).cx, 32767);
  // The picture's yellow centre in the middle of the view.
  EXPECT_TRUE(WithinOneLevel(ViewPixel(304, 174), 0x00D7FF));
  // The caption's letters at both ends of the strip.
  const TControl* strip = mainvwer->pnloaded;
  int leftInk = 0, rightInk = 0;
  for (int y = 0; y < strip->Height(); ++y)
    for (int x = 0; x < strip->Width(); ++x) {
      const TPoint p = FormPoint(strip, x, y);
      if (!Light(Driver().Pixel(mainvwer->Handle(), p.X, p.Y))) continue;
      if (x < 40) ++leftInk;
      if (x >= strip->Width() - 40) ++rightInk;
    }
  EXPECT_GT(leftInk, 10);
  EXPECT_GT(rightInk, 10);
}
