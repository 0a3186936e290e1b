// JPEG through libjpeg-turbo's v62 interface. Its errors leave by longjmp into
// the two plain-C shims below; nothing with a destructor lives in their frames.
#include <cstdio>

#include <jpeglib.h>

#include <csetjmp>
#include <cstring>

#include "platform/gdiplus/GPDecoders.h"

namespace gdiplus_detail {
namespace {

constexpr int kMaxWarnings = 1000;
constexpr int kMaxScans = 100;
// Even a flat picture costs a few bits per 8 x 8 block; files that promise far
// more pixels than their size can carry are refused before decoding.
constexpr std::uint64_t kMaxPixelsPerByte = 4096;
constexpr long kMaxWorkMemory = 256L << 20;

struct TJpegError {
  jpeg_error_mgr Mgr;
  jmp_buf Jump;
  int Warnings;
};

void OnErrorExit(j_common_ptr cinfo) { longjmp(reinterpret_cast<TJpegError*>(cinfo->err)->Jump, 1); }

// Damaged data only warns; a flood of warnings ends the decode.
void OnMessage(j_common_ptr cinfo, int level) {
  TJpegError* err = reinterpret_cast<TJpegError*>(cinfo->err);
  if (level < 0 && ++err->Warnings > kMaxWarnings) longjmp(err->Jump, 1);
}

void OnOutput(j_common_ptr) {}

// Progressive files can hold endless scans; a real picture needs a few dozen.
void OnProgress(j_common_ptr cinfo) {
  j_decompress_ptr d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number > kMaxScans) longjmp(reinterpret_cast<TJpegError*>(cinfo->err)->Jump, 1);
}

bool ReadHeader(jpeg_decompress_struct* cinfo, TJpegError* err, const std::uint8_t* data, std::size_t size) {
  if (setjmp(err->Jump)) return false;
  jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(cinfo, TRUE);
  bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
  cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  cinfo->mem->max_memory_to_use = kMaxWorkMemory;
  jpeg_calc_output_dimensions(cinfo);
  return true;
}

bool ReadRows(jpeg_decompress_struct* cinfo, TJpegError* err, std::uint8_t* pixels, std::size_t stride) {
  if (setjmp(err->Jump)) return false;
  jpeg_start_decompress(cinfo);
  while (cinfo->output_scanline < cinfo->output_height) {
    JSAMPROW row = pixels + std::size_t(cinfo->output_scanline) * stride;
    if (jpeg_read_scanlines(cinfo, &row, 1) != 1) return false;
  }
  return true;
}

}  // namespace

bool DecodeJpeg(const std::uint8_t* data, std::size_t size, TDecodedImage& out) {
  if (size < 3 || data[0] != 0xFF || data[1] != 0xD8 || data[2] != 0xFF) return false;
  jpeg_decompress_struct cinfo;
  TJpegError err;
  std::memset(&cinfo, 0, sizeof cinfo);
  std::memset(&err, 0, sizeof err);
  cinfo.err = jpeg_std_error(&err.Mgr);
  err.Mgr.error_exit = OnErrorExit;
  err.Mgr.emit_message = OnMessage;
  err.Mgr.output_message = OnOutput;
  jpeg_progress_mgr progress;
  std::memset(&progress, 0, sizeof progress);
  progress.progress_monitor = OnProgress;
  jpeg_create_decompress(&cinfo);
  cinfo.progress = &progress;
  bool ok = ReadHeader(&cinfo, &err, data, size) && cinfo.output_components == 4 &&
            SizeAllowed(cinfo.output_width, cinfo.output_height) &&
            std::uint64_t(cinfo.output_width) * cinfo.output_height <= std::uint64_t(size) * kMaxPixelsPerByte;
  if (ok) {
    out.Width = int(cinfo.output_width);
    out.Height = int(cinfo.output_height);
    out.Pixels.assign(std::size_t(out.Width) * out.Height, 0);
    ok = ReadRows(&cinfo, &err, reinterpret_cast<std::uint8_t*>(out.Pixels.data()), std::size_t(out.Width) * 4);
  }
  if (ok && cinfo.out_color_space == JCS_CMYK) {
    // Adobe writes its CMYK inverted; others store plain ink amounts.
    bool inverted = cinfo.saw_Adobe_marker;
    for (ARGB& p : out.Pixels) {
      std::uint8_t* b = reinterpret_cast<std::uint8_t*>(&p);
      int c = b[0], m = b[1], y = b[2], k = b[3];
      if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
      p = MakeColor(std::uint8_t(c * k / 255), std::uint8_t(m * k / 255), std::uint8_t(y * k / 255));
    }
  }
  out.Format = PixelFormat24bppRGB;
  jpeg_destroy_decompress(&cinfo);
  return ok;
}

}  // namespace gdiplus_detail
