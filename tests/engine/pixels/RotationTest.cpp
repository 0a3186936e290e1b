// Rotation: exact quarter turns of every format (against Pillow's transpose where it has the
// mode), the three-shear geometry, the nearest and sampled inverse mappings.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

#include "engine/pixels/AllRows.h"
#include "engine/pixels/QuarterTurnKernels.h"
#include "engine/pixels/RotateFrame.h"
#include "engine/pixels/RotateSampling.h"
#include "engine/pixels/Rotation.h"
#include "platform/rtl/Arith.h"
#include "tests/engine/support/PictureSupport.h"
#include "tests/support/CpuLevels.h"
#include "tests/support/TestSupport.h"

namespace {

// Every pixel format the engine lists; the quarter-turn tests run over all nine.
const TMXORVPixelFormat AllFormats[] = {ie1g, ie8p, ie8g, ie16g, ie24RGB, ie32f, ieCMYK, ieRGB48, ieCIELab};

// Reads the whole file as bytes. A file that cannot be opened gives an empty vector.
std::vector<Byte> ReadAll(const std::string& Name) {
  std::ifstream in(Name, std::ios::binary);
  return std::vector<Byte>(std::istreambuf_iterator<char>(in), {});
}

// Pillow's transpose (ROTATE_90 is counter-clockwise) of an ie24RGB or ie8g picture.
std::vector<Byte> PillowTranspose(TMXORVBitmap& Source, const std::string& Method) {
  TempDir dir;
  const std::vector<Byte> in = PixelBytes(Source);
  // The pixel bytes are written raw, with no header, for the script to read.
  std::ofstream(dir.File("in.raw"), std::ios::binary).write(reinterpret_cast<const char*>(in.data()), std::streamsize(in.size()));
  const bool rgb = Source.PixelFormat() == ie24RGB;
  // ie24RGB bytes go to Pillow in raw mode 'BGR' both ways, so its output is in the same byte
  // order PixelBytes uses. Any other format is read as 8-bit 'L'.
  const std::string mode = rgb ? "'RGB'" : "'L'", raw = rgb ? "'BGR'" : "'L'";
  std::ofstream(dir.File("t.py")) << "import sys\nfrom PIL import Image\n"
                                  << "im = Image.frombytes(" << mode << ", (" << Source.Width() << ", "
                                  << Source.Height() << "), open(sys.argv[1], 'rb').read(), 'raw', " << raw << ")\n"
                                  << "out = im.transpose(Image." << Method << ")\n"
                                  << "open(sys.argv[2], 'wb').write(out.tobytes('raw', " << raw << "))\n";
  // The script reads its input path and writes the turned bytes to its output path.
  RunPython(dir.File("t.py"), {dir.File("in.raw"), dir.File("out.raw")});
  return ReadAll(dir.File("out.raw"));
}

// Plain mapping of a quarter turn, pixel by pixel, on the bytes PixelBytes gives.
std::vector<Byte> PlainQuarter(TMXORVBitmap& Source, bool Clockwise) {
  // Clockwise sends (x, y) to (h − 1 − y, x), and counter-clockwise sends it to (y, w − 1 − x). In
  // a 3 × 2 picture, clockwise moves (0, 0) to (1, 0), the top right of the 2-wide target.
  const Integer w = Source.Width(), h = Source.Height();
  // Uses one byte for ie1g, because PixelBytes gives one byte per pixel there.
  const std::size_t n = Source.PixelFormat() == ie1g ? 1 : std::size_t(PixelFormatBytes(Source.PixelFormat()));
  const std::vector<Byte> in = PixelBytes(Source);
  std::vector<Byte> out(in.size());
  for (Integer y = 0; y < h; ++y)
    for (Integer x = 0; x < w; ++x) {
      const Integer tx = Clockwise ? h - 1 - y : y, ty = Clockwise ? x : w - 1 - x;
      // The target is h pixels wide, so its index is ty × h + tx.
      std::memcpy(&out[(std::size_t(ty) * std::size_t(h) + std::size_t(tx)) * n],
                  &in[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * n], n);
    }
  return out;
}

// The plain reference of tests/engine/pixels/rotate_reference.py on an ie24RGB picture: the result's
// size and its pixel bytes (BGR, top row first).
struct TReference {
  // The result's size as the script reports it; 0 × 0 if the script wrote too little.
  Integer Width = 0, Height = 0;
  std::vector<Byte> Pixels;
};
TReference PlainRotation(const std::string& Kind, TMXORVBitmap& Source, double Angle, Integer Option) {
  TempDir dir;
  const std::vector<Byte> in = PixelBytes(Source);
  std::ofstream(dir.File("in.raw"), std::ios::binary).write(reinterpret_cast<const char*>(in.data()), std::streamsize(in.size()));
  // The script gets the kind of rotation, the source size, the angle and the option as text, then
  // the input and output paths.
  RunPython(SourceDir() + "tests/engine/pixels/rotate_reference.py",
            {Kind, std::to_string(Source.Width()), std::to_string(Source.Height()), std::to_string(Angle),
             std::to_string(Option), dir.File("in.raw"), dir.File("out.raw")});
  const std::vector<Byte> out = ReadAll(dir.File("out.raw"));
  TReference r;
  // Output under 8 bytes returns 0 × 0 with no pixels, so the size assertions fail instead of
  // reading past the data.
  if (out.size() < 8) return r;
  // Width and height are the first two 4-byte integers, copied in the host's byte order.
  std::memcpy(&r.Width, out.data(), 4);
  std::memcpy(&r.Height, out.data() + 4, 4);
  r.Pixels.assign(out.begin() + 8, out.end());
  return r;
}

}  // namespace

