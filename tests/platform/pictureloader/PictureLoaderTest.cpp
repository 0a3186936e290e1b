// The picture loader: which files it reads and the pixels it makes of them,
// checked against pictures Pillow wrote from known pixels; icons built byte by
// byte in every depth; hostile files; and how a picture renders, stretched,
// mirrored and clipped.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Gdi.h"
#include "platform/pictureloader/OlePicture.h"
#include "platform/rtl/Resources.h"
#include "tests/support/GraphicsTestSupport.h"

namespace {

using TBytes = std::vector<std::uint8_t>;
// TColor keeps red in the low byte, as Rgb below builds it, so kBack is red 0x99, green 0x66, blue
// 0x33.
constexpr TColor kBack = 0x336699;
// Expected functions return it for pixels whose value is not compared; every colour Rgb builds
// fits in 24 bits, so none equals -1.
constexpr TColor kAny = -1;  // a pixel not checked

TBytes Fixture(const char* name) {
  // Reads a raw-data resource of the test module by name and copies its bytes.
  TResourceStream s(HInstance, name, RT_RCDATA);
  return TBytes(s.Memory(), s.Memory() + s.Size());
}

// Returns null when the loader refuses the bytes.
std::unique_ptr<TOlePicture> Load(const TBytes& bytes) { return OleLoadPicture(bytes.data(), bytes.size()); }

// The picture drawn at its own size over kBack, as the HTML picture draws it unstretched.
struct TDrawn {
  // The bitmap is exactly the picture's pixel size and is filled with kBack first, so transparent
  // pixels read back as kBack.
  explicit TDrawn(const TOlePicture& p) : Bitmap(p.PixelWidth(), p.PixelHeight(), pf32bit) {
    TCanvas* c = Bitmap.Canvas();
    c->SetDeviceFrame({0, 0}, {0, 0, Bitmap.Width(), Bitmap.Height()});
    c->Brush()->SetColor(kBack);
    c->FillRect({0, 0, Bitmap.Width(), Bitmap.Height()});
    // The source starts at the himetric height and runs a negative height; with a positive
    // destination height this draws the picture upright, as the clipped render at the end also
    // shows.
    p.Render(c, 0, 0, p.PixelWidth(), p.PixelHeight(), 0, p.HimetricHeight(), p.HimetricWidth(), -p.HimetricHeight());
  }
  TColor At(int x, int y) const { return PixelColor(Bitmap, x, y); }
  TBitmap Bitmap;
};

TColor Rgb(int r, int g, int b) { return TColor(r | g << 8 | b << 16); }

bool Near(TColor a, TColor b, int tolerance) {
  for (int s : {0, 8, 16})
    if (std::abs(((a >> s) & 0xFF) - ((b >> s) & 0xFF)) > tolerance) return false;
  return true;
}

// Colour c at alpha a over kBack.
TColor Over(TColor c, int a) {
  int out = 0;
  // A rounded integer blend per channel: red 255 at alpha 128 over kBack's red 153 gives (32640 +
  // 19431 + 127) / 255 = 204.
  for (int s : {0, 8, 16}) out |= (((c >> s) & 0xFF) * a + ((kBack >> s) & 0xFF) * (255 - a) + 127) / 255 << s;
  return out;
}

// Little-endian; only the low 16 bits of v are written.
void Put16(TBytes& b, std::uint32_t v) {
  b.push_back(std::uint8_t(v));
  b.push_back(std::uint8_t(v >> 8));
}
void Put32(TBytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// An icon image: the info header (height doubled), the colour table, the
// XOR rows and the AND rows, both bottom-up as given.
struct TIconImage {
  int Width, Height, Bits;
  std::vector<std::uint32_t> Palette;  // 0x00RRGGBB
  std::vector<TBytes> XorRows, AndRows;
  TBytes Encode() const {
    TBytes b;
    // 40 bytes in all: size, width, doubled height, one plane, bit count, then six zero fields for
    // compression, image size, resolutions and colour counts.
    Put32(b, 40);
    Put32(b, std::uint32_t(Width));
    // An icon's info header counts the colour rows and the mask rows together, hence the doubling.
    Put32(b, std::uint32_t(Height * 2));
    Put16(b, 1);
    Put16(b, std::uint32_t(Bits));
    for (int i = 0; i < 6; ++i) Put32(b, 0);
    // Each entry goes out little-endian, so 0x00RRGGBB lands as blue, green, red, 0.
    for (std::uint32_t c : Palette) Put32(b, c);
    // Rows are written as given; callers pad each one to a multiple of four bytes.
    for (const TBytes& r : XorRows) b.insert(b.end(), r.begin(), r.end());
    for (const TBytes& r : AndRows) b.insert(b.end(), r.begin(), r.end());
    return b;
  }
};

// An icon file of the given images, each entry naming its width.
TBytes IconFile(const std::vector<TBytes>& images, const std::vector<int>& widths) {
  TBytes b;
  Put16(b, 0);
  Put16(b, 1);
  Put16(b, std::uint32_t(images.size()));
  // The images follow the 6-byte header and one 16-byte entry per image; with one image the first
  // offset is 22.
  std::uint32_t offset = 6 + 16 * std::uint32_t(images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    // Every entry gives its width as its height too, and claims one plane and 32 bits whatever the
    // image header says.
    b.push_back(std::uint8_t(widths[i]));
    b.push_back(std::uint8_t(widths[i]));
    b.push_back(0);
    b.push_back(0);
    Put16(b, 1);
    Put16(b, 32);
    Put32(b, std::uint32_t(images[i].size()));
    Put32(b, offset);
    offset += std::uint32_t(images[i].size());
  }
  for (const TBytes& image : images) b.insert(b.end(), image.begin(), image.end());
  return b;
}

}  // namespace

TEST(PictureLoader, ReadsWhatPillowWrote) {
  struct TCase {
    const char* Fixture;
    int Width, Height;
    std::function<TColor(int x, int y)> Expected;
    int Tolerance;
  } cases[] = {
      {"TINYBMP", 3, 2, [](int x, int y) { return Rgb(10 * x, 100 + y, 200 - x); }, 0},
      // Chroma subsampling blurs the columns next to the edge between the halves.
      {"PHOTO", 16, 8, [](int x, int) { return x < 4 ? Rgb(0, 128, 255) : x >= 12 ? Rgb(250, 250, 0) : kAny; }, 6},
      {"THREEGIF", 16, 12, [](int x, int y) { return (x + y) % 2 ? Rgb(255, 0, 0) : Rgb(0, 0, 0); }, 0},
      {"PLAINGIF", 20, 18, [](int x, int y) { return Rgb(x * 12, (y % 8) * 30, 200); }, 0},
      {"INTERLACEDGIF", 20, 18, [](int x, int y) { return Rgb(x * 12, (y % 8) * 30, 200); }, 0},
      {"KEYEDGIF", 8, 4, [](int x, int) { return x < 4 ? kBack : Rgb(255, 0, 0); }, 0},
      {"ICON", 32, 32,
       [](int x, int y) {
         const TColor c = Rgb(x * 8, y * 8, 128);
         // The triangle x + y < 8 at the top left is masked to kBack, and columns 28 to 31 are
         // blended at alpha 128.
         return x + y < 8 ? kBack : x >= 28 ? Over(c, 128) : c;
       },
       1},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.Fixture);
    auto picture = Load(Fixture(t.Fixture));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->PixelWidth(), t.Width);
    EXPECT_EQ(picture->PixelHeight(), t.Height);
    // The himetric width is the 96-dpi pixel width in hundredths of a millimetre, rounded: 3
    // pixels give (7620 + 48) / 96 = 79.
    EXPECT_EQ(picture->HimetricWidth(), (t.Width * 2540 + 48) / 96);
    const TDrawn drawn(*picture);
    for (int y = 0; y < t.Height; ++y)
      for (int x = 0; x < t.Width; ++x)
        ASSERT_TRUE(t.Expected(x, y) == kAny || Near(drawn.At(x, y), t.Expected(x, y), t.Tolerance))
            << x << "," << y << ": " << std::hex << drawn.At(x, y) << " for " << t.Expected(x, y);
  }
}

