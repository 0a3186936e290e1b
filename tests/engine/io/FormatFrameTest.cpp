// The frame of the IO component's per-format methods, as a table: each BMP, icon, cursor and
// raw pixel method against good data, no target, a file it cannot open or make, bad data and
// the asynchronous start, for the aborting byte, the finish events, FileName and FileType;
// then the generic operations' dispatch to them and what a save leaves behind.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/io/CoreMK.h"
#include "engine/io/FileFormats.h"
#include "platform/rtl/Files.h"
#include "tests/engine/io/FakeView.h"
#include "tests/engine/support/IOTestSupport.h"
#include "tests/engine/support/PictureSupport.h"

namespace {

// Tells how a row's Call uses its two arguments: the file kinds take the path, while stream kinds
// and workers take the stream.
enum class TKind { LoadFile, LoadStream, Worker, SaveFile, SaveStream };

struct TMethod {
  const char* Name;
  TKind Kind;
  bool SelfContained;  // carries the whole frame (else a wrapper around a worker)
  TMXORVFileType FileType;
  // Each lambda ignores whichever argument its kind does not use, so every row can be called the
  // same way.
  std::function<void(TMxOrvkCoreMK&, const std::string&, TStream&)> Call;
};

// Writes V little-endian at At and At + 1. GoodData uses it to set an icon's type field at offset
// 2 to 2, which makes the icon a cursor.
void Put16(std::vector<Byte>& Out, std::size_t At, Word V) {
  Out[At] = Byte(V);
  Out[At + 1] = Byte(V >> 8);
}

// Good data of each type, written by the component's own writers from a test picture.
std::vector<Byte> GoodData(TMXORVFileType Type) {
  // The writer has no owner, and its 9 x 7 picture matches the size TRig puts in the record for
  // raw loads.
  TMxOrvkCoreMK writer(nullptr);
  FillTestPicture(*writer.Bitmap(), 9, 7);
  TMemoryStream out;
  // Raw pixels have no header: 9 x 7 pixels at three bytes each make 189 bytes of 77, read using
  // the record's width and height.
  if (Type == ioBMPRAW) return std::vector<Byte>(9 * 7 * 3, 77);
  // A cursor is written as an icon and patched below, since the component refuses to write
  // cursors.
  writer.SaveToStream(out, Type == ioCUR ? ioICO : Type);
  std::vector<Byte> data(out.Memory(), out.Memory() + out.Size());
  if (Type == ioCUR) Put16(data, 2, 2);
  return data;
}

// The table is built once and kept in a static. Rows marked false call a wrapper around a worker,
// and the Do rows call the workers directly, passing false where a worker takes a second argument.
const std::vector<TMethod>& Methods() {
  using C = TMxOrvkCoreMK;
  static const std::vector<TMethod> methods = {
      {"LoadFromFileBMP", TKind::LoadFile, false, ioBMP, [](C& c, const std::string& f, TStream&) { c.LoadFromFileBMP(f); }},
      {"LoadFromStreamBMP", TKind::LoadStream, false, ioBMP, [](C& c, const std::string&, TStream& s) { c.LoadFromStreamBMP(s); }},
      {"DoLoadBMP", TKind::Worker, false, ioBMP, [](C& c, const std::string&, TStream& s) { c.DoLoadBMP(s); }},
      {"LoadFromFileICO", TKind::LoadFile, true, ioICO, [](C& c, const std::string& f, TStream&) { c.LoadFromFileICO(f); }},
      {"LoadFromStreamICO", TKind::LoadStream, true, ioICO, [](C& c, const std::string&, TStream& s) { c.LoadFromStreamICO(s); }},
      {"LoadFromFileCUR", TKind::LoadFile, true, ioCUR, [](C& c, const std::string& f, TStream&) { c.LoadFromFileCUR(f); }},
      {"LoadFromStreamCUR", TKind::LoadStream, true, ioCUR, [](C& c, const std::string&, TStream& s) { c.LoadFromStreamCUR(s); }},
      {"LoadFromFileBMPRAW", TKind::LoadFile, false, ioBMPRAW,
       [](C& c, const std::string& f, TStream&) { c.LoadFromFileBMPRAW(f); }},
      {"LoadFromStreamBMPRAW", TKind::LoadStream, false, ioBMPRAW,
       [](C& c, const std::string&, TStream& s) { c.LoadFromStreamBMPRAW(s); }},
      {"LoadFromFilePCX", TKind::LoadFile, false, ioPCX, [](C& c, const std::string& f, TStream&) { c.LoadFromFilePCX(f); }},
      {"LoadFromStreamPCX", TKind::LoadStream, false, ioPCX, [](C& c, const std::string&, TStream& s) { c.LoadFromStreamPCX(s); }},
      {"DoLoadPCX", TKind::Worker, false, ioPCX, [](C& c, const std::string&, TStream& s) { c.DoLoadPCX(s, false); }},
      {"LoadFromFileDCX", TKind::LoadFile, false, ioDCX, [](C& c, const std::string& f, TStream&) { c.LoadFromFileDCX(f); }},
      {"LoadFromStreamDCX", TKind::LoadStream, false, ioDCX, [](C& c, const std::string&, TStream& s) { c.LoadFromStreamDCX(s); }},
      {"DoLoadDCX", TKind::Worker, false, ioDCX, [](C& c, const std::string&, TStream& s) { c.DoLoadDCX(s); }},
      {"LoadFromFileTGA", TKind::LoadFile, true, ioTGA, [](C& c, const std::string& f, TStream&) { c.LoadFromFileTGA(f); }},
      {"LoadFromStreamTGA", TKind::LoadStream, true, ioTGA, [](C& c, const std::string&, TStream& s) { c.LoadFromStreamTGA(s); }},
      {"LoadFromFilePXM", TKind::LoadFile, true, ioPXM, [](C& c, const std::string& f, TStream&) { c.LoadFromFilePXM(f); }},
      {"LoadFromStreamPXM", TKind::LoadStream, true, ioPXM, [](C& c, const std::string&, TStream& s) { c.LoadFromStreamPXM(s); }},
      {"LoadFromFileWBMP", TKind::LoadFile, true, ioWBMP, [](C& c, const std::string& f, TStream&) { c.LoadFromFileWBMP(f); }},
      {"LoadFromStreamWBMP", TKind::LoadStream, true, ioWBMP,
       [](C& c, const std::string&, TStream& s) { c.LoadFromStreamWBMP(s); }},
      {"SaveToFileBMP", TKind::SaveFile, false, ioBMP, [](C& c, const std::string& f, TStream&) { c.SaveToFileBMP(f); }},
      {"SaveToStreamBMP", TKind::SaveStream, false, ioBMP, [](C& c, const std::string&, TStream& s) { c.SaveToStreamBMP(s); }},
      {"DoSaveBMP", TKind::Worker, false, ioBMP, [](C& c, const std::string&, TStream& s) { c.DoSaveBMP(s); }},
      {"SaveToFileICO", TKind::SaveFile, true, ioICO, [](C& c, const std::string& f, TStream&) { c.SaveToFileICO(f); }},
      {"SaveToStreamICO", TKind::SaveStream, true, ioICO, [](C& c, const std::string&, TStream& s) { c.SaveToStreamICO(s); }},
      {"LoadFromFileTIFF", TKind::LoadFile, false, ioTIFF, [](C& c, const std::string& f, TStream&) { c.LoadFromFileTIFF(f); }},
      {"LoadFromStreamTIFF", TKind::LoadStream, false, ioTIFF, [](C& c, const std::string&, TStream& s) { c.LoadFromStreamTIFF(s); }},
      {"DoLoadTIFF", TKind::Worker, false, ioTIFF, [](C& c, const std::string&, TStream& s) { c.DoLoadTIFF(s, false); }},
      {"SaveToFileTIFF", TKind::SaveFile, true, ioTIFF, [](C& c, const std::string& f, TStream&) { c.SaveToFileTIFF(f); }},
      {"SaveToStreamTIFF", TKind::SaveStream, true, ioTIFF, [](C& c, const std::string&, TStream& s) { c.SaveToStreamTIFF(s); }},
      {"LoadFromFileGIF", TKind::LoadFile, false, ioGIF, [](C& c, const std::string& f, TStream&) { c.LoadFromFileGIF(f); }},
      {"LoadFromStreamGIF", TKind::LoadStream, false, ioGIF, [](C& c, const std::string&, TStream& s) { c.LoadFromStreamGIF(s); }},
      {"DoLoadGIF", TKind::Worker, false, ioGIF, [](C& c, const std::string&, TStream& s) { c.DoLoadGIF(s); }},
      {"SaveToFileGIF", TKind::SaveFile, true, ioGIF, [](C& c, const std::string& f, TStream&) { c.SaveToFileGIF(f); }},
      {"SaveToStreamGIF", TKind::SaveStream, true, ioGIF, [](C& c, const std::string&, TStream& s) { c.SaveToStreamGIF(s); }},
      {"SaveToFilePCX", TKind::SaveFile, true, ioPCX, [](C& c, const std::string& f, TStream&) { c.SaveToFilePCX(f); }},
      {"SaveToStreamPCX", TKind::SaveStream, true, ioPCX, [](C& c, const std::string&, TStream& s) { c.SaveToStreamPCX(s); }},
      {"SaveToFileDCX", TKind::SaveFile, false, ioDCX, [](C& c, const std::string& f, TStream&) { c.SaveToFileDCX(f); }},
      {"SaveToStreamDCX", TKind::SaveStream, false, ioDCX, [](C& c, const std::string&, TStream& s) { c.SaveToStreamDCX(s); }},
      {"DoSaveDCX", TKind::Worker, false, ioDCX, [](C& c, const std::string&, TStream& s) { c.DoSaveDCX(s); }},
      {"SaveToFileTGA", TKind::SaveFile, true, ioTGA, [](C& c, const std::string& f, TStream&) { c.SaveToFileTGA(f); }},
      {"SaveToStreamTGA", TKind::SaveStream, true, ioTGA, [](C& c, const std::string&, TStream& s) { c.SaveToStreamTGA(s); }},
      {"SaveToFilePXM", TKind::SaveFile, true, ioPXM, [](C& c, const std::string& f, TStream&) { c.SaveToFilePXM(f); }},
      {"SaveToStreamPXM", TKind::SaveStream, true, ioPXM, [](C& c, const std::string&, TStream& s) { c.SaveToStreamPXM(s); }},
      {"SaveToFileWBMP", TKind::SaveFile, true, ioWBMP, [](C& c, const std::string& f, TStream&) { c.SaveToFileWBMP(f); }},
      {"SaveToStreamWBMP", TKind::SaveStream, true, ioWBMP,
       [](C& c, const std::string&, TStream& s) { c.SaveToStreamWBMP(s); }},
  };
  return methods;
}

// The width of GoodData's picture: icons hold one image of the record's default 64 x 64.
Integer GoodWidth(TMXORVFileType Type) { return Type == ioICO || Type == ioCUR ? 64 : 9; }

// The GIF file save starts with Aborting 0: its writer makes the file itself.
bool AbortingFirst(const TMethod& M) {
  // Marks the methods that set Aborting to 1 on entry: the self-contained file loads and saves,
  // except GIF's file save. The tests use it to predict the byte when a call stops early.
  return M.SelfContained && (M.Kind == TKind::LoadFile || M.Kind == TKind::SaveFile) &&
         std::string(M.Name) != "SaveToFileGIF";
}

// Worker rows have no load or save kind of their own, so their names tell them apart.
bool IsLoad(const TMethod& M) { return M.Kind == TKind::LoadFile || M.Kind == TKind::LoadStream ||
                                       (M.Kind == TKind::Worker && std::string(M.Name).find("Load") != std::string::npos); }

// A component ready for a call: the raw layout for raw pixels, a picture to save, counters.
struct TRig {
  TMxOrvkCoreMK Io{nullptr};
  std::atomic<int> Finished{0};
  std::thread::id FinishedOn;
  // Width 9 and height 7 give raw pixel loads their layout. Save rows also get a 9 x 7 picture,
  // while load rows start empty so that the loaded width shows.
  explicit TRig(const TMethod& M) {
    Io.Params().Width = 9;
    Io.Params().Height = 7;
    // FinishedOn records which thread ran the event, so the asynchronous test can tell it came
    // from a worker; Finished is atomic for the same reason.
    Io.OnFinishWork = [this](TObject*) {
      FinishedOn = std::this_thread::get_id();
      ++Finished;
    };
    if (!IsLoad(M)) FillTestPicture(*Io.Bitmap(), 9, 7);
  }
};

}  // namespace

