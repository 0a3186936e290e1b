// The functions of OpenJPEG the program calls (JPEG 2000 files), defined over the library opened
// on first use.
#include <openjpeg.h>

#include "platform/dynload/SharedLibrary.h"

namespace {
// One TSharedLibrary shared by all wrappers in this file, built as a function-local static on
// first use. The first lookup opens the library file, and a failure throws Exception, which is
// tried again at the next call.
TSharedLibrary& OpenJpeg() {
  static TSharedLibrary library("libopenjp2.so.7");
  return library;
}
}  // namespace

// &opj_create_decompress supplies only the function type. The address comes from dlsym on the
// library handle, so this definition does not call itself.
opj_codec_t* opj_create_decompress(OPJ_CODEC_FORMAT format) {
  return OpenJpeg().Call<&opj_create_decompress>("opj_create_decompress", format);
}

opj_codec_t* opj_create_compress(OPJ_CODEC_FORMAT format) {
  return OpenJpeg().Call<&opj_create_compress>("opj_create_compress", format);
}

// Each wrapper keeps its own resolved address in Call's per-instantiation static, so a symbol
// absent from the library throws only when that wrapper is first called.
void opj_destroy_codec(opj_codec_t* codec) {
  OpenJpeg().Call<&opj_destroy_codec>("opj_destroy_codec", codec);
}

// Callers can check this before opj_codec_set_threads; the answer is whatever the loaded library
// reports.
OPJ_BOOL opj_has_thread_support() {
  return OpenJpeg().Call<&opj_has_thread_support>("opj_has_thread_support");
}

OPJ_BOOL opj_codec_set_threads(opj_codec_t* codec, int threads) {
  return OpenJpeg().Call<&opj_codec_set_threads>("opj_codec_set_threads", codec, threads);
}

// The callback and its data pointer pass unchanged to the library, which calls them later; data
// must stay valid while the codec can report.
OPJ_BOOL opj_set_error_handler(opj_codec_t* codec, opj_msg_callback callback, void* data) {
  return OpenJpeg().Call<&opj_set_error_handler>("opj_set_error_handler", codec, callback, data);
}

OPJ_BOOL opj_set_warning_handler(opj_codec_t* codec, opj_msg_callback callback, void* data) {
  return OpenJpeg().Call<&opj_set_warning_handler>("opj_set_warning_handler", codec, callback, data);
}

OPJ_BOOL opj_set_info_handler(opj_codec_t* codec, opj_msg_callback callback, void* data) {
  return OpenJpeg().Call<&opj_set_info_handler>("opj_set_info_handler", codec, callback, data);
}

// The parameter struct is filled in by the library itself, so its defaults are those of the loaded
// library.
void opj_set_default_decoder_parameters(opj_dparameters_t* parameters) {
  OpenJpeg().Call<&opj_set_default_decoder_parameters>("opj_set_default_decoder_parameters", parameters);
}

void opj_set_default_encoder_parameters(opj_cparameters_t* parameters) {
  OpenJpeg().Call<&opj_set_default_encoder_parameters>("opj_set_default_encoder_parameters", parameters);
}

// The codec must come from opj_create_decompress, and the parameters are usually set to defaults
// first.
OPJ_BOOL opj_setup_decoder(opj_codec_t* codec, opj_dparameters_t* parameters) {
  return OpenJpeg().Call<&opj_setup_decoder>("opj_setup_decoder", codec, parameters);
}

OPJ_BOOL opj_decoder_set_strict_mode(opj_codec_t* codec, OPJ_BOOL strict) {
  return OpenJpeg().Call<&opj_decoder_set_strict_mode>("opj_decoder_set_strict_mode", codec, strict);
}

OPJ_BOOL opj_setup_encoder(opj_codec_t* codec, opj_cparameters_t* parameters, opj_image_t* image) {
  return OpenJpeg().Call<&opj_setup_encoder>("opj_setup_encoder", codec, parameters, image);
}

// On success the library stores a newly made image in *image, which is later released with
// opj_image_destroy.
OPJ_BOOL opj_read_header(opj_stream_t* stream, opj_codec_t* codec, opj_image_t** image) {
  return OpenJpeg().Call<&opj_read_header>("opj_read_header", stream, codec, image);
}

