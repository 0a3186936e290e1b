/*
 * Builds small DNG files for the tests through libtiff and hands back their bytes. MakeDng writes
 * the camera tags, then, if a JPEG preview is given, the preview as IFD 0 with the mosaic as its
 * sub-IFD; otherwise the mosaic alone as IFD 0. The file goes to a temporary path and is read back
 * after closing. BayerMosaic gives the 16-bit CFA samples, scaled between the black and white
 * levels in the red-green-green-blue order WriteMosaic declares.
 */
#include "tests/engine/formats/DngBuilder.h"

#include <tiffio.h>

#include <algorithm>

#include "tests/engine/support/CodecReference.h"
#include "tests/support/TestSupport.h"

namespace {

// XYZ to the camera's colours: the sRGB primaries, so that the camera sees as sRGB does.
const float ColorMatrix[9] = {3.2406f, -1.5372f, -0.4986f, -0.9689f, 1.8758f, 0.0415f, 0.0557f, -0.2040f, 1.0570f};

// libtiff takes some of these tags with a count and some without, by its own field table.
template <class T>
bool SetArray(TIFF* Tif, ttag_t Tag, int Count, const T* Values) {
  const TIFFField* field = TIFFFieldWithTag(Tif, Tag);
  // A tag libtiff has no field for fails the write rather than being set blind.
  if (!field) return false;
  // TIFFSetField reports success as 1, so any other value counts as failure.
  return TIFFFieldPassCount(field) ? TIFFSetField(Tif, Tag, Count, Values) == 1 : TIFFSetField(Tif, Tag, Values) == 1;
}

bool WriteCameraTags(TIFF* Tif, const TDngRecipe& R) {
  static const Byte version[4] = {1, 4, 0, 0};
  return SetArray(Tif, TIFFTAG_DNGVERSION, 4, version) && TIFFSetField(Tif, TIFFTAG_MAKE, R.Make.c_str()) &&
         TIFFSetField(Tif, TIFFTAG_MODEL, R.Model.c_str()) &&
         TIFFSetField(Tif, TIFFTAG_UNIQUECAMERAMODEL, (R.Make + " " + R.Model).c_str()) &&
         SetArray(Tif, TIFFTAG_COLORMATRIX1, 9, ColorMatrix) && TIFFSetField(Tif, TIFFTAG_CALIBRATIONILLUMINANT1, 21) &&
         SetArray(Tif, TIFFTAG_ASSHOTNEUTRAL, 3, R.AsShotNeutral);
}

bool WritePreview(TIFF* Tif, const TDngRecipe& R) {
  // A copy, because TIFFWriteRawStrip takes a non-const buffer.
  std::vector<Byte> jpeg = R.PreviewJpeg;
  return TIFFSetField(Tif, TIFFTAG_SUBFILETYPE, FILETYPE_REDUCEDIMAGE) &&
         TIFFSetField(Tif, TIFFTAG_IMAGEWIDTH, R.PreviewWidth) && TIFFSetField(Tif, TIFFTAG_IMAGELENGTH, R.PreviewHeight) &&
         TIFFSetField(Tif, TIFFTAG_BITSPERSAMPLE, 8) && TIFFSetField(Tif, TIFFTAG_SAMPLESPERPIXEL, 3) &&
         TIFFSetField(Tif, TIFFTAG_COMPRESSION, COMPRESSION_JPEG) &&
         TIFFSetField(Tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR) &&
         TIFFSetField(Tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
         TIFFSetField(Tif, TIFFTAG_ROWSPERSTRIP, R.PreviewHeight) &&
         TIFFWriteRawStrip(Tif, 0, jpeg.data(), tmsize_t(jpeg.size())) == tmsize_t(jpeg.size());
}

bool WriteMosaic(TIFF* Tif, const TDngRecipe& R) {
  const std::uint16_t dim[2] = {2, 2};
  // Colour indices 0, 1, 2 for red, green, blue, matching BayerMosaic's c = (y & 1) + (x & 1).
  const Byte pattern[4] = {0, 1, 1, 2};
  const float black = float(R.BlackLevel);
  const std::uint32_t white = std::uint32_t(R.WhiteLevel);
  std::vector<std::uint16_t> mosaic = R.Mosaic;
  // Two bytes per 16-bit sample: 48 x 32 samples make 3072 bytes.
  const std::int64_t all = std::int64_t(mosaic.size()) * 2;
  // A negative DataBytes writes the whole mosaic; otherwise at most that many bytes, so a strip
  // can be cut short (half of it when DataBytes equals the sample count) while the header keeps
  // the full size.
  const tmsize_t bytes = tmsize_t(R.DataBytes < 0 ? all : std::min(R.DataBytes, all));
  return TIFFSetField(Tif, TIFFTAG_SUBFILETYPE, 0) && TIFFSetField(Tif, TIFFTAG_IMAGEWIDTH, R.Width) &&
         TIFFSetField(Tif, TIFFTAG_IMAGELENGTH, R.Height) && TIFFSetField(Tif, TIFFTAG_BITSPERSAMPLE, 16) &&
         TIFFSetField(Tif, TIFFTAG_SAMPLESPERPIXEL, 1) && TIFFSetField(Tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE) &&
         TIFFSetField(Tif, TIFFTAG_PHOTOMETRIC, 32803) && TIFFSetField(Tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
         TIFFSetField(Tif, TIFFTAG_ROWSPERSTRIP, R.Height) && TIFFSetField(Tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
         SetArray(Tif, TIFFTAG_CFAREPEATPATTERNDIM, 2, dim) && SetArray(Tif, TIFFTAG_CFAPATTERN, 4, pattern) &&
         SetArray(Tif, TIFFTAG_BLACKLEVEL, 1, &black) && SetArray(Tif, TIFFTAG_WHITELEVEL, 1, &white) &&
         TIFFWriteRawStrip(Tif, 0, mosaic.data(), bytes) == bytes;
}

}  // namespace

std::vector<Byte> MakeDng(const TDngRecipe& Recipe) {
  TempDir dir;
  const std::string path = dir.File("made.dng");
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  // An empty result marks any failure, here and after any failed step below.
  if (!tif) return {};
  bool ok = WriteCameraTags(tif, Recipe);
  if (!Recipe.PreviewJpeg.empty()) {
    // IFD 0 is the preview; the next directory libtiff writes becomes its sub-IFD.
    std::uint64_t subIfd[1] = {0};
    ok = ok && TIFFSetField(tif, TIFFTAG_SUBIFD, 1, subIfd) && WritePreview(tif, Recipe) && TIFFWriteDirectory(tif);
  }
  ok = ok && WriteMosaic(tif, Recipe) && TIFFWriteDirectory(tif);
  // Closing flushes the directories to disk before the file is read back.
  TIFFClose(tif);
  return ok ? ReadFileBytes(path) : std::vector<Byte>();
}

std::vector<std::uint16_t> BayerMosaic(const TSamples& Rgb, int Black, int White) {
  std::vector<std::uint16_t> mosaic;
  mosaic.reserve(std::size_t(Rgb.Width) * std::size_t(Rgb.Height));
  for (int y = 0; y < Rgb.Height; ++y)
    for (int x = 0; x < Rgb.Width; ++x) {
      // Red on even rows and columns, blue on odd ones, green between.
      const int c = (y & 1) + (x & 1);
      const int v = Rgb.At(x, y, c);
      // Scales 0..Max onto Black..White with rounding to nearest: v = 128, Max = 255, Black = 64,
      // White = 1023 gives 64 + (128 * 959 + 127) / 255 = 64 + 481 = 545.
      mosaic.push_back(std::uint16_t(Black + (std::int64_t(v) * (White - Black) + Rgb.Max / 2) / Rgb.Max));
    }
  return mosaic;
}
