// Every effect code drawn at a few progress points, on frames of several shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/transitions/EffectTable.h"
#include "platform/graphics/Blit.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/Random.h"
#include "tests/engine/transitions/TransitionTestSupport.h"
#include "tests/support/CpuLevels.h"

namespace {
struct TFrameSize {
  Integer W, H;
};
// Wide, tiny (long side under 45: step k is 0), tall and tiny, a single row, and a strip
// lower than its step (the blinds' period H div k is 0 there).
constexpr TFrameSize Sizes[] = {{101, 67}, {37, 23}, {20, 44}, {64, 1}, {400, 3}};

// The frame at 0 % shows the start picture for every code but Fade In, which starts from the
// background colour, and the red-line wipes whose line then stands on the first column or row.
bool StartsOnStartPicture(Integer Code) { return Code != 3 && Code != 6 && Code != 10; }

// Codes whose frame at 100 % is not the end picture, so the player's final copy ends them:
// Fade Out (the background), red lines on the first column or row, random picks, sweeps
// that stop one arc step short, and the rectangular shred on a strip lower than its step
// (its rectangles are h div k = 0 high).
bool EndsOnEndPicture(Integer Code, TFrameSize S) {
  for (Integer c : {2, 8, 12, 25, 26, 137, 138})
    if (Code == c) return false;
  return !(Code == 109 && S.H < EffectGeometry(Rect(0, 0, S.W, S.H), 1, 100).k);
}
// Effects that meet in the middle may leave the centre column or row open, or stretch one
// half by a pixel, on some sizes (shapes whose right edge is excluded, halves of odd and
// even sizes); their top left quarter is already the end picture.
bool MeetsInTheMiddle(Integer Code) {
  for (Integer c : {45, 46, 75, 76, 103, 105, 106, 140, 141})
    if (Code == c) return true;
  return false;
}
::testing::AssertionResult SameTopLeftQuarter(const TBitmap& a, const TBitmap& b) {
  for (Integer y = 0; y < (a.Height() + 1) / 2 - 1; ++y)
    for (Integer x = 0; x < (a.Width() + 1) / 2 - 1; ++x)
      if (PixelOf(a, x, y) != PixelOf(b, x, y)) return ::testing::AssertionFailure() << "(" << x << ", " << y << ")";
  return ::testing::AssertionSuccess();
}
}  // namespace

TEST_F(TransitionTest, EveryCodeStartsWithTheStartPictureAndEndsWithTheEndPicture) {
  for (const TFrameSize s : Sizes) {
    for (Integer code = 1; code <= TransitionEffectCount; ++code) {
      SCOPED_TRACE(::testing::Message() << "code " << code << " " << TransitionEffectTable[code].Name << " at "
                                        << s.W << "x" << s.H);
      TMXORVTransitionEffects& p = Player(s.W, s.H);
      p.SetEffectCode(TransitionEffectCode(code));
      p.Start(false);
      ASSERT_TRUE(p.Running());
      SetRandSeed(7);
      p.DrawFrame(0);
      if (StartsOnStartPicture(code)) {
        EXPECT_TRUE(SamePixels(*p.FrameBitmap(), StartPicture()));
      }
      p.DrawFrame(512);
      p.DrawFrame(1024);
      if (MeetsInTheMiddle(code)) {
        EXPECT_TRUE(SameTopLeftQuarter(*p.FrameBitmap(), EndPicture()));
      } else if (EndsOnEndPicture(code, s)) {
        EXPECT_TRUE(SamePixels(*p.FrameBitmap(), EndPicture()));
      }
      p.Stop();
      player_.reset();
    }
  }
}

