/*
 * Checks the GDI+ layer's image decoding against reference decoders and against files built byte
 * by byte. PNG suite files are compared with libpng's simplified reader, JPEGs written by libjpeg
 * with libjpeg's own decoding, and BMP recipes with the colours they encode. Damaged, truncated
 * and oversized inputs of each format must come back as InvalidParameter with an empty image.
 * Further tests cover loading from a stream at an offset, every rotate-flip, pixel access on made
 * bitmaps, and the 32767-pixel side limit shared with drawing surfaces.
 */
#include <gtest/gtest.h>

#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <jpeglib.h>

#include "platform/gdiplus/GdiPlus.h"
#include "platform/rtl/Streams.h"
#include "tests/platform/gdiplus/TestTarget.h"
#include "tests/support/TestSupport.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Reads the whole file through stream-buffer iterators; a file that cannot be opened yields an
  // empty vector, not an error.
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The file without its colour-space chunks, so that libpng's simplified reader
// hands back the stored samples as the GDI+ layer does.
Bytes WithoutColorChunks(const Bytes& png) {
  // Keeps the eight-byte signature, then walks the chunks. Each chunk is a four-byte big-endian
  // length, a four-byte type, the data and a four-byte CRC, hence the 12 added to the length.
  Bytes out(png.begin(), png.begin() + 8);
  std::size_t i = 8;
  while (i + 12 <= png.size()) {
    std::size_t len = std::size_t(png[i]) << 24 | png[i + 1] << 16 | png[i + 2] << 8 | png[i + 3];
    std::string type(png.begin() + std::ptrdiff_t(i) + 4, png.begin() + std::ptrdiff_t(i) + 8);
    // A chunk whose stated length runs past the end stops the walk, so a truncated tail is dropped
    // rather than copied.
    if (i + 12 + len > png.size()) break;
    // Every chunk but these five is copied whole, CRC included, so the result is still a
    // well-formed file.
    if (type != "gAMA" && type != "sRGB" && type != "iCCP" && type != "cHRM" && type != "sBIT")
      out.insert(out.end(), png.begin() + std::ptrdiff_t(i), png.begin() + std::ptrdiff_t(i + 12 + len));
    i += 12 + len;
  }
  return out;
}

// Reference pixels as 0xAARRGGBB from libpng's simplified reader. Sixteen-bit
// files are read as sixteen-bit (its eight-bit path mishandles interlaced ones)
// and cut to eight bits here; their colours come premultiplied, so colours of
// nearly transparent pixels are left out of the comparison (`weak`).
bool ReferencePng(const Bytes& png, int& w, int& h, std::vector<ARGB>& pixels, std::vector<bool>& weak) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return false;
  // Byte 24 is the IHDR bit depth (signature 8, length 4, type 4, width 4, height 4 bytes), so
  // deep is true only for sixteen-bit files.
  const bool deep = png.size() > 24 && png[24] == 16;
  w = int(image.width);
  h = int(image.height);
  const std::size_t n = std::size_t(w) * h;
  pixels.assign(n, 0);
  weak.assign(n, false);
  if (!deep) {
    // BGRA lays out each pixel as B, G, R, A bytes, which on a little-endian host is the
    // 0xAARRGGBB word the vector holds.
    image.format = PNG_FORMAT_BGRA;
    return png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
  }
  // Four sixteen-bit samples per pixel, red first and alpha last, as indexes 0 to 3 below read
  // them.
  image.format = PNG_FORMAT_LINEAR_RGB_ALPHA;
  std::vector<std::uint16_t> samples(n * 4);
  if (!png_image_finish_read(&image, nullptr, samples.data(), 0, nullptr)) return false;
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t a = samples[4 * i + 3];
    auto un = [&](int k) {
      if (a == 0) return std::uint8_t(0);
      // Divides the premultiplication back out with rounding, clamps to 65535 and keeps the high
      // byte. With a = 32768 and a sample of 16384: (16384 × 65535 + 16384) / 32768 = 32768, which
      // becomes 128.
      return std::uint8_t(std::min<std::uint32_t>(65535, (samples[4 * i + k] * 65535u + a / 2) / a) >> 8);
    };
    pixels[i] = MakeColor(std::uint8_t(a >> 8), un(0), un(1), un(2));
    // Alpha under 4096 is an eight-bit alpha below 16, where dividing by alpha magnifies rounding,
    // so only alpha is compared there.
    weak[i] = a < 4096;
  }
  return true;
}

