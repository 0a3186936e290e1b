// The IO component's worker threads: loads and saves into a view, operations started together,
// a view that goes during a load, waiting with and without aborting, the calls that stay on
// their thread and wait for the workers first, and a view's PSD save that leaves the view to its
// user. The ThreadSanitizer build runs these too.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/io/CoreMK.h"
#include "engine/io/FileFormats.h"
#include "platform/graphics/Metafile.h"
#include "tests/engine/support/CodecReference.h"
#include "tests/engine/support/LayersFileWriter.h"
#include "tests/engine/support/PictureSupport.h"
#include "tests/engine/support/ViewTestSupport.h"
#include "tests/support/MetafileBuilder.h"
#include "tests/support/TestSupport.h"

namespace {

// A stream over bytes that gives at most Piece bytes a read, after waiting DelayMs, and logs
// its Name at every read; it raises at read FailAt, and holds read GateAt until the gate
// opens, when those are set.
class TSlowStream : public TStream {
 public:
  TSlowStream(std::vector<Byte> Bytes, Int64 Piece, int DelayMs) : bytes_(std::move(Bytes)), piece_(Piece), delay_(DelayMs) {}
  Int64 Read(void* Buffer, Int64 Count) override {
    if (delay_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay_));
    const int read = ++reads_;
    if (FailAt > 0 && read == FailAt) throw EReadError("the stream broke");
    if (GateAt > 0 && read == GateAt) {
      AtGate = true;
      while (!GateOpen) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (Log) {
      std::lock_guard<std::mutex> hold(*LogLock);
      Log->push_back(Name);
    }
    const Int64 n = std::min({Count, piece_, Int64(bytes_.size()) - position_});
    if (n <= 0) return 0;
    std::memcpy(Buffer, bytes_.data() + position_, std::size_t(n));
    position_ += n;
    return n;
  }
  Int64 Write(const void*, Int64) override { return 0; }
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override {
    position_ = Origin == soBeginning ? Offset : Origin == soCurrent ? position_ + Offset : Int64(bytes_.size()) + Offset;
    return position_;
  }
  int Reads() const { return reads_; }

  int FailAt = 0;
  int GateAt = 0;
  std::atomic<bool> AtGate{false};
  std::atomic<bool> GateOpen{false};
  std::string Name;
  std::vector<std::string>* Log = nullptr;
  std::mutex* LogLock = nullptr;

 private:
  std::vector<Byte> bytes_;
  Int64 piece_;
  int delay_;
  Int64 position_ = 0;
  std::atomic<int> reads_{0};
};

// A PNG of Width x Height whose pixels hardly compress, so that reading it takes many reads;
// its texts come before the image data.
std::vector<Byte> NoisyPng(int Width, int Height, int Seed,
                           std::vector<std::pair<std::string, std::string>> Texts = {}) {
  TPngRecipe recipe;
  recipe.Width = Width;
  recipe.Height = Height;
  recipe.Texts = std::move(Texts);
  std::uint32_t x = std::uint32_t(Seed);
  for (int i = 0; i < Width * Height * 3; ++i) {
    x = x * 1103515245u + 12345u;
    recipe.Rows.push_back(Byte(x >> 24));
  }
  return RefEncodePng(recipe);
}

void WaitUntil(const std::function<bool()>& Done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!Done() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(Done());
}

// A component in asynchronous mode on a bitmap of the test's, counting its finish events.
struct TAsyncRig {
  TMXORVBitmap Target;
  TMxOrvkCoreMK Io{nullptr};
  std::atomic<int> Finished{0};
  TAsyncRig() {
    Io.UseBitmap(&Target);
    Io.SetAsyncMode(true);
    Io.OnFinishWork = [this](TObject*) { ++Finished; };
  }
};

// A memory stream whose first write waits until the gate opens: a worker writing it stops there.
class TGatedWriteStream : public TMemoryStream {
 public:
  Int64 Write(const void* Buffer, Int64 Count) override {
    if (!passed_) {
      AtGate = true;
      while (!GateOpen) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      passed_ = true;
    }
    return TMemoryStream::Write(Buffer, Count);
  }
  std::atomic<bool> AtGate{false};
  std::atomic<bool> GateOpen{false};

