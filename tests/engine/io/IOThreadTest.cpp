// The IO component's worker threads: loads and saves into a view, operations started together,
// a view that goes during a load, waiting with and without aborting, and the calls that stay
// on their thread. The ThreadSanitizer build runs these too.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "engine/io/CoreMK.h"
#include "engine/io/FileFormats.h"
#include "tests/engine/support/CodecReference.h"
#include "tests/engine/support/ViewTestSupport.h"
#include "tests/support/Deadline.h"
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
      WaitUntil([this] { return GateOpen.load(); });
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

// A PNG of Width x Height whose pixels hardly compress, so that reading it takes many reads.
std::vector<Byte> NoisyPng(int Width, int Height, int Seed) {
  TPngRecipe recipe;
  recipe.Width = Width;
  recipe.Height = Height;
  std::uint32_t x = std::uint32_t(Seed);
  for (int i = 0; i < Width * Height * 3; ++i) {
    x = x * 1103515245u + 12345u;
    recipe.Rows.push_back(Byte(x >> 24));
  }
  return RefEncodePng(recipe);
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
  ASSERT_TRUE(WaitUntil([&] { return stream.AtGate.load(); }));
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
  // The worker is held in its fourth read until the view's going asks it to stop.
  TSlowStream stream(NoisyPng(200, 150, 3), 256, 0);
  stream.GateAt = 4;
  io.LoadFromStreamFormat(stream, ioPNG);
  ASSERT_TRUE(WaitUntil([&] { return stream.AtGate.load(); }));
  std::thread gate([&] {
    WaitUntil([&] { return io.Aborting() != 0; });
    stream.GateOpen = true;
  });
  delete f.Form;  // and the view with it
  gate.join();
  EXPECT_EQ(io.AttachedMxOrvkCore(), nullptr);
  EXPECT_EQ(io.Aborting(), 1);
  // The worker is gone: the stream is read no more, also once every worker has ended.
  const int reads = stream.Reads();
  io.WaitForIOThreads(false);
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
  // The first load is held in its fourth read until the wait asks it to stop.
  TSlowStream first(big, 256, 0), second(NoisyPng(9, 9, 6), 256, 0);
  first.GateAt = 4;
  io.LoadFromStreamFormat(first, ioPNG);
  io.LoadFromStreamFormat(second, ioPNG);
  ASSERT_TRUE(WaitUntil([&] { return first.AtGate.load(); }));
  std::thread gate([&] {
    WaitUntil([&] { return io.Aborting() != 0; });
    first.GateOpen = true;
  });
  io.WaitForIOThreads(true);
  gate.join();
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
    ASSERT_TRUE(WaitUntil([&] { return stream.Reads() >= 2; }));
  }
  EXPECT_TRUE(done);
  EXPECT_EQ(target.Width(), 60);
}
