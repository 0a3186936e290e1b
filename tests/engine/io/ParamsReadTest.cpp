// The IO component's parameter-only reads: for every type whose stream load has a row in the
// per-format methods, a file of that type read for its parameters gives the record a full load
// gives and ImageMagick's identify sees, and leaves the target, the events and the view alone;
// then the failures: a name whose extension disagrees with the content, a file that cannot be
// opened, a reader that gives up, a type with no reader.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/bitmap/Bitmap.h"
#include "engine/io/CoreMK.h"
#include "engine/io/FileFormats.h"
#include "engine/io/FormatMethods.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "tests/engine/formats/DngBuilder.h"
#include "tests/engine/io/FakeView.h"
#include "tests/engine/support/CodecReference.h"
#include "tests/engine/support/IOTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

std::vector<Byte> Contents(TMemoryStream& Stream) { return std::vector<Byte>(Stream.Memory(), Stream.Memory() + Stream.Size()); }

// A small DNG for camera RAW, which has no writer: a 32 x 24 mosaic rising left to right (raw
// decoders take nothing below 22 pixels a side).
std::vector<Byte> RawSample() {
  TDngRecipe recipe;
  recipe.Width = 32;
  recipe.Height = 24;
  for (int y = 0; y < recipe.Height; ++y)
    for (int x = 0; x < recipe.Width; ++x) recipe.Mosaic.push_back(std::uint16_t(x * 120 + y * 10));
  return MakeDng(recipe);
}

// A picture of every type with a writer, as the type's own writer makes it from a 13 x 9 test
// picture at 150 DPI; camera RAW from RawSample. Empty when there is no sample.
std::vector<Byte> Sample(TMXORVFileType Type) {
  if (Type == ioRAW) return RawSample();
  const TFormatMethods* methods = FormatMethodsOf(Type);
  const TFormatMethods* writer = Type == ioCUR ? FormatMethodsOf(ioICO) : methods;
  if (!writer || !writer->SaveStream) return {};
  TMxOrvkCoreMK io(nullptr);
  FillTestPicture(*io.Bitmap(), 13, 9);
  io.Params().SetDpiX(150);
  io.Params().SetDpiY(150);
  TMemoryStream out;
  writer->SaveStream(io, out);
  std::vector<Byte> bytes = Contents(out);
  // A cursor is an icon directory of type 2.
  if (Type == ioCUR && bytes.size() > 4) bytes[2] = 2;
  return bytes;
}

// Every type whose parameter-only stream reads go to its row.
std::vector<TMXORVFileType> ParamsTypes() {
  std::vector<TMXORVFileType> types;
  for (Integer t = 1; t <= 255; ++t) {
    const TFormatMethods* methods = FormatMethodsOf(TMXORVFileType(t));
    if (methods && methods->LoadStream && ParamsReadThroughStreamLoad(TMXORVFileType(t), true))
      types.push_back(TMXORVFileType(t));
  }
  return types;
}

struct TIdentify {
  bool Ok = false;
  Integer Width = 0, Height = 0;
  double DpiX = 0, DpiY = 0;
  std::string Units;
};

// identify of the file's first picture, read as each registry extension of the type in turn.
TIdentify Identify(const std::string& Path, TMXORVFileType Type) {
  TIdentify id;
  for (Integer i = 0; i < FileFormatExtensionCount(Type); ++i) {
    std::string output;
    const std::string coder = LowerCase(FileFormatExtension(Type, i));
    if (RunProgram({"identify", "-quiet", "-format", "%w %h %x %y %U\n", coder + ":" + Path + "[0]"}, &output) != 0)
      continue;
    std::istringstream in(output);
    in >> id.Width >> id.Height >> id.DpiX >> id.DpiY >> id.Units;
    id.Ok = bool(in);
    if (id.Ok) return id;
  }
  return id;
}

// A component whose target holds a picture the reads must leave as it is.
struct TRig {
  TMxOrvkCoreMK Io{nullptr};
  int Finished = 0;
  std::vector<Integer> Progress;
  TRig() {
    FillTestPicture(*Io.Bitmap(), 5, 4);
    Io.OnFinishWork = [this](TObject*) { ++Finished; };
    Io.OnProgress = [this](TObject*, Integer Percent) { Progress.push_back(Percent); };
  }
  std::vector<Byte> Pixels() {
    std::vector<Byte> bytes;
    for (Integer y = 0; y < Io.Bitmap()->Height(); ++y) {
      const Byte* row = Io.Bitmap()->Scanline(y);
      bytes.insert(bytes.end(), row, row + Io.Bitmap()->RowLen());
    }
    return bytes;
  }
};

}  // namespace