TEST(RotateBitmap, ThreeShearsMatchThePlainReference) {
  auto src = NoisePicture(23, 17, ie24RGB, 13);
  for (double angle : {30.0, -12.5, 45.0, 100.0, -200.0, 333.25})
    for (bool aa : {false, true}) {
      TMXORVBitmap b;
      // Assign copies the source, so each angle and mode starts again from the same picture.
      b.Assign(src.get());
      RotateBitmap(b, aa, nullptr, angle, TRGB{}, nullptr);
      // The antialias flag goes to the script as its option, 0 or 1.
      const TReference r = PlainRotation("shear", *src, angle, aa);
      ASSERT_EQ(b.Width(), r.Width) << angle;
      ASSERT_EQ(b.Height(), r.Height) << angle;
      EXPECT_EQ(PixelBytes(b), r.Pixels) << angle << (aa ? " antialiased" : "");
    }
}

TEST(RotateSampled, BilinearAndBicubicMatchThePlainReference) {
  auto src = NoisePicture(19, 13, ie24RGB, 17);
  for (double angle : {25.0, -70.0})
    for (Byte method : {Byte(1), Byte(2)}) {
      TMXORVBitmap b;
      b.Assign(src.get());
      // Method 1 is bilinear and 2 is bicubic, as the test name says. The background is black.
      RotateBitmapSampled(b, clBlack, method, angle, nullptr, nullptr);
      const TReference r = PlainRotation("sample", *src, angle, method);
      ASSERT_EQ(b.Width(), r.Width);
      ASSERT_EQ(b.Height(), r.Height);
      // Sums taken in another order may truncate one step apart at a few pixels.
      const TDifference d = Difference(PixelBytes(b), r.Pixels);
      EXPECT_LE(d.largest, 1) << angle << " method " << int(method);
      EXPECT_LT(d.mean, 0.01) << angle << " method " << int(method);
    }
}

namespace {
class RotateSampledAtEachLevel : public AtEachCpuLevel {};
PX_AT_EACH_CPU_LEVEL(RotateSampledAtEachLevel);
}  // namespace