// The four corners are passed unchanged as signed 32-bit values; the library checks them against
// the image.
OPJ_BOOL opj_set_decode_area(opj_codec_t* codec, opj_image_t* image, OPJ_INT32 x0, OPJ_INT32 y0, OPJ_INT32 x1,
                             OPJ_INT32 y1) {
  return OpenJpeg().Call<&opj_set_decode_area>("opj_set_decode_area", codec, image, x0, y0, x1, y1);
}

// Decoding reads through the stream's read, skip and seek functions set by the wrappers below.
OPJ_BOOL opj_decode(opj_codec_t* codec, opj_stream_t* stream, opj_image_t* image) {
  return OpenJpeg().Call<&opj_decode>("opj_decode", codec, stream, image);
}

// Encoding runs start, tiles, end in order, each with the same codec and stream.
OPJ_BOOL opj_start_compress(opj_codec_t* codec, opj_image_t* image, opj_stream_t* stream) {
  return OpenJpeg().Call<&opj_start_compress>("opj_start_compress", codec, image, stream);
}

// The tile data and its byte size pass unchanged; the wrapper does not check size against data.
OPJ_BOOL opj_write_tile(opj_codec_t* codec, OPJ_UINT32 tile, OPJ_BYTE* data, OPJ_UINT32 size, opj_stream_t* stream) {
  return OpenJpeg().Call<&opj_write_tile>("opj_write_tile", codec, tile, data, size, stream);
}

OPJ_BOOL opj_end_compress(opj_codec_t* codec, opj_stream_t* stream) {
  return OpenJpeg().Call<&opj_end_compress>("opj_end_compress", codec, stream);
}

// count is the number of component parameter entries read from parameters.
opj_image_t* opj_image_tile_create(OPJ_UINT32 count, opj_image_cmptparm_t* parameters, OPJ_COLOR_SPACE space) {
  return OpenJpeg().Call<&opj_image_tile_create>("opj_image_tile_create", count, parameters, space);
}

opj_image_t* opj_image_create(OPJ_UINT32 count, opj_image_cmptparm_t* parameters, OPJ_COLOR_SPACE space) {
  return OpenJpeg().Call<&opj_image_create>("opj_image_create", count, parameters, space);
}

// Images from opj_read_header, opj_image_create or opj_image_tile_create are released here.
void opj_image_destroy(opj_image_t* image) {
  OpenJpeg().Call<&opj_image_destroy>("opj_image_destroy", image);
}

// input selects a reading stream or a writing one; size is the library's buffer size.
opj_stream_t* opj_stream_create(OPJ_SIZE_T size, OPJ_BOOL input) {
  return OpenJpeg().Call<&opj_stream_create>("opj_stream_create", size, input);
}

void opj_stream_destroy(opj_stream_t* stream) {
  OpenJpeg().Call<&opj_stream_destroy>("opj_stream_destroy", stream);
}

// The stream callbacks are stored by the library and called with the user data given to
// opj_stream_set_user_data.
void opj_stream_set_read_function(opj_stream_t* stream, opj_stream_read_fn function) {
  OpenJpeg().Call<&opj_stream_set_read_function>("opj_stream_set_read_function", stream, function);
}

void opj_stream_set_write_function(opj_stream_t* stream, opj_stream_write_fn function) {
  OpenJpeg().Call<&opj_stream_set_write_function>("opj_stream_set_write_function", stream, function);
}

void opj_stream_set_skip_function(opj_stream_t* stream, opj_stream_skip_fn function) {
  OpenJpeg().Call<&opj_stream_set_skip_function>("opj_stream_set_skip_function", stream, function);
}

void opj_stream_set_seek_function(opj_stream_t* stream, opj_stream_seek_fn function) {
  OpenJpeg().Call<&opj_stream_set_seek_function>("opj_stream_set_seek_function", stream, function);
}

// The free function, if given, is the library's hook for releasing data when the stream is
// destroyed.
void opj_stream_set_user_data(opj_stream_t* stream, void* data, opj_stream_free_user_data_fn function) {
  OpenJpeg().Call<&opj_stream_set_user_data>("opj_stream_set_user_data", stream, data, function);
}

// The length tells the library how many bytes the user data holds for reading.
void opj_stream_set_user_data_length(opj_stream_t* stream, OPJ_UINT64 length) {
  OpenJpeg().Call<&opj_stream_set_user_data_length>("opj_stream_set_user_data_length", stream, length);
}
