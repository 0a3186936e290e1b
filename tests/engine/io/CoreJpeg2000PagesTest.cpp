// The IO component's JPEG 2000, PostScript and PDF methods: the JPEG 2000 frame, whose worker
// leaves the finish event to its callers, the aborting byte around the files, FileName and
// FileType by the method rather than by the file's form, the target made 24-bit by the saves,
// failed saves that keep the old file, the generic operations and the asynchronous start.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/io/CoreMK.h"
#include "engine/io/FileFormats.h"
#include "platform/rtl/Files.h"
#include "tests/engine/io/FakeView.h"
#include "tests/engine/support/IOTestSupport.h"
#include "tests/engine/support/PictureSupport.h"

namespace {

std::vector<Byte> Bytes(TMemoryStream& S) { return std::vector<Byte>(S.Memory(), S.Memory() + S.Size()); }

// A 9 x 7 picture saved as JP2 (Format 0) or a codestream (1).
std::vector<Byte> Jpeg2000Data(Integer Format) {
  TMxOrvkCoreMK writer(nullptr);
  FillTestPicture(*writer.Bitmap(), 9, 7);
  TMemoryStream out;
  writer.DoSaveJpeg2000(out, Format);
  return Bytes(out);
}

struct TCounted {
  TMxOrvkCoreMK Io{nullptr};
  int Finished = 0;
  TCounted() {
    Io.OnFinishWork = [this](TObject*) { ++Finished; };
  }
};

}  // namespace