TEST_P(RotateSampledAtEachLevel, BicubicRowsGiveThePlainSamplesBytes) {
  // Sizes from a pixel up, angles small and large, backgrounds dark, light and coloured: the
  // rotation's rows against SampleBicubic pixel by pixel over the same frame.
  const std::pair<Integer, Integer> sizes[] = {{1, 1}, {2, 3}, {5, 1}, {17, 9}, {64, 41}};
  const TColor backgrounds[] = {clBlack, clWhite, TColor(0x1EC80A)};
  for (const auto& [w, h] : sizes)
    for (double angle : {30.0, -70.0, 135.0, 0.5, 89.9})
      for (TColor background : backgrounds) {
        SCOPED_TRACE(::testing::Message() << w << "x" << h << " at " << angle << " on " << std::hex << background);
        auto src = NoisePicture(w, h, ie24RGB, 21);
        TMXORVBitmap turned;
        turned.Assign(src.get());
        RotateBitmapSampled(turned, background, 2, angle, nullptr, nullptr);

        TMXORVBitmap copy;
        copy.Assign(src.get());
        // Builds the frame the sampled rotation uses on a separate copy: the bordered source, its
        // centre, the kept rectangle and the angle's sine and cosine.
        TRotateFrame frame(copy, double(background), angle, ie24RGB, true);
        TAllRows rows(*frame.Bordered, true);
        // The background's three bytes are taken highest first: bits 16..23, then 8..15, then
        // 0..7.
        const Byte bg[3] = {Byte(background >> 16), Byte(background >> 8), Byte(background)};
        const TSampleSource<3> source{rows, frame.W, frame.H, bg};
        ASSERT_EQ(turned.Width(), frame.KeptW);
        ASSERT_EQ(turned.Height(), frame.KeptH);
        for (Integer y = 0; y < frame.KeptH; ++y)
          for (Integer x = 0; x < frame.KeptW; ++x) {
            // dj and di are the target pixel's offsets from the frame origin. The two expressions
            // below rotate them back into source coordinates about Cx, Cy.
            const double dj = frame.KeptY + y - frame.Oy, di = frame.KeptX + x - frame.Ox;
            Byte want[3];
            SampleBicubic<3>(source, frame.Cx - dj * frame.Sin + di * frame.Cos,
                             frame.Cy + dj * frame.Cos + di * frame.Sin, want);
            // Three bytes per pixel, so pixel x starts at byte 3 × x of its row.
            ASSERT_EQ(std::memcmp(turned.Scanline(y) + 3 * x, want, 3), 0) << "pixel " << x << ", " << y;
          }
      }
}

// The turns as the program makes them, at every kernel level: the kernel each level chooses.
namespace {
class QuarterTurnAtEachLevel : public AtEachCpuLevel {};
PX_AT_EACH_CPU_LEVEL(QuarterTurnAtEachLevel);
}  // namespace

TEST_P(QuarterTurnAtEachLevel, EveryFormatBothWaysAgainstThePlainMapping) {
  for (TMXORVPixelFormat f : AllFormats)
    for (bool cw : {false, true}) {
      // Odd sizes, more than one 128-pixel tile each way, rows not a multiple of four.
      auto src = NoisePicture(261, 133, f, 7);
      TMXORVBitmap dst;
      RotateQuarter(*src, dst, cw);
      // A quarter turn swaps the sides: 261 × 133 becomes 133 × 261.
      ASSERT_EQ(dst.Width(), 133);
      ASSERT_EQ(dst.Height(), 261);
      EXPECT_EQ(dst.PixelFormat(), f);
      EXPECT_EQ(PixelBytes(dst), PlainQuarter(*src, cw)) << PixelFormatName(f) << (cw ? " cw" : " ccw");
    }
}

TEST_P(QuarterTurnAtEachLevel, ThreeBytePixelsOnSizesAroundTheBlocksAndStrips) {
  // Single pixels, rows and columns; one 8 x 8 block; widths that leave columns after the last
  // block or reach the 32-byte reads' limit; heights around a 32-row strip; more than one
  // strip of columns.
  const std::pair<Integer, Integer> sizes[] = {{1, 1},  {1, 9},  {9, 1},   {8, 8},    {11, 33},
                                               {12, 31}, {19, 65}, {20, 32}, {1033, 70}, {2050, 9}};
  for (const auto& [w, h] : sizes)
    for (bool cw : {false, true}) {
      auto src = NoisePicture(w, h, ie24RGB, 3);
      TMXORVBitmap dst;
      RotateQuarter(*src, dst, cw);
      // The turned picture's width is the source's height.
      ASSERT_EQ(dst.Width(), h);
      ASSERT_EQ(dst.Height(), w);
      EXPECT_EQ(PixelBytes(dst), PlainQuarter(*src, cw)) << w << "x" << h << (cw ? " cw" : " ccw");
    }
}

