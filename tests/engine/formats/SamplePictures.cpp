/*
 * Converts pictures to and from TSamples, plain int samples with rows top first, a pixel's
 * channels together and Max giving the range: PGM and PPM files are parsed, PNG bytes are built
 * through the reference encoder, engine bitmaps are unpacked pixel by pixel, and test patterns are
 * generated. Rescaled brings two pictures to one precision, and MaxSampleDifference then measures
 * them. A file that is not P5 or P6, or whose header or data is short, comes back as an empty
 * TSamples, which differs by 1 << 30 from any picture of another size.
 */
#include "tests/engine/formats/SamplePictures.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tests/engine/support/CodecReference.h"

namespace {

// The next header number of a netpbm file, comments skipped.
bool NextNumber(const std::vector<Byte>& D, std::size_t& At, int& Value) {
  // Before the number, white space and '#' comments, each running to the end of its line, are
  // skipped.
  while (At < D.size()) {
    if (D[At] == '#') {
      while (At < D.size() && D[At] != '\n') ++At;
    } else if (std::isspace(D[At])) {
      ++At;
    } else {
      break;
    }
  }
  // False at the end of the data or at a character that is not a digit, so a header with letters
  // for a number is refused.
  if (At >= D.size() || !std::isdigit(D[At])) return false;
  Value = 0;
  while (At < D.size() && std::isdigit(D[At])) Value = Value * 10 + (D[At++] - '0');
  return true;
}

}  // namespace

TSamples ReadPnm(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  const std::vector<Byte> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  TSamples s;
  if (d.size() < 2 || d[0] != 'P' || (d[1] != '5' && d[1] != '6')) return {};
  std::size_t at = 2;
  if (!NextNumber(d, at, s.Width) || !NextNumber(d, at, s.Height) || !NextNumber(d, at, s.Max)) return {};
  // Skips exactly one byte, so At points at the first sample.
  ++at;  // the one white-space character before the samples
  s.Channels = d[1] == '5' ? 1 : 3;
  // Two bytes a sample when Max is above 255, high byte first as read below: 0x01 0x02 gives 258.
  const std::size_t count = std::size_t(s.Width) * s.Height * s.Channels, bytes = s.Max > 255 ? 2 : 1;
  // The file must hold every sample; bytes past them are ignored.
  if (d.size() < at + count * bytes) return {};
  s.V.resize(count);
  for (std::size_t i = 0; i < count; ++i)
    s.V[i] = bytes == 2 ? d[at + 2 * i] << 8 | d[at + 2 * i + 1] : d[at + i];
  return s;
}

std::vector<Byte> PngOfSamples(const TSamples& Samples) {
  static const int ColorTypes[5] = {0, 0, 4, 2, 6};  // grey, grey + alpha, RGB, RGBA
  TPngRecipe r;
  r.Width = Samples.Width;
  r.Height = Samples.Height;
  r.BitDepth = Samples.Max > 255 ? 16 : 8;
  r.ColorType = ColorTypes[Samples.Channels];
  for (const int v : Samples.V) {
    // 16-bit samples go high byte first, as PNG stores them; Byte(v) then keeps the low 8 bits.
    if (r.BitDepth == 16) r.Rows.push_back(Byte(v >> 8));
    r.Rows.push_back(Byte(v));
  }
  return RefEncodePng(r);
}

TSamples SamplesOf(TMXORVBitmap& Bitmap) {
  TSamples s;
  s.Width = Bitmap.Width();
  s.Height = Bitmap.Height();
  const TMXORVPixelFormat f = Bitmap.PixelFormat();
  const int colors = f == ie24RGB || f == ieRGB48 ? 3 : 1;
  TMXORVBitmap* alpha = Bitmap.AlphaChannel();
  s.Channels = colors + (alpha ? 1 : 0);
  s.Max = f == ie16g || f == ieRGB48 ? 65535 : 255;
  for (int y = 0; y < s.Height; ++y) {
    const Byte* row = Bitmap.Scanline(y);
    const auto* words = reinterpret_cast<const Word*>(row);
    for (int x = 0; x < s.Width; ++x) {
      switch (f) {
        // Bit x % 8 counts from the top bit: pixel 10 is byte 1 under mask 0x20.
        case ie1g: s.V.push_back(row[x / 8] & (0x80 >> (x % 8)) ? 255 : 0); break;
        case ie8g: s.V.push_back(row[x]); break;
        case ie16g: s.V.push_back(words[x]); break;
        case ieRGB48: s.V.insert(s.V.end(), {words[3 * x], words[3 * x + 1], words[3 * x + 2]}); break;
        // The other formats store blue, green and red, so the three bytes are turned to RGB.
        default: s.V.insert(s.V.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]}); break;
      }
      if (alpha) s.V.push_back(alpha->Scanline(y)[x]);
    }
  }
  return s;
}

TSamples PatternSamples(int Width, int Height, int Channels, int Bits) {
  TSamples s{Width, Height, Channels, (1 << Bits) - 1, {}};
  // A xorshift with a fixed seed, so each call gives the same picture.
  std::uint32_t noise = 2463534242u;
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x)
      for (int c = 0; c < Channels; ++c) {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        // Even channels ramp across the width, odd channels down the height; every third 8 x 8
        // square, shifted by channel, turns the ramp over.
        const double ramp = c % 2 ? double(y) / std::max(1, Height - 1) : double(x) / std::max(1, Width - 1);
        const bool square = (x / 8 + y / 8 + c) % 3 == 0;
        // At most 0.9 + 999 / 10000 = 0.9999, so v * Max stays below Max.
        const double v = (square ? 1 - ramp : ramp) * 0.9 + (noise % 1000) / 10000.0;
        s.V.push_back(std::clamp(int(v * s.Max), 0, s.Max));
      }
  return s;
}

TSamples Rescaled(const TSamples& Samples, int NewMax) {
  TSamples s = Samples;
  s.Max = NewMax;
  // Rounds half up: 200 at Max 255 becomes (200 x 65535 + 127) / 255 = 51400 at 65535, and 51400
  // comes back to 200.
  for (int& v : s.V) v = int((std::int64_t(v) * NewMax + Samples.Max / 2) / Samples.Max);
  return s;
}

int MaxSampleDifference(const TSamples& A, const TSamples& B) {
  if (A.Width != B.Width || A.Height != B.Height || A.Channels != B.Channels || A.V.size() != B.V.size()) return 1 << 30;
  int worst = 0;
  for (std::size_t i = 0; i < A.V.size(); ++i) worst = std::max(worst, std::abs(A.V[i] - B.V[i]));
  return worst;
}
