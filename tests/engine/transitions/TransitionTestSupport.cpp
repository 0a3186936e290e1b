/*
 * Test helpers that fill, read, compare and hash 24-bit platform bitmaps, and a fixture method
 * that builds a transition player over a fresh view. The fill and read helpers store each pixel as
 * blue, green, red bytes, the reverse of TColor's red-in-the-low-byte order, so PixelOf returns
 * exactly the colour FillPicture wrote. Player replaces the fixture's form and player, fills the
 * player's three pictures, then keeps copies of the start and end pictures in start_ and end_.
 */
#include "tests/engine/transitions/TransitionTestSupport.h"

void FillPicture(TBitmap& Bitmap, TColor (*Color)(Integer, Integer)) {
  for (Integer y = 0; y < Bitmap.Height(); ++y) {
    Byte* row = Bitmap.ScanLine(y);
    for (Integer x = 0; x < Bitmap.Width(); ++x) {
      const TColor c = Color(x, y);
      row[3 * x] = Byte(c >> 16);
      row[3 * x + 1] = Byte(c >> 8);
      row[3 * x + 2] = Byte(c);
    }
  }
}

void FillPicture(TBitmap& Bitmap, TColor Color) {
  for (Integer y = 0; y < Bitmap.Height(); ++y) {
    Byte* row = Bitmap.ScanLine(y);
    for (Integer x = 0; x < Bitmap.Width(); ++x) {
      row[3 * x] = Byte(Color >> 16);
      row[3 * x + 1] = Byte(Color >> 8);
      row[3 * x + 2] = Byte(Color);
    }
  }
}

TColor PixelOf(const TBitmap& Bitmap, Integer x, Integer y) {
  const Byte* p = Bitmap.ScanLine(y) + 3 * x;
  return TColor(p[2]) | TColor(p[1]) << 8 | TColor(p[0]) << 16;
}

::testing::AssertionResult SamePixels(const TBitmap& a, const TBitmap& b) {
  // Sizes are checked first, so the pixel loop never reads rows past the end of the smaller
  // bitmap.
  if (a.Width() != b.Width() || a.Height() != b.Height())
    return ::testing::AssertionFailure() << "sizes " << a.Width() << "x" << a.Height() << " and " << b.Width() << "x"
                                         << b.Height();
  for (Integer y = 0; y < a.Height(); ++y)
    for (Integer x = 0; x < a.Width(); ++x)
      if (PixelOf(a, x, y) != PixelOf(b, x, y))
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") " << std::hex << PixelOf(a, x, y)
                                             << " != " << PixelOf(b, x, y);
  return ::testing::AssertionSuccess();
}

std::uint32_t FrameChecksum(const TBitmap& Bitmap) {
  std::uint32_t h = 2166136261u;
  for (Integer y = 0; y < Bitmap.Height(); ++y) {
    const Byte* row = Bitmap.ScanLine(y);
    // Only the 3 * Width pixel bytes of each row are hashed, so any bytes after them in a row
    // leave the sum unchanged.
    for (Integer i = 0; i < 3 * Bitmap.Width(); ++i) h = (h ^ row[i]) * 16777619u;
  }
  return h;
}

TMXORVTransitionEffects& TransitionTest::Player(Integer W, Integer H) {
  form_ = BuildViewForm(W, H);
  player_ = std::make_unique<TMXORVTransitionEffects>(form_.View);
  // SetSize must come before the fills: FillPicture loops over each bitmap's own width and height,
  // so an unsized bitmap would get no pixels.
  player_->SetSize(W, H);
  FillPicture(*player_->FromBitmap(), StartColor);
  FillPicture(*player_->ToBitmap(), EndColor);
  FillPicture(*player_->FrameBitmap(), TColor(0x808080));
  // The copies are taken after filling, so they hold the pictures the test starts from.
  start_.Assign(player_->FromBitmap());
  end_.Assign(player_->ToBitmap());
  return *player_;
}
