// Hostile PSD files: every length field made wrong in turn, every truncation, sizes the file
// cannot fill. Each gives the aborting flag, never a crash, a hang or a huge allocation.
#include "engine/EngineStartup.h"
#include "tests/engine/formats/PsdTestSupport.h"
#include "tests/engine/support/AllocationWatch.h"
#include "tests/engine/support/PictureSupport.h"

namespace {

// One layer with a transparency channel and a mask, an odd resource and a colour table, so
// that every kind of length field is in the file.
TPsdBuilt HostileSeed() {
  TPsdTestDoc d;
  d.Mode = 3;
  d.Channels = 3;
  d.Width = 12;
  d.Height = 9;
  d.Resources = {{1060, "x", {'<', 'x', '>'}}, {1005, "", std::vector<Byte>(16, 1)}};
  TPsdTestLayer l;
  l.Left = 1;
  l.Top = 2;
  l.Right = 9;
  l.Bottom = 8;
  l.Name = "layer";
  l.MaskData = PsdMaskData(0, 0, 4, 5, true);
  for (SmallInt c : {-1, 0, 1, 2})
    l.Channels.push_back(PsdChannel(c, 8, 8, PsdPlane(8, 6, 8, [&](Integer x, Integer y) { return x * 9 + y + c; })));
  l.Channels.push_back(PsdChannel(-2, 5, 8, PsdPlane(5, 4, 8, [](Integer x, Integer y) { return x ^ y; })));
  d.Layers = {l};
  for (Integer c = 0; c < 3; ++c)
    d.Planes.push_back(PsdPlane(12, 9, 8, [&](Integer x, Integer y) { return (x * 7 + y * 3 + c) & 0xF0; }));
  return BuildPsd(d);
}

void Put(std::vector<Byte>& B, const TPsdLengthField& F, Cardinal V) {
  for (int i = F.Size - 1; i >= 0; --i, V >>= 8) B[F.Offset + std::size_t(i)] = Byte(V);
}

class PsdHostile : public ::testing::Test {
 protected:
  void SetUp() override { InitializeEngine(); }
};

TEST_F(PsdHostile, TheSeedItselfReadsCleanly) {
  for (bool layers : {false, true}) {
    TPsdLoad load;
    load.Run(HostileSeed().Bytes, layers);
    EXPECT_EQ(load.Aborting, 0);
    EXPECT_EQ(load.Layers.size(), 2u);
  }
}

TEST_F(PsdHostile, EveryLengthFieldMadeWrongInTurn) {
  const TPsdBuilt seed = HostileSeed();
  ASSERT_GE(seed.Lengths.size(), 14u);
  TPsdLoad whole;
  whole.Run(seed.Bytes);
  for (const TPsdLengthField& f : seed.Lengths) {
    Cardinal original = 0;
    for (int i = 0; i < f.Size; ++i) original = original << 8 | seed.Bytes[f.Offset + std::size_t(i)];
    const Cardinal top = f.Size == 2 ? 0xFFFF : 0xFFFFFFFF;
    // A resource size past its section, or negative, only ends the walk of the resources: the
    // picture is read as before. Other values far past the file, or negative, make it bad.
    const bool resource = f.What.rfind("resource ", 0) == 0;
    for (Cardinal bad : {top, top / 2, top / 2 + 1}) {
      SCOPED_TRACE(testing::Message() << f.What << " = " << bad);
      std::vector<Byte> bytes = seed.Bytes;
      Put(bytes, f, bad);
      TPsdLoad load;
      load.Run(bytes);
      EXPECT_EQ(load.Aborting, resource ? 0 : 1);
      if (resource) {
        EXPECT_EQ(PixelBytes(load.Bitmap), PixelBytes(whole.Bitmap));
      }
    }
    // Slightly wrong ones are survived, whatever they make of the picture.
    for (Cardinal near : {original + 1, original - 1, original + 3, Cardinal(0)}) {
      SCOPED_TRACE(testing::Message() << f.What << " = " << near);
      std::vector<Byte> bytes = seed.Bytes;
      Put(bytes, f, near & top);
      for (bool layers : {false, true}) {
        TPsdLoad load;
        load.Run(bytes, layers);
        EXPECT_LE(load.Bitmap.Width(), 12);
      }
    }
  }
}

TEST_F(PsdHostile, EveryTruncationSetsTheAbortingFlagAndKeepsWhatWasRead) {
  const std::vector<Byte> whole = HostileSeed().Bytes;
  for (std::size_t n = 0; n < whole.size(); ++n) {
    SCOPED_TRACE(n);
    TPsdLoad load;
    load.Run(std::vector<Byte>(whole.begin(), whole.begin() + std::ptrdiff_t(n)));
    ASSERT_EQ(load.Aborting, 1);
  }
  // Cut in the last row of the merged image's last channel: the rows before it are there, and
  // that row, whole only in the other channels, is 0.
  TPsdLoad load;
  load.Run(std::vector<Byte>(whole.begin(), whole.end() - 4));
  ASSERT_EQ(load.Bitmap.Width(), 12);
  EXPECT_EQ(load.Bitmap.Scanline(0)[2], (0 * 7 + 0 * 3 + 0) & 0xF0);
  EXPECT_EQ(load.Bitmap.Scanline(7)[1 * 3], (1 * 7 + 7 * 3 + 2) & 0xF0);
  EXPECT_EQ(std::vector<Byte>(load.Bitmap.Scanline(8), load.Bitmap.Scanline(8) + 3 * 12), std::vector<Byte>(3 * 12, 0));
}

// A document of which no row of the merged image is whole in every channel sets Aborting and
// leaves the bitmap as it was, empty or holding a picture: it is never taken for a
// black picture. So the data ending inside or after the compression code, inside or after the
// count table, or inside the first row; and, for a document with a layer, the file cut inside
// its layer section or that section's length running past the file (or negative), where no
// byte of the section is taken for the merged image, with the layers asked for or not. So also
// one whose data end a few rows into the first channel: a row is whole only in every channel.
TEST_F(PsdHostile, NoWholeRowOfTheMergedImageLeavesTheBitmapAsItWas) {
  const auto sample = [](Integer x, Integer y, Integer c) { return Byte(x * 20 + y * 3 + c * 90 + 1); };
  for (const Word compression : {Word(0), Word(1)}) {
    TPsdTestDoc d;
    d.Width = 12;
    d.Height = 9;
    d.Compression = compression;
    for (Integer c = 0; c < 3; ++c)
      d.Planes.push_back(PsdPlane(12, 9, 8, [&](Integer x, Integer y) { return sample(x, y, c); }));
    const TPsdBuilt built = BuildPsd(d);
    const std::vector<Byte>& whole = built.Bytes;
    // Where the compression code and the first row's bytes are, and how many they are.
    std::size_t code = whole.size() - 3 * 12 * 9 - 2, rowsAt = code + 2, firstRow = 12;
    for (const TPsdLengthField& f : built.Lengths)
      if (f.What == "merged first row count")
        code = f.Offset - 2, rowsAt = f.Offset + 3 * 9 * 2, firstRow = Be16(whole, f.Offset);
    // A layer of the document's size, its colours the merged image's inverted.
    TPsdTestDoc layered = d;
    TPsdTestLayer l;
    l.Right = 12;
    l.Bottom = 9;
    for (SmallInt c : {0, 1, 2})
      l.Channels.push_back(
          PsdChannel(c, 12, 8, PsdPlane(12, 9, 8, [&](Integer x, Integer y) { return 255 - sample(x, y, c); })));
    layered.Layers = {l};
    const TPsdBuilt withLayer = BuildPsd(layered);
    std::size_t section = 0;
    for (const TPsdLengthField& f : withLayer.Lengths)
      if (f.What == "layer section length") section = f.Offset;
    ASSERT_GT(section, 0u);
    const std::size_t sectionEnd = section + 4 + Be32(withLayer.Bytes, section);
    const auto withSectionLength = [&](Cardinal length) {
      std::vector<Byte> bytes = withLayer.Bytes;
      for (int i = 0; i < 4; ++i) bytes[section + std::size_t(i)] = Byte(length >> (24 - 8 * i));
      return bytes;
    };
    const auto cut = [](const std::vector<Byte>& bytes, std::size_t at) {
      return std::vector<Byte>(bytes.begin(), bytes.begin() + std::ptrdiff_t(at));
    };
    struct TCut {
      std::string What;
      std::vector<Byte> File;
    };
    std::vector<TCut> files = {
        {"cut at the compression code", cut(whole, code)},
        {"cut inside the compression code", cut(whole, code + 1)},
        {"cut at the first row", cut(whole, rowsAt)},
        {"cut 5 bytes into the first row", cut(whole, rowsAt + 5)},
        {"cut a byte before the first row's end", cut(whole, rowsAt + firstRow - 1)},
        {"cut after the layer section's length", cut(withLayer.Bytes, section + 4)},
        {"cut inside the layer records", cut(withLayer.Bytes, section + 40)},
        {"cut inside the layer's channels", cut(withLayer.Bytes, sectionEnd - 60)},
        {"cut a byte before the layer section's end", cut(withLayer.Bytes, sectionEnd - 1)},
        {"the layer section's length a byte past the file",
         withSectionLength(Cardinal(withLayer.Bytes.size() - section - 4 + 1))},
        {"the layer section's length negative", withSectionLength(0x80000000u)},
    };
    if (compression == 1) files.push_back({"cut inside the count table", cut(whole, code + 2 + 9)});
    // Rows whole in the first channel alone are no rows of the picture.
    for (const std::size_t rows : {1, 4}) {
      std::size_t bytes = rows * 12;
      if (compression == 1) {
        bytes = 0;
        for (std::size_t row = 0; row < rows; ++row) bytes += Be16(whole, code + 2 + 2 * row);
      }
      files.push_back({"cut after " + std::to_string(rows) + " rows of the first channel", cut(whole, rowsAt + bytes)});
    }
    for (const auto& f : files) {
      for (const bool used : {false, true}) {
        for (const bool layers : {false, true}) {
          SCOPED_TRACE(testing::Message() << "compression " << compression << ", " << f.What
                                          << (used ? ", a picture held" : ", empty")
                                          << (layers ? ", layers asked for" : ""));
          EXPECT_TRUE(LeftAsItWas(f.File, used, layers));
        }
      }
    }
  }
}

TEST_F(PsdHostile, SizesTheFileCannotFillAreNotAllocated) {
  struct Case {
    const char* Name;
    Integer Width, Height;
    Word Channels;
    bool Layer;
  } cases[] = {
      {"the format's largest canvas", 30000, 30000, 3, false},
      {"past the format's limit", 30001, 2, 3, false},
      {"a huge layer on a small canvas", 4, 4, 3, true},
      {"no rows at all", 0, 5, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TPsdTestDoc d;
    d.Width = c.Width;
    d.Height = c.Height;
    d.Channels = c.Channels;
    d.Compression = 1;
    if (c.Layer) {
      TPsdTestLayer l;
      l.Right = l.Bottom = 30000;
      l.Channels = {PsdChannel(0, 1, 8, {1, 2, 3})};
      d.Layers = {l};
    }
    TPsdLoad load;
    load.Run(BuildPsd(d).Bytes, true);
    EXPECT_EQ(load.Aborting, 1);
    if (!c.Layer) {
      EXPECT_TRUE(load.Bitmap.IsEmpty());
    }
    EXPECT_TRUE(load.Layers.empty());
  }
}

// A small document of one layer whose rectangle is the format's largest: its first channel is
// there, the lengths of the others run far past the data. Nothing is allocated for the layer,
// read for its transparency alone (as the viewer reads it) or with the layers, and the merged
// image after the layer section is still shown.
TEST_F(PsdHostile, LayerChannelLengthsPastTheDataAllocateNothing) {
  TPsdTestDoc d;
  d.Width = 24;
  d.Height = 16;
  for (Integer c = 0; c < 3; ++c)
    d.Planes.push_back(PsdPlane(24, 16, 8, [c](Integer x, Integer y) { return unsigned(x * 9 + y + c); }));
  TPsdTestLayer l;
  l.Right = l.Bottom = 30000;
  for (SmallInt c : {-1, 0, 1, 2})
    l.Channels.push_back(PsdChannel(c, 24, 8, PsdPlane(24, 16, 8, [c](Integer x, Integer y) { return unsigned(x + y + c); })));
  d.Layers = {l};
  const TPsdBuilt built = BuildPsd(d);
  std::vector<Byte> bytes = built.Bytes;
  for (const TPsdLengthField& f : built.Lengths)
    if (f.What == "layer 0 channel 1 length" || f.What == "layer 0 channel 2 length" || f.What == "layer 0 channel 3 length")
      Put(bytes, f, 0x7FFFFFFF);
  ASSERT_LT(bytes.size(), 4096u);
  for (const bool layers : {false, true}) {
    SCOPED_TRACE(layers ? "layers asked for" : "the layer's transparency");
    TAllocationWatch::Reset();
    TPsdLoad load;
    load.Run(bytes, layers);
    EXPECT_EQ(load.Aborting, 1);
    EXPECT_TRUE(load.Layers.empty());
    EXPECT_EQ(load.Bitmap.Width(), 24);
    if (TAllocationWatch::Watched()) {
      EXPECT_LT(TAllocationWatch::Largest(), std::size_t(1) << 20);
    }
  }
  TAllocationWatch::Reset();
  TPsdComponentLoad viewer(bytes);
  EXPECT_EQ(viewer.Io.Aborting(), 1);
  EXPECT_EQ(viewer.Image().Width(), 24);
  if (TAllocationWatch::Watched()) {
    EXPECT_LT(TAllocationWatch::Largest(), std::size_t(1) << 20);
  }
}

TEST_F(PsdHostile, ABitmapModeLayerWithTransparencyReadsOnlyItsBits) {
  // 1-bit rows are shorter than a transparency row of the width: the channel is not placed.
  TPsdTestDoc d;
  d.Mode = 0;
  d.Depth = 1;
  d.Channels = 1;
  d.Width = 40;
  d.Height = 3;
  d.Planes = {std::vector<Byte>(5 * 3, 0x0F)};
  TPsdTestLayer l;
  l.Right = 40;
  l.Bottom = 3;
  l.Channels = {PsdChannel(-1, 40, 1, std::vector<Byte>(5 * 3, 0xFF)), PsdChannel(0, 40, 1, std::vector<Byte>(5 * 3, 0xF0))};
  d.Layers = {l};
  TPsdLoad load;
  load.Run(BuildPsd(d).Bytes, true);
  EXPECT_EQ(load.Aborting, 0);
  ASSERT_EQ(load.Layers.size(), 1u);
  EXPECT_EQ(load.Layers[0]->Bitmap()->PixelFormat(), ie1g);
  EXPECT_FALSE(load.Layers[0]->Bitmap()->HasAlphaChannel());
}

}  // namespace
