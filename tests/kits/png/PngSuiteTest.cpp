// Every file of the PNG suite: the valid ones decode to libpng's pixels (in
// the class's representation), the broken ones are refused with the right class.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "tests/kits/png/PngTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Broken suite files are the ones whose names start with 'x'; the overview image PngSuite.png and
// non-PNG files are skipped. The names are sorted because directory_iterator's order is
// unspecified, so failures always report in the same order.
std::vector<std::string> SuiteFiles(bool broken) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(TestDataDir() + "/pngsuite")) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".png" || name == "PngSuite.png") continue;
    if ((name[0] == 'x') == broken) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// What ReadPixel and the alpha plane must give for pixel (x, y) of libpng's decode.
void ExpectPixel(const TMXPNGObj& image, const TReferenceImage& ref, const TReferenceGamma& gamma, int x, int y,
                 const std::string& name) {
  const std::uint8_t* p = ref.At(x, y);
  TColor expected = 0;
  // Grey is replicated into all three bytes by multiplying by 0x010101, so a mapped grey of 0x40
  // gives 0x404040. The default branch covers RGB, RGBA and palette files, which the reference
  // decode has already expanded to RGB.
  switch (ref.ColorType) {
    case 0: expected = TColor(gamma.Map[p[0]]) * 0x010101; break;
    case 4: expected = TColor(p[0]) * 0x010101; break;  // grey+alpha keeps its grey unmapped
    default: expected = RGB(gamma.Map[p[0]], gamma.Map[p[1]], gamma.Map[p[2]]); break;
  }
  ASSERT_EQ(image.ReadPixel(x, y), expected) << name << " at " << x << "," << y;
  // Only colour types 4 and 6 carry an alpha channel in the reference decode, and it is always the
  // last channel.
  if (ref.ColorType == 4 || ref.ColorType == 6) {
    ASSERT_EQ(image.AlphaRowPointer(y)[x], p[ref.Channels - 1]) << name << " alpha at " << x << "," << y;
  }
}

TEST(PngSuite, ValidFilesDecodeAsLibpngDoes) {
  const std::vector<std::string> files = SuiteFiles(false);
  // Guards against a missing or empty data directory, which would otherwise let the loop pass
  // without checking anything.
  ASSERT_GT(files.size(), 150u);
  for (const std::string& name : files) {
    const std::string bytes = ReadFileBytes(PngSuiteFile(name));
    const TReferenceImage ref = DecodeWithLibpng(bytes);
    TMXPNGObj image;
    ASSERT_NO_THROW(LoadPng(image, bytes)) << name;
    ASSERT_EQ(image.Width(), ref.Width) << name;
    ASSERT_EQ(image.Height(), ref.Height) << name;
    ASSERT_EQ(image.InterlaceMethod(), ref.Interlace) << name;
    const TReferenceGamma gamma = ReferenceGamma(ref.Gamma);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(image.GammaMap()[std::size_t(i)], gamma.Map[std::size_t(i)]) << name;
    for (int y = 0; y < ref.Height; ++y) {
      for (int x = 0; x < ref.Width; ++x) ExpectPixel(image, ref, gamma, x, y, name);
    }
  }
}

TEST(PngSuite, PackedGreyIsHeldOnAnExactRamp) {
  // 2-bit grey is held as 5 x sample at 4 bits, so the ramp shows 0, 85, 170 and 255.
  TMXPNGObj image;
  LoadPng(image, ReadFileBytes(PngSuiteFile("basn0g02.png")));
  const TChunkIHDR* header = image.HeaderChunk();
  EXPECT_EQ(header->BitsPerPixel(), 4);
  for (int level = 0; level < 4; ++level) {
    // Level 1 reads colour table entry 5 and compares it with gamma map entry 85, and level 3
    // reads entry 15 against entry 255.
    const RGBQUAD& q = header->ColorTable()[std::size_t(5 * level)];
    EXPECT_EQ(q.rgbRed, image.GammaMap()[std::size_t(85 * level)]);
  }
  // A file without gAMA shows its white as white.
  TMXPNGObj plain;
  // The row holds filter byte 0 and then the byte 0x1B, which is 00 01 10 11 in binary. With no
  // gAMA chunk, each 2-bit sample s must show as the grey 85 * s, so s = 2 gives 0xAAAAAA.
  LoadPng(plain, MakePng(4, 1, 2, 0, std::string{0, char(0x1B)}));  // samples 0, 1, 2, 3
  EXPECT_EQ(plain.ReadPixel(0, 0), TColor(0));
  EXPECT_EQ(plain.ReadPixel(1, 0), TColor(0x555555));
  EXPECT_EQ(plain.ReadPixel(2, 0), TColor(0xAAAAAA));
  EXPECT_EQ(plain.ReadPixel(3, 0), TColor(0xFFFFFF));
}