namespace {

// The target's whole storage, row padding included, after Kernel turned Source into a target
// whose bytes were all 0xA5.
std::vector<Byte> TurnedStorage(TQuarterTurnKernel Kernel, TMXORVBitmap& Source, bool Clockwise) {
  // The target has width h and height w, the shape of the turned picture.
  const Integer w = Source.Width(), h = Source.Height();
  TMXORVBitmap target(h, w, Source.PixelFormat());
  const std::size_t rowLen = std::size_t(target.RowLen());
  // Every byte of every row, padding included, is set to 0xA5, so a kernel write past the last
  // pixel changes the storage that is compared.
  for (Integer y = 0; y < w; ++y) std::memset(target.Scanline(y), 0xA5, rowLen);
  // The source rows are opened for reading and the target rows for writing.
  TAllRows src(Source, true), dst(target, false);
  Kernel(src, dst, w, h, Clockwise);
  // The written rows are committed before the storage is read back.
  dst.Commit();
  std::vector<Byte> storage;
  // Whole rows of RowLen bytes are copied, not just the pixels, so the padding is compared too.
  for (Integer y = 0; y < w; ++y) storage.insert(storage.end(), target.Scanline(y), target.Scanline(y) + rowLen);
  return storage;
}

}  // namespace

TEST(QuarterTurn, EveryKernelGivesThePlainKernelsBytesAndLeavesRowPaddingAlone) {
  // Single pixels, rows and columns; the vector kernels' blocks and 32-byte reads; the streaming
  // kernel's 32-row strips and 32-column panels, target rows shorter than a cache line and
  // rows starting anywhere in one; more than one tile of the plain kernel.
  const std::pair<Integer, Integer> sizes[] = {{1, 1},   {1, 40},  {40, 1},  {8, 8},    {11, 33},
                                               {12, 31}, {31, 32}, {32, 64}, {33, 65},  {45, 97},
                                               {70, 33}, {67, 130}, {150, 7}, {1033, 70}, {2050, 9}};
  for (TMXORVPixelFormat f : AllFormats) {
    // QuarterTurnKernels takes a whole number of bytes per pixel, so ie1g is skipped.
    if (f == ie1g) continue;
    const std::vector<TNamedQuarterTurnKernel> kernels = QuarterTurnKernels(PixelFormatBytes(f));
    // The first kernel is the plain one, and its storage is the expectation for all the others.
    ASSERT_STREQ(kernels.front().Name, "plain");
    for (const auto& [w, h] : sizes)
      for (bool cw : {false, true}) {
        auto src = NoisePicture(w, h, f, 5);
        const std::vector<Byte> plain = TurnedStorage(kernels.front().Turn, *src, cw);
        TMXORVBitmap dst;
        RotateQuarter(*src, dst, cw);
        // RotateQuarter must also agree with PlainQuarter before the kernels are compared with
        // each other.
        ASSERT_EQ(PixelBytes(dst), PlainQuarter(*src, cw)) << PixelFormatName(f) << " " << w << "x" << h;
        for (const TNamedQuarterTurnKernel& k : kernels)
          EXPECT_EQ(TurnedStorage(k.Turn, *src, cw), plain)
              << k.Name << " " << PixelFormatName(f) << " " << w << "x" << h << (cw ? " cw" : " ccw");
      }
  }
}

TEST_P(QuarterTurnAtEachLevel, TargetsLargerThanTheCachesTurnLikeThePlainMapping) {
  // Over 8 MB of target: the turn streams it when the processor can.
  auto src = NoisePicture(1801, 1603, ie24RGB, 8);
  for (bool cw : {false, true}) {
    TMXORVBitmap dst;
    RotateQuarter(*src, dst, cw);
    EXPECT_EQ(PixelBytes(dst), PlainQuarter(*src, cw)) << (cw ? "cw" : "ccw");
  }
}

TEST(QuarterTurn, RgbAndGrayMatchPillowTranspose) {
  for (TMXORVPixelFormat f : {ie24RGB, ie8g}) {
    auto src = NoisePicture(67, 45, f, 3);
    TMXORVBitmap ccw, cw;
    if (f == ie24RGB) {
      RotateRGB90CCW(*src, ccw);
      RotateRGB90CW(*src, cw);
    } else {
      RotateGray90CCW(*src, ccw);
      RotateGray90CW(*src, cw);
    }
    // Pillow's ROTATE_90 is counter-clockwise and its ROTATE_270 clockwise, so they pair with CCW
    // and CW here.
    EXPECT_EQ(PixelBytes(ccw), PillowTranspose(*src, "ROTATE_90")) << PixelFormatName(f);
    EXPECT_EQ(PixelBytes(cw), PillowTranspose(*src, "ROTATE_270")) << PixelFormatName(f);
    TMXORVBitmap half;
    RotateHalf(*src, half);
    EXPECT_EQ(PixelBytes(half), PillowTranspose(*src, "ROTATE_180")) << PixelFormatName(f);
  }
}