// Largest absolute difference over the four channels: 0xFF102030 against 0xFF122031 gives 2.
int Distance(ARGB a, ARGB b) {
  int d = 0;
  for (int shift : {24, 16, 8, 0}) d = std::max(d, std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)));
  return d;
}

// Size and colour space of a JPEG for MakeJpeg; Progressive switches on libjpeg's simple
// progressive scan script.
struct TJpegRecipe {
  int Width = 40, Height = 30;
  J_COLOR_SPACE Space = JCS_RGB;
  bool Progressive = false;
};

// A JPEG file of a smooth pattern, written by libjpeg.
Bytes MakeJpeg(const TJpegRecipe& recipe) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &mem, &size);
  c.image_width = JDIMENSION(recipe.Width);
  c.image_height = JDIMENSION(recipe.Height);
  // libjpeg needs the component count to match the input colour space: one for grey, four for
  // CMYK, three otherwise.
  c.input_components = recipe.Space == JCS_GRAYSCALE ? 1 : recipe.Space == JCS_CMYK ? 4 : 3;
  c.in_color_space = recipe.Space;
  // jpeg_set_defaults has to come after in_color_space is set, because it derives the stored
  // colour space from it; quality and progression then override the defaults.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  if (recipe.Progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<JSAMPLE> row(std::size_t(recipe.Width) * c.input_components);
  while (c.next_scanline < c.image_height) {
    for (int x = 0; x < recipe.Width; ++x)
      for (int k = 0; k < c.input_components; ++k)
        row[std::size_t(x * c.input_components + k)] =
            JSAMPLE((x * 255 / recipe.Width + k * 60 + int(c.next_scanline) * 3) % 256);
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  // jpeg_mem_dest allocated the output buffer with malloc. It is copied out here and freed after
  // the compressor is destroyed.
  Bytes out(mem, mem + size);
  jpeg_destroy_compress(&c);
  std::free(mem);
  return out;
}

// Reference pixels from libjpeg's own RGB output.
std::vector<ARGB> ReferenceJpeg(const Bytes& jpeg) {
  jpeg_decompress_struct d;
  jpeg_error_mgr err;
  d.err = jpeg_std_error(&err);
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, jpeg.data(), jpeg.size());
  jpeg_read_header(&d, TRUE);
  // Asking for RGB output gives three samples per pixel, which the row buffer and the loop below
  // assume.
  d.out_color_space = JCS_RGB;
  jpeg_start_decompress(&d);
  std::vector<ARGB> out;
  std::vector<JSAMPLE> row(std::size_t(d.output_width) * 3);
  while (d.output_scanline < d.output_height) {
    JSAMPROW r = row.data();
    jpeg_read_scanlines(&d, &r, 1);
    for (std::size_t x = 0; x < d.output_width; ++x) out.push_back(MakeColor(row[3 * x], row[3 * x + 1], row[3 * x + 2]));
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  return out;
}

// Little-endian writes, matching how BMP headers store their fields; Put16 keeps only the low 16
// bits of v.
void Put16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = std::uint8_t(v);
  b[at + 1] = std::uint8_t(v >> 8);
}
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  Put16(b, at, v);
  Put16(b, at + 2, v >> 16);
}

