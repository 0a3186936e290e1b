// The camera RAW reader against dcraw, a decoder of its own: small DNGs made with libtiff are
// developed with the record's options and with the matching dcraw switches, and must agree
// within a rounding tolerance. Then the embedded preview through our JPEG reader, the
// parameters-only read, and hostile files.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/formats/cameraraw/CameraRawReader.h"
#include "tests/engine/formats/DngBuilder.h"
#include "tests/engine/formats/SamplePictures.h"
#include "tests/engine/support/IOTestSupport.h"
#include "tests/engine/support/PictureSupport.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int Width = 48, Height = 32;

TDngRecipe SceneRecipe(int Black = 0) {
  TDngRecipe r;
  r.Width = Width;
  r.Height = Height;
  r.BlackLevel = Black;
  r.Mosaic = BayerMosaic(PatternSamples(Width, Height, 3, 8), Black, r.WhiteLevel);
  return r;
}

void Read(const std::vector<Byte>& File, TReadTarget& T, bool ParamsOnly = false) {
  TMXORVMemStream stream(File.data(), Int64(File.size()));
  LoadCameraRaw(stream, &T.Bitmap, T.Params, T.Progress, ParamsOnly);
}

// dcraw's development of File with Switches: its PPM, 8 or 16 bits a sample.
TSamples Dcraw(const std::string& File, const std::vector<std::string>& Switches) {
  std::vector<std::string> command = {"dcraw"};
  command.insert(command.end(), Switches.begin(), Switches.end());
  command.push_back(File);
  std::string output;
  EXPECT_EQ(RunProgram(command, &output), 0) << output;
  return ReadPnm(File.substr(0, File.size() - 4) + ".ppm");
}

// The white balance dcraw settles on for File with Switches ("multipliers" of its report).
std::vector<double> DcrawMultipliers(const std::string& File, const std::vector<std::string>& Switches) {
  std::string command = "dcraw -v -c";
  for (const std::string& s : Switches) command += " " + s;
  std::string output;
  EXPECT_EQ(RunProgram({"sh", "-c", command + " '" + File + "' 2>&1 >/dev/null"}, &output), 0);
  std::istringstream in(output.substr(output.find("multipliers") + 11));
  std::vector<double> m(4);
  for (double& v : m) in >> v;
  return m;
}

// The mean difference of all samples; the sizes must agree.
double MeanSampleDifference(const TSamples& A, const TSamples& B) {
  double sum = 0;
  for (std::size_t i = 0; i < A.V.size() && i < B.V.size(); ++i) sum += std::abs(A.V[i] - B.V[i]);
  return A.V.empty() ? 0 : sum / double(A.V.size());
}

struct TOptionCase {
  const char* Name;
  const std::string* File;
  std::function<void(TIOParamsVals&)> Set;
  std::vector<std::string> Switches;
  TMXORVPixelFormat Format;
  int Width, Height;
  // The largest and the mean difference allowed: a rounding step, a little more where a
  // multiplier passes through text, and for AHD, whose border and homogeneity details LibRaw
  // changed, a few outliers. All well below what a missed option changes (checked below).
  int Most;
  double Mean;
};

}  // namespace

