// The functions of OpenJPEG the program calls (JPEG 2000 files), defined over the library opened
// on first use.
#include <openjpeg.h>

#include "platform/dynload/SharedLibrary.h"

namespace {
TSharedLibrary& OpenJpeg() {
  static TSharedLibrary library("libopenjp2.so.7");
  return library;
}
}  // namespace

opj_codec_t* opj_create_decompress(OPJ_CODEC_FORMAT format) {
  static const auto real = OpenJpeg().Function<decltype(&opj_create_decompress)>("opj_create_decompress");
  return real(format);
}

opj_codec_t* opj_create_compress(OPJ_CODEC_FORMAT format) {
  static const auto real = OpenJpeg().Function<decltype(&opj_create_compress)>("opj_create_compress");
  return real(format);
}

void opj_destroy_codec(opj_codec_t* codec) {
  static const auto real = OpenJpeg().Function<decltype(&opj_destroy_codec)>("opj_destroy_codec");
  real(codec);
}

OPJ_BOOL opj_has_thread_support() {
  static const auto real = OpenJpeg().Function<decltype(&opj_has_thread_support)>("opj_has_thread_support");
  return real();
}

OPJ_BOOL opj_codec_set_threads(opj_codec_t* codec, int threads) {
  static const auto real = OpenJpeg().Function<decltype(&opj_codec_set_threads)>("opj_codec_set_threads");
  return real(codec, threads);
}

OPJ_BOOL opj_set_error_handler(opj_codec_t* codec, opj_msg_callback callback, void* data) {
  static const auto real = OpenJpeg().Function<decltype(&opj_set_error_handler)>("opj_set_error_handler");
  return real(codec, callback, data);
}

OPJ_BOOL opj_set_warning_handler(opj_codec_t* codec, opj_msg_callback callback, void* data) {
  static const auto real = OpenJpeg().Function<decltype(&opj_set_warning_handler)>("opj_set_warning_handler");
  return real(codec, callback, data);
}

OPJ_BOOL opj_set_info_handler(opj_codec_t* codec, opj_msg_callback callback, void* data) {
  static const auto real = OpenJpeg().Function<decltype(&opj_set_info_handler)>("opj_set_info_handler");
  return real(codec, callback, data);
}

void opj_set_default_decoder_parameters(opj_dparameters_t* parameters) {
  static const auto real =
      OpenJpeg().Function<decltype(&opj_set_default_decoder_parameters)>("opj_set_default_decoder_parameters");
  real(parameters);
}

void opj_set_default_encoder_parameters(opj_cparameters_t* parameters) {
  static const auto real =
      OpenJpeg().Function<decltype(&opj_set_default_encoder_parameters)>("opj_set_default_encoder_parameters");
  real(parameters);
}

OPJ_BOOL opj_setup_decoder(opj_codec_t* codec, opj_dparameters_t* parameters) {
  static const auto real = OpenJpeg().Function<decltype(&opj_setup_decoder)>("opj_setup_decoder");
  return real(codec, parameters);
}

OPJ_BOOL opj_decoder_set_strict_mode(opj_codec_t* codec, OPJ_BOOL strict) {
  static const auto real = OpenJpeg().Function<decltype(&opj_decoder_set_strict_mode)>("opj_decoder_set_strict_mode");
  return real(codec, strict);
}

OPJ_BOOL opj_setup_encoder(opj_codec_t* codec, opj_cparameters_t* parameters, opj_image_t* image) {
  static const auto real = OpenJpeg().Function<decltype(&opj_setup_encoder)>("opj_setup_encoder");
  return real(codec, parameters, image);
}

OPJ_BOOL opj_read_header(opj_stream_t* stream, opj_codec_t* codec, opj_image_t** image) {
  static const auto real = OpenJpeg().Function<decltype(&opj_read_header)>("opj_read_header");
  return real(stream, codec, image);
}

OPJ_BOOL opj_decode(opj_codec_t* codec, opj_stream_t* stream, opj_image_t* image) {
  static const auto real = OpenJpeg().Function<decltype(&opj_decode)>("opj_decode");
  return real(codec, stream, image);
}

OPJ_BOOL opj_start_compress(opj_codec_t* codec, opj_image_t* image, opj_stream_t* stream) {
  static const auto real = OpenJpeg().Function<decltype(&opj_start_compress)>("opj_start_compress");
  return real(codec, image, stream);
}

OPJ_BOOL opj_write_tile(opj_codec_t* codec, OPJ_UINT32 tile, OPJ_BYTE* data, OPJ_UINT32 size, opj_stream_t* stream) {
  static const auto real = OpenJpeg().Function<decltype(&opj_write_tile)>("opj_write_tile");
  return real(codec, tile, data, size, stream);
}

OPJ_BOOL opj_end_compress(opj_codec_t* codec, opj_stream_t* stream) {
  static const auto real = OpenJpeg().Function<decltype(&opj_end_compress)>("opj_end_compress");
  return real(codec, stream);
}

opj_image_t* opj_image_tile_create(OPJ_UINT32 count, opj_image_cmptparm_t* parameters, OPJ_COLOR_SPACE space) {
  static const auto real = OpenJpeg().Function<decltype(&opj_image_tile_create)>("opj_image_tile_create");
  return real(count, parameters, space);
}

void opj_image_destroy(opj_image_t* image) {
  static const auto real = OpenJpeg().Function<decltype(&opj_image_destroy)>("opj_image_destroy");
  real(image);
}

opj_stream_t* opj_stream_create(OPJ_SIZE_T size, OPJ_BOOL input) {
  static const auto real = OpenJpeg().Function<decltype(&opj_stream_create)>("opj_stream_create");
  return real(size, input);
}

void opj_stream_destroy(opj_stream_t* stream) {
  static const auto real = OpenJpeg().Function<decltype(&opj_stream_destroy)>("opj_stream_destroy");
  real(stream);
}

void opj_stream_set_read_function(opj_stream_t* stream, opj_stream_read_fn function) {
  static const auto real = OpenJpeg().Function<decltype(&opj_stream_set_read_function)>("opj_stream_set_read_function");
  real(stream, function);
}

void opj_stream_set_write_function(opj_stream_t* stream, opj_stream_write_fn function) {
  static const auto real =
      OpenJpeg().Function<decltype(&opj_stream_set_write_function)>("opj_stream_set_write_function");
  real(stream, function);
}

void opj_stream_set_skip_function(opj_stream_t* stream, opj_stream_skip_fn function) {
  static const auto real = OpenJpeg().Function<decltype(&opj_stream_set_skip_function)>("opj_stream_set_skip_function");
  real(stream, function);
}

void opj_stream_set_seek_function(opj_stream_t* stream, opj_stream_seek_fn function) {
  static const auto real = OpenJpeg().Function<decltype(&opj_stream_set_seek_function)>("opj_stream_set_seek_function");
  real(stream, function);
}

void opj_stream_set_user_data(opj_stream_t* stream, void* data, opj_stream_free_user_data_fn function) {
  static const auto real = OpenJpeg().Function<decltype(&opj_stream_set_user_data)>("opj_stream_set_user_data");
  real(stream, data, function);
}

void opj_stream_set_user_data_length(opj_stream_t* stream, OPJ_UINT64 length) {
  static const auto real =
      OpenJpeg().Function<decltype(&opj_stream_set_user_data_length)>("opj_stream_set_user_data_length");
  real(stream, length);
}
