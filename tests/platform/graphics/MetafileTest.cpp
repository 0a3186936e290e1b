// The metafile player: each record kind against the same primitive drawn on a canvas directly,
// files written by libEMF, the coordinate spaces, sizes, and damaged files.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/graphics/Blit.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/text/FontEngine.h"
#include "platform/rtl/Exceptions.h"
#include "tests/platform/graphics/LibEmfFixtures.h"
#include "tests/support/GraphicsTestSupport.h"
#include "tests/support/MetafileBuilder.h"
#include "tests/support/TestSupport.h"

namespace {

// The size of every played target and direct drawing unless a test passes its own.
constexpr int kW = 64, kH = 48;
// The colours that every WMF and EMF fixture gives its pen and brush, so played and direct
// pictures can be compared pixel for pixel.
const TColor kPenColor = clRed, kBrushColor = clBlue;

// The blank target both a play and a direct drawing start from; the tests read pixels that nothing
// touched as clWhite.
std::unique_ptr<TBitmap> White(int w = kW, int h = kH) { return std::make_unique<TBitmap>(w, h, pf24bit); }

// Pairs the target with the player's result, whose Skipped count and Stopped flag the tests check
// next to the pixels.
struct TPlayed {
  std::unique_ptr<TBitmap> Bitmap;
  TMetafilePlayResult Result;
};

// Plays into the whole bitmap, so the metafile's frame or window is mapped onto exactly w x h
// pixels.
TPlayed Play(const std::vector<Byte>& bytes, int w = kW, int h = kH) {
  TPlayed p{White(w, h), {}};
  p.Result = LoadMetafile(bytes)->Play(*p.Bitmap->Canvas(), Rect(0, 0, w, h));
  return p;
}

// The direct drawing's tools: the pen and brush the fixtures select.
std::unique_ptr<TBitmap> Direct(const std::function<void(TCanvas&)>& draw, int penWidth = 1) {
  // Direct sets the same pen colour, pen width and brush colour that the metafile fixtures create
  // and select, then runs the case's drawing on that canvas.
  auto b = White();
  TCanvas& c = *b->Canvas();
  c.Pen()->SetColor(kPenColor);
  c.Pen()->SetWidth(penWidth);
  c.Brush()->SetColor(kBrushColor);
  draw(c);
  return b;
}

// Pixels that differ, as "x,y" texts (the first few), for readable failures.
std::vector<std::string> Differences(const TBitmap& a, const TBitmap& b) {
  // The whole picture is scanned but at most eight positions are kept; an empty result means the
  // pictures are identical, which is what the tests compare against.
  std::vector<std::string> out;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (PixelColor(a, x, y) != PixelColor(b, x, y) && out.size() < 8) out.push_back(std::to_string(x) + "," + std::to_string(y));
  return out;
}

// ---- WMF records ----

// A pen of Width in the pen colour and a solid brush in the brush colour, selected, in a window
// of kW x kH logical units.
TWmfBuilder WmfWithTools(int penWidth = 1) {
  TWmfBuilder b;
  // WMF parameters are written last-first: {kH, kW} is an extent of kW wide by kH high, and the
  // rectangle {40, 50, 5, 8} elsewhere is (8, 5)-(50, 40).
  b.Add(0x020B, {0, 0}).Add(0x020C, {kH, kW});
  std::vector<int> pen{0, penWidth, 0};
  for (int w : ColorWords(kPenColor)) pen.push_back(w);
  b.Add(0x02FA, pen);
  std::vector<int> brush{0};
  for (int w : ColorWords(kBrushColor)) brush.push_back(w);
  brush.push_back(0);
  b.Add(0x02FC, brush);
  b.Add(0x012D, {0}).Add(0x012D, {1});
  return b;
}

// Builds a WMF text record: the length, then the bytes padded to an even count, then y before x.
std::vector<Byte> TextParams(const std::string& text, int y, int x) {
  std::vector<Byte> p;
  PutLE16(p, int(text.size()));
  p.insert(p.end(), text.begin(), text.end());
  if (text.size() % 2) p.push_back(0);
  PutLE16(p, y);
  PutLE16(p, x);
  return p;
}

std::vector<Byte> WmfFont(int height, const std::string& face) {
  std::vector<Byte> p;
  // Five 16-bit fields (height, three zeros, weight 400), then eight single bytes, then the
  // NUL-terminated face. Byte 13 of the result is the one the symbol-font test overwrites with
  // SYMBOL_CHARSET.
  for (int v : {height, 0, 0, 0, 400}) PutLE16(p, v);
  for (int v : {0, 0, 0, 1, 0, 0, 0, 0}) p.push_back(Byte(v));
  p.insert(p.end(), face.begin(), face.end());
  p.push_back(0);
  return p;
}

HFONT FontOf(int height, const std::string& face) {
  LOGFONT lf;
  lf.lfHeight = height;
  lf.lfFaceName = face;
  return CreateFontIndirect(lf);
}

// A 4 x 3 picture and its packed DIB.
const std::vector<TColor>& SmallPicture() {
  // Twelve colours row by row, four to a row, matching the 4 x 3 picture.
  static const std::vector<TColor> px = {clRed, clLime, clBlue, clBlack, clWhite, clGray,
                                         clYellow, clFuchsia, TColor(0x123456), TColor(0x654321), TColor(0x0080FF), TColor(0xFF8000)};
  return px;
}

std::unique_ptr<TBitmap> SmallPictureBitmap() {
  auto b = std::make_unique<TBitmap>(4, 3, pf24bit);
  // Index i lands at (i % 4, i / 4); for example, i = 5 is (1, 1), clGray.
  for (int i = 0; i < 12; ++i) b->Canvas()->SetPixels(i % 4, i / 4, SmallPicture()[std::size_t(i)]);
  return b;
}

// One record kind built three ways: as WMF records, as EMF records, and as the canvas call both
// must reproduce exactly.
struct TRecordCase {
  const char* Name;
  std::function<void(TWmfBuilder&)> Wmf;
  std::function<void(TEmfBuilder&)> Emf;
  std::function<void(TCanvas&)> Draw;
  int PenWidth;
};

const std::vector<TRecordCase>& RecordCases() {
  static const std::vector<TRecordCase> cases = {
      {"Rectangle", [](TWmfBuilder& b) { b.Add(0x041B, {40, 50, 5, 8}); },
       [](TEmfBuilder& b) { b.Add(43, {8, 5, 50, 40}); }, [](TCanvas& c) { c.Rectangle(8, 5, 50, 40); }, 1},
      {"WidePenRectangle", [](TWmfBuilder& b) { b.Add(0x041B, {40, 50, 5, 8}); },
       [](TEmfBuilder& b) { b.Add(43, {8, 5, 50, 40}); }, [](TCanvas& c) { c.Rectangle(8, 5, 50, 40); }, 5},
      {"RoundRect", [](TWmfBuilder& b) { b.Add(0x061C, {12, 16, 40, 50, 5, 8}); },
       [](TEmfBuilder& b) { b.Add(44, {8, 5, 50, 40, 16, 12}); }, [](TCanvas& c) { c.RoundRect(8, 5, 50, 40, 16, 12); }, 1},
      {"Ellipse", [](TWmfBuilder& b) { b.Add(0x0418, {40, 50, 5, 8}); },
       [](TEmfBuilder& b) { b.Add(42, {8, 5, 50, 40}); }, [](TCanvas& c) { c.Ellipse(8, 5, 50, 40); }, 3},
      {"Arc", [](TWmfBuilder& b) { b.Add(0x0817, {40, 8, 5, 50, 40, 50, 5, 8}); },
       [](TEmfBuilder& b) { b.Add(45, {8, 5, 50, 40, 50, 5, 8, 40}); },
       [](TCanvas& c) { c.Arc(8, 5, 50, 40, 50, 5, 8, 40); }, 1},
      {"Pie", [](TWmfBuilder& b) { b.Add(0x081A, {40, 8, 5, 50, 40, 50, 5, 8}); },
       [](TEmfBuilder& b) { b.Add(47, {8, 5, 50, 40, 50, 5, 8, 40}); },
       [](TCanvas& c) { c.Pie(8, 5, 50, 40, 50, 5, 8, 40); }, 1},
      {"Chord", [](TWmfBuilder& b) { b.Add(0x0830, {5, 8, 40, 50, 40, 50, 5, 8}); },
       [](TEmfBuilder& b) { b.Add(46, {8, 5, 50, 40, 50, 40, 8, 5}); },
       [](TCanvas& c) { c.Chord(8, 5, 50, 40, 50, 40, 8, 5); }, 3},
      {"Polygon", [](TWmfBuilder& b) { b.Add(0x0324, {4, 10, 4, 54, 20, 30, 44, 6, 30}); },
       [](TEmfBuilder& b) {
         // This EMF polygon holds 16-bit points after 32-bit fields, so it is written as raw
         // bytes: four zero bounds, a count of 4, then the x, y pairs.
         std::vector<Byte> p;
         for (int v : {0, 0, 0, 0}) PutLE32(p, std::uint32_t(v));
         PutLE32(p, 4);
         for (int v : {10, 4, 54, 20, 30, 44, 6, 30}) PutLE16(p, v);
         b.AddBytes(86, p);
       },
       [](TCanvas& c) { c.Polygon({{10, 4}, {54, 20}, {30, 44}, {6, 30}}); }, 1},
      {"Polyline", [](TWmfBuilder& b) { b.Add(0x0325, {4, 4, 4, 60, 10, 10, 40, 50, 44}); },
       [](TEmfBuilder& b) { b.Add(4, {0, 0, 0, 0, 4, 4, 4, 60, 10, 10, 40, 50, 44}); },
       [](TCanvas& c) { c.Polyline({{4, 4}, {60, 10}, {10, 40}, {50, 44}}); }, 1},
      {"PolyPolygon",
       [](TWmfBuilder& b) { b.Add(0x0538, {2, 4, 4, 6, 4, 56, 4, 56, 44, 6, 44, 20, 14, 40, 14, 40, 34, 20, 34}); },
       [](TEmfBuilder& b) {
         // Four zero bounds, 2 polygons, 8 points in all, counts 4 and 4, then the points.
         b.Add(8, {0, 0, 0, 0, 2, 8, 4, 4, 6, 4, 56, 4, 56, 44, 6, 44, 20, 14, 40, 14, 40, 34, 20, 34});
       },
       [](TCanvas& c) {
         const TPoint pts[] = {{6, 4}, {56, 4}, {56, 44}, {6, 44}, {20, 14}, {40, 14}, {40, 34}, {20, 34}};
         const int counts[] = {4, 4};
         c.PolyPolygon(pts, counts);
       },
       1},
      {"Lines", [](TWmfBuilder& b) { b.Add(0x0214, {3, 3}).Add(0x0213, {30, 60}).Add(0x0213, {45, 20}); },
       [](TEmfBuilder& b) { b.Add(27, {3, 3}).Add(54, {60, 30}).Add(54, {20, 45}); },
       [](TCanvas& c) {
         c.MoveTo(3, 3);
         c.LineTo(60, 30);
         c.LineTo(20, 45);
       },
       1},
      {"Pixel",
       [](TWmfBuilder& b) {
         // The colour words, then y = 10 and x = 12 in last-first order, to match SetPixels(12,
         // 10).
         std::vector<int> w = ColorWords(TColor(0x336699));
         w.push_back(10);
         w.push_back(12);
         b.Add(0x041F, w);
       },
       [](TEmfBuilder& b) { b.Add(15, {12, 10, 0x336699}); }, [](TCanvas& c) { c.SetPixels(12, 10, TColor(0x336699)); }, 1},
      {"PatternBlt", [](TWmfBuilder& b) { b.Add(0x061D, {0x0021, 0x00F0, 20, 30, 10, 12}); },
       [](TEmfBuilder& b) {
         // The bounds, then x, y, width and height and the operation, zero-padded to 23 fields.
         std::vector<std::int32_t> f{0, 0, 0, 0, 12, 10, 30, 20, std::int32_t(PATCOPY)};
         f.resize(23, 0);
         b.Add(76, f);
       },
       [](TCanvas& c) { PatBlt(&c, 12, 10, 30, 20, PATCOPY); }, 1},
      {"HatchedBrushOnOpaqueBackground",
       [](TWmfBuilder& b) {
         // The hatched brush takes slot 2, the first free one after WmfWithTools' pen and brush.
         std::vector<int> brush{2};
         for (int w : ColorWords(clGreen)) brush.push_back(w);
         brush.push_back(HS_DIAGCROSS);
         b.Add(0x02FC, brush).Add(0x012D, {2});
         std::vector<int> bk = ColorWords(clYellow);
         b.Add(0x0201, bk).Add(0x041B, {40, 50, 5, 8});
       },
       [](TEmfBuilder& b) {
         // EMF slots 1 and 2 already hold the pen and brush, so the hatched brush uses 3.
         b.Add(39, {3, 2, std::int32_t(clGreen), HS_DIAGCROSS}).Add(37, {3}).Add(25, {std::int32_t(clYellow)});
         b.Add(43, {8, 5, 50, 40});
       },
       [](TCanvas& c) {
         c.Brush()->SetStyle(bsDiagCross);
         c.Brush()->SetColor(clGreen);
         SetBkColor(&c, clYellow);
         SetBkMode(&c, OPAQUE);
         c.Rectangle(8, 5, 50, 40);
       },
       1},
      {"XorPen", [](TWmfBuilder& b) { b.Add(0x0104, {R2_XORPEN}).Add(0x0418, {40, 50, 5, 8}).Add(0x0418, {44, 56, 10, 14}); },
       [](TEmfBuilder& b) { b.Add(20, {R2_XORPEN}).Add(42, {8, 5, 50, 40}).Add(42, {14, 10, 56, 44}); },
       [](TCanvas& c) {
         // XOR drawing makes the overlap of the two ellipses flip back, so both player and canvas
         // must apply the mode to fills and outlines alike.
         c.Pen()->SetMode(pmXor);
         c.Ellipse(8, 5, 50, 40);
         c.Ellipse(14, 10, 56, 44);
       },
       1},
      {"Text",
       [](TWmfBuilder& b) {
         // The font takes slot 2, after the pen and brush.
         b.AddBytes(0x02FB, WmfFont(-14, "DejaVu Sans")).Add(0x012D, {2});
         b.Add(0x0209, ColorWords(TColor(0x006400))).Add(0x0102, {TRANSPARENT});
         b.AddBytes(0x0521, TextParams("Metafile", 10, 4));
       },
       [](TEmfBuilder& b) {
         std::vector<Byte> font;
         PutLE32(font, 3);
         for (int v : {-14, 0, 0, 0, 400}) PutLE32(font, std::uint32_t(v));
         for (int v : {0, 0, 0, 1, 0, 0, 0, 0}) font.push_back(Byte(v));
         std::vector<Byte> face = Utf16Bytes("DejaVu Sans");
         face.resize(64, 0);
         font.insert(font.end(), face.begin(), face.end());
         // The font is created in slot 3 and selected; the text colour and transparent background
         // follow, as in the direct drawing.
         b.AddBytes(82, font).Add(37, {3}).Add(24, {0x006400}).Add(18, {TRANSPARENT});
         std::vector<Byte> text;
         for (int v : {0, 0, 0, 0, 1, 0, 0}) PutLE32(text, std::uint32_t(v));  // bounds, mode, scales
         // Reference point (4, 10), 8 characters, and the string at byte 76 of the record: an
         // 8-byte header plus 17 fields of 4 bytes.
         for (int v : {4, 10, 8, 76, 0, 0, 0, 0, 0, 0}) PutLE32(text, std::uint32_t(v));
         std::vector<Byte> chars = Utf16Bytes("Metafile");
         text.insert(text.end(), chars.begin(), chars.end());
         b.AddBytes(84, text);
       },
       [](TCanvas& c) {
         c.Font()->SetHandle(FontOf(-14, "DejaVu Sans"));
         SetTextColor(&c, TColor(0x006400));
         SetBkMode(&c, TRANSPARENT);
         c.TextOut(4, 10, "Metafile");
       },
       1},
      {"StretchedDib",
       [](TWmfBuilder& b) {
         std::vector<Byte> p;
         // The 16-bit fields are the raster operation SRCCOPY as its low then high word, usage 0,
         // then the source extent 3 x 4 and origin, and the destination 18 x 24 at (10, 8),
         // last-first. Together they give StretchBlt(10, 8, 24, 18).
         for (int v : {0x0020, 0x00CC, 0, 3, 4, 0, 0, 18, 24, 8, 10}) PutLE16(p, v);
         const std::vector<Byte> dib = PackedDib24(4, 3, SmallPicture());
         p.insert(p.end(), dib.begin(), dib.end());
         b.AddBytes(0x0F43, p);
       },
       [](TEmfBuilder& b) {
         const std::vector<Byte> dib = PackedDib24(4, 3, SmallPicture());
         std::vector<Byte> p;
         // Bounds, destination (10, 8), source origin and the 4 x 3 source extent, followed by the
         // DIB offsets.
         for (int v : {0, 0, 0, 0, 10, 8, 0, 0, 4, 3}) PutLE32(p, std::uint32_t(v));
         // The DIB header starts at 80: an 8-byte record header plus 18 fields. It is 40 bytes
         // long, so the pixels start at 120.
         PutLE32(p, 80);
         PutLE32(p, 40);
         PutLE32(p, 120);
         PutLE32(p, std::uint32_t(dib.size() - 40));
         for (std::uint32_t v : {0u, std::uint32_t(SRCCOPY), 24u, 18u}) PutLE32(p, v);
         p.insert(p.end(), dib.begin(), dib.end());
         b.AddBytes(81, p);
       },
       [](TCanvas& c) {
         auto picture = SmallPictureBitmap();
         StretchBlt(&c, 10, 8, 24, 18, picture->Canvas(), 0, 0, 4, 3, SRCCOPY);
       },
       1},
  };
  return cases;
}

}  // namespace

