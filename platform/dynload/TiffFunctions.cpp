// The functions of libtiff the program calls (the TIFF reader and writer), defined over the
// library opened on first use. The field functions with a variable argument list pass it on to
// the library's va_list forms.
#include <tiffio.h>

#include <cstdarg>

#include "platform/dynload/SharedLibrary.h"

namespace {
TSharedLibrary& Tiff() {
  static TSharedLibrary library("libtiff.so.6");
  return library;
}
}  // namespace

TIFF* TIFFClientOpenExt(const char* name, const char* mode, thandle_t clientdata, TIFFReadWriteProc readproc,
                        TIFFReadWriteProc writeproc, TIFFSeekProc seekproc, TIFFCloseProc closeproc,
                        TIFFSizeProc sizeproc, TIFFMapFileProc mapproc, TIFFUnmapFileProc unmapproc,
                        TIFFOpenOptions* opts) {
  static const auto real = Tiff().Function<decltype(&TIFFClientOpenExt)>("TIFFClientOpenExt");
  return real(name, mode, clientdata, readproc, writeproc, seekproc, closeproc, sizeproc, mapproc, unmapproc, opts);
}

void TIFFClose(TIFF* tif) {
  static const auto real = Tiff().Function<decltype(&TIFFClose)>("TIFFClose");
  real(tif);
}

int TIFFFlush(TIFF* tif) {
  static const auto real = Tiff().Function<decltype(&TIFFFlush)>("TIFFFlush");
  return real(tif);
}

TIFFOpenOptions* TIFFOpenOptionsAlloc() {
  static const auto real = Tiff().Function<decltype(&TIFFOpenOptionsAlloc)>("TIFFOpenOptionsAlloc");
  return real();
}

void TIFFOpenOptionsFree(TIFFOpenOptions* opts) {
  static const auto real = Tiff().Function<decltype(&TIFFOpenOptionsFree)>("TIFFOpenOptionsFree");
  real(opts);
}

void TIFFOpenOptionsSetErrorHandlerExtR(TIFFOpenOptions* opts, TIFFErrorHandlerExtR handler, void* data) {
  static const auto real = Tiff().Function<decltype(&TIFFOpenOptionsSetErrorHandlerExtR)>("TIFFOpenOptionsSetErrorHandlerExtR");
  real(opts, handler, data);
}

void TIFFOpenOptionsSetWarningHandlerExtR(TIFFOpenOptions* opts, TIFFErrorHandlerExtR handler, void* data) {
  static const auto real =
      Tiff().Function<decltype(&TIFFOpenOptionsSetWarningHandlerExtR)>("TIFFOpenOptionsSetWarningHandlerExtR");
  real(opts, handler, data);
}

void TIFFOpenOptionsSetMaxSingleMemAlloc(TIFFOpenOptions* opts, tmsize_t max) {
  static const auto real = Tiff().Function<decltype(&TIFFOpenOptionsSetMaxSingleMemAlloc)>("TIFFOpenOptionsSetMaxSingleMemAlloc");
  real(opts, max);
}

int TIFFGetField(TIFF* tif, uint32_t tag, ...) {
  static const auto real = Tiff().Function<decltype(&TIFFVGetField)>("TIFFVGetField");
  va_list arguments;
  va_start(arguments, tag);
  const int result = real(tif, tag, arguments);
  va_end(arguments);
  return result;
}

int TIFFGetFieldDefaulted(TIFF* tif, uint32_t tag, ...) {
  static const auto real = Tiff().Function<decltype(&TIFFVGetFieldDefaulted)>("TIFFVGetFieldDefaulted");
  va_list arguments;
  va_start(arguments, tag);
  const int result = real(tif, tag, arguments);
  va_end(arguments);
  return result;
}

int TIFFSetField(TIFF* tif, uint32_t tag, ...) {
  static const auto real = Tiff().Function<decltype(&TIFFVSetField)>("TIFFVSetField");
  va_list arguments;
  va_start(arguments, tag);
  const int result = real(tif, tag, arguments);
  va_end(arguments);
  return result;
}

int TIFFIsBigEndian(TIFF* tif) {
  static const auto real = Tiff().Function<decltype(&TIFFIsBigEndian)>("TIFFIsBigEndian");
  return real(tif);
}

