// Selection snapshots: round trips in each mode, the view's stack, and hostile streams.
#include <cstring>

#include "platform/rtl/Exceptions.h"
#include "tests/engine/support/ViewTestSupport.h"

namespace {
// The mask's X2 and Y2 are the last selected pixels, inclusive: a selection made with right edge
// 30 reports 29.
TRect Box(TMXORVMask& m) { return Rect(m.X1(), m.Y1(), m.X2(), m.Y2()); }

// Each row contributes RowLen bytes, so the comparison also covers the bytes past the image width
// at the end of each row.
std::vector<Byte> MaskBytes(TMXORVMask& m) {
  std::vector<Byte> out;
  for (Integer y = 0; y < m.Height(); ++y) out.insert(out.end(), m.GetScanline(y), m.GetScanline(y) + m.RowLen());
  return out;
}

// Copies the whole stream from its start, whatever the current position.
std::vector<Byte> Bytes(TMemoryStream& s) {
  const Byte* p = static_cast<const Byte*>(s.Memory());
  return std::vector<Byte>(p, p + s.Size());
}

struct TSelectionState {
  std::vector<TPoint> Points;
  std::vector<Byte> Mask;
  TRect MaskBox, ListBox;
  bool Full, Exists;
  bool operator==(const TSelectionState&) const = default;
};

TSelectionState StateOf(TMxOrvkCoretampilvcl& v) {
  const TMXORVPointList& l = v.SelectionList();
  return {std::vector<TPoint>(l.Points(), l.Points() + l.Count()), MaskBytes(v.SelectionMask()),
          Box(v.SelectionMask()), Rect(l.X1, l.Y1, l.X2, l.Y2), v.SelectionMask().Full(), v.SelectionExists()};
}

// Overwrites one 32-bit field of a saved snapshot in place, in native byte order.
void PutInt(std::vector<Byte>& b, std::size_t at, std::int32_t v) { std::memcpy(b.data() + at, &v, 4); }

class SnapshotTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    f_ = BuildViewForm(220, 220);
    f_.View->SetSelectionBase(iesbBitmap);
  }
  TMxOrvkCoretampilvcl& V() { return *f_.View; }
  std::vector<Byte> Save() {
    TMemoryStream s;
    V().SaveSelectionToStream(s);
    return Bytes(s);
  }
  // WriteBuffer leaves the position at the end, so it is reset to 0 before loading.
  bool Load(const std::vector<Byte>& b, Integer mode) {
    TMemoryStream s;
    s.WriteBuffer(b.data(), Int64(b.size()));
    s.SetPosition(0);
    return V().LoadSelectionFromStream(s, mode);
  }
  TViewForm f_;
};
}  // namespace

TEST_F(SnapshotTest, RoundTripKeepsEverythingInEachMode) {
  LoadPattern(V(), 200, 200);
  V().SetSelectionRect(10, 20, 60, 50, false);
  // The true argument adds this rectangle to the first one, giving the 9 points the size check
  // counts.
  V().SetSelectionRect(100, 100, 150, 180, true);
  const TSelectionState saved = StateOf(V());
  const std::vector<Byte> bytes = Save();
  // Width, height, count, 9 points, list box, flag, layer position, bits, mask box, flag, rows.
  ASSERT_EQ(bytes.size(), 12 + 9 * 8 + 16 + 1 + 8 + 4 + 16 + 1 + 200 * 28u);
  for (Integer mode : {0, 1, 2}) {
    // A different small selection is set first, so a load that changes nothing would fail the
    // comparison.
    V().SetSelectionRect(0, 0, 5, 5, false);
    EXPECT_TRUE(Load(bytes, mode));
    TSelectionState now = StateOf(V());
    if (mode == 2) {
      // Mode 2 carries the mask only.
      EXPECT_TRUE(now.Points.empty());
      // With the points and list box copied from the saved state, the comparison checks only the
      // mask fields.
      now.Points = saved.Points;
      now.ListBox = saved.ListBox;
    }
    EXPECT_EQ(now, saved) << mode;
  }
  // A full mask keeps its flag.
  V().SetSelectionRect(0, 0, 200, 200, false);
  ASSERT_TRUE(V().SelectionMask().Full());
  const std::vector<Byte> full = Save();
  V().SetSelectionRect(0, 0, 5, 5, false);
  Load(full, 0);
  EXPECT_TRUE(V().SelectionMask().Full());
}

TEST_F(SnapshotTest, SmallerImageCutsOrPullsTheSelectionBack) {
  LoadPattern(V(), 200, 200);
  V().SetSelectionRect(150, 40, 191, 60, false);
  const std::vector<Byte> bytes = Save();
  LoadPattern(V(), 100, 100);
  // The selection spans columns 150 to 190, all beyond a 100-wide image, so mode 0 leaves nothing
  // selected.
  Load(bytes, 0);
  EXPECT_FALSE(V().SelectionExists());
  EXPECT_EQ(V().SelectionMask().Width(), 100);
  V().SetSelectionRect(10, 10, 20, 20, false);
  // Mode 1 shifts the box left by 91 so that its right edge lands on 99, keeping its width of 41
  // (59..99).
  Load(bytes, 1);
  EXPECT_TRUE(V().SelectionExists());
  EXPECT_EQ(Box(V().SelectionMask()), Rect(59, 40, 99, 59));
  EXPECT_EQ(V().SelectionMask().Width(), 100);

  // Mode 0 cuts what lies beyond the new size.
  LoadPattern(V(), 200, 200);
  V().SetSelectionRect(80, 90, 130, 95, false);
  const std::vector<Byte> across = Save();
  LoadPattern(V(), 100, 100);
  Load(across, 0);
  // Columns 80 to 129 are cut at 99, and rows 90 to 94 fit as they are.
  EXPECT_EQ(Box(V().SelectionMask()), Rect(80, 90, 99, 94));
}