TEST(ParamsRead, EveryFormatGivesTheRecordOfAFullLoadAndTouchesNoPixel) {
  TempDir dir;
  for (TMXORVFileType type : ParamsTypes()) {
    SCOPED_TRACE("file type " + std::to_string(type));
    const std::vector<Byte> bytes = Sample(type);
    if (bytes.empty()) {
      ADD_FAILURE() << "no sample of this type: add one to Sample()";
      continue;
    }
    const std::string path = dir.File("sample." + LowerCase(FileFormatExtension(type, 0)));
    WriteFileBytes(path, bytes);

    TMxOrvkCoreMK loaded(nullptr);
    TMemoryStream loadStream;
    loadStream.WriteBuffer(bytes.data(), Int64(bytes.size()));
    loadStream.SetPosition(0);
    FormatMethodsOf(type)->LoadStream(loaded, loadStream);
    ASSERT_EQ(loaded.Aborting(), 0);
    const TIOParamsVals& full = loaded.Params();

    for (bool fromFile : {false, true}) {
      // Camera RAW reads its parameters from streams only; a file goes to its registry row.
      if (fromFile && !ParamsReadThroughStreamLoad(type, false)) continue;
      SCOPED_TRACE(fromFile ? "ParamsFromFileFormat" : "ParamsFromStreamFormat");
      TRig rig;
      const std::vector<Byte> before = rig.Pixels();
      TMemoryStream stream;
      stream.WriteBuffer(bytes.data(), Int64(bytes.size()));
      stream.SetPosition(0);
      if (fromFile)
        rig.Io.ParamsFromFileFormat(path, type);
      else
        rig.Io.ParamsFromStreamFormat(stream, type);
      const TIOParamsVals& p = rig.Io.Params();
      EXPECT_EQ(rig.Io.Aborting(), 0);
      EXPECT_EQ(p.FileType, type);
      EXPECT_EQ(p.FileName, fromFile ? path : "");
      ExpectSameImageParams(full, p);
      // The target, its size and pixels, and the events: the finish alone (with its 100 %).
      EXPECT_EQ(rig.Io.Bitmap()->Width(), 5);
      EXPECT_EQ(rig.Io.Bitmap()->Height(), 4);
      EXPECT_EQ(rig.Io.Bitmap()->PixelFormat(), ie24RGB);
      EXPECT_EQ(rig.Pixels(), before);
      EXPECT_FALSE(rig.Io.Bitmap()->HasAlphaChannel());
      EXPECT_EQ(rig.Finished, 1);
      EXPECT_EQ(rig.Progress, std::vector<Integer>{100});
    }

    if (type == ioRAW) {
      // ImageMagick hands raw files to ufraw, which Debian does not have: dcraw tells the size.
      std::string output;
      ASSERT_EQ(RunProgram({"dcraw", "-i", "-v", path}, &output), 0);
      const std::size_t at = output.find("Output size:");
      ASSERT_NE(at, std::string::npos) << output;
      std::istringstream size(output.substr(at + 12));
      Integer width = 0, height = 0;
      std::string by;
      size >> width >> by >> height;
      EXPECT_EQ(full.Width, width);
      EXPECT_EQ(full.Height, height);
      continue;
    }
    const TIdentify id = Identify(path, type);
    ASSERT_TRUE(id.Ok) << "identify could not read the sample";
    EXPECT_EQ(full.Width, id.Width);
    EXPECT_EQ(full.Height, id.Height);
    const double perInch = id.Units == "PixelsPerCentimeter" ? 2.54 : 1.0;
    if (id.Units != "Undefined") {
      EXPECT_NEAR(full.DpiX, id.DpiX * perInch, 1.0);
      EXPECT_NEAR(full.DpiY, id.DpiY * perInch, 1.0);
    }
  }
}

