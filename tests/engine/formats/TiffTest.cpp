// The TIFF reader and writer against Pillow, libtiff's tools and ImageMagick: pages of every
// kind the reader keeps in its own format, made by ImageMagick, tiffcp and Pillow and compared
// with Pillow's samples; several pages; the record's fields; hostile files built here; and the
// writer's files checked with tiffinfo and read back by Pillow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>
#include <tuple>

#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/ColorSpaces.h"
#include "engine/bitmap/Mask.h"
#include "engine/formats/tiff/TiffCompression.h"
#include "engine/formats/tiff/TiffReader.h"
#include "engine/formats/tiff/TiffWriter.h"
#include "platform/rtl/Streams.h"
#include "tests/engine/formats/PictureReferences.h"
#include "tests/engine/support/IOTestSupport.h"
#include "tests/engine/support/PictureSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Collects one read's results: the target that LoadTiff fills, the mask it may hand back, and the
// page count it returns.
struct TTiffRead {
  TReadTarget Target;
  std::unique_ptr<TMXORVMask> Mask;
  // LoadTiff's return value. It still holds the file's page count when the page asked for does not
  // exist (see the pages 3 and -1 case).
  Integer Pages = 0;
};

// Page Page as the reader gives it; the mask becomes the alpha channel.
void ReadTiff(const std::vector<Byte>& File, Integer Page, TTiffRead& Read) {
  TMXORVMemStream stream(File.data(), Int64(File.size()));
  // The page index must be in the params before LoadTiff runs, because it chooses which directory
  // gets decoded.
  Read.Target.Params.TiffPageIndex = Page;
  Read.Pages = LoadTiff(stream, &Read.Target.Bitmap, Read.Target.Params, Read.Target.Progress, Read.Mask);
  // The mask is copied only when LoadTiff produced one. PillowDifference then finds transparency
  // through AlphaChannel(), not through the mask.
  if (Read.Mask) Read.Target.Bitmap.GetAlphaChannel()->CopyFromMask(Read.Mask.get());
}

// What tiff_reference.py reports for one page. Mode, size, page count and dpi come from its
// printed lines; Samples are the raw bytes it writes to a file; Palette is three bytes an entry.
struct TPillowTiff {
  std::string Mode;
  Integer Width = 0, Height = 0, Pages = 0, DpiX = 0, DpiY = 0;
  std::vector<Byte> Samples, Palette;
};

