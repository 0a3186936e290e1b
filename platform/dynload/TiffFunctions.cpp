// The functions of libtiff the program calls (the TIFF reader and writer), defined over the
// library opened on first use. The field functions with a variable argument list pass it on to
// the library's va_list forms.
#include <tiffio.h>

#include <cstdarg>

#include "platform/dynload/SharedLibrary.h"

namespace {
// All wrappers here share one TSharedLibrary, a function-local static made on the first call. The
// library file opens on the first lookup, and a failure throws Exception, which is retried on the
// next call.
TSharedLibrary& Tiff() {
  static TSharedLibrary library("libtiff.so.6");
  return library;
}
}  // namespace

// All eleven arguments are passed in declared order. The client procedures and clientdata are
// stored by the library and called back during reads and writes.
TIFF* TIFFClientOpenExt(const char* name, const char* mode, thandle_t clientdata, TIFFReadWriteProc readproc,
                        TIFFReadWriteProc writeproc, TIFFSeekProc seekproc, TIFFCloseProc closeproc,
                        TIFFSizeProc sizeproc, TIFFMapFileProc mapproc, TIFFUnmapFileProc unmapproc,
                        TIFFOpenOptions* opts) {
  // The declared type comes from &TIFFClientOpenExt, but the address comes from dlsym on the
  // library handle, so the call reaches the library and not this definition.
  return Tiff().Call<&TIFFClientOpenExt>("TIFFClientOpenExt", name, mode, clientdata, readproc, writeproc, seekproc,
                                         closeproc, sizeproc, mapproc, unmapproc, opts);
}

void TIFFClose(TIFF* tif) {
  Tiff().Call<&TIFFClose>("TIFFClose", tif);
}

int TIFFFlush(TIFF* tif) {
  return Tiff().Call<&TIFFFlush>("TIFFFlush", tif);
}

// Options made here are released with TIFFOpenOptionsFree once the file has been opened with them.
TIFFOpenOptions* TIFFOpenOptionsAlloc() {
  return Tiff().Call<&TIFFOpenOptionsAlloc>("TIFFOpenOptionsAlloc");
}

void TIFFOpenOptionsFree(TIFFOpenOptions* opts) {
  Tiff().Call<&TIFFOpenOptionsFree>("TIFFOpenOptionsFree", opts);
}

// The handler and data are stored in the options; the library calls them for errors on files
// opened with these options.
void TIFFOpenOptionsSetErrorHandlerExtR(TIFFOpenOptions* opts, TIFFErrorHandlerExtR handler, void* data) {
  Tiff().Call<&TIFFOpenOptionsSetErrorHandlerExtR>("TIFFOpenOptionsSetErrorHandlerExtR", opts, handler, data);
}

void TIFFOpenOptionsSetWarningHandlerExtR(TIFFOpenOptions* opts, TIFFErrorHandlerExtR handler, void* data) {
  Tiff().Call<&TIFFOpenOptionsSetWarningHandlerExtR>("TIFFOpenOptionsSetWarningHandlerExtR", opts, handler, data);
}

// max passes unchanged as tmsize_t; the library uses it as its limit on a single allocation.
void TIFFOpenOptionsSetMaxSingleMemAlloc(TIFFOpenOptions* opts, tmsize_t max) {
  Tiff().Call<&TIFFOpenOptionsSetMaxSingleMemAlloc>("TIFFOpenOptionsSetMaxSingleMemAlloc", opts, max);
}

// The variadic TIFFGetField cannot forward its arguments, so it looks up TIFFVGetField and hands
// over the started list. The call ends before va_end runs because the library reads the list
// during the call.
int TIFFGetField(TIFF* tif, uint32_t tag, ...) {
  va_list arguments;
  va_start(arguments, tag);
  const int result = Tiff().Call<&TIFFVGetField>("TIFFVGetField", tif, tag, arguments);
  va_end(arguments);
  return result;
}

// Follows the same va_list route as TIFFGetField, through the library's defaulted form.
int TIFFGetFieldDefaulted(TIFF* tif, uint32_t tag, ...) {
  va_list arguments;
  va_start(arguments, tag);
  const int result = Tiff().Call<&TIFFVGetFieldDefaulted>("TIFFVGetFieldDefaulted", tif, tag, arguments);
  va_end(arguments);
  return result;
}

// The tag's values travel in the list; the library reads as many as that tag needs.
int TIFFSetField(TIFF* tif, uint32_t tag, ...) {
  va_list arguments;
  va_start(arguments, tag);
  const int result = Tiff().Call<&TIFFVSetField>("TIFFVSetField", tif, tag, arguments);
  va_end(arguments);
  return result;
}