TEST(Metafile, RecordsDrawAsTheCanvasDrawsTheirPrimitives) {
  for (const TRecordCase& k : RecordCases()) {
    TWmfBuilder wmf = WmfWithTools(k.PenWidth);
    k.Wmf(wmf);
    TEmfBuilder emf = TEmfBuilder::OneToOne(kW, kH);
    // The pen goes into slot 1 and the brush into slot 2, each with the case's pen width and the
    // shared colours; both are selected before the case's records.
    emf.Add(38, {1, PS_SOLID, k.PenWidth, 0, std::int32_t(kPenColor)}).Add(39, {2, BS_SOLID, std::int32_t(kBrushColor), 0});
    emf.Add(37, {1}).Add(37, {2});
    k.Emf(emf);
    const auto direct = Direct(k.Draw, k.PenWidth);
    // Both encodings of a case are checked against the same direct picture, so a difference names
    // the kind that broke.
    for (const auto& [kind, file] : {std::pair{"WMF", wmf.Bytes()}, std::pair{"EMF", emf.Bytes()}}) {
      SCOPED_TRACE(std::string(k.Name) + " " + kind);
      const TPlayed played = Play(file);
      EXPECT_EQ(played.Result.Skipped, 0);
      EXPECT_FALSE(played.Result.Stopped);
      EXPECT_EQ(Differences(*played.Bitmap, *direct), std::vector<std::string>{});
    }
  }
}

