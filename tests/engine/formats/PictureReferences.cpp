/*
 * Runs outside decoders and turns what they produce into RGBA TRefImage rows, so that tests can
 * compare them with the engine's bitmaps. Pillow runs through the image_reference.py script, whose
 * text report and raw pixel file ImageReference parses. ImageMagick's convert writes raw RGBA to
 * standard output. The output of netpbm programs (PBM, PGM, PPM or PAM) is parsed here by hand.
 * RgbaPicture puts an engine bitmap into the same layout, and MaxRgbaDifference gives the largest
 * channel gap between the two. The ImageMagick and netpbm helpers return an empty image when the
 * program fails or its output does not fit.
 */
#include "tests/engine/formats/PictureReferences.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "tests/engine/support/IOTestSupport.h"
#include "tests/engine/support/PictureSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// image_reference.py on the file at Path, with Options after its output file.
TPillowPicture ImageReference(const std::string& Path, const std::vector<std::string>& Options) {
  TempDir dir;
  // The script writes raw RGBA into out.raw inside dir, which is read before dir goes out of scope
  // at the end of the call.
  std::vector<std::string> args = {Path, dir.File("out.raw")};
  args.insert(args.end(), Options.begin(), Options.end());
  const std::string report = RunPython(SourceDir() + "tests/engine/formats/image_reference.py", args);
  TPillowPicture picture;
  std::istringstream lines(report);
  // Each report line starts with a key word: "image" gives mode, width and height, "dpi" the two
  // resolutions, "sizes" the rest of the line; other keys are ignored.
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (key == "image") {
      words >> picture.Mode >> picture.Image.Width >> picture.Image.Height;
    } else if (key == "dpi") {
      words >> picture.DpiX >> picture.DpiY;
    } else if (key == "sizes") {
      // std::ws drops the blanks after the key, so Sizes starts with the first size.
      std::getline(words >> std::ws, picture.Sizes);
    }
  }
  // The raw file is taken as RGBA without checking that its length matches the reported size.
  picture.Image.Channels = 4;
  picture.Image.Pixels = ReadFileBytes(dir.File("out.raw"));
  return picture;
}

}  // namespace

TPillowPicture PillowPicture(const std::string& Path, Integer Width, Integer Height) {
  // A size is passed on only when Width is positive, as two extra options after the output file.
  if (Width > 0) return ImageReference(Path, {std::to_string(Width), std::to_string(Height)});
  return ImageReference(Path, {});
}

TRefImage PillowDamagedPicture(const std::vector<Byte>& File) {
  TempDir dir;
  WriteFileBytes(dir.File("damaged"), File);
  return ImageReference(dir.File("damaged"), {"damaged"}).Image;
}

std::string MagickOutput(const std::vector<std::string>& Args) {
  std::vector<std::string> argv = {"/usr/bin/convert"};
  argv.insert(argv.end(), Args.begin(), Args.end());
  std::string out;
  // A non-zero exit status discards whatever convert printed and gives an empty string.
  if (RunProgram(argv, &out) != 0) return {};
  return out;
}

TRefImage MagickPicture(const std::string& Path, Integer Width, Integer Height) {
  const std::string out = MagickOutput({Path, "-depth", "8", "rgba:-"});
  TRefImage image;
  // Raw output carries no size, so it must be exactly Width x Height x 4 bytes, e.g. 3404 for
  // 37x23; a refusal, another size or extra frames give an empty image.
  if (out.size() != std::size_t(Width) * std::size_t(Height) * 4) return image;
  image.Width = Width;
  image.Height = Height;
  image.Channels = 4;
  image.Pixels.assign(out.begin(), out.end());
  return image;
}

