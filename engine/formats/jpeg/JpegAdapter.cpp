// The callbacks below run inside the library (C code): none of them lets an exception out, and
// errors leave only through the error exit's longjmp.
#include "engine/formats/jpeg/JpegAdapter.h"

#include <jerror.h>

#include <cstring>
#include <memory>

#include "engine/base/EngineStreams.h"

namespace {

// Any library error sets the aborting byte. Too-few-scanlines returns into the library. Every
// other error longjmps to the setjmp in JpegGuard, so no C++ destructors run on the frames in
// between.
void JpegErrorExit(j_common_ptr Cinfo) {
  auto* err = reinterpret_cast<TJpegErrorManager*>(Cinfo->err);
  if (err->Aborting) *err->Aborting = 1;
  // Too few scanlines: the caller stopped its row loop early; let the library finish.
  if (err->Pub.msg_code == JpegTooFewScanlines) return;
  std::longjmp(err->Jump, 1);
}

void JpegEmitMessage(j_common_ptr Cinfo, int Level) {
  // Level -1 is libjpeg's warning level; trace messages at 0 and above are dropped.
  if (Level != -1) return;
  ++Cinfo->err->num_warnings;
  // The code is kept so a caller can later turn the last message into text.
  Cinfo->err->last_jpeg_message = Cinfo->err->msg_code;
  // Junk between segments (JWRN_EXTRANEOUS_DATA) is skipped without losing anything: only counted.
  switch (Cinfo->err->msg_code) {
    case JWRN_BOGUS_PROGRESSION:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_JPEG_EOF:
    case JWRN_MUST_RESYNC:
      // These warnings mean scan data were lost or could not be decoded; decoding goes on, and
      // CorruptData lets the caller mark the picture as damaged.
      reinterpret_cast<TJpegErrorManager*>(Cinfo->err)->CorruptData = true;
      break;
    default:
      break;
  }
}

void JpegOutputMessage(j_common_ptr) {}

// The library gets no text; JpegMessageText gives a message its text.
void JpegFormatMessage(j_common_ptr, char* Buffer) { Buffer[0] = 0; }

// Clears the count and code between images on the same object.
void JpegResetErrorMgr(j_common_ptr Cinfo) {
  Cinfo->err->num_warnings = 0;
  Cinfo->err->msg_code = 0;
}

// ---- source ----

struct TJpegSourceManager {
  jpeg_source_mgr Pub;
  TStream* Stream;
  // StartOfData stays true only until the first fill; it tells a stream with nothing in it apart
  // from one that ends early.
  bool StartOfData;
  bool Ended;
  TAbortingByte* Aborting;
  Byte Buffer[JpegBufferSize];
};

TJpegSourceManager* SourceOf(j_decompress_ptr Cinfo) { return reinterpret_cast<TJpegSourceManager*>(Cinfo->src); }

void JpegSrcInit(j_decompress_ptr Cinfo) { SourceOf(Cinfo)->StartOfData = true; }

boolean JpegSrcFill(j_decompress_ptr Cinfo) {
  TJpegSourceManager* src = SourceOf(Cinfo);
  Int64 got = 0;
  try {
    got = src->Stream->Read(src->Buffer, JpegBufferSize);
  } catch (...) {
    got = 0;  // a failing stream ends the data like a short one
  }
  // With no data left, two bytes FF D9 (EOI) stand in, so the library ends the image instead of
  // failing. Only a stream that yields nothing on the first fill sets the aborting byte. The
  // function always returns TRUE, so the library never suspends.
  if (got <= 0) {
    if (src->StartOfData && src->Aborting) *src->Aborting = 1;
    src->Buffer[0] = 0xFF;
    src->Buffer[1] = JPEG_EOI;
    got = 2;
    src->Ended = true;
  }
  src->Pub.next_input_byte = src->Buffer;
  src->Pub.bytes_in_buffer = std::size_t(got);
  src->StartOfData = false;
  return TRUE;
}

void JpegSrcSkip(j_decompress_ptr Cinfo, long Count) {
  TJpegSourceManager* src = SourceOf(Cinfo);
  if (Count <= 0) return;
  // Refills while the skip is longer than what is buffered: with 10 bytes buffered and Count 25,
  // 15 remain after one refill and are passed over. Past the end, each refill supplies only the
  // 2-byte EOI.
  while (std::size_t(Count) > src->Pub.bytes_in_buffer) {
    Count -= long(src->Pub.bytes_in_buffer);
    JpegSrcFill(Cinfo);
  }
  src->Pub.next_input_byte += Count;
  src->Pub.bytes_in_buffer -= std::size_t(Count);
}

void JpegSrcTerm(j_decompress_ptr) {}

// ---- destination ----

struct TJpegDestManager {
  jpeg_destination_mgr Pub;
  TStream* Stream;
  TAbortingByte* Aborting;
  Byte Buffer[JpegBufferSize];
};

TJpegDestManager* DestOf(j_compress_ptr Cinfo) { return reinterpret_cast<TJpegDestManager*>(Cinfo->dest); }

// Runs inside the library, so a stream exception is caught here. A failed or short write sets the
// aborting byte, but compression goes on.
void WriteOut(TJpegDestManager* Dest, Int64 Count) {
  Int64 written = 0;
  try {
    written = Dest->Stream->Write(Dest->Buffer, Count);
  } catch (...) {
    written = 0;
  }
  if (written < Count && Dest->Aborting) *Dest->Aborting = 1;
}

void JpegDestInit(j_compress_ptr Cinfo) {
  TJpegDestManager* dest = DestOf(Cinfo);
  dest->Pub.next_output_byte = dest->Buffer;
  dest->Pub.free_in_buffer = JpegBufferSize;
}

// The library calls this only when the buffer is full, so all JpegBufferSize bytes are written;
// TRUE means no suspension.
boolean JpegDestEmpty(j_compress_ptr Cinfo) {
  TJpegDestManager* dest = DestOf(Cinfo);
  WriteOut(dest, JpegBufferSize);
  dest->Pub.next_output_byte = dest->Buffer;
  dest->Pub.free_in_buffer = JpegBufferSize;
  return TRUE;
}

void JpegDestTerm(j_compress_ptr Cinfo) {
  TJpegDestManager* dest = DestOf(Cinfo);
  // Only the part the library filled is flushed: with 1000 bytes free, 64536 are written.
  const Int64 used = JpegBufferSize - Int64(dest->Pub.free_in_buffer);
  if (used > 0) WriteOut(dest, used);
}

}  // namespace

