// The libraries report errors by longjmp: each function below keeps its C++ objects out of the
// frames between setjmp and the library calls.
#include "tests/engine/support/CodecReference.h"

#include <png.h>

#include <cstdio>

#include <jpeglib.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// Carries the output vector through libpng's io pointer so that AppendPng can reach it; the vector
// belongs to RefEncodePng and outlives the write.
struct TPngBuffer {
  std::vector<Byte>* Data;
};

// libpng's write callback: each piece libpng emits is appended, so the vector ends up holding the
// file in write order.
void AppendPng(png_structp png, png_bytep data, png_size_t length) {
  auto* buffer = static_cast<TPngBuffer*>(png_get_io_ptr(png));
  buffer->Data->insert(buffer->Data->end(), data, data + length);
}

// Output goes only to memory, so libpng's flush request has nothing to do.
void FlushPng(png_structp) {}

// Every libpng call comes after the setjmp, so an error inside libpng returns false here. The
// caller owns rows, which keeps C++ objects out of this frame.
bool DecodePngRows(png_structp png, png_infop info, std::FILE* file, TRefImage* image, TRefPngInfo* pngInfo,
                   std::vector<png_bytep>* rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_read_info(png, info);
  // Bit depth, colour type and tRNS are read before the transforms below, so they describe the
  // file rather than the expanded output.
  pngInfo->BitDepth = png_get_bit_depth(png, info);
  pngInfo->ColorType = png_get_color_type(png, info);
  pngInfo->Transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  // These transforms turn every colour type into 8-bit RGBA. Palettes, low-depth gray and tRNS are
  // expanded (tRNS becomes alpha), 16-bit samples are cut to 8, gray is copied to RGB, and 0xFF
  // alpha is added where the file has none. Interlace handling makes png_read_image deliver
  // finished rows.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  // Updating the info applies the transforms, so the width and height read next match what
  // png_read_image writes.
  png_read_update_info(png, info);
  image->Width = int(png_get_image_width(png, info));
  image->Height = int(png_get_image_height(png, info));
  image->Channels = 4;
  image->Pixels.assign(std::size_t(image->Width) * image->Height * 4, 0);
  rows->resize(std::size_t(image->Height));
  // Row y starts at byte y * Width * 4; a 10-pixel-wide image has rows 40 bytes apart.
  for (int y = 0; y < image->Height; ++y) (*rows)[std::size_t(y)] = &image->Pixels[std::size_t(y) * image->Width * 4];
  png_read_image(png, rows->data());
  png_read_end(png, nullptr);
  return true;
}

// Same pattern as DecodePngRows: every libpng call follows the setjmp, and RefEncodePng builds the
// palette, text and row vectors, so none of them lives in this frame.
bool EncodePngRows(png_structp png, png_infop info, const TPngRecipe* recipe, TPngBuffer* buffer,
                   std::vector<png_bytep>* rows, std::vector<png_color>* palette, std::vector<png_text>* texts) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, buffer, AppendPng, FlushPng);
  png_set_IHDR(png, info, png_uint_32(recipe->Width), png_uint_32(recipe->Height), recipe->BitDepth, recipe->ColorType,
               recipe->Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Optional chunks are set only when the recipe asks for them: an empty palette or index list
  // writes no PLTE or palette tRNS.
  if (!palette->empty()) png_set_PLTE(png, info, palette->data(), int(palette->size()));
  if (!recipe->TransparentIndexes.empty())
    png_set_tRNS(png, info, recipe->TransparentIndexes.data(), int(recipe->TransparentIndexes.size()), nullptr);
  // The default of -1 means no gray tRNS; any value from 0 up becomes the gray key.
  if (recipe->TransparentGray >= 0) {
    png_color_16 key{};
    key.gray = png_uint_16(recipe->TransparentGray);
    png_set_tRNS(png, info, nullptr, 0, &key);
  }
  // All members of the bKGD colour are filled, and libpng stores the ones that fit the colour
  // type: red, green and blue for RGB, otherwise gray or index from Background[0].
  if (recipe->HasBackground) {
    png_color_16 bg{};
    bg.red = recipe->Background[0];
    bg.green = recipe->Background[1];
    bg.blue = recipe->Background[2];
    bg.gray = recipe->Background[0];
    bg.index = png_byte(recipe->Background[0]);
    png_set_bKGD(png, info, &bg);
  }
  // A value of 0 leaves out pHYs; otherwise both axes get the same density, in pixels per metre.
  if (recipe->PixelsPerMeter) png_set_pHYs(png, info, recipe->PixelsPerMeter, recipe->PixelsPerMeter, PNG_RESOLUTION_METER);
  if (!texts->empty()) png_set_text(png, info, texts->data(), int(texts->size()));
  png_write_info(png, info);
  png_write_image(png, rows->data());
  png_write_end(png, info);
  return true;
}

