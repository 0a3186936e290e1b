/*
 * Makes test bitmaps, turns them into tightly packed pixel bytes, and checks the engine against
 * outside Python programs. PixelBytes drops row padding and widens ie1g bits to 0 or 255 bytes, so
 * its output matches what the scripts read and write; PictureOf does the reverse.
 * ReferenceResample and PillowResize write these bytes into a temporary directory, run python3
 * through RunPython, and read back raw output, which Difference can then compare with the engine's
 * bytes.
 */
#include "tests/engine/support/PictureSupport.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tests/support/TestSupport.h"

namespace {

std::vector<Byte> ReadFile(const std::string& Name) {
  std::ifstream in(Name, std::ios::binary);
  // If the file cannot be opened, the stream yields no characters and the result is empty.
  return std::vector<Byte>(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& Name, const std::vector<Byte>& Bytes) {
  std::ofstream(Name, std::ios::binary).write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
}

// Channel count passed to the reference script and used by SmoothPicture: 3 for ie24RGB, 1 for
// every other format.
Integer Channels(TMXORVPixelFormat f) { return f == ie24RGB ? 3 : 1; }

}  // namespace

std::unique_ptr<TMXORVBitmap> NoisePicture(Integer Width, Integer Height, TMXORVPixelFormat Format, std::uint32_t Seed) {
  auto b = std::make_unique<TMXORVBitmap>(Width, Height, Format);
  for (Integer y = 0; y < Height; ++y) {
    Byte* row = b->Scanline(y);
    for (Integer i = 0; i < b->RowLen(); ++i) {
      // A linear congruential step that wraps modulo 2^32 in the uint32_t; the Byte cast keeps
      // bits 16 to 23. It fills every byte up to RowLen, padding included.
      Seed = Seed * 1103515245 + 12345;
      row[i] = Byte(Seed >> 16);
    }
  }
  return b;
}

std::unique_ptr<TMXORVBitmap> SmoothPicture(Integer Width, Integer Height, TMXORVPixelFormat Format) {
  std::vector<Byte> p;
  for (Integer y = 0; y < Height; ++y)
    for (Integer x = 0; x < Width; ++x)
      for (Integer c = 0; c < Channels(Format); ++c)
        p.push_back(Byte(127.5 + 120 * std::sin(x / 9.0 + c) * std::cos(y / 13.0 - c)));
  return PictureOf(Width, Height, Format, p);
}

std::unique_ptr<TMXORVBitmap> PictureOf(Integer Width, Integer Height, TMXORVPixelFormat Format,
                                        const std::vector<Byte>& Pixels) {
  auto b = std::make_unique<TMXORVBitmap>(Width, Height, Format);
  // Pixels uses one byte per ie1g pixel and must hold at least Height * rowBytes bytes.
  const std::size_t rowBytes = Format == ie1g ? std::size_t(Width) : std::size_t(Width) * PixelFormatBytes(Format);
  for (Integer y = 0; y < Height; ++y) {
    Byte* row = b->Scanline(y);
    const Byte* p = Pixels.data() + std::size_t(y) * rowBytes;
    if (Format == ie1g) {
      // Clearing the row first leaves the padding bits after the last pixel at zero.
      std::memset(row, 0, std::size_t(b->RowLen()));
      for (Integer x = 0; x < Width; ++x) SetBit(row, Cardinal(x), p[x] != 0);
    } else {
      std::memcpy(row, p, rowBytes);
    }
  }
  return b;
}

std::vector<Byte> PixelBytes(TMXORVBitmap& Bitmap) {
  std::vector<Byte> out;
  const TMXORVPixelFormat f = Bitmap.PixelFormat();
  for (Integer y = 0; y < Bitmap.Height(); ++y) {
    const Byte* row = Bitmap.Scanline(y);
    if (f == ie1g) {
      for (Integer x = 0; x < Bitmap.Width(); ++x) out.push_back(GetBit(row, Cardinal(x)) ? 255 : 0);
    } else {
      out.insert(out.end(), row, row + std::size_t(Bitmap.Width()) * PixelFormatBytes(f));
    }
  }
  return out;
}

std::string RunPython(const std::string& Script, const std::vector<std::string>& Args) {
  TempDir dir;
  std::string cmd = "/usr/bin/python3 " + Script;
  // Each argument is wrapped in single quotes, and standard output is redirected into a file in
  // the temporary directory.
  for (const std::string& a : Args) cmd += " '" + a + "'";
  cmd += " > " + dir.File("out.txt");
  if (std::system(cmd.c_str()) != 0) throw std::runtime_error("python failed: " + cmd);
  const std::vector<Byte> out = ReadFile(dir.File("out.txt"));
  return std::string(out.begin(), out.end());
}

std::vector<Byte> ReferenceResample(int Method, TMXORVBitmap& Source, Integer Width, Integer Height) {
  TempDir dir;
  WriteFile(dir.File("in.raw"), PixelBytes(Source));
  // The order of arguments is method, input file, output file, source width, height, channels,
  // target width and height.
  RunPython(SourceDir() + "tests/engine/pixels/resample_reference.py",
            {std::to_string(Method), dir.File("in.raw"), dir.File("out.raw"), std::to_string(Source.Width()),
             std::to_string(Source.Height()), std::to_string(Channels(Source.PixelFormat())), std::to_string(Width),
             std::to_string(Height)});
  return ReadFile(dir.File("out.raw"));
}

std::vector<Byte> PillowResize(const std::string& Filter, TMXORVBitmap& Source, Integer Width, Integer Height,
                               TPillowGeometry Geometry) {
  TempDir dir;
  WriteFile(dir.File("in.raw"), PixelBytes(Source));
  // ie24RGB bytes are decoded and re-encoded with Pillow's BGR raw mode and every other format as
  // L, so the output has the same byte order as PixelBytes.
  const bool rgb = Source.PixelFormat() == ie24RGB;
  std::ofstream py(dir.File("resize.py"));
  py << "import sys\nfrom PIL import Image\n"
     << "W, H, w, h = " << Source.Width() << ", " << Source.Height() << ", " << Width << ", " << Height << "\n"
     << "im = Image.frombytes('" << (rgb ? "RGB" : "L") << "', (W, H), open(sys.argv[1], 'rb').read(), 'raw', '"
     << (rgb ? "BGR" : "L") << "')\n"
     << "def corners(n, m):\n"
     << "    s = n / m if n == 1 or m == 1 else (n - 1) / (m - 1)\n"
     << "    return 0.5 - 0.5 * s, 0.5 - 0.5 * s + m * s\n"
     << "def ends(n, m):\n"
     << "    return 0.5 * n / m + 0.5, 0.5 * n / m + 0.5 + n\n"
     << "axis = " << (Geometry == TPillowGeometry::SegmentEnds ? "ends" : "corners") << "\n"
     << "box = None\n";
  // Mirrors 32 pixels onto each side and shifts the box by 32. Corners with W = 10 and w = 4 gives
  // s = 9 / 3 = 3 and a box from -1 to 11, that is 31 to 43 after the shift. With Centres the box
  // stays None.
  if (Geometry != TPillowGeometry::Centres)
    // Pillow wants the box inside the picture: the picture is first extended by the engine's
    // mirroring (source -1 reads 1, source W reads W - 1).
    py << "M = 32\n"
       << "def pad(im, n, horizontal):\n"
       << "    flip = Image.FLIP_LEFT_RIGHT if horizontal else Image.FLIP_TOP_BOTTOM\n"
       << "    W, H = im.size\n"
       << "    size = (W + 2 * M, H) if horizontal else (W, H + 2 * M)\n"
       << "    out = Image.new(im.mode, size)\n"
       << "    first = (1, 0, M + 1, H) if horizontal else (0, 1, W, M + 1)\n"
       << "    last = (n - M, 0, n, H) if horizontal else (0, n - M, W, n)\n"
       << "    out.paste(im.crop(first).transpose(flip), (0, 0))\n"
       << "    out.paste(im, (M, 0) if horizontal else (0, M))\n"
       << "    out.paste(im.crop(last).transpose(flip), (M + n, 0) if horizontal else (0, M + n))\n"
       << "    return out\n"
       << "im = pad(pad(im, W, True), H, False)\n"
       << "(x0, x1), (y0, y1) = axis(W, w), axis(H, h)\nbox = (x0 + M, y0 + M, x1 + M, y1 + M)\n";
  py << "out = im.resize((w, h), Image." << Filter << ", box=box)\n"
     << "open(sys.argv[2], 'wb').write(out.tobytes('raw', '" << (rgb ? "BGR" : "L") << "'))\n";
  py.close();
  RunPython(dir.File("resize.py"), {dir.File("in.raw"), dir.File("out.raw")});
  return ReadFile(dir.File("out.raw"));
}

TDifference Difference(const std::vector<Byte>& A, const std::vector<Byte>& B) {
  TDifference d;
  // Unequal lengths or empty input give 256 for both values, more than any real byte difference
  // can reach.
  if (A.size() != B.size() || A.empty()) return TDifference{256, 256};
  double sum = 0;
  for (std::size_t i = 0; i < A.size(); ++i) {
    const int e = std::abs(int(A[i]) - int(B[i]));
    d.largest = std::max(d.largest, e);
    sum += e;
  }
  d.mean = sum / double(A.size());
  return d;
}
