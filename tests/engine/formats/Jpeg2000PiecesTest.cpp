// JPEG 2000 pictures cut into pieces, each decoded by a libopenjp2 decoder of its own, against
// opj_decompress with one thread: sample for sample the same picture with the test pinned to one,
// three and all the processors it may use, damaged files included; threads that cannot start and
// a library that cannot be loaded end as the reader documents; pieces go straight into the
// bitmap, and a grid of many tiles is set up within the documented bound.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/base/EngineStreams.h"
#include "engine/formats/jpeg2000/Jpeg2000Codec.h"
#include "engine/formats/jpeg2000/Jpeg2000Header.h"
#include "engine/formats/jpeg2000/Jpeg2000Pieces.h"
#include "platform/rtl/Exceptions.h"
#include "tests/engine/formats/Jpeg2000Support.h"
#include "tests/engine/support/AllocationWatch.h"
#include "tests/engine/support/CodecReference.h"
#include "tests/engine/support/PictureSupport.h"
#include "tests/support/OrdinaryUser.h"

namespace {

std::vector<int> UsableCpus() {
  cpu_set_t mask;
  std::vector<int> cpus;
  if (sched_getaffinity(0, sizeof mask, &mask) != 0) return cpus;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &mask)) cpus.push_back(c);
  return cpus;
}

// While it lives, the calling thread runs on the first Count of Cpus only; its mask comes back
// after.
class TPinned {
 public:
  TPinned(const std::vector<int>& Cpus, std::size_t Count) {
    sched_getaffinity(0, sizeof saved_, &saved_);
    cpu_set_t some;
    CPU_ZERO(&some);
    for (std::size_t i = 0; i < Count && i < Cpus.size(); ++i) CPU_SET(Cpus[i], &some);
    EXPECT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
  }
  ~TPinned() { sched_setaffinity(0, sizeof saved_, &saved_); }
  TPinned(const TPinned&) = delete;
  TPinned& operator=(const TPinned&) = delete;

 private:
  cpu_set_t saved_;
};

// One, three and all of the processors this thread may use, each number once.
std::vector<std::size_t> ProcessorCounts(std::size_t All) {
  std::vector<std::size_t> counts = {1};
  if (All >= 3) counts.push_back(3);
  if (All != 1 && All != 3) counts.push_back(All);
  return counts;
}

// How the reader cuts the file; with CellsAcross, into that many cells across and CellsDown down
// where cells are exact.
std::size_t PiecesOf(const std::vector<Byte>& File, Int64 CellsAcross = 0, Int64 CellsDown = 0) {
  TMXORVMemStream stream(File.data(), Int64(File.size()));
  TJpeg2000Header header;
  if (!ReadJpeg2000Header(stream, header)) return 0;
  return (CellsAcross > 0 ? CutJpeg2000(header, CellsAcross, CellsDown) : CutJpeg2000(header)).Pieces.size();
}

// A PGX file (one component: "PG ML + 8 W H" and its samples) as grey samples.
TSamples ReadPgx(const std::string& Path) {
  const std::vector<Byte> bytes = ReadFileBytes(Path);
  const auto end = std::find(bytes.begin(), bytes.end(), Byte('\n'));
  TSamples s;
  if (end == bytes.end() ||
      std::sscanf(std::string(bytes.begin(), end).c_str(), "PG ML + 8 %d %d", &s.Width, &s.Height) != 2)
    return {};
  s.Channels = 1;
  s.V.assign(end + 1, bytes.end());
  if (s.V.size() != std::size_t(s.Width) * std::size_t(s.Height)) return {};
  return s;
}