TEST(CoreJpeg2000, LoadsNameTheirOwnTypeAndFinishOnce) {
  TempDir dir;
  const std::vector<Byte> jp2 = Jpeg2000Data(0), j2k = Jpeg2000Data(1);
  const struct {
    const char* Name;
    const std::vector<Byte>* Data;
    bool File;
    TMXORVFileType Type;
  } cases[] = {{"LoadFromFileJP2", &jp2, true, ioJP2},     {"LoadFromFileJ2K", &j2k, true, ioJ2K},
               {"LoadFromStreamJP2", &jp2, false, ioJP2}, {"LoadFromStreamJ2K", &j2k, false, ioJ2K},
               // Either method reads either form; the type is the method's.
               {"LoadFromFileJ2K of a JP2", &jp2, true, ioJ2K}, {"LoadFromStreamJP2 of a codestream", &j2k, false, ioJP2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TCounted t;
    t.Io.SetAborting(1);
    t.Io.Params().FileName = "before";
    const std::string path = dir.File("picture");
    WriteFileBytes(path, *c.Data);
    TMXORVMemStream stream(c.Data->data(), Int64(c.Data->size()));
    std::string nameAtFinish = "unset";
    t.Io.OnFinishWork = [&](TObject*) {
      ++t.Finished;
      nameAtFinish = t.Io.Params().FileName;
    };
    if (c.File)
      c.Type == ioJP2 ? t.Io.LoadFromFileJP2(path) : t.Io.LoadFromFileJ2K(path);
    else
      c.Type == ioJP2 ? t.Io.LoadFromStreamJP2(stream) : t.Io.LoadFromStreamJ2K(stream);
    EXPECT_EQ(t.Io.Aborting(), 0);
    EXPECT_EQ(t.Finished, 1);
    EXPECT_EQ(t.Io.Bitmap()->Width(), 9);
    EXPECT_EQ(t.Io.Params().FileType, c.Type);
    // The file loads name the file before the finish event tells of it.
    EXPECT_EQ(nameAtFinish, c.File ? path : "");
    EXPECT_EQ(t.Io.Params().FileName, c.File ? path : "");
  }

  // The worker: no finish event and no file type, the name emptied.
  TCounted worker;
  worker.Io.Params().FileType = 99;
  worker.Io.Params().FileName = "before";
  TMXORVMemStream stream(jp2.data(), Int64(jp2.size()));
  worker.Io.DoLoadJpeg2000(stream);
  EXPECT_EQ(worker.Finished, 0);
  EXPECT_EQ(worker.Io.Aborting(), 0);
  EXPECT_EQ(worker.Io.Bitmap()->Width(), 9);
  EXPECT_EQ(worker.Io.Params().FileType, 99);
  EXPECT_EQ(worker.Io.Params().FileName, "");
}

TEST(CoreJpeg2000, NoTargetBadDataAndFilesThatCannotBeOpened) {
  TempDir dir;
  const std::vector<Byte> jp2 = Jpeg2000Data(0), junk(60, 'z');
  WriteFileBytes(dir.File("good.jp2"), jp2);
  WriteFileBytes(dir.File("junk.jp2"), junk);

  // Without a target: the worker returns silently, the callers finish; the file was opened.
  TCounted none;
  none.Io.UseBitmap(nullptr);
  TMXORVMemStream stream(jp2.data(), Int64(jp2.size()));
  none.Io.SetAborting(7);
  none.Io.DoLoadJpeg2000(stream);
  EXPECT_EQ(none.Finished, 0);
  EXPECT_EQ(none.Io.Aborting(), 7);
  none.Io.LoadFromStreamJP2(stream);
  EXPECT_EQ(none.Finished, 1);
  EXPECT_EQ(none.Io.Aborting(), 0);
  none.Io.SetAborting(7);
  none.Io.LoadFromFileJ2K(dir.File("good.jp2"));
  EXPECT_EQ(none.Finished, 2);
  EXPECT_EQ(none.Io.Aborting(), 0);

  // Bad data: Aborting, the event, the type; the target keeps what it had.
  TCounted bad;
  FillTestPicture(*bad.Io.Bitmap(), 5, 5);
  bad.Io.LoadFromFileJP2(dir.File("junk.jp2"));
  EXPECT_EQ(bad.Io.Aborting(), 1);
  EXPECT_EQ(bad.Finished, 1);
  EXPECT_EQ(bad.Io.Params().FileType, ioJP2);
  EXPECT_EQ(bad.Io.Bitmap()->Width(), 5);

  // A file that cannot be opened: the event first, with Aborting 1, then the exception.
  TCounted missing;
  missing.Io.Params().FileName = "before";
  EXPECT_ANY_THROW(missing.Io.LoadFromFileJP2(dir.File("no folder/a.jp2")));
  EXPECT_EQ(missing.Finished, 1);
  EXPECT_EQ(missing.Io.Aborting(), 1);
  EXPECT_EQ(missing.Io.Params().FileName, "before");
}

TEST(CoreJpeg2000, SavesMakeTheTarget24BitAndNameTheFile) {
  TempDir dir;
  auto grey = SmoothPicture(12, 10, ie8g);
  TCounted t;
  t.Io.UseBitmap(grey.get());
  const std::string path = dir.File("saved.j2k");
  t.Io.SaveToFileJ2K(path);
  EXPECT_EQ(t.Io.Aborting(), 0);
  EXPECT_EQ(t.Finished, 1);
  EXPECT_EQ(grey->PixelFormat(), ie24RGB);
  EXPECT_EQ(t.Io.Params().FileType, ioJ2K);
  EXPECT_EQ(t.Io.Params().FileName, path);
  const std::vector<Byte> file = ReadFileBytes(path);
  ASSERT_GE(file.size(), 4u);
  EXPECT_EQ(file[0], 0xFF);
  EXPECT_EQ(file[1], 0x4F);
  TMxOrvkCoreMK back(nullptr);
  back.LoadFromFile(path);
  EXPECT_EQ(back.Aborting(), 0);
  EXPECT_EQ(back.Params().FileType, ioJ2K);
  EXPECT_EQ(PixelBytes(*back.Bitmap()), PixelBytes(*grey));

  // Stream saves finish and leave the record's name; the worker does not finish.
  t.Io.Params().FileName = "before";
  TMemoryStream stream;
  t.Io.SaveToStreamJP2(stream);
  EXPECT_EQ(t.Finished, 2);
  EXPECT_EQ(t.Io.Params().FileName, "before");
  EXPECT_GT(stream.Size(), 12);
  TMemoryStream worker;
  t.Io.DoSaveJpeg2000(worker, 1);
  EXPECT_EQ(t.Finished, 2);
  EXPECT_EQ(Bytes(worker).size(), file.size());

  // A file that cannot be made: Aborting 1 first, no event.
  TCounted missing;
  FillTestPicture(*missing.Io.Bitmap(), 4, 4);
  EXPECT_ANY_THROW(missing.Io.SaveToFileJP2(dir.File("no folder/a.jp2")));
  EXPECT_EQ(missing.Io.Aborting(), 1);
  EXPECT_EQ(missing.Finished, 0);
}

TEST(CorePages, SavesByMethodAndByName) {
  TempDir dir;
  const struct {
    const char* Name;
    TMXORVFileType Type;
    const char* Start;
  } cases[] = {{"page.ps", ioPS, "%!PS-Adobe-3.0\n"}, {"page.EPS", ioPS, "%!PS-Adobe-3.0\n"}, {"page.pdf", ioPDF, "%PDF-1.4\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto grey = SmoothPicture(12, 10, ie8g);
    TCounted t;
    t.Io.UseBitmap(grey.get());
    const std::string path = dir.File(c.Name);
    t.Io.SaveToFile(path);
    EXPECT_EQ(t.Io.Aborting(), 0);
    EXPECT_EQ(t.Finished, 1);
    EXPECT_EQ(grey->PixelFormat(), ie24RGB);
    EXPECT_EQ(t.Io.Params().FileType, c.Type);
    EXPECT_EQ(t.Io.Params().FileName, path);
    const std::vector<Byte> file = ReadFileBytes(path);
    EXPECT_EQ(std::string(file.begin(), file.begin() + std::ptrdiff_t(std::strlen(c.Start))), c.Start);
    // The stream methods write the same, leaving the record's name alone.
    TMemoryStream stream;
    t.Io.Params().FileName = "before";
    c.Type == ioPS ? t.Io.SaveToStreamPS(stream) : t.Io.SaveToStreamPDF(stream);
    EXPECT_EQ(Bytes(stream), file);
    EXPECT_EQ(t.Io.Params().FileName, "before");
    EXPECT_EQ(t.Finished, 2);
  }

  // A file that cannot be made: no event, and Aborting left as it was.
  TCounted missing;
  FillTestPicture(*missing.Io.Bitmap(), 4, 4);
  missing.Io.SetAborting(7);
  EXPECT_ANY_THROW(missing.Io.SaveToFilePDF(dir.File("no folder/a.pdf")));
  EXPECT_EQ(missing.Io.Aborting(), 7);
  EXPECT_EQ(missing.Finished, 0);
  // Nothing is pending to close.
  missing.Io.ClosePSFile();
  missing.Io.ClosePDFFile();
  EXPECT_EQ(missing.Finished, 0);
}

TEST(CorePages, FailedSavesKeepTheOldFile) {
  TempDir dir;
  const std::vector<Byte> old = {'o', 'l', 'd'};
  const struct {
    const char* Name;
    void (*Spoil)(TMxOrvkCoreMK&);
  } cases[] = {
      {"old.ps", [](TMxOrvkCoreMK& c) { c.Params().PsPaperWidth = 0; }},
      {"old.pdf", [](TMxOrvkCoreMK& c) { c.Params().PdfCompression = 9; }},
      // Stopped from the progress event half way.
      {"old.jp2", [](TMxOrvkCoreMK& c) {
         c.OnProgress = [&c](TObject*, Integer Percent) {
           if (Percent >= 50) c.SetAborting(1);
         };
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = dir.File(c.Name);
    WriteFileBytes(path, old);
    TMxOrvkCoreMK io(nullptr);
    io.Bitmap()->AssignImage(*SmoothPicture(1100, 40, ie24RGB));
    c.Spoil(io);
    io.SaveToFile(path);
    EXPECT_EQ(io.Aborting(), 1);
    EXPECT_EQ(ReadFileBytes(path), old);
  }
}

TEST(CoreJpeg2000, GenericOperationsAndTheAsynchronousStart) {
  TempDir dir;
  const std::vector<Byte> jp2 = Jpeg2000Data(0), j2k = Jpeg2000Data(1);
  const struct {
    const char* Name;
    const std::vector<Byte>* Data;
    TMXORVFileType Type;
  } files[] = {{"a.jp2", &jp2, ioJP2}, {"a.J2K", &j2k, ioJ2K}, {"a.jpc", &j2k, ioJ2K}, {"a.j2c", &j2k, ioJ2K}};
  for (const auto& f : files) {
    SCOPED_TRACE(f.Name);
    const std::string path = dir.File(f.Name);
    WriteFileBytes(path, *f.Data);
    TMxOrvkCoreMK byName(nullptr);
    byName.LoadFromFile(path);
    EXPECT_EQ(byName.Aborting(), 0);
    EXPECT_EQ(byName.Params().FileType, f.Type);
    EXPECT_EQ(byName.Bitmap()->Width(), 9);
    TMxOrvkCoreMK byContent(nullptr);
    byContent.LoadFromBuffer(f.Data->data(), Integer(f.Data->size()), 0);
    EXPECT_EQ(byContent.Params().FileType, f.Type);
    EXPECT_EQ(byContent.Bitmap()->Width(), 9);
  }
  TMxOrvkCoreMK saver(nullptr);
  FillTestPicture(*saver.Bitmap(), 9, 7);
  TMemoryStream byType;
  saver.SaveToStream(byType, ioJ2K);
  EXPECT_EQ(Bytes(byType), j2k);

  // On a worker for a foreign target, with the resolution passed to the view.
  TMXORVBitmap target;
  TFakeView view;
  view.engine_ = &target;
  TCounted t;
  t.Io.SetAttachedMxOrvkCore(&view);
  t.Io.SetAsyncMode(true);
  std::thread::id finishedOn;
  t.Io.OnFinishWork = [&](TObject*) {
    ++t.Finished;
    finishedOn = std::this_thread::get_id();
  };
  int setDpi = 0;
  view.OnSetDpi = [&](Integer, Integer) { ++setDpi; };
  t.Io.LoadFromFileJP2(dir.File("a.jp2"));
  t.Io.WaitForIOThreads(false);
  EXPECT_EQ(t.Io.Aborting(), 0);
  EXPECT_EQ(t.Finished, 1);
  EXPECT_NE(finishedOn, std::this_thread::get_id());
  EXPECT_EQ(target.Width(), 9);
  EXPECT_EQ(setDpi, 1);
}
