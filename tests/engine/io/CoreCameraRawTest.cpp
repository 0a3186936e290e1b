// The IO component's camera RAW loads: the worker frame around the reader, the registry step of
// DoLoadRAW (the row of the extension "RAW" decides who reads the stream), and the generic
// operations reaching it by extension.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/io/CoreMK.h"
#include "engine/io/FileFormats.h"
#include "tests/engine/formats/DngBuilder.h"
#include "tests/engine/io/FakeView.h"
#include "tests/engine/support/IOTestSupport.h"
#include "tests/engine/support/PictureSupport.h"

namespace {

// Raw decoders take nothing below 22 pixels a side for a picture.
std::vector<Byte> SmallDng() {
  TDngRecipe r;
  r.Width = 32;
  r.Height = 24;
  r.Mosaic = BayerMosaic(PatternSamples(32, 24, 3, 8), 0, r.WhiteLevel);
  return MakeDng(r);
}

// Puts the built-in registry back, whatever a test did to it.
struct TRegistryRestorer {
  ~TRegistryRestorer() { RegisterBuiltInFileFormats(); }
};

}  // namespace

TEST(CoreCameraRaw, LoadsInTheWorkerFrame) {
  TempDir dir;
  const std::vector<Byte> dng = SmallDng();
  const std::string path = dir.File("shot.nef");
  WriteFileBytes(path, dng);

  TMXORVBitmap target;
  TFakeView view;
  view.engine_ = &target;
  TMxOrvkCoreMK io(nullptr);
  io.SetAttachedMxOrvkCore(&view);
  int finished = 0, setDpi = 0;
  std::string nameAtFinish = "unset";
  io.OnFinishWork = [&](TObject*) {
    ++finished;
    nameAtFinish = io.Params().FileName;
  };
  view.OnSetDpi = [&](Integer, Integer) { ++setDpi; };
  io.SetAborting(1);
  io.LoadFromFileRAW(path);
  EXPECT_EQ(io.Aborting(), 0);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(target.Width(), 32);
  EXPECT_EQ(target.PixelFormat(), ie24RGB);
  EXPECT_EQ(io.Params().FileType, ioRAW);
  EXPECT_EQ(io.Params().RawCamera, "Pixolen Test Rig");
  EXPECT_EQ(nameAtFinish, "");
  EXPECT_EQ(io.Params().FileName, path);
  EXPECT_EQ(setDpi, 1);

  // By extension through the generic load, and from a stream.
  TMxOrvkCoreMK byName(nullptr);
  byName.LoadFromFile(path);
  EXPECT_EQ(byName.Aborting(), 0);
  EXPECT_EQ(byName.Params().FileType, ioRAW);
  EXPECT_EQ(byName.Bitmap()->Width(), 32);
  TMxOrvkCoreMK byStream(nullptr);
  TMXORVMemStream stream(dng.data(), Int64(dng.size()));
  byStream.LoadFromStreamRAW(stream);
  EXPECT_EQ(byStream.Aborting(), 0);
  EXPECT_EQ(byStream.Bitmap()->Width(), 32);
  EXPECT_EQ(byStream.Params().FileName, "");

  // Bad data end the frame with Aborting and the type.
  const std::vector<Byte> junk(300, 'q');
  TMXORVMemStream bad(junk.data(), Int64(junk.size()));
  int badFinished = 0;
  byStream.OnFinishWork = [&](TObject*) { ++badFinished; };
  byStream.DoLoadRAW(bad);
  EXPECT_EQ(byStream.Aborting(), 1);
  EXPECT_EQ(badFinished, 1);
  EXPECT_EQ(byStream.Params().FileType, ioRAW);
}

TEST(CoreCameraRaw, TheRegistryRowOfRawDecidesTheReader) {
  TRegistryRestorer restore;
  // Another format registered for "RAW": the stream goes to that format's load.
  UnregisterFileFormat(ioRAW);
  TMXORVFileFormatInfo bmpRow = *FindFileFormatInfo(ioBMP);
  bmpRow.Extensions = "RAW";
  UnregisterFileFormat(ioBMP);
  RegisterFileFormat(bmpRow);
  TMxOrvkCoreMK writer(nullptr);
  FillTestPicture(*writer.Bitmap(), 6, 5);
  TMemoryStream bmp;
  writer.SaveToStreamBMP(bmp);
  bmp.SetPosition(0);
  TMxOrvkCoreMK io(nullptr);
  int finished = 0;
  io.OnFinishWork = [&](TObject*) { ++finished; };
  io.DoLoadRAW(bmp);
  EXPECT_EQ(io.Aborting(), 0);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(io.Params().FileType, ioBMP);
  EXPECT_EQ(io.Bitmap()->Width(), 6);

  // No row for "RAW" at all: a load by an unknown type does nothing.
  UnregisterFileFormat(ioBMP);
  const std::vector<Byte> dng = SmallDng();
  TMXORVMemStream stream(dng.data(), Int64(dng.size()));
  io.SetAborting(5);
  io.DoLoadRAW(stream);
  EXPECT_EQ(io.Aborting(), 5);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(io.Bitmap()->Width(), 6);
}
