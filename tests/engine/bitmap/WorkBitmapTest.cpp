/*
 * Tests the work bitmap's bottom-up row layout and reallocation, and checks that a short stream
 * write sets the aborting byte.
 */
#include <gtest/gtest.h>

#include "engine/bitmap/WorkBitmap.h"
#include "engine/formats/StreamWrite.h"

TEST(WorkBitmap, RowsBottomUp) {
  TMXORVWorkBitmap empty(0, 10, 24);
  EXPECT_EQ(empty.Width(), 0);
  EXPECT_EQ(empty.RowLen(), 0);
  TMXORVWorkBitmap w(5, 3, 24);
  // 5 × 3 bytes = 15, padded to 16. Row 0 is two rows above row 2.
  EXPECT_EQ(w.RowLen(), 16);
  EXPECT_EQ(w.GetScanline(0) - w.GetScanline(2), 32);
  Byte* row = w.GetScanline(1);
  w.Allocate(5, 3, 24);  // unchanged: the same rows
  EXPECT_EQ(w.GetScanline(1), row);
  w.Allocate(9, 2, 8);
  // Nine 8-bit pixels take 9 bytes, padded to 12.
  EXPECT_EQ(w.RowLen(), 12);
  EXPECT_EQ(w.Height(), 2);
  w.GetScanline(0)[11] = 1;
  w.FreePixels();
  EXPECT_EQ(w.Width(), 0);
  EXPECT_EQ(w.BitsPerPixel(), 0);
}

namespace {

// Accepts at most Room bytes in all.
class TFullStream : public TMemoryStream {
 public:
  explicit TFullStream(Int64 room) : room_(room) {}
  Int64 Write(const void* buffer, Int64 count) override {
    // Accepts at most what room is left, so the writer sees a short count.
    Int64 n = std::min(count, room_);
    room_ -= n;
    return TMemoryStream::Write(buffer, n);
  }

 private:
  Int64 room_;
};

}  // namespace

TEST(WriteToStreamChecked, AShortWriteSetsTheAbortingByte) {
  TFullStream s(6);
  TAbortingByte aborting{0};
  WriteToStreamChecked(s, &aborting, "abcd", 4);
  EXPECT_EQ(aborting, 0);
  // Only 2 of these 4 bytes fit in the remaining room.
  WriteToStreamChecked(s, &aborting, "efgh", 4);
  EXPECT_EQ(aborting, 1);
  WriteToStreamChecked(s, &aborting, "", 0);
  EXPECT_EQ(aborting, 1);  // never cleared here
  EXPECT_EQ(s.Size(), 6);
}
