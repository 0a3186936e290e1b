// The JPEG 2000 reader beside libopenjp2 alone, on photograph-like RGB pictures held in memory,
// alternately in one loop; "ratio" is LoadJpeg2000's fastest time over the peer's.
//   LoadJpeg2000Rgb: the engine's own lossless save of 4000 x 3000 (12 tiles, decoded in areas of
//   whole tiles by decoders of their own) beside a bare libopenjp2 decode of the same bytes (its
//   own planes, no bitmap) with the library's own worker threads, one a core:
//     LoadJpeg2000 <= 1.1 x the bare decode
//   LoadJpeg2000OneTile: a picture lossless in one tile, as libopenjp2's encoder writes it (its
//   defaults but the code-block size: 4000 x 3000 in blocks of 64, as opj_compress writes it by
//   default, and of 16; 1531 x 1207 in blocks of 4), beside one libopenjp2 decoder on one
//   thread, with the peak resident memory of each above what the process held before
//   ("peak_MB", "one_decoder_peak_MB", "memory_ratio"); on all the processors the process may
//   use, and on one (the benchmark pins itself):
//     all processors: time <= 1 x and memory <= 2 x the one decoder's
//     one processor: time <= 1.3 x and memory <= 1.5 x
#include <benchmark/benchmark.h>
#include <openjpeg.h>

#include <malloc.h>
#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <tuple>
#include <utility>
#include <thread>
#include <vector>

#include "bench/PeerComparison.h"
#include "bench/ProcessMemory.h"
#include "bench/UnfailingRun.h"
#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/formats/jpeg2000/Jpeg2000Reader.h"
#include "engine/formats/jpeg2000/Jpeg2000Writer.h"
#include "engine/metadata/IOParams.h"