// Describes a BMP for MakeBmp. HeaderSize 12 selects the core header. Any other size is written as
// an info header, with the masks at offset 54: after a 40-byte header, or inside a larger one.
struct TBmpRecipe {
  int Width = 3, Height = 2, Bpp = 24;
  std::uint32_t HeaderSize = 40, Compression = 0;
  std::vector<std::uint32_t> Masks;  // after an info header, or inside a larger one
  std::vector<ARGB> Palette;
  bool TopDown = false;
  // Pixel values (palette indexes or packed pixels) in top-down order.
  std::vector<std::uint32_t> Values;
};

Bytes MakeBmp(const TBmpRecipe& s) {
  const bool core = s.HeaderSize == 12;
  // Masks take space of their own only after a 40-byte header; inside a larger header they add
  // nothing to the offset.
  const std::size_t masksAfter = s.HeaderSize == 40 ? s.Masks.size() * 4 : 0;
  // Core palette entries take three bytes, the others four, with the fourth byte left zero.
  const std::size_t palette = s.Palette.size() * (core ? 3 : 4);
  const std::size_t off = 14 + s.HeaderSize + masksAfter + palette;
  // Rows are padded to whole 32-bit words: 3 pixels at 24 bits give (72 + 31) / 32 × 4 = 12 bytes,
  // and 9 pixels at 1 bit give 4.
  const std::size_t stride = std::size_t((s.Width * s.Bpp + 31) / 32 * 4);
  Bytes b(off + stride * std::size_t(s.Height), 0);
  b[0] = 'B';
  b[1] = 'M';
  // Bytes 2 and 10 hold the file size and the pixel-data offset; the header that starts at 14
  // begins with its own size.
  Put32(b, 2, std::uint32_t(b.size()));
  Put32(b, 10, std::uint32_t(off));
  Put32(b, 14, s.HeaderSize);
  if (core) {
    // The core header stores width, height, planes and bit count as 16-bit fields.
    Put16(b, 18, std::uint32_t(s.Width));
    Put16(b, 20, std::uint32_t(s.Height));
    Put16(b, 22, 1);
    Put16(b, 24, std::uint32_t(s.Bpp));
  } else {
    Put32(b, 18, std::uint32_t(s.Width));
    // A negative height marks rows stored top-down.
    Put32(b, 22, std::uint32_t(s.TopDown ? -s.Height : s.Height));
    Put16(b, 26, 1);
    Put16(b, 28, std::uint32_t(s.Bpp));
    Put32(b, 30, s.Compression);
    // The colours-used field, so the palette length is stated rather than implied by the bit
    // count.
    Put32(b, 46, std::uint32_t(s.Palette.size()));
    for (std::size_t i = 0; i < s.Masks.size(); ++i)
      Put32(b, (s.HeaderSize == 40 ? 54 : 54) + 4 * i, s.Masks[i]);
  }
  std::size_t p = 14 + s.HeaderSize + masksAfter;
  for (ARGB c : s.Palette) {
    b[p++] = GetBlue(c);
    b[p++] = GetGreen(c);
    b[p++] = GetRed(c);
    if (!core) b[p++] = 0;
  }
  for (int y = 0; y < s.Height; ++y) {
    // Values are given top-down, so a bottom-up file stores the first row last.
    std::size_t row = off + std::size_t(s.TopDown ? y : s.Height - 1 - y) * stride;
    for (int x = 0; x < s.Width; ++x) {
      std::uint32_t v = s.Values[std::size_t(y * s.Width + x)];
      std::size_t bit = std::size_t(x) * std::size_t(s.Bpp);
      if (s.Bpp < 8) {
        // Sub-byte pixels fill each byte from its high bits. At 4 bits, x = 1 lands in the low
        // nibble (shift 0); at 1 bit, x = 8 is the top bit of the row's second byte.
        b[row + bit / 8] |= std::uint8_t(v << (8 - s.Bpp - bit % 8));
      } else {
        // Wider pixels are stored low byte first, so the 24-bit value 0xFF0000 becomes bytes 00 00
        // FF, that is blue, green, red, and reads as red.
        for (int k = 0; k < s.Bpp / 8; ++k) b[row + bit / 8 + std::size_t(k)] = std::uint8_t(v >> (8 * k));
      }
    }
  }
  return b;
}