// Runs the script with the path, the page and a file for the samples, then parses its output by
// each line's first word. Lines with other keys are ignored, and fields never reported stay 0 or
// empty.
TPillowTiff PillowTiff(const std::string& Path, Integer Page = 0) {
  TempDir dir;
  TPillowTiff t;
  std::istringstream lines(
      RunPython(SourceDir() + "tests/engine/formats/tiff_reference.py", {Path, std::to_string(Page), dir.File("s")}));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string key, hex;
    words >> key;
    if (key == "image") words >> t.Mode >> t.Width >> t.Height >> t.Pages;
    if (key == "dpi") words >> t.DpiX >> t.DpiY;
    if (key == "palette") {
      words >> hex;
      // Decodes hex pairs into bytes, so "ff0080" gives 255, 0, 128. A trailing odd digit is
      // dropped because each step needs two characters.
      for (std::size_t i = 0; i + 1 < hex.size(); i += 2) t.Palette.push_back(Byte(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
  }
  t.Samples = ReadFileBytes(dir.File("s"));
  return t;
}

// Reads two bytes in either byte order. For bytes 0x12, 0x34, big-endian gives 0x1234 and
// little-endian gives 0x3412.
Word Word16(const Byte* P, bool BigEndian) { return BigEndian ? Word(P[0] << 8 | P[1]) : Word(P[1] << 8 | P[0]); }

// The largest difference between our page and Pillow's samples, each of ours taken to the
// meaning of Pillow's mode (CMYK as stored, not inverted; CIELab's L* on 0..255); 999 for a size, format or mode that cannot match.
int PillowDifference(TMXORVBitmap& B, const TPillowTiff& P) {
  // 999 is above every tolerance used, so a mismatch of size, format or mode always fails the
  // test.
  if (B.Width() != P.Width || B.Height() != P.Height) return 999;
  const std::size_t w = std::size_t(P.Width);
  // Bytes per pixel in Pillow's sample buffer: 1 for L and P, 2 for LA, 3 for RGB and LAB, 4 for
  // RGBA, CMYK and F (one float). Anything else gets 2, which covers the 16-bit grey modes. Mode
  // "1" does not use this value.
  const std::size_t channels = P.Mode == "L" || P.Mode == "P" ? 1 : P.Mode == "LA" ? 2 : P.Mode == "RGB" || P.Mode == "LAB" ? 3
                               : P.Mode == "RGBA" || P.Mode == "CMYK" ? 4 : P.Mode == "F" ? 4 : 2;
  int worst = 0;
  // Keeps only the largest absolute difference seen, so the result is a worst case rather than a
  // mean.
  auto differ = [&worst](int A, int Bv) { worst = std::max(worst, std::abs(A - Bv)); };
  const TMXORVPixelFormat f = B.PixelFormat();
  for (Integer y = 0; y < P.Height; ++y) {
    const Byte* row = B.Scanline(y);
    const Byte* alpha = B.AlphaChannel() ? B.AlphaChannel()->Scanline(y) : nullptr;
    if (P.Mode == "1") {
      // Packed rows round up to whole bytes; a 37-pixel row takes 5 bytes.
      const std::size_t rowBytes = (w + 7) / 8;
      if (f != ie1g || P.Samples.size() < rowBytes * std::size_t(P.Height)) return 999;
      // The bits past the last pixel are no pixels.
      for (std::size_t i = 0; i < rowBytes; ++i) {
        // Masks off the padding bits of a row's last byte. Pixels are taken most significant bit
        // first: with w = 37, 37 % 8 = 5, and Byte(0xFF << 3) = 0xF8 keeps the 5 real pixels.
        const Byte used = i + 1 < rowBytes || w % 8 == 0 ? 0xFF : Byte(0xFF << (8 - w % 8));
        differ(row[i] & used, P.Samples[rowBytes * std::size_t(y) + i] & used);
      }
      continue;
    }
    // A sample buffer shorter than a full page means the script failed, and that counts as no
    // match.
    if (P.Samples.size() < w * channels * std::size_t(P.Height)) return 999;
    const Byte* s = &P.Samples[w * channels * std::size_t(y)];
    for (std::size_t x = 0; x < w; ++x) {
      const Byte* p = s + x * channels;
      // Our pixel as RGBA is computed only where needed, for palette and 24-bit RGB. Those compare
      // resolved colours, not stored bytes.
      const auto ours = [&] { return PixelRGBA(B, Integer(x), y); };
      if (P.Mode == "L" || P.Mode == "LA") {
        if (f != ie8g) return 999;
        differ(row[x], p[0]);
        // A page without an alpha channel counts as fully opaque, 255.
        if (P.Mode == "LA") differ(alpha ? alpha[x] : 255, p[1]);
      } else if (P.Mode == "I;16" || P.Mode == "I;16B") {
        if (f != ie16g) return 999;
        // Our native 16-bit value is held against Pillow's bytes read in the mode's order; "I;16B"
        // is big-endian and "I;16" little-endian.
        differ(reinterpret_cast<const Word*>(row)[x], Word16(p, P.Mode == "I;16B"));
      } else if (P.Mode == "F") {
        if (f != ie32f) return 999;
        float v;
        std::memcpy(&v, p, 4);
        // Floats are compared after scaling by 65535 and rounding, so a tolerance of 1 means
        // 1/65535. For example, 0.5 becomes lround(32767.5) = 32768.
        differ(int(std::lround(reinterpret_cast<const float*>(row)[x] * 65535)), int(std::lround(v * 65535)));
      } else if (P.Mode == "P") {
        if (f != ie8p) return 999;
        // Pillow's index is looked up in Pillow's palette and compared with our resolved colour.
        // Two files whose palettes are ordered differently still match.
        for (int c = 0; c < 3; ++c) differ(ours()[std::size_t(c)], P.Palette[std::size_t(p[0]) * 3 + std::size_t(c)]);
      } else if (P.Mode == "RGB" || P.Mode == "RGBA") {
        if (f == ieRGB48) {
          const TRGB48 v = reinterpret_cast<const TRGB48*>(row)[x];
          // 48-bit samples are compared by their high byte: 0xABCD meets Pillow's 0xAB.
          differ(v.r >> 8, p[0]), differ(v.g >> 8, p[1]), differ(v.b >> 8, p[2]);
        } else {
          if (f != ie24RGB) return 999;
          for (int c = 0; c < 3; ++c) differ(ours()[std::size_t(c)], p[c]);
        }
        if (P.Mode == "RGBA") differ(alpha ? alpha[x] : 255, p[3]);
      } else if (P.Mode == "CMYK") {
        if (f != ieCMYK) return 999;
        // Our stored CMYK bytes are inverted relative to Pillow's, so 255 minus ours is compared:
        // our 255 meets Pillow's 0.
        for (int c = 0; c < 4; ++c) differ(255 - row[x * 4 + std::size_t(c)], p[c]);
      } else if (P.Mode == "LAB") {
        if (f != ieCIELab) return 999;
        // Ours holds L* on 0..250, Pillow's on 0..255, so Pillow's value is rescaled with
        // rounding. 255 becomes 250; 128 becomes 125. The a* and b* bytes are compared as stored.
        differ(row[x * 3], (p[0] * 250 + 127) / 255);
        differ(row[x * 3 + 1], p[1]);
        differ(row[x * 3 + 2], p[2]);
      } else {
        return 999;
      }
    }
  }
  return worst;
}

// Each test gets a fresh temporary directory. SetUp writes two 37x23 PNGs into it: a source
// picture, and the same picture with alpha.
class TiffFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The red-to-blue gradient, yellow circle and green rectangle give the pages flat areas, edges
    // and smooth ramps in one small picture.
    MagickOutput({"-size", "37x23", "gradient:red-blue", "-fill", "yellow", "-draw", "circle 18,11 18,4", "-fill",
                  "#30a050", "-draw", "rectangle 2,2 9,19", Src()});
    // The alpha channel runs from 0 at the top-left corner toward 1 at the bottom-right, so every
    // alpha level along the diagonal gets tested.
    MagickOutput({Src(), "-alpha", "set", "-channel", "A", "-fx", "(i+j)/(w+h)", "+channel", Alpha()});
  }
  std::string File(const std::string& Name) const { return dir_.File(Name); }
  std::string Src() const { return dir_.File("src.png"); }
  std::string Alpha() const { return dir_.File("alpha.png"); }

 private:
  TempDir dir_;
};

// A little-endian TIFF of one strip: the entries given (tag, type, count, value or offset; the
// strip offset entry is filled in) and Data after them.
struct TEntry {
  Word Tag, Type;
  // Value holds the value itself or an offset. A strip-offset entry (tag 273) whose Value is 0 is
  // replaced by the data's position.
  std::uint32_t Count, Value;
};
// The header points at a directory at offset 8. After the directory's 2-byte count come 12 bytes
// an entry and a 4-byte zero that ends the chain, then Data. Entries are written in the caller's
// order, unsorted. Each value takes four little-endian bytes whatever its type.
std::vector<Byte> MakeTiff(std::vector<TEntry> Entries, const std::vector<Byte>& Data) {
  std::vector<Byte> f = {'I', 'I', 42, 0, 8, 0, 0, 0};
  auto put = [&f](std::uint32_t V, int Bytes) {
    for (int i = 0; i < Bytes; ++i) f.push_back(Byte(V >> (8 * i)));
  };
  // Data starts right after the directory. With the nine grey entries that is 8 + 2 + 108 + 4 =
  // 122.
  const std::uint32_t dataAt = std::uint32_t(8 + 2 + Entries.size() * 12 + 4);
  put(std::uint32_t(Entries.size()), 2);
  for (const TEntry& e : Entries) {
    put(e.Tag, 2), put(e.Type, 2), put(e.Count, 4);
    put(e.Tag == 273 && e.Value == 0 ? dataAt : e.Value, 4);
  }
  put(0, 4);
  f.insert(f.end(), Data.begin(), Data.end());
  return f;
}