void JpegInitErrorManager(TJpegErrorManager& Err, TAbortingByte* Aborting) {
  // Zeroing first leaves CorruptData false and Jump cleared before the library's defaults are
  // installed.
  std::memset(&Err, 0, sizeof Err);
  jpeg_std_error(&Err.Pub);
  Err.Pub.error_exit = JpegErrorExit;
  Err.Pub.emit_message = JpegEmitMessage;
  Err.Pub.output_message = JpegOutputMessage;
  Err.Pub.format_message = JpegFormatMessage;
  Err.Pub.reset_error_mgr = JpegResetErrorMgr;
  Err.Aborting = Aborting;
}

void JpegInstallStreamSource(j_decompress_ptr Cinfo, TStream& Stream, TAbortingByte* Aborting) {
  // The manager is allocated on first use and re-targeted afterwards; only JpegFreeStreamSource
  // deletes it.
  if (!Cinfo->src) Cinfo->src = reinterpret_cast<jpeg_source_mgr*>(new TJpegSourceManager{});
  TJpegSourceManager* src = SourceOf(Cinfo);
  src->Pub.init_source = JpegSrcInit;
  src->Pub.fill_input_buffer = JpegSrcFill;
  src->Pub.skip_input_data = JpegSrcSkip;
  src->Pub.resync_to_restart = jpeg_resync_to_restart;
  src->Pub.term_source = JpegSrcTerm;
  // An empty buffer makes the library call JpegSrcFill before it reads any byte.
  src->Pub.bytes_in_buffer = 0;
  src->Pub.next_input_byte = nullptr;
  src->Stream = &Stream;
  src->Aborting = Aborting;
  src->Ended = false;
}

void JpegFreeStreamSource(j_decompress_ptr Cinfo) {
  delete SourceOf(Cinfo);
  Cinfo->src = nullptr;
}

bool JpegSourceEnded(j_decompress_ptr Cinfo) { return Cinfo->src && SourceOf(Cinfo)->Ended; }

void JpegSetStreamDest(j_compress_ptr Cinfo, TStream& Stream, TAbortingByte* Aborting) {
  // Allocated on first use and re-targeted afterwards; only JpegFreeStreamDest deletes it.
  if (!Cinfo->dest) Cinfo->dest = reinterpret_cast<jpeg_destination_mgr*>(new TJpegDestManager{});
  TJpegDestManager* dest = DestOf(Cinfo);
  dest->Pub.init_destination = JpegDestInit;
  dest->Pub.empty_output_buffer = JpegDestEmpty;
  dest->Pub.term_destination = JpegDestTerm;
  dest->Stream = &Stream;
  dest->Aborting = Aborting;
}

void JpegFreeStreamDest(j_compress_ptr Cinfo) {
  delete DestOf(Cinfo);
  Cinfo->dest = nullptr;
}

bool JpegSkipSegment(TStream& Stream) {
  Byte length[2];
  if (Stream.Read(length, 2) < 2) return false;
  const Integer n = length[0] << 8 | length[1];
  // The length counts its own 2 bytes: n = 16 skips 14 more. A length of 2 or less skips nothing.
  if (n > 2) Stream.Seek(n - 2, soCurrent);
  return true;
}

Int64 JpegStreamLength(TStream& Stream) {
  const Int64 start = Stream.Position();
  Int64 length;
  {
    // The scan reads through a buffer that reads ahead of Stream, so the length is taken from the
    // reader's position, and Stream is put back after the reader's block ends.
    TMXORVBufferedReadStream in(Stream, 8192);
    Byte b;
    while (in.Read(&b, 1) == 1) {
      if (b != 0xFF) continue;
      // Fill bytes: the last 0xFF of a run starts the marker.
      do {
        // Data that end inside a run of FF give 0, which is no marker; the next read then ends the
        // loop.
        if (in.Read(&b, 1) < 1) b = 0;
      } while (b == 0xFF);
      // The length then includes the EOI marker, or stops where the data end.
      if (b == JPEG_EOI || in.Position() >= in.Size()) break;
      // These markers carry a length, so their segments are skipped whole. Stuffed FF 00 bytes in
      // scan data, restart markers D0 to D7, SOI and EOI fall outside both ranges and are stepped
      // over byte by byte.
      if ((b >= 0xC0 && b <= 0xCF) || (b >= 0xDA && b <= 0xFE)) {
        if (!JpegSkipSegment(in)) break;
      }
    }
    length = in.Position() - start;
  }
  Stream.SetPosition(start);
  return length;
}