namespace {

constexpr int Width = 4000, Height = 3000;

// A photograph-like picture: gradients and a little noise.
TMXORVBitmap& Picture(int W = Width, int H = Height) {
  static std::map<std::pair<int, int>, TMXORVBitmap> pictures;
  TMXORVBitmap& picture = pictures[{W, H}];
  if (picture.Width() == W) return picture;
  picture.SetMemoryThreshold(Int64(1) << 40);
  picture.Allocate(W, H, ie24RGB);
  std::uint32_t noise = 12345;
  for (int y = 0; y < H; ++y) {
    Byte* row = picture.Scanline(y);
    for (int x = 0; x < W * 3; ++x) {
      noise = noise * 1664525 + 1013904223;
      row[x] = Byte((x / 3 * 255 / W + y * 255 / H * (x % 3) + (noise >> 29)) & 0xFF);
    }
  }
  return picture;
}

const std::vector<Byte>& CodestreamFile() {
  static const std::vector<Byte> file = [] {
    TMemoryStream out;
    TIOParamsVals params(nullptr);
    RunOrAbort([&](TMXORVProgressRec& progress) {
      SaveJpeg2000(out, Picture(), params, progress, 1);
    });
    return std::vector<Byte>(out.Memory(), out.Memory() + out.Size());
  }();
  return file;
}

// The bytes as a library stream: the least any program feeding libopenjp2 from memory does.
struct TMemory {
  const Byte* Data;
  OPJ_SIZE_T Size, At;
};

OPJ_SIZE_T WriteMemory(void* Buffer, OPJ_SIZE_T Count, void* User) {
  auto* out = static_cast<std::vector<Byte>*>(User);
  const Byte* bytes = static_cast<const Byte*>(Buffer);
  out->insert(out->end(), bytes, bytes + Count);
  return Count;
}

// A picture of W x H losslessly in one tile, by libopenjp2's encoder with its defaults (6
// resolutions, one layer, the colour transform) but code-blocks of Block x Block samples, as
// opj_compress -b Block,Block writes it.
struct TOneTile {
  int W, H, Block;
};

const std::vector<Byte>& OneTileFile(const TOneTile& Layout) {
  static std::map<std::tuple<int, int, int>, std::vector<Byte>> files;
  std::vector<Byte>& bytes = files[{Layout.W, Layout.H, Layout.Block}];
  if (!bytes.empty()) return bytes;
  TMXORVBitmap& picture = Picture(Layout.W, Layout.H);
  opj_image_cmptparm_t parts[3] = {};
  for (opj_image_cmptparm_t& part : parts) {
    part.dx = part.dy = 1;
    part.w = OPJ_UINT32(Layout.W);
    part.h = OPJ_UINT32(Layout.H);
    part.prec = 8;
  }
  opj_image_t* image = opj_image_create(3, parts, OPJ_CLRSPC_SRGB);
  image->x1 = OPJ_UINT32(Layout.W);
  image->y1 = OPJ_UINT32(Layout.H);
  for (int y = 0; y < Layout.H; ++y) {
    const Byte* row = picture.Scanline(y);
    for (int x = 0; x < Layout.W; ++x)
      for (int c = 0; c < 3; ++c) image->comps[c].data[std::size_t(y) * std::size_t(Layout.W) + std::size_t(x)] = row[3 * x + 2 - c];
  }
  opj_cparameters_t parameters;
  opj_set_default_encoder_parameters(&parameters);
  parameters.tcp_numlayers = 1;
  parameters.tcp_rates[0] = 0;
  parameters.cp_disto_alloc = 1;
  parameters.tcp_mct = 1;
  parameters.cblockw_init = parameters.cblockh_init = Layout.Block;
  opj_stream_t* stream = opj_stream_create(OPJ_SIZE_T(1) << 20, OPJ_FALSE);
  opj_stream_set_user_data(stream, &bytes, nullptr);
  opj_stream_set_write_function(stream, WriteMemory);
  opj_codec_t* codec = opj_create_compress(OPJ_CODEC_J2K);
  if (opj_has_thread_support()) opj_codec_set_threads(codec, int(std::max(1u, std::thread::hardware_concurrency())));
  const bool ok = opj_setup_encoder(codec, &parameters, image) && opj_start_compress(codec, image, stream) &&
                  opj_encode(codec, stream) && opj_end_compress(codec, stream);
  opj_stream_destroy(stream);
  opj_destroy_codec(codec);
  opj_image_destroy(image);
  if (!ok) std::abort();
  return bytes;
}

OPJ_SIZE_T ReadMemory(void* Buffer, OPJ_SIZE_T Count, void* User) {
  auto* m = static_cast<TMemory*>(User);
  const OPJ_SIZE_T n = std::min(Count, m->Size - m->At);
  if (n == 0) return OPJ_SIZE_T(-1);
  std::memcpy(Buffer, m->Data + m->At, n);
  m->At += n;
  return n;
}

OPJ_OFF_T SkipMemory(OPJ_OFF_T Count, void* User) {
  auto* m = static_cast<TMemory*>(User);
  const OPJ_OFF_T n = std::clamp<OPJ_OFF_T>(Count, -OPJ_OFF_T(m->At), OPJ_OFF_T(m->Size - m->At));
  m->At = OPJ_SIZE_T(OPJ_OFF_T(m->At) + n);
  return n;
}

OPJ_BOOL SeekMemory(OPJ_OFF_T To, void* User) {
  auto* m = static_cast<TMemory*>(User);
  if (To < 0 || OPJ_SIZE_T(To) > m->Size) return OPJ_FALSE;
  m->At = OPJ_SIZE_T(To);
  return OPJ_TRUE;
}

// A decode of File (a picture W pixels wide) by one libopenjp2 decoder with Threads worker threads
// (0: none).
void BareDecode(const std::vector<Byte>& File, int Threads, int W = Width) {
  TMemory memory{File.data(), File.size(), 0};
  opj_stream_t* stream = opj_stream_create(OPJ_SIZE_T(1) << 20, OPJ_TRUE);
  opj_stream_set_user_data(stream, &memory, nullptr);
  opj_stream_set_user_data_length(stream, File.size());
  opj_stream_set_read_function(stream, ReadMemory);
  opj_stream_set_skip_function(stream, SkipMemory);
  opj_stream_set_seek_function(stream, SeekMemory);
  opj_codec_t* codec = opj_create_decompress(OPJ_CODEC_J2K);
  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);
  opj_setup_decoder(codec, &parameters);
  if (opj_has_thread_support()) opj_codec_set_threads(codec, Threads);
  opj_image_t* image = nullptr;
  const bool ok = opj_read_header(stream, codec, &image) && opj_decode(codec, stream, image) &&
                  opj_end_decompress(codec, stream);
  if (!ok || image->comps[0].w != OPJ_UINT32(W)) std::abort();
  benchmark::DoNotOptimize(image->comps[2].data[std::size_t(image->comps[2].w) * image->comps[2].h - 1]);
  opj_image_destroy(image);
  opj_destroy_codec(codec);
  opj_stream_destroy(stream);
}