std::vector<ARGB> Pixels(const TGPBitmap& bmp) { return bmp.Pixels(); }

}  // namespace

// Every suite file not named with 'x' must decode to libpng's pixels within one step per channel.
// The reference reads a copy stripped of colour chunks, while the GDI+ layer decodes the file as
// it is.
TEST(GdiPlusImage, PngSuiteMatchesLibpng) {
  std::string dir = TestDataDir() + "pngsuite/";
  int compared = 0;
  for (auto& e : std::filesystem::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    // Names starting with 'x' are the damaged files, which the next test checks.
    if (e.path().extension() != ".png" || name[0] == 'x') continue;
    Bytes file = ReadFile(e.path().string());
    int w, h;
    std::vector<ARGB> want;
    std::vector<bool> weak;
    ASSERT_TRUE(ReferencePng(WithoutColorChunks(file), w, h, want, weak)) << name;
    TGPBitmap image(file.data(), file.size());
    ASSERT_EQ(image.GetLastStatus(), Ok) << name;
    ASSERT_EQ(int(image.GetWidth()), w) << name;
    ASSERT_EQ(int(image.GetHeight()), h) << name;
    TImageFormat format;
    image.GetRawFormat(&format);
    EXPECT_EQ(format, ImageFormatPNG);
    int worst = 0;
    for (std::size_t i = 0; i < want.size(); ++i) {
      ARGB got = image.Pixels()[i];
      // Weak pixels are compared on alpha alone.
      worst = std::max(worst, weak[i] ? Distance(got & 0xFF000000, want[i] & 0xFF000000) : Distance(got, want[i]));
    }
    EXPECT_LE(worst, 1) << name;  // sixteen-bit samples are cut where libpng rounds
    ++compared;
  }
  // Fails the test if the data directory was missing or nearly empty, instead of passing with
  // nothing compared.
  EXPECT_GT(compared, 150);
}

TEST(GdiPlusImage, DamagedPngsGiveEmptyImages) {
  std::string dir = TestDataDir() + "pngsuite/";
  int refused = 0;
  for (auto& e : std::filesystem::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    if (name[0] != 'x') continue;
    Bytes file = ReadFile(e.path().string());
    TGPBitmap image(file.data(), file.size());
    EXPECT_EQ(image.GetLastStatus(), InvalidParameter) << name;
    EXPECT_EQ(image.GetWidth(), 0u) << name;
    ++refused;
  }
  EXPECT_GE(refused, 10);
  // Cuts of a good file: just the signature, partway into the headers, half the data, and
  // everything but the 12-byte IEND chunk and one byte before it.
  Bytes good = ReadFile(dir + "basn6a08.png");
  for (std::size_t cut : {std::size_t(8), std::size_t(40), good.size() / 2, good.size() - 13}) {
    TGPBitmap image(good.data(), cut);
    EXPECT_EQ(image.GetLastStatus(), InvalidParameter) << cut;
  }
  // Headers that promise more pixels than allowed, or than the file can hold
  // (the chunk's checksum is not checked for IHDR by this test's edit, so it is fixed up).
  for (std::uint32_t side : {0x7FFFu, 8000u}) {
    Bytes huge = good;
    for (int k = 0; k < 4; ++k) {
      // Width and height are the big-endian fields at bytes 16 to 19 and 20 to 23; both get the
      // same side.
      huge[std::size_t(16 + k)] = std::uint8_t(side >> (24 - 8 * k));
      huge[std::size_t(20 + k)] = std::uint8_t(side >> (24 - 8 * k));
    }
    // The CRC covers the chunk type and 13 data bytes (17 bytes from offset 12) and is stored
    // big-endian at 29 to 32, so the edited file is refused for its size alone.
    std::uint32_t crc = std::uint32_t(crc32(0, huge.data() + 12, 17));
    for (int k = 0; k < 4; ++k) huge[std::size_t(29 + k)] = std::uint8_t(crc >> (24 - 8 * k));
    TGPBitmap image(huge.data(), huge.size());
    EXPECT_EQ(image.GetLastStatus(), InvalidParameter) << side;
  }
}