// An 8-bit grey page of Width x Height in one strip of StripBytes at the data.
std::vector<TEntry> GreyEntries(std::uint32_t Width, std::uint32_t Height, std::uint32_t StripBytes,
                                std::uint32_t Compression = 1) {
  // Uses the standard tags: width, length, bits per sample, compression, photometric 1 (black is
  // zero), strip offset, one sample a pixel, rows per strip equal to the height (one strip), and
  // the strip's byte count.
  return {{256, 4, 1, Width}, {257, 4, 1, Height},   {258, 3, 1, 8},          {259, 3, 1, Compression},
          {262, 3, 1, 1},     {273, 4, 1, 0},        {277, 3, 1, 1},          {278, 4, 1, Height},
          {279, 4, 1, StripBytes}};
}

// A little-endian grey TIFF of Bits (8 or 4) a sample, uncompressed, in strips of PieceSide rows
// or, with Tiled, in tiles of PieceSide x PieceSide, each piece's data stored behind the directory
// one after another. Level(x, y) gives the samples; the pieces listed in Lost have no data and
// point past the file's end.
struct TGreyPieces {
  // The defaults give a 16x32 page of 8-bit samples in 8 strips of 4 rows.
  Integer Width = 16, Height = 32, Bits = 8, PieceSide = 4;
  bool Tiled = false;
  std::vector<Integer> Lost;
  // Each sample is a known function of its position, so any row can be checked after reading.
  // 4-bit levels run from 1 to 15 and are never 0, which tells stored rows apart from zeroed ones.
  static Byte Level(Integer X, Integer Y, Integer Bits) { return Byte(Bits == 8 ? (X * 7 + Y * 13 + 1) & 0xFF : (X + Y) % 15 + 1); }
};
std::vector<Byte> MakeGreyPieces(const TGreyPieces& P) {
  // Strips are one piece across. For tiles of 16 on a 32x48 page: 2 across and 3 down. A piece's
  // number is ty * across + tx, so piece 2 is the first tile of the second band.
  const Integer across = P.Tiled ? (P.Width + P.PieceSide - 1) / P.PieceSide : 1;
  const Integer down = (P.Height + P.PieceSide - 1) / P.PieceSide;
  // A row of a piece in bytes, rounded up. A 16-pixel row at 4 bits takes 8 bytes.
  const Integer pieceWidth = P.Tiled ? P.PieceSide : P.Width, rowBytes = (pieceWidth * P.Bits + 7) / 8;
  std::vector<Byte> data;
  std::vector<std::uint32_t> offsets, counts;
  for (Integer ty = 0; ty < down; ++ty)
    for (Integer tx = 0; tx < across; ++tx) {
      const bool lost = std::find(P.Lost.begin(), P.Lost.end(), ty * across + tx) != P.Lost.end();
      // A lost piece points at 1 << 30, far beyond any file built here, and gets no bytes.
      offsets.push_back(lost ? 1u << 30 : std::uint32_t(data.size()));
      const std::size_t start = data.size();
      // Strips stop at the page's last row, so the last strip can be short. Tiles always hold
      // PieceSide full rows, filled with 0 beyond the page.
      for (Integer y = ty * P.PieceSide; !lost && y < (ty + 1) * P.PieceSide && (P.Tiled || y < P.Height); ++y) {
        std::vector<Byte> row(std::size_t(rowBytes), 0);
        for (Integer x = 0; x < pieceWidth; ++x) {
          const Integer px = tx * P.PieceSide + x;
          const Byte v = px < P.Width && y < P.Height ? TGreyPieces::Level(px, y, P.Bits) : 0;
          if (P.Bits == 8)
            row[std::size_t(x)] = v;
          else
            row[std::size_t(x / 2)] |= Byte(x % 2 ? v : v << 4);
        }
        data.insert(data.end(), row.begin(), row.end());
      }
      // The byte count is what was actually appended, so a lost piece has a count of 0.
      counts.push_back(std::uint32_t(data.size() - start));
    }
  // Entries: tag, type, values; arrays go between the directory and the data.
  std::vector<std::tuple<Word, Word, std::vector<std::uint32_t>>> entries = {
      {256, 4, {std::uint32_t(P.Width)}}, {257, 4, {std::uint32_t(P.Height)}}, {258, 3, {std::uint32_t(P.Bits)}},
      {259, 3, {1}},                      {262, 3, {1}},                       {277, 3, {1}}};
  if (P.Tiled) {
    entries.push_back({322, 4, {std::uint32_t(P.PieceSide)}});
    entries.push_back({323, 4, {std::uint32_t(P.PieceSide)}});
    entries.push_back({324, 4, offsets});
    entries.push_back({325, 4, counts});
  } else {
    entries.push_back({273, 4, offsets});
    entries.push_back({278, 4, {std::uint32_t(P.PieceSide)}});
    entries.push_back({279, 4, counts});
  }
  // The TIFF format expects directory entries in ascending tag order. The tiled and strip tags are
  // appended after the common ones, so the list must be sorted here.
  std::sort(entries.begin(), entries.end(), [](const auto& A, const auto& B) { return std::get<0>(A) < std::get<0>(B); });
  std::vector<Byte> f = {'I', 'I', 42, 0, 8, 0, 0, 0};
  auto put = [](std::vector<Byte>& To, std::uint32_t V, int Bytes) {
    for (int i = 0; i < Bytes; ++i) To.push_back(Byte(V >> (8 * i)));
  };
  // Values that do not fit in an entry sit between the directory and the pixel data, four bytes
  // each.
  std::uint32_t arraysAt = std::uint32_t(8 + 2 + entries.size() * 12 + 4), arraysSize = 0;
  for (const auto& [tag, type, values] : entries)
    if (values.size() > 1) arraysSize += std::uint32_t(values.size() * 4);
  const std::uint32_t dataAt = arraysAt + arraysSize;
  std::vector<Byte> arrays;
  put(f, std::uint32_t(entries.size()), 2);
  for (const auto& [tag, type, values] : entries) {
    const bool pieceOffsets = tag == 273 || tag == 324;
    std::vector<std::uint32_t> v = values;
    if (pieceOffsets)
      for (std::uint32_t& o : v) o = o >= 1u << 30 ? o : o + dataAt;
    // Any multi-valued entry is written as LONG (type 4). A single value keeps its type and sits
    // inside the entry.
    put(f, tag, 2), put(f, v.size() > 1 ? 4 : type, 2), put(f, std::uint32_t(v.size()), 4);
    if (v.size() == 1) {
      put(f, v[0], 4);
    } else {
      // The entry points at where its values will land in the arrays area, which follow one
      // another in entry order.
      put(f, arraysAt + std::uint32_t(arrays.size()), 4);
      for (std::uint32_t x : v) put(arrays, x, 4);
    }
  }
  put(f, 0, 4);
  f.insert(f.end(), arrays.begin(), arrays.end());
  f.insert(f.end(), data.begin(), data.end());
  return f;
}

}  // namespace

