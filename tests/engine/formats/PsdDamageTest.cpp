// Damaged merged images: documents cut in every channel at every byte, their row counts
// changed, cut where no row shows it, and cut documents that compress as well as PackBits can.
// A row is shown only when every channel decoded holds it whole: those rows are the whole
// file's, the rows after them 0 (alpha 0), a file without one gives no picture, and every
// damaged file sets Aborting.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/EngineStartup.h"
#include "tests/engine/formats/PsdTestSupport.h"
#include "tests/engine/support/AllocationWatch.h"
#include "tests/engine/support/CodecReference.h"
#include "tests/engine/support/PictureSupport.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr Integer W = 21, H = 13;

struct TFixture {
  Word Mode;         // 1 grey, 3 RGB
  bool Alpha;        // a transparency channel after the colours, marked by resource 1053
  bool Flat;         // one value a channel (PackBits runs), or noise (literals)
  Word Compression;  // 0 raw, 1 PackBits

  std::string Name() const {
    return std::string(Mode == 3 ? "RGB" : "grey") + (Alpha ? " with alpha, " : ", ") + (Flat ? "flat, " : "noisy, ") +
           (Compression ? "PackBits" : "raw");
  }
  Integer Colours() const { return Mode == 3 ? 3 : 1; }
  Integer Channels() const { return Colours() + (Alpha ? 1 : 0); }
};

std::vector<TFixture> Fixtures(bool PackBitsOnly = false) {
  std::vector<TFixture> out;
  for (Word mode : {Word(1), Word(3)})
    for (bool alpha : {false, true})
      for (bool flat : {true, false})
        for (Word compression : {Word(0), Word(1)})
          if (compression == 1 || !PackBitsOnly) out.push_back({mode, alpha, flat, compression});
  return out;
}

// Extra channels after the fixture's, which the reader does not decode (saved selections).
TPsdTestDoc Document(const TFixture& F, Integer ExtraChannels = 0) {
  TPsdTestDoc d;
  d.Mode = F.Mode;
  d.Channels = Word(F.Channels() + ExtraChannels);
  d.Width = W;
  d.Height = H;
  d.Compression = F.Compression;
  // One identifier per channel after the colours: 0 (transparency) or a selection's.
  std::vector<Byte> ids;
  for (Integer c = F.Colours(); c < d.Channels; ++c) ids.insert(ids.end(), {0, 0, 0, Byte(c == F.Colours() && F.Alpha ? 0 : 9)});
  if (!ids.empty()) d.Resources = {{1053, "", ids}};
  std::uint32_t noise = 7;
  for (Integer c = 0; c < d.Channels; ++c)
    d.Planes.push_back(PsdPlane(W, H, 8, [&](Integer, Integer) {
      noise = noise * 1103515245u + 12345u;
      return F.Flat ? unsigned(40 * c + 70) : noise >> 24;
    }));
  return d;
}

// Where each row of each channel of the merged image ends in the file (End[c][y]), and where
// the first row starts.
struct TMergedRows {
  std::size_t Start = 0;
  std::vector<std::vector<std::size_t>> End;
};

TMergedRows MergedRows(const TPsdTestDoc& D, const std::vector<Byte>& File) {
  std::vector<std::vector<std::size_t>> bytes(D.Planes.size());
  std::size_t total = 0;
  for (std::size_t c = 0; c < D.Planes.size(); ++c)
    for (Integer y = 0; y < H; ++y) {
      const std::size_t n = D.Compression ? PackBitsRow(D.Planes[c].data() + std::size_t(y) * W, W).size() : W;
      bytes[c].push_back(n);
      total += n;
    }
  TMergedRows rows;
  rows.Start = File.size() - total;
  std::size_t at = rows.Start;
  for (const auto& channel : bytes) {
    rows.End.emplace_back();
    for (std::size_t n : channel) rows.End.back().push_back(at += n);
  }
  return rows;
}

