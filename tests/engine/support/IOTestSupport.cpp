/*
 * Helpers for the IO tests, built on the engine's bitmap API and the reference codecs. They
 * prepare reader targets and prefilled storage, and convert each delivered pixel format to RGBA
 * for comparison with reference images. They also build one deterministic picture both as a bitmap
 * and as raw RGB rows, run exiftool on JPEGs, and check shared writer behaviour and header
 * parameters. MaxDifference reads pixels only through PixelRGBA, so both use the same mapping of
 * formats to RGB.
 */
#include "tests/engine/support/IOTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/bitmap/ColorSpaces.h"
#include "tests/engine/support/PictureSupport.h"

TReadTarget::TReadTarget() {
  // The progress record points back to this object's own byte and vector, through the address and
  // the captured this, so the target must stay where it was constructed.
  Progress.Aborting = &Aborting;
  Progress.OnProgress = [this](TObject*, Integer Percent) { Reports.push_back(Percent); };
}

void GiveUsedStorage(TMXORVBitmap& Bitmap, Integer Width, Integer Height, TMXORVPixelFormat Format, bool Alpha,
                     Byte Fill) {
  Bitmap.Allocate(Width, Height, Format);
  auto use = [Fill](TMXORVBitmap& B) {
    for (Integer y = 0; y < B.Height(); ++y) std::memset(B.Scanline(y), Fill, std::size_t(B.RowLen()));
  };
  use(Bitmap);
  if (Alpha) use(*Bitmap.GetAlphaChannel());
  Bitmap.SetReallocPending(false);
}

// First is inclusive and Last exclusive. The first nonzero byte ends the check and is reported
// with its row, offset and value, as in "pixel row 3 byte 7 is 165". The alpha channel is checked
// only after the pixels pass.
testing::AssertionResult RowsAreZero(TMXORVBitmap& Bitmap, Integer First, Integer Last) {
  auto zero = [First, Last](TMXORVBitmap& B, const char* What) -> testing::AssertionResult {
    for (Integer y = First; y < Last; ++y) {
      const Byte* row = B.Scanline(y);
      const Byte* bad = std::find_if(row, row + B.RowLen(), [](Byte v) { return v != 0; });
      if (bad != row + B.RowLen())
        return testing::AssertionFailure() << What << " row " << y << " byte " << (bad - row) << " is " << int(*bad);
    }
    return testing::AssertionSuccess();
  };
  testing::AssertionResult pixels = zero(Bitmap, "pixel");
  if (!pixels || !Bitmap.HasAlphaChannel()) return pixels;
  return zero(*Bitmap.GetAlphaChannel(), "alpha");
}

std::array<Byte, 4> PixelRGBA(TMXORVBitmap& Bitmap, Integer X, Integer Y) {
  Byte a = 255;
  // Alpha is byte X of row Y of the separate alpha bitmap; it is 255 when there is none.
  if (TMXORVBitmap* alpha = Bitmap.AlphaChannel()) a = alpha->Scanline(Y)[X];
  const Byte* row = Bitmap.Scanline(Y);
  switch (Bitmap.PixelFormat()) {
    case ie1g: {
      // ie1g packs 8 pixels per byte, most significant bit first, and a set bit is white. For X =
      // 10 this reads bit 5 of byte 1.
      const Byte v = (row[X / 8] >> (7 - X % 8)) & 1 ? 255 : 0;
      return {v, v, v, a};
    }
    case ie8g:
      return {row[X], row[X], row[X], a};
    case ie8p: {
      const TRGB c = Bitmap.Palette()[row[X]];
      return {c.r, c.g, c.b, a};
    }
    case ieCMYK: {
      const TRGB c = CMYKToRGB(reinterpret_cast<const TCMYK*>(row)[X]);
      return {c.r, c.g, c.b, a};
    }
    // Every other format is read as 3-byte TRGB pixels.
    default: {
      const TRGB c = reinterpret_cast<const TRGB*>(row)[X];
      return {c.r, c.g, c.b, a};
    }
  }
}

// The loops cover the reference's size, so the bitmap must be at least as large; an empty
// reference gives 0.
int MaxDifference(TMXORVBitmap& Bitmap, const TRefImage& Reference, bool CompareAlpha) {
  int worst = 0;
  for (int y = 0; y < Reference.Height; ++y) {
    for (int x = 0; x < Reference.Width; ++x) {
      const std::array<Byte, 4> ours = PixelRGBA(Bitmap, x, y);
      const Byte* ref = Reference.Pixel(x, y);
      for (int c = 0; c < (CompareAlpha ? 4 : 3); ++c) worst = std::max(worst, std::abs(int(ours[std::size_t(c)]) - int(ref[c])));
    }
  }
  return worst;
}

