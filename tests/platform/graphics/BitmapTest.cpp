/*
 * Tests TBitmap's pixel layout, resizing, format conversion, copying and palettes, its BMP reading
 * and writing, and TPicture's choice of graphic class by file extension. Sample builds the shared
 * reference image, and the tests check its known pixels after each operation. Python runs a Pillow
 * script in a temporary directory and returns what it printed, so files can be checked against an
 * independent reader and writer. The malformed-file tests start from GoodFile, change one header
 * field, and use Loads to report whether loading threw while the target bitmap stayed unchanged.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/graphics/Gdi.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/GraphicsTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Every fixed depth from 1 to 32 bits; pfDevice is left out because it resolves to pf32bit.
const TPixelFormat kFormats[] = {pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit};

// Runs a Python snippet with Pillow; returns its standard output.
std::string Python(const std::string& script) {
  TempDir dir;
  std::string file = dir.File("s.py"), out = dir.File("out.txt");
  std::ofstream(file) << script;
  // Output goes to a file rather than a pipe, so all of it is read once the process has ended. A
  // non-zero exit returns "python failed", which matches no expected output.
  std::string cmd = "/usr/bin/python3 " + file + " > " + out;
  if (std::system(cmd.c_str()) != 0) return "python failed";
  std::ifstream in(out);
  // A script that prints nothing yields "", which is the success value ReadsWhatPillowWrites
  // asserts.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The result is 7 x 5, with red over (0..2, 0..1), black over (4..6, 3..4) and blue at (6, 0). The
// tests expect (3, 3) to read white.
std::unique_ptr<TBitmap> Sample(TPixelFormat f) {
  auto b = std::make_unique<TBitmap>(7, 5, f);
  TCanvas* c = b->Canvas();
  c->Brush()->SetColor(clRed);
  c->FillRect(Rect(0, 0, 3, 2));
  c->Brush()->SetColor(clBlack);
  // The black block reaches the bottom-right corner, so it shows whether rows move when the height
  // or depth changes.
  c->FillRect(Rect(4, 3, 7, 5));
  c->SetPixels(6, 0, clBlue);
  return b;
}

}  // namespace

// Row sizes round up to 4 bytes. For example, 5 pixels at 24 bits are 15 bytes, padded to 16, and
// 33 pixels at 1 bit are 5 bytes, padded to 8.
TEST(Bitmap, RowsAreBottomUpAndPaddedTo32Bits) {
  struct Case {
    TPixelFormat f;
    int width, rowBytes;
  } cases[] = {{pf1bit, 1, 4},  {pf1bit, 33, 8},  {pf4bit, 9, 8},   {pf8bit, 5, 8},
               {pf15bit, 3, 8}, {pf16bit, 2, 4},  {pf24bit, 5, 16}, {pf32bit, 3, 12}};
  for (const Case& k : cases) {
    TBitmap b(k.width, 3, k.f);
    EXPECT_EQ(b.PixelFormat(), k.f);
    EXPECT_EQ(b.RowBytes(), k.rowBytes) << k.f;
    // Rows are bottom-up: the last row (y = 2) starts at Bits() and row 0 lies two strides above
    // it.
    EXPECT_EQ(b.ScanLine(2), b.Bits());
    EXPECT_EQ(b.ScanLine(0), b.Bits() + 2 * k.rowBytes);
    // Moving down one row steps back by the stride.
    EXPECT_EQ(b.ScanLine(1) - b.ScanLine(0), -k.rowBytes);
  }
  TBitmap b(2, 2, pf24bit);
  EXPECT_THROW(b.ScanLine(2), EInvalidGraphic);
  EXPECT_THROW(b.ScanLine(-1), EInvalidGraphic);
  // Only indexed formats carry a colour table, and 8 bits gives all 256 entries.
  EXPECT_EQ(b.ColorTable().size(), 0u);
  EXPECT_EQ(TBitmap(1, 1, pf8bit).ColorTable().size(), 256u);
  TBitmap device;
  device.SetPixelFormat(pfDevice);
  EXPECT_EQ(device.PixelFormat(), pf32bit);
}

TEST(Bitmap, SizeChangesKeepPixelsAndFillWithTheBrush) {
  for (TPixelFormat f : kFormats) {
    auto b = Sample(f);
    const TColor red = PixelColor(*b, 0, 0), blue = PixelColor(*b, 6, 0);
    b->Canvas()->Brush()->SetColor(clWhite);
    // The bitmap grows from 7 x 5 to 9 x 6 with old pixels kept at the same coordinates. The new
    // column 7..8 and row 5 take the brush colour, white.
    b->SetSize(9, 6);
    EXPECT_EQ(PixelColor(*b, 0, 0), red) << f;
    EXPECT_EQ(PixelColor(*b, 6, 4), clBlack) << f;
    EXPECT_EQ(PixelColor(*b, 6, 0), blue) << f;
    EXPECT_EQ(PixelColor(*b, 8, 5), clWhite) << f;
    EXPECT_EQ(PixelColor(*b, 7, 0), clWhite) << f;
    // Shrinking cuts from the right, so (1, 1) stays red.
    b->SetWidth(2);
    EXPECT_EQ(b->Width(), 2);
    EXPECT_EQ(PixelColor(*b, 1, 1), red) << f;
    b->Canvas()->Brush()->SetColor(clBlack);
    // New rows 5..7 take the current brush colour, black.
    b->SetHeight(8);
    EXPECT_EQ(PixelColor(*b, 1, 7), clBlack) << f;
  }
  TBitmap empty;
  EXPECT_TRUE(empty.Empty());
  // With a height of zero the bitmap stays empty, but the width is still recorded.
  empty.SetWidth(5);
  EXPECT_TRUE(empty.Empty());
  EXPECT_EQ(empty.Width(), 5);
}

TEST(Bitmap, PixelFormatChangesConvertThePixels) {
  for (TPixelFormat from : kFormats) {
    for (TPixelFormat to : kFormats) {
      auto b = Sample(from);
      b->SetPixelFormat(to);
      EXPECT_EQ(b->PixelFormat(), to);
      TColor red = to == pf1bit || from == pf1bit ? clBlack : clRed;  // red has no white or black neighbour closer than black
      EXPECT_EQ(PixelColor(*b, 1, 1), red) << from << " -> " << to;
      EXPECT_EQ(PixelColor(*b, 5, 4), clBlack) << from << " -> " << to;
      EXPECT_EQ(PixelColor(*b, 3, 3), clWhite) << from << " -> " << to;
    }
  }
  auto b = Sample(pf24bit);
  // Turning on monochrome switches the format to 1 bit.
  b->SetMonochrome(true);
  EXPECT_TRUE(b->Monochrome());
  EXPECT_EQ(b->PixelFormat(), pf1bit);
}

TEST(Bitmap, AssignCopiesPixelsTableAndTransparency) {
  auto a = Sample(pf8bit);
  // Setting a colour explicitly is expected to give tmFixed, which Assign must carry over with the
  // colour and the flag.
  a->SetTransparentColor(clRed);
  a->SetTransparent(true);
  TBitmap b;
  b.Assign(a.get());
  EXPECT_EQ(b.PixelFormat(), pf8bit);
  EXPECT_EQ(b.ColorTable(), a->ColorTable());
  EXPECT_TRUE(b.Transparent());
  EXPECT_EQ(b.TransparentColor(), clRed);
  EXPECT_EQ(b.TransparentMode(), tmFixed);
  a->Canvas()->SetPixels(0, 0, clBlue);
  EXPECT_EQ(PixelColor(b, 0, 0), clRed);  // a copy, not a share
  // Assigning null empties the bitmap.
  b.Assign(nullptr);
  EXPECT_TRUE(b.Empty());
}

TEST(Bitmap, PaletteAndColourTable) {
  TBitmap b(2, 1, pf4bit);
  TPalette p;
  p.Entries = {{10, 20, 30, 0}, {40, 50, 60, 0}};
  // A palette entry is stored red, green, blue, while a table entry is blue, green, red. Entry 1
  // (40, 50, 60) therefore reads back as {60, 50, 40, 0}.
  b.SetPalette(p);
  EXPECT_EQ(b.ColorTable()[1], (RGBQUAD{60, 50, 40, 0}));
  // A 4-bit bitmap reports all 16 entries, though only two were given.
  EXPECT_EQ(b.Palette().Entries.size(), 16u);
  EXPECT_EQ(b.Palette().Entries[0], (TPaletteEntry{10, 20, 30, 0}));
  EXPECT_TRUE(TBitmap(1, 1, pf24bit).Palette().Empty());
}

TEST(BmpFile, RoundTripsEveryDepth) {
  for (TPixelFormat f : kFormats) {
    auto b = Sample(f);
    TMemoryStream s;
    b->SaveToStream(s);
    // The load reads from the current position, so the stream is rewound after writing.
    s.SetPosition(0);
    TBitmap c;
    c.LoadFromStream(s);
    // The depth must survive exactly, so 15 and 16 bits stay distinct.
    EXPECT_EQ(c.PixelFormat(), f);
    EXPECT_EQ(c.Width(), 7);
    EXPECT_EQ(c.Height(), 5);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x) EXPECT_EQ(PixelColor(c, x, y), PixelColor(*b, x, y)) << f << " " << x << "," << y;
  }
}

TEST(BmpFile, PillowReadsWhatWeWrite) {
  TempDir dir;
  for (TPixelFormat f : {pf1bit, pf4bit, pf8bit, pf24bit, pf32bit}) {
    auto b = Sample(f);
    std::string path = dir.File("w.bmp");
    b->SaveToFile(path);
    // The script prints the size, then the pixels at (1, 1), (6, 0), (5, 4) and (3, 3) as Python
    // tuples.
    std::string got = Python("from PIL import Image\nim = Image.open('" + path +
                             "').convert('RGB')\nprint(im.size, im.getpixel((1, 1)), im.getpixel((6, 0)), "
                             "im.getpixel((5, 4)), im.getpixel((3, 3)))\n");
    // At 1 bit, red and blue were already converted to black when the file was written.
    std::string red = f == pf1bit ? "(0, 0, 0)" : "(255, 0, 0)";
    std::string blue = f == pf1bit ? "(0, 0, 0)" : "(0, 0, 255)";
    EXPECT_EQ(got, "(7, 5) " + red + " " + blue + " (0, 0, 0) (255, 255, 255)\n") << f;
  }
}

TEST(BmpFile, ReadsWhatPillowWrites) {
  TempDir dir;
  // Pillow writes 1-, 8-, 24- and 32-bit files; 8 bits also run-length encoded via its palette mode.
  for (std::string mode : {"1", "L", "P", "RGB", "RGBA"}) {
    std::string path = dir.File(mode + ".bmp");
    // The image is 9 pixels wide, so every depth needs row padding. Its only black pixels are (2,
    // 1) and (8, 3).
    std::string script = "from PIL import Image\nim = Image.new('RGB', (9, 4), (255, 255, 255))\n"
                         "im.putpixel((2, 1), (0, 0, 0))\nim.putpixel((8, 3), (0, 0, 0))\n"
                         "im = im.convert('" + mode + "')\nim.save('" + path + "')\n";
    // Any output means the script failed, so the assertion ends the test before the load.
    ASSERT_EQ(Python(script), "") << mode;
    TBitmap b;
    b.LoadFromFile(path);
    EXPECT_EQ(b.Width(), 9);
    EXPECT_EQ(b.Height(), 4);
    EXPECT_EQ(PixelColor(b, 2, 1), clBlack) << mode;
    EXPECT_EQ(PixelColor(b, 8, 3), clBlack) << mode;
    EXPECT_EQ(PixelColor(b, 0, 0), clWhite) << mode;
    // (7, 3) sits beside a black pixel in a packed row, so bits must not spill into it.
    EXPECT_EQ(PixelColor(b, 7, 3), clWhite) << mode;
  }
}

namespace {

// A well-formed 2 x 2 8-bit file with a 2-entry table, to be broken in several ways.
std::vector<Byte> GoodFile() {
  // The size is a 14-byte file header, a 40-byte info header, two 4-byte table entries and two
  // rows of 2 pixels padded to 4 bytes: 70 bytes.
  std::vector<Byte> f(14 + 40 + 8 + 8, 0);
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + std::size_t(i)] = Byte(v >> (8 * i));
  };
  f[0] = 'B', f[1] = 'M';
  put32(2, std::uint32_t(f.size()));
  // Pixel data starts at 62 = 14 + 40 + 8.
  put32(10, 62);
  put32(14, 40);
  put32(18, 2);
  put32(22, 2);
  f[26] = 1;
  f[28] = 8;
  put32(46, 2);  // colours used
  f[58] = 255, f[59] = 255, f[60] = 255;  // entry 1 white
  // The bottom row comes first and holds white then black; the top row holds black then white.
  f[62] = 1, f[63] = 0, f[66] = 0, f[67] = 1;
  return f;
}

// Writes little-endian, like the lambda inside GoodFile.
void Put32(std::vector<Byte>& f, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) f[at + std::size_t(i)] = Byte(v >> (8 * i));
}

bool Loads(const std::vector<Byte>& bytes) {
  TMemoryStream s;
  s.WriteBuffer(bytes.data(), std::int64_t(bytes.size()));
  s.SetPosition(0);
  // The target starts at 3 x 3, so an unchanged width after a failure is checkable. Exceptions of
  // other types escape and fail the test.
  TBitmap b(3, 3, pf24bit);
  try {
    b.LoadFromStream(s);
    return true;
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), "Bitmap image is not valid");
    EXPECT_EQ(b.Width(), 3);  // the bitmap stays as it was
    return false;
  }
}

}  // namespace

TEST(BmpFile, HostileFilesAreRefused) {
  // The unchanged file must load, so each refusal below comes from its one change.
  ASSERT_TRUE(Loads(GoodFile()));
  struct Case {
    const char* what;
    std::size_t at;
    std::uint32_t value;
  } cases[] = {
      {"huge width", 18, 0x7FFFFFFF},      {"zero width", 18, 0},
      {"negative width", 18, 0xFFFFFFFE},  {"most negative height", 22, 0x80000000},
      {"huge height", 22, 100000},         {"too many colours", 46, 300},
      {"offset past the end", 10, 5000},   {"offset inside the header", 10, 20},
      {"unknown header size", 14, 41},     {"unknown compression", 30, 9},
      {"run-length with 24 bits", 30, 1},  {"bad bit count", 28, 7},
  };
  for (const Case& k : cases) {
    std::vector<Byte> f = GoodFile();
    // Bit count is a 2-byte field, so these cases write a single byte. Compression is 4 bytes, but
    // its other bytes are already zero.
    if (std::string(k.what) == "bad bit count" || std::string(k.what) == "run-length with 24 bits") {
      f[k.at] = Byte(k.value);
      // Compression 1 with 8 bits is valid run-length data (as the later RLE test shows), so the
      // bit count becomes 24.
      if (k.at == 30) f[28] = 24;
    } else {
      Put32(f, k.at, k.value);
    }
    EXPECT_FALSE(Loads(f)) << k.what;
  }
  std::vector<Byte> f = GoodFile();
  // The cut points fall inside the file header (1, 13), the info header (20), the colour table
  // (57) and the pixel data (65).
  for (std::size_t n : {0ul, 1ul, 13ul, 20ul, 57ul, 65ul}) {
    std::vector<Byte> cut(f.begin(), f.begin() + std::ptrdiff_t(n));
    EXPECT_FALSE(Loads(cut)) << "truncated to " << n;
  }
  // Bit-field masks that overlap or are not one run of bits.
  std::vector<Byte> m(14 + 40 + 12 + 8, 0);
  m[0] = 'B', m[1] = 'M';
  Put32(m, 10, 66);
  Put32(m, 14, 40);
  Put32(m, 18, 2);
  Put32(m, 22, 1);
  m[26] = 1, m[28] = 32;
  Put32(m, 30, 3);
  Put32(m, 54, 0xFF0000), Put32(m, 58, 0xFF00), Put32(m, 62, 0xFF);
  EXPECT_TRUE(Loads(m));
  // The green mask now overlaps the red one.
  Put32(m, 58, 0xFF0F00);
  EXPECT_FALSE(Loads(m));
  // Two separate runs of bits.
  Put32(m, 58, 0xF0F0);
  EXPECT_FALSE(Loads(m));
  // An empty mask is refused too.
  Put32(m, 58, 0);
  EXPECT_FALSE(Loads(m));
}

TEST(BmpFile, TopDownRunLengthAndCoreHeaders) {
  // Top-down 24-bit: the first stored row is the top one.
  std::vector<Byte> td(14 + 40 + 8, 0);
  td[0] = 'B', td[1] = 'M';
  Put32(td, 10, 54);
  Put32(td, 14, 40);
  Put32(td, 18, 1);
  // A negative height stores the rows top-down.
  Put32(td, 22, std::uint32_t(-2));
  td[26] = 1, td[28] = 24;
  // Byte 56 is the third byte of the first pixel, its red channel. The 1-pixel row is 3 bytes
  // padded to 4.
  td[56] = 255;  // top pixel red
  TMemoryStream s;
  s.WriteBuffer(td.data(), std::int64_t(td.size()));
  s.SetPosition(0);
  TBitmap b;
  b.LoadFromStream(s);
  EXPECT_EQ(PixelColor(b, 0, 0), clRed);
  EXPECT_EQ(PixelColor(b, 0, 1), clBlack);

  // RLE8: a run, an absolute run, end of line, a delta, end of bitmap.
  std::vector<Byte> rle = {0, 0, 0, 0,  // header filled below
                           3, 1, 0, 3, 2, 1, 2, 0, 0, 0, 0, 2, 1, 1, 1, 1, 0, 1};
  std::vector<Byte> f(14 + 40 + 12, 0);
  f[0] = 'B', f[1] = 'M';
  Put32(f, 10, 14 + 40 + 12);
  Put32(f, 14, 40);
  Put32(f, 18, 6);
  Put32(f, 22, 3);
  f[26] = 1, f[28] = 8;
  Put32(f, 30, 1);
  Put32(f, 46, 3);
  // Entries start at 54, so 58 is entry 1's blue byte and 63 is entry 2's green byte. Entry 0
  // stays black.
  f[58] = 255;                     // entry 1 blue
  f[62 + 1] = 255;                 // entry 2 green
  f.insert(f.end(), rle.begin() + 4, rle.end());
  TMemoryStream r;
  r.WriteBuffer(f.data(), std::int64_t(f.size()));
  r.SetPosition(0);
  TBitmap c;
  c.LoadFromStream(r);
  ASSERT_EQ(c.PixelFormat(), pf8bit);
  // Bottom row (y = 2): 1 1 1 2 1 2; the delta skips to x = 1 of the top row: one pixel 1.
  EXPECT_EQ(PixelColor(c, 0, 2), clBlue);
  EXPECT_EQ(PixelColor(c, 3, 2), clLime);
  EXPECT_EQ(PixelColor(c, 5, 2), clLime);
  EXPECT_EQ(PixelColor(c, 1, 0), clBlue);
  // Pixels the delta and the end code skip keep index 0, black.
  EXPECT_EQ(PixelColor(c, 0, 0), clBlack);
  EXPECT_EQ(PixelColor(c, 0, 1), clBlack);
}

TEST(Picture, FindsGraphicClassesByExtension) {
  TempDir dir;
  auto b = Sample(pf24bit);
  // The upper-case extension must still match the BMP class.
  b->SaveToFile(dir.File("a.BMP"));
  TPicture p;
  int changes = 0;
  p.OnChange = [&](TObject*) { ++changes; };
  p.LoadFromFile(dir.File("a.BMP"));
  ASSERT_NE(dynamic_cast<TBitmap*>(p.Graphic()), nullptr);
  EXPECT_EQ(p.Width(), 7);
  EXPECT_GE(changes, 1);
  try {
    // The file does not exist, yet the extension error is expected, so the extension is checked
    // before any reading.
    p.LoadFromFile(dir.File("a.xyz"));
    FAIL();
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), "Unknown picture file extension (.xyz)");
  }
  TMemoryStream s;
  b->SaveToStream(s);
  s.SetPosition(0);
  TPicture q;
  // With no file name, the stream's contents decide the class.
  q.LoadFromStream(s);
  EXPECT_EQ(q.Height(), 5);
  // A registered class takes over an extension; unregistering it gives it back.
  struct TOther : TBitmap {};
  TPicture::RegisterFileFormat("bmp", "Other", GraphicClassOf<TOther>());
  // Extension lookup ignores case.
  EXPECT_EQ(TPicture::FileFormatClass("BMP"), GraphicClassOf<TOther>());
  TPicture::UnregisterGraphicClass(GraphicClassOf<TOther>());
  EXPECT_EQ(TPicture::FileFormatClass("bmp"), GraphicClassOf<TBitmap>());
  // Drawing changes to the picture's bitmap reach the picture's listeners.
  changes = 0;
  p.Bitmap()->Canvas()->SetPixels(0, 0, clBlack);
  EXPECT_EQ(changes, 1);
}

// data/resource.bmp, built in as the BITMAP resource "RESOURCE", was written by
// Pillow with pixel (x, y) = RGB(50x, 100y, 200 - 20x).
TEST(Bitmap, LoadsABitmapResourceByName) {
  TBitmap b;
  // The name differs in case from "RESOURCE" yet must be found.
  b.LoadFromResourceName(HInstance, "resource");
  ASSERT_EQ(b.Width(), 5);
  ASSERT_EQ(b.Height(), 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(PixelColor(b, x, y), RGB(50 * x, 100 * y, 200 - 20 * x)) << x << "," << y;
  // A missing name throws and leaves the loaded bitmap in place.
  EXPECT_THROW(b.LoadFromResourceName(HInstance, "MISSING"), EResNotFound);
  EXPECT_EQ(b.Width(), 5);
}