TEST(PngSuite, TransparencyKinds) {
  struct TCase {
    const char* File;
    TPNGTransparency Kind;
  };
  const TCase cases[] = {
      {"basn2c08.png", trNone},    {"basn3p08.png", trNone},    {"tbbn0g04.png", trBit},
      {"tbrn2c08.png", trBit},     {"tbbn2c16.png", trPartial}, {"tbbn3p08.png", trBit},
      {"tp1n3p08.png", trBit},     {"tm3n3p02.png", trPartial}, {"basn4a08.png", trPartial},
      {"basn6a16.png", trPartial}, {"tbwn0g16.png", trPartial},
  };
  for (const TCase& c : cases) {
    TMXPNGObj image;
    LoadPng(image, ReadFileBytes(PngSuiteFile(c.File)));
    EXPECT_EQ(image.TransparencyKind(), c.Kind) << c.File;
    // Transparent() must be true for every kind except trNone.
    EXPECT_EQ(image.Transparent(), c.Kind != trNone) << c.File;
  }
}

TEST(PngSuite, TransparentColourMatchesTheKeptPixels) {
  // The tRNS colour is what the pixels it names hold, 16-bit files included.
  for (const char* file : {"tbbn0g04.png", "tbwn0g16.png", "tbrn2c08.png", "tbbn2c16.png", "tbgn2c16.png"}) {
    SCOPED_TRACE(file);
    const std::string bytes = ReadFileBytes(PngSuiteFile(file));
    TMXPNGObj image;
    LoadPng(image, bytes);
    const TReferenceImage ref = DecodeWithLibpng(bytes);
    std::string trns;
    for (const TParsedChunk& c : ParseChunks(bytes)) {
      if (c.Name == "tRNS") trns = c.Data;
    }
    ASSERT_FALSE(trns.empty());
    const auto* t = reinterpret_cast<const unsigned char*>(trns.data());
    // The 8-bit sample libpng gives for a tRNS value.
    auto sample = [&](int i) {
      // 16-bit values keep their high byte, as png_set_strip_16 does. Lower depths scale the low
      // byte by 255 / (2^depth - 1), so at depth 4 the value 10 becomes 170.
      if (ref.BitDepth == 16) return int(t[2 * i]);
      return t[2 * i + 1] * (255 / ((1 << ref.BitDepth) - 1));
    };
    int matched = 0;
    for (int y = 0; y < ref.Height; ++y) {
      for (int x = 0; x < ref.Width; ++x) {
        const std::uint8_t* p = ref.At(x, y);
        bool named = p[0] == sample(0);
        // For RGB files, tRNS holds three 2-byte values, so all three channels must match; grey
        // files compare only the first channel.
        if (ref.ColorType == 2) named = named && p[1] == sample(1) && p[2] == sample(2);
        if (!named) continue;
        ++matched;
        ASSERT_EQ(image.ReadPixel(x, y), image.KeyColor()) << x << "," << y;
      }
    }
    // Makes sure the named colour actually occurs, so the check above did not pass with nothing to
    // compare.
    EXPECT_GT(matched, 0);
  }
}

TEST(PngSuite, BrokenFilesAreRefusedWithTheirClass) {
  using TCheck = std::function<void(TMXPNGObj&, const std::string&)>;
  // The tag argument is used only for its type through decltype; the returned check expects
  // LoadPng to throw exactly that exception class.
  auto expect = [](auto tag) -> TCheck {
    using E = decltype(tag);
    return [](TMXPNGObj& image, const std::string& bytes) { EXPECT_THROW(LoadPng(image, bytes), E); };
  };
  const std::map<std::string, TCheck> expected = {
      {"xc1n0g08.png", expect(EPngInvalidIHDR(""))},        {"xc9n2c08.png", expect(EPngInvalidIHDR(""))},
      {"xcrn0g04.png", expect(EPNGInvalidFileHeader(""))},  {"xcsn0g01.png", expect(EPngInvalidCRC(""))},
      {"xd0n2c08.png", expect(EPngInvalidIHDR(""))},        {"xd3n2c08.png", expect(EPngInvalidIHDR(""))},
      {"xd9n2c08.png", expect(EPngInvalidIHDR(""))},        {"xdtn0g01.png", expect(EPNGNoImageData(""))},
      {"xhdn0g08.png", expect(EPngInvalidCRC(""))},         {"xlfn0g04.png", expect(EPNGInvalidFileHeader(""))},
      {"xs1n0g01.png", expect(EPNGInvalidFileHeader(""))},  {"xs2n0g01.png", expect(EPNGInvalidFileHeader(""))},
      {"xs4n0g01.png", expect(EPNGInvalidFileHeader(""))},  {"xs7n0g01.png", expect(EPNGInvalidFileHeader(""))},
  };
  const std::vector<std::string> files = SuiteFiles(true);
  // With equal counts and every directory name found in the map, broken files and expectations
  // match one to one, so a new or missing broken file fails the test.
  ASSERT_EQ(files.size(), expected.size());
  for (const std::string& name : files) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(expected.count(name));
    TMXPNGObj image;
    expected.at(name)(image, ReadFileBytes(PngSuiteFile(name)));
    // A refused file leaves an empty, usable image.
    EXPECT_TRUE(image.Empty());
    EXPECT_EQ(image.Width(), 0);
  }
}

}  // namespace
