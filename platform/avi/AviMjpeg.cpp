// libjpeg-turbo's v62 interface; its errors leave by longjmp into the plain-C shims below
// (JpegGuard.h), whose frames hold nothing with a destructor.
#include <csetjmp>
#include <cstdint>
#include <cstring>

#include "platform/avi/AviMjpeg.h"
#include "platform/graphics/JpegGuard.h"
#include "platform/graphics/ReaderLimits.h"

namespace {

// The luminance (0) and chrominance (1) tables of the JPEG standard's annex K.
struct THuffmanTables {
  // Copies of the tables, not pointers, so they outlive the compressor that produced them; Ok
  // false means building them failed, and MjpegFrameToDib then refuses every frame.
  JHUFF_TBL Dc[2];
  JHUFF_TBL Ac[2];
  bool Ok;
};

// The compressor's defaults are those tables.
bool StandardTablesShim(jpeg_compress_struct* c, TJpegGuard* err, THuffmanTables* out) {
  // A libjpeg error comes back here as a second, nonzero return from setjmp and gives false.
  if (setjmp(err->Jump)) return false;
  jpeg_create_compress(c);
  // jpeg_set_defaults reads the input colour space, so it must be set first; an RGB input makes it
  // install the standard tables in slots 0 and 1.
  c->in_color_space = JCS_RGB;
  c->input_components = 3;
  jpeg_set_defaults(c);
  for (int i = 0; i < 2; ++i) {
    out->Dc[i] = *c->dc_huff_tbl_ptrs[i];
    out->Ac[i] = *c->ac_huff_tbl_ptrs[i];
  }
  return true;
}

THuffmanTables MakeStandardTables() {
  jpeg_compress_struct c;
  // Zeroed so jpeg_destroy_compress below has a defined struct to work on even when the shim
  // jumped out before jpeg_create_compress finished.
  std::memset(&c, 0, sizeof c);
  TJpegGuard err;
  c.err = InitJpegGuard(err);
  THuffmanTables tables;
  std::memset(&tables, 0, sizeof tables);
  tables.Ok = StandardTablesShim(&c, &err, &tables);
  jpeg_destroy_compress(&c);
  return tables;
}

const THuffmanTables& StandardTables() {
  // Built on the first call and kept for the process; C++ runs this initialization once, even
  // across threads.
  static const THuffmanTables tables = MakeStandardTables();
  return tables;
}

// Only empty slots are filled, so tables the frame defines itself are kept; the allocation belongs
// to the decompressor and goes with jpeg_destroy_decompress.
void FillMissing(j_common_ptr cinfo, JHUFF_TBL** Slots, const JHUFF_TBL* Standard) {
  for (int i = 0; i < 2; ++i) {
    if (Slots[i]) continue;
    Slots[i] = jpeg_alloc_huff_table(cinfo);
    *Slots[i] = Standard[i];
  }
}

bool ReadHeader(jpeg_decompress_struct* d, TJpegGuard* err, const Byte* data, std::size_t size,
                const THuffmanTables* standard) {
  if (setjmp(err->Jump)) return false;
  jpeg_mem_src(d, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(d, TRUE) != JPEG_HEADER_OK) return false;
  FillMissing(reinterpret_cast<j_common_ptr>(d), d->dc_huff_tbl_ptrs, standard->Dc);
  FillMissing(reinterpret_cast<j_common_ptr>(d), d->ac_huff_tbl_ptrs, standard->Ac);
  const J_COLOR_SPACE space = d->jpeg_color_space;
  // Only these colour spaces can be converted to BGR; CMYK and YCCK pictures are refused.
  if (space != JCS_GRAYSCALE && space != JCS_YCbCr && space != JCS_RGB) return false;
  // BGR byte order is the byte order of a 24-bit DIB pixel; grey pictures are expanded to three
  // equal bytes, which the check below confirms.
  d->out_color_space = JCS_EXT_BGR;
  d->mem->max_memory_to_use = kMaxJpegWorkMemory;
  jpeg_calc_output_dimensions(d);
  return d->output_components == 3;
}

// Rows go bottom row first: scanline y into row Height - 1 - y.
bool ReadRows(jpeg_decompress_struct* d, TJpegGuard* err, Byte* pixels, std::size_t stride) {
  if (setjmp(err->Jump)) return false;
  jpeg_start_decompress(d);
  const std::size_t height = d->output_height;
  while (d->output_scanline < d->output_height) {
    // With height 4, scanline 0 goes to row 3 and scanline 3 to row 0.
    JSAMPROW row = pixels + (height - 1 - d->output_scanline) * stride;
    if (jpeg_read_scanlines(d, &row, 1) != 1) return false;
  }
  return true;
}

void Put32(Byte* p, std::uint32_t v) {
  p[0] = Byte(v), p[1] = Byte(v >> 8), p[2] = Byte(v >> 16), p[3] = Byte(v >> 24);
}

}  // namespace

bool MjpegFrameToDib(const Byte* Data, std::size_t Size, std::vector<Byte>& Dib) {
  // A frame must start with the JPEG start-of-image marker.
  if (Size < 4 || Data[0] != 0xFF || Data[1] != 0xD8) return false;
  const THuffmanTables& standard = StandardTables();
  if (!standard.Ok) return false;
  jpeg_decompress_struct d;
  std::memset(&d, 0, sizeof d);
  TJpegGuard err;
  d.err = InitJpegGuard(err);
  jpeg_create_decompress(&d);
  WatchJpegScans(d, err);
  // Bounds the area by the compressed size, so a short frame cannot claim a picture whose DIB
  // would be huge.
  bool ok = ReadHeader(&d, &err, Data, Size, &standard) && ReaderSizeAllowed(d.output_width, d.output_height) &&
            std::uint64_t(d.output_width) * d.output_height <= std::uint64_t(Size) * kMaxJpegPixelsPerByte;
  if (ok) {
    const std::uint32_t width = d.output_width, height = d.output_height;
    // Rows are padded to 4 bytes: width 5 gives 15 bytes, rounded to 16.
    const std::size_t stride = (std::size_t(width) * 3 + 3) / 4 * 4;
    std::vector<Byte> dib(40 + stride * height, 0);
    // BITMAPINFOHEADER: size, width, a positive height (bottom-up rows), one plane, 24 bits; the
    // zero fill leaves compression at BI_RGB.
    Put32(dib.data(), 40);
    Put32(dib.data() + 4, width);
    Put32(dib.data() + 8, height);
    dib[12] = 1;
    dib[14] = 24;
    Put32(dib.data() + 20, std::uint32_t(stride * height));
    ok = ReadRows(&d, &err, dib.data() + 40, stride);
    // Dib is only replaced on success, so on failure the caller's vector is left untouched.
    if (ok) Dib = std::move(dib);
  }
  jpeg_destroy_decompress(&d);
  return ok;
}
