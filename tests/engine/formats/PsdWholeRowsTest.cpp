// Rows that other readers read whole: a PackBits row is whole when its own counted bytes unpack
// to at least its width. The last run going past the row's end and bytes after a full row are
// ignored, as ImageMagick reads them; a row whose bytes run out before its end is damage.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/EngineStartup.h"
#include "tests/engine/formats/PictureReferences.h"
#include "tests/engine/formats/PsdTestSupport.h"
#include "tests/engine/support/CodecReference.h"
#include "tests/engine/support/PictureSupport.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr Integer W = 61, H = 40;

// Where the last run of a packed row starts.
std::size_t LastRun(const std::vector<Byte>& Packed) {
  std::size_t at = 0, last = 0;
  while (at < Packed.size()) {
    last = at;
    const int h = static_cast<signed char>(Packed[at]);
    at += h >= 0 ? std::size_t(h) + 2 : h != -128 ? 2 : 1;
  }
  return last;
}

// The row's last run one byte longer: a literal takes one more byte, a run repeats once more; a
// literal or run of 128 gets a run of two after it.
void LastRunLonger(std::vector<Byte>& Packed) {
  const std::size_t at = LastRun(Packed);
  const int h = static_cast<signed char>(Packed[at]);
  if (h >= 0 && h < 127) {
    Packed[at] = Byte(h + 1);
    Packed.push_back(0x5A);
  } else if (h < 0 && h > -127) {
    Packed[at] = Byte(h - 1);
  } else {
    Packed.insert(Packed.end(), {0xFF, 0x5A});
  }
}

// An RGB picture whose rows hold runs and literals, each channel its own; and a layer over part
// of it whose transparency rows are edited as the merged image's are.
TPsdTestDoc Picture(bool Layer) {
  TPsdTestDoc d;
  d.Width = W;
  d.Height = H;
  std::uint32_t noise = 11;
  for (Integer c = 0; c < 3; ++c)
    d.Planes.push_back(PsdPlane(W, H, 8, [&](Integer x, Integer y) {
      noise = noise * 1103515245u + 12345u;
      return (x + 2 * y + c) % 9 < 4 ? unsigned(50 * c + 20) : noise >> 24;
    }));
  if (Layer) {
    TPsdTestLayer l;
    l.Left = 3;
    l.Top = 4;
    l.Right = W - 2;
    l.Bottom = H - 5;
    const Integer lw = l.Right - l.Left, lh = l.Bottom - l.Top;
    l.Channels.push_back(
        PsdChannel(-1, lw, 8, PsdPlane(lw, lh, 8, [](Integer x, Integer y) { return x % 5 ? 40u + unsigned(x + y) : 255u; })));
    for (SmallInt c : {0, 1, 2}) l.Channels.push_back(PsdChannel(c, lw, 8, std::vector<Byte>(std::size_t(lw * lh), 9)));
    d.Layers = {l};
  }
  return d;
}

class PsdWholeRows : public ::testing::Test {
 protected:
  void SetUp() override { InitializeEngine(); }
};

// Row 10 of every channel with its last run one too long, every row so, every row padded with a
// zero byte or with more bytes: the plain file's picture, no damage, as ImageMagick shows them.
// Where a row's bytes run out before its end, the rows from there on are damage.
TEST_F(PsdWholeRows, ARunPastTheRowsEndAndBytesAfterAFullRowAreIgnored) {
  using TEdit = std::function<void(std::size_t Row, std::vector<Byte>& Packed)>;
  struct TCase {
    const char* Name;
    TEdit Edit;
    Integer Rows;  // whole from the top
  };
  const TCase cases[] = {
      {"row 10, its last run one too long", [](std::size_t r, std::vector<Byte>& p) { if (r % H == 10) LastRunLonger(p); },
       H},
      {"every row's last run one too long", [](std::size_t, std::vector<Byte>& p) { LastRunLonger(p); }, H},
      {"every row padded with 0x00", [](std::size_t, std::vector<Byte>& p) { p.push_back(0); }, H},
      {"every row followed by a literal and a run", [](std::size_t, std::vector<Byte>& p) {
         p.insert(p.end(), {0x01, 7, 7, 0xFD, 3});
       }, H},
      {"the last channel's row 10 a byte short",
       [](std::size_t r, std::vector<Byte>& p) { if (r == 2 * H + 10) p.pop_back(); }, 10},
  };
  const std::vector<Byte> plain = BuildPsd(Picture(false)).Bytes;
  TPsdLoad whole;
  whole.Run(plain);
  ASSERT_EQ(whole.Aborting, 0);
  const TempDir dir;
  WriteFileBytes(dir.File("plain.psd"), plain);
  const TRefImage magickPlain = MagickPicture(dir.File("plain.psd"), W, H);
  ASSERT_EQ(MaxRgbaDifference(whole.Bitmap, magickPlain, true), 0);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPsdTestDoc d = Picture(false);
    d.EditPackedRow = [&c](const std::string& What, std::size_t Row, std::vector<Byte>& Packed) {
      if (What == "merged") c.Edit(Row, Packed);
    };
    const std::vector<Byte> file = BuildPsd(d).Bytes;
    ASSERT_NE(file, plain);
    TPsdLoad load;
    load.Run(file);
    EXPECT_EQ(load.Aborting, c.Rows < H ? 1 : 0);
    ASSERT_EQ(load.Bitmap.Height(), H);
    std::vector<Byte> want = PixelBytes(whole.Bitmap);
    const std::size_t row = want.size() / H;
    std::fill(want.begin() + std::ptrdiff_t(row * std::size_t(c.Rows)), want.end(), Byte(0));
    EXPECT_TRUE(PixelBytes(load.Bitmap) == want);
    if (c.Rows == H) {
      WriteFileBytes(dir.File("edited.psd"), file);
      EXPECT_EQ(MaxRgbaDifference(load.Bitmap, MagickPicture(dir.File("edited.psd"), W, H), true), 0);
    }
  }
}

// The same rule for a layer's rows: a single layer's transparency channel whose every row's last
// run is one too long, or padded, is read whole and becomes the picture's alpha as in the plain
// file.
TEST_F(PsdWholeRows, ALayersRowsAreReadByTheSameRule) {
  const std::vector<Byte> plain = BuildPsd(Picture(true)).Bytes;
  TPsdComponentLoad whole(plain);
  ASSERT_EQ(whole.Io.Aborting(), 0);
  ASSERT_TRUE(whole.Image().HasAlphaChannel());
  const std::function<void(std::vector<Byte>&)> edits[] = {LastRunLonger, [](std::vector<Byte>& p) { p.push_back(0); }};
  for (const auto& edit : edits) {
    TPsdTestDoc d = Picture(true);
    d.EditPackedRow = [&edit](const std::string& What, std::size_t, std::vector<Byte>& Packed) {
      if (What == "layer 0 channel 0") edit(Packed);
    };
    TPsdComponentLoad load(BuildPsd(d).Bytes);
    EXPECT_EQ(load.Io.Aborting(), 0);
    ASSERT_TRUE(load.Image().HasAlphaChannel());
    EXPECT_EQ(PixelBytes(*load.Image().AlphaChannel()), PixelBytes(*whole.Image().AlphaChannel()));
    EXPECT_EQ(PixelBytes(load.Image()), PixelBytes(whole.Image()));
  }
}

}  // namespace