TEST(GdiPlusImage, JpegsMatchLibjpeg) {
  // Three recipes: the default 40 × 30 baseline RGB, a progressive 33 × 17 whose sides are not
  // multiples of 8, and a 20 × 20 greyscale. Each must equal libjpeg's own decoding exactly.
  for (TJpegRecipe recipe : {TJpegRecipe{}, TJpegRecipe{33, 17, JCS_RGB, true}, TJpegRecipe{20, 20, JCS_GRAYSCALE, false}}) {
    Bytes jpeg = MakeJpeg(recipe);
    TGPBitmap image(jpeg.data(), jpeg.size());
    ASSERT_EQ(image.GetLastStatus(), Ok);
    ASSERT_EQ(int(image.GetWidth()), recipe.Width);
    ASSERT_EQ(int(image.GetHeight()), recipe.Height);
    TImageFormat format;
    image.GetRawFormat(&format);
    EXPECT_EQ(format, ImageFormatJPEG);
    EXPECT_EQ(Pixels(image), ReferenceJpeg(jpeg));
  }
  // CMYK files carry Adobe's marker, whose inks are stored inverted: red is C x K / 255.
  Bytes cmyk = MakeJpeg({16, 16, JCS_CMYK, false});
  TGPBitmap image(cmyk.data(), cmyk.size());
  ASSERT_EQ(image.GetLastStatus(), Ok);
  ARGB p;
  image.GetPixel(8, 0, &p);
  // Stored at x = 8 of 16 on the first row: C = 127, M = 187, Y = 247, K = 51.
  auto channel = [](int ink, int k) { return std::uint8_t(ink * k / 255); };
  // A tolerance of 8 allows for the lossy round trip of four inks.
  EXPECT_LE(Distance(p, MakeColor(channel(127, 51), channel(187, 51), channel(247, 51))), 8);
}

TEST(GdiPlusImage, DamagedJpegs) {
  Bytes jpeg = MakeJpeg({});
  // Cut short, the picture still has its size; the missing part is filled.
  TGPBitmap cut(jpeg.data(), jpeg.size() * 2 / 3);
  EXPECT_EQ(cut.GetLastStatus(), Ok);
  EXPECT_EQ(cut.GetWidth(), 40u);
  // The first 100 bytes end inside the quantisation tables ahead of the frame header, and the
  // decoder must refuse them rather than fill the picture in.
  TGPBitmap header(jpeg.data(), 100);
  EXPECT_EQ(header.GetLastStatus(), InvalidParameter);
  // A frame header claiming 60000 x 60000 pixels is refused before decoding.
  Bytes huge = jpeg;
  // Finds the SOF0 marker, which the baseline recipe writes; starting at 2 skips SOI. After the
  // marker come a two-byte length and a precision byte, then height and width as big-endian pairs
  // at +5 and +7.
  for (std::size_t i = 2; i + 9 < huge.size(); ++i)
    if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
      huge[i + 5] = 0xEA, huge[i + 6] = 0x60, huge[i + 7] = 0xEA, huge[i + 8] = 0x60;
      break;
    }
  TGPBitmap big(huge.data(), huge.size());
  EXPECT_EQ(big.GetLastStatus(), InvalidParameter);
  // 8000 x 8000 is a size pictures may have, but not in a file this small.
  for (std::size_t i = 2; i + 9 < huge.size(); ++i)
    if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
      // The marker is found again in the already edited copy, because only the size bytes changed.
      huge[i + 5] = 0x1F, huge[i + 6] = 0x40, huge[i + 7] = 0x1F, huge[i + 8] = 0x40;
      break;
    }
  TGPBitmap implausible(huge.data(), huge.size());
  EXPECT_EQ(implausible.GetLastStatus(), InvalidParameter);
  Bytes noise(2000);
  // Deterministic filler that begins like a JPEG (SOI followed by a marker byte) must still be
  // refused.
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = std::uint8_t(i * 7919 % 251);
  noise[0] = 0xFF, noise[1] = 0xD8, noise[2] = 0xFF;
  TGPBitmap garbage(noise.data(), noise.size());
  EXPECT_EQ(garbage.GetLastStatus(), InvalidParameter);
}

