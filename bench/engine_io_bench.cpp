// The IO component's PNG load and save and JPEG load and save beside the bare libraries doing
// the same work on the same 4000 x 3000 picture, alternately in one loop so that both meet the
// same machine; "ratio" is the engine's fastest time over the library's:
//   LoadPng   <= 1.15 x a bare libpng decode to rows
//   SavePng   <= 1.10 x a bare libpng encode with the same settings (no filter, level 5)
//   SaveJpeg  <= 1.10 x a bare libjpeg-turbo compression (quality 85)
//   LoadJpeg  <= 1.10 x a bare libjpeg-turbo decompression
#include <benchmark/benchmark.h>

#include <png.h>

#include <cstdio>

#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/PeerComparison.h"
#include "bench/UnfailingRun.h"
#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/formats/jpeg/JpegReader.h"
#include "engine/formats/jpeg/JpegWriter.h"
#include "engine/formats/png/PngWriter.h"
#include "engine/io/CoreMK.h"
#include "platform/rtl/Files.h"

namespace {

constexpr int Width = 4000, Height = 3000;

// A photograph-like picture: smooth shading with a little noise, blue-green-red rows.
std::vector<Byte> MakePixels() {
  // Every row in this file is Width * 3 bytes, so the whole picture is 4000 * 3000 * 3 =
  // 36,000,000 bytes, with pixel (x, y) at offset (y * Width + x) * 3.
  std::vector<Byte> bgr(std::size_t(Width) * Height * 3);
  // A fixed seed means the same picture on every run; the unsigned arithmetic on the next line
  // wraps modulo 2^32.
  std::uint32_t noise = 12345;
  for (int y = 0; y < Height; ++y) {
    for (int x = 0; x < Width; ++x) {
      noise = noise * 1664525 + 1013904223;
      // The top four bits give 0 to 15, so the noise added to each channel is -8 to 7.
      const int n = int(noise >> 28) - 8;
      Byte* p = &bgr[(std::size_t(y) * Width + x) * 3];
      // For example, x = 2000 and y = 0 give 2000 * 255 / 4000 = 127, plus the noise; the clamp
      // keeps noisy values at the ends inside a byte.
      p[0] = Byte(std::clamp((x * 255 / Width + y / 40) % 256 + n, 0, 255));
      p[1] = Byte(std::clamp((y * 255 / Height + x / 60) % 256 + n, 0, 255));
      // x + y is at most 6998, so red before noise is at most 6998 * 200 / 7000 = 199.
      p[2] = Byte(std::clamp(((x + y) * 200 / (Width + Height)) + n, 0, 255));
    }
  }
  return bgr;
}

const std::vector<Byte>& Pixels() {
  // The function-local static is built on the first call only, so every benchmark shares one copy
  // of the pixels.
  static const std::vector<Byte> pixels = MakePixels();
  return pixels;
}

// libpng's C interface; its errors would leave through longjmp, and nothing here needs a destructor.
bool WritePng(std::FILE* file, const std::vector<png_bytep>* rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // setjmp returns nonzero when a libpng error jumps back here; the structs are then freed and the
  // write reports failure.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, Width, Height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // The rows hold blue, green, red, and libpng swaps them into the file's RGB order as it writes.
  png_set_bgr(png);
  png_write_info(png, info);
  png_write_image(png, const_cast<png_bytepp>(rows->data()));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// The test picture as a PNG file, removed at exit.
struct TPngFile {
  std::string Path = GetTempDir() + "engine_io_bench.png";
  TPngFile() {
    std::vector<png_bytep> rows;
    // Each pointer addresses one row of the shared pixels, Width * 3 bytes after the previous one.
    for (int y = 0; y < Height; ++y) rows.push_back(const_cast<Byte*>(&Pixels()[std::size_t(y) * Width * 3]));
    std::FILE* file = std::fopen(Path.c_str(), "wb");
    // Aborting here means no benchmark ever times a missing or half-written file.
    if (!file || !WritePng(file, &rows)) std::abort();
    std::fclose(file);
  }
  // The file is deleted when the static in PngPath is destroyed at program exit.
  ~TPngFile() { DeleteFile(Path); }
};

const std::string& PngPath() {
  static TPngFile file;
  return file.Path;
}

// Rows must already hold one pointer per picture row, each with room for Width * 3 bytes; the PNG
// is not interlaced, so a single pass of png_read_row fills them.
bool ReadPngRows(std::FILE* file, std::vector<png_bytep>* rows) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  // The swap is requested before png_read_update_info so that it applies, and rows arrive as blue,
  // green, red, matching the engine's buffer.
  png_set_bgr(png);
  png_read_update_info(png, info);
  for (png_bytep row : *rows) png_read_row(png, row, nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// Mgr is the first member, so the jpeg_error_mgr pointer that libjpeg stores in c->err can be cast
// back to the whole struct to reach Jump.
struct TBareJpegError {
  jpeg_error_mgr Mgr;
  std::jmp_buf Jump;
};

// This replaces libjpeg's default error_exit, which would end the process, with a jump back to the
// setjmp in Compress or Decompress.
void JumpOut(j_common_ptr c) { std::longjmp(reinterpret_cast<TBareJpegError*>(c->err)->Jump, 1); }

bool Compress(jpeg_compress_struct* c, TBareJpegError* err, unsigned char** out, unsigned long* size) {
  if (setjmp(err->Jump)) return false;
  // When *out and *size describe an existing buffer, libjpeg-turbo writes into it, and it
  // allocates a buffer of its own only if that one fills up.
  jpeg_mem_dest(c, out, size);
  c->image_width = Width;
  c->image_height = Height;
  c->input_components = 3;
  // JCS_EXT_BGR, a libjpeg-turbo extension, takes the blue-green-red rows without a conversion
  // pass.
  c->in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(c);
  jpeg_set_colorspace(c, JCS_YCbCr);
  c->density_unit = 1;
  c->X_density = c->Y_density = 300;
  // TRUE forces baseline-compatible quantization tables.
  jpeg_set_quality(c, 85, TRUE);
  jpeg_start_compress(c, TRUE);
  // next_scanline is advanced by the library, so the loop hands over one row per call until all
  // 3000 are written.
  while (c->next_scanline < c->image_height) {
    JSAMPROW row = const_cast<Byte*>(&Pixels()[std::size_t(c->next_scanline) * Width * 3]);
    jpeg_write_scanlines(c, &row, 1);
  }
  jpeg_finish_compress(c);
  return true;
}

// Compresses into Out, which is large enough that the library never needs more room; returns
// the bytes written.
std::size_t BareCompress(std::vector<Byte>& Out) {
  jpeg_compress_struct c;
  TBareJpegError err;
  std::memset(&c, 0, sizeof c);
  c.err = jpeg_std_error(&err.Mgr);
  // The override is made after jpeg_std_error, which would otherwise reset error_exit to the
  // default.
  err.Mgr.error_exit = JumpOut;
  jpeg_create_compress(&c);
  unsigned char* out = Out.data();
  unsigned long size = static_cast<unsigned long>(Out.size());
  const bool ok = Compress(&c, &err, &out, &size);
  jpeg_destroy_compress(&c);
  // A changed pointer means the library outgrew Out and switched to its own buffer, which this
  // benchmark treats as a failure.
  if (!ok || out != Out.data()) std::abort();
  // jpeg_finish_compress has set size to the number of bytes actually written.
  return size;
}

// Room for any compressed form of the picture.
constexpr std::size_t OutputRoom = std::size_t(Width) * Height * 3;

TMXORVBitmap& EnginePicture() {
  static const std::unique_ptr<TMXORVBitmap> bitmap = [] {
    auto b = std::make_unique<TMXORVBitmap>();
    b->SetMemoryThreshold(Int64(1) << 40);
    b->Allocate(Width, Height, ie24RGB);
    // Each copy moves 12,000 bytes, so the engine encodes exactly the bytes the bare libraries
    // see.
    for (int y = 0; y < Height; ++y) std::memcpy(b->Scanline(y), &Pixels()[std::size_t(y) * Width * 3], Width * 3);
    return b;
  }();
  return *bitmap;
}

const std::vector<Byte>& JpegData() {
  static const std::vector<Byte> data = [] {
    std::vector<Byte> out(OutputRoom);
    // The vector is created with the full 36,000,000 bytes of room, then shrunk to the compressed
    // length.
    out.resize(BareCompress(out));
    return out;
  }();
  return data;
}

bool Decompress(jpeg_decompress_struct* c, TBareJpegError* err, std::vector<Byte>* out) {
  if (setjmp(err->Jump)) return false;
  // The decoder reads the cached compressed bytes, the same ones LoadJpeg gives the engine.
  jpeg_mem_src(c, JpegData().data(), static_cast<unsigned long>(JpegData().size()));
  jpeg_read_header(c, TRUE);
  // The output colour space must be set after the header is read and before decompression starts.
  c->out_color_space = JCS_EXT_BGR;
  jpeg_start_decompress(c);
  while (c->output_scanline < c->output_height) {
    // Out must hold Height rows of Width * 3 bytes; each call fills the row at output_scanline.
    JSAMPROW row = &(*out)[std::size_t(c->output_scanline) * Width * 3];
    jpeg_read_scanlines(c, &row, 1);
  }
  jpeg_finish_decompress(c);
  return true;
}

void AppendPng(png_structp Png, png_bytep Data, png_size_t Length) {
  // The io pointer is the vector passed to png_set_write_fn in EncodePng, so each chunk is
  // appended to it.
  auto* out = static_cast<std::vector<Byte>*>(png_get_io_ptr(Png));
  out->insert(out->end(), Data, Data + Length);
}

// The engine writer's settings for an RGB picture without a record's resolution: no row filter,
// compression level 5, rows handed over as blue, green, red.
bool EncodePng(std::vector<Byte>* Out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  // The null flush callback means there is no separate flush step; output only grows the vector.
  png_set_write_fn(png, Out, AppendPng, nullptr);
  png_set_IHDR(png, info, Width, Height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 5);
  png_write_info(png, info);
  png_set_bgr(png);
  for (int y = 0; y < Height; ++y) png_write_row(png, const_cast<Byte*>(&Pixels()[std::size_t(y) * Width * 3]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

void BareLibpngDecode(std::vector<Byte>& Out, std::vector<png_bytep>& Rows) {
  std::FILE* file = std::fopen(PngPath().c_str(), "rb");
  // The row pointers point into Out, so the decode fills Out without another copy.
  const bool ok = file && ReadPngRows(file, &Rows);
  if (file) std::fclose(file);
  if (!ok) std::abort();
  // Marking Out as used keeps the compiler from discarding the decoded rows.
  benchmark::DoNotOptimize(Out.data());
}

void BareLibjpegDecompress(std::vector<Byte>& Out) {
  jpeg_decompress_struct c;
  TBareJpegError err;
  std::memset(&c, 0, sizeof c);
  c.err = jpeg_std_error(&err.Mgr);
  err.Mgr.error_exit = JumpOut;
  jpeg_create_decompress(&c);
  if (!Decompress(&c, &err, &Out)) std::abort();
  jpeg_destroy_decompress(&c);
  benchmark::DoNotOptimize(Out.data());
}

// Runs the library's work and the engine's alternately (PeerComparison.h).
template <class Ours, class Bare>
void Compare(benchmark::State& State, Ours RunOurs, Bare RunBare) {
  // The peer's time is reported under the counter "library_ms".
  CompareWithPeer(State, "library_ms", RunOurs, RunBare);
}

void LoadPng(benchmark::State& State) {
  std::vector<Byte> out(std::size_t(Width) * Height * 3);
  std::vector<png_bytep> rows;
  // The row pointers are built once, outside the timed loop, so the bare decode does not pay for
  // them each run.
  for (int y = 0; y < Height; ++y) rows.push_back(&out[std::size_t(y) * Width * 3]);
  TMxOrvkCoreMK io(nullptr);
  Compare(
      State,
      [&] {
        io.LoadFromFilePNG(PngPath());
        // The engine reads the same temporary file that the bare libpng decode reads.
        if (io.Aborting()) std::abort();
      },
      [&] { BareLibpngDecode(out, rows); });
}

void SaveJpeg(benchmark::State& State) {
  TMXORVBitmap& picture = EnginePicture();
  TIOParamsVals params(nullptr);
  params.JpegQuality = 85;
  // Both write into memory that is already there.
  TMemoryStream ours;
  // The stream is sized once, and each run rewinds it with SetPosition(0), so saves overwrite the
  // same memory and never grow it.
  ours.SetSize(Int64(OutputRoom));
  std::vector<Byte> bare(OutputRoom);
  Compare(
      State,
      [&] {
        ours.SetPosition(0);
        RunOrAbort([&](TMXORVProgressRec& progress) {
          ::SaveJpeg(ours, picture, params, progress);
        });
      },
      [&] { benchmark::DoNotOptimize(BareCompress(bare)); });
}

void SavePng(benchmark::State& State) {
  TMXORVBitmap& picture = EnginePicture();
  TIOParamsVals params(nullptr);
  // Both write into memory that is already there.
  TMemoryStream ours;
  ours.SetSize(Int64(OutputRoom));
  std::vector<Byte> bare;
  // clear() keeps this capacity, so the appends in AppendPng never reallocate during a timed run.
  bare.reserve(OutputRoom);
  Compare(
      State,
      [&] {
        ours.SetPosition(0);
        RunOrAbort([&](TMXORVProgressRec& progress) {
          ::SavePng(ours, picture, params, nullptr, progress);
        });
      },
      [&] {
        bare.clear();
        if (!EncodePng(&bare)) std::abort();
      });
}

void LoadJpeg(benchmark::State& State) {
  std::vector<Byte> out(std::size_t(Width) * Height * 3);
  TMXORVBitmap bitmap;
  bitmap.SetMemoryThreshold(Int64(1) << 40);
  TIOParamsVals params(nullptr);
  Compare(
      State,
      [&] {
        // A fresh stream on each run starts reading at the beginning of the cached bytes.
        TMXORVMemStream stream(JpegData().data(), Int64(JpegData().size()));
        RunOrAbort([&](TMXORVProgressRec& progress) {
          ::LoadJpeg(stream, nullptr, &bitmap, params, progress, TJpegReadOptions{});
        });
      },
      [&] { BareLibjpegDecompress(out); });
}

}  // namespace

// MinTime(5) keeps each benchmark running for at least five seconds, giving the alternating loop
// many rounds.
BENCHMARK(LoadPng)->Unit(benchmark::kMillisecond)->MinTime(5);
BENCHMARK(SavePng)->Unit(benchmark::kMillisecond)->MinTime(5);
BENCHMARK(SaveJpeg)->Unit(benchmark::kMillisecond)->MinTime(5);
BENCHMARK(LoadJpeg)->Unit(benchmark::kMillisecond)->MinTime(5);

BENCHMARK_MAIN();