TEST(FormatFrame, EveryMethodWithGoodData) {
  TempDir dir;
  for (const TMethod& m : Methods()) {
    SCOPED_TRACE(m.Name);
    TRig rig(m);
    const std::string path = dir.File("good");
    // The file is written for every row. File saves overwrite it and are then compared with the
    // same bytes.
    WriteFileBytes(path, GoodData(m.FileType));
    TMemoryStream stream;
    // Only stream loads and load workers get data. Stream saves and save workers start on an empty
    // stream, so their whole output can be compared.
    if (m.Kind == TKind::LoadStream || (m.Kind == TKind::Worker && IsLoad(m))) {
      const std::vector<Byte> data = GoodData(m.FileType);
      stream.WriteBuffer(data.data(), Int64(data.size()));
      stream.SetPosition(0);
    }
    // Name, type and Aborting are preset to values no call makes, so the checks below show which
    // of them the call set and which it left.
    rig.Io.Params().FileName = "before";
    rig.Io.Params().FileType = 99;
    rig.Io.SetAborting(1);
    m.Call(rig.Io, path, stream);
    // Success ends with Aborting 0 and exactly one finish event.
    EXPECT_EQ(rig.Io.Aborting(), 0);
    EXPECT_EQ(rig.Finished, 1);
    if (IsLoad(m)) {
      EXPECT_EQ(rig.Io.Bitmap()->Width(), GoodWidth(m.FileType));
      EXPECT_EQ(rig.Io.Params().FileType, m.FileType);
      // Stream loads clear FileName to an empty string, while file loads store the path.
      EXPECT_EQ(rig.Io.Params().FileName, m.Kind == TKind::LoadFile ? path : "");
    } else if (m.Kind == TKind::SaveFile) {
      // A file save writes the same bytes as the stream save that GoodData used.
      EXPECT_EQ(ReadFileBytes(path), GoodData(m.FileType));
      EXPECT_EQ(rig.Io.Params().FileType, m.FileType);
      EXPECT_EQ(rig.Io.Params().FileName, path);
    } else {
      // Stream saves leave the record's name and type alone.
      EXPECT_EQ(std::vector<Byte>(stream.Memory(), stream.Memory() + stream.Size()), GoodData(m.FileType));
      EXPECT_EQ(rig.Io.Params().FileType, 99);
      EXPECT_EQ(rig.Io.Params().FileName, "before");
    }
  }
}

