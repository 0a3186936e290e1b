// The JPEG 2000 reader beside libopenjp2 alone: LoadJpeg2000 of a 4000 x 3000 RGB codestream
// held in memory (its 12 tiles decoded in areas by decoders of their own, one a thread), and a
// bare libopenjp2 decode of the same bytes (its own planes, no bitmap) with the library's own
// worker threads, one a core, alternately in one loop; "ratio" is LoadJpeg2000's fastest time
// over the library's:
//   LoadJpeg2000 <= 1.1 x a bare libopenjp2 decode
// The file is the engine's own lossless save of a photograph-like picture.
#include <benchmark/benchmark.h>
#include <openjpeg.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "bench/PeerComparison.h"
#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/formats/jpeg2000/Jpeg2000Reader.h"
#include "engine/formats/jpeg2000/Jpeg2000Writer.h"
#include "engine/metadata/IOParams.h"

namespace {

constexpr int Width = 4000, Height = 3000;

const std::vector<Byte>& CodestreamFile() {
  static const std::vector<Byte> file = [] {
    TMXORVBitmap picture;
    picture.SetMemoryThreshold(Int64(1) << 40);
    picture.Allocate(Width, Height, ie24RGB);
    std::uint32_t noise = 12345;
    for (int y = 0; y < Height; ++y) {
      Byte* row = picture.Scanline(y);
      for (int x = 0; x < Width * 3; ++x) {
        noise = noise * 1664525 + 1013904223;
        row[x] = Byte((x / 3 * 255 / Width + y * 255 / Height * (x % 3) + (noise >> 29)) & 0xFF);
      }
    }
    TMemoryStream out;
    TIOParamsVals params(nullptr);
    TAbortingByte aborting{0};
    TMXORVProgressRec progress;
    progress.Aborting = &aborting;
    SaveJpeg2000(out, picture, params, progress, 1);
    if (aborting) std::abort();
    return std::vector<Byte>(out.Memory(), out.Memory() + out.Size());
  }();
  return file;
}

// The bytes as a library stream: the least any program feeding libopenjp2 from memory does.
struct TMemory {
  const Byte* Data;
  OPJ_SIZE_T Size, At;
};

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

void BareDecode(const std::vector<Byte>& File) {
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
  if (opj_has_thread_support()) opj_codec_set_threads(codec, int(std::max(1u, std::thread::hardware_concurrency())));
  opj_image_t* image = nullptr;
  const bool ok = opj_read_header(stream, codec, &image) && opj_decode(codec, stream, image) &&
                  opj_end_decompress(codec, stream);
  if (!ok || image->comps[0].w != OPJ_UINT32(Width)) std::abort();
  benchmark::DoNotOptimize(image->comps[2].data[Width * Height - 1]);
  opj_image_destroy(image);
  opj_destroy_codec(codec);
  opj_stream_destroy(stream);
}

void LoadJpeg2000Rgb(benchmark::State& State) {
  const std::vector<Byte>& file = CodestreamFile();
  TMXORVBitmap bitmap;
  bitmap.SetMemoryThreshold(Int64(1) << 40);
  CompareWithPeer(
      State, "libopenjp2_ms",
      [&] {
        TMXORVMemStream stream(file.data(), Int64(file.size()));
        TIOParamsVals params(nullptr);
        TAbortingByte aborting{0};
        TMXORVProgressRec progress;
        progress.Aborting = &aborting;
        LoadJpeg2000(stream, &bitmap, params, progress, false);
        if (aborting || bitmap.Width() != Width) std::abort();
      },
      [&] { BareDecode(file); });
}

}  // namespace

BENCHMARK(LoadJpeg2000Rgb)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
