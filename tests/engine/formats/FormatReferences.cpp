/*
 * Runs outside readers on bytes written to a temporary directory and turns what they print into
 * plain structs: pngcheck's report and its bKGD values, and the one-line-per-item output of the
 * Pillow and psd-tools Python scripts, whose names and texts arrive hex-encoded and whose pixels
 * arrive in files that are read back whole. LibraryForm lays an engine bitmap out the same way, so
 * tests can compare the two byte for byte.
 */
#include "tests/engine/formats/FormatReferences.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "engine/base/NumericHelpers.h"
#include "engine/bitmap/Bitmap.h"
#include "tests/engine/support/CodecReference.h"
#include "tests/engine/support/PictureSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Two hex digits make one byte, e.g. "4142" gives "AB"; "-" stands for an empty string, and a
// trailing odd digit is dropped.
std::string FromHex(const std::string& Hex) {
  if (Hex == "-") return {};
  std::string out;
  for (std::size_t i = 0; i + 1 < Hex.size(); i += 2) out.push_back(char(std::stoi(Hex.substr(i, 2), nullptr, 16)));
  return out;
}

std::vector<Byte> BytesFromHex(const std::string& Hex) {
  const std::string s = FromHex(Hex);
  return std::vector<Byte>(s.begin(), s.end());
}

}  // namespace

TPngcheck Pngcheck(const std::vector<Byte>& Png) {
  TempDir dir;
  WriteFileBytes(dir.File("a.png"), Png);
  // Both stdout and stderr go to out.txt, so the report also holds pngcheck's error messages.
  const std::string cmd = "pngcheck -v '" + dir.File("a.png") + "' > '" + dir.File("out.txt") + "' 2>&1";
  TPngcheck result;
  // The exit status is the verdict: only 0 counts as passed.
  result.Passed = std::system(cmd.c_str()) == 0;
  const std::vector<Byte> out = ReadFileBytes(dir.File("out.txt"));
  result.Report.assign(out.begin(), out.end());
  // The line after "chunk bKGD" holds "red = 0x..., green = ..." or "gray = 0x..." or "index = N".
  const std::size_t chunk = result.Report.find("chunk bKGD");
  if (chunk != std::string::npos) {
    const std::size_t start = result.Report.find('\n', chunk) + 1;
    std::istringstream line(result.Report.substr(start, result.Report.find('\n', start) - start));
    // Each value follows a "=" word; base 0 in stol reads both the 0x hex of colours and the
    // decimal of an index.
    for (std::string word; line >> word;)
      if (word == "=" && line >> word) result.Background.push_back(Integer(std::stol(word, nullptr, 0)));
  }
  return result;
}

TPillowPng PillowView(const std::vector<Byte>& Png) {
  TempDir dir;
  WriteFileBytes(dir.File("a.png"), Png);
  // The script prints one line per item with a keyword first and writes the raw pixels to
  // pixels.raw; lines with other keywords are skipped.
  std::istringstream lines(
      RunPython(SourceDir() + "tests/engine/formats/png_reference.py", {dir.File("a.png"), dir.File("pixels.raw")}));
  TPillowPng view;
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream in(line);
    std::string what;
    in >> what;
    if (what == "image") {
      in >> view.Mode >> view.Width >> view.Height >> view.BitDepth >> view.ColorType >> view.Interlace;
    } else if (what == "palette") {
      std::string hex;
      in >> hex;
      view.Palette = BytesFromHex(hex);
    } else if (what == "transparency") {
      in >> view.Transparency;
    } else if (what == "dpi") {
      in >> view.DpiX >> view.DpiY;
    } else if (what == "text") {
      std::string key, value;
      in >> key >> value;
      // Key and value arrive hex-encoded, so spaces in them survive the whitespace split of
      // operator>>.
      view.Texts.emplace_back(FromHex(key), FromHex(value));
    }
  }
  view.Pixels = ReadFileBytes(dir.File("pixels.raw"));
  return view;
}