// The picture of Planes (components subsampled by Dx x Dy, decoded whole) on the reference grid
// from X0, Y0, Width x Height: each pixel shows the sample at or before it.
TSamples Upsampled(const std::vector<TSamples>& Planes, const std::vector<int>& Dx, const std::vector<int>& Dy, int X0,
                   int Y0, int Width, int Height) {
  TSamples s{Width, Height, int(Planes.size()), 255, {}};
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x)
      for (std::size_t c = 0; c < Planes.size(); ++c) {
        const TSamples& p = Planes[c];
        const int column = std::clamp((X0 + x) / Dx[c] - (X0 + Dx[c] - 1) / Dx[c], 0, p.Width - 1);
        const int row = std::clamp((Y0 + y) / Dy[c] - (Y0 + Dy[c] - 1) / Dy[c], 0, p.Height - 1);
        s.V.push_back(p.At(column, row, 0));
      }
  return s;
}

struct TLayout {
  const char* Name;
  const char* Extension;
  int Width, Height;
  const char* Input;  // "rgb", "grey", "grey and alpha 2x2", "YCbCr 4:2:0"
  std::vector<std::string> Options;
  int X0, Y0;              // the image offset the options set
  bool LastLengthZero;     // the last tile-part's length set to 0 (it runs to the EOC marker)
  std::size_t Pieces;      // how the reader cuts the file
  Int64 CellsAcross = 0;   // else its tiles cut into this many cells where cells are exact
  Int64 CellsDown = 0;
};

// The layout's file as opj_compress makes it from a noisy picture.
std::vector<Byte> MakeFile(const TLayout& L, TempDir& Dir) {
  const std::string input = L.Input;
  std::string source;
  if (input == "rgb" || input == "grey") {
    source = Dir.File("in.png");
    WriteFileBytes(source, PngOfSamples(SamplesOf(*NoisePicture(L.Width, L.Height, input == "rgb" ? ie24RGB : ie8g, 7))));
  } else {
    // Raw samples, each component at its own size; any values do.
    const bool alpha = input == "grey and alpha 2x2";
    source = Dir.File("in.raw");
    const std::size_t whole = std::size_t(L.Width + 1) * std::size_t(L.Height + 1), quarter = whole / 4 + L.Width;
    std::vector<Byte> raw(whole + (alpha ? quarter : 2 * quarter));
    std::uint32_t noise = 99;
    for (Byte& b : raw) b = Byte((noise = noise * 1664525 + 1013904223) >> 24);
    WriteFileBytes(source, raw);
  }
  const std::string file = Dir.File(std::string("layout") + L.Extension);
  std::vector<std::string> command = {"opj_compress", "-i", source, "-o", file};
  if (input == "grey and alpha 2x2")
    command.insert(command.end(), {"-F", std::to_string(L.Width) + "," + std::to_string(L.Height) + ",2,8,u@1x1:2x2"});
  if (input == "YCbCr 4:2:0")
    command.insert(command.end(),
                   {"-F", std::to_string(L.Width) + "," + std::to_string(L.Height) + ",3,8,u@1x1:2x2:2x2"});
  command.insert(command.end(), L.Options.begin(), L.Options.end());
  RunTool(command);
  std::vector<Byte> bytes = ReadFileBytes(file);
  if (L.LastLengthZero) {
    const std::vector<TTilePart> parts = TilePartsOf(bytes);
    if (!parts.empty()) Put32(bytes, parts.back().Sot + 6, 0);
    WriteFileBytes(file, bytes);
  }
  return bytes;
}

}  // namespace