TEST(ParamsRead, AnAttachedViewKeepsItsPicture) {
  TempDir dir;
  WriteFileBytes(dir.File("a.png"), Sample(ioPNG));
  TFakeView view;
  TMxOrvkCoreMK io(nullptr);
  io.SetAttachedMxOrvkCore(&view);
  FillTestPicture(*io.Bitmap(), 6, 6);
  int setDpi = 0;
  view.OnSetDpi = [&](Integer, Integer) { ++setDpi; };
  const int updates = view.Updates;
  io.ParamsFromFile(dir.File("a.png"));
  EXPECT_EQ(io.Params().FileType, ioPNG);
  EXPECT_EQ(io.Params().Width, 13);
  EXPECT_EQ(io.Bitmap()->Width(), 6);
  EXPECT_EQ(view.Updates, updates);
  EXPECT_EQ(view.ImageChanges, 0);
  EXPECT_EQ(setDpi, 0);
}

// Failures end with FileType 0 and the one finish event; the target stays.
TEST(ParamsRead, FailuresLeaveFileTypeZero) {
  TempDir dir;
  const std::vector<Byte> png = Sample(ioPNG);
  std::vector<Byte> cut(png.begin(), png.begin() + 20);
  WriteFileBytes(dir.File("png.jpg"), png);
  WriteFileBytes(dir.File("cut.png"), cut);
  struct TCase {
    const char* Name;
    std::function<void(TMxOrvkCoreMK&)> Read;
    Byte Aborting;
    std::string FileName;
  };
  const std::vector<TCase> cases = {
      // The extension check fails: no type, nothing read, the name kept.
      {"a PNG named .jpg", [&](TMxOrvkCoreMK& io) { io.ParamsFromFile(dir.File("png.jpg")); }, 0, dir.File("png.jpg")},
      {"a file that is not there", [&](TMxOrvkCoreMK& io) { io.ParamsFromFileFormat(dir.File("none.png"), ioPNG); }, 1, ""},
      {"a cut header", [&](TMxOrvkCoreMK& io) { io.ParamsFromFileFormat(dir.File("cut.png"), ioPNG); }, 1, dir.File("cut.png")},
      {"a stream of unknown content",
       [&](TMxOrvkCoreMK& io) {
         TMemoryStream stream;
         stream.WriteBuffer("nothing known", 13);
         stream.SetPosition(0);
         io.ParamsFromStream(stream);
       },
       0, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TRig rig;
    const std::vector<Byte> before = rig.Pixels();
    c.Read(rig.Io);
    EXPECT_EQ(rig.Io.Params().FileType, ioUnknown);
    EXPECT_EQ(rig.Io.Aborting(), c.Aborting);
    EXPECT_EQ(rig.Io.Params().FileName, c.FileName);
    EXPECT_EQ(rig.Finished, 1);
    EXPECT_EQ(rig.Pixels(), before);
  }
}

// A registered format's read routine is asked for the parameters alone; an exception from it
// becomes FileType 0 and goes no further.
TEST(ParamsRead, RegisteredFormatsReadThroughTheirRoutine) {
  constexpr TMXORVFileType Own = 200;
  static bool paramsOnly = false;
  static bool raise = false;
  TMXORVFileFormatInfo row;
  row.FileType = Own;
  row.FullName = "test format";
  row.Extensions = "TFX";
  row.ReadFunction = [](TStream&, TMXORVBitmap*, TIOParamsVals& Params, TMXORVProgressRec&, bool ParamsOnly) {
    paramsOnly = ParamsOnly;
    if (raise) throw Exception("bad");
    Params.Width = 321;
  };
  RegisterFileFormat(row);
  for (bool raises : {false, true}) {
    SCOPED_TRACE(raises ? "raising" : "reading");
    raise = raises;
    paramsOnly = false;
    TRig rig;
    TMemoryStream stream;
    stream.WriteBuffer("x", 1);
    stream.SetPosition(0);
    rig.Io.ParamsFromStreamFormat(stream, Own);
    EXPECT_TRUE(paramsOnly);
    EXPECT_EQ(rig.Io.Params().FileType, raises ? ioUnknown : Own);
    if (!raises) {
      EXPECT_EQ(rig.Io.Params().Width, 321);
    }
    EXPECT_EQ(rig.Finished, 1);
  }
  UnregisterFileFormat(Own);
}