TEST(PictureLoader, RefusesWhatItDoesNotRead) {
  // Each refused case holds just the opening bytes of its format, with no valid body after them.
  TBytes placeableWmf = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0};
  placeableWmf.resize(40);
  TBytes emf(48, 0);
  emf[0] = 1;
  std::memcpy(&emf[40], " EMF", 4);
  const std::pair<const char*, TBytes> refused[] = {
      {"PNG", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'}},
      {"placeable metafile", placeableWmf},
      {"enhanced metafile", emf},
      {"nothing", {}},
      {"GIF8 alone", {'G', 'I', 'F', '8'}},
      {"text", {'h', 'e', 'l', 'l', 'o'}},
  };
  for (const auto& [name, bytes] : refused) EXPECT_FALSE(Load(bytes)) << name;
}

TEST(PictureLoader, IconsOfEveryDepthTakeTheirMask) {
  // 8 x 2 images: row 0 (the top) is the last row stored. The mask hides x 0..1 of the top row.
  const TBytes andRows[] = {{0, 0, 0, 0}, {0xC0, 0, 0, 0}};
  const std::vector<TBytes> andMask(std::begin(andRows), std::end(andRows));
  struct TDepth {
    const char* Name;
    TIconImage Image;
  } depths[] = {
      {"1 bit", {8, 2, 1, {0x000000, 0xFF0000}, {{0x0F, 0, 0, 0}, {0xF0, 0, 0, 0}}, andMask}},
      {"4 bits", {8, 2, 4, std::vector<std::uint32_t>(16, 0xFF0000), {{0x00, 0x00, 0x00, 0x00}, {0x11, 0x11, 0, 0}},
                  andMask}},
      {"8 bits", {8, 2, 8, std::vector<std::uint32_t>(256, 0xFF0000), {TBytes(8, 0), {1, 1, 1, 1, 0, 0, 0, 0}},
                  andMask}},
  };
  for (TDepth& d : depths) {
    SCOPED_TRACE(d.Name);
    // Index 0 is black and every other entry red. The XOR rows put index 1 at x 0..3 of the top
    // row and index 0 elsewhere, except the 1-bit bottom row, which has index 1 at x 4..7.
    d.Image.Palette[0] = 0x000000;
    auto picture = Load(IconFile({d.Image.Encode()}, {8}));
    ASSERT_TRUE(picture);
    const TDrawn drawn(*picture);
    EXPECT_EQ(drawn.At(0, 0), kBack) << "masked";
    EXPECT_EQ(drawn.At(2, 0), Rgb(255, 0, 0));
    EXPECT_EQ(drawn.At(5, 0), clBlack);
    EXPECT_EQ(drawn.At(0, 1), clBlack) << "the bottom row is stored first";
  }
  // Pixel 0 is stored as blue 0, green 0, red 255, and pixel 1 as green; the row is padded to 8
  // bytes and the mask bit 0x40 hides pixel 1.
  TIconImage rgb{2, 1, 24, {}, {{0, 0, 255, 0, 255, 0, 0, 0}}, {{0x40, 0, 0, 0}}};
  auto picture = Load(IconFile({rgb.Encode()}, {2}));
  ASSERT_TRUE(picture);
  EXPECT_EQ(TDrawn(*picture).At(0, 0), Rgb(255, 0, 0));
  EXPECT_EQ(TDrawn(*picture).At(1, 0), kBack);
  // A 32-bit image whose alpha is all 0 is transparent by its mask alone; without a mask it is opaque.
  TIconImage flat{1, 1, 32, {}, {{0, 255, 0, 0}}, {{0x80, 0, 0, 0}}};
  EXPECT_EQ(TDrawn(*Load(IconFile({flat.Encode()}, {1}))).At(0, 0), kBack);
  // With no mask rows the file ends right after the colour row.
  flat.AndRows.clear();
  EXPECT_EQ(TDrawn(*Load(IconFile({flat.Encode()}, {1}))).At(0, 0), Rgb(0, 255, 0));
}