TEST(QuarterTurn, FileBackedBitmapsTurnToo) {
  auto src = NoisePicture(40, 23, ie24RGB, 9);
  TMXORVBitmap file;
  // With a threshold of 0 the assigned pixels go to file storage, which the next assertion checks.
  file.SetMemoryThreshold(0);
  file.Assign(src.get());
  ASSERT_EQ(file.Location(), ieFile);
  TMXORVBitmap dst;
  RotateRGB90CW(file, dst);
  EXPECT_EQ(PixelBytes(dst), PlainQuarter(*src, true));
}

TEST(TurnQuarters, AlphaTurnsWithThePixelsAndFourTurnsGiveTheStart) {
  auto b = NoisePicture(9, 5, ieCMYK, 2);
  auto alpha = NoisePicture(9, 5, ie8g, 4);
  // The alpha channel gets a separately known noise picture, so its turn can be checked on its
  // own.
  b->GetAlphaChannel()->AssignImage(*alpha);
  const std::vector<Byte> start = PixelBytes(*b);
  // One step of +1 is counter-clockwise: the alpha matches PlainQuarter with Clockwise false.
  TurnQuarters(*b, 1);
  ASSERT_EQ(b->Width(), 5);
  ASSERT_EQ(b->AlphaChannel()->Width(), 5);
  ASSERT_EQ(b->AlphaChannel()->Height(), 9);
  EXPECT_EQ(PixelBytes(*b->AlphaChannel()), PlainQuarter(*alpha, false));
  // −1 undoes +1, and four steps of +1 return the start, for both the pixels and the alpha.
  TurnQuarters(*b, -1);
  EXPECT_EQ(PixelBytes(*b), start);
  for (int i = 0; i < 4; ++i) TurnQuarters(*b, 1);
  EXPECT_EQ(PixelBytes(*b), start);
  EXPECT_EQ(PixelBytes(*b->AlphaChannel()), PixelBytes(*alpha));
}

TEST(IsMultipleOf90, Table) {
  const struct {
    double a;
    bool r;
  } cases[] = {{0, true}, {90, true}, {-90, true}, {270, true}, {450, true}, {-360, true}, {45, false},
               {90.5, false}, {89.9999, false}, {1e300, false}};
  for (auto c : cases) EXPECT_EQ(IsMultipleOf90(c.a), c.r) << c.a;
}

TEST(RotateBitmap, QuarterTurnsAreExactAndTopLeftGoesBottomLeft) {
  auto src = NoisePicture(30, 17, ie24RGB, 5);
  TMXORVBitmap b;
  b.Assign(src.get());
  // +90 is counter-clockwise: the source's top left ends at the bottom left, (0, 29), of the 17 ×
  // 30 result.
  RotateBitmap(b, true, nullptr, 90, TRGB{}, nullptr);
  ASSERT_EQ(b.Width(), 17);
  ASSERT_EQ(b.Height(), 30);
  EXPECT_EQ(b.GetPixelRGB(0, 29), src->GetPixelRGB(0, 0));
  RotateBitmap(b, true, nullptr, -90, TRGB{}, nullptr);
  EXPECT_EQ(PixelBytes(b), PixelBytes(*src));
  RotateBitmap(b, true, nullptr, 180, TRGB{}, nullptr);
  TMXORVBitmap half;
  RotateHalf(*src, half);
  EXPECT_EQ(PixelBytes(b), PixelBytes(half));
  // 180 undoes the earlier half turn; 360, −360 and 0.0004 each leave the pixels as they are.
  for (double a : {180.0, 360.0, -360.0, 0.0004}) RotateBitmap(b, true, nullptr, a, TRGB{}, nullptr);
  EXPECT_EQ(PixelBytes(b), PixelBytes(*src));
}

TEST(RotateBitmap, FortyFiveDegreesOnAHundredSquareGives143By141WithBackgroundCorners) {
  auto b = SmoothPicture(100, 100, ie24RGB);
  const TRGB bg = MakeRGB(1, 2, 3);
  RotateBitmap(*b, true, nullptr, 45, bg, nullptr);
  ASSERT_EQ(b->Width(), 143);
  ASSERT_EQ(b->Height(), 141);
  // All four corners of the result lie outside the turned square and take the background.
  for (auto [x, y] : {std::pair{0, 0}, {142, 0}, {0, 140}, {142, 140}}) EXPECT_EQ(b->GetPixelRGB(x, y), bg);
}