namespace {

// Each layout read on one, three and all processors gives, sample for sample, what
// opj_decompress decodes with one thread; where the components are subsampled, its decoded
// components shown at every pixel. A bitmap that held another picture of the size keeps nothing
// of it. YCbCr is converted by the reader: its pictures equal each other, and the library's
// conversion within 1.
void ExpectOnePictureOnAnyNumberOfProcessors(const std::vector<TLayout>& Layouts) {
  const std::vector<int> cpus = UsableCpus();
  ASSERT_FALSE(cpus.empty());
  TempDir dir;
  for (const TLayout& layout : Layouts) {
    SCOPED_TRACE(layout.Name);
    const std::vector<Byte> file = MakeFile(layout, dir);
    EXPECT_EQ(PiecesOf(file, layout.CellsAcross, layout.CellsDown), layout.Pieces);
    const std::string path = dir.File(std::string("layout") + layout.Extension);
    const std::string input = layout.Input;
    TSamples expected;
    if (input == "rgb" || input == "grey") {
      expected = DecodeWithTool("opj_decompress", path, input == "rgb" ? 3 : 1, dir, {"-threads", "1"});
    } else if (input == "grey and alpha 2x2") {
      RunTool({"opj_decompress", "-i", path, "-o", dir.File("planes.pgx"), "-threads", "1"});
      expected = Upsampled({ReadPgx(dir.File("planes_0.pgx")), ReadPgx(dir.File("planes_1.pgx"))}, {1, 2}, {1, 2},
                           layout.X0, layout.Y0, layout.Width, layout.Height);
    }
    const bool grey = input == "grey" || input == "grey and alpha 2x2";
    const bool alpha = input == "grey and alpha 2x2";
    TSamples first;
    for (const std::size_t count : ProcessorCounts(cpus.size())) {
      SCOPED_TRACE(std::to_string(count) + " processors");
      TReadTarget t;
      GiveUsedStorage(t.Bitmap, layout.Width, layout.Height, grey ? ie8g : ie24RGB, alpha);
      {
        const TPinned pinned(cpus, count);
        if (layout.CellsAcross > 0)
          ReadJpeg2000InCells(file, t, layout.CellsAcross, layout.CellsDown, input != "rgb");
        else
          ReadJpeg2000(file, t, input != "rgb");
      }
      EXPECT_EQ(t.Aborting, 0);
      const TSamples ours = SamplesOf(t.Bitmap);
      if (first.V.empty()) first = ours;
      EXPECT_EQ(MaxSampleDifference(ours, first), 0);
      if (!expected.V.empty()) {
        EXPECT_EQ(MaxSampleDifference(ours, expected), 0);
      } else {
        EXPECT_LE(MaxSampleDifference(ours, DecodeWithTool("opj_decompress", path, 3, dir, {"-upsample"})), 1);
      }
    }
  }
}

}  // namespace

// Areas of whole tiles, whose edges lie on every component's sample grid, under either wavelet;
// a last tile-part of length 0; a picture under the 9/7 wavelet is never cut inside a tile, nor
// one of small code-blocks, small precincts or many layers, whose cells would cost more than one
// decoder.
TEST(Jpeg2000Pieces, TilesReadAsOneDecoderReadsThemOnAnyNumberOfProcessors) {
  ExpectOnePictureOnAnyNumberOfProcessors({
      {"9 tiles, the last tile-part of length 0", ".j2k", 777, 613, "rgb", {"-t", "300,256"}, 0, 0, true, 9},
      {"4 tiles, the last tile-part of length 0, in a JP2 file", ".jp2", 1531, 1207, "rgb", {"-t", "1024,1024"}, 0, 0,
       true, 4},
      {"9/7, one tile, an image offset", ".j2k", 1531, 1207, "rgb", {"-I", "-r", "3", "-d", "37,41"}, 37, 41, false, 1},
      {"9/7, 9 tiles, an image offset", ".j2k", 777, 613, "rgb", {"-I", "-d", "37,41", "-t", "300,256"}, 37, 41, false,
       9},
      {"alpha subsampled, 9 tiles", ".j2k", 777, 613, "grey and alpha 2x2", {"-t", "300,256"}, 0, 0, false, 9},
      {"alpha subsampled, tiles of odd size, an image offset", ".j2k", 777, 613, "grey and alpha 2x2",
       {"-t", "301,257", "-d", "37,41"}, 37, 41, false, 1},
      {"code-blocks of 4, 12 tiles in areas of 2", ".j2k", 401, 301, "rgb", {"-b", "4,4", "-t", "128,128"}, 0, 0, false,
       6},
      {"code-blocks of 8, precincts of 32 and 16, 9 tiles, SOP and EPH markers", ".j2k", 401, 301, "rgb",
       {"-b", "8,8", "-c", "[32,32],[16,16]", "-t", "150,128", "-SOP", "-EPH"}, 0, 0, false, 9},
      {"code-blocks of 4, 3 layers, one tile", ".j2k", 401, 301, "rgb", {"-b", "4,4", "-r", "20,10,1"}, 0, 0, false, 1},
      {"code-blocks of 16, precincts of 64, one tile", ".jp2", 401, 301, "grey", {"-b", "16,16", "-c", "[64,64]"}, 0, 0,
       false, 1},
  });
}