TEST(PictureLoader, IconShowsItsThirtyTwoPixelImageElseTheFirst) {
  auto square = [](int side, TColor c) {
    TIconImage i{side, side, 24, {}, {}, {}};
    const TBytes row = [&] {
      TBytes r;
      // TColor holds red in the low byte, so the bytes go out as blue, green, red.
      for (int x = 0; x < side; ++x) r.insert(r.end(), {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)});
      // Rounds the row up to four bytes: a side of 1 gives 3 bytes padded to 4.
      r.resize((r.size() + 3) / 4 * 4);
      return r;
    }();
    i.XorRows.assign(std::size_t(side), row);
    i.AndRows.assign(std::size_t(side), TBytes(4, 0));
    return i.Encode();
  };
  auto three = Load(IconFile({square(16, clRed), square(32, clBlue), square(48, clLime)}, {16, 32, 48}));
  ASSERT_TRUE(three);
  EXPECT_EQ(three->PixelWidth(), 32);
  EXPECT_EQ(TDrawn(*three).At(3, 3), clBlue);
  auto two = Load(IconFile({square(16, clRed), square(48, clLime)}, {16, 48}));
  ASSERT_TRUE(two);
  EXPECT_EQ(two->PixelWidth(), 16);
  // A PNG signature padded to 64 bytes, placed where an icon image should be.
  TBytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  png.resize(64);
  EXPECT_FALSE(Load(IconFile({png}, {32}))) << "PNG images inside icons are refused too";
}

