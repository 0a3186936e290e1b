// Layers flattened into one picture leave the bitmaps they show as they found them: a bitmap
// two layers show, kept in a temporary file, takes writes again after the flatten.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Layer.h"
#include "engine/render/LayerFlatten.h"
#include "tests/engine/support/EngineTestSupport.h"
#include "tests/engine/support/PictureSupport.h"

namespace {

// Row Y of Bitmap (or its alpha channel when Alpha) set to Value, then read back after another
// row was read, so that a file-backed row is written out and read in again.
std::vector<Byte> WrittenAndReadBack(TMXORVBitmap& Bitmap, Integer Y, Byte Value) {
  const std::size_t length = std::size_t(Bitmap.RowLen());
  std::memset(Bitmap.Scanline(Y), Value, length);
  Bitmap.Scanline(Y == 0 ? 1 : 0);
  Bitmap.ReleaseAllRows();
  const Byte* row = Bitmap.Scanline(Y);
  std::vector<Byte> back(row, row + length);
  Bitmap.ReleaseAllRows();
  return back;
}

TEST(LayerFlatten, ABitmapTwoLayersShowTakesWritesAfterTheFlatten) {
  const ScopedThreshold everyBitmapInAFile(0);
  TMXORVBitmap shared;
  shared.Assign(NoisePicture(40, 30, ie24RGB, 3).get());
  TMXORVBitmap& alpha = *shared.GetAlphaChannel();
  alpha.Fill(180);
  alpha.SetAlphaFull(false);
  ASSERT_EQ(shared.Location(), ieFile);
  ASSERT_EQ(alpha.Location(), ieFile);
  TMXORVLayer bottom(nullptr, nullptr), top(nullptr, nullptr);
  bottom.SetExternalBitmap(&shared);
  top.SetExternalBitmap(&shared);
  top.PosX = 7;
  top.PosY = 5;
  top.Cropped = true;
  TMXORVBitmap flattened;
  FlattenLayers({&bottom, &top}, flattened);
  ASSERT_EQ(flattened.Width(), 40);
  EXPECT_EQ(WrittenAndReadBack(shared, 12, 0x99), std::vector<Byte>(std::size_t(shared.RowLen()), 0x99));
  EXPECT_EQ(WrittenAndReadBack(alpha, 20, 0x42), std::vector<Byte>(std::size_t(alpha.RowLen()), 0x42));
}

}  // namespace