// The rows whole in the first Channels channels of a file cut to Size bytes: as many as the
// last of them holds whole, when its first row is there.
Integer RowsWhole(const TMergedRows& Rows, Integer Channels, std::size_t Size) {
  Integer n = 0;
  while (n < H && Rows.End[std::size_t(Channels) - 1][std::size_t(n)] <= Size) ++n;
  return n;
}

std::vector<Byte> Cut(const std::vector<Byte>& File, std::size_t Size) {
  return std::vector<Byte>(File.begin(), File.begin() + std::ptrdiff_t(Size));
}

// Whether Load shows the first Rows rows of Whole, pixels and alpha, and 0 after them (with
// Prefix, whatever after them); no picture at all when Rows is 0. Aborting set.
testing::AssertionResult ShowsRows(TPsdLoad& Load, TPsdLoad& Whole, Integer Rows, bool Prefix = false) {
  if (Load.Aborting != 1) return testing::AssertionFailure() << "Aborting is clear";
  if (Rows == 0) {
    if (Load.Bitmap.IsEmpty()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "a picture of " << Load.Bitmap.Width() << "x" << Load.Bitmap.Height()
                                       << " where no row is whole";
  }
  if (Load.Bitmap.Width() != W || Load.Bitmap.Height() != H)
    return testing::AssertionFailure() << "a picture of " << Load.Bitmap.Width() << "x" << Load.Bitmap.Height()
                                       << " where " << Rows << " rows are whole";
  if (Load.Bitmap.HasAlphaChannel() != Whole.Bitmap.HasAlphaChannel())
    return testing::AssertionFailure() << "the alpha channel differs from the whole file's";
  const auto expect = [Rows, Prefix](TMXORVBitmap& Got, TMXORVBitmap& Want, const char* What) {
    std::vector<Byte> want = PixelBytes(Want);
    const std::size_t row = want.size() / H;
    std::fill(want.begin() + std::ptrdiff_t(row * std::size_t(Rows)), want.end(), Byte(0));
    const std::vector<Byte> got = PixelBytes(Got);
    for (std::size_t i = 0; i < (Prefix ? row * std::size_t(Rows) : got.size()); ++i)
      if (got[i] != want[i])
        return testing::AssertionFailure() << What << " of row " << i / row << " differ (" << Rows << " rows whole)";
    return testing::AssertionSuccess();
  };
  if (auto r = expect(Load.Bitmap, Whole.Bitmap, "pixels"); !r) return r;
  if (Whole.Bitmap.HasAlphaChannel()) return expect(*Load.Bitmap.AlphaChannel(), *Whole.Bitmap.AlphaChannel(), "alpha");
  return testing::AssertionSuccess();
}

// Whether psd-tools decodes the merged image: "read", or "refused" when it raises.
std::string PsdToolsMerged(const std::vector<Byte>& Psd) {
  const TempDir dir;
  WriteFileBytes(dir.File("a.psd"), Psd);
  const char* script =
      "import sys\nfrom psd_tools import PSDImage\ntry:\n    PSDImage.open(sys.argv[1]).topil()\n"
      "    print('read')\nexcept Exception:\n    print('refused')\n";
  std::string out;
  EXPECT_EQ(RunProgram({"/usr/bin/python3", "-c", script, dir.File("a.psd")}, &out), 0);
  return out.substr(0, out.find('\n'));
}

class PsdDamage : public ::testing::Test {
 protected:
  void SetUp() override { InitializeEngine(); }
};

// Every cut from the first row's first byte to the last byte: a cut inside any channel but the
// last leaves no row whole in every channel, so no picture, also with a picture held before.
TEST_F(PsdDamage, ACutMergedImageShowsTheRowsWholeInEveryChannel) {
  for (const TFixture& f : Fixtures()) {
    SCOPED_TRACE(f.Name());
    const TPsdTestDoc doc = Document(f);
    const std::vector<Byte> file = BuildPsd(doc).Bytes;
    const TMergedRows rows = MergedRows(doc, file);
    TPsdLoad whole;
    whole.Run(file);
    ASSERT_EQ(whole.Aborting, 0);
    for (std::size_t size = rows.Start; size < file.size(); ++size) {
      TPsdLoad load;
      load.Run(Cut(file, size));
      if (const auto shown = ShowsRows(load, whole, RowsWhole(rows, f.Channels(), size)); !shown) {
        ADD_FAILURE() << "cut at " << size - rows.Start << " bytes into " << file.size() - rows.Start << ": "
                      << shown.message();
        break;
      }
    }
    // A cut inside the first channel's last row, in a bitmap that held a picture: left as it was,
    // its pixel format too, whether the load keeps the file's formats or makes 24-bit pictures.
    if (f.Channels() == 1) continue;
    for (const TMXORVPixelFormat format : {ie24RGB, ie8g})
      EXPECT_TRUE(LeftAsItWas(Cut(file, rows.End[0][H - 1] - 1), true, false, format, format == ie24RGB));
  }
}

// A document of one layer, loaded as the viewer loads it: the layer's transparency becomes the
// picture's alpha channel, and the rows of a merged image cut in its last channel that are not
// decoded are transparent there too, not black under the layer's alpha. The layer covers the
// canvas (its bitmap handed over whole) or lies inside it.
TEST_F(PsdDamage, RowsNotDecodedAreTransparentUnderASingleLayersAlpha) {
  for (const bool covers : {true, false}) {
    SCOPED_TRACE(covers ? "the layer covers the canvas" : "the layer lies inside it");
    TPsdTestDoc d = Document({3, false, false, 1});
    TPsdTestLayer l;
    l.Left = covers ? 0 : 2;
    l.Top = covers ? 0 : 3;
    l.Right = covers ? W : W - 1;
    l.Bottom = covers ? H : H - 1;
    const Integer lw = l.Right - l.Left, lh = l.Bottom - l.Top;
    l.Channels.push_back(PsdChannel(-1, lw, 8, PsdPlane(lw, lh, 8, [](Integer x, Integer y) { return 200u + unsigned(x + y); })));
    for (SmallInt c : {0, 1, 2}) l.Channels.push_back(PsdChannel(c, lw, 8, std::vector<Byte>(std::size_t(lw * lh), 9)));
    d.Layers = {l};
    const std::vector<Byte> file = BuildPsd(d).Bytes;
    const TMergedRows rows = MergedRows(d, file);
    const Integer kept = 8;
    TPsdComponentLoad whole(file);
    ASSERT_EQ(whole.Io.Aborting(), 0);
    TPsdComponentLoad load(Cut(file, rows.End[2][std::size_t(kept)] - 1));
    EXPECT_EQ(load.Io.Aborting(), 1);
    TMXORVBitmap& image = load.Image();
    ASSERT_EQ(image.Width(), W);
    ASSERT_TRUE(image.HasAlphaChannel());
    for (Integer y = 0; y < H; ++y)
      for (Integer x = 0; x < W; ++x) {
        ASSERT_EQ(image.GetAlpha(x, y), y < kept ? whole.Image().GetAlpha(x, y) : 0) << x << ", " << y;
        const TRGB black{0, 0, 0};
        ASSERT_EQ(image.GetPixelAsRGB(x, y), y < kept ? whole.Image().GetPixelAsRGB(x, y) : black) << x << ", " << y;
      }
  }
}

// PackBits row counts made wrong: all halved, all 0 or all 1, or one of the last channel's one
// byte short or long. A row whose counted bytes unpack to less than its width is damage, and so
// is every row after it. A row a byte long keeps its bytes whole (the byte after them, the next
// row's first, is ignored), while the rows after it start a byte late: what they show is the
// damage table's (PsdDamageTableTest). psd-tools refuses such files too, except where a count
// runs past the end of the data: it unpacks the bytes that are there.
TEST_F(PsdDamage, ChangedRowCountsShowOnlyTheRowsBeforeTheFirstDamagedOne) {
  // Changes the table of counts at Table of a fixture's file; returns the rows whole after it.
  using TApply = std::function<Integer(const TFixture&, std::vector<Byte>&, std::size_t Table)>;
  struct TChange {
    std::string What;
    TApply Apply;
    bool PsdToolsRefuses = true;
    bool Shifted = false;  // the rows after those returned start elsewhere
  };
  const auto put = [](std::vector<Byte>& B, std::size_t At, Word N) {
    B[At] = Byte(N >> 8);
    B[At + 1] = Byte(N);
  };
  const auto each = [put](std::function<Word(Word)> New) -> TApply {
    return [put, New](const TFixture& F, std::vector<Byte>& B, std::size_t Table) {
      for (std::size_t i = 0; i < std::size_t(F.Channels() * H); ++i) put(B, Table + 2 * i, New(Be16(B, Table + 2 * i)));
      return Integer(0);
    };
  };
  // Row's count changed By; the rows whole from the top after it.
  const auto lastChannelRow = [put](Integer Row, int By, Integer Whole) -> TApply {
    return [put, Row, By, Whole](const TFixture& F, std::vector<Byte>& B, std::size_t Table) {
      const std::size_t at = Table + 2 * std::size_t((F.Channels() - 1) * H + Row);
      put(B, at, Word(Be16(B, at) + By));
      return Whole;
    };
  };
  const std::vector<TChange> changes = {
      {"every count halved", each([](Word n) { return Word(n / 2); })},
      {"every count 0", each([](Word) { return Word(0); })},
      {"every count 1", each([](Word) { return Word(1); })},
      {"the last channel's first row a byte short", lastChannelRow(0, -1, 0)},
      {"the last channel's row 5 a byte short", lastChannelRow(5, -1, 5)},
      {"the last channel's row 5 a byte long", lastChannelRow(5, 1, 6), true, true},
      {"the last channel's last row a byte long, past the data", lastChannelRow(H - 1, 1, H - 1), false},
  };
  for (const TFixture& f : Fixtures(true)) {
    SCOPED_TRACE(f.Name());
    const TPsdBuilt built = BuildPsd(Document(f));
    std::size_t table = 0;
    for (const TPsdLengthField& l : built.Lengths)
      if (l.What == "merged first row count") table = l.Offset;
    ASSERT_GT(table, 0u);
    TPsdLoad whole;
    whole.Run(built.Bytes);
    ASSERT_EQ(whole.Aborting, 0);
    // Asked of psd-tools for the noisy RGB picture with alpha.
    const bool outside = f.Mode == 3 && f.Alpha && !f.Flat;
    if (outside) {
      EXPECT_EQ(PsdToolsMerged(built.Bytes), "read");
    }
    for (const TChange& c : changes) {
      SCOPED_TRACE(c.What);
      std::vector<Byte> bytes = built.Bytes;
      const Integer rows = c.Apply(f, bytes, table);
      TPsdLoad load;
      load.Run(bytes);
      EXPECT_TRUE(ShowsRows(load, whole, rows, c.Shifted));
      if (outside) {
        EXPECT_EQ(PsdToolsMerged(bytes), c.PsdToolsRefuses ? "refused" : "read");
      }
    }
  }
}

// Channels after the colours that the reader does not decode (saved selections): a file cut
// inside them shows the whole picture, and says that it is damaged.
TEST_F(PsdDamage, ACutInAChannelNotDecodedSetsAbortingAndShowsTheWholePicture) {
  for (const TFixture& f : Fixtures()) {
    SCOPED_TRACE(f.Name());
    const TPsdTestDoc doc = Document(f, 2);
    const std::vector<Byte> file = BuildPsd(doc).Bytes;
    const TMergedRows rows = MergedRows(doc, file);
    TPsdLoad whole;
    whole.Run(file);
    ASSERT_EQ(whole.Aborting, 0);
    ASSERT_EQ(whole.Bitmap.HasAlphaChannel(), f.Alpha);
    const std::size_t decodedEnd = rows.End[std::size_t(f.Channels()) - 1][H - 1];
    for (const std::size_t size : {decodedEnd, decodedEnd + 1, (decodedEnd + file.size()) / 2, file.size() - 1}) {
      SCOPED_TRACE(size);
      TPsdLoad load;
      load.Run(Cut(file, size));
      EXPECT_TRUE(ShowsRows(load, whole, H));
    }
  }
}

// A picture of flat rows compresses as well as PackBits can (64 bytes a byte): cut so that it
// holds half its rows, or more, it shows them. A file that small with a header of the format's
// largest size allocates nothing large.
TEST_F(PsdDamage, ADocumentHoldingHalfItsRowsShowsThemHoweverWellItCompresses) {
  struct TCase {
    const char* Name;
    Word Mode;
    Integer Side;
    double Kept;  // of the last channel's rows
  };
  const TCase cases[] = {
      {"grey, half its rows", 1, 2048, 0.5},  {"grey, 90 % of its rows", 1, 2048, 0.9},
      {"grey, all but one row", 1, 2048, 1},  {"RGB, half the rows of its last channel", 3, 1024, 0.5},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPsdTestDoc d;
    d.Mode = c.Mode;
    d.Channels = c.Mode == 3 ? 3 : 1;
    d.Width = d.Height = c.Side;
    for (Integer ch = 0; ch < d.Channels; ++ch)
      d.Planes.push_back(PsdPlane(c.Side, c.Side, 8, [ch](Integer, Integer) { return unsigned(60 + ch); }));
    const std::vector<Byte> file = BuildPsd(d).Bytes;
    // Every row packs into runs of 128 bytes, two bytes each.
    const std::size_t row = std::size_t(c.Side) / 128 * 2;
    const Integer kept = c.Kept < 1 ? Integer(c.Side * c.Kept) : c.Side - 1;
    // Half a row more, so the cut falls inside the first row not kept.
    const std::size_t size = file.size() - std::size_t(c.Side - kept) * row + row / 2;
    TPsdLoad load;
    load.Run(Cut(file, size));
    EXPECT_EQ(load.Aborting, 1);
    ASSERT_EQ(load.Bitmap.Width(), c.Side);
    ASSERT_EQ(load.Bitmap.Height(), c.Side);
    const std::size_t bytes = std::size_t(c.Side) * d.Channels;
    for (Integer y = 0; y < c.Side; ++y) {
      const Byte* p = load.Bitmap.Scanline(y);
      for (std::size_t i = 0; i < bytes; i += 97) {
        const Byte want = y < kept ? Byte(60 + (c.Mode == 3 ? 2 - i % 3 : 0)) : 0;
        ASSERT_EQ(p[i], want) << "row " << y << ", byte " << i;
      }
    }
  }
  // The format's largest picture, every row's count the least a row of it packs into, and its
  // first row's bytes and no more: refused before its picture is allocated.
  TPsdTestDoc huge;
  huge.Mode = 1;
  huge.Channels = 1;
  huge.Width = huge.Height = 30000;
  const TPsdBuilt header = BuildPsd(huge);
  std::vector<Byte> file = header.Bytes;
  std::vector<Byte> row(30000, 60);
  const std::vector<Byte> packed = PackBitsRow(row.data(), row.size());
  for (Integer y = 0; y < 30000; ++y) file.insert(file.end(), {Byte(packed.size() >> 8), Byte(packed.size())});
  file.insert(file.end(), packed.begin(), packed.end());
  TAllocationWatch::Reset();
  TPsdLoad load;
  load.Run(file);
  EXPECT_EQ(load.Aborting, 1);
  EXPECT_TRUE(load.Bitmap.IsEmpty());
  if (TAllocationWatch::Watched()) {
    EXPECT_LT(TAllocationWatch::Largest(), std::size_t(1) << 20);
  }
}

}  // namespace