int TIFFIsTiled(TIFF* tif) {
  static const auto real = Tiff().Function<decltype(&TIFFIsTiled)>("TIFFIsTiled");
  return real(tif);
}

tdir_t TIFFNumberOfDirectories(TIFF* tif) {
  static const auto real = Tiff().Function<decltype(&TIFFNumberOfDirectories)>("TIFFNumberOfDirectories");
  return real(tif);
}

int TIFFSetDirectory(TIFF* tif, tdir_t dir) {
  static const auto real = Tiff().Function<decltype(&TIFFSetDirectory)>("TIFFSetDirectory");
  return real(tif, dir);
}

uint32_t TIFFNumberOfStrips(TIFF* tif) {
  static const auto real = Tiff().Function<decltype(&TIFFNumberOfStrips)>("TIFFNumberOfStrips");
  return real(tif);
}

uint32_t TIFFNumberOfTiles(TIFF* tif) {
  static const auto real = Tiff().Function<decltype(&TIFFNumberOfTiles)>("TIFFNumberOfTiles");
  return real(tif);
}

uint32_t TIFFComputeStrip(TIFF* tif, uint32_t row, uint16_t sample) {
  static const auto real = Tiff().Function<decltype(&TIFFComputeStrip)>("TIFFComputeStrip");
  return real(tif, row, sample);
}

uint32_t TIFFComputeTile(TIFF* tif, uint32_t x, uint32_t y, uint32_t z, uint16_t s) {
  static const auto real = Tiff().Function<decltype(&TIFFComputeTile)>("TIFFComputeTile");
  return real(tif, x, y, z, s);
}

uint32_t TIFFDefaultStripSize(TIFF* tif, uint32_t request) {
  static const auto real = Tiff().Function<decltype(&TIFFDefaultStripSize)>("TIFFDefaultStripSize");
  return real(tif, request);
}

uint64_t TIFFScanlineSize64(TIFF* tif) {
  static const auto real = Tiff().Function<decltype(&TIFFScanlineSize64)>("TIFFScanlineSize64");
  return real(tif);
}

uint64_t TIFFTileRowSize64(TIFF* tif) {
  static const auto real = Tiff().Function<decltype(&TIFFTileRowSize64)>("TIFFTileRowSize64");
  return real(tif);
}

uint64_t TIFFTileSize64(TIFF* tif) {
  static const auto real = Tiff().Function<decltype(&TIFFTileSize64)>("TIFFTileSize64");
  return real(tif);
}

tmsize_t TIFFReadEncodedStrip(TIFF* tif, uint32_t strip, void* buf, tmsize_t size) {
  static const auto real = Tiff().Function<decltype(&TIFFReadEncodedStrip)>("TIFFReadEncodedStrip");
  return real(tif, strip, buf, size);
}

tmsize_t TIFFReadEncodedTile(TIFF* tif, uint32_t tile, void* buf, tmsize_t size) {
  static const auto real = Tiff().Function<decltype(&TIFFReadEncodedTile)>("TIFFReadEncodedTile");
  return real(tif, tile, buf, size);
}

int TIFFWriteScanline(TIFF* tif, void* buf, uint32_t row, uint16_t sample) {
  static const auto real = Tiff().Function<decltype(&TIFFWriteScanline)>("TIFFWriteScanline");
  return real(tif, buf, row, sample);
}

int TIFFRGBAImageOK(TIFF* tif, char emsg[1024]) {
  static const auto real = Tiff().Function<decltype(&TIFFRGBAImageOK)>("TIFFRGBAImageOK");
  return real(tif, emsg);
}

int TIFFRGBAImageBegin(TIFFRGBAImage* img, TIFF* tif, int stop, char emsg[1024]) {
  static const auto real = Tiff().Function<decltype(&TIFFRGBAImageBegin)>("TIFFRGBAImageBegin");
  return real(img, tif, stop, emsg);
}

int TIFFRGBAImageGet(TIFFRGBAImage* img, uint32_t* raster, uint32_t w, uint32_t h) {
  static const auto real = Tiff().Function<decltype(&TIFFRGBAImageGet)>("TIFFRGBAImageGet");
  return real(img, raster, w, h);
}

void TIFFRGBAImageEnd(TIFFRGBAImage* img) {
  static const auto real = Tiff().Function<decltype(&TIFFRGBAImageEnd)>("TIFFRGBAImageEnd");
  real(img);
}
