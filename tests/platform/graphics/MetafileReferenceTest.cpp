// The metafile player against independent renderers: libwmf (wmf2svg) for WMF and libemf2svg
// (emf2svg-conv) for EMF, their SVG rasterized by librsvg. Their edges are antialiased, so
// the check is that the areas painted in each colour agree.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "platform/graphics/Metafile.h"
#include "tests/support/GraphicsTestSupport.h"
#include "tests/support/MetafileBuilder.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kW = 400, kH = 300;

// The shapes, each in a colour of its own and without a pen, as (colour, records) of both kinds.
struct TShape {
  TColor Color;
  std::function<void(TWmfBuilder&)> Wmf;
  std::function<void(TEmfBuilder&)> Emf;
  // libwmf's SVG output writes a pie's first point relative to the centre, so its pies are
  // no reference; emf2svg draws them right.
  bool InLibwmf = true;
};

const std::vector<TShape>& Shapes() {
  static const std::vector<TShape> shapes = {
      {TColor(0x0000FF), [](TWmfBuilder& b) { b.Add(0x041B, {140, 190, 20, 20}); },
       [](TEmfBuilder& b) { b.Add(43, {20, 20, 190, 140}); }},
      {TColor(0xFF0000), [](TWmfBuilder& b) { b.Add(0x0418, {140, 380, 20, 210}); },
       [](TEmfBuilder& b) { b.Add(42, {210, 20, 380, 140}); }},
      {TColor(0x00FF00), [](TWmfBuilder& b) { b.Add(0x081A, {280, 20, 160, 190, 280, 190, 160, 20}); },
       [](TEmfBuilder& b) { b.Add(47, {20, 160, 190, 280, 190, 160, 20, 280}); }, false},
      {TColor(0xFF00FF), [](TWmfBuilder& b) { b.Add(0x0324, {4, 220, 170, 380, 170, 330, 280, 250, 280}); },
       [](TEmfBuilder& b) { b.Add(3, {0, 0, 0, 0, 4, 220, 170, 380, 170, 330, 280, 250, 280}); }},
  };
  return shapes;
}

std::vector<Byte> ShapesWmf() {
  TWmfBuilder b(96, Rect(0, 0, kW, kH));
  b.Add(0x020B, {0, 0}).Add(0x020C, {kH, kW}).Add(0x02FA, {PS_NULL, 0, 0, 0, 0}).Add(0x012D, {0});
  // A white ground over the whole picture, so that libwmf, which fits what is drawn to its
  // output, sees the picture's own bounds.
  b.Add(0x02FC, {BS_SOLID, 0xFFFF, 0xFF, 0}).Add(0x012D, {1}).Add(0x041B, {kH, kW, 0, 0}).Add(0x01F0, {1});
  for (const TShape& s : Shapes()) {
    if (!s.InLibwmf) continue;
    std::vector<int> brush{BS_SOLID};
    for (int w : ColorWords(s.Color)) brush.push_back(w);
    brush.push_back(0);
    b.Add(0x02FC, brush).Add(0x012D, {1});
    s.Wmf(b);
    b.Add(0x012D, {0}).Add(0x01F0, {1});  // the null pen is selected again only to free slot 1
  }
  return b.Bytes(2);
}

std::vector<Byte> ShapesEmf() {
  // 96 pixels an inch: the frame is the picture's size in hundredths of a millimetre.
  TEmfBuilder b(Rect(0, 0, kW * 2540 / 96, kH * 2540 / 96), {960, 960}, {254, 254});
  b.Add(37, {std::int32_t(0x80000000u | 8)});
  int slot = 1;
  for (const TShape& s : Shapes()) {
    b.Add(39, {slot, BS_SOLID, s.Color, 0}).Add(37, {slot});
    s.Emf(b);
    ++slot;
  }
  return b.Bytes(8);
}

// The reference's picture, kW x kH, as 0x00BBGGRR pixels on white; its PNG is left as Name.
std::vector<TColor> Reference(const std::vector<std::string>& toSvg, const TempDir& dir, const std::string& name) {
  if (RunProgram(toSvg) != 0) return {};
  const std::string png = ArtifactPath(name);
  if (RunProgram({"rsvg-convert", "-w", std::to_string(kW), "-h", std::to_string(kH), "-b", "white", "-o", png,
                  dir.File("ref.svg")}) != 0)
    return {};
  std::string raw;
  if (RunProgram({"convert", png, "-depth", "8", "rgb:-"}, &raw) != 0) return {};
  if (raw.size() != std::size_t(kW) * kH * 3) return {};
  std::vector<TColor> out;
  for (std::size_t i = 0; i < raw.size(); i += 3)
    out.push_back(TColor(Byte(raw[i]) | Byte(raw[i + 1]) << 8 | Byte(raw[i + 2]) << 16));
  return out;
}

bool Near(TColor a, TColor b) {
  for (int shift : {0, 8, 16})
    if (std::abs(((a >> shift) & 0xFF) - ((b >> shift) & 0xFF)) > 48) return false;
  return true;
}

// For each shape's colour: the pixels of that colour in both pictures over those in either.
void ExpectSameAreas(const TBitmap& ours, const std::vector<TColor>& reference, bool wmf) {
  ASSERT_EQ(reference.size(), std::size_t(kW) * kH);
  for (const TShape& s : Shapes()) {
    if (wmf && !s.InLibwmf) continue;
    int both = 0, either = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const bool a = PixelColor(ours, x, y) == s.Color, b = Near(reference[std::size_t(y * kW + x)], s.Color);
        both += a && b;
        either += a || b;
      }
    }
    ASSERT_GT(either, 0);
    EXPECT_GE(double(both) / either, 0.95) << std::hex << s.Color;
  }
}

std::unique_ptr<TBitmap> Played(const std::vector<Byte>& bytes) {
  const auto m = LoadMetafile(bytes);
  auto b = std::make_unique<TBitmap>(kW, kH, pf24bit);
  EXPECT_EQ(m->Width(), kW);
  EXPECT_EQ(m->Height(), kH);
  const TMetafilePlayResult r = m->Play(*b->Canvas(), Rect(0, 0, kW, kH));
  EXPECT_EQ(r.Skipped, 0);
  return b;
}

void WriteFile(const std::string& path, const std::vector<Byte>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

}  // namespace

TEST(MetafileReference, WmfAreasAgreeWithLibwmf) {
  TempDir dir;
  WriteFile(dir.File("shapes.wmf"), ShapesWmf());
  const auto ours = Played(ShapesWmf());
  WritePng(*ours, ArtifactPath("metafile-shapes-wmf.png"));
  ExpectSameAreas(
      *ours, Reference({"wmf2svg", "-o", dir.File("ref.svg"), dir.File("shapes.wmf")}, dir, "metafile-shapes-wmf-libwmf.png"),
      true);
}

TEST(MetafileReference, EmfAreasAgreeWithEmf2svg) {
  TempDir dir;
  WriteFile(dir.File("shapes.emf"), ShapesEmf());
  const auto ours = Played(ShapesEmf());
  WritePng(*ours, ArtifactPath("metafile-shapes-emf.png"));
  const std::vector<std::string> toSvg = {"emf2svg-conv", "-i", dir.File("shapes.emf"), "-o", dir.File("ref.svg"),
                                          "-w", std::to_string(kW), "-h", std::to_string(kH)};
  ExpectSameAreas(*ours, Reference(toSvg, dir, "metafile-shapes-emf-emf2svg.png"), false);
}