TEST(PictureLoader, HostileFilesAreRefusedWithoutHugeAllocations) {
  const TBytes three = Fixture("THREEGIF");
  // Header, screen size, a global colour table of black and white, one image descriptor at (0, 0)
  // with no local table and not interlaced, the image data, then the trailer byte.
  auto gif = [](int screenW, int screenH, int imageW, int imageH, TBytes data) {
    TBytes b = {'G', 'I', 'F', '8', '9', 'a'};
    Put16(b, std::uint32_t(screenW));
    Put16(b, std::uint32_t(screenH));
    b.insert(b.end(), {0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF});  // a global table of 2 colours
    b.push_back(0x2C);
    Put32(b, 0);
    Put16(b, std::uint32_t(imageW));
    Put16(b, std::uint32_t(imageH));
    b.push_back(0);
    b.insert(b.end(), data.begin(), data.end());
    b.push_back(0x3B);
    return b;
  };
  // One pixel: LZW code size 2, codes clear (4), 0, end (5) in 3-bit codes.
  const TBytes onePixel = {2, 2, 0x44, 0x01, 0};
  // Writes count into the header but only one 16-byte entry, so offset 22 puts the image right
  // after that entry.
  auto icon = [](std::uint16_t count, std::uint32_t length, std::uint32_t offset, TBytes image) {
    TBytes b;
    Put16(b, 0);
    Put16(b, 1);
    Put16(b, count);
    b.insert(b.end(), {32, 32, 0, 0, 1, 0, 32, 0});
    Put32(b, length);
    Put32(b, offset);
    b.insert(b.end(), image.begin(), image.end());
    return b;
  };
  // An info header and the 24 bytes of a 2 x 2 32-bit image with its mask.
  auto dib = [](std::int32_t w, std::int32_t h, int bits, std::uint32_t colors) {
    TBytes b;
    Put32(b, 40);
    Put32(b, std::uint32_t(w));
    Put32(b, std::uint32_t(h));
    Put16(b, 1);
    Put16(b, std::uint32_t(bits));
    for (int i = 0; i < 4; ++i) Put32(b, 0);
    Put32(b, colors);
    Put32(b, 0);
    // For a 2 x 2 32-bit image: 16 colour bytes and two 4-byte mask rows.
    b.resize(b.size() + 24, 0x11);
    return b;
  };
  const std::pair<const char*, TBytes> hostile[] = {
      {"GIF cut in its colour table", TBytes(three.begin(), three.begin() + 100)},
      {"GIF cut in its first image", TBytes(three.begin(), three.begin() + 840)},
      {"GIF image of 30000 x 30000 in a few bytes", gif(30000, 30000, 30000, 30000, onePixel)},
      {"GIF image of 0 x 0", gif(1, 1, 0, 0, onePixel)},
      {"GIF code size beyond 12", gif(1, 1, 1, 1, {13, 1, 0, 0})},
      {"GIF without image", TBytes(three.begin(), three.begin() + 13 + 768)},
      {"icon directory of 65535 entries", icon(65535, 64, 22, dib(2, 4, 32, 0))},
      {"icon entry past the file", icon(1, 64, 4000, dib(2, 4, 32, 0))},
      {"icon entry longer than the file", icon(1, 0xFFFFFFFF, 22, dib(2, 4, 32, 0))},
      {"icon image wider than the limits", icon(1, 64, 22, dib(100000, 4, 32, 0))},
      {"icon image of height 1", icon(1, 64, 22, dib(2, 1, 32, 0))},
      {"icon image of 3 bits", icon(1, 64, 22, dib(2, 4, 3, 0))},
      {"icon table of 1000 colours", icon(1, 64, 22, dib(2, 4, 8, 1000))},
      {"icon pixels missing", icon(1, 64, 22, dib(32, 64, 32, 0))},
  };
  for (const auto& [name, bytes] : hostile) EXPECT_FALSE(Load(bytes)) << name;
  // These controls show the refusals above come from the one changed field, not from the builders.
  EXPECT_TRUE(Load(gif(1, 1, 1, 1, onePixel))) << "the hostile GIFs above differ from this one in one thing";
  EXPECT_TRUE(Load(icon(1, 64, 22, dib(2, 4, 32, 0)))) << "and the icons from this one";
  EXPECT_TRUE(Load(gif(65535, 65535, 1, 1, onePixel))) << "a huge screen costs nothing: only the image is kept";
  EXPECT_TRUE(Load(TBytes(three.begin(), three.begin() + 861))) << "the first image whole, cut after it";
}