// Tiles under the 5/3 wavelet cut into cells, whatever they cost: with an image offset, of odd
// size, with components subsampled, of small code-blocks, small precincts and several layers
// (by rate and by quality), of several tile-parts, and in tiles of their own.
TEST(Jpeg2000Pieces, CellsReadAsOneDecoderReadsThemOnAnyNumberOfProcessors) {
  ExpectOnePictureOnAnyNumberOfProcessors({
      {"5/3, an image offset", ".j2k", 777, 613, "rgb", {"-b", "8,8", "-d", "37,41"}, 37, 41, false, 12, 4, 3},
      {"5/3, odd size, grey, in a JP2 file", ".jp2", 1301, 1199, "grey", {"-b", "32,32"}, 0, 0, false, 2, 2, 1},
      {"alpha subsampled, an image offset", ".j2k", 777, 613, "grey and alpha 2x2", {"-b", "8,8", "-d", "37,41"}, 37,
       41, false, 6, 3, 2},
      {"YCbCr 4:2:0", ".j2k", 777, 613, "YCbCr 4:2:0", {"-b", "8,8"}, 0, 0, false, 4, 2, 2},
      {"code-blocks of 4", ".j2k", 401, 301, "rgb", {"-b", "4,4"}, 0, 0, false, 6, 3, 2},
      {"code-blocks of 8, precincts of 32 and 16", ".j2k", 401, 301, "rgb", {"-b", "8,8", "-c", "[32,32],[16,16]"}, 0,
       0, false, 9, 3, 3},
      {"code-blocks of 16, precincts of 64, 3 layers", ".j2k", 401, 301, "rgb",
       {"-b", "16,16", "-c", "[64,64]", "-r", "20,10,1"}, 0, 0, false, 4, 2, 2},
      {"layers by quality, tile-parts by resolution", ".j2k", 401, 301, "rgb",
       {"-b", "16,16", "-q", "30,40,50", "-TP", "R"}, 0, 0, false, 4, 2, 2},
      {"4 tiles of 2 x 2 cells, the last tile-part of length 0", ".j2k", 401, 301, "rgb",
       {"-b", "8,8", "-t", "208,160"}, 0, 0, true, 16, 2, 2},
  });
}