namespace {
// Checksums of the frame at 50 % drawn over the one at 0 % on a 101 x 67 frame (random
// generator seeded with 7). They hold the middle frames of every effect in place; the probe
// table below checks the simple geometries pixel by pixel.
const std::map<Integer, std::uint32_t> MiddleChecksums = {
    {1, 0xb8a2f0f2u}, {2, 0xac152a41u}, {3, 0x62cee937u}, {4, 0xb9b25443u}, {5, 0xcd405bd7u},
    {6, 0x574caf54u}, {7, 0xbcc0c297u}, {8, 0x4aa66286u}, {9, 0x5fe40c5bu}, {10, 0xff50fc22u},
    {11, 0x9753fe65u}, {12, 0xff90c33au}, {13, 0xd80475e7u}, {14, 0x1deb6aebu}, {15, 0xc02bd9c7u},
    {16, 0x0e8c06c3u}, {17, 0xb07cc84fu}, {18, 0x195a348fu}, {19, 0x5812b145u}, {20, 0x601606ddu},
    {21, 0xa9b0e0e5u}, {22, 0x5d4dddddu}, {23, 0x02a83d17u}, {24, 0xe6b29b07u}, {25, 0x6a93bc13u},
    {26, 0x6eba86f3u}, {27, 0xaa30cd4bu}, {28, 0x177e7ec5u}, {29, 0xad706f1eu}, {30, 0xafe94b60u},
    {31, 0x376f83c3u}, {32, 0xbd6a22cfu}, {33, 0x80506be1u}, {34, 0x0838bf89u}, {35, 0x6c426a27u},
    {36, 0x36c2d79fu}, {37, 0xd35c3acfu}, {38, 0x45448de3u}, {39, 0xcc2dab97u}, {40, 0xcb9bc292u},
    {41, 0xcf8634f9u}, {42, 0x5bc423f0u}, {43, 0x49a5b93eu}, {44, 0xee7af7beu}, {45, 0x83fcc1cdu},
    {46, 0x50a0b816u}, {47, 0x8bedcc01u}, {48, 0x904844f9u}, {49, 0x0c0285bfu}, {50, 0x5ab78c43u},
    {51, 0x69b335dfu}, {52, 0x485c0213u}, {53, 0xe835c8bbu}, {54, 0xcf9759fbu}, {55, 0x26caaa41u},
    {56, 0x9857782du}, {57, 0x9857782du}, {58, 0x9857782du}, {59, 0x9857782du}, {60, 0xe3d1a5eau},
    {61, 0xaaa28dccu}, {62, 0x9314598du}, {63, 0x0e91e711u}, {64, 0xd42c8bbdu}, {65, 0x601606ddu},
    {66, 0x2f4c8db3u}, {67, 0x40bc3c5fu}, {68, 0x31424a27u}, {69, 0x1e86b375u}, {70, 0x9f4b9f13u},
    {71, 0xe157c3b2u}, {72, 0x86ccd8f3u}, {73, 0xfb8a6d3au}, {74, 0xfb80997bu}, {75, 0x1e0c0ef8u},
    {76, 0x4a89a829u}, {77, 0x00a5d619u}, {78, 0x32bcd039u}, {79, 0x7e24b571u}, {80, 0xe8b627e1u},
    {81, 0x73974b05u}, {82, 0x38680dddu}, {83, 0xbced1dc1u}, {84, 0x58bdd101u}, {85, 0x38680dddu},
    {86, 0x73974b05u}, {87, 0x58bdd101u}, {88, 0xbced1dc1u}, {89, 0x7d876b55u}, {90, 0x001a7277u},
    {91, 0x9a12d305u}, {92, 0x9c091e25u}, {93, 0x6222ea1du}, {94, 0x1c990ff1u}, {95, 0x3d88b63du},
    {96, 0x23849445u}, {97, 0xa88c1921u}, {98, 0xffbe2685u}, {99, 0x8d25f1cfu}, {100, 0x3b7bb7b7u},
    {101, 0x886d9245u}, {102, 0xe038415du}, {103, 0xbed08cdbu}, {104, 0x32ee532fu}, {105, 0xedbbde8du},
    {106, 0x628b4cbdu}, {107, 0x8da50df5u}, {108, 0x4505d15bu}, {109, 0x9857782du}, {110, 0x312129a5u},
    {111, 0xb580557du}, {112, 0xaed3ff1du}, {113, 0xda1abb51u}, {114, 0x2968b477u}, {115, 0x001d88d7u},
    {116, 0x7f4e05d7u}, {117, 0x5839f651u}, {118, 0x5839f651u}, {119, 0xba0434c1u}, {120, 0xba0434c1u},
    {121, 0xba0434c1u}, {122, 0xba0434c1u}, {123, 0x5839f651u}, {124, 0x5839f651u}, {125, 0xa19a8075u},
    {126, 0xe706adc1u}, {127, 0xd1f93283u}, {128, 0x56435841u}, {129, 0x7fd3efebu}, {130, 0x5839f651u},
    {131, 0x02cf6c35u}, {132, 0x0a554657u}, {133, 0x1b23232fu}, {134, 0x86d659dbu}, {135, 0x946e782bu},
    {136, 0x8d259e39u}, {137, 0xe78d4b05u}, {138, 0xafaeebadu}, {139, 0x56d5283bu}, {140, 0xb28f934fu},
    {141, 0xfca6b711u}, {142, 0xea315c4du}, {143, 0x7837258du}, {144, 0x02d4b30fu}, {145, 0xfcb7d95bu},
    {146, 0x5812b145u}, {147, 0x02865945u}, {148, 0x02a83d17u}, {149, 0x1f29441bu}, {150, 0x2f50633eu},
    {151, 0x01155f8cu}, {152, 0x5af15487u}, {153, 0x570eda33u}, {154, 0x2e776dc1u}, {155, 0xcd405bd7u},
    {156, 0xd10460bfu}, {157, 0x0c491ad7u}, {158, 0xa3de0e4bu}, {159, 0x3eac1c0bu}, {160, 0x6573eabfu},
    {161, 0x70ed9a57u}, {162, 0xd700c0c3u}, {163, 0x44cb6563u},
};
}  // namespace