TEST_F(SnapshotTest, ModeTwoMovesTheSelectionBetweenLayers) {
  LoadPattern(V(), 200, 200);
  const Integer top = V().AddLayer();
  V().GetLayer(top)->PosX = 10;
  V().GetLayer(top)->PosY = 20;
  V().SetSelectionRect(30, 30, 40, 50, false);
  const std::vector<Byte> bytes = Save();
  V().ClearSelection();
  V().SelectLayer(0);
  Load(bytes, 2);
  // On the top layer, placed at (10, 20), the selection covers 30..39 by 30..49. Moved onto layer
  // 0 it becomes 40..49 by 50..69.
  EXPECT_EQ(Box(V().SelectionMask()), Rect(40, 50, 49, 69));
  // What is carried off the image is lost.
  V().GetLayer(top)->PosX = -35;
  V().SelectLayer(top);
  V().SetSelectionRect(30, 30, 40, 50, false);
  const std::vector<Byte> left = Save();
  V().SelectLayer(0);
  V().ClearSelection();
  Load(left, 2);
  // At PosX = -35 the columns 30..39 map to -5..4, and only 0..4 remain.
  EXPECT_EQ(Box(V().SelectionMask()), Rect(0, 50, 4, 69));
}

TEST_F(SnapshotTest, EmptySnapshotClearsTheSelection) {
  LoadPattern(V(), 100, 100);
  const std::vector<Byte> empty = Save();
  V().SetSelectionRect(10, 10, 20, 20, false);
  Load(empty, 0);
  EXPECT_FALSE(V().SelectionExists());
  EXPECT_TRUE(V().SelectionMask().IsEmpty());
  EXPECT_EQ(V().SelectionPointCount(), 0);
}

TEST_F(SnapshotTest, StackPushesAndPops) {
  LoadPattern(V(), 100, 100);
  EXPECT_FALSE(V().PopSelectionSnapshot(true, 0));
  V().SetSelectionRect(10, 10, 20, 20, false);
  V().PushSelectionSnapshot();
  V().SetSelectionRect(50, 50, 60, 70, false);
  V().PushSelectionSnapshot();
  V().ClearSelection();
  // Passing false restores the top snapshot but keeps it on the stack, so the count stays 2.
  EXPECT_TRUE(V().PopSelectionSnapshot(false, 0));
  EXPECT_EQ(Box(V().SelectionMask()), Rect(50, 50, 59, 69));
  EXPECT_EQ(V().SelectionSnapshotCount(), 2);
  EXPECT_TRUE(V().PopSelectionSnapshot(true, 0));
  // The second removing pop brings back the first rectangle.
  EXPECT_TRUE(V().PopSelectionSnapshot(true, 0));
  EXPECT_EQ(Box(V().SelectionMask()), Rect(10, 10, 19, 19));
  EXPECT_EQ(V().SelectionSnapshotCount(), 0);
}

TEST_F(SnapshotTest, BadStreamsRaiseAndLeaveTheSelectionAlone) {
  LoadPattern(V(), 64, 48);
  V().SetSelectionRect(5, 6, 30, 40, false);
  const std::vector<Byte> good = Save();
  V().SetSelectionRect(10, 12, 50, 20, false);
  const TSelectionState before = StateOf(V());
  auto rejects = [&](const std::vector<Byte>& b, const std::string& what) {
    EXPECT_THROW(Load(b, 0), EReadError) << what;
    EXPECT_EQ(StateOf(V()), before) << what;
  };
  // Every shorter prefix, including the empty one, must raise and leave the selection unchanged.
  for (std::size_t n = 0; n < good.size(); ++n) rejects(std::vector<Byte>(good.begin(), good.begin() + long(n)), "short");
  // With one rectangle the list holds 4 points, so the bit count is at 12 + 32 + 16 + 1 + 8 = 69.
  // The mask box follows at 73 as left, top, right and bottom.
  const std::size_t bitsAt = 12 + 4 * 8 + 16 + 1 + 8, boxAt = bitsAt + 4;
  struct {
    std::size_t At;
    std::int32_t Value;
    const char* What;
  } edits[] = {
      {0, -1, "negative width"},
      {4, -7, "negative height"},
      {0, 0x7FFFFFFF, "huge width"},
      {4, 0x40000000, "huge height"},
      {8, -1, "negative count"},
      {8, 0x20000000, "count past the stream"},
      {8, 0x7FFFFFFF, "largest count"},
      {bitsAt, 4, "four bits"},
      {bitsAt, 0, "no bits"},
      {boxAt, -3, "box left of the mask"},
      {boxAt + 8, 64, "box right of the mask"},
      {boxAt + 12, 48, "box below the mask"},
      {boxAt + 8, 2, "box inside out"},
      {12, 65, "point right of the mask"},
      {16, -1, "point above the mask"},
  };
  // Each edit starts from a fresh copy, so exactly one field is wrong per case.
  for (const auto& e : edits) {
    std::vector<Byte> b = good;
    PutInt(b, e.At, e.Value);
    rejects(b, e.What);
  }
  // The good one still loads.
  EXPECT_TRUE(Load(good, 0));
  EXPECT_EQ(Box(V().SelectionMask()), Rect(5, 6, 29, 39));
}