// Each case's pen width repeats LibEmfFixtures' choice: 3 wide except for lines and paths.
TEST(Metafile, LibEmfFilesDrawAsTheCanvasDrawsTheirPrimitives) {
  const struct {
    TLibEmfKind Kind;
    const char* Name;
    std::function<void(TCanvas&)> Draw;
    int PenWidth;
  } cases[] = {
      {TLibEmfKind::Rectangle, "Rectangle", [](TCanvas& c) { c.Rectangle(8, 6, 52, 40); }, 3},
      {TLibEmfKind::Ellipse, "Ellipse", [](TCanvas& c) { c.Ellipse(8, 6, 52, 40); }, 3},
      {TLibEmfKind::Arc, "Arc", [](TCanvas& c) { c.Arc(8, 6, 52, 40, 52, 6, 8, 40); }, 3},
      {TLibEmfKind::Polygon, "Polygon", [](TCanvas& c) { c.Polygon({{10, 4}, {54, 20}, {30, 44}, {6, 30}}); }, 3},
      {TLibEmfKind::PolyPolygon, "PolyPolygon",
       [](TCanvas& c) {
         const TPoint pts[] = {{6, 4}, {56, 4}, {56, 44}, {6, 44}, {20, 14}, {40, 14}, {40, 34}, {20, 34}};
         const int counts[] = {4, 4};
         c.PolyPolygon(pts, counts);
       },
       3},
      {TLibEmfKind::Polyline, "Polyline", [](TCanvas& c) { c.Polyline({{4, 4}, {60, 10}, {10, 40}, {50, 44}}); }, 3},
      {TLibEmfKind::Lines, "Lines",
       [](TCanvas& c) {
         c.MoveTo(3, 3);
         c.LineTo(60, 30);
         c.LineTo(20, 45);
       },
       1},
      {TLibEmfKind::Pixel, "Pixel",
       [](TCanvas& c) {
         c.SetPixels(10, 10, TColor(0x008000));
         c.SetPixels(40, 30, TColor(0x3264C8));
       },
       3},
      {TLibEmfKind::Text, "Text",
       [](TCanvas& c) {
         c.Font()->SetHandle(FontOf(-14, "DejaVu Sans"));
         SetTextColor(&c, TColor(0x006400));
         SetBkMode(&c, TRANSPARENT);
         c.TextOut(4, 10, "Metafile");
       },
       3},
      // Paths: fills close every figure and leave out the pen; strokes close only closed ones.
      {TLibEmfKind::PathFill, "PathFill",
       [](TCanvas& c) {
         // A fill uses no pen, so the direct picture clears it and fills both figures as one
         // polypolygon, with the open figure closed.
         c.Pen()->SetStyle(psClear);
         const TPoint pts[] = {{10, 4}, {54, 20}, {30, 44}, {6, 30}, {58, 30}, {62, 44}, {50, 44}};
         const int counts[] = {4, 3};
         c.PolyPolygon(pts, counts);
       },
       1},
      {TLibEmfKind::PathStroke, "PathStroke",
       [](TCanvas& c) {
         // A stroke closes only the figure the path closed, hence the repeated first point here
         // and not in the second polyline.
         c.Polyline({{10, 4}, {54, 20}, {30, 44}, {6, 30}, {10, 4}});
         c.Polyline({{58, 30}, {62, 44}, {50, 44}});
       },
       1},
      {TLibEmfKind::PathStrokeAndFill, "PathStrokeAndFill",
       [](TCanvas& c) {
         c.Pen()->SetStyle(psClear);
         const TPoint pts[] = {{10, 4}, {54, 20}, {30, 44}, {6, 30}, {58, 30}, {62, 44}, {50, 44}};
         const int counts[] = {4, 3};
         c.PolyPolygon(pts, counts);
         c.Pen()->SetStyle(psSolid);
         c.Polyline({{10, 4}, {54, 20}, {30, 44}, {6, 30}, {10, 4}});
         c.Polyline({{58, 30}, {62, 44}, {50, 44}});
       },
       1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Name);
    // LibEmfFile returns an empty vector when it cannot create its temporary file.
    const std::vector<unsigned char> file = LibEmfFile(k.Kind, kW, kH);
    ASSERT_FALSE(file.empty());
    const TPlayed played = Play(std::vector<Byte>(file.begin(), file.end()));
    EXPECT_FALSE(played.Result.Stopped);
    const auto direct = Direct(k.Draw, k.PenWidth);
    EXPECT_EQ(Differences(*played.Bitmap, *direct), std::vector<std::string>{});
  }
}