// Each case writes one page with another program, reads it, and checks: one page, no abort, the
// expected pixel format, the recorded compression, and a difference from Pillow's decoding within
// the tolerance.
TEST_F(TiffFiles, PagesOfOtherProgramsDecodeAsPillowDecodesThem) {
  // These two files are the inputs that the tiffcp cases recompress.
  const std::string plain = File("plain.tif"), fax = File("fax.tif");
  MagickOutput({Src(), "-depth", "8", "-type", "truecolor", "-compress", "none", "tiff:" + plain});
  MagickOutput({Src(), "-type", "bilevel", "-define", "tiff:photometric=min-is-white", "-compress", "group4", "tiff:" + fax});
  // Puts the source PNG, or with WithAlpha the alpha PNG, first in an ImageMagick argument list.
  auto magick = [&](std::vector<std::string> Args, bool WithAlpha = false) {
    Args.insert(Args.begin(), WithAlpha ? Alpha() : Src());
    return Args;
  };
  const struct {
    const char* Name;
    std::vector<std::string> Command;  // "convert" arguments, or a program's whole command
    TMXORVPixelFormat Format;
    Byte Compression;
    int Tolerance;
  } cases[] = {
      {"ImageMagick 1 bit, white is zero, G4", magick({"-type", "bilevel", "-define", "tiff:photometric=min-is-white", "-compress", "group4"}), ie1g, tcG4, 0},
      {"tiffcp G3", {"/usr/bin/tiffcp", "-c", "g3", fax}, ie1g, tcG3, 0},
      {"tiffcp 1 bit PackBits", {"/usr/bin/tiffcp", "-c", "packbits", fax}, ie1g, tcPackBits, 0},
      {"Pillow 1 bit, black is zero", {"make", "1", "raw"}, ie1g, tcNone, 0},
      {"Pillow 1 bit G4", {"make", "1", "group4"}, ie1g, tcG4, 0},
      {"ImageMagick grey LZW", magick({"-colorspace", "gray", "-depth", "8", "-compress", "lzw"}), ie8g, tcLZW, 0},
      {"ImageMagick grey 16 bits", magick({"-colorspace", "gray", "-depth", "16", "-compress", "none"}), ie16g, tcNone, 0},
      {"Pillow grey 16 bits", {"make", "I;16", "raw"}, ie16g, tcNone, 0},
      {"ImageMagick grey with alpha", magick({"-colorspace", "gray", "-depth", "8", "-compress", "none"}, true), ie8g, tcNone, 0},
      {"ImageMagick palette of 4 bits", magick({"-type", "palette", "-colors", "12", "-depth", "4", "-compress", "none"}), ie8p, tcNone, 0},
      {"Pillow palette PackBits", {"make", "P", "packbits"}, ie8p, tcPackBits, 0},
      {"ImageMagick RGB Deflate", magick({"-depth", "8", "-type", "truecolor", "-compress", "zip"}), ie24RGB, tcDeflate, 0},
      {"ImageMagick RGB 16 bits LZW", magick({"-depth", "16", "-type", "truecolor", "-compress", "lzw"}), ieRGB48, tcLZW, 0},
      {"ImageMagick RGB tiles", magick({"-depth", "8", "-type", "truecolor", "-define", "tiff:tile-geometry=16x16", "-compress", "lzw"}), ie24RGB, tcLZW, 0},
      {"ImageMagick RGB in planes", magick({"-depth", "8", "-type", "truecolor", "-interlace", "plane", "-compress", "none"}), ie24RGB, tcNone, 0},
      {"ImageMagick RGB JPEG", magick({"-type", "truecolor", "-compress", "jpeg"}), ie24RGB, tcJPEG, 0},
      {"tiffcp JPEG in YCbCr", {"/usr/bin/tiffcp", "-c", "jpeg", "-r", "16", plain}, ie24RGB, tcJPEG, 1},
      {"Pillow RGB LZW", {"make", "RGB", "tiff_lzw"}, ie24RGB, tcLZW, 0},
      {"ImageMagick unassociated alpha", magick({"-depth", "8", "-define", "tiff:alpha=unassociated", "-compress", "none"}, true), ie24RGB, tcNone, 0},
      {"ImageMagick associated alpha", magick({"-depth", "8", "-define", "tiff:alpha=associated", "-compress", "lzw"}, true), ie24RGB, tcLZW, 1},
      {"Pillow RGBA Deflate", {"make", "RGBA", "tiff_adobe_deflate"}, ie24RGB, tcDeflate, 0},
      {"ImageMagick CMYK", magick({"-colorspace", "cmyk", "-depth", "8", "-compress", "none"}), ieCMYK, tcNone, 0},
      {"ImageMagick CMYK 16 bits", magick({"-colorspace", "cmyk", "-depth", "16", "-compress", "none"}), ieCMYK, tcNone, 0},
      {"Pillow CMYK", {"make", "CMYK", "raw"}, ieCMYK, tcNone, 0},
      {"ImageMagick CIELab", magick({"-colorspace", "Lab", "-depth", "8", "-compress", "none"}), ieCIELab, tcNone, 1},
      {"Pillow CIELab", {"make", "LAB", "raw"}, ieCIELab, tcNone, 1},
      {"Pillow float grey", {"make", "F", "raw"}, ie32f, tcNone, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = File("case.tif");
    std::vector<std::string> command = c.Command;
    // "make" has the script write the page with Pillow in the given mode and compression. A
    // /usr/bin/ program gets the output path appended. Anything else goes to ImageMagick, with
    // "tiff:" forcing the format whatever the extension.
    if (command[0] == "make") {
      RunPython(SourceDir() + "tests/engine/formats/tiff_reference.py", {"make", Src(), command[1], command[2], path});
    } else if (command[0].rfind("/usr/bin/", 0) == 0) {
      command.push_back(path);
      ASSERT_EQ(RunProgram(command), 0);
    } else {
      command.push_back("tiff:" + path);
      MagickOutput(command);
    }
    TTiffRead read;
    ReadTiff(ReadFileBytes(path), 0, read);
    EXPECT_EQ(read.Pages, 1);
    EXPECT_EQ(read.Target.Aborting, 0);
    EXPECT_EQ(read.Target.Bitmap.PixelFormat(), c.Format);
    EXPECT_EQ(read.Target.Params.TiffCompression, c.Compression);
    EXPECT_LE(PillowDifference(read.Target.Bitmap, PillowTiff(path)), c.Tolerance);
  }
}

// Three pages of different kinds are joined by tiffcp. tiffset then edits only directory 1 (the
// second page): tags 269, 270 and 285 (document name, description, page name), 297 (page 1 of 3),
// 274 (orientation 6), and a resolution of 40 by 20 a unit.
TEST_F(TiffFiles, EveryPageOfAFileAndItsFields) {
  const std::string path = File("pages.tif");
  MagickOutput({Src(), "-depth", "8", "-type", "truecolor", "-compress", "lzw", "tiff:" + File("0.tif")});
  MagickOutput({Src(), "-colorspace", "gray", "-depth", "8", "-compress", "lzw", "tiff:" + File("1.tif")});
  MagickOutput({Src(), "-type", "bilevel", "-compress", "group4", "tiff:" + File("2.tif")});
  ASSERT_EQ(RunProgram({"/usr/bin/tiffcp", File("0.tif"), File("1.tif"), File("2.tif"), path}), 0);
  ASSERT_EQ(RunProgram({"/usr/bin/tiffset", "-d", "1", "-s", "269", "the document", path}), 0);
  ASSERT_EQ(RunProgram({"/usr/bin/tiffset", "-d", "1", "-s", "270", "described", path}), 0);
  ASSERT_EQ(RunProgram({"/usr/bin/tiffset", "-d", "1", "-s", "285", "page two", path}), 0);
  ASSERT_EQ(RunProgram({"/usr/bin/tiffset", "-d", "1", "-s", "297", "1", "3", path}), 0);
  ASSERT_EQ(RunProgram({"/usr/bin/tiffset", "-d", "1", "-s", "274", "6", path}), 0);
  ASSERT_EQ(RunProgram({"/usr/bin/tiffset", "-d", "1", "-s", "296", "3", path}), 0);  // centimetres
  ASSERT_EQ(RunProgram({"/usr/bin/tiffset", "-d", "1", "-s", "282", "40", path}), 0);
  ASSERT_EQ(RunProgram({"/usr/bin/tiffset", "-d", "1", "-s", "283", "20", path}), 0);
  const std::vector<Byte> file = ReadFileBytes(path);
  // The expected format of each page, in the order tiffcp joined them.
  const TMXORVPixelFormat formats[] = {ie24RGB, ie8g, ie1g};
  for (Integer page = 0; page < 3; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    TTiffRead read;
    ReadTiff(file, page, read);
    EXPECT_EQ(read.Pages, 3);
    EXPECT_EQ(read.Target.Params.TiffPageCount, 3);
    EXPECT_EQ(read.Target.Aborting, 0);
    EXPECT_EQ(read.Target.Bitmap.PixelFormat(), formats[page]);
    // Pillow turns a page by its orientation: each is held against the file it came from.
    const TPillowTiff pillow = PillowTiff(File(std::to_string(page) + ".tif"));
    EXPECT_EQ(PillowDifference(read.Target.Bitmap, pillow), 0);
    if (page == 1) {
      const TIOParamsVals& p = read.Target.Params;
      EXPECT_EQ(p.TiffDocumentName, "the document");
      EXPECT_EQ(p.TiffImageDescription, "described");
      EXPECT_EQ(p.TiffPageName, "page two");
      EXPECT_EQ(p.TiffPageNumber, 1);
      EXPECT_EQ(p.TiffPagesTotal, 3);
      EXPECT_EQ(p.TiffOrientation, 6);
      // 40 dots a centimetre is 40 × 2.54 = 101.6, rounded to 102 dpi. 20 a centimetre is 50.8,
      // rounded to 51.
      EXPECT_EQ(p.DpiX, 102);
      EXPECT_EQ(p.DpiY, 51);
      // Pillow is given the joined file itself here, since resolution does not depend on
      // orientation.
      EXPECT_EQ(p.DpiX, PillowTiff(path, page).DpiX);
      EXPECT_EQ(p.TiffCompression, tcLZW);
      EXPECT_EQ(p.BitsPerSample, 8);
      EXPECT_EQ(p.SamplesPerPixel, 1);
    }
  }
  // The record alone leaves the bitmap.
  {
    TTiffRead read;
    TMXORVMemStream stream(file.data(), Int64(file.size()));
    read.Target.Params.TiffPageIndex = 1;
    TTiffReadOptions options;
    // With ParamsOnly, LoadTiff still returns the page count and fills the page's fields, but
    // decodes no pixels.
    options.ParamsOnly = true;
    EXPECT_EQ(LoadTiff(stream, &read.Target.Bitmap, read.Target.Params, read.Target.Progress, read.Mask, options), 3);
    EXPECT_EQ(read.Target.Aborting, 0);
    EXPECT_EQ(read.Target.Bitmap.Width(), 0);
    EXPECT_EQ(read.Target.Params.Width, 37);
    EXPECT_EQ(read.Target.Params.TiffPageName, "page two");
  }
  // Past the pages: Aborting, the count, nothing read.
  for (Integer page : {3, -1}) {
    TTiffRead read;
    ReadTiff(file, page, read);
    EXPECT_EQ(read.Pages, 3);
    // Both an index past the last page and a negative one fail the same way, while still reporting
    // the file's 3 pages.
    EXPECT_EQ(read.Target.Aborting, 1);
    EXPECT_EQ(read.Target.Bitmap.Width(), 0);
  }
}

TEST(TiffReader, HostileFilesSetAbortingAndKeepWhatWasDecoded) {
  // Sample i holds i * 3 modulo 256, so every position has a known value.
  std::vector<Byte> rows(16 * 8);
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = Byte(i * 3);
  // A 16x8 page stored as one uncompressed strip of 128 bytes; it must decode exactly before the
  // damaged variants mean anything.
  const std::vector<Byte> good = MakeTiff(GreyEntries(16, 8, 128), rows);
  {
    TTiffRead read;
    ReadTiff(good, 0, read);
    ASSERT_EQ(read.Target.Aborting, 0);
    EXPECT_EQ(PixelBytes(read.Target.Bitmap), rows);
  }
  // Cut inside the strip: the rows that arrived stay, the rest are black.
  {
    TTiffRead read;
    // The strip is the file's last 128 bytes. Cutting 64 leaves its first 64 bytes, 4 rows of 16.
    // Row 1 survives and row 7 is 0.
    ReadTiff(std::vector<Byte>(good.begin(), good.end() - 64), 0, read);
    EXPECT_EQ(read.Target.Aborting, 1);
    ASSERT_EQ(read.Target.Bitmap.Height(), 8);
    EXPECT_EQ(PixelRGBA(read.Target.Bitmap, 5, 1)[0], rows[16 + 5]);
    EXPECT_EQ(PixelRGBA(read.Target.Bitmap, 5, 7)[0], 0);
  }
  // Returns a copy of Entries with the value of the given tag replaced.
  auto with = [](std::vector<TEntry> Entries, Word Tag, std::uint32_t Value) {
    for (TEntry& e : Entries)
      if (e.Tag == Tag) e.Value = Value;
    return Entries;
  };
  const struct {
    const char* Name;
    std::vector<Byte> File;
  } hostile[] = {
      {"nothing", {}},
      {"a header alone", std::vector<Byte>(good.begin(), good.begin() + 8)},
      {"cut in the directory", std::vector<Byte>(good.begin(), good.begin() + 40)},
      {"60000 x 60000 pixels in a few bytes", MakeTiff(with(with(GreyEntries(16, 8, 128), 256, 60000), 257, 60000), rows)},
      {"30000 x 30000 pixels of LZW in a few bytes",
       MakeTiff(with(with(GreyEntries(16, 8, 128, 5), 256, 30000), 257, 30000), rows)},
      {"a strip beyond the file", MakeTiff(with(GreyEntries(16, 8, 128), 273, 1 << 30), rows)},
      {"LZW codes that are not", MakeTiff(GreyEntries(16, 8, 128, 5), rows)},
      {"a compression libtiff does not know", MakeTiff(GreyEntries(16, 8, 128, 12345), rows)},
      {"0 bits a sample", MakeTiff(with(GreyEntries(16, 8, 128), 258, 0), rows)},
  };
  // Each hostile file must end in Aborting without throwing. Among them: a header only, a
  // directory cut after 2.5 of its entries, sizes far beyond the data, a strip outside the file, a
  // strip declared LZW that holds raw bytes, an unknown compression, and 0 bits a sample.
  for (const auto& h : hostile) {
    SCOPED_TRACE(h.Name);
    TTiffRead read;
    ReadTiff(h.File, 0, read);
    EXPECT_EQ(read.Target.Aborting, 1);
    // The bitmap never grows beyond the 128 pixels the good file holds, so a declared 60000 x
    // 60000 never becomes its size.
    EXPECT_LE(Int64(read.Target.Bitmap.Width()) * read.Target.Bitmap.Height(), 16 * 8);
  }
}

// A page whose reading stops at a damaged strip or tile band (its data past the file's end, or
// the file cut inside it), or before its first row (tiles far larger than the page): the rows
// before stay as stored, the band that failed keeps what libtiff gave of it, and every row after
// is 0, whether the bitmap's storage is new or held a picture before. Strips, tiles and
// libtiff's RGBA reader (4-bit grey) alike.
TEST(TiffReader, RowsAfterADamagedBandAreZero) {
  // Tiles of 16 on 32x48: losing piece 2 loses rows 16 to 31. The 4-bit page loses strip 3, rows
  // 12 to 15. The 16x16 page has one 8192-pixel tile and loses it, so no row is stored.
  TGreyPieces tiles;
  tiles.Width = 32, tiles.Height = 48, tiles.PieceSide = 16, tiles.Tiled = true, tiles.Lost = {2};
  TGreyPieces rgba;
  rgba.Bits = 4, rgba.Lost = {3};
  TGreyPieces huge;
  huge.Width = huge.Height = 16, huge.PieceSide = 8192, huge.Tiled = true, huge.Lost = {0};
  const std::vector<Byte> strips = MakeGreyPieces(TGreyPieces{});
  // Data after the directory: 8 strips of 4 rows of 16 bytes; the cut falls 8 bytes into row 14.
  const std::vector<Byte> cut(strips.begin(), strips.end() - (32 - 14) * 16 + 8);
  // For strip 3 of 4 rows lost, rows 0 to 11 are kept and rows from 12 are 0.
  const struct {
    const char* Name;
    std::vector<Byte> File;
    Integer Width, Height, Bits;
    TMXORVPixelFormat Format;
    Integer Kept, Zero;  // rows kept as stored, first row from which all are 0
  } cases[] = {
      {"strip 3 past the end", MakeGreyPieces(TGreyPieces{16, 32, 8, 4, false, {3}}), 16, 32, 8, ie8g, 12, 12},
      {"cut inside strip 3", cut, 16, 32, 8, ie8g, 14, 15},
      {"second band of tiles past the end", MakeGreyPieces(tiles), 32, 48, 8, ie8g, 16, 16},
      {"RGBA reader, strip 3 past the end", MakeGreyPieces(rgba), 16, 32, 4, ie24RGB, 12, 12},
      {"tiles far larger than the page", MakeGreyPieces(huge), 16, 16, 8, ie8g, 0, 0},
  };
  for (const auto& c : cases) {
    for (const bool used : {false, true}) {
      SCOPED_TRACE(std::string(c.Name) + (used ? ", used storage" : ", new storage"));
      TTiffRead read;
      // The bitmap first holds a picture of the same size and format. Any old content showing
      // through rows that should be 0 then fails the test.
      if (used) GiveUsedStorage(read.Target.Bitmap, c.Width, c.Height, c.Format, false);
      ReadTiff(c.File, 0, read);
      TMXORVBitmap& b = read.Target.Bitmap;
      EXPECT_EQ(read.Target.Aborting, 1);
      ASSERT_EQ(b.Height(), c.Height);
      ASSERT_EQ(b.PixelFormat(), c.Format);
      for (Integer y = 0; y < c.Kept; ++y)
        for (Integer x = 0; x < c.Width; ++x) {
          const Integer stored = TGreyPieces::Level(x, y, c.Bits);
          // The 4-bit levels come back scaled to 8 bits by 17, so 15 becomes 255, and are read
          // through the first channel of the RGB result.
          ASSERT_EQ(PixelRGBA(b, x, y)[0], c.Bits == 8 ? stored : stored * 17) << x << ", " << y;
        }
      // Checks every row from the first that should be 0 to the page's end.
      EXPECT_TRUE(RowsAreZero(b, c.Zero, c.Height));
    }
  }
}

TEST_F(TiffFiles, OtherProgramsReadWhatTheWriterWrites) {
  // Read from an ImageMagick TIFF of the alpha PNG, so it carries an alpha channel. The opaque
  // copy below drops it.
  TMXORVBitmap colour;
  {
    TTiffRead read;
    MagickOutput({Alpha(), "-depth", "8", "tiff:" + File("a.tif")});
    ReadTiff(ReadFileBytes(File("a.tif")), 0, read);
    colour.Assign(&read.Target.Bitmap);
  }
  TMXORVBitmap opaque;
  opaque.Assign(&colour);
  opaque.RemoveAlphaChannel(false, 0);
  auto palette = NoisePicture(13, 6, ie8p);
  auto grey = SmoothPicture(19, 7, ie8g);
  auto grey16 = NoisePicture(9, 5, ie16g);
  auto mono = NoisePicture(21, 5, ie1g);
  auto rgb48 = NoisePicture(6, 4, ieRGB48);
  auto cmyk = NoisePicture(7, 3, ieCMYK);
  auto lab = NoisePicture(5, 3, ieCIELab);
  for (Integer y = 0; y < 3; ++y)
    for (Integer x = 0; x < 5; ++x) lab->Scanline(y)[x * 3] = Byte(lab->Scanline(y)[x * 3] % 251);  // L* up to 100
  TMXORVBitmap flt(4, 3, ie32f);
  for (Integer y = 0; y < 3; ++y)
    for (Integer x = 0; x < 4; ++x) reinterpret_cast<float*>(flt.Scanline(y))[x] = float(x * 3 + y) / 11.0f;

  const struct {
    const char* Name;
    TMXORVBitmap* Picture;
    Byte Compression;
    bool BigEndian;
    const char* Tags;  // what tiffinfo lists, each line's words joined by one space
    int Tolerance;     // a JPEG page's mean difference from the picture beyond libtiff's
  } cases[] = {
      {"RGB, none", &opaque, tcNone, false, "Bits/Sample: 8|Compression Scheme: None|Photometric Interpretation: RGB color|Samples/Pixel: 3", 0},
      {"RGB with alpha, LZW, big-endian", &colour, tcLZW, true, "Compression Scheme: LZW|Extra Samples: 1<unassoc-alpha>|Samples/Pixel: 4", 0},
      {"RGB, PackBits", &opaque, tcPackBits, false, "Compression Scheme: PackBits", 0},
      {"RGB, Deflate", &opaque, tcDeflate, false, "Compression Scheme: AdobeDeflate", 0},
      {"RGB, JPEG in YCbCr", &opaque, tcJPEG, false, "Compression Scheme: JPEG|Photometric Interpretation: YCbCr", 1},
      {"palette", palette.get(), tcLZW, false, "Photometric Interpretation: palette color (RGB from colormap)|Bits/Sample: 8", 0},
      {"grey", grey.get(), tcDeflate, false, "Photometric Interpretation: min-is-black|Bits/Sample: 8", 0},
      {"grey 16 bits", grey16.get(), tcNone, true, "Bits/Sample: 16", 0},
      {"black and white", mono.get(), tcNone, false, "Bits/Sample: 1|Photometric Interpretation: min-is-black", 0},
      {"black and white G4", mono.get(), tcG4, false, "Compression Scheme: CCITT Group 4|Photometric Interpretation: min-is-white", 0},
      {"black and white G3", mono.get(), tcG3, false, "Compression Scheme: CCITT Group 3", 0},
      {"RGB 16 bits", rgb48.get(), tcLZW, false, "Bits/Sample: 16|Samples/Pixel: 3", 0},
      {"CMYK", cmyk.get(), tcNone, false, "Photometric Interpretation: separated|Samples/Pixel: 4", 0},
      {"CIELab", lab.get(), tcNone, false, "Photometric Interpretation: CIE L*a*b*", 1},
      {"float grey", &flt, tcNone, false, "Sample Format: IEEE floating point|Bits/Sample: 32", 0},
      {"a fax kind for colour falls back to LZW", &opaque, tcG4, false, "Compression Scheme: LZW", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Every case gets the same fields. The checks below expect tiffinfo to list them, which proves
    // the writer stores each one whatever the page kind.
    TIOParamsVals params(nullptr);
    params.TiffCompression = c.Compression;
    params.TiffByteOrderIntel = !c.BigEndian;
    params.DpiX = 300;
    params.DpiY = 150;
    params.TiffDocumentName = "doc";
    params.TiffImageDescription = "desc";
    params.TiffPageName = "name";
    params.TiffPageNumber = 2;
    params.TiffPagesTotal = 4;
    params.SetTiffOrientation(1);
    // The writer reports failure through this byte, reached by way of progress.
    TAbortingByte aborting{0};
    TMXORVProgressRec progress;
    progress.Aborting = &aborting;
    TMemoryStream out;
    SaveTiff(out, *c.Picture, params, progress);
    ASSERT_EQ(aborting, 0);
    const std::vector<Byte> file(out.Memory(), out.Memory() + out.Size());
    ASSERT_GT(file.size(), 8u);
    // The first header byte gives the byte order: 'M' for big-endian, 'I' for little-endian.
    EXPECT_EQ(file[0], c.BigEndian ? 'M' : 'I');
    const std::string path = File("w.tif");
    WriteFileBytes(path, file);
    std::string info;
    ASSERT_EQ(RunProgram({"/usr/bin/tiffinfo", path}, &info), 0);
    std::string squeezed;
    // A space that follows a space or a newline is dropped. That removes tiffinfo's indents and
    // collapses runs, so "  Bits/Sample:  8" matches "Bits/Sample: 8".
    for (char ch : info)
      if (!(ch == ' ' && !squeezed.empty() && (squeezed.back() == ' ' || squeezed.back() == '\n'))) squeezed += ch;
    std::istringstream tags(c.Tags);
    // Every |-separated line from Tags must appear; the whole listing is printed on failure.
    for (std::string tag; std::getline(tags, tag, '|');) EXPECT_NE(squeezed.find(tag), std::string::npos) << tag << "\n" << info;
    for (const char* field : {"DocumentName: doc", "ImageDescription: desc", "PageName: name", "Page Number: 2-4",
                              "Resolution: 300, 150 pixels/inch", "Orientation: row 0 top, col 0 lhs"})
      EXPECT_NE(squeezed.find(field), std::string::npos) << field << "\n" << info;

    // Pillow's samples equal ours read back, which equal the picture written.
    TTiffRead read;
    ReadTiff(file, 0, read);
    EXPECT_EQ(read.Target.Aborting, 0);
    TMXORVBitmap& back = read.Target.Bitmap;
    EXPECT_EQ(PillowDifference(back, PillowTiff(path)), 0);
    // JPEG is lossy, so exact bytes cannot match. The page must be no further from the picture, on
    // average, than libtiff's own JPEG at quality 80 in strips of 16 rows, plus the tolerance.
    if (c.Compression == tcJPEG) {
      EXPECT_EQ(back.PixelFormat(), ie24RGB);
      // As close to the picture as libtiff's own JPEG of it at that quality (tiffcp), in YCbCr.
      TIOParamsVals plain(nullptr);
      TMemoryStream uncompressed;
      // The reference starts from the same picture written with default params, which tiffcp then
      // recompresses.
      SaveTiff(uncompressed, *c.Picture, plain, progress);
      WriteFileBytes(File("plain.tif"), std::vector<Byte>(uncompressed.Memory(), uncompressed.Memory() + uncompressed.Size()));
      ASSERT_EQ(RunProgram({"/usr/bin/tiffcp", "-c", "jpeg:80", "-r", "16", File("plain.tif"), File("ref.tif")}), 0);
      TTiffRead reference;
      ReadTiff(ReadFileBytes(File("ref.tif")), 0, reference);
      const std::vector<Byte> picture = RgbaPicture(*c.Picture).Pixels;
      EXPECT_LE(Difference(RgbaPicture(back).Pixels, picture).mean,
                Difference(RgbaPicture(reference.Target.Bitmap).Pixels, picture).mean + c.Tolerance);
      // The exact pixel comparisons below would fail for a lossy page, so they are skipped.
      continue;
    }
    // Every lossless case must come back identical in format, pixel bytes and alpha. This includes
    // the G4 request for colour, whose LZW output is lossless.
    EXPECT_EQ(back.PixelFormat(), c.Picture->PixelFormat());
    EXPECT_EQ(PixelBytes(back), PixelBytes(*c.Picture));
    ASSERT_EQ(back.HasAlphaChannel(), c.Picture->HasAlphaChannel());
    if (back.HasAlphaChannel()) {
      EXPECT_EQ(PixelBytes(*back.AlphaChannel()), PixelBytes(*c.Picture->AlphaChannel()));
    }
  }
}

TEST(TiffWriter, WritesNothingOfAnEmptyPictureAndFailsPastAShortWrite) {
  // Default params, so only the empty picture or the short stream can cause the failure.
  ExpectEmptyAndShortSavesFail([](TStream& Stream, TMXORVBitmap& Picture, TMXORVProgressRec& Progress) {
    TIOParamsVals params(nullptr);
    SaveTiff(Stream, Picture, params, Progress);
  });
}