// A broken EPH marker in one of 12 tiles: one decoder of the whole file fails on it; the reader
// shows the other 11 tiles as opj_decompress decodes the unbroken file, the broken one 0, with the
// aborting byte, on one processor as on all.
TEST(Jpeg2000Pieces, ABrokenEphMarkerGivesOnePictureOnAnyNumberOfProcessors) {
  constexpr int Width = 777, Height = 613, Tile = 256, Broken = 2;
  TempDir dir;
  WriteFileBytes(dir.File("in.png"), PngOfSamples(SamplesOf(*NoisePicture(Width, Height, ie24RGB, 3))));
  RunTool({"opj_compress", "-i", dir.File("in.png"), "-o", dir.File("whole.j2k"), "-t", "256,256", "-EPH"});
  const TSamples reference = DecodeWithTool("opj_decompress", dir.File("whole.j2k"), 3, dir, {"-threads", "1"});
  std::vector<Byte> file = ReadFileBytes(dir.File("whole.j2k"));
  // The second EPH marker of the tile becomes coded data.
  for (const TTilePart& part : TilePartsOf(file)) {
    if (part.Tile != Broken) continue;
    const Byte eph[2] = {0xFF, 0x92};
    auto at = std::search(file.begin() + std::ptrdiff_t(part.Sot), file.begin() + std::ptrdiff_t(part.End), eph, eph + 2);
    at = std::search(at + 2, file.begin() + std::ptrdiff_t(part.End), eph, eph + 2);
    ASSERT_LT(std::size_t(at - file.begin()), part.End);
    at[1] = 0x12;
  }
  WriteFileBytes(dir.File("broken.j2k"), file);
  std::string output;
  EXPECT_NE(RunProgram({"opj_decompress", "-i", dir.File("broken.j2k"), "-o", dir.File("broken.ppm"), "-threads", "1"},
                       &output),
            0);
  TSamples expected = reference;
  for (int y = 0; y < Tile; ++y)
    for (int x = Broken * Tile; x < (Broken + 1) * Tile; ++x)
      for (int c = 0; c < 3; ++c) expected.V[(std::size_t(y) * Width + x) * 3 + c] = 0;
  const std::vector<int> cpus = UsableCpus();
  for (const std::size_t count : {std::size_t(1), cpus.size()}) {
    SCOPED_TRACE(std::to_string(count) + " processors");
    TReadTarget t;
    GiveUsedStorage(t.Bitmap, Width, Height, ie24RGB, false);
    {
      const TPinned pinned(cpus, count);
      ReadJpeg2000(file, t);
    }
    EXPECT_EQ(t.Aborting, 1);
    EXPECT_EQ(MaxSampleDifference(SamplesOf(t.Bitmap), expected), 0);
  }
}

namespace {

// Whether this process's user may start just Threads threads more: the first start works, the
// next is refused (a thread that starts waits until the second is tried).
bool ThreadsStartUpTo(int Threads) {
  std::mutex lock;
  std::condition_variable tried;
  bool done = false;
  std::vector<std::thread> started;
  bool refused = false;
  for (int t = 0; t <= Threads && !refused; ++t) {
    try {
      started.emplace_back([&] {
        std::unique_lock<std::mutex> hold(lock);
        tried.wait(hold, [&] { return done; });
      });
    } catch (const std::system_error&) {
      refused = true;
    }
  }
  {
    std::lock_guard<std::mutex> hold(lock);
    done = true;
  }
  tried.notify_all();
  for (std::thread& t : started) t.join();
  return refused && int(started.size()) == Threads;
}

}  // namespace

// Under a limit of the user's processes (ulimit -u) one decoder thread starts and the others
// cannot, or none can: the threads that run, and the loading thread, decode every piece.
TEST(Jpeg2000Pieces, ThreadsThatCannotStartLeaveTheirPiecesToTheOthers) {
  if (UsableCpus().size() < 3) GTEST_SKIP() << "fewer than three processors: the reader starts at most one thread";
  TempDir dir;
  WriteFileBytes(dir.File("in.png"), PngOfSamples(SamplesOf(*NoisePicture(777, 613, ie24RGB, 5))));
  RunTool({"opj_compress", "-i", dir.File("in.png"), "-o", dir.File("tiles.j2k"), "-t", "256,256"});
  const std::vector<Byte> file = ReadFileBytes(dir.File("tiles.j2k"));
  ASSERT_EQ(PiecesOf(file), 12u);
  const TSamples expected = DecodeWithTool("opj_decompress", dir.File("tiles.j2k"), 3, dir, {"-threads", "1"});
  for (const int more : {1, 0}) {
    SCOPED_TRACE(std::to_string(more) + " threads more");
    const std::string failure = RunAsOrdinaryUser([&]() -> std::string {
      // The limit counts every process and thread of the user: the lowest that lets this process
      // start just that many threads more.
      rlimit limit{};
      getrlimit(RLIMIT_NPROC, &limit);
      rlim_t soft = 1;
      for (; soft <= 65536 && soft <= limit.rlim_max; ++soft) {
        limit.rlim_cur = soft;
        if (setrlimit(RLIMIT_NPROC, &limit) != 0) return "unavailable";
        if (ThreadsStartUpTo(more)) break;
      }
      if (soft > 65536 || soft > limit.rlim_max) return "unavailable";
      TReadTarget t;
      try {
        ReadJpeg2000(file, t);
      } catch (const std::exception& e) {
        return std::string("raised ") + e.what();
      }
      if (t.Aborting) return "the aborting byte is set";
      const int difference = MaxSampleDifference(SamplesOf(t.Bitmap), expected);
      return difference == 0 ? "" : "the picture differs by " + std::to_string(difference);
    });
    if (failure == "unavailable") GTEST_SKIP() << "no limit of processes can be set here";
    EXPECT_EQ(failure, "");
  }
}

