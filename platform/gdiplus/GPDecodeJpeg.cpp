// JPEG through libjpeg-turbo's v62 interface. Its errors leave by longjmp into
// the two plain-C shims below (JpegGuard.h); nothing with a destructor lives in their frames.
#include <csetjmp>
#include <cstring>

#include "platform/gdiplus/GPDecoders.h"
#include "platform/graphics/JpegGuard.h"

namespace gdiplus_detail {
namespace {

bool ReadHeader(jpeg_decompress_struct* cinfo, TJpegGuard* err, const std::uint8_t* data, std::size_t size) {
  // A libjpeg error while reading the header jumps back here and returns false.
  if (setjmp(err->Jump)) return false;
  jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(cinfo, TRUE);
  bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
  // CMYK and YCCK come out as four CMYK bytes and all else as BGRA, so both give the four
  // components that DecodeJpeg requires.
  cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  cinfo->mem->max_memory_to_use = kMaxJpegWorkMemory;
  // The output size is known here, before any pixel memory is allocated.
  jpeg_calc_output_dimensions(cinfo);
  return true;
}

bool ReadRows(jpeg_decompress_struct* cinfo, TJpegGuard* err, std::uint8_t* pixels, std::size_t stride) {
  if (setjmp(err->Jump)) return false;
  jpeg_start_decompress(cinfo);
  while (cinfo->output_scanline < cinfo->output_height) {
    // Each scanline is decoded straight into its row of the output buffer; a call that returns no
    // line counts as failure.
    JSAMPROW row = pixels + std::size_t(cinfo->output_scanline) * stride;
    if (jpeg_read_scanlines(cinfo, &row, 1) != 1) return false;
  }
  return true;
}

}  // namespace

bool DecodeJpeg(const std::uint8_t* data, std::size_t size, TDecodedImage& out) {
  // The start-of-image marker FF D8 must be followed by another marker byte.
  if (size < 3 || data[0] != 0xFF || data[1] != 0xD8 || data[2] != 0xFF) return false;
  jpeg_decompress_struct cinfo;
  TJpegGuard err;
  std::memset(&cinfo, 0, sizeof cinfo);
  cinfo.err = InitJpegGuard(err);
  jpeg_create_decompress(&cinfo);
  WatchJpegScans(cinfo, err);
  // The pixel count is also bounded by the file size times kMaxJpegPixelsPerByte, so a tiny file
  // cannot demand a huge buffer.
  bool ok = ReadHeader(&cinfo, &err, data, size) && cinfo.output_components == 4 &&
            SizeAllowed(cinfo.output_width, cinfo.output_height) &&
            std::uint64_t(cinfo.output_width) * cinfo.output_height <= std::uint64_t(size) * kMaxJpegPixelsPerByte;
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
      // The four bytes of each pixel hold C, M, Y, K in that order.
      int c = b[0], m = b[1], y = b[2], k = b[3];
      if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
      // With the values now stored as 255 minus ink, each channel is the product with K: no ink at
      // all (255, 255) gives 255*255/255 = 255.
      p = MakeColor(std::uint8_t(c * k / 255), std::uint8_t(m * k / 255), std::uint8_t(y * k / 255));
    }
  }
  // The format is set to 24-bit RGB even when decoding failed.
  out.Format = PixelFormat24bppRGB;
  // Destroyed on every path, since creation always happened.
  jpeg_destroy_decompress(&cinfo);
  return ok;
}

}  // namespace gdiplus_detail