TEST_F(TransitionTest, MiddleFramesKeepTheirPictures) {
  for (Integer code = 1; code <= TransitionEffectCount; ++code) {
    TMXORVTransitionEffects& p = Player(101, 67);
    p.SetEffectCode(TransitionEffectCode(code));
    p.Start(false);
    SetRandSeed(7);
    p.DrawFrame(0);
    p.DrawFrame(512);
    EXPECT_EQ(FrameChecksum(*p.FrameBitmap()), MiddleChecksums.at(code))
        << "code " << code << " " << TransitionEffectTable[code].Name;
    p.Stop();
    player_.reset();
  }
  // Effects that reach the same picture by different roads agree: a wipe to column 50 and
  // vertical blinds with one 101-pixel period at 50 %.
  EXPECT_EQ(MiddleChecksums.at(5), MiddleChecksums.at(155));
}

namespace {
enum TPic { S, E };
struct TProbe {
  Integer x, y;
  TPic pic;
  Integer sx, sy;  // the pixel of the picture expected there
};
struct TProbeCase {
  Integer Code;
  Integer Progress;
  std::vector<TProbe> Probes;
};
TProbe At(Integer x, Integer y, TPic pic) { return TProbe{x, y, pic, x, y}; }
TProbe From(Integer x, Integer y, TPic pic, Integer sx, Integer sy) { return TProbe{x, y, pic, sx, sy}; }

// On a 180 x 90 frame (step k = 2), drawn at progress 0 and then at Progress.
const TProbeCase ProbeCases[] = {
    {5, 512, {At(89, 45, E), At(90, 45, S)}},                                   // wipe to column 90
    {6, 512, {At(89, 45, E), At(91, 45, S)}},                                   // red line at 90
    {7, 256, {At(134, 10, S), At(135, 10, E), At(179, 10, E)}},                 // Round(135)
    {9, 512, {At(10, 44, E), At(10, 45, S)}},                                   //
    {11, 256, {At(5, 67, S), At(5, 68, E), At(5, 89, E)}},                      // Round(67.5) = 68
    {13, 512, {From(0, 0, E, 90, 45), From(89, 44, E, 179, 89), At(90, 45, S)}},  // end drawn at (-90, -45)
    {16, 512, {From(90, 45, E, 0, 0), At(89, 44, S)}},                          // end drawn at (90, 45)
    {17, 512, {From(0, 7, E, 90, 7), From(89, 7, E, 179, 7), From(90, 7, S, 0, 7)}},
    {19, 256, {From(0, 7, S, 45, 7), From(134, 7, S, 179, 7), From(135, 7, E, 0, 7)}},
    {21, 512, {From(3, 0, E, 3, 45), From(3, 45, S, 3, 0)}},
    {24, 256, {From(3, 0, S, 3, 23), From(3, 66, S, 3, 89), At(3, 67, E)}},
    {27, 512, {At(44, 23, S), At(45, 23, E), At(134, 67, E), At(135, 67, S), At(45, 22, S)}},
    {28, 512, {At(44, 23, E), At(45, 23, S), At(134, 67, S), At(135, 67, E)}},
    {49, 512, {At(89, 44, E), At(90, 44, S), At(89, 45, S)}},                   // Percent 50: w 90, h 45
    {53, 512, {At(5, 21, S), At(5, 22, E), At(5, 66, E), At(5, 67, S)}},
    {56, 512, {At(90, 5, E), At(179, 80, E)}},
    // Unrolls at w 90, h 45: the roll shows the strip of the end picture beyond it, mirrored.
    {60, 512, {From(90, 7, E, 125, 7), From(109, 7, E, 108, 7), At(89, 7, E)}},   // roll 90..109 of 108..125
    {61, 512, {From(72, 7, E, 71, 7), From(82, 7, E, 62, 7), At(90, 7, E)}},      // roll 72..91 of 54..71
    {62, 512, {From(5, 45, E, 5, 62), From(5, 55, E, 5, 54), At(5, 44, E)}},     // roll 45..55 of 54..62
    {63, 512, {From(5, 36, E, 5, 35), From(5, 41, E, 5, 31), At(5, 45, E)}},     // roll 36..46 of 27..35
    {146, 512, {From(0, 9, S, 90, 9), From(89, 9, S, 179, 9), From(90, 9, E, 0, 9), From(179, 9, E, 89, 9)}},
    {154, 512, {At(10, 21, E), At(10, 22, S), At(10, 45, E), At(10, 67, S)}},   // period 45, bands 22 high
    {155, 512, {At(44, 5, E), At(45, 5, S), At(90, 5, E), At(135, 5, S)}},      // period 90, stripes 45 wide
    {116, 512, {At(90, 45, S), At(0, 0, E), At(179, 89, E)}},                   // rounded hole in the middle
    {137, 256, {At(150, 10, E), At(30, 10, S), At(150, 80, S)}},                // a quarter from twelve o'clock
    {138, 256, {At(30, 10, E), At(150, 10, S), At(30, 80, S)}},
    {130, 256, {At(92, 2, E), At(97, 2, S), At(20, 2, S)}},                     // only where both bars meet
};
}  // namespace