TEST(RotateBitmap, WithoutAntialiasEveryPixelIsASourcePixelOrTheBackground) {
  // Four colours in blocks; the background is a fifth.
  std::vector<Byte> p;
  for (Integer y = 0; y < 40; ++y)
    for (Integer x = 0; x < 50; ++x) {
      // Blocks of 10 × 10 cycle through four values of the first byte: 40, 100, 160, 220. The next
      // two bytes are one and two higher.
      const Byte v = Byte(40 + 60 * ((x / 10 + y / 10) % 4));
      p.insert(p.end(), {v, Byte(v + 1), Byte(v + 2)});
    }
  for (double angle : {30.0, -17.5, 100.0, 200.0, -135.0}) {
    auto b = PictureOf(50, 40, ie24RGB, p);
    RotateBitmap(*b, false, nullptr, angle, MakeRGB(7, 8, 9), nullptr);
    std::set<Integer> seen;
    for (Integer y = 0; y < b->Height(); ++y)
      for (Integer x = 0; x < b->Width(); ++x) seen.insert(b->GetPixelRGB(x, y).b);
    // Only the four block values and the background's 9 may appear; any blended value fails the
    // set comparison.
    EXPECT_EQ(seen, (std::set<Integer>{9, 40, 100, 160, 220})) << angle;
  }
}

TEST(RotateBitmap, AntialiasedUniformPictureStaysUniformInside) {
  for (Byte v : {Byte(3), Byte(128), Byte(255)}) {
    auto b = PictureOf(60, 60, ie24RGB, std::vector<Byte>(60 * 60 * 3, v));
    RotateBitmap(*b, true, nullptr, 30, MakeRGB(0, 0, 0), nullptr);
    const Integer cx = b->Width() / 2, cy = b->Height() / 2;
    // A 31 × 31 block around the centre lies well inside the turned square, away from the
    // background edge.
    for (Integer y = cy - 15; y <= cy + 15; ++y)
      for (Integer x = cx - 15; x <= cx + 15; ++x) ASSERT_EQ(b->GetPixelRGB(x, y), MakeRGB(v, v, v)) << x << "," << y;
  }
}

TEST(RotateBitmap8, SameGeometryAsTheRgbShear) {
  auto rgb = SmoothPicture(37, 23, ie24RGB);
  auto gray = SmoothPicture(37, 23, ie8g);
  for (double angle : {12.0, 45.0, 45.001, 100.0, -250.0}) {
    TMXORVBitmap a, g;
    a.Assign(rgb.get());
    g.Assign(gray.get());
    RotateBitmap(a, true, nullptr, angle, TRGB{}, nullptr);
    RotateBitmap8(g, true, 0, angle, nullptr, nullptr);
    // Only the sizes are compared; the 8-bit and RGB pictures differ.
    EXPECT_EQ(a.Width(), g.Width()) << angle;
    EXPECT_EQ(a.Height(), g.Height()) << angle;
  }
  TMXORVBitmap other(5, 5, ie16g);
  // An ie16g picture passed to RotateBitmap8 keeps its width of 5.
  RotateBitmap8(other, true, 0, 30, nullptr, nullptr);
  EXPECT_EQ(other.Width(), 5);
}

TEST(RotateBitmap, ProgressRisesToAboutAHundred) {
  auto b = SmoothPicture(40, 30, ie24RGB);
  std::vector<Integer> seen;
  RotateBitmap(*b, true, nullptr, 20, TRGB{}, [&](TObject*, Integer p) { seen.push_back(p); });
  ASSERT_FALSE(seen.empty());
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_GE(seen.back(), 95);
  EXPECT_LE(seen.back(), 100);
}