TRefImage NetpbmPicture(const std::vector<std::string>& Command) {
  std::string out;
  TRefImage image;
  // The byte after 'P' gives the kind: '4' PBM, '5' PGM, '6' PPM, '7' PAM; the sample data are
  // read as binary.
  if (RunProgram(Command, &out) != 0 || out.size() < 3 || out[0] != 'P') return image;
  const char kind = out[1];
  std::size_t at = 2;
  // The header's numbers (PAM: its named fields), comments skipped.
  auto token = [&]() {
    // A '#' skips to the end of the line; white space ends a token once it holds a character and
    // is skipped before one; at the end of the data the token is empty.
    std::string t;
    while (at < out.size()) {
      const char c = out[at];
      if (c == '#') {
        while (at < out.size() && out[at] != '\n') ++at;
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        if (!t.empty()) break;
        ++at;
      } else {
        t += c;
        ++at;
      }
    }
    return t;
  };
  int width = 0, height = 0, depth = 1, maxval = 1;
  if (kind == '7') {
    // PAM pairs each field name with the next token; names other than these four, and their
    // values, pass through the loop unused until ENDHDR.
    for (std::string t = token(); !t.empty() && t != "ENDHDR"; t = token()) {
      if (t == "WIDTH") width = std::stoi(token());
      if (t == "HEIGHT") height = std::stoi(token());
      if (t == "DEPTH") depth = std::stoi(token());
      if (t == "MAXVAL") maxval = std::stoi(token());
    }
  } else {
    width = std::stoi(token());
    height = std::stoi(token());
    // PBM has no maxval, so it stays 1; only PPM has three samples per pixel.
    if (kind != '4') maxval = std::stoi(token());
    depth = kind == '6' ? 3 : 1;
  }
  ++at;  // the one white-space character before the samples
  // Any other maxval, such as 15, gives an empty image.
  if (maxval != 255 && maxval != 1 && maxval != 65535) return image;
  image.Width = width;
  image.Height = height;
  image.Channels = 4;
  // 16-bit samples are big-endian; their high byte is the 8-bit level, as libpng and Pillow take it.
  const std::size_t sampleBytes = maxval == 65535 ? 2 : 1;
  // The length of a row in bytes: PBM packs eight pixels to a byte, rounded up (width 37 gives 5
  // bytes); other kinds take width x depth x bytes per sample (a 16-bit PPM of width 37 gives
  // 222).
  const std::size_t rowBits =
      kind == '4' ? (std::size_t(width) + 7) / 8 : std::size_t(width) * std::size_t(depth) * sampleBytes;
  // Data shorter than the header plus every row give an empty image rather than reading past the
  // output.
  if (out.size() < at + rowBits * std::size_t(height)) return TRefImage{};
  for (int y = 0; y < height; ++y) {
    const unsigned char* row = reinterpret_cast<const unsigned char*>(out.data() + at + rowBits * std::size_t(y));
    for (int x = 0; x < width; ++x) {
      Byte r, g, b, a = 255;
      if (kind == '4') {
        r = g = b = (row[x / 8] >> (7 - x % 8)) & 1 ? 0 : 255;  // 1 is black
      } else {
        const unsigned char* p = row + std::size_t(x) * std::size_t(depth) * sampleBytes;
        // With maxval 1 (a bit-valued PAM) the level 0 or 1 becomes 0 or 255; with two bytes per
        // sample the first, high, byte is taken.
        const auto level = [&](int i) { return Byte(maxval == 1 ? p[i] * 255 : p[std::size_t(i) * sampleBytes]); };
        // One- and two-sample pixels repeat their grey level into red, green and blue; two- and
        // four-sample pixels carry alpha in their last sample.
        r = level(0), g = level(depth >= 3 ? 1 : 0), b = level(depth >= 3 ? 2 : 0);
        if (depth == 2 || depth == 4) a = level(depth - 1);
      }
      image.Pixels.insert(image.Pixels.end(), {r, g, b, a});
    }
  }
  return image;
}

TRefImage DjpegPicture(const std::string& Path) {
  // djpeg ends with 2 after warnings, such as that of data cut short.
  return NetpbmPicture({"sh", "-c", "djpeg \"$0\"; test $? -le 2", Path});
}

TRefImage RgbaPicture(TMXORVBitmap& Bitmap) {
  TRefImage image{Bitmap.Width(), Bitmap.Height(), 4, {}};
  for (Integer y = 0; y < Bitmap.Height(); ++y)
    for (Integer x = 0; x < Bitmap.Width(); ++x) {
      const auto p = PixelRGBA(Bitmap, x, y);
      image.Pixels.insert(image.Pixels.end(), p.begin(), p.end());
    }
  return image;
}

int MaxRgbaDifference(TMXORVBitmap& Bitmap, const TRefImage& Reference, bool CompareAlpha) {
  // 999 is more than any channel can differ (255 at most), so a size or channel mismatch never
  // passes a comparison with 0.
  if (Reference.Width != Bitmap.Width() || Reference.Height != Bitmap.Height() || Reference.Channels != 4) return 999;
  int worst = 0;
  for (int y = 0; y < Reference.Height; ++y) {
    for (int x = 0; x < Reference.Width; ++x) {
      const std::array<Byte, 4> ours = PixelRGBA(Bitmap, x, y);
      const Byte* ref = Reference.Pixel(x, y);
      // A pixel transparent in both starts the loop at alpha, so its colour is ignored; without
      // CompareAlpha only the three colour channels are compared.
      const bool hidden = CompareAlpha && ours[3] == 0 && ref[3] == 0;
      for (int c = hidden ? 3 : 0; c < (CompareAlpha ? 4 : 3); ++c)
        worst = std::max(worst, std::abs(int(ours[std::size_t(c)]) - int(ref[c])));
    }
  }
  return worst;
}