TEST(Metafile, BeziersRunThroughTheirEndsAndStayInTheirHull) {
  const std::vector<unsigned char> file = LibEmfFile(TLibEmfKind::Bezier, kW, kH);
  const TPlayed played = Play(std::vector<Byte>(file.begin(), file.end()));
  // Mask is indexed [row][column] with '#' where the pen colour is; (4, 40) is the curve's first
  // control point.
  const std::vector<std::string> red = Mask(*played.Bitmap, kPenColor);
  EXPECT_EQ(red[40][4], '#');
  // The curve rises to three quarters of its control points' height: row 10 at its middle.
  EXPECT_EQ(red[10][31], '#');
  // The control points reach row 0, but the curve's top is row 10, so rows 0 to 8 hold no pen
  // pixel.
  for (int y = 0; y < 9; ++y) EXPECT_EQ(red[std::size_t(y)].find('#'), std::string::npos) << y;
}

TEST(Metafile, MappingModesAndTransformsPlaceTheRectangle) {
  // A rectangle (2, 2)-(10, 8) through each space, and where the canvas must show it.
  const struct {
    const char* Name;
    std::function<void(TEmfBuilder&)> Space;
    TRect Expected;
  } cases[] = {
      {"text mode", [](TEmfBuilder&) {}, Rect(2, 2, 10, 8)},
      {"window origin", [](TEmfBuilder& b) { b.Add(10, {-5, -3}); }, Rect(7, 5, 15, 11)},
      {"anisotropic", [](TEmfBuilder& b) { b.Add(17, {MM_ANISOTROPIC}).Add(9, {10, 10}).Add(11, {30, 20}); },
       Rect(6, 4, 30, 16)},
      {"isotropic keeps the smaller scale", [](TEmfBuilder& b) { b.Add(17, {MM_ISOTROPIC}).Add(9, {10, 10}).Add(11, {30, 20}); },
       Rect(4, 4, 20, 16)},
      {"viewport origin", [](TEmfBuilder& b) { b.Add(17, {MM_ANISOTROPIC}).Add(12, {20, 10}); }, Rect(22, 12, 30, 18)},
      {"scaled window", [](TEmfBuilder& b) { b.Add(17, {MM_ANISOTROPIC}).Add(9, {20, 20}).Add(11, {20, 20}).Add(32, {1, 2, 1, 2}); },
       Rect(4, 4, 20, 16)},
      {"world transform",
       [](TEmfBuilder& b) {
         std::vector<Byte> x;
         // The six floats are stored by their bits. A factor of 2 plus a shift of (3, 4) takes (2,
         // 2) to (7, 8) and (10, 8) to (23, 20).
         for (float f : {2.0f, 0.0f, 0.0f, 2.0f, 3.0f, 4.0f}) {
           std::uint32_t bits;
           std::memcpy(&bits, &f, 4);
           PutLE32(x, bits);
         }
         b.AddBytes(35, x);
       },
       Rect(7, 8, 23, 20)},
      {"saved and restored transform", [](TEmfBuilder& b) { b.Add(33, {}).Add(10, {-20, -20}).Add(34, {-1}); }, Rect(2, 2, 10, 8)},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Name);
    TEmfBuilder b = TEmfBuilder::OneToOne(kW, kH);
    // A stock object is selected first; the expected picture has no outline, so after it the
    // rectangle is drawn without a pen.
    b.Add(37, {std::int32_t(0x80000000u | 8)}).Add(39, {1, BS_SOLID, std::int32_t(kBrushColor), 0}).Add(37, {1});
    k.Space(b);
    b.Add(43, {2, 2, 10, 8});
    const TPlayed played = Play(b.Bytes());
    EXPECT_EQ(played.Result.Skipped, 0);
    // Without a pen the rectangle is one pixel smaller on its right and bottom, as GDI fills.
    const TRect e = k.Expected;
    auto expected = White();
    expected->Canvas()->Pen()->SetStyle(psClear);
    expected->Canvas()->Brush()->SetColor(kBrushColor);
    expected->Canvas()->Rectangle(e);
    EXPECT_EQ(Differences(*played.Bitmap, *expected), std::vector<std::string>{});
  }
}

TEST(Metafile, PlaceableWmfScalesItsBoxOntoTheTarget) {
  // A box of 32 x 24 units played into 64 x 48 pixels: everything doubles.
  TWmfBuilder b(96, Rect(0, 0, 32, 24));
  // A red brush in slot 0 over the default black pen; the rectangle (1, 1)-(10, 10) doubles to (2,
  // 2)-(20, 20).
  b.Add(0x02FC, {0, 0xFF, 0, 0}).Add(0x012D, {0}).Add(0x041B, {10, 10, 1, 1});
  const TPlayed played = Play(b.Bytes());
  const auto expected = Direct([](TCanvas& c) {
    c.Pen()->SetColor(clBlack);
    c.Brush()->SetColor(clRed);
    c.Rectangle(2, 2, 20, 20);
  });
  EXPECT_EQ(Differences(*played.Bitmap, *expected), std::vector<std::string>{});
}