// With a library of libopenjp2's name that lacks its functions found first, a file of 4 tiles
// (decoded in pieces on several threads) fails with the reader's documented exception, as a
// file of one tile does, instead of ending the program.
TEST(Jpeg2000PiecesDeathTest, WithoutTheLibraryATiledFileRaisesItsName) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  void* zlib = dlopen("libz.so.1", RTLD_NOW);
  ASSERT_NE(zlib, nullptr);
  link_map* map = nullptr;
  ASSERT_EQ(dlinfo(zlib, RTLD_DI_LINKMAP, &map), 0);
  TempDir dir;
  std::filesystem::copy_file(map->l_name, dir.File("libopenjp2.so.7"));
  dlclose(zlib);
  // 160 x 160 grey in tiles of 80, each tile-part an empty packet.
  std::vector<Byte> file = MainHeader(160, 160, 80, 80, 1);
  for (unsigned tile = 0; tile < 4; ++tile) {
    file.insert(file.end(), {0xFF, 0x90, 0x00, 0x0A});
    Append16(file, tile);
    Append32(file, 15);
    file.insert(file.end(), {0x00, 0x01, 0xFF, 0x93, 0x00});
  }
  Append16(file, 0xFFD9);
  ASSERT_EQ(PiecesOf(file), 2u);
  const ScopedEnv path("LD_LIBRARY_PATH", dir.Path());
  EXPECT_EXIT(
      {
        TReadTarget t;
        try {
          ReadJpeg2000(file, t);
        } catch (const Exception& e) {
          _exit(e.Message().rfind("The library libopenjp2.so.7 cannot be loaded: ", 0) == 0 ? 0 : 2);
        }
        _exit(3);
      },
      testing::ExitedWithCode(0), "");
}

// A picture of 12 tiles, and one of 12 cells of a tile, goes into the bitmap piece by piece: no
// block of the load holds one of its components whole at the library's 4 bytes a sample.
TEST(Jpeg2000Pieces, PiecesGoStraightIntoTheBitmap) {
  if (!TAllocationWatch::Watched()) GTEST_SKIP() << "allocations are watched under the sanitizers only";
  TempDir dir;
  WriteFileBytes(dir.File("in.png"), PngOfSamples(SamplesOf(*NoisePicture(777, 613, ie24RGB, 9))));
  for (const bool cells : {false, true}) {
    SCOPED_TRACE(cells ? "cells" : "tiles");
    RunTool({"opj_compress", "-i", dir.File("in.png"), "-o", dir.File("pieces.j2k"), cells ? "-b" : "-t",
             cells ? "8,8" : "256,256"});
    const std::vector<Byte> file = ReadFileBytes(dir.File("pieces.j2k"));
    ASSERT_EQ(PiecesOf(file, cells ? 4 : 0, 3), 12u);
    TReadTarget t;
    TAllocationWatch::Reset();
    if (cells)
      ReadJpeg2000InCells(file, t, 4, 3);
    else
      ReadJpeg2000(file, t);
    EXPECT_EQ(t.Aborting, 0);
    EXPECT_LT(TAllocationWatch::Largest(), std::size_t(4) * 777 * 613);
  }
}