TEST(FormatFrame, EveryMethodWithoutATarget) {
  TempDir dir;
  for (const TMethod& m : Methods()) {
    SCOPED_TRACE(m.Name);
    TRig rig(m);
    // With no target bitmap, every method must end without reading the path or writing the stream.
    rig.Io.UseBitmap(nullptr);
    // Saves aim at a name not yet on disk, so the check below can tell whether a file was made.
    const std::string path = dir.File(IsLoad(m) ? "good" : "new");
    WriteFileBytes(dir.File("good"), GoodData(m.FileType));
    TMemoryStream stream;
    // 7 is a marker value that no method sets.
    rig.Io.SetAborting(7);
    m.Call(rig.Io, path, stream);
    // The value set on entry: 1 for the self-contained file methods, 0 for the others.
    EXPECT_EQ(rig.Io.Aborting(), AbortingFirst(m) ? 1 : 0);
    EXPECT_EQ(rig.Finished, 1);
    // The stream stays empty for every row.
    EXPECT_EQ(stream.Size(), 0);
    // Nothing was saved, so no file was made either.
    if (m.Kind == TKind::SaveFile) {
      EXPECT_FALSE(FileExists(path));
    }
  }
}

TEST(FormatFrame, FilesThatCannotBeOpenedOrMade) {
  TempDir dir;
  for (const TMethod& m : Methods()) {
    if (m.Kind != TKind::LoadFile && m.Kind != TKind::SaveFile) continue;
    SCOPED_TRACE(m.Name);
    TRig rig(m);
    TMemoryStream stream;
    rig.Io.SetAborting(7);
    rig.Io.Params().FileName = "before";
    // A path inside a folder that does not exist can be neither opened nor created, so every file
    // method throws.
    EXPECT_ANY_THROW(m.Call(rig.Io, dir.File("no folder/file"), stream));
    // Self-contained methods tell of the end first, with Aborting 1; wrapped loads do not and
    // leave the byte alone; the wrapped BMP save sets it before it makes the file.
    EXPECT_EQ(rig.Finished, m.SelfContained ? 1 : 0);
    // Traced cases: LoadFromFileICO is self-contained and AbortingFirst gives 1. The wrapped
    // SaveToFileBMP gives 1 as well. The self-contained SaveToFileGIF gives 0. The wrapped
    // LoadFromFileBMP leaves 7.
    const Byte aborting = AbortingFirst(m) || (!m.SelfContained && m.Kind == TKind::SaveFile) ? 1 : m.SelfContained ? 0 : 7;
    EXPECT_EQ(rig.Io.Aborting(), aborting);
    // The failed open leaves the record's FileName as it was.
    EXPECT_EQ(rig.Io.Params().FileName, "before");
  }
  // A raw pixel file load of no name does nothing at all.
  TMxOrvkCoreMK io(nullptr);
  int finished = 0;
  io.OnFinishWork = [&](TObject*) { ++finished; };
  io.SetAborting(7);
  io.LoadFromFileBMPRAW("");
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(io.Aborting(), 7);
}