TEST(Metafile, StatesObjectsAndClipsFollowTheRecords) {
  const struct {
    const char* Name;
    std::function<void(TWmfBuilder&)> Records;
    std::function<void(TCanvas&)> Draw;
  } cases[] = {
      {"restored brush",
       [](TWmfBuilder& b) {
         // The red brush in slot 2 is selected after the save, and the restore drops it, so the
         // rectangle is blue. The -1 is masked to fit a 16-bit field.
         b.Add(0x001E, {}).Add(0x02FC, {0, 0xFF, 0, 0}).Add(0x012D, {2}).Add(0x0127, {-1 & 0xFFFF});
         b.Add(0x041B, {40, 50, 5, 8});
       },
       [](TCanvas& c) { c.Rectangle(8, 5, 50, 40); }},
      {"a freed slot is the next object's",
       [](TWmfBuilder& b) {
         // Slot 0, the selected pen, is freed and the lime brush reuses it. The expected picture
         // keeps the red pen, so freeing a selected object leaves it drawing.
         b.Add(0x01F0, {0}).Add(0x02FC, {0, 0xFF00, 0, 0}).Add(0x012D, {0}).Add(0x041B, {40, 50, 5, 8});
       },
       [](TCanvas& c) {
         c.Brush()->SetColor(clLime);
         c.Rectangle(8, 5, 50, 40);
       }},
      {"intersected clip",
       [](TWmfBuilder& b) { b.Add(0x0416, {30, 40, 10, 20}).Add(0x041B, {40, 50, 5, 8}); },
       [](TCanvas& c) {
         IntersectClipRect(&c, 20, 10, 40, 30);
         c.Rectangle(8, 5, 50, 40);
       }},
      {"excluded clip and offset",
       [](TWmfBuilder& b) { b.Add(0x0415, {30, 40, 10, 20}).Add(0x0220, {2, 3}).Add(0x041B, {40, 50, 5, 8}); },
       [](TCanvas& c) {
         // The offset {2, 3} moves the excluded area by (3, 2), in last-first order.
         ExcludeClipRect(&c, 20, 10, 40, 30);
         OffsetClipRgn(&c, 3, 2);
         c.Rectangle(8, 5, 50, 40);
       }},
      {"winding fill",
       [](TWmfBuilder& b) {
         b.Add(0x0106, {WINDING});
         b.Add(0x0538, {2, 4, 4, 6, 4, 56, 4, 56, 44, 6, 44, 20, 14, 40, 14, 40, 34, 20, 34});
       },
       [](TCanvas& c) {
         SetPolyFillMode(&c, WINDING);
         const TPoint pts[] = {{6, 4}, {56, 4}, {56, 44}, {6, 44}, {20, 14}, {40, 14}, {40, 34}, {20, 34}};
         const int counts[] = {4, 4};
         c.PolyPolygon(pts, counts);
       }},
      {"region object clip and fill",
       [](TWmfBuilder& b) {
         // One scan of two rectangles: 10..20 and 30..40 across rows 5..25.
         b.Add(0x06FF, {0, 6, 0, 0, 0, 1, 0, 10, 5, 40, 25, 4, 5, 25, 10, 20, 30, 40, 4});
         // Fills the region just created in slot 2 with the blue brush in slot 1.
         b.Add(0x0228, {2, 1});
       },
       [](TCanvas& c) {
         c.FillRect(Rect(10, 5, 20, 25));
         c.FillRect(Rect(30, 5, 40, 25));
       }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Name);
    TWmfBuilder b = WmfWithTools();
    k.Records(b);
    const TPlayed played = Play(b.Bytes());
    EXPECT_EQ(played.Result.Skipped, 0);
    const auto direct = Direct(k.Draw);
    EXPECT_EQ(Differences(*played.Bitmap, *direct), std::vector<std::string>{});
  }
}

TEST(Metafile, EmfClipRegionsAreInDevicePixels) {
  TEmfBuilder b = TEmfBuilder::OneToOne(kW, kH);
  // With logical units of 2 pixels, the rectangle (0, 0)-(30, 30) would cover the whole canvas.
  b.Add(17, {MM_ANISOTROPIC}).Add(9, {10, 10}).Add(11, {20, 20});  // logical units are 2 pixels
  // The expected picture is a black fill with no outline, and these two stock selections make the
  // player draw the same way.
  b.Add(37, {std::int32_t(0x80000000u | 8)}).Add(37, {std::int32_t(0x80000000u | 4)});
  std::vector<Byte> region;
  PutLE32(region, 48);
  PutLE32(region, RGN_COPY);
  // The region is the one rectangle (4, 4)-(20, 20), as both its bounds and its single entry; it
  // is taken as device pixels, not scaled by 2.
  for (std::uint32_t v : {32u, 1u, 1u, 16u, 4u, 4u, 20u, 20u, 4u, 4u, 20u, 20u}) PutLE32(region, v);
  b.AddBytes(75, region).Add(43, {0, 0, 30, 30});
  const TPlayed played = Play(b.Bytes());
  auto expected = White();
  expected->Canvas()->Brush()->SetColor(clBlack);
  expected->Canvas()->FillRect(Rect(4, 4, 20, 20));
  EXPECT_EQ(Differences(*played.Bitmap, *expected), std::vector<std::string>{});
}

TEST(Metafile, APathCanBecomeTheClip) {
  // A triangle's path, made the clip, then a black rectangle over everything; text and
  // pictures inside a path bracket are skipped.
  TEmfBuilder b = TEmfBuilder::OneToOne(kW, kH);
  b.Add(37, {std::int32_t(0x80000000u | 8)}).Add(37, {std::int32_t(0x80000000u | 4)});
  // The path bracket holds a triangle: a move to (10, 4) and lines to (54, 20) and (30, 44).
  b.Add(59, {}).Add(27, {10, 4}).Add(54, {54, 20}).Add(54, {30, 44}).Add(61, {});
  // A pixel inside the bracket is not drawn and is counted as the one skipped record.
  b.Add(15, {1, 1, 0xFF});
  // The closed path becomes the clip, replacing any other, so the rectangle, one pixel past the
  // canvas on each side, shows only inside the triangle.
  b.Add(60, {}).Add(67, {RGN_COPY}).Add(43, {0, 0, kW + 1, kH + 1});
  const TPlayed played = Play(b.Bytes());
  EXPECT_EQ(played.Result.Skipped, 1);
  auto expected = White();
  expected->Canvas()->Pen()->SetStyle(psClear);
  expected->Canvas()->Brush()->SetColor(clBlack);
  expected->Canvas()->Polygon({{10, 4}, {54, 20}, {30, 44}});
  EXPECT_EQ(Differences(*played.Bitmap, *expected), std::vector<std::string>{});
  // Without a finished path, the path records are skipped.
  TEmfBuilder none = TEmfBuilder::OneToOne(kW, kH);
  // Of these four path and clip records with no finished path, three count as skipped.
  none.Add(62, {}).Add(67, {RGN_COPY}).Add(59, {}).Add(64, {});
  EXPECT_EQ(Play(none.Bytes()).Result.Skipped, 3);
}

namespace {

// An EMF blit record of the StretchBlt layout (AlphaBlend, TransparentBlt) of a packed DIB
// with a 40-byte header: the destination, the operation field, the source rectangle.
std::vector<Byte> BlitRecord(TRect dest, std::uint32_t operation, TRect source, const std::vector<Byte>& dib) {
  std::vector<Byte> p;
  // Bounds, then the destination's left, top, width and height.
  for (int v : {0, 0, 0, 0, dest.Left, dest.Top, dest.Width(), dest.Height()}) PutLE32(p, std::uint32_t(v));
  PutLE32(p, operation);
  PutLE32(p, std::uint32_t(source.Left));
  PutLE32(p, std::uint32_t(source.Top));
  // After these eight zeros the DIB header sits at byte 108: an 8-byte record header plus 25
  // fields. With its 40 bytes the pixels start at 148.
  for (int i = 0; i < 6 + 2; ++i) PutLE32(p, 0);  // transform, background, usage
  for (std::uint32_t v : {108u, 40u, 148u, std::uint32_t(dib.size() - 40)}) PutLE32(p, v);
  PutLE32(p, std::uint32_t(source.Width()));
  PutLE32(p, std::uint32_t(source.Height()));
  p.insert(p.end(), dib.begin(), dib.end());
  return p;
}

// A top-down 32-bit DIB of blue, green, red, alpha quadruples.
std::vector<Byte> Dib32(int width, int height, const std::vector<Byte>& bgra) {
  std::vector<Byte> out;
  PutLE32(out, 40);
  PutLE32(out, std::uint32_t(width));
  // A negative height makes the DIB top-down, so the first quadruple is the top-left pixel.
  PutLE32(out, std::uint32_t(-height));
  PutLE16(out, 1);
  PutLE16(out, 32);
  for (int i = 0; i < 6; ++i) PutLE32(out, 0);
  out.insert(out.end(), bgra.begin(), bgra.end());
  return out;
}

}  // namespace