TEST_F(TransitionTest, SimpleGeometriesPlaceTheEndPicture) {
  for (const TProbeCase& c : ProbeCases) {
    TMXORVTransitionEffects& p = Player(180, 90);
    p.SetEffectCode(TransitionEffectCode(c.Code));
    p.Start(false);
    p.DrawFrame(0);
    p.DrawFrame(c.Progress);
    for (const TProbe& probe : c.Probes) {
      const TColor expected = probe.pic == E ? EndColor(probe.sx, probe.sy) : StartColor(probe.sx, probe.sy);
      EXPECT_EQ(PixelOf(*p.FrameBitmap(), probe.x, probe.y), expected)
          << "code " << c.Code << " at (" << probe.x << ", " << probe.y << ")";
    }
    if (c.Code == 6) {
      EXPECT_EQ(PixelOf(*p.FrameBitmap(), 90, 45), ColorToRGB(clRed));
    }
    p.Stop();
    player_.reset();
  }
}

namespace {
class TransitionMix : public AtEachCpuLevel {};
PX_AT_EACH_CPU_LEVEL(TransitionMix);
}  // namespace

TEST_P(TransitionMix, EqualsTheTenBitWeightedSumForEveryBytePair) {
  std::vector<Byte> a(65536), b(65536), out(65536);
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = Byte(i), b[i] = Byte(i >> 8);
  for (Integer p : {0, 1, 2, 255, 511, 512, 513, 1000, 1023, 1024}) {
    TransitionMixRow(a.data(), b.data(), out.data(), out.size(), p);
    for (std::size_t i = 0; i < a.size(); ++i)
      ASSERT_EQ(out[i], (a[i] * (1024 - p) + b[i] * p) >> 10) << "a " << int(a[i]) << " b " << int(b[i]) << " p " << p;
  }
  // Rows of lengths that end inside each vector width leave their tails to the narrower loops,
  // which must neither skip nor overrun a byte (the guard byte past the row stays as it was).
  for (std::size_t n : std::initializer_list<std::size_t>{1, 3, 15, 17, 31, 33, 63, 65, 95, 127, 129, 3 * 641}) {
    const std::size_t from = 4097 * n % 60000;
    std::fill(out.begin(), out.end(), Byte(0xA5));
    TransitionMixRow(a.data() + from, b.data() + from, out.data(), n, 700);
    for (std::size_t i = 0; i < n; ++i)
      ASSERT_EQ(out[i], (a[from + i] * 324 + b[from + i] * 700) >> 10) << "length " << n << " byte " << i;
    EXPECT_EQ(out[n], 0xA5) << "length " << n;
  }
}

