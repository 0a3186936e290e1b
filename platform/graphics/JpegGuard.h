// The guard of the platform's libjpeg-turbo decoders (pictures, video frames): the library's
// errors, and a flood of warnings from damaged data, leave by longjmp to the setjmp of a
// plain-C shim whose frame owns nothing with a destructor; a progressive file's endless scans
// end the decode too. With it go the limits the decoders share.
#pragma once

#include <cstdio>

#include <jpeglib.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>

constexpr int kMaxJpegWarnings = 1000;
// Progressive files can hold endless scans; a real picture needs a few dozen.
constexpr int kMaxJpegScans = 100;
// Even a flat picture costs a few bits per 8 x 8 block; pictures that promise far more pixels
// than their data can carry are refused before decoding.
constexpr std::uint64_t kMaxJpegPixelsPerByte = 4096;
constexpr long kMaxJpegWorkMemory = 256L << 20;

struct TJpegGuard {
  jpeg_error_mgr Mgr;  // first: the library's error pointer is the guard's
  jmp_buf Jump;
  int Warnings;
  jpeg_progress_mgr Progress;
};

inline void JpegGuardErrorExit(j_common_ptr Info) { longjmp(reinterpret_cast<TJpegGuard*>(Info->err)->Jump, 1); }

// Damaged data only warns; a flood of warnings ends the decode.
inline void JpegGuardMessage(j_common_ptr Info, int Level) {
  TJpegGuard* guard = reinterpret_cast<TJpegGuard*>(Info->err);
  if (Level < 0 && ++guard->Warnings > kMaxJpegWarnings) longjmp(guard->Jump, 1);
}

inline void JpegGuardOutput(j_common_ptr) {}

inline void JpegGuardScans(j_common_ptr Info) {
  if (Info->is_decompressor && reinterpret_cast<j_decompress_ptr>(Info)->input_scan_number > kMaxJpegScans)
    longjmp(reinterpret_cast<TJpegGuard*>(Info->err)->Jump, 1);
}

// The error manager for a decompressor (or compressor) before it is created.
inline jpeg_error_mgr* InitJpegGuard(TJpegGuard& Guard) {
  std::memset(&Guard, 0, sizeof Guard);
  jpeg_std_error(&Guard.Mgr);
  Guard.Mgr.error_exit = JpegGuardErrorExit;
  Guard.Mgr.emit_message = JpegGuardMessage;
  Guard.Mgr.output_message = JpegGuardOutput;
  Guard.Progress.progress_monitor = JpegGuardScans;
  return &Guard.Mgr;
}

// After jpeg_create_decompress, which clears the progress field.
inline void WatchJpegScans(jpeg_decompress_struct& Info, TJpegGuard& Guard) { Info.progress = &Guard.Progress; }