TEST(RotateNearest, OneBitCornersFollowTheBackgroundAndExactAnglesMoveBits) {
  for (bool white : {true, false}) {
    auto b = NoisePicture(33, 21, ie1g, 11);
    RotateBitmap1BitNearest(*b, white, nullptr, nullptr, 30);
    // Bit 0 of the first row and the last bit of the last row are corners outside the turned
    // picture, so they take the background flag.
    EXPECT_EQ(GetBit(b->Scanline(0), 0), white);
    EXPECT_EQ(GetBit(b->Scanline(b->Height() - 1), Cardinal(b->Width() - 1)), white);
  }
  auto src = NoisePicture(33, 21, ie1g, 11);
  // 90 is counter-clockwise; −90 and 270 are clockwise.
  for (auto [angle, cw] : {std::pair{90.0, false}, {-90.0, true}, {270.0, true}}) {
    TMXORVBitmap b;
    b.Assign(src.get());
    RotateBitmap1BitNearest(b, false, nullptr, nullptr, angle);
    EXPECT_EQ(PixelBytes(b), PlainQuarter(*src, cw)) << angle;
  }
  TMXORVBitmap b, half;
  b.Assign(src.get());
  RotateBitmap1BitNearest(b, false, nullptr, nullptr, 180);
  RotateHalf(*src, half);
  EXPECT_EQ(PixelBytes(b), PixelBytes(half));
}

TEST(RotateNearest, SizesOfTheTwoNearestMappings) {
  auto b = NoisePicture(20, 12, ie16g, 1);
  RotateBitmapNearest(*b, 0, nullptr, 90, nullptr);
  // The ie16g nearest mapping at 90 gives 11 × 19 for 20 × 12, one less each way. The ie8g mapping
  // below gives exactly 12 × 20.
  EXPECT_EQ(b->Width(), 11);
  EXPECT_EQ(b->Height(), 19);
  auto g = NoisePicture(20, 12, ie8g, 1);
  RotateBitmap8Nearest(*g, 0, 90);
  EXPECT_EQ(g->Width(), 12);
  EXPECT_EQ(g->Height(), 20);
  // The general path: cosine and sine cut to four decimals.
  auto h = NoisePicture(20, 12, ie8g, 1);
  RotateBitmap8Nearest(*h, 9, 30);
  // 20 × 0.866 + 12 × 0.5 = 23.32, truncated to 23.
  EXPECT_EQ(h->Width(), Integer(20 * 0.866 + 12 * 0.5));
  // The corner pixel lies outside the turned picture and takes the fill value 9.
  EXPECT_EQ(h->GetPixelByte(0, 0), 9);
}

TEST(RotateSampled, BilinearAndBicubicOfAUniformPictureKeepItsValueInside) {
  for (Byte method : {Byte(1), Byte(2)}) {
    auto b = PictureOf(40, 40, ie24RGB, std::vector<Byte>(40 * 40 * 3, 200));
    RotateBitmapSampled(*b, clBlack, method, 30, nullptr, nullptr);
    // Round(0.866 × 45 + 22.5) = Round(61.47) = 61, less 6, gives a width of 55.
    EXPECT_EQ(b->Width(), Integer(Round(std::cos(M_PI / 6) * 45 + 0.5 * 45)) - 6);
    // Truncated samples: the bicubic weights sum to one only up to rounding.
    EXPECT_NEAR(b->GetPixelRGB(b->Width() / 2, b->Height() / 2).g, 200, method == 2 ? 1 : 0) << int(method);
    // The corner is outside the turned picture and shows the black background.
    EXPECT_EQ(b->GetPixelRGB(0, 0), MakeRGB(0, 0, 0));
  }
}

TEST(RotateSampled, BicubicOvershootOfASharpEdgeIsMirrored) {
  // Black then white columns: the cubic weights dip below 0 next to the edge.
  TMXORVBitmap b(8, 1, ie8g);
  Byte* row = b.Scanline(0);
  for (Integer x = 0; x < 8; ++x) row[x] = x < 4 ? 0 : 255;
  TAllRows rows(b, true);
  const Byte bg = 0;
  // One row of 8 pixels with a background of 0 for samples outside it.
  const TSampleSource<1> s{rows, 8, 1, &bg};
  Byte out = 0;
  SampleBicubic<1>(s, 2.5, 0, &out);
  // Row weights at fraction 0 are 0, 1, 0, 0; columns 1..4 with fraction 0.5 give
  // -0.125 x 0 + 0.625 x 0 + 0.625 x 0 - 0.125 x 255 = -31.875, mirrored to 31.
  EXPECT_EQ(out, 31);
  SampleBilinear<1>(s, 3.5, 0, &out);
  // Bilinear at 3.5 lies halfway between 0 and 255: 127.5, truncated to 127.
  EXPECT_EQ(out, 127);
}

