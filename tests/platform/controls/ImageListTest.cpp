/*
 * Tests TImageList: splitting a strip into images of a fixed size, drawing with one colour treated
 * as transparent, copying an image out, change notices through TChangeLink, greyed drawing, and
 * links that drop a destroyed list. The pixel rows compared below mark the pixels of one colour
 * with '#'.
 */
#include <gtest/gtest.h>

#include "platform/controls/ImageList.h"
#include "tests/support/GraphicsTestSupport.h"

namespace {

using Rows = std::vector<std::string>;

// Two 3 x 2 images side by side: a red bar with a fuchsia (transparent) corner, and a blue one.
std::unique_ptr<TBitmap> Strip() {
  // A strip 6 wide with an image width of 3 holds two images.
  auto b = std::make_unique<TBitmap>(6, 2, pf24bit);
  b->Canvas()->Brush()->SetColor(clRed);
  b->Canvas()->FillRect(Rect(0, 0, 3, 2));
  b->Canvas()->Brush()->SetColor(clBlue);
  b->Canvas()->FillRect(Rect(3, 0, 6, 2));
  b->Canvas()->SetPixels(0, 0, clFuchsia);
  return b;
}

}  // namespace

TEST(ImageList, AddsPiecesAndDrawsWithTransparency) {
  TImageList list(nullptr);
  list.SetWidth(3);
  list.SetHeight(2);
  int changes = 0;
  TChangeLink link;
  link.OnChange = [&](TObject*) { ++changes; };
  list.RegisterChanges(&link);
  auto strip = Strip();
  // One call adds both pieces, returns the index of the first and sends a single change notice.
  EXPECT_EQ(list.AddMasked(strip.get(), clFuchsia), 0);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(changes, 1);
  TBitmap target(8, 3, pf24bit);
  list.Draw(target.Canvas(), 1, 1, 0);
  list.Draw(target.Canvas(), 5, 1, 1);
  list.Draw(target.Canvas(), 0, 0, 7);  // no such image: nothing
  // Image 0, drawn at (1, 1), moves its fuchsia corner to (1, 1), which is left undrawn, so red
  // starts at x 2 on that row.
  EXPECT_EQ(Mask(target, clRed), (Rows{"........", "..##....", ".###...."}));
  EXPECT_EQ(Mask(target, clBlue), (Rows{"........", ".....###", ".....###"}));
  TBitmap copy;
  EXPECT_TRUE(list.GetBitmap(1, &copy));
  EXPECT_EQ(PixelColor(copy, 2, 1), clBlue);
  // Deleting sends a second change notice.
  list.Delete(0);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(changes, 2);
  list.SetWidth(4);  // a new size empties the list
  EXPECT_EQ(list.Count(), 0);
}

TEST(ImageList, GreyedImagesAreEmbossed) {
  TImageList list(nullptr);
  list.SetWidth(2);
  list.SetHeight(1);
  TBitmap dot(2, 1, pf24bit);
  dot.Canvas()->SetPixels(0, 0, clBlack);
  TBitmap mask(2, 1, pf1bit);
  mask.Canvas()->SetPixels(1, 0, clWhite);
  mask.Canvas()->SetPixels(0, 0, clBlack);
  // In the mask, black marks pixel 0 to be drawn and white leaves pixel 1 transparent.
  EXPECT_EQ(list.Add(&dot, &mask), 0);
  TBitmap target(3, 2, pf24bit);
  target.Canvas()->Brush()->SetColor(clGreen);
  target.Canvas()->FillRect(Rect(0, 0, 3, 2));
  // Drawing greyed puts the shadow colour at the opaque pixel (0, 0) and the highlight one pixel
  // down and right at (1, 1); the transparent pixel (1, 0) stays green.
  list.Draw(target.Canvas(), 0, 0, 0, false);
  EXPECT_EQ(PixelColor(target, 0, 0), ColorToRGB(clBtnShadow));
  EXPECT_EQ(PixelColor(target, 1, 1), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(PixelColor(target, 1, 0), clGreen);
}

TEST(ImageList, LinksForgetADestroyedList) {
  TChangeLink link;
  {
    TImageList list(nullptr);
    list.RegisterChanges(&link);
    EXPECT_EQ(link.Sender(), &list);
  }
  // Destroying the list clears the link's Sender.
  EXPECT_EQ(link.Sender(), nullptr);
}