void Load(const std::vector<Byte>& File, TMXORVBitmap& Bitmap, int W = Width) {
  TMXORVMemStream stream(File.data(), Int64(File.size()));
  TIOParamsVals params(nullptr);
  RunOrAbort([&](TMXORVProgressRec& progress) {
    LoadJpeg2000(stream, &Bitmap, params, progress, false);
  });
  if (Bitmap.Width() != W) std::abort();
}

// The peak resident memory of Work above what the process held before, in MB; the allocator
// first gives back what it keeps, so that the peak counts what Work takes.
template <class Work>
double PeakMB(Work Run) {
  malloc_trim(0);
  ResetPeakMemory();
  const long before = StatusKB("VmRSS");
  Run();
  return double(StatusKB("VmHWM") - before) / 1024;
}

void LoadJpeg2000Rgb(benchmark::State& State) {
  const std::vector<Byte>& file = CodestreamFile();
  TMXORVBitmap bitmap;
  bitmap.SetMemoryThreshold(Int64(1) << 40);
  const int threads = int(std::max(1u, std::thread::hardware_concurrency()));
  CompareWithPeer(
      State, "libopenjp2_ms", [&] { Load(file, bitmap); }, [&] { BareDecode(file, threads); });
}

// While it lives, the calling thread, and the threads it starts, run on the first processor it
// may use only.
class TOnOneProcessor {
 public:
  TOnOneProcessor() {
    sched_getaffinity(0, sizeof saved_, &saved_);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int c = 0; c < CPU_SETSIZE; ++c)
      if (CPU_ISSET(c, &saved_)) {
        CPU_SET(c, &one);
        break;
      }
    sched_setaffinity(0, sizeof one, &one);
  }
  ~TOnOneProcessor() { sched_setaffinity(0, sizeof saved_, &saved_); }
  TOnOneProcessor(const TOnOneProcessor&) = delete;
  TOnOneProcessor& operator=(const TOnOneProcessor&) = delete;

 private:
  cpu_set_t saved_;
};

void LoadJpeg2000OneTile(benchmark::State& State, TOneTile Layout, bool OneProcessor) {
  const std::vector<Byte>& file = OneTileFile(Layout);
  InitializeEngine();
  std::optional<TOnOneProcessor> pinned;
  if (OneProcessor) pinned.emplace();
  const double peer = PeakMB([&] { BareDecode(file, 0, Layout.W); });
  const double ours = PeakMB([&] {
    TMXORVBitmap fresh;
    fresh.SetMemoryThreshold(Int64(1) << 40);
    Load(file, fresh, Layout.W);
  });
  TMXORVBitmap bitmap;
  bitmap.SetMemoryThreshold(Int64(1) << 40);
  CompareWithPeer(
      State, "one_decoder_ms", [&] { Load(file, bitmap, Layout.W); }, [&] { BareDecode(file, 0, Layout.W); });
  State.counters["peak_MB"] = ours;
  State.counters["one_decoder_peak_MB"] = peer;
  State.counters["memory_ratio"] = ours / peer;
  State.counters["file_MB"] = double(file.size()) / 1048576;
}

}  // namespace

BENCHMARK(LoadJpeg2000Rgb)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(LoadJpeg2000OneTile, 4000x3000_blocks64_all_processors, TOneTile{4000, 3000, 64}, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(LoadJpeg2000OneTile, 4000x3000_blocks64_one_processor, TOneTile{4000, 3000, 64}, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(LoadJpeg2000OneTile, 4000x3000_blocks16_all_processors, TOneTile{4000, 3000, 16}, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(LoadJpeg2000OneTile, 4000x3000_blocks16_one_processor, TOneTile{4000, 3000, 16}, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(LoadJpeg2000OneTile, 1531x1207_blocks4_all_processors, TOneTile{1531, 1207, 4}, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(LoadJpeg2000OneTile, 1531x1207_blocks4_one_processor, TOneTile{1531, 1207, 4}, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

BENCHMARK_MAIN();