namespace {

// Red rises from 0 to 255 across the width and green down the height; with w = 100, x = 99 gives
// red 255. Blue alternates in a 16-pixel checkerboard. The max with 1 keeps a picture one pixel
// wide or tall from dividing by zero.
std::array<Byte, 3> TestColor(Integer x, Integer y, Integer w, Integer h) {
  const Byte r = Byte(x * 255 / std::max(w - 1, 1));
  const Byte g = Byte(y * 255 / std::max(h - 1, 1));
  const Byte b = ((x / 16 + y / 16) % 2) ? 200 : 40;
  return {r, g, b};
}

}  // namespace

void FillTestPicture(TMXORVBitmap& Bitmap, Integer Width, Integer Height) {
  Bitmap.Allocate(Width, Height, ie24RGB);
  for (Integer y = 0; y < Height; ++y) {
    TRGB* row = reinterpret_cast<TRGB*>(Bitmap.Scanline(y));
    for (Integer x = 0; x < Width; ++x) {
      const auto c = TestColor(x, y, Width, Height);
      row[x] = MakeRGB(c[0], c[1], c[2]);
    }
  }
}

// The same colours as FillTestPicture, packed without padding into Width * Height * 3 bytes.
std::vector<Byte> TestPictureRGB(Integer Width, Integer Height) {
  std::vector<Byte> rows;
  for (Integer y = 0; y < Height; ++y)
    for (Integer x = 0; x < Width; ++x) {
      const auto c = TestColor(x, y, Width, Height);
      rows.insert(rows.end(), c.begin(), c.end());
    }
  return rows;
}

std::string ExiftoolValidation(const std::string& JpegFile) {
  std::string out;
  // stderr is merged into stdout so warnings are captured, and trailing newlines are removed
  // before returning.
  std::FILE* pipe = ::popen(("exiftool -validate -warning -a -s3 '" + JpegFile + "' 2>&1").c_str(), "r");
  if (!pipe) return "exiftool did not start";
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
  ::pclose(pipe);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

std::string ExiftoolValidation(const std::vector<Byte>& ExifBlock, Integer Width, Integer Height) {
  TJpegRecipe recipe;
  recipe.Width = Width;
  recipe.Height = Height;
  recipe.Rows = TestPictureRGB(Width, Height);
  // The payload goes in as a marker after libjpeg's headers. The temporary folder holds the file
  // until exiftool has run and removes it on return.
  recipe.Markers = {{0xE1, ExifBlock}};
  TempDir dir;
  const std::string file = dir.File("exif.jpg");
  WriteFileBytes(file, RefEncodeJpeg(recipe));
  return ExiftoolValidation(file);
}

void ExpectEmptyAndShortSavesFail(const TWriterCall& Save) {
  // Aborting is reset to 0 before each save, and each save must set it to 1.
  TAbortingByte aborting{0};
  TMXORVProgressRec progress;
  progress.Aborting = &aborting;
  TMXORVBitmap empty;
  TMemoryStream out;
  Save(out, empty, progress);
  EXPECT_EQ(aborting, 1);
  EXPECT_EQ(out.Size(), 0);

  // Stores only up to 100 bytes in all and reports short writes after that; at Size 90, a 30-byte
  // write stores 10.
  class TFullStream : public TMemoryStream {
   public:
    Int64 Write(const void* Buffer, Int64 Count) override {
      const Int64 room = std::max<Int64>(0, 100 - Size());
      return TMemoryStream::Write(Buffer, std::min(Count, room));
    }
  } full;
  // The test expects the 40x40 24-bit picture to need more than 100 bytes, so the stream fills to
  // exactly 100.
  auto picture = NoisePicture(40, 40, ie24RGB);
  aborting = 0;
  Save(full, *picture, progress);
  EXPECT_EQ(aborting, 1);
  EXPECT_EQ(full.Size(), 100);
}

void ExpectSameImageParams(const TIOParamsVals& Expected, const TIOParamsVals& Actual) {
  EXPECT_EQ(Actual.Width, Expected.Width);
  EXPECT_EQ(Actual.Height, Expected.Height);
  EXPECT_EQ(Actual.BitsPerSample, Expected.BitsPerSample);
  EXPECT_EQ(Actual.SamplesPerPixel, Expected.SamplesPerPixel);
  EXPECT_EQ(Actual.DpiX, Expected.DpiX);
  EXPECT_EQ(Actual.DpiY, Expected.DpiY);
  EXPECT_EQ(Actual.Palette, Expected.Palette);
  EXPECT_EQ(Actual.ImageCount, Expected.ImageCount);
}
