// The fading reflection's row opacities, and the reflection image: the info
// box's picture drawn with its reflection (checked against Pillow's reading
// of the picture), the frame of an image without a picture, bytes that do not
// decode, and which changes rebuild the reflection.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "kits/office/reflection/ReflImage.h"
#include "kits/office/reflection/Reflection.h"
#include "platform/controls/Application.h"
#include "platform/controls/Form.h"
#include "tests/kits/office/PictureSupport.h"
#include "tests/support/GraphicsTestSupport.h"
#include "tests/support/HeadlessSession.h"
#include "tests/support/TestSupport.h"

namespace {
constexpr TColor kBack = 0xD8F0E0;

// The pixels of an RGBA fixture as Pillow reads them, row by row.
struct TRgba {
  int R, G, B, A;
};
std::vector<TRgba> PillowPixels(const std::string& fixture, int& width) {
  TempDir dir;
  const std::string file = dir.File("picture.png");
  std::ofstream(file, std::ios::binary) << Fixture(fixture);
  std::string out;
  EXPECT_EQ(RunProgram({"/usr/bin/python3", "-c",
                        "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1]).convert('RGBA')\n"
                        "print(im.width)\nfor p in im.getdata(): print(*p)\n",
                        file},
                       &out),
            0);
  std::istringstream in(out);
  in >> width;
  std::vector<TRgba> pixels;
  TRgba p;
  while (in >> p.R >> p.G >> p.B >> p.A) pixels.push_back(p);
  return pixels;
}

struct TImageForm {
  TForm* Form;
  TMxVorReflImage* Image;
};

TImageForm ImageForm(const char* fixture, int axis = 1) {
  auto* f = NewForm<TForm>(Application);
  f->SetBorderStyle(fbsNone);
  f->SetBounds(0, 0, 80, 80);
  f->SetColor(kBack);
  auto* image = new TMxVorReflImage(f);
  image->SetParent(f);
  image->SetBounds(10, 10, 32, 52);
  image->SetReflectionAxis(axis);
  if (fixture) LoadFixture(*image->Picture(), fixture);
  f->Show();
  return {f, image};
}
}  // namespace

TEST(Reflection, RowOpacities) {
  // A 32-row picture under Reflection 160 shows twelve rows.
  const int shown[] = {95, 87, 79, 71, 63, 55, 47, 39, 31, 23, 15, 7};
  for (int y = 0; y < 32; ++y) EXPECT_EQ(ReflectionRowOpacity(y, 32, 160), y < 12 ? shown[y] : 0) << "row " << y;
  struct Case {
    int Y, H, Reflection, Opacity;
  };
  const Case cases[] = {
      {0, 32, 0, 255},     // as opaque as the picture's edge
      {31, 32, 0, 8},      // 7.97
      {0, 32, 255, 0},     // nothing left
      {0, 32, 500, 0},
      {0, 32, -100, 255},  // saturates
      {20, 32, -100, 196},
      {0, 25, 100, 155},   // the label's first row
      {0, 1, 100, 155},
      {1, 2, 0, 128},      // 127.5: halves go to the even neighbour
      {5, 6, 0, 42},       // 42.5
      {0, 0, 0, 0},        // nothing to reflect
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReflectionRowOpacity(c.Y, c.H, c.Reflection), c.Opacity)
        << "row " << c.Y << " of " << c.H << ", Reflection " << c.Reflection;
}

// The info box's picture: 32 x 52, ReflectionAxis -2, Reflection 160. The
// reflection starts at y 30 under the picture; its rows 2 to 11 (y 32 to 41)
// show the picture's rows 29 to 20 over the background at the row's opacity
// times the pixel's own alpha; below y 42 only the background shows.
TEST(ReflImage, TheInfoBoxPictureAndItsReflection) {
  THeadlessSession s;
  const TImageForm f = ImageForm("PROGRAMPNG", -2);
  s.Driver().Pump();
  auto shot = ControlPicture(s.Backend(), f.Image);
  WritePng(*shot, ArtifactPath("reflection_image.png"));

  int width = 0;
  const std::vector<TRgba> source = PillowPixels("PROGRAMPNG", width);
  ASSERT_EQ(width, 32);
  ASSERT_EQ(source.size(), 32u * 32u);
  // The kept bitmap: flipped, alpha scaled, transparent pixels left alone.
  const TGPBitmap* bitmap = f.Image->ReflectionBitmap();
  ASSERT_NE(bitmap, nullptr);
  ASSERT_EQ(bitmap->GetWidth(), 32u);
  ASSERT_EQ(bitmap->GetHeight(), 32u);
  int transparentSources = 0, halfAlphaSources = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const TRgba& c = source[std::size_t((31 - y) * 32 + x)];
      ARGB got = 0;
      bitmap->GetPixel(x, y, &got);
      if (c.A == 0) {
        ++transparentSources;
        ASSERT_EQ(GetAlpha(got), 0) << x << "," << y;
        continue;
      }
      halfAlphaSources += c.A < 255;
      const int alpha = int(std::lround(ReflectionRowOpacity(y, 32, 160) * c.A / 255.0));
      ASSERT_NEAR(GetAlpha(got), alpha, 1) << x << "," << y;
      if (alpha > 0) {
        EXPECT_EQ(GetRed(got), c.R) << x << "," << y;
        EXPECT_EQ(GetGreen(got), c.G) << x << "," << y;
        EXPECT_EQ(GetBlue(got), c.B) << x << "," << y;
      }
    }
  EXPECT_GT(transparentSources, 0) << "the fixture has transparent corners";
  EXPECT_GT(halfAlphaSources, 0) << "and half-transparent edges";

  // On screen.
  for (int y = 32; y < 52; ++y)
    for (int x = 0; x < 32; ++x) {
      const int row = y - 30;
      const TRgba& c = source[std::size_t((31 - row) * 32 + x)];
      const double a = row < 32 ? ReflectionRowOpacity(row, 32, 160) * c.A / 255.0 / 255.0 : 0;
      const TColor got = PixelColor(*shot, x, y);
      const auto blend = [&](int fore, int back) { return back + (fore - back) * a; };
      EXPECT_NEAR(GetRValue(got), blend(c.R, GetRValue(kBack)), 2) << x << "," << y;
      EXPECT_NEAR(GetGValue(got), blend(c.G, GetGValue(kBack)), 2) << x << "," << y;
      EXPECT_NEAR(GetBValue(got), blend(c.B, GetBValue(kBack)), 2) << x << "," << y;
      if (row >= 12) {
        ASSERT_EQ(got, kBack) << x << "," << y;
      }
    }
  // The picture itself, unscaled at the top-left: an opaque pixel of its middle.
  int opaque = 0;
  for (int x = 0; x < 32; ++x) {
    const TRgba& c = source[std::size_t(16 * 32 + x)];
    if (c.A < 255) continue;
    ++opaque;
    EXPECT_EQ(PixelColor(*shot, x, 16), TColor(RGB(c.R, c.G, c.B))) << x << ",16";
  }
  EXPECT_GT(opaque, 10);
}