TEST(Metafile, GradientsAndBlendedAndTransparentPictures) {
  // A horizontal gradient, red to blue, as GradientFill draws it on the canvas.
  TEmfBuilder g = TEmfBuilder::OneToOne(kW, kH);
  std::vector<Byte> gradient;
  // Bounds, 2 vertices, 1 rectangle and mode 0, the horizontal fill that GRADIENT_FILL_RECT_H
  // draws on the canvas side.
  for (int v : {0, 0, 0, 0, 2, 1, 0}) PutLE32(gradient, std::uint32_t(v));
  for (auto [x, y, r, b] : {std::tuple{4, 4, 0xFF00, 0}, std::tuple{60, 40, 0, 0xFF00}}) {
    PutLE32(gradient, std::uint32_t(x));
    PutLE32(gradient, std::uint32_t(y));
    // Colours are 16-bit per channel; 0xFF00 is full intensity.
    for (int c : {r, 0, b, 0}) PutLE16(gradient, c);
  }
  // The one rectangle joins vertex 0 to vertex 1.
  PutLE32(gradient, 0);
  PutLE32(gradient, 1);
  g.AddBytes(118, gradient);
  auto expected = White();
  const TRIVERTEX v[] = {{4, 4, 0xFF00, 0, 0, 0}, {60, 40, 0, 0, 0xFF00, 0}};
  const GRADIENT_RECT one{0, 1};
  GradientFill(expected->Canvas(), v, 2, &one, 1, GRADIENT_FILL_RECT_H);
  EXPECT_EQ(Differences(*Play(g.Bytes()).Bitmap, *expected), std::vector<std::string>{});

  // A gradient far wider than the canvas costs what shows: its middle is half way.
  TEmfBuilder wide = TEmfBuilder::OneToOne(kW, kH);
  std::vector<Byte> far;
  // Bounds, 2 vertices, 1 rectangle, horizontal; black at the far left, purple at the far right.
  for (int v : {0, 0, 0, 0, 2, 1, 0, -100000000 + 32, 0, 0, 0, 100000000 + 32, kH, 0xFF00, 0xFF00, 0, 1})
    PutLE32(far, std::uint32_t(v));
  wide.AddBytes(118, far);
  // The vertices sit at 32 minus and plus a hundred million, so x = 32 is half way. Half of full
  // red gives about 0x80 in the low byte.
  const TColor middle = PixelColor(*Play(wide.Bytes()).Bitmap, 32, 10);
  EXPECT_NEAR(middle & 0xFF, 0x80, 2);

  // Half-transparent red (premultiplied) and a transparent pixel, stretched; then an opaque
  // green picture at half the constant alpha; then red and green with green left out.
  TEmfBuilder b = TEmfBuilder::OneToOne(kW, kH);
  // The constant alpha in the operation's third byte is 0xFF, with per-pixel alpha on. The first
  // pixel, red 128 at alpha 128, over white gives red 128 + 255 * 127 / 255 = 255 and about 127
  // for green and blue.
  b.AddBytes(114, BlitRecord(Rect(10, 10, 30, 20), 0x01FF0000, Rect(0, 0, 2, 1), Dib32(2, 1, {0, 0, 128, 128, 0, 0, 0, 0})));
  // An opaque green pixel at constant alpha 0x80 leaves about half of the white in red and blue.
  b.AddBytes(114, BlitRecord(Rect(10, 24, 30, 30), 0x00800000, Rect(0, 0, 1, 1), Dib32(1, 1, {0, 255, 0, 0})));
  // 0x00FF00 is clLime in 0x00BBGGRR, so the right half of the picture is left out and stays
  // white.
  b.AddBytes(116, BlitRecord(Rect(10, 34, 30, 40), 0x00FF00, Rect(0, 0, 2, 1), PackedDib24(2, 1, {clRed, clLime})));
  const TPlayed played = Play(b.Bytes());
  EXPECT_EQ(played.Result.Skipped, 0);
  const TColor halfRed = PixelColor(*played.Bitmap, 12, 12), halfGreen = PixelColor(*played.Bitmap, 20, 26);
  EXPECT_EQ(halfRed & 0xFF, 0xFF);
  EXPECT_NEAR((halfRed >> 8) & 0xFF, 127, 1);
  EXPECT_NEAR((halfRed >> 16) & 0xFF, 127, 1);
  // Column 25 is in the half stretched from the fully transparent pixel, and column 9 is just left
  // of the destination.
  EXPECT_EQ(PixelColor(*played.Bitmap, 25, 12), clWhite);
  EXPECT_EQ(PixelColor(*played.Bitmap, 9, 12), clWhite);
  EXPECT_NEAR(halfGreen & 0xFF, 127, 1);
  EXPECT_EQ((halfGreen >> 8) & 0xFF, 0xFF);
  EXPECT_EQ(PixelColor(*played.Bitmap, 12, 36), clRed);
  EXPECT_EQ(PixelColor(*played.Bitmap, 25, 36), clWhite);
}

TEST(Metafile, SymbolFontBytesGoThroughTheFontsOwnCodePage) {
  // Byte $B7 of a symbol font is not Latin-1's middle dot but what the face's byte table holds.
  std::vector<Byte> font = WmfFont(-20, "Symbol");
  // Byte 13 is the charset byte that WmfFont writes as 1.
  font[13] = SYMBOL_CHARSET;
  TWmfBuilder b = WmfWithTools();
  b.AddBytes(0x02FB, font).Add(0x012D, {2}).Add(0x0102, {TRANSPARENT}).AddBytes(0x0521, TextParams("\xB7", 10, 4));
  const TPlayed played = Play(b.Bytes());
  LOGFONT lf;
  lf.lfHeight = -20;
  lf.lfFaceName = "Symbol";
  lf.lfCharSet = SYMBOL_CHARSET;
  auto drawn = [&](const std::string& text) {
    return Direct([&](TCanvas& c) {
      c.Font()->SetHandle(CreateFontIndirect(lf));
      SetTextColor(&c, clBlack);
      SetBkMode(&c, TRANSPARENT);
      c.TextOut(4, 10, text);
    });
  };
  // The played text must match text mapped through the font's own byte table, not the Latin-1
  // middle dot checked next.
  EXPECT_EQ(Differences(*played.Bitmap, *drawn(FontEngine::SymbolText(FontDescOf(lf), "\xB7"))), std::vector<std::string>{});
  EXPECT_NE(Differences(*played.Bitmap, *drawn("\u00B7")), std::vector<std::string>{});
}