TEST(FormatFrame, BadDataEndsTheFrameWithAborting) {
  TempDir dir;
  // Forty 'z' bytes that every reader is expected to refuse.
  const std::vector<Byte> junk(40, 'z');
  for (const TMethod& m : Methods()) {
    if (!IsLoad(m)) continue;
    SCOPED_TRACE(m.Name);
    TRig rig(m);
    const std::string path = dir.File("junk");
    WriteFileBytes(path, junk);
    TMemoryStream stream;
    stream.WriteBuffer(junk.data(), Int64(junk.size()));
    stream.SetPosition(0);
    // Every row gets the junk: file rows from the path, and stream and worker rows from the
    // stream.
    m.Call(rig.Io, path, stream);
    EXPECT_EQ(rig.Io.Aborting(), 1);
    EXPECT_EQ(rig.Finished, 1);
    // Even a refused load records the method's FileType and, for file loads, the path.
    EXPECT_EQ(rig.Io.Params().FileType, m.FileType);
    EXPECT_EQ(rig.Io.Params().FileName, m.Kind == TKind::LoadFile ? path : "");
  }
  // Saves whose writer fails leave the file that was there.
  for (const char* name : {"old.bmp", "old.ico", "old.tif", "old.gif"}) {
    SCOPED_TRACE(name);
    const std::string path = dir.File(name);
    WriteFileBytes(path, {1, 2, 3});
    TMxOrvkCoreMK io(nullptr);
    io.Params().IcoSizes[0] = TSize{0, 0};  // an icon of no image
    io.Bitmap()->Allocate(0, 0, ie24RGB);     // a BMP of no picture
    // The zero icon size makes the ICO writer fail, and the empty bitmap makes the others fail, so
    // each save here fails while the old file exists.
    io.SaveToFile(path);
    EXPECT_EQ(io.Aborting(), 1);
    // The three old bytes are still there, so a failing writer does not truncate the target first.
    EXPECT_EQ(ReadFileBytes(path), (std::vector<Byte>{1, 2, 3}));
  }
}