TEST(CameraRawReader, DevelopsAsDcrawDoes) {
  TempDir dir;
  const std::string scene = dir.File("scene.dng"), cast = dir.File("cast.dng");
  WriteFileBytes(scene, MakeDng(SceneRecipe(64)));
  // A scene under warm light: red strong, blue weak.
  TDngRecipe warm = SceneRecipe();
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      std::uint16_t& v = warm.Mosaic[std::size_t(y * Width + x)];
      if ((x & 1) == (y & 1)) v = std::uint16_t(v * (x & 1 ? 0.35 : 1.0));
    }
  WriteFileBytes(cast, MakeDng(warm));
  // The record's defaults are gamma 0.6 (dcraw's -g takes its inverse) and quick interpolation.
  const std::vector<std::string> base = {"-g", "1.6666667", "4.5"};
  auto with = [&](std::vector<std::string> More) {
    More.insert(More.begin(), base.begin(), base.end());
    return More;
  };
  // Red and blue scaled over the daylight balance: dcraw gets the scaled multipliers.
  std::vector<double> daylight = DcrawMultipliers(scene, with({"-q", "0"}));
  std::vector<std::string> scaled = {"-q", "0", "-r"};
  for (int c = 0; c < 4; ++c) {
    const double factor = c == 0 ? 1.5 : c == 2 ? 0.75 : 1;
    scaled.push_back(std::to_string(daylight[std::size_t(c)] * factor));
  }
  const TOptionCase cases[] = {
      {"the record's defaults", &scene, [](TIOParamsVals&) {}, with({"-q", "0"}), ie24RGB, Width, Height, 1, 0.1},
      {"AHD and the camera's balance", &scene, [](TIOParamsVals& p) { p.RawQuickInterpolate = 0, p.RawUseCameraWB = 1; },
       with({"-q", "3", "-w"}), ie24RGB, Width, Height, 32, 0.5},
      {"automatic balance", &cast, [](TIOParamsVals& p) { p.RawUseAutoWB = 1; }, with({"-q", "0", "-a"}), ie24RGB,
       Width, Height, 1, 0.5},
      {"brightness 1.5", &scene, [](TIOParamsVals& p) { p.RawBrightness = 1.5; }, with({"-q", "0", "-b", "1.5"}),
       ie24RGB, Width, Height, 1, 0.1},
      {"half size", &scene, [](TIOParamsVals& p) { p.RawHalfSize = 1; }, with({"-h"}), ie24RGB, Width / 2, Height / 2,
       1, 0.1},
      {"16 bits, gamma 0.45", &scene, [](TIOParamsVals& p) { p.RawOutputBitsPerSample = 16, p.RawGamma = 0.45; },
       {"-q", "0", "-6"}, ieRGB48, Width, Height, 16, 4},
      {"four-colour RGB", &scene, [](TIOParamsVals& p) { p.RawFourColorRGB = 1; }, with({"-q", "0", "-f"}), ie24RGB,
       Width, Height, 1, 0.1},
      {"user black", &scene, [](TIOParamsVals& p) { p.RawUserBlack = 300; }, with({"-q", "0", "-k", "300"}), ie24RGB,
       Width, Height, 1, 0.1},
      {"red and blue scales", &scene, [](TIOParamsVals& p) { p.RawRedScale = 1.5, p.RawBlueScale = 0.75; },
       with(scaled), ie24RGB, Width, Height, 1, 0.5},
  };
  for (const TOptionCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TReadTarget t;
    c.Set(t.Params);
    Read(ReadFileBytes(*c.File), t);
    EXPECT_EQ(t.Aborting, 0);
    ASSERT_EQ(t.Bitmap.PixelFormat(), c.Format);
    EXPECT_EQ(t.Bitmap.Width(), c.Width);
    EXPECT_EQ(t.Bitmap.Height(), c.Height);
    EXPECT_EQ(t.Params.Width, c.Width);
    EXPECT_EQ(t.Params.SamplesPerPixel, 3);
    EXPECT_EQ(t.Params.BitsPerSample, c.Format == ieRGB48 ? 16 : 8);
    EXPECT_EQ(t.Params.RawCamera, "Pixolen Test Rig");
    const TSamples reference = Dcraw(*c.File, c.Switches);
    const TSamples ours = SamplesOf(t.Bitmap);
    ASSERT_EQ(reference.Max, ours.Max);
    EXPECT_LE(MaxSampleDifference(ours, reference), c.Most);
    EXPECT_LE(MeanSampleDifference(ours, reference), c.Mean);
    EXPECT_FALSE(t.Reports.empty());
  }
  // What the tolerances guard against: the options change the picture by far more.
  EXPECT_GT(MeanSampleDifference(Dcraw(cast, with({"-q", "0", "-a"})), Dcraw(cast, with({"-q", "0"}))), 20);
  EXPECT_GT(MeanSampleDifference(Dcraw(scene, with({"-q", "3", "-w"})), Dcraw(scene, with({"-q", "0", "-w"}))), 2);
}

