// The binding of libjpeg-turbo's v62 interface to the engine: an error manager whose errors
// leave the library by longjmp and become the engine's failure (the aborting byte, and
// EIEJpegException with a text of the adapter's table), and source and destination managers
// over streams with 64 KB buffers.
#pragma once

#include <cstdio>  // jpeglib.h needs FILE

#include <jpeglib.h>

#include <csetjmp>
#include <string>

#include "engine/base/ProgressEvent.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Types.h"

PX_DECLARE_EXCEPTION(EIEJpegException, Exception);

constexpr Integer JpegBufferSize = 65536;
// The message code of "Application transferred too few scanlines": the library goes on after it.
constexpr int JpegTooFewScanlines = 67;

// The library's error manager and the adapter's fields. Library errors other than code 67 set
// the aborting byte and jump back to the JpegGuard that ran the call.
struct TJpegErrorManager {
  jpeg_error_mgr Pub;
  TAbortingByte* Aborting;
  std::jmp_buf Jump;
  // Set by a warning that entropy-coded data were damaged or missing.
  bool CorruptData;
};

// A manager from the adapter's template (warnings counted, messages not printed).
void JpegInitErrorManager(TJpegErrorManager& Err, TAbortingByte* Aborting);

// The text of a library message code: 0 to 123 the library's own with values shown as "?",
// anything else "Corrupted".
std::string JpegMessageText(int Code);

// Runs Call, a lambda of plain library calls that owns nothing with a destructor (an error
// jumps straight back here past its frame). False when the library left through its error exit.
template <class F>
bool JpegGuard(TJpegErrorManager& Err, F Call) {
  if (setjmp(Err.Jump)) return false;
  Call();
  return true;
}

// Reads the decompressor's input from Stream from its position; re-targets an installed
// manager. A stream that ends early gets a fake EOI marker; one that yields nothing at all sets
// the aborting byte.
void JpegInstallStreamSource(j_decompress_ptr Cinfo, TStream& Stream, TAbortingByte* Aborting);
void JpegFreeStreamSource(j_decompress_ptr Cinfo);
// True once the source ran out of data and stood in an EOI marker for the rest.
bool JpegSourceEnded(j_decompress_ptr Cinfo);

// Writes the compressor's output to Stream; a short write sets the aborting byte.
void JpegSetStreamDest(j_compress_ptr Cinfo, TStream& Stream, TAbortingByte* Aborting);
void JpegFreeStreamDest(j_compress_ptr Cinfo);

// Reads a 16-bit big-endian segment length (which counts itself) and skips the rest of the
// segment; false at the end of the data.
bool JpegSkipSegment(TStream& Stream);
// Bytes of the JPEG data from the stream's position through its EOI marker (or the end of the
// data); the position is put back.
Int64 JpegStreamLength(TStream& Stream);
