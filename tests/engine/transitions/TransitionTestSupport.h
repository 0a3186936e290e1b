// A transition player over a headless view, with two distinct test pictures.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/transitions/TransitionEffects.h"
#include "tests/engine/support/ViewTestSupport.h"

// Start and end pictures differ in every pixel: the start's blue byte is below 128, the end's
// is 128 or more.
inline TColor StartColor(Integer x, Integer y) {
  return TColor((x * 7 + 3) & 0xFF) | TColor((y * 5 + 1) & 0xFF) << 8 | TColor((x + y) & 0x7F) << 16;
}
inline TColor EndColor(Integer x, Integer y) {
  return TColor((200 - x) & 0xFF) | TColor((y * 11 + 50) & 0xFF) << 8 | TColor(0x80 | ((3 * x + y) & 0x7F)) << 16;
}

void FillPicture(TBitmap& Bitmap, TColor (*Color)(Integer, Integer));
void FillPicture(TBitmap& Bitmap, TColor Color);
TColor PixelOf(const TBitmap& Bitmap, Integer x, Integer y);
// Rows of both bitmaps are equal; the first differing pixel is reported.
::testing::AssertionResult SamePixels(const TBitmap& a, const TBitmap& b);
// FNV-1a over the pixel bytes of every row.
std::uint32_t FrameChecksum(const TBitmap& Bitmap);

class TransitionTest : public ViewTest {
 protected:
  // A player of the view on a W x H form, sized, its pictures filled, the frame grey, not started.
  TMXORVTransitionEffects& Player(Integer W, Integer H);
  // The player's pictures as they stood before it started (Stop releases them).
  TBitmap& StartPicture() { return start_; }
  TBitmap& EndPicture() { return end_; }
  TViewForm form_;
  std::unique_ptr<TMXORVTransitionEffects> player_;
  TBitmap start_, end_;
};