TEST(FormatFrame, EveryMethodStartsOnAWorkerForAForeignTarget) {
  TempDir dir;
  for (const TMethod& m : Methods()) {
    if (m.Kind == TKind::Worker) continue;  // the workers are where the calls end up
    SCOPED_TRACE(m.Name);
    TMXORVBitmap target;
    TFakeView view;
    // The view's engine bitmap becomes the target, so loads fill it and saves read from it instead
    // of the component's own bitmap.
    view.engine_ = &target;
    TRig rig(m);
    rig.Io.SetAttachedMxOrvkCore(&view);
    // Save rows need the picture in the view's bitmap, not in the rig's.
    if (!IsLoad(m)) FillTestPicture(target, 9, 7);
    rig.Io.Params().Width = 9;
    rig.Io.Params().Height = 7;
    // Asynchronous mode with a foreign target sends the work to a worker thread.
    rig.Io.SetAsyncMode(true);
    const std::string path = dir.File("async");
    WriteFileBytes(path, GoodData(m.FileType));
    TMemoryStream stream;
    if (m.Kind == TKind::LoadStream) {
      const std::vector<Byte> data = GoodData(m.FileType);
      stream.WriteBuffer(data.data(), Int64(data.size()));
      stream.SetPosition(0);
    }
    m.Call(rig.Io, path, stream);
    // Blocks until the worker is done; without this the checks below would race it.
    rig.Io.WaitForIOThreads(false);
    EXPECT_EQ(rig.Io.Aborting(), 0);
    EXPECT_EQ(rig.Finished, 1);
    // The finish event ran on the worker, not on the test thread.
    EXPECT_NE(rig.FinishedOn, std::this_thread::get_id());
    // Each call wraps its work in exactly one BeginImageWrite on the view.
    EXPECT_EQ(view.ImageWrites, 1);
    if (IsLoad(m)) {
      EXPECT_EQ(target.Width(), GoodWidth(m.FileType));
    }
  }
}