TEST(ReflImage, WithoutAPictureADottedBlueFrame) {
  THeadlessSession s;
  const TImageForm f = ImageForm(nullptr);
  s.Driver().Pump();
  auto shot = ControlPicture(s.Backend(), f.Image);
  // Dots and gaps along each edge.
  const struct {
    const char* Edge;
    int X0, Y0, Dx, Dy, Length;
  } edges[] = {{"top", 0, 0, 1, 0, 32}, {"bottom", 0, 51, 1, 0, 32}, {"left", 0, 0, 0, 1, 52}, {"right", 31, 0, 0, 1, 52}};
  for (const auto& e : edges) {
    int blue = 0, back = 0;
    for (int i = 0; i < e.Length; ++i) (PixelColor(*shot, e.X0 + i * e.Dx, e.Y0 + i * e.Dy) == clBlue ? blue : back) += 1;
    EXPECT_GT(blue, e.Length / 4) << e.Edge;
    EXPECT_GT(back, e.Length / 4) << e.Edge;
  }
  for (int y = 2; y < 50; ++y)
    for (int x = 2; x < 30; ++x) ASSERT_EQ(PixelColor(*shot, x, y), kBack) << "nothing inside: " << x << "," << y;
  EXPECT_EQ(f.Image->ReflectionBitmap(), nullptr);
}

// Bytes that do not decode (cut short, or a header of 100000 x 100000 pixels)
// give an empty reflection and no picture, and raise nothing.
TEST(ReflImage, BytesThatDoNotDecodeShowNothing) {
  THeadlessSession s;
  for (const char* name : {"TRUNCATED", "HUGE"}) {
    SCOPED_TRACE(name);
    TImageForm f{nullptr, nullptr};
    ASSERT_NO_THROW(f = ImageForm(name));
    s.Driver().Pump();
    auto shot = ControlPicture(s.Backend(), f.Image);
    for (int y = 0; y < 52; ++y)
      for (int x = 0; x < 32; ++x) ASSERT_EQ(PixelColor(*shot, x, y), kBack) << x << "," << y;
    ASSERT_NE(f.Image->ReflectionBitmap(), nullptr);
    EXPECT_EQ(f.Image->ReflectionBitmap()->GetWidth(), 0u);
    f.Form->Free();
  }
}

// ReflectionAxis moves the kept reflection; Reflection and a new picture
// rebuild it; while loading nothing is built, and Loaded builds once.
TEST(ReflImage, WhatRebuildsTheReflection) {
  THeadlessSession s;
  const TImageForm f = ImageForm("QUAD");
  s.Driver().Pump();
  const TGPBitmap* built = f.Image->ReflectionBitmap();
  ASSERT_NE(built, nullptr);

  f.Image->SetReflectionAxis(10);
  s.Driver().Pump();
  EXPECT_EQ(f.Image->ReflectionBitmap(), built);
  // Drawn at the new place: the quad's bottom row (blue, then white at half
  // alpha) reflected at y 2 + 10 = 12, and the background where it was before.
  auto shot = ControlPicture(s.Backend(), f.Image);
  EXPECT_EQ(PixelColor(*shot, 0, 3), kBack);
  EXPECT_GT(GetBValue(PixelColor(*shot, 0, 12)), GetBValue(kBack) - 2);
  EXPECT_LT(GetRValue(PixelColor(*shot, 0, 12)), GetRValue(kBack) - 20) << "blue over the background";

  f.Image->SetReflection(0);
  EXPECT_NE(f.Image->ReflectionBitmap(), built);
  ARGB first = 0;
  f.Image->ReflectionBitmap()->GetPixel(0, 0, &first);
  EXPECT_EQ(first, MakeColor(255, 0, 0, 255)) << "Reflection 0: the bottom row at full opacity";
  f.Image->ReflectionBitmap()->GetPixel(1, 0, &first);
  EXPECT_EQ(first, MakeColor(128, 255, 255, 255)) << "the white pixel keeps its half alpha";

  TMxVorReflImage loading(nullptr);
  loading.BeginLoading();
  LoadFixture(*loading.Picture(), "QUAD");
  loading.SetReflection(10);
  EXPECT_EQ(loading.ReflectionBitmap(), nullptr);
  loading.Loaded();
  EXPECT_NE(loading.ReflectionBitmap(), nullptr);
  EXPECT_EQ(loading.Version(), "1.0.0.1");
}