namespace {

// A whole codestream of Width x Height RGB in one tile, 5 levels, code-blocks of Block x Block,
// the 5/3 wavelet, with DataBytes of coded data: what the reader's cut sees of a file.
std::vector<Byte> OneTileCodestream(std::uint32_t Width, std::uint32_t Height, unsigned Block, std::size_t DataBytes) {
  std::vector<Byte> f = MainHeader(Width, Height, Width, Height, 3);
  // The COD marker segment's code-block width and height exponents (after SIZ's 3 bytes a
  // component).
  const std::size_t cod = 42 + 3 * 3;
  unsigned exponent = 0;
  while ((4u << exponent) < Block) ++exponent;
  f[cod + 10] = f[cod + 11] = Byte(exponent);
  f.insert(f.end(), {0xFF, 0x90, 0x00, 0x0A, 0x00, 0x00});
  Append32(f, std::uint32_t(14 + DataBytes));
  f.insert(f.end(), {0x00, 0x01, 0xFF, 0x93});
  f.resize(f.size() + DataBytes);
  Append16(f, 0xFFD9);
  return f;
}

}  // namespace

// A tile is cut into cells only where they pay against one libopenjp2 decoder (bench/
// engine_jpeg2000_bench measures these): a lossless 4000 x 3000 tile of code-blocks of 64 into 6
// cells, three of which fit in memory at once, of code-blocks of 16 (more to set up for each
// cell) into 4, two at once; not one of code-blocks of 8 or 4, whose every decoder sets up so
// many that cells cost more than one decoder on one processor; not a tile of 1531 x 1207, whose
// cells' edges cost too much, nor data of less than a bit a sample.
TEST(Jpeg2000Pieces, ATileIsCutIntoCellsOnlyWhereTheyPay) {
  const struct {
    const char* Name;
    std::uint32_t Width, Height;
    unsigned Block;
    std::size_t DataBytes;
    std::size_t Pieces;
    Integer AtOnce;  // on 8 processors, into 24 bits
  } cases[] = {
      {"4000 x 3000, blocks of 64", 4000, 3000, 64, 17 << 20, 6, 3},
      {"4000 x 3000, blocks of 16", 4000, 3000, 16, 18 << 20, 4, 2},
      {"4000 x 3000, blocks of 8", 4000, 3000, 8, 20 << 20, 1, 1},
      {"4000 x 3000, blocks of 4", 4000, 3000, 4, 24 << 20, 1, 1},
      {"1531 x 1207, blocks of 64", 1531, 1207, 64, 3 << 20, 1, 1},
      {"4000 x 3000, less than a bit a sample", 4000, 3000, 64, 4 << 20, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<Byte> file = OneTileCodestream(c.Width, c.Height, c.Block, c.DataBytes);
    TMXORVMemStream stream(file.data(), Int64(file.size()));
    TJpeg2000Header header;
    ASSERT_TRUE(ReadJpeg2000Header(stream, header));
    ASSERT_TRUE(header.Whole);
    const TJpeg2000Cut cut = CutJpeg2000(header);
    EXPECT_EQ(cut.Pieces.size(), c.Pieces);
    EXPECT_EQ(Jpeg2000Decoders(header, cut, 8, Jpeg2000BitmapBytes(header, false)), c.AtOnce);
  }
}

namespace {

// The most one libopenjp2 decoder of the whole of File holds at once, on one thread, as the
// allocation watch counts it.
std::size_t OneDecoderPeak(const std::vector<Byte>& File) {
  TMXORVMemStream stream(File.data(), Int64(File.size()));
  TOpjStreamPlace place{&stream, 0, Int64(File.size())};
  TAllocationWatch::Reset();
  {
    const TOpjCodec codec(opj_create_decompress(OPJ_CODEC_J2K));
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    EXPECT_TRUE(opj_setup_decoder(codec.get(), &parameters));
    EXPECT_TRUE(opj_codec_set_threads(codec.get(), 0));
    const TOpjStream library = OpenOpjReadStream(place);
    opj_image_t* raw = nullptr;
    EXPECT_TRUE(opj_read_header(library.get(), codec.get(), &raw));
    const TOpjImage image(raw);
    EXPECT_TRUE(opj_decode(codec.get(), library.get(), image.get()));
  }
  return TAllocationWatch::Peak();
}

}  // namespace

// A tile of code-blocks of 4: every decoder of a cell would set up all of its code-blocks, and so
// hold about what one decoder of the whole picture holds. The load holds at most 1.5 times what
// one libopenjp2 decoder holds on one processor and twice that on all (the reader decodes it
// whole); and cut into 16 cells anyway, no more decoders run at once than fit in twice what one
// decoder holds.
TEST(Jpeg2000Pieces, TheDecodersAtOnceFitTheBudgetOnSmallCodeBlocks) {
  if (!TAllocationWatch::Watched()) GTEST_SKIP() << "allocations are watched under the sanitizers only";
  TempDir dir;
  WriteFileBytes(dir.File("in.png"), PngOfSamples(SamplesOf(*NoisePicture(401, 301, ie24RGB, 11))));
  RunTool({"opj_compress", "-i", dir.File("in.png"), "-o", dir.File("small.j2k"), "-b", "4,4"});
  const std::vector<Byte> file = ReadFileBytes(dir.File("small.j2k"));
  const double one = double(OneDecoderPeak(file));
  ASSERT_GT(one, 0);
  const std::vector<int> cpus = UsableCpus();
  for (const std::size_t count : {std::size_t(1), cpus.size()}) {
    for (const bool cells : {false, true}) {
      SCOPED_TRACE(std::to_string(count) + " processors" + (cells ? ", 16 cells" : ""));
      TReadTarget t;
      TAllocationWatch::Reset();
      {
        const TPinned pinned(cpus, count);
        if (cells)
          ReadJpeg2000InCells(file, t, 4, 4);
        else
          ReadJpeg2000(file, t);
      }
      EXPECT_EQ(t.Aborting, 0);
      EXPECT_LE(double(TAllocationWatch::Peak()), (count == 1 && !cells ? 1.5 : 2) * one);
    }
  }
}

// 1,936 tiles of 23 x 23 pixels: the tile grid costs more than the picture warrants to set up
// for every piece, so one decoder reads it, and the load holds less than the bound the reader
// documents for the grid's setting up (10 times the picture's 4 bytes a sample, and 100 MB).
TEST(Jpeg2000Pieces, AGridOfManySmallTilesIsSetUpWithinTheBound) {
  if (!TAllocationWatch::Watched()) GTEST_SKIP() << "allocations are watched under the sanitizers only";
  TempDir dir;
  WriteFileBytes(dir.File("in.png"), PngOfSamples(SamplesOf(*NoisePicture(1000, 1000, ie8g, 4))));
  RunTool({"opj_compress", "-i", dir.File("in.png"), "-o", dir.File("grid.j2k"), "-t", "23,23", "-n", "3"});
  const std::vector<Byte> file = ReadFileBytes(dir.File("grid.j2k"));
  EXPECT_EQ(PiecesOf(file), 1u);
  TReadTarget t;
  TAllocationWatch::Reset();
  ReadJpeg2000(file, t, true);
  EXPECT_EQ(t.Aborting, 0);
  EXPECT_LT(TAllocationWatch::Peak(), std::size_t(10) * 4 * 1000 * 1000 + (std::size_t(100) << 20));
  EXPECT_EQ(MaxSampleDifference(SamplesOf(t.Bitmap),
                                DecodeWithTool("opj_decompress", dir.File("grid.j2k"), 1, dir, {"-threads", "1"})),
            0);
}
