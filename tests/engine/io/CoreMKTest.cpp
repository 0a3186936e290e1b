/*
 * Tests of TMxOrvkCoreMK outside any one format: how it attaches to a view through the view's
 * observer list and takes the view's bitmap, how generic loads and saves pick a reader or writer
 * by extension, content or type, and what a failed or refused load leaves behind. TFakeView counts
 * updates, image changes, posted messages and resolution calls, which the tests compare against.
 * The async test runs loads on worker threads and checks what they send back to the view. The
 * TakeLoad tests hand a load read by one component to another component attached to a view.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/io/CoreMK.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/Files.h"
#include "tests/engine/io/FakeView.h"
#include "tests/engine/support/IOTestSupport.h"

namespace {

// Six by four pixels with every sample 100, three samples per pixel, so 72 bytes of rows. 3937
// pixels per metre divided by 39.37 inches per metre gives the 100 DPI the load tests expect, and
// the third background sample of 255 becomes MakeRGB(0, 0, 255) in PngBackground.
std::string WritePngFile(const TempDir& Dir, const std::string& Name) {
  TPngRecipe recipe;
  recipe.Width = 6;
  recipe.Height = 4;
  recipe.Rows.assign(6 * 4 * 3, 100);
  recipe.PixelsPerMeter = 3937;  // 100 DPI
  recipe.HasBackground = true;
  recipe.Background[2] = 255;
  const std::string path = Dir.File(Name);
  WriteFileBytes(path, RefEncodePng(recipe));
  return path;
}

}  // namespace

// While attached, the component works on the view's bitmap and does not own it. NotifyObservers
// makes it read the bitmap and resolution again; detaching gives it back a bitmap of its own.
TEST(CoreMK, AttachesToAViewThroughItsObservers) {
  TMXORVBitmap first, second;
  TFakeView view;
  view.engine_ = &first;
  TMxOrvkCoreMK io(nullptr);
  EXPECT_TRUE(io.OwnsBitmap());
  io.SetAttachedMxOrvkCore(&view);
  EXPECT_EQ(io.Bitmap(), &first);
  EXPECT_FALSE(io.OwnsBitmap());
  EXPECT_EQ(view.ObserverCount(), 1);

  view.engine_ = &second;
  view.DpiX = 150;
  view.DpiY = 75;
  view.NotifyObservers();
  EXPECT_EQ(io.Bitmap(), &second);
  EXPECT_EQ(io.Params().DpiX, 150);
  EXPECT_EQ(io.Params().DpiY, 75);

  // The view keeps its colour; reading gives the view's.
  io.SetBackground(0x000000FF);
  EXPECT_EQ(io.GetBackground(), 0x00808080u);

  io.SetAttachedMxOrvkCore(nullptr);
  EXPECT_EQ(view.ObserverCount(), 0);
  EXPECT_TRUE(io.OwnsBitmap());
  io.SetBackground(0x000000FF);
  EXPECT_EQ(io.GetBackground(), 0x000000FFu);
}

// The view is destroyed while still attached, so the component has to drop it without being
// detached first.
TEST(CoreMK, ForgetsAViewThatGoesAway) {
  TMxOrvkCoreMK io(nullptr);
  TMXORVBitmap engine;
  {
    TFakeView view;
    view.engine_ = &engine;
    io.SetAttachedMxOrvkCore(&view);
  }
  EXPECT_EQ(io.AttachedMxOrvkCore(), nullptr);
  EXPECT_TRUE(io.OwnsBitmap());

  // A view without an engine bitmap: the target wraps its platform bitmap.
  TBitmap platform(5, 4, pf24bit);
  TFakeView view;
  view.platform_ = &platform;
  io.SetAttachedMxOrvkCore(&view);
  EXPECT_EQ(io.Bitmap()->Location(), ieTBitmap);
  EXPECT_EQ(io.Bitmap()->Width(), 5);
  EXPECT_EQ(io.GetGraphic(), &platform);
}

// The extension is upper case here, so the PNG reader is chosen whatever the case. One load gives
// the view one update, one image change and its resolution, and the last progress value is 100.
TEST(CoreMK, LoadFromFilePassesTheResultToTheView) {
  TempDir dir;
  const std::string path = WritePngFile(dir, "pic.PNG");
  TMXORVBitmap engine;
  TFakeView view;
  view.engine_ = &engine;
  TMxOrvkCoreMK io(nullptr);
  io.SetAttachedMxOrvkCore(&view);
  std::vector<Integer> progress;
  int finished = 0;
  io.OnProgress = [&](TObject*, Integer p) { progress.push_back(p); };
  io.OnFinishWork = [&](TObject*) { ++finished; };
  io.LoadFromFile(path);
  EXPECT_EQ(io.Aborting(), 0);
  EXPECT_EQ(engine.Width(), 6);
  EXPECT_EQ(view.DpiX, 100);
  EXPECT_EQ(view.Updates, 1);
  EXPECT_EQ(view.ImageChanges, 1);
  EXPECT_EQ(finished, 1);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), 100);
  EXPECT_EQ(io.Params().FileName, path);
  EXPECT_EQ(io.Params().PngBackground, MakeRGB(0, 0, 255));
  EXPECT_EQ(view.background_, 0x00808080u);  // the view's background is its own
}

// A file the reader refuses before it reaches the pixels leaves the picture, its alpha channel
// and the view alone (not even an update); one it refuses part way keeps the rows read.
TEST(CoreMK, ALoadThatReadsNothingLeavesThePictureAndTheView) {
  TempDir dir;
  std::vector<Byte> png = ReadFileBytes(WritePngFile(dir, "good.png"));
  std::vector<Byte> header = png;
  // The PNG signature (8 bytes), the chunk length (4) and "IHDR" (4) put the width at bytes 16 to
  // 19, so this flips a bit in its lowest byte: 6 becomes 70.
  header[19] ^= 0x40;  // the width in IHDR, its checksum no longer right
  // A PSD header of 26 bytes: version 1, six reserved zeros, 3 channels, 4 rows, 6 columns, 8 bits
  // and colour mode 3. None of the sections that follow it are present.
  const std::vector<Byte> psdHeader = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0, 0, 3,
                                       0,   0,   0,   4,   0, 0, 0, 6, 0, 8, 0, 3};
  struct Case {
    const char* Name;
    std::vector<Byte> Bytes;
    bool Read;
  };
  const Case cases[] = {
      {"text.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'}, false},
      {"header.png", header, false},
      {"sections.psd", psdHeader, false},  // a good header, then nothing
      {"cut.png", std::vector<Byte>(png.begin(), png.end() - 12), true},  // no IEND
  };
  for (const Case& c : cases) {
    // Each case starts from a 3 by 5 picture with alpha 7 everywhere, so a load that leaves it
    // alone can be told from one that replaced it.
    TMXORVBitmap engine;
    FillTestPicture(engine, 3, 5);
    engine.GetAlphaChannel()->Fill(7);
    const std::vector<Byte> row(engine.Scanline(2), engine.Scanline(2) + 9);
    TFakeView view;
    view.engine_ = &engine;
    TMxOrvkCoreMK io(nullptr);
    io.SetAttachedMxOrvkCore(&view);
    int finished = 0;
    io.OnFinishWork = [&](TObject*) { ++finished; };
    WriteFileBytes(dir.File(c.Name), c.Bytes);
    io.LoadFromFile(dir.File(c.Name));
    EXPECT_EQ(io.Aborting(), 1) << c.Name;
    EXPECT_EQ(finished, 1) << c.Name;
    EXPECT_EQ(view.Updates, c.Read ? 1 : 0) << c.Name;
    EXPECT_EQ(engine.Width(), c.Read ? 6 : 3) << c.Name;
    // A load that read rows replaces the picture and leaves no alpha channel; a refused one keeps
    // the old channel.
    EXPECT_EQ(engine.HasAlphaChannel(), !c.Read) << c.Name;
    if (!c.Read) {
      EXPECT_EQ(std::vector<Byte>(engine.Scanline(2), engine.Scanline(2) + 9), row) << c.Name;
      EXPECT_EQ(engine.AlphaChannel()->Scanline(4)[2], 7) << c.Name;
    }
  }
}

// Every name here ends with Aborting 1 and exactly one finish event. The extension-less file holds
// a valid PNG, so the choice is made by name and not by content. clip.avi does not exist yet does
// not throw, unlike missing.png, so the unknown extension is turned away before any file is
// opened.
TEST(CoreMK, DispatchByNameTable) {
  TempDir dir;
  const std::string png = WritePngFile(dir, "pic.png");
  RenameFile(png, dir.File("noext"));
  WriteFileBytes(dir.File("doc.ps"), {'%', '!'});
  WriteFileBytes(dir.File("doc.PSD"), {'8', 'B', 'P', 'S'});
  WriteFileBytes(dir.File("pic.gif"), {'G', 'I', 'F'});
  struct Case {
    std::string name;
    Byte aborting;
    int finished;
  };
  const Case cases[] = {{"", 1, 1},
                        {dir.File("noext"), 1, 1},
                        {dir.File("doc.ps"), 1, 1},   // PostScript has no reader
                        {dir.File("doc.PSD"), 1, 1},  // the PSD reader is another module's
                        {dir.File("pic.gif"), 1, 1},
                        {dir.File("clip.avi"), 1, 1}};
  for (const Case& c : cases) {
    TMxOrvkCoreMK io(nullptr);
    int finished = 0;
    io.OnFinishWork = [&](TObject*) { ++finished; };
    io.LoadFromFile(c.name);
    EXPECT_EQ(io.Aborting(), c.aborting) << c.name;
    EXPECT_EQ(finished, c.finished) << c.name;
  }
  TMxOrvkCoreMK io(nullptr);
  EXPECT_THROW(io.LoadFromFile(dir.File("missing.png")), EFOpenError);
}

// With content it cannot recognise, the stream load sends no event and leaves Aborting as it was.
// The buffer load recognises the PNG with type 0 and also loads it when given type 8 directly.
TEST(CoreMK, StreamsOfUnknownContentAreLeftAlone) {
  TMxOrvkCoreMK io(nullptr);
  io.SetAborting(0);
  int finished = 0;
  io.OnFinishWork = [&](TObject*) { ++finished; };
  TStringStream junk(std::string(100, 'z'));
  io.LoadFromStream(junk);
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(io.Aborting(), 0);

  TempDir dir;
  const std::vector<Byte> data = ReadFileBytes(WritePngFile(dir, "a.png"));
  io.LoadFromBuffer(data.data(), Integer(data.size()), 0);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(io.Bitmap()->Width(), 6);
  EXPECT_EQ(io.Params().FileType, 8);
  io.LoadFromBuffer(data.data(), Integer(data.size()), 8);
  EXPECT_EQ(finished, 2);
}

// With no writer for these extensions, a save creates no file, sets Aborting to 1 and sends no
// event. A writer that exists, reached here through an upper-case JPEG name, sends one event.
TEST(CoreMK, SavesWithoutAWriterSetAbortingWithoutAnEvent) {
  TempDir dir;
  TMxOrvkCoreMK io(nullptr);
  FillTestPicture(*io.Bitmap(), 4, 4);
  int finished = 0;
  io.OnFinishWork = [&](TObject*) { ++finished; };
  for (const char* name : {"a.xyz", "a.lyr", "a.cur"}) {
    io.SetAborting(0);
    io.SaveToFile(dir.File(name));
    EXPECT_EQ(io.Aborting(), 1) << name;
    EXPECT_FALSE(FileExists(dir.File(name))) << name;
  }
  EXPECT_EQ(finished, 0);
  io.SaveToFile(dir.File("a.JPEG"));
  EXPECT_EQ(io.Aborting(), 0);
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(FileExists(dir.File("a.JPEG")));
}

// PNG is type 8 and PSD type 24. A save by name, whatever its case, and a save by type must write
// identical bytes.
TEST(CoreMK, PngAndPsdGoToTheirWritersByNameAndType) {
  TempDir dir;
  TMxOrvkCoreMK io(nullptr);
  FillTestPicture(*io.Bitmap(), 4, 4);
  const struct {
    const char* Name;
    TMXORVFileType Type;
    std::vector<Byte> Start;
  } cases[] = {{"a.Png", 8, {0x89, 'P', 'N', 'G'}}, {"a.PSD", 24, {'8', 'B', 'P', 'S'}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Set beforehand so that the check of 0 afterwards shows the save itself cleared it.
    io.SetAborting(1);
    io.SaveToFile(dir.File(c.Name));
    EXPECT_EQ(io.Aborting(), 0);
    EXPECT_EQ(io.Params().FileType, c.Type);
    const std::vector<Byte> file = ReadFileBytes(dir.File(c.Name));
    ASSERT_GE(file.size(), 4u);
    EXPECT_EQ(std::vector<Byte>(file.begin(), file.begin() + 4), c.Start);
    TMemoryStream stream;
    io.SaveToStream(stream, c.Type);
    EXPECT_EQ(io.Aborting(), 0);
    EXPECT_EQ(std::vector<Byte>(stream.Memory(), stream.Memory() + stream.Size()), file);
  }
}

TEST(CoreMK, AsyncModeRunsOnWorkerThreadsOnlyForAForeignTarget) {
  TempDir dir;
  const std::string path = WritePngFile(dir, "a.png");
  {
    TMxOrvkCoreMK io(nullptr);
    io.SetAsyncMode(true);
    std::thread::id where;
    io.OnFinishWork = [&](TObject*) { where = std::this_thread::get_id(); };
    io.LoadFromFile(path);  // owned target: at once
    EXPECT_EQ(where, std::this_thread::get_id());
  }
  TMXORVBitmap engine;
  // The view made here is the one whose finish events arrive as posted messages, as the comment at
  // the end of this test records.
  TFakeView view(true);
  view.engine_ = &engine;
  std::atomic<int> finished{0};
  {
    TMxOrvkCoreMK io(nullptr);
    io.SetAttachedMxOrvkCore(&view);
    io.SetAsyncMode(true);
    io.OnFinishWork = [&](TObject*) { ++finished; };
    io.LoadFromFile(path);
    io.WaitForIOThreads(false);
    EXPECT_EQ(engine.Width(), 6);
    EXPECT_FALSE(io.InIOThread());
    // A failing reader on a worker thread: the exception stays there and sets Aborting.
    io.SetAborting(0);
    io.LoadFromFile(dir.File("missing.png"));
    io.WaitForIOThreads(false);
    EXPECT_EQ(io.Aborting(), 1);
    // Left running so that the destructor has to wait for it.
    io.LoadFromFile(path);
  }  // the destructor waits for the last worker
  EXPECT_EQ(finished, 0);  // the view has a window: the finish went there as a message
  const std::vector<Cardinal> posted = view.PostedMessages();
  // Three loads were started and two of them read a file, hence two update messages and three
  // finish messages.
  EXPECT_EQ(std::count(posted.begin(), posted.end(), MXM_UPDATE), 2);
  EXPECT_EQ(std::count(posted.begin(), posted.end(), MXM_FINISHWORK), 3);
  EXPECT_EQ(view.Updates, 0);
  EXPECT_EQ(view.ImageWrites, 3);  // each worker held the view's image while it ran
}

// A load read by another component (a load read ahead) becomes the view's as the view's own load
// of the same file would: the picture, where the view keeps it, the record, the flag, the view's
// resolution, update and image change, and one finish.
TEST(CoreMK, TakeLoadLeavesWhatItsOwnLoadWould) {
  TempDir dir;
  const std::string path = WritePngFile(dir, "a.png");
  // Both views keep their picture in ieTBitmap, so the taken load has to arrive where the view
  // keeps it, just as the view's own load does.
  const auto viewLoad = [](TMXORVBitmap& image, TFakeView& view, TMxOrvkCoreMK& io, int& finished) {
    image.SetLocation(ieTBitmap);
    view.engine_ = &image;
    io.SetAttachedMxOrvkCore(&view);
    io.OnFinishWork = [&finished](TObject*) { ++finished; };
  };
  TMXORVBitmap ownImage;
  TFakeView ownView;
  TMxOrvkCoreMK own(nullptr);
  int ownFinished = 0;
  viewLoad(ownImage, ownView, own, ownFinished);
  own.LoadFromFile(path);

  TMXORVBitmap aheadImage;
  aheadImage.SetLocation(ieTBitmap);
  TMxOrvkCoreMK ahead(nullptr);
  ahead.UseBitmap(&aheadImage);
  ahead.LoadFromFile(path);
  TMXORVBitmap takenImage;
  TFakeView takenView;
  TMxOrvkCoreMK taken(nullptr);
  int takenFinished = 0;
  viewLoad(takenImage, takenView, taken, takenFinished);
  // Set to 1 beforehand so that TakeLoad must clear it to match the own load's 0.
  taken.SetAborting(1);
  taken.TakeLoad(ahead);

  EXPECT_EQ(taken.Aborting(), own.Aborting());
  ASSERT_EQ(takenImage.Width(), ownImage.Width());
  ASSERT_EQ(takenImage.Height(), ownImage.Height());
  EXPECT_EQ(takenImage.Location(), ieTBitmap);
  EXPECT_EQ(takenImage.PixelFormat(), ownImage.PixelFormat());
  for (Integer y = 0; y < ownImage.Height(); ++y)
    EXPECT_EQ(std::memcmp(takenImage.Scanline(y), ownImage.Scanline(y), std::size_t(ownImage.Width()) * 3), 0);
  EXPECT_EQ(taken.Params().FileName, path);
  EXPECT_EQ(taken.Params().FileType, own.Params().FileType);
  EXPECT_EQ(taken.Params().DpiX, 100);
  EXPECT_EQ(takenView.DpiX, ownView.DpiX);
  EXPECT_EQ(takenView.Updates, ownView.Updates);
  EXPECT_EQ(takenView.ImageChanges, ownView.ImageChanges);
  EXPECT_EQ(takenFinished, 1);
  EXPECT_EQ(ownFinished, 1);
  // The picture moved: nothing of it stays with the component that read it.
  EXPECT_TRUE(aheadImage.IsEmpty());
}

// A read that gave its target no storage leaves the taking view's picture as it was, and tells
// of the failure.
TEST(CoreMK, TakeLoadOfNothingReadKeepsThePicture) {
  TempDir dir;
  WriteFileBytes(dir.File("text.png"), std::vector<Byte>{'n', 'o', 't', ' ', 'P', 'N', 'G'});
  TMXORVBitmap aheadImage;
  TMxOrvkCoreMK ahead(nullptr);
  ahead.UseBitmap(&aheadImage);
  ahead.LoadFromFile(dir.File("text.png"));
  ASSERT_EQ(ahead.Aborting(), 1);
  TMXORVBitmap image(5, 3, ie24RGB);
  image.Fill(0x070707);
  TFakeView view;
  view.engine_ = &image;
  TMxOrvkCoreMK io(nullptr);
  io.SetAttachedMxOrvkCore(&view);
  // An unchanged allocation count shows that TakeLoad neither freed nor remade the view's storage.
  const Cardinal allocations = image.AllocationCount();
  io.TakeLoad(ahead);
  EXPECT_EQ(io.Aborting(), 1);
  EXPECT_EQ(image.Width(), 5);
  EXPECT_EQ(image.AllocationCount(), allocations);
  // Byte 14 of a row is the third sample of the fifth pixel (4 × 3 + 2), which is still 7 from the
  // fill of 0x070707.
  EXPECT_EQ(image.Scanline(2)[14], 7);
  EXPECT_EQ(view.Updates, 0);
}