TEST_F(TransitionTest, FadesMixWithTenBitWeights) {
  TMXORVTransitionEffects& p = Player(40, 30);
  form_.View->SetBackground(TColor(0x204060));
  p.SetEffectCode(1);
  p.Start(false);
  p.DrawFrame(512);
  for (auto [x, y] : {std::pair{0, 0}, {17, 9}, {39, 29}}) {
    const TColor a = StartColor(x, y), b = EndColor(x, y);
    TColor mixed = 0;
    for (int shift : {0, 8, 16}) mixed |= ((((a >> shift) & 0xFF) + ((b >> shift) & 0xFF)) >> 1) << shift;
    EXPECT_EQ(PixelOf(*p.FrameBitmap(), x, y), mixed);
  }
  // Fade Out then In: 511 is Fade Out at 1022, 512 is Fade In at 0 (the background alone).
  p.SetEffectCode(4);
  p.DrawFrame(512);
  EXPECT_EQ(PixelOf(*p.FrameBitmap(), 17, 9), TColor(0x204060));
  p.DrawFrame(511);
  const TColor a = StartColor(17, 9);
  TColor expected = 0;
  for (int shift : {0, 8, 16})
    expected |= ((((a >> shift) & 0xFF) * 2 + ((0x204060 >> shift) & 0xFF) * 1022) >> 10) << shift;
  EXPECT_EQ(PixelOf(*p.FrameBitmap(), 17, 9), expected);
  p.Stop();
}

TEST_F(TransitionTest, RandomEffectsRepeatWithTheSeed) {
  for (Integer code : {25, 26}) {
    std::uint32_t sums[2];
    for (std::uint32_t& sum : sums) {
      TMXORVTransitionEffects& p = Player(61, 43);
      p.SetEffectCode(TransitionEffectCode(code));
      p.Start(false);
      SetRandSeed(99);
      p.DrawFrame(0);
      p.DrawFrame(300);
      p.DrawFrame(700);
      sum = FrameChecksum(*p.FrameBitmap());
      EXPECT_FALSE(SamePixels(*p.FrameBitmap(), StartPicture()));
      EXPECT_FALSE(SamePixels(*p.FrameBitmap(), EndPicture()));
      p.Stop();
      player_.reset();
    }
    EXPECT_EQ(sums[0], sums[1]) << "code " << code;
  }
}


// Wipe In to Center and Expand In to Center leave the end picture wherever the start picture
// (copied or shrunk into the middle) does not cover it, frame after frame as the middle
// shrinks: each frame equals the whole end picture with the start picture drawn over it.
TEST_F(TransitionTest, CentreEffectsEqualTheEndPictureWithTheStartDrawnInTheMiddle) {
  const TFrameSize sizes[] = {{1, 2}, {2, 1}, {1, 9}, {9, 1}, {3, 3}, {64, 1}, {400, 3}, {37, 23}, {101, 67}};
  for (const TFrameSize s : sizes)
    for (Integer code : {28, 30}) {
      TMXORVTransitionEffects& p = Player(s.W, s.H);
      p.SetEffectCode(TransitionEffectCode(code));
      p.Start(false);
      for (Integer progress : {0, 1, 300, 512, 777, 1000, 1023, 1024}) {
        SCOPED_TRACE(::testing::Message() << "code " << code << " at " << s.W << "x" << s.H << ", progress "
                                          << progress);
        p.DrawFrame(progress);
        const Integer q = 1024 - progress;
        const Integer w = q * s.W / 1024, h = q * s.H / 1024;
        const Integer x = s.W / 2 - q * (s.W / 2) / 1024, y = s.H / 2 - q * (s.H / 2) / 1024;
        TBitmap expected;
        expected.Assign(&EndPicture());
        if (code == 28) {
          BitBlt(expected.Canvas(), x, y, w, h, StartPicture().Canvas(), x, y, SRCCOPY);
        } else {
          SetStretchBltMode(expected.Canvas(), HALFTONE);
          StretchBlt(expected.Canvas(), x, y, w, h, StartPicture().Canvas(), 0, 0, s.W, s.H, SRCCOPY);
        }
        EXPECT_TRUE(SamePixels(*p.FrameBitmap(), expected));
      }
      p.Stop();
      player_.reset();
    }
}