int TIFFIsBigEndian(TIFF* tif) {
  return Tiff().Call<&TIFFIsBigEndian>("TIFFIsBigEndian", tif);
}

int TIFFIsTiled(TIFF* tif) {
  return Tiff().Call<&TIFFIsTiled>("TIFFIsTiled", tif);
}

tdir_t TIFFNumberOfDirectories(TIFF* tif) {
  return Tiff().Call<&TIFFNumberOfDirectories>("TIFFNumberOfDirectories", tif);
}

// Changing the directory changes what the field, size and strip queries below report for this
// handle.
int TIFFSetDirectory(TIFF* tif, tdir_t dir) {
  return Tiff().Call<&TIFFSetDirectory>("TIFFSetDirectory", tif, dir);
}

uint32_t TIFFNumberOfStrips(TIFF* tif) {
  return Tiff().Call<&TIFFNumberOfStrips>("TIFFNumberOfStrips", tif);
}

uint32_t TIFFNumberOfTiles(TIFF* tif) {
  return Tiff().Call<&TIFFNumberOfTiles>("TIFFNumberOfTiles", tif);
}

// Each query is looked up separately on its own first call.
uint32_t TIFFComputeStrip(TIFF* tif, uint32_t row, uint16_t sample) {
  return Tiff().Call<&TIFFComputeStrip>("TIFFComputeStrip", tif, row, sample);
}

uint32_t TIFFComputeTile(TIFF* tif, uint32_t x, uint32_t y, uint32_t z, uint16_t s) {
  return Tiff().Call<&TIFFComputeTile>("TIFFComputeTile", tif, x, y, z, s);
}

uint32_t TIFFDefaultStripSize(TIFF* tif, uint32_t request) {
  return Tiff().Call<&TIFFDefaultStripSize>("TIFFDefaultStripSize", tif, request);
}

uint64_t TIFFScanlineSize64(TIFF* tif) {
  return Tiff().Call<&TIFFScanlineSize64>("TIFFScanlineSize64", tif);
}

uint64_t TIFFTileRowSize64(TIFF* tif) {
  return Tiff().Call<&TIFFTileRowSize64>("TIFFTileRowSize64", tif);
}

uint64_t TIFFTileSize64(TIFF* tif) {
  return Tiff().Call<&TIFFTileSize64>("TIFFTileSize64", tif);
}

// size is the buffer's byte count, passed on unchecked; the library's result is what the wrapper
// returns.
tmsize_t TIFFReadEncodedStrip(TIFF* tif, uint32_t strip, void* buf, tmsize_t size) {
  return Tiff().Call<&TIFFReadEncodedStrip>("TIFFReadEncodedStrip", tif, strip, buf, size);
}

tmsize_t TIFFReadEncodedTile(TIFF* tif, uint32_t tile, void* buf, tmsize_t size) {
  return Tiff().Call<&TIFFReadEncodedTile>("TIFFReadEncodedTile", tif, tile, buf, size);
}

int TIFFWriteScanline(TIFF* tif, void* buf, uint32_t row, uint16_t sample) {
  return Tiff().Call<&TIFFWriteScanline>("TIFFWriteScanline", tif, buf, row, sample);
}

// emsg must hold 1024 chars, as the declaration shows; the library writes its message there when
// it refuses the image.
int TIFFRGBAImageOK(TIFF* tif, char emsg[1024]) {
  return Tiff().Call<&TIFFRGBAImageOK>("TIFFRGBAImageOK", tif, emsg);
}

// img is filled in by the library and must be released with TIFFRGBAImageEnd after use.
int TIFFRGBAImageBegin(TIFFRGBAImage* img, TIFF* tif, int stop, char emsg[1024]) {
  return Tiff().Call<&TIFFRGBAImageBegin>("TIFFRGBAImageBegin", img, tif, stop, emsg);
}

// raster must hold w times h 32-bit pixels for the library to write into.
int TIFFRGBAImageGet(TIFFRGBAImage* img, uint32_t* raster, uint32_t w, uint32_t h) {
  return Tiff().Call<&TIFFRGBAImageGet>("TIFFRGBAImageGet", img, raster, w, h);
}

void TIFFRGBAImageEnd(TIFFRGBAImage* img) {
  Tiff().Call<&TIFFRGBAImageEnd>("TIFFRGBAImageEnd", img);
}