TEST(GdiPlusImage, BitmapFiles) {
  const ARGB red = MakeColor(255, 0, 0), green = MakeColor(0, 255, 0), blue = MakeColor(0, 0, 255);
  const ARGB white = MakeColor(255, 255, 255);
  struct Case {
    const char* name;
    TBmpRecipe recipe;
    std::vector<ARGB> want;
  } cases[] = {
      {"24-bit", {3, 2, 24, 40, 0, {}, {}, false, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0, 0x808080}},
       {red, green, blue, white, MakeColor(0, 0, 0), MakeColor(128, 128, 128)}},
      {"24-bit top-down", {3, 2, 24, 40, 0, {}, {}, true, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0, 0x808080}},
       {red, green, blue, white, MakeColor(0, 0, 0), MakeColor(128, 128, 128)}},
      {"core 24-bit", {3, 1, 24, 12, 0, {}, {}, false, {0xFF0000, 0x00FF00, 0x0000FF}}, {red, green, blue}},
      {"1-bit", {9, 1, 1, 40, 0, {}, {white, blue}, false, {1, 0, 0, 0, 0, 0, 0, 0, 1}},
       {blue, white, white, white, white, white, white, white, blue}},
      {"4-bit", {3, 1, 4, 40, 0, {}, {red, green, blue}, false, {2, 1, 0}}, {blue, green, red}},
      {"8-bit core", {2, 2, 8, 12, 0, {}, {red, green, blue}, false, {0, 1, 2, 0}}, {red, green, blue, red}},
      {"16-bit 555", {2, 1, 16, 40, 0, {}, {}, false, {0x7C00, 0x001F}}, {red, blue}},
      {"16-bit 565", {2, 1, 16, 40, 3, {0xF800, 0x07E0, 0x001F}, {}, false, {0x07E0, 0xF800}}, {green, red}},
      {"32-bit ignores its fourth byte", {2, 1, 32, 40, 0, {}, {}, false, {0x00FF0000, 0x120000FF}}, {red, blue}},
      {"32-bit with an alpha mask",
       {2, 1, 32, 124, 3, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, {}, false, {0x80FF0000, 0x00000000}},
       {MakeColor(128, 255, 0, 0), MakeColor(0, 0, 0, 0)}},
  };
  // The 1-bit case spans two bytes (9 pixels). The 555 case reads 0x7C00 as five red bits, the 565
  // case uses explicit masks, and the 124-byte case takes alpha from its fourth mask, giving red
  // with alpha 128 from 0x80FF0000.
  for (const Case& c : cases) {
    Bytes file = MakeBmp(c.recipe);
    TGPBitmap image(file.data(), file.size());
    ASSERT_EQ(image.GetLastStatus(), Ok) << c.name;
    ASSERT_EQ(int(image.GetWidth()), c.recipe.Width) << c.name;
    TImageFormat format;
    image.GetRawFormat(&format);
    EXPECT_EQ(format, ImageFormatBMP) << c.name;
    EXPECT_EQ(Pixels(image), c.want) << c.name;
  }
}

