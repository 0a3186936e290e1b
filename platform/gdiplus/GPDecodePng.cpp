// PNG through libpng. libpng reports errors by longjmp, so everything between
// the setjmp calls and libpng is plain C data: the two shims below own no
// object with a destructor.
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "platform/gdiplus/GPDecoders.h"

namespace gdiplus_detail {
namespace {

struct TPngSource {
  const std::uint8_t* Data;
  std::size_t Size;
  std::size_t Pos;
  std::size_t NextHeader;  // where the next chunk header begins
};

// libpng reads each chunk header (length and name) in one piece of 8 bytes; a chunk that claims
// more bytes than the data holds is refused there, before libpng allocates room for it.
void ReadData(png_structp png, png_bytep out, png_size_t length) {
  TPngSource* src = static_cast<TPngSource*>(png_get_io_ptr(png));
  if (length > src->Size - src->Pos) png_error(png, "truncated");
  const bool header = src->Pos == src->NextHeader && length == 8;
  std::memcpy(out, src->Data + src->Pos, length);
  src->Pos += length;
  if (header) {
    const std::size_t chunk = std::size_t(png_get_uint_32(out)) + 4;  // the data and the CRC
    if (chunk > src->Size - src->Pos) png_error(png, "chunk longer than the data");
    src->NextHeader = src->Pos + chunk;
  }
}

void OnError(png_structp png, png_const_charp) { longjmp(png_jmpbuf(png), 1); }
void OnWarning(png_structp, png_const_charp) {}

struct TPngHeader {
  png_uint_32 Width;
  png_uint_32 Height;
  std::uint64_t RawBytes;  // the image data as stored, before compression
  bool Alpha;
};

// Deflate packs at most 1032 bytes into one; a file that promises more image
// data than its size can hold is refused before its pixels are allocated.
bool PlausibleSize(const TPngHeader& h, std::size_t fileSize) {
  return h.RawBytes <= std::uint64_t(fileSize) * 1032 + (std::uint64_t(1) << 16);
}

bool ReadHeader(png_structp png, png_infop info, TPngSource* src, TPngHeader* header) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, src, ReadData);
  png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
  png_set_chunk_malloc_max(png, 8u << 20);
  png_read_info(png, info);
  int colorType = png_get_color_type(png, info);
  std::uint64_t rowBytes = (std::uint64_t(png_get_image_width(png, info)) * png_get_channels(png, info) *
                                png_get_bit_depth(png, info) + 7) / 8;
  // A lower bound: interlaced images hold a few more filter bytes.
  header->RawBytes = (rowBytes + 1) * png_get_image_height(png, info);
  header->Alpha = (colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_bgr(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  header->Width = png_get_image_width(png, info);
  header->Height = png_get_image_height(png, info);
  return png_get_rowbytes(png, info) == std::size_t(header->Width) * 4;
}

bool ReadRows(png_structp png, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  return true;
}

}  // namespace

bool DecodePng(const std::uint8_t* data, std::size_t size, TDecodedImage& out) {
  if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  TPngSource src{data, size, 0, 8};
  TPngHeader header{};
  bool ok = info && ReadHeader(png, info, &src, &header) && SizeAllowed(header.Width, header.Height) &&
            PlausibleSize(header, size);
  if (ok) {
    out.Width = int(header.Width);
    out.Height = int(header.Height);
    out.Pixels.assign(std::size_t(out.Width) * out.Height, 0);
    std::vector<png_bytep> rows(std::size_t(out.Height));
    for (int y = 0; y < out.Height; ++y) rows[std::size_t(y)] = reinterpret_cast<png_bytep>(&out.Pixels[std::size_t(y) * out.Width]);
    ok = ReadRows(png, rows.data());
    out.Format = header.Alpha ? PixelFormat32bppARGB : PixelFormat24bppRGB;
  }
  png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  return ok;
}

}  // namespace gdiplus_detail