// The manager comes first, so the err pointer that libjpeg hands to JumpOnError can be cast back
// to the whole struct to reach Jump.
struct TRefJpegError {
  jpeg_error_mgr Mgr;
  std::jmp_buf Jump;
};

// Replaces libjpeg's default error_exit, which would end the process, with a jump back to the
// setjmp of the running Decode or Encode function.
void JumpOnError(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<TRefJpegError*>(cinfo->err)->Jump, 1); }

bool DecodeJpegRows(jpeg_decompress_struct* c, TRefJpegError* err, const std::vector<Byte>* data, TRefImage* image,
                    TRefJpegInfo* info) {
  if (setjmp(err->Jump)) return false;
  jpeg_mem_src(c, data->data(), static_cast<unsigned long>(data->size()));
  // Markers are registered before the header is read, so COM and all sixteen APPn markers are kept
  // in marker_list, up to 0xFFFF bytes each.
  jpeg_save_markers(c, JPEG_COM, 0xFFFF);
  for (int m = 0; m < 16; ++m) jpeg_save_markers(c, JPEG_APP0 + m, 0xFFFF);
  jpeg_read_header(c, TRUE);
  // These fields come from the header alone, before jpeg_start_decompress computes the output
  // settings.
  info->Components = c->num_components;
  info->ColorSpace = c->jpeg_color_space;
  info->Progressive = c->progressive_mode;
  info->SawJfif = c->saw_JFIF_marker;
  info->SawAdobe = c->saw_Adobe_marker;
  info->DensityUnit = c->density_unit;
  info->XDensity = c->X_density;
  info->YDensity = c->Y_density;
  // Table 0 is copied only when the file defines it; it holds 64 entries.
  if (c->quant_tbl_ptrs[0]) info->QuantTable0.assign(c->quant_tbl_ptrs[0]->quantval, c->quant_tbl_ptrs[0]->quantval + 64);
  // marker_list follows file order, so Markers keeps that order.
  for (jpeg_saved_marker_ptr m = c->marker_list; m; m = m->next)
    info->Markers.push_back({m->marker, std::vector<Byte>(m->data, m->data + m->data_length)});
  // CMYK and YCCK files keep libjpeg's own 4-component output; every other colour space is asked
  // for as RGB.
  if (c->jpeg_color_space != JCS_CMYK && c->jpeg_color_space != JCS_YCCK) c->out_color_space = JCS_RGB;
  jpeg_start_decompress(c);
  image->Width = int(c->output_width);
  image->Height = int(c->output_height);
  image->Channels = c->output_components;
  image->Pixels.assign(std::size_t(image->Width) * image->Height * image->Channels, 0);
  // One scanline per call; output_scanline counts the rows already done, so the row pointer
  // follows it.
  while (c->output_scanline < c->output_height) {
    JSAMPROW row = &image->Pixels[std::size_t(c->output_scanline) * image->Width * image->Channels];
    jpeg_read_scanlines(c, &row, 1);
  }
  jpeg_finish_decompress(c);
  return true;
}

bool EncodeJpegRows(jpeg_compress_struct* c, TRefJpegError* err, const TJpegRecipe* recipe, unsigned char** out,
                    unsigned long* size) {
  if (setjmp(err->Jump)) return false;
  jpeg_mem_dest(c, out, size);
  c->image_width = JDIMENSION(recipe->Width);
  c->image_height = JDIMENSION(recipe->Height);
  c->input_components = recipe->InputComponents;
  c->in_color_space = J_COLOR_SPACE(recipe->InColorSpace);
  // jpeg_set_defaults needs in_color_space set first and overwrites the settings that follow it,
  // so the recipe's colour space, quality, JFIF flag, density and restart interval are applied
  // after it.
  jpeg_set_defaults(c);
  jpeg_set_colorspace(c, J_COLOR_SPACE(recipe->OutColorSpace));
  // TRUE keeps quantisation values within baseline limits.
  jpeg_set_quality(c, recipe->Quality, TRUE);
  c->write_JFIF_header = recipe->WriteJfif;
  c->density_unit = UINT8(recipe->DensityUnit);
  c->X_density = UINT16(recipe->XDensity);
  c->Y_density = UINT16(recipe->YDensity);
  c->restart_interval = unsigned(recipe->RestartInterval);
  if (recipe->Progressive) jpeg_simple_progression(c);
  jpeg_start_compress(c, TRUE);
  // Markers can be written only between jpeg_start_compress and the first scanline, which places
  // them after the headers libjpeg writes.
  for (const auto& [code, data] : recipe->Markers) jpeg_write_marker(c, code, data.data(), unsigned(data.size()));
  const std::size_t stride = std::size_t(recipe->Width) * recipe->InputComponents;
  while (c->next_scanline < c->image_height) {
    // Rows holds tightly packed rows of Width * InputComponents bytes; 16 RGB pixels give a stride
    // of 48.
    JSAMPROW row = const_cast<Byte*>(&recipe->Rows[std::size_t(c->next_scanline) * stride]);
    jpeg_write_scanlines(c, &row, 1);
  }
  jpeg_finish_compress(c);
  return true;
}

}  // namespace