TPsdToolsView PsdToolsViewOf(const std::vector<Byte>& Psd, bool WithComposite) {
  TempDir dir;
  WriteFileBytes(dir.File("a.psd"), Psd);
  // The script gets the file and the directory where it writes each picture's pixels; each output
  // line then names the file to read back.
  std::vector<std::string> args{dir.File("a.psd"), dir.Path()};
  if (WithComposite) args.push_back("composite");
  std::istringstream lines(RunPython(SourceDir() + "tests/engine/formats/psd_reference.py", args));
  TPsdToolsView view;
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream in(line);
    std::string what, file;
    in >> what;
    if (what == "document") {
      in >> view.Mode >> view.Depth >> view.Channels >> view.Width >> view.Height;
    } else if (what == "merged") {
      in >> view.Merged.Mode >> file;
      view.Merged.Pixels = ReadFileBytes(file);
    } else if (what == "composite") {
      in >> view.Composite.Mode >> file;
      view.Composite.Pixels = ReadFileBytes(file);
    } else if (what == "layer") {
      TPsdToolsLayer l;
      Integer index, visible;
      std::string name;
      in >> index >> name >> l.Left >> l.Top >> l.Width >> l.Height >> visible >> l.Opacity >> l.BlendMode >>
          l.Picture.Mode >> file;
      l.Name = FromHex(name);
      l.Visible = visible != 0;
      if (file != "-") l.Picture.Pixels = ReadFileBytes(file);
      view.Layers.push_back(std::move(l));
    } else if (what == "transparent") {
      in >> view.TransparentIndex;
    } else if (what == "pillowlayer") {
      Integer index;
      std::string name;
      in >> index >> name;
      view.PillowLayerNames.push_back(FromHex(name));
    } else if (what == "pillow") {
      in >> view.Pillow.Mode >> file;
      view.Pillow.Pixels = ReadFileBytes(file);
    } else if (what == "mask" && !view.Layers.empty()) {
      TPsdToolsLayer& l = view.Layers.back();
      Integer index;
      in >> index >> l.MaskLeft >> l.MaskTop >> l.MaskWidth >> l.MaskHeight >> file;
      l.HasMask = true;
      l.Mask = ReadFileBytes(file);
    }
  }
  // Mode starts at -1 and only a document line sets it, so output without one is taken as a failed
  // read.
  if (view.Mode < 0) throw std::runtime_error("psd-tools read nothing");
  return view;
}

std::vector<Byte> LibraryForm(TMXORVBitmap& B, bool Alpha, bool OverWhite) {
  std::vector<Byte> out;
  for (Integer y = 0; y < B.Height(); ++y)
    for (Integer x = 0; x < B.Width(); ++x) {
      // w views the same row as 16-bit samples for the 16-bit formats.
      const Byte* p = B.Scanline(y);
      const Word* w = reinterpret_cast<const Word*>(p);
      switch (B.PixelFormat()) {
        case ie1g: out.push_back(GetBit(p, Cardinal(x)) ? 255 : 0); break;
        case ie8g: out.push_back(p[x]); break;
        // 16-bit samples keep their high byte, e.g. 0x12AB becomes 0x12.
        case ie16g: out.push_back(Byte(w[x] >> 8)); break;
        case ie8p: {
          const TRGB c = B.Palette()[p[x]];
          out.insert(out.end(), {c.r, c.g, c.b});
          break;
        }
        // 24-bit pixels are stored blue first; the output is red, green, blue.
        case ie24RGB: out.insert(out.end(), {p[3 * x + 2], p[3 * x + 1], p[3 * x]}); break;
        case ieRGB48:
          for (Integer c = 0; c < 3; ++c) out.push_back(Byte(w[3 * x + c] >> 8));
          break;
        case ieCMYK:
          // Each byte is inverted as 255 - value, e.g. 55 becomes 200.
          for (Integer c = 0; c < 4; ++c) out.push_back(Byte(255 - p[4 * x + c]));
          break;
        case ieCIELab: out.insert(out.end(), p + 3 * x, p + 3 * x + 3); break;
        // Any other pixel format adds no colour bytes for the pixel.
        default: break;
      }
      if (OverWhite) {
        const double a = B.GetAlpha(x, y) / 255.0;
        // Grey formats blend one byte; all others blend the last three bytes written.
        const std::size_t colours = B.PixelFormat() == ie8g || B.PixelFormat() == ie16g ? 1 : 3;
        // Blends over white: with alpha 128 (a is about 0.502), a value of 100 becomes round(100 *
        // 0.502 + 255 * 0.498) = 177.
        for (std::size_t k = out.size() - colours; k < out.size(); ++k) out[k] = Byte(std::lround(out[k] * a + 255 * (1 - a)));
      }
      if (Alpha) out.push_back(B.GetAlpha(x, y));
    }
  return out;
}