 private:
  bool passed_ = false;
};

// A view whose drawing on any thread but the one that made it waits until the gate opens: a
// worker drawing the view stops there.
class TGatedView : public TMxOrvkCoretampilvcl {
 public:
  using TMxOrvkCoretampilvcl::TMxOrvkCoretampilvcl;
  void RenderLayers(TMXORVBitmap& Target, TRenderRowTable* TargetRows, const TRect* ClipRect, bool PaintBackground,
                    bool DrawOverlays) override {
    if (std::this_thread::get_id() != owner_) {
      AtGate = true;
      while (!GateOpen) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    TMxOrvkCoretampilvcl::RenderLayers(Target, TargetRows, ClipRect, PaintBackground, DrawOverlays);
  }
  std::atomic<bool> AtGate{false};
  std::atomic<bool> GateOpen{false};

 private:
  const std::thread::id owner_ = std::this_thread::get_id();
};

std::vector<Byte> Bytes(TMemoryStream& Stream) { return {Stream.Memory(), Stream.Memory() + Stream.Size()}; }

class IOThreads : public ViewTest {};

}  // namespace

TEST_F(IOThreads, LoadsAndSavesOnWorkersIntoAView) {
  TViewForm f = BuildViewForm(200, 150);
  LoadPattern(*f.View, 50, 40);
  Pump();
  const TColor old = Shown(f, 100, 75);
  TMxOrvkCoreMK& io = *f.View->IOComponent();
  io.SetAsyncMode(true);
  const std::thread::id gui = std::this_thread::get_id();
  std::vector<Integer> progress;
  int finished = 0, changes = 0;
  bool elsewhere = false;
  f.View->SetOnProgress([&](TObject*, Integer Percent) {
    elsewhere |= std::this_thread::get_id() != gui;
    progress.push_back(Percent);
  });
  f.View->SetOnFinishWork([&](TObject*) {
    elsewhere |= std::this_thread::get_id() != gui;
    ++finished;
  });
  f.View->OnImageChange = [&](TObject*) { ++changes; };

  TPngRecipe recipe;
  recipe.Width = 120;
  recipe.Height = 90;
  recipe.Rows.assign(120 * 90 * 3, 0);
  for (std::size_t i = 0; i < recipe.Rows.size(); i += 3) recipe.Rows[i] = 255;  // red
  TSlowStream stream(RefEncodePng(recipe), 64, 0);
  stream.GateAt = 3;
  io.LoadFromStreamFormat(stream, ioPNG);
  WaitUntil([&] { return stream.AtGate.load(); });
  // While the worker writes the image, the view lays out and paints nothing from it.
  f.View->Update();
  f.View->Invalidate();
  Pump();
  EXPECT_EQ(Shown(f, 100, 75), old);
  stream.GateOpen = true;
  io.WaitForIOThreads(false);
  EXPECT_EQ(finished, 0);  // posted to the view's window
  Pump();
  EXPECT_FALSE(elsewhere);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(changes, 1);
  ASSERT_FALSE(progress.empty());
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_EQ(progress.back(), 100);
  EXPECT_EQ(f.View->GetEngineBitmap()->Width(), 120);
  EXPECT_EQ(Shown(f, 100, 75), TColor(0x0000FF));

  // A save on a worker, read back by libjpeg.
  TempDir dir;
  io.SaveToFile(dir.File("shown.jpg"));
  io.WaitForIOThreads(false);
  Pump();
  EXPECT_EQ(finished, 2);
  TRefImage saved;
  TRefJpegInfo info;
  ASSERT_TRUE(RefDecodeJpeg(ReadFileBytes(dir.File("shown.jpg")), saved, info));
  EXPECT_EQ(saved.Width, 120);
  EXPECT_GE(saved.Pixel(60, 45)[0], 250);
}

TEST_F(IOThreads, OperationsStartedTogetherRunOneAfterAnotherInStartOrder) {
  TMXORVBitmap target;
  TMxOrvkCoreMK io(nullptr);
  io.UseBitmap(&target);
  io.SetAsyncMode(true);
  std::vector<std::string> log;
  std::mutex lock;
  std::vector<Integer> widths;  // the target's width at each finish, on the workers
  io.OnFinishWork = [&](TObject*) {
    std::lock_guard<std::mutex> hold(lock);
    widths.push_back(target.Width());
  };
  TSlowStream first(NoisyPng(30, 20, 1), 64, 1), second(NoisyPng(40, 10, 2), 64, 1);
  first.Name = "first";
  second.Name = "second";
  for (TSlowStream* s : {&first, &second}) {
    s->Log = &log;
    s->LogLock = &lock;
  }
  io.LoadFromStreamFormat(first, ioPNG);
  io.LoadFromStreamFormat(second, ioPNG);
  io.WaitForIOThreads(false);
  const auto firstOfSecond = std::find(log.begin(), log.end(), "second");
  ASSERT_NE(firstOfSecond, log.end());
  EXPECT_EQ(std::find(firstOfSecond, log.end(), "first"), log.end()) << "the two loads overlapped";
  EXPECT_EQ(widths, (std::vector<Integer>{30, 40}));
  EXPECT_EQ(target.Width(), 40);
  EXPECT_EQ(io.Aborting(), 0);
}

// A parameter-only read works on the record and the target on the caller's thread: it waits
// for the load a worker runs, which then ends as it would alone.
TEST_F(IOThreads, AParameterReadWaitsForTheWorkers) {
  TAsyncRig rig;
  TMxOrvkCoreMK& io = rig.Io;
  TMXORVBitmap& target = rig.Target;
  TSlowStream slow(NoisyPng(30, 20, 1), 64, 1);
  io.LoadFromStreamFormat(slow, ioPNG);
  const std::vector<Byte> other = NoisyPng(40, 10, 2);
  TMemoryStream stream;
  stream.WriteBuffer(other.data(), Int64(other.size()));
  stream.SetPosition(0);
  io.ParamsFromStreamFormat(stream, ioPNG);
  EXPECT_EQ(rig.Finished, 2);
  EXPECT_EQ(target.Width(), 30);
  EXPECT_EQ(target.Height(), 20);
  EXPECT_EQ(io.Params().Width, 40);
  EXPECT_EQ(io.Params().FileType, ioPNG);
}

TEST_F(IOThreads, AViewThatGoesWaitsForTheWorkerWritingItsImage) {
  TViewForm f = BuildViewForm(200, 150);
  LoadPattern(*f.View, 50, 40);
  TMxOrvkCoreMK io(nullptr);  // not the view's: it outlives the view
  io.SetAttachedMxOrvkCore(f.View);
  io.SetAsyncMode(true);
  TSlowStream stream(NoisyPng(200, 150, 3), 256, 1);
  io.LoadFromStreamFormat(stream, ioPNG);
  WaitUntil([&] { return stream.Reads() >= 3; });
  delete f.Form;  // and the view with it
  EXPECT_EQ(io.AttachedMxOrvkCore(), nullptr);
  EXPECT_EQ(io.Aborting(), 1);
  // The worker is gone: the stream is read no more.
  const int reads = stream.Reads();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(stream.Reads(), reads);
  // The component goes on with a bitmap of its own, synchronously.
  const std::vector<Byte> small = NoisyPng(7, 5, 4);
  io.LoadFromBuffer(small.data(), Integer(small.size()), ioPNG);
  EXPECT_EQ(io.Bitmap()->Width(), 7);
}

TEST_F(IOThreads, WaitingWithAbortStopsTheLoadAndDropsTheQueuedOnes) {
  TAsyncRig rig;
  TMxOrvkCoreMK& io = rig.Io;
  const std::vector<Byte> big = NoisyPng(200, 150, 5);
  TSlowStream first(big, 256, 1), second(NoisyPng(9, 9, 6), 256, 0);
  io.LoadFromStreamFormat(first, ioPNG);
  io.LoadFromStreamFormat(second, ioPNG);
  WaitUntil([&] { return first.Reads() >= 3; });
  io.WaitForIOThreads(true);
  EXPECT_EQ(io.Aborting(), 1);
  EXPECT_LT(first.Reads(), int(big.size() / 256));  // it stopped early
  EXPECT_EQ(second.Reads(), 0);
  EXPECT_EQ(rig.Finished, 1);
}

TEST_F(IOThreads, CallsThatStayOnTheirThread) {
  TempDir dir;
  const std::vector<Byte> png = NoisyPng(8, 6, 7);
  WriteFileBytes(dir.File("a.png"), png);
  const std::thread::id me = std::this_thread::get_id();

  // An owned target: at once, on the caller's thread.
  {
    TMxOrvkCoreMK io(nullptr);
    io.SetAsyncMode(true);
    std::thread::id where;
    io.OnFinishWork = [&](TObject*) { where = std::this_thread::get_id(); };
    io.LoadFromFile(dir.File("a.png"));
    EXPECT_EQ(where, me);
    EXPECT_EQ(io.Bitmap()->Width(), 8);
  }
  // PSD layers go into the view's layer list, which only its own thread may change: with them
  // on, a view's component starts no workers.
  {
    TViewForm f = BuildViewForm(100, 80);
    TMxOrvkCoreMK& io = *f.View->IOComponent();
    io.SetAsyncMode(true);
    io.Params().PsdLoadLayers = 1;
    io.LoadFromFile(dir.File("a.png"));
    EXPECT_EQ(f.View->GetEngineBitmap()->Width(), 8);
  }
  // A load started from inside a worker runs there, before the worker ends.
  TMXORVBitmap target;
  TMxOrvkCoreMK io(nullptr);
  io.UseBitmap(&target);
  io.SetAsyncMode(true);
  std::vector<std::thread::id> threads;
  bool nested = false;
  io.OnFinishWork = [&](TObject*) {
    threads.push_back(std::this_thread::get_id());
    if (nested) return;
    nested = true;
    io.LoadFromFile(dir.File("a.png"));
  };
  io.LoadFromFile(dir.File("a.png"));
  io.WaitForIOThreads(false);
  ASSERT_EQ(threads.size(), 2u);
  EXPECT_NE(threads[0], me);
  EXPECT_EQ(threads[1], threads[0]);

  // A reader that raises on the worker: Aborting, and nothing reaches the caller.
  TSlowStream broken(png, 16, 0);
  broken.FailAt = 3;
  io.SetAborting(0);
  EXPECT_NO_THROW(io.LoadFromStreamFormat(broken, ioPNG));
  io.WaitForIOThreads(false);
  EXPECT_EQ(io.Aborting(), 1);
}

TEST_F(IOThreads, DestroyingTheComponentWaitsForItsWorker) {
  TMXORVBitmap target;
  TSlowStream stream(NoisyPng(60, 40, 8), 64, 1);
  std::atomic<bool> done{false};
  {
    TMxOrvkCoreMK io(nullptr);
    io.UseBitmap(&target);
    io.SetAsyncMode(true);
    io.OnFinishWork = [&](TObject*) { done = true; };
    io.LoadFromStreamFormat(stream, ioPNG);
    WaitUntil([&] { return stream.Reads() >= 2; });
  }
  EXPECT_TRUE(done);
  EXPECT_EQ(target.Width(), 60);
}

// A layers file replaces the view's layers on the caller's thread. A worker loading into the
// current layer holds that layer's bitmap: the layers file is read only once it is done.
TEST_F(IOThreads, ALayersFileWaitsForTheLoadAWorkerRuns) {
  TViewForm f = BuildViewForm(200, 150);
  LoadPattern(*f.View, 50, 40);
  f.View->AddLayer();  // the current layer, which the worker writes
  TMxOrvkCoreMK& io = *f.View->IOComponent();
  io.SetAsyncMode(true);
  int finished = 0;
  f.View->SetOnFinishWork([&](TObject*) { ++finished; });
  TempDir dir;
  const TDemoLayers demo = ThreeLayerDemo();
  WriteFileBytes(dir.File("stack.lyr"), BuildLayersFile(demo.File).Bytes);
  const std::vector<Byte> png = NoisyPng(60, 40, 11);
  TSlowStream slow(png, 32, 1);
  slow.GateAt = 2;
  io.LoadFromStreamFormat(slow, ioPNG);
  WaitUntil([&] { return slow.AtGate.load(); });
  // Past the gate the worker reads on for a good while.
  slow.GateOpen = true;
  io.LoadFromFile(dir.File("stack.lyr"));
  EXPECT_GE(slow.Reads(), int(png.size() / 32));
  ASSERT_EQ(f.View->LayerCount(), 3);
  for (Integer i = 0; i < 3; ++i)
    EXPECT_EQ(PixelBytes(*f.View->GetLayer(i)->Bitmap()), PixelBytes(*demo.Pictures[std::size_t(i)])) << i;
  EXPECT_EQ(f.View->GetLayer(1)->Name, "disc");
  Pump();
  EXPECT_EQ(finished, 1);
}

// Operations that stay on the caller's thread (a load with asynchronous mode switched off, and
// those that never go to a worker) wait for the load a worker runs: they come after it, never
// under it, and what they leave is what stays.
TEST_F(IOThreads, OperationsOnTheCallersThreadWaitForTheWorkers) {
  TempDir dir;
  const std::vector<Byte> small = NoisyPng(7, 5, 12);
  const auto wmf = LoadMetafile(TWmfBuilder(96, Rect(0, 0, 90, 70)).Bytes());
  TMXORVBitmap acquired(5, 3, ie24RGB);
  acquired.Fill(double(clRed));
  struct TCase {
    const char* Name;
    std::function<void(TMxOrvkCoreMK&)> Run;
    TPoint Size;   // the target's size afterwards
    int Finished;  // finish events: the worker's load, and the operation's own
  };
  const TCase cases[] = {
      {"a load with asynchronous mode off",
       [&](TMxOrvkCoreMK& io) {
         io.SetAsyncMode(false);
         io.LoadFromBuffer(small.data(), Integer(small.size()), ioPNG);
       },
       {7, 5}, 2},
      {"a metafile drawn in", [&](TMxOrvkCoreMK& io) { io.ImportMetafile(*wmf, 9, 7, false); }, {9, 7}, 1},
      {"an acquired picture",
       [&](TMxOrvkCoreMK& io) {
         TIOParamsVals* params = nullptr;
         io.ReceiveAcquiredBitmap(&acquired, params);
       },
       {5, 3}, 1},
      // The picture drawn in characters is the loaded one, whole.
      {"the text export",
       [&](TMxOrvkCoreMK& io) { io.SaveToText(dir.File("during.txt"), ioPNG, 3); },
       {60, 40}, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TAsyncRig rig;
    TSlowStream slow(NoisyPng(60, 40, 13), 32, 1);
    rig.Io.LoadFromStreamFormat(slow, ioPNG);
    WaitUntil([&] { return slow.Reads() >= 3; });
    c.Run(rig.Io);
    rig.Io.WaitForIOThreads(false);
    EXPECT_EQ(rig.Finished, c.Finished);
    EXPECT_EQ(Point(rig.Target.Width(), rig.Target.Height()), c.Size);
  }
  TAsyncRig after;
  TSlowStream whole(NoisyPng(60, 40, 13), 4096, 0);
  after.Io.LoadFromStreamFormat(whole, ioPNG);
  after.Io.WaitForIOThreads(false);
  after.Io.SaveToText(dir.File("after.txt"), ioPNG, 3);
  EXPECT_EQ(ReadFileBytes(dir.File("during.txt")), ReadFileBytes(dir.File("after.txt")));
}

// An operation handed to a worker behind a running one touches nothing before its turn: the
// record (here the texts the running PNG load read) stays the running load's until it ends.
TEST_F(IOThreads, AnOperationHandedToAWorkerLeavesTheRecordToTheRunningOne) {
  constexpr TMXORVFileType Own = 202;
  TMXORVFileFormatInfo row;
  row.FileType = Own;
  row.FullName = "test format";
  row.Extensions = "TWR";
  row.ReadFunction = [](TStream&, TMXORVBitmap* Bitmap, TIOParamsVals&, TMXORVProgressRec&, bool) {
    Bitmap->Allocate(3, 2, ie24RGB);
  };
  RegisterFileFormat(row);
  TAsyncRig rig;
  std::vector<Integer> texts;  // the record's PNG texts at each finish, on the workers
  rig.Io.OnFinishWork = [&](TObject*) { texts.push_back(rig.Io.Params().PngTextKeys.Count()); };
  const std::vector<Byte> png = NoisyPng(40, 40, 14, {{"Title", "first"}});
  TSlowStream first(png, 16, 0);
  first.GateAt = int(png.size() / 16 / 2);  // inside the image data, the texts read
  rig.Io.LoadFromStreamFormat(first, ioPNG);
  WaitUntil([&] { return first.AtGate.load(); });
  TMemoryStream second;
  second.WriteBuffer("x", 1);
  second.SetPosition(0);
  rig.Io.LoadFromStreamFormat(second, Own);
  first.GateOpen = true;
  rig.Io.WaitForIOThreads(false);
  UnregisterFileFormat(Own);
  EXPECT_EQ(texts, (std::vector<Integer>{1, 0}));
  EXPECT_EQ(Point(rig.Target.Width(), rig.Target.Height()), Point(3, 2));
}

// A view's PSD save in asynchronous mode: the layers are flattened before the worker starts, so
// a zoom or scroll the user makes while the document is written stays, and the document is the
// one a synchronous save writes.
TEST_F(IOThreads, AnAsynchronousPsdSaveLeavesTheViewAsTheUserSetsIt) {
  TViewForm f = BuildViewForm(200, 150, [](TForm* Form) { return new TGatedView(Form); });
  auto& view = static_cast<TGatedView&>(*f.View);
  LoadPattern(view, 300, 200);
  TMXORVLayer& top = *view.GetLayer(view.AddLayer());
  LoadSolid(*top.Bitmap(), 40, 30, clBlue);
  top.PosX = 20;
  top.PosY = 10;
  top.Transparency = 128;
  view.SelectLayer(0);
  view.SetZoomPercent(200);
  view.SetViewOrigin(100, 60);
  Pump();
  TMxOrvkCoreMK& io = *view.IOComponent();
  TMemoryStream synchronous;
  io.SaveToStreamPSD(synchronous);
  ASSERT_EQ(io.Aborting(), 0);

  io.SetAsyncMode(true);
  TGatedWriteStream stream;
  io.SaveToStreamPSD(stream);
  // Held while it flattens the view, or while it writes the document.
  WaitUntil([&] { return view.AtGate || stream.AtGate; });
  view.SetZoomPercent(300);
  view.SetViewOrigin(250, 170);
  const Integer x = view.ViewX(), y = view.ViewY();
  view.GateOpen = true;
  stream.GateOpen = true;
  io.WaitForIOThreads(false);
  Pump();
  EXPECT_EQ(io.Aborting(), 0);
  EXPECT_DOUBLE_EQ(view.Zoom(), 300);
  EXPECT_EQ(Point(view.ViewX(), view.ViewY()), Point(x, y));
  EXPECT_EQ(Bytes(stream), Bytes(synchronous));
}