TEST(CameraRawReader, ThePreviewThroughTheJpegReader) {
  TJpegRecipe jpeg;
  jpeg.Width = 24;
  jpeg.Height = 16;
  jpeg.WriteJfif = false;
  jpeg.Rows = TestPictureRGB(24, 16);
  TDngRecipe recipe = SceneRecipe();
  recipe.PreviewJpeg = RefEncodeJpeg(jpeg);
  recipe.PreviewWidth = 24;
  recipe.PreviewHeight = 16;
  const std::vector<Byte> file = MakeDng(recipe);
  TRefImage preview;
  TRefJpegInfo info;
  ASSERT_TRUE(RefDecodeJpeg(recipe.PreviewJpeg, preview, info));

  // The preview as the picture.
  TReadTarget only;
  only.Params.RawExifThumbnailOnly = 1;
  Read(file, only);
  EXPECT_EQ(only.Aborting, 0);
  ASSERT_EQ(only.Bitmap.Width(), 24);
  EXPECT_EQ(only.Params.Width, 24);
  EXPECT_LE(MaxDifference(only.Bitmap, preview, false), 1);

  // The preview beside the developed picture; none without one.
  TReadTarget both;
  both.Params.RawGetExifThumbnail = 1;
  Read(file, both);
  EXPECT_EQ(both.Aborting, 0);
  EXPECT_EQ(both.Bitmap.Width(), Width);
  ASSERT_TRUE(both.Params.ExifThumbnail);
  EXPECT_LE(MaxDifference(*both.Params.ExifThumbnail, preview, false), 1);
  TReadTarget none;
  none.Params.RawGetExifThumbnail = 1;
  Read(MakeDng(SceneRecipe()), none);
  EXPECT_EQ(none.Aborting, 0);
  EXPECT_FALSE(none.Params.ExifThumbnail);
  // Asked for the preview alone, a file without one aborts.
  TReadTarget missing;
  missing.Params.RawExifThumbnailOnly = 1;
  Read(MakeDng(SceneRecipe()), missing);
  EXPECT_EQ(missing.Aborting, 1);
}

TEST(CameraRawReader, ParametersOnly) {
  TReadTarget t;
  t.Bitmap.Allocate(3, 3, ie8g);
  const Cardinal allocations = t.Bitmap.AllocationCount();
  t.Params.RawHalfSize = 1;
  Read(MakeDng(SceneRecipe()), t, true);
  EXPECT_EQ(t.Aborting, 0);
  EXPECT_EQ(t.Params.Width, Width / 2);
  EXPECT_EQ(t.Params.Height, Height / 2);
  EXPECT_EQ(t.Params.RawCamera, "Pixolen Test Rig");
  EXPECT_EQ(t.Bitmap.AllocationCount(), allocations);
  EXPECT_EQ(t.Bitmap.Width(), 3);
}

TEST(CameraRawReader, HostileFilesAbort) {
  auto cut = [] {
    TDngRecipe r = SceneRecipe();
    r.DataBytes = Int64(r.Mosaic.size());
    return MakeDng(r);
  };
  auto huge = [] {
    // A header of 20000 x 20000 over a few kilobytes of data.
    TDngRecipe r = SceneRecipe();
    r.Width = r.Height = 20000;
    return MakeDng(r);
  };
  const struct {
    const char* Name;
    std::vector<Byte> File;
  } refused[] = {
      {"junk", std::vector<Byte>(4000, 'j')},
      {"empty", {}},
      {"a size the data cannot fill", huge()},
      {"a TIFF header alone", {'I', 'I', 42, 0, 8, 0, 0, 0}},
      {"a strip shorter than the mosaic", cut()},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.Name);
    TReadTarget t;
    t.Bitmap.Allocate(2, 2, ie8g);
    const Cardinal allocations = t.Bitmap.AllocationCount();
    Read(c.File, t);
    EXPECT_EQ(t.Aborting, 1);
    EXPECT_EQ(t.Bitmap.AllocationCount(), allocations);
  }
}