TEST(FormatFrame, TheResolutionReachesTheViewByTheFormatsRules) {
  // BMP, TIFF, PCX and DCX loads tell the view; icon, cursor and TGA loads only from files; raw
  // pixels, GIF, PXM and WBMP never.
  TempDir dir;
  // A picture at 150 dpi written by one of the component's stream saves.
  auto at150 = [](void (TMxOrvkCoreMK::*Save)(TStream&)) {
    // Each call writes a 4 x 4 picture with the record set to 150 dpi, using the given stream
    // save.
    TMxOrvkCoreMK writer(nullptr);
    FillTestPicture(*writer.Bitmap(), 4, 4);
    writer.Params().DpiX = 150;
    writer.Params().DpiY = 150;
    TMemoryStream out;
    (writer.*Save)(out);
    return std::vector<Byte>(out.Memory(), out.Memory() + out.Size());
  };
  const std::vector<Byte> bmp = at150(&TMxOrvkCoreMK::SaveToStreamBMP), tiff = at150(&TMxOrvkCoreMK::SaveToStreamTIFF);
  const struct {
    const char* Name;
    std::vector<Byte> Data;
    std::function<void(TMxOrvkCoreMK&, const std::string&, TStream&)> Load;
    Integer ViewDpi;  // 0: the view heard of none
  } cases[] = {
      {"BMP stream", bmp, [](TMxOrvkCoreMK& c, const std::string&, TStream& s) { c.LoadFromStreamBMP(s); }, 150},
      {"BMP file", bmp, [](TMxOrvkCoreMK& c, const std::string& f, TStream&) { c.LoadFromFileBMP(f); }, 150},
      {"icon stream", GoodData(ioICO), [](TMxOrvkCoreMK& c, const std::string&, TStream& s) { c.LoadFromStreamICO(s); }, 0},
      {"icon file", GoodData(ioICO), [](TMxOrvkCoreMK& c, const std::string& f, TStream&) { c.LoadFromFileICO(f); }, 300},
      {"cursor stream", GoodData(ioCUR), [](TMxOrvkCoreMK& c, const std::string&, TStream& s) { c.LoadFromStreamCUR(s); }, 0},
      {"TIFF stream", tiff, [](TMxOrvkCoreMK& c, const std::string&, TStream& s) { c.LoadFromStreamTIFF(s); }, 150},
      {"GIF file", GoodData(ioGIF), [](TMxOrvkCoreMK& c, const std::string& f, TStream&) { c.LoadFromFileGIF(f); }, 0},
      {"raw pixels", GoodData(ioBMPRAW),
       [](TMxOrvkCoreMK& c, const std::string&, TStream& s) { c.LoadFromStreamBMPRAW(s); }, 0},
      {"PCX stream", at150(&TMxOrvkCoreMK::SaveToStreamPCX),
       [](TMxOrvkCoreMK& c, const std::string&, TStream& s) { c.LoadFromStreamPCX(s); }, 150},
      {"DCX file", at150(&TMxOrvkCoreMK::SaveToStreamDCX),
       [](TMxOrvkCoreMK& c, const std::string& f, TStream&) { c.LoadFromFileDCX(f); }, 150},
      // TGA holds no resolution: the default, and only from files.
      {"TGA stream", at150(&TMxOrvkCoreMK::SaveToStreamTGA),
       [](TMxOrvkCoreMK& c, const std::string&, TStream& s) { c.LoadFromStreamTGA(s); }, 0},
      {"TGA file", at150(&TMxOrvkCoreMK::SaveToStreamTGA),
       [](TMxOrvkCoreMK& c, const std::string& f, TStream&) { c.LoadFromFileTGA(f); }, 300},
      {"PXM file", at150(&TMxOrvkCoreMK::SaveToStreamPXM),
       [](TMxOrvkCoreMK& c, const std::string& f, TStream&) { c.LoadFromFilePXM(f); }, 0},
      {"WBMP file", at150(&TMxOrvkCoreMK::SaveToStreamWBMP),
       [](TMxOrvkCoreMK& c, const std::string& f, TStream&) { c.LoadFromFileWBMP(f); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TMXORVBitmap target;
    TFakeView view;
    view.engine_ = &target;
    TMxOrvkCoreMK io(nullptr);
    io.SetAttachedMxOrvkCore(&view);
    io.Params().Width = 9;
    io.Params().Height = 7;
    // The record's setters tell the view too; only what SetDpi passes counts here.
    view.DpiX = 0;
    const std::string path = dir.File("dpi");
    WriteFileBytes(path, c.Data);
    TMemoryStream stream;
    stream.WriteBuffer(c.Data.data(), Int64(c.Data.size()));
    stream.SetPosition(0);
    int setDpi = 0;
    // Counts calls to the view's SetDpi and checks the X it receives against the expected value.
    view.OnSetDpi = [&](Integer X, Integer) {
      ++setDpi;
      EXPECT_EQ(X, c.ViewDpi);
    };
    c.Load(io, path, stream);
    EXPECT_EQ(io.Aborting(), 0);
    // Expects one call when the format passes a resolution and none when ViewDpi is 0. The icon
    // and TGA files give 300, the default used when the data holds none.
    EXPECT_EQ(setDpi, c.ViewDpi ? 1 : 0);
  }
}

TEST(FormatFrame, GenericOperationsReachTheMethods) {
  TempDir dir;
  const std::vector<Byte> bmp = GoodData(ioBMP), ico = GoodData(ioICO), cur = GoodData(ioCUR);
  const struct {
    const char* Name;
    const std::vector<Byte>* Data;
    TMXORVFileType Type;
  } files[] = {{"a.BMP", &bmp, ioBMP}, {"a.dib", &bmp, ioBMP}, {"a.rle", &bmp, ioBMP},
               {"a.ico", &ico, ioICO}, {"a.Cur", &cur, ioCUR}};
  for (const auto& f : files) {
    SCOPED_TRACE(f.Name);
    const std::string path = dir.File(f.Name);
    WriteFileBytes(path, *f.Data);
    TMxOrvkCoreMK io(nullptr);
    // LoadFromFile chooses the reader by extension, ignoring case: .BMP, .dib and .rle all read as
    // BMP, and .Cur reads as a cursor.
    io.LoadFromFile(path);
    EXPECT_EQ(io.Aborting(), 0);
    EXPECT_EQ(io.Params().FileType, f.Type);
    EXPECT_EQ(io.Bitmap()->Width(), GoodWidth(f.Type));
    // By type whatever the name, and by content from a stream.
    const std::string other = dir.File("other.xyz");
    WriteFileBytes(other, *f.Data);
    TMxOrvkCoreMK byType(nullptr);
    // The type passed in decides the reader, even under an unknown extension.
    byType.LoadFromFileFormat(other, f.Type);
    EXPECT_EQ(byType.Params().FileType, f.Type);
    EXPECT_EQ(byType.Bitmap()->Width(), GoodWidth(f.Type));
    TMxOrvkCoreMK byContent(nullptr);
    // Type 0 leaves the choice of reader to the content.
    byContent.LoadFromBuffer(f.Data->data(), Integer(f.Data->size()), 0);
    EXPECT_EQ(byContent.Params().FileType, f.Type);
    EXPECT_EQ(byContent.Bitmap()->Width(), GoodWidth(f.Type));
  }
  // Types without a registry row, or without a stream reader, are left alone; a reader that
  // refuses the data sets Aborting and ends with the event.
  const struct {
    TMXORVFileType Type;
    Byte Aborting;
    int Finished;
  } streams[] = {{ioBMPRAW, 5, 0}, {ioWMF, 5, 0}, {ioPS, 5, 0}, {ioGIF, 1, 1}};
  for (const auto& s : streams) {
    TMxOrvkCoreMK io(nullptr);
    int finished = 0;
    io.OnFinishWork = [&](TObject*) { ++finished; };
    io.SetAborting(5);
    TMXORVMemStream stream(bmp.data(), Int64(bmp.size()));
    io.LoadFromStreamFormat(stream, s.Type);
    EXPECT_EQ(io.Aborting(), s.Aborting) << s.Type;
    EXPECT_EQ(finished, s.Finished) << s.Type;
    // A raw pixel file load through LoadFromFileFormat fires no event either, so the count stays
    // the same.
    io.LoadFromFileFormat(dir.File("a.BMP"), ioBMPRAW);
    EXPECT_EQ(finished, s.Finished) << s.Type;
  }
  // Saves by extension and by type.
  TMxOrvkCoreMK io(nullptr);
  FillTestPicture(*io.Bitmap(), 9, 7);
  // Saves pick the writer by extension whatever its case, and the bytes match GoodData's because
  // the picture is the same.
  for (const char* name : {"s.bmp", "s.DIB", "s.rle"}) {
    io.SaveToFile(dir.File(name));
    EXPECT_EQ(ReadFileBytes(dir.File(name)), bmp) << name;
  }
  io.SaveToFile(dir.File("s.ico"));
  EXPECT_EQ(ReadFileBytes(dir.File("s.ico")), ico);
  int finished = 0;
  io.OnFinishWork = [&](TObject*) { ++finished; };
  io.SaveToFile(dir.File("s.cur"));  // cursors are not written
  // The refused cursor save sets Aborting to 1 and makes no file.
  EXPECT_EQ(io.Aborting(), 1);
  EXPECT_FALSE(FileExists(dir.File("s.cur")));
  TMemoryStream cursor;
  io.SaveToStream(cursor, ioCUR);  // cursors are not written
  EXPECT_EQ(io.Aborting(), 1);
  EXPECT_EQ(cursor.Size(), 0);
  // Neither cursor refusal fires the finish event.
  EXPECT_EQ(finished, 0);
}

TEST(FormatFrame, IconSavesMakeTheTarget24BitAndBmpSavesLeaveIt) {
  // An 8-bit grey picture of 8 x 8 pixels.
  auto grey = SmoothPicture(8, 8, ie8g);
  TMxOrvkCoreMK io(nullptr);
  // The component works on the caller's bitmap, so any conversion shows on grey itself.
  io.UseBitmap(grey.get());
  TMemoryStream bmp;
  io.SaveToStreamBMP(bmp);
  // The BMP save writes without changing the pixel format.
  EXPECT_EQ(grey->PixelFormat(), ie8g);
  TMemoryStream ico;
  io.SaveToStreamICO(ico);
  EXPECT_EQ(io.Aborting(), 0);
  // The icon save converts the bitmap in place to 24-bit.
  EXPECT_EQ(grey->PixelFormat(), ie24RGB);
}