TEST(GdiPlusImage, HostileBitmapHeaders) {
  // A valid 4 × 4 24-bit file; each case below overwrites one field at the offsets MakeBmp uses
  // and must be refused with an empty image.
  TBmpRecipe recipe{4, 4, 24, 40, 0, {}, {}, false, std::vector<std::uint32_t>(16, 0x123456)};
  const Bytes good = MakeBmp(recipe);
  struct Case {
    const char* name;
    std::size_t at;
    std::uint32_t value;
    int bytes;
  } cases[] = {
      {"width 0", 18, 0, 4},           {"negative width", 18, 0xFFFFFFFC, 4}, {"height 0", 22, 0, 4},
      {"huge", 18, 100000, 4},         {"most negative height", 22, 0x80000000, 4},
      {"bits 7", 28, 7, 2},            {"planes 2", 26, 2, 2},              {"header 20", 14, 20, 4},
      {"offset past the end", 10, 5000, 4}, {"RLE", 30, 1, 4},              {"colours 1000", 46, 1000, 4},
      {"bit fields at 24 bits", 30, 3, 4},
  };
  for (const Case& c : cases) {
    Bytes bad = good;
    if (c.bytes == 4) Put32(bad, c.at, c.value);
    else Put16(bad, c.at, c.value);
    // A colour count matters only with a palette, so this case also drops the bit count to 8.
    if (std::string(c.name) == "colours 1000") Put16(bad, 28, 8);
    TGPBitmap image(bad.data(), bad.size());
    EXPECT_EQ(image.GetLastStatus(), InvalidParameter) << c.name;
    EXPECT_EQ(image.GetWidth(), 0u) << c.name;
  }
  // Cuts: inside the file header, inside the info header, headers complete but no pixels, and one
  // byte short.
  for (std::size_t cut : {std::size_t(2), std::size_t(20), std::size_t(54), good.size() - 1}) {
    TGPBitmap image(good.data(), cut);
    EXPECT_EQ(image.GetLastStatus(), InvalidParameter) << cut;
  }
}

TEST(GdiPlusImage, StreamsBitmapsAndFlips) {
  // Each 24-bit value is a small integer, so it sits in the blue byte, and p & 0xFF reads it back
  // as an id. The top-down 2 × 3 grid holds rows {1,2}, {3,4}, {5,6}.
  Bytes file = MakeBmp({2, 3, 24, 40, 0, {}, {}, true, {1, 2, 3, 4, 5, 6}});
  TMemoryStream stream;
  stream.WriteBuffer("junk", 4);
  stream.WriteBuffer(file.data(), std::int64_t(file.size()));
  // Loading starts at the stream's current position, past the four junk bytes.
  stream.SetPosition(4);
  TGPBitmap fromStream(stream);
  ASSERT_EQ(fromStream.GetLastStatus(), Ok);
  EXPECT_EQ(fromStream.GetHeight(), 3u);
  auto ids = [](const TGPImage& img) {
    std::vector<int> out;
    for (ARGB p : img.Pixels()) out.push_back(int(p & 0xFF));
    return out;
  };
  EXPECT_EQ(ids(fromStream), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  struct Case {
    TRotateFlipType type;
    unsigned width;
    std::vector<int> want;
  } cases[] = {
      {RotateNoneFlipNone, 2, {1, 2, 3, 4, 5, 6}}, {Rotate90FlipNone, 3, {5, 3, 1, 6, 4, 2}},
      {Rotate180FlipNone, 2, {6, 5, 4, 3, 2, 1}},  {Rotate270FlipNone, 3, {2, 4, 6, 1, 3, 5}},
      {RotateNoneFlipX, 2, {2, 1, 4, 3, 6, 5}},    {Rotate180FlipX, 2, {5, 6, 3, 4, 1, 2}},
      {Rotate90FlipX, 3, {1, 3, 5, 2, 4, 6}},      {Rotate270FlipX, 3, {6, 4, 2, 5, 3, 1}},
  };
  // Each case rotates a fresh copy, so transforms don't accumulate. Rotate90 turns clockwise,
  // putting the bottom-left 5 first; the 90 and 270 cases make the width 3.
  for (const Case& c : cases) {
    TGPBitmap copy(fromStream);
    EXPECT_EQ(copy.RotateFlip(c.type), Ok);
    EXPECT_EQ(copy.GetWidth(), c.width) << c.type;
    EXPECT_EQ(ids(copy), c.want) << c.type;
  }

  // A made bitmap starts as all zeros (transparent black), and coordinates outside 0..2 × 0..1 are
  // refused.
  TGPBitmap made(3, 2);
  EXPECT_EQ(made.GetLastStatus(), Ok);
  ARGB p = 1;
  EXPECT_EQ(made.GetPixel(2, 1, &p), Ok);
  EXPECT_EQ(p, 0u);
  EXPECT_EQ(made.SetPixel(2, 1, MakeColor(10, 20, 30, 40)), Ok);
  EXPECT_EQ(made.GetPixel(2, 1, &p), Ok);
  EXPECT_EQ(p, MakeColor(10, 20, 30, 40));
  EXPECT_EQ(made.GetPixel(3, 0, &p), InvalidParameter);
  EXPECT_EQ(made.SetPixel(-1, 0, p), InvalidParameter);
  TImageFormat format;
  made.GetRawFormat(&format);
  EXPECT_EQ(format, ImageFormatMemoryBMP);
  TGPBitmap tooBig(100000, 100000);
  EXPECT_EQ(tooBig.GetLastStatus(), OutOfMemory);
  EXPECT_EQ(TGPBitmap(0, 5).GetLastStatus(), InvalidParameter);
  TGPImage nothing(nullptr, 0);
  EXPECT_EQ(nothing.GetLastStatus(), InvalidParameter);
  TMemoryStream empty;
  EXPECT_EQ(TGPImage(empty).GetLastStatus(), InvalidParameter);
}

namespace {

// A w x 1 PNG file of opaque red pixels, as libpng writes it.
Bytes RedRowPng(int w) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(w);
  image.height = 1;
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> row(std::size_t(w) * 4);
  // Only red and alpha are set to 255; green and blue stay zero.
  for (std::size_t i = 0; i < row.size(); i += 4) row[i] = row[i + 3] = 255;
  png_alloc_size_t size = 0;
  // The first call, with a null buffer, only reports the size needed; the second writes into a
  // buffer of that size.
  EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, row.data(), 0, nullptr));
  Bytes out(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, row.data(), 0, nullptr));
  return out;
}

}  // namespace