TEST(Metafile, ShapesFarLargerThanTheCanvasDrawWhatShows) {
  constexpr int far = 100000000;
  const struct {
    const char* Name;
    std::function<void(TEmfBuilder&)> Record;
    TPoint At;
    TColor Color;
  } cases[] = {
      {"rectangle", [](TEmfBuilder& b) { b.Add(43, {-far, -far, far, far}); }, {20, 20}, kBrushColor},
      {"ellipse", [](TEmfBuilder& b) { b.Add(42, {32 - far, 24 - far, 32 + far, 24 + far}); }, {5, 5}, kBrushColor},
      {"pie", [](TEmfBuilder& b) { b.Add(47, {32 - far, 24 - far, 32 + far, 24 + far, far, 24, 32, -far}); }, {50, 10}, kBrushColor},
      {"line", [](TEmfBuilder& b) { b.Add(27, {-far, -far}).Add(54, {far, far}); }, {20, 20}, kPenColor},
      {"polygon", [](TEmfBuilder& b) { b.Add(3, {0, 0, 0, 0, 3, -far, -far, far, -far, 0, far}); }, {32, 30}, kBrushColor},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Name);
    TEmfBuilder b = TEmfBuilder::OneToOne(kW, kH);
    // A 5-wide pen and a blue brush, both selected, so pixels inside a shape show the brush and
    // pixels on the line show the pen.
    b.Add(38, {1, PS_SOLID, 5, 0, std::int32_t(kPenColor)}).Add(39, {2, BS_SOLID, std::int32_t(kBrushColor), 0});
    b.Add(37, {1}).Add(37, {2});
    k.Record(b);
    const TPlayed played = Play(b.Bytes());
    EXPECT_EQ(played.Result.Skipped, 0);
    EXPECT_EQ(PixelColor(*played.Bitmap, k.At.X, k.At.Y), k.Color);
  }
  // A picture stretched across a hundred million pixels shows its middle; one half off the
  // canvas's left edge shows its right half.
  auto stretched = [](TRect dest) {
    const std::vector<Byte> dib = PackedDib24(2, 1, {clRed, clLime});
    TEmfBuilder b = TEmfBuilder::OneToOne(kW, kH);
    std::vector<Byte> p;
    for (int v : {0, 0, 0, 0, dest.Left, dest.Top, 0, 0, 2, 1}) PutLE32(p, std::uint32_t(v));
    // The DIB header at 80 and the pixels at 120, as in the StretchedDib case; usage 0 and SRCCOPY
    // follow, then the destination extent.
    for (std::uint32_t v : {80u, 40u, 120u, std::uint32_t(dib.size() - 40), 0u, std::uint32_t(SRCCOPY)}) PutLE32(p, v);
    PutLE32(p, std::uint32_t(dest.Width()));
    PutLE32(p, std::uint32_t(dest.Height()));
    p.insert(p.end(), dib.begin(), dib.end());
    b.AddBytes(81, p);
    return Play(b.Bytes());
  };
  // Two hundred million pixels for two source pixels: red covers everything left of 32, lime from
  // 32 on.
  const TPlayed wide = stretched(Rect(32 - far, 0, 32 + far, kH));
  EXPECT_EQ(PixelColor(*wide.Bitmap, 31, 20), clRed);
  EXPECT_EQ(PixelColor(*wide.Bitmap, 32, 20), clLime);
  // Each source pixel spans 10 pixels: red falls on -10 to -1, off the canvas, and lime on 0 to 9.
  const TPlayed left = stretched(Rect(-10, 0, 10, kH));
  EXPECT_EQ(PixelColor(*left.Bitmap, 0, 20), clLime);
  EXPECT_EQ(PixelColor(*left.Bitmap, 9, 20), clLime);
  EXPECT_EQ(PixelColor(*left.Bitmap, 10, 20), clWhite);

  // A line of text far larger than any picture is refused rather than rendered.
  TEmfBuilder text = TEmfBuilder::OneToOne(kW, kH);
  std::vector<Byte> font;
  PutLE32(font, 3);
  for (int v : {-4000, 0, 0, 0, 400}) PutLE32(font, std::uint32_t(v));
  for (int v : {0, 0, 0, 1, 0, 0, 0, 0}) font.push_back(Byte(v));
  // The font record is its slot word plus 92 bytes of font fields; the zeros leave no face name.
  font.resize(4 + 92, 0);
  text.AddBytes(82, font).Add(37, {3});
  std::vector<Byte> record;
  // A 20000-character line at height 4000 exceeds the player's limit and counts as one skipped
  // record.
  for (int v : {0, 0, 0, 0, 1, 0, 0, 4, 10, 20000, 76, 0, 0, 0, 0, 0, 0}) PutLE32(record, std::uint32_t(v));
  const std::vector<Byte> chars = Utf16Bytes(std::string(20000, 'W'));
  record.insert(record.end(), chars.begin(), chars.end());
  text.AddBytes(84, record);
  EXPECT_EQ(Play(text.Bytes()).Result.Skipped, 1);
}

TEST(Metafile, SizeComesFromTheHeaders) {
  const struct {
    const char* Name;
    std::vector<Byte> File;
    int Width, Height;
    bool Enhanced;
  } cases[] = {
      {"placeable, twips", TWmfBuilder(1440, Rect(0, 0, 1440, 720)).Bytes(), 96, 48, false},
      {"placeable, pixels", TWmfBuilder(96, Rect(10, 10, 110, 60)).Bytes(), 100, 50, false},
      {"window of a plain WMF", TWmfBuilder().Add(0x020B, {5, 5}).Add(0x020C, {300, 400}).Bytes(), 400, 300, false},
      {"plain WMF without a window", TWmfBuilder().Add(0x041B, {4, 4, 1, 1}).Bytes(), 0, 0, false},
      {"EMF frame", TEmfBuilder(Rect(0, 0, 2540, 1270), {1000, 1000}, {10, 10}).Bytes(), 96, 48, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Name);
    const auto m = LoadMetafile(k.File);
    EXPECT_EQ(m->Width(), k.Width);
    EXPECT_EQ(m->Height(), k.Height);
    EXPECT_EQ(m->Enhanced(), k.Enhanced);
  }
}

TEST(Metafile, BytesThatAreNoMetafileAreRefused) {
  std::vector<Byte> emf = TEmfBuilder::OneToOne(10, 10).Bytes();
  std::vector<Byte> badSignature = emf;
  // Byte 40 lies in the EMF header's signature field.
  badSignature[40] = 'X';
  std::vector<Byte> shortHeader = emf;
  shortHeader.resize(60);
  std::vector<Byte> wmf = TWmfBuilder().Bytes();
  std::vector<Byte> badVersion = wmf;
  // Byte 4 is the WMF header's version field.
  badVersion[4] = 7;
  for (const auto& bytes : {std::vector<Byte>{}, badSignature, shortHeader, badVersion, std::vector<Byte>(17, 1)}) {
    EXPECT_THROW(LoadMetafile(bytes), EInvalidGraphic);
  }
  // The picture keeps what it held.
  const auto m = LoadMetafile(wmf);
  TMemoryStream s;
  s.WriteBuffer(badSignature.data(), std::int64_t(badSignature.size()));
  s.SetPosition(0);
  // The failed load must leave the earlier WMF in place: still not enhanced and saving the same
  // number of bytes.
  EXPECT_THROW(m->LoadFromStream(s), EInvalidGraphic);
  EXPECT_FALSE(m->Enhanced());
  TMemoryStream saved;
  m->SaveToStream(saved);
  EXPECT_EQ(saved.Size(), std::int64_t(wmf.size()));
}