bool RefDecodePng(const std::string& Path, TRefImage& Image, TRefPngInfo& Info) {
  std::FILE* file = std::fopen(Path.c_str(), "rb");
  if (!file) return false;
  // With no error function given, libpng's errors longjmp to png_jmpbuf, which DecodePngRows has
  // set.
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<png_bytep> rows;
  const bool ok = DecodePngRows(png, info, file, &Image, &Info, &rows);
  // The structs are destroyed and the file closed whichever way the decode ended.
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return ok;
}

std::vector<Byte> RefEncodePng(const TPngRecipe& Recipe) {
  std::vector<Byte> out;
  TPngBuffer buffer{&out};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // The stride comes from the data: 4 rows in 48 bytes give 12 bytes per row. So Rows must hold
  // Height equal rows, and Height must not be 0.
  const std::size_t stride = Recipe.Rows.size() / std::size_t(Recipe.Height);
  std::vector<png_bytep> rows;
  for (int y = 0; y < Recipe.Height; ++y) rows.push_back(const_cast<Byte*>(&Recipe.Rows[std::size_t(y) * stride]));
  std::vector<png_color> palette;
  for (const auto& p : Recipe.Palette) palette.push_back({p[0], p[1], p[2]});
  std::vector<png_text> texts;
  // Each png_text points into the recipe's strings, which outlive the write.
  for (const auto& [key, text] : Recipe.Texts) {
    png_text t{};
    t.compression = PNG_TEXT_COMPRESSION_NONE;
    t.key = const_cast<char*>(key.c_str());
    t.text = const_cast<char*>(text.c_str());
    t.text_length = text.size();
    texts.push_back(t);
  }
  // An empty vector means failure; anything libpng wrote before the error is dropped.
  if (!EncodePngRows(png, info, &Recipe, &buffer, &rows, &palette, &texts)) out.clear();
  png_destroy_write_struct(&png, &info);
  return out;
}

bool RefDecodeJpeg(const std::vector<Byte>& Data, TRefImage& Image, TRefJpegInfo& Info) {
  jpeg_decompress_struct c;
  TRefJpegError err;
  // The struct is zeroed, and error_exit is replaced after jpeg_std_error has filled in the
  // default handlers.
  std::memset(&c, 0, sizeof c);
  c.err = jpeg_std_error(&err.Mgr);
  err.Mgr.error_exit = JumpOnError;
  jpeg_create_decompress(&c);
  const bool ok = DecodeJpegRows(&c, &err, &Data, &Image, &Info);
  jpeg_destroy_decompress(&c);
  return ok;
}

std::vector<Byte> RefEncodeJpeg(const TJpegRecipe& Recipe) {
  jpeg_compress_struct c;
  TRefJpegError err;
  std::memset(&c, 0, sizeof c);
  c.err = jpeg_std_error(&err.Mgr);
  err.Mgr.error_exit = JumpOnError;
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  const bool ok = EncodeJpegRows(&c, &err, &Recipe, &out, &size);
  jpeg_destroy_compress(&c);
  std::vector<Byte> result;
  // Bytes are copied only on success. libjpeg's buffer is freed either way, and freeing a null
  // pointer does nothing.
  if (ok && out) result.assign(out, out + size);
  std::free(out);
  return result;
}

// Reads the whole file; a file that fails to open gives an empty vector.
std::vector<Byte> ReadFileBytes(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  return std::vector<Byte>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& Path, const std::vector<Byte>& Data) {
  std::ofstream out(Path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(Data.data()), std::streamsize(Data.size()));
}