// TINYBMP is 3 x 2 pixels; each case draws it at twice its size into the 6 x 4 area at (2, 2).
TEST(PictureLoader, RenderStretchesMirrorsAndClips) {
  auto picture = Load(Fixture("TINYBMP"));
  ASSERT_TRUE(picture);
  const int hmW = picture->HimetricWidth(), hmH = picture->HimetricHeight();
  auto pixel = [](int x, int y) { return Rgb(10 * x, 100 + y, 200 - x); };
  struct TRender {
    const char* Name;
    int X, Y, Cx, Cy, XSrc, YSrc, CxSrc, CySrc;
    std::function<TColor(int x, int y)> Expected;  // over a 6 x 4 area at (2, 2)
  } renders[] = {
      {"stretched upright (from the bottom up)", 2, 6, 6, -4, 0, 0, hmW, hmH,
       [&](int x, int y) { return pixel(x / 2, y / 2); }},
      {"upside down", 2, 2, 6, 4, 0, 0, hmW, hmH, [&](int x, int y) { return pixel(x / 2, 1 - y / 2); }},
      {"mirrored left to right", 8, 6, -6, -4, 0, 0, hmW, hmH,
       [&](int x, int y) { return pixel(2 - x / 2, y / 2); }},
  };
  for (const TRender& r : renders) {
    SCOPED_TRACE(r.Name);
    TBitmap b(10, 8, pf32bit);
    b.Canvas()->SetDeviceFrame({0, 0}, {0, 0, 10, 8});
    b.Canvas()->Brush()->SetColor(kBack);
    b.Canvas()->FillRect({0, 0, 10, 8});
    picture->Render(b.Canvas(), r.X, r.Y, r.Cx, r.Cy, r.XSrc, r.YSrc, r.CxSrc, r.CySrc);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x) ASSERT_EQ(PixelColor(b, 2 + x, 2 + y), r.Expected(x, y)) << x << "," << y;
    // The pixels just left, right and below the drawn area stay kBack.
    EXPECT_EQ(PixelColor(b, 1, 2), kBack);
    EXPECT_EQ(PixelColor(b, 8, 2), kBack);
    EXPECT_EQ(PixelColor(b, 2, 6), kBack);
  }
  TBitmap b(10, 8, pf32bit);
  b.Canvas()->SetDeviceFrame({0, 0}, {0, 0, 10, 8});
  b.Canvas()->Brush()->SetColor(kBack);
  b.Canvas()->FillRect({0, 0, 10, 8});
  // Only x 0..3 can change.
  IntersectClipRect(b.Canvas(), 0, 0, 4, 8);
  // The 3 source pixels span 200000 device pixels from -100000, so each is about 66667 wide and x
  // = 3 falls inside the middle one, which spans about -33333 to 33333.
  picture->Render(b.Canvas(), -100000, 0, 200000, 8, 0, hmH, hmW, -hmH);
  EXPECT_EQ(PixelColor(b, 3, 0), pixel(1, 0)) << "only the visible part is made";
  EXPECT_EQ(PixelColor(b, 4, 0), kBack) << "clipped";
}