TEST(Metafile, DamagedRecordsAreSkippedOrStopThePlay) {
  // Each file draws a red rectangle first, which must stay whatever follows.
  auto wmf = [](const std::function<void(TWmfBuilder&)>& more) {
    TWmfBuilder b = WmfWithTools();
    // The red rectangle covers (2, 2)-(20, 20), so pixel (10, 10) shows whether anything after it
    // painted over it.
    b.Add(0x02FC, {0, 0xFF, 0, 0}).Add(0x012D, {2}).Add(0x041B, {20, 20, 2, 2});
    more(b);
    return b.Bytes();
  };
  auto emf = [](const std::function<void(TEmfBuilder&)>& more) {
    TEmfBuilder b = TEmfBuilder::OneToOne(kW, kH);
    b.Add(39, {1, BS_SOLID, 0xFF, 0}).Add(37, {1}).Add(43, {2, 2, 20, 20});
    more(b);
    return b.Bytes(4);
  };
  auto patched = [](std::vector<Byte> bytes, std::size_t fromEnd, std::uint32_t value) {
    // Overwrites four little-endian bytes that start fromEnd bytes before the end.
    const std::size_t at = bytes.size() - fromEnd;
    for (int i = 0; i < 4; ++i) bytes[at + std::size_t(i)] = Byte(value >> (8 * i));
    return bytes;
  };
  std::vector<Byte> hugeDib = PackedDib24(4, 3, SmallPicture());
  hugeDib[4] = 0x60, hugeDib[5] = 0xEA;  // 60000 wide
  hugeDib[8] = 0x60, hugeDib[9] = 0xEA;  // 60000 high
  const struct {
    const char* Name;
    std::vector<Byte> File;
    bool Stopped;
    int Skipped;
  } cases[] = {
      {"WMF record past the end", patched(wmf([](TWmfBuilder& b) { b.Add(0x041B, {40, 40, 30, 30}); }), 6 + 14, 0x10000), true, 0},
      {"WMF record shorter than its header", patched(wmf([](TWmfBuilder& b) { b.Add(0x041B, {40, 40, 30, 30}); }), 6 + 14, 2), true, 0},
      {"WMF polygon with more points than its record", wmf([](TWmfBuilder& b) { b.Add(0x0324, {1000, 1, 1, 5, 5}); }), false, 1},
      {"WMF object index past the table", wmf([](TWmfBuilder& b) { b.Add(0x012D, {500}).Add(0x01F0, {500}); }), false, 2},
      {"WMF text longer than its record", wmf([](TWmfBuilder& b) { b.Add(0x0521, {200, 0x4141, 3, 3}); }), false, 1},
      {"WMF picture larger than its data",
       wmf([&](TWmfBuilder& b) {
         std::vector<Byte> p;
         for (int v : {0x0020, 0x00CC, 0, 3, 4, 0, 0, 18, 24, 8, 10}) PutLE16(p, v);
         p.insert(p.end(), hugeDib.begin(), hugeDib.end());
         b.AddBytes(0x0F43, p);
       }),
       false, 1},
      {"WMF region with more scans than its record", wmf([](TWmfBuilder& b) { b.Add(0x06FF, {0, 6, 0, 0, 0, 900, 0, 0, 0, 1, 1}); }), false, 1},
      {"WMF objects beyond a full table",
       [] {
         TWmfBuilder b;
         // With Bytes(1) the second brush does not fit the table; its creation and the selection
         // of slot 1 are the two skipped records, and the red brush in slot 0 still draws.
         b.Add(0x02FC, {0, 0xFF, 0, 0}).Add(0x02FC, {0, 0xFF00, 0, 0}).Add(0x012D, {1});
         b.Add(0x012D, {0}).Add(0x041B, {20, 20, 2, 2});
         return b.Bytes(1);
       }(),
       false, 2},
      {"EMF record size not a multiple of four", patched(emf([](TEmfBuilder& b) { b.Add(43, {30, 30, 40, 40}); }), 20 + 24 - 4, 23), true, 0},
      {"EMF record past the end", patched(emf([](TEmfBuilder& b) { b.Add(43, {30, 30, 40, 40}); }), 20 + 24 - 4, 0x7FFFFFF0), true, 0},
      {"EMF point count past its record", emf([](TEmfBuilder& b) { b.Add(4, {0, 0, 0, 0, 0x40000000, 1, 1}); }), false, 1},
      {"EMF polygon counts that do not add up", emf([](TEmfBuilder& b) { b.Add(8, {0, 0, 0, 0, 2, 3, -1, 4, 0, 0, 9, 9, 9, 0}); }), false, 1},
      {"EMF handles outside the table",
       emf([](TEmfBuilder& b) { b.Add(39, {9, BS_SOLID, 0, 0}).Add(39, {0, BS_SOLID, 0, 0}).Add(37, {77}).Add(40, {-5}); }), false, 4},
      {"EMF text outside its record",
       emf([](TEmfBuilder& b) { b.Add(84, {0, 0, 0, 0, 1, 0, 0, 4, 10, 1000, 0x7FFFFFF0, 0, 0, 0, 0, 0, 0}); }), false, 1},
      {"EMF picture offsets outside the record",
       emf([](TEmfBuilder& b) { b.Add(81, {0, 0, 0, 0, 1, 1, 0, 0, 4, 3, 80, 40, -8, 36, 0, std::int32_t(SRCCOPY), 4, 3}); }), false, 1},
      {"EMF region count past its data", emf([](TEmfBuilder& b) { b.Add(75, {48, RGN_COPY, 32, 1, 0x10000000, 16, 0, 0, 9, 9, 1, 1, 5, 5}); }), false, 1},
      {"EMF singular world transform", emf([](TEmfBuilder& b) { b.Add(35, {0, 0, 0, 0, 0, 0}); }), false, 1},
      {"EMF restore without a save", emf([](TEmfBuilder& b) { b.Add(34, {-1}).Add(34, {3}); }), false, 2},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Name);
    const TPlayed played = Play(k.File);
    EXPECT_EQ(played.Result.Stopped, k.Stopped);
    EXPECT_EQ(played.Result.Skipped, k.Skipped);
    // Pixel (10, 10) lies inside the first red rectangle, which every damaged file must leave
    // intact.
    EXPECT_EQ(PixelColor(*played.Bitmap, 10, 10), clRed);
  }
}

// Bitmap records whose source corner and extent sum past 2^31: SETDIBITSTODEVICE (x),
// STRETCHDIBITS (a bottom-up picture's first row, its height less y and the extent),
// STRETCHBLT (x) and TRANSPARENTBLT (y), each with a sound 4 x 3 picture, after a red
// rectangle. The file is also the fuzz seed fuzz/corpus/metafile/bitmap-source-past-32-bits.emf.
TEST(Metafile, BitmapRecordsWhoseSourceLeaves32BitsAreSkipped) {
  const std::vector<Byte> dib = PackedDib24(4, 3, SmallPicture());
  const std::int32_t bits = std::int32_t(dib.size() - 40), one = 0x3F800000;  // 1.0f
  auto withDib = [&](std::vector<std::int32_t> fields) {
    std::vector<Byte> p;
    for (std::int32_t f : fields) PutLE32(p, std::uint32_t(f));
    p.insert(p.end(), dib.begin(), dib.end());
    return p;
  };
  TEmfBuilder b = TEmfBuilder::OneToOne(kW, kH);
  b.Add(39, {1, BS_SOLID, 0xFF, 0}).Add(37, {1}).Add(43, {2, 2, 20, 20});
  b.AddBytes(80, withDib({0, 0, 0, 0, 30, 30, 1634934901, 0, 1677721600, 3, 76, 40, 116, bits, 0, 0, 3}));
  b.AddBytes(81, withDib({0, 0, 0, 0, 30, 30, 0, INT32_MIN, 4, 3, 80, 40, 120, bits, 0, std::int32_t(SRCCOPY), 8, 6}));
  b.AddBytes(77, withDib({0, 0, 0, 0, 30, 30, 8, 6, std::int32_t(SRCCOPY), INT32_MAX, 0, one, 0, 0, one, 0, 0, 0, 0,
                          108, 40, 148, bits, 4, 3}));
  b.AddBytes(116, withDib({0, 0, 0, 0, 30, 30, 8, 6, 0, 0, 1677721600, one, 0, 0, one, 0, 0, 0, 0, 108, 40, 148,
                           bits, 4, 1634934901}));
  const std::vector<Byte> file = b.Bytes(4);
  const TPlayed played = Play(file);
  EXPECT_FALSE(played.Result.Stopped);
  // Each of the four bitmap records is skipped without stopping the play.
  EXPECT_EQ(played.Result.Skipped, 4);
  EXPECT_EQ(PixelColor(*played.Bitmap, 10, 10), clRed);
  // (32, 32) lies in every bitmap record's destination, so white there means none of them drew.
  EXPECT_EQ(PixelColor(*played.Bitmap, 32, 32), clWhite);

  std::ifstream seed(SourceDir() + "fuzz/corpus/metafile/bitmap-source-past-32-bits.emf", std::ios::binary);
  ASSERT_TRUE(seed) << "the fuzz seed of this file is missing";
  // The seed must equal these bytes exactly, so changing the records above means rewriting the
  // seed file.
  EXPECT_EQ(std::vector<Byte>(std::istreambuf_iterator<char>(seed), std::istreambuf_iterator<char>()), file);
}