// Pictures are as large as the surfaces they are drawn through (32767 pixels
// a side): one that size decodes and draws, a wider one is refused like any
// picture too large, made or decoded, and drawing it does nothing.
TEST(GdiPlusImage, PicturesFitTheSurfacesTheyAreDrawnWith) {
  TBufferTarget t(16, 16);
  TGPGraphics g(&t);
  const Bytes fits = RedRowPng(32767);
  TGPBitmap widest(fits.data(), fits.size());
  ASSERT_EQ(widest.GetLastStatus(), Ok);
  // Drawn at x = −32760, the 32767 pixels cover target columns −32760 to 6, so column 5 is red and
  // column 7 is still white.
  EXPECT_EQ(g.DrawImage(&widest, -32760.0f, 3.0f), Ok);
  EXPECT_EQ(t.Pixel(5, 3), MakeColor(255, 0, 0));
  EXPECT_EQ(t.Pixel(7, 3), MakeColor(255, 255, 255));
  const Bytes over = RedRowPng(32768);
  TGPBitmap wider(over.data(), over.size());
  EXPECT_EQ(wider.GetLastStatus(), InvalidParameter);
  EXPECT_EQ(wider.GetWidth(), 0u);
  EXPECT_EQ(g.DrawImage(&wider, 0.0f, 0.0f, 16.0f, 16.0f), InvalidParameter);
  TGPBitmap made(32768, 1);
  EXPECT_EQ(made.GetLastStatus(), OutOfMemory);
  EXPECT_EQ(g.DrawImage(&made, 0.0f, 0.0f), InvalidParameter);
  // A bitmap that is 32767 pixels tall is accepted. Row 10 of the target stays white, because only
  // row 3 was drawn and the refused draws changed nothing.
  EXPECT_EQ(TGPBitmap(1, 32767).GetLastStatus(), Ok);
  EXPECT_EQ(t.Pixel(0, 10), MakeColor(255, 255, 255));
}
