/*
 * Carries picture bytes through a chain of sinks: each Put hands bytes on, and one Close after the
 * last Put writes what a sink held back and its coding's end. The ASCII85 sink gathers 4-byte
 * groups into a text buffer with line breaks and writes the buffer at 64 KiB and on Close. The
 * run-length sink codes 64 KiB bands as one continuing block and passes them to the next sink,
 * which it also closes. The Flate sink runs bytes through zlib into the stream. PutPageRows turns
 * bitmap rows into page byte order and puts them row by row.
 */
#include "engine/formats/pspdf/PageData.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "engine/base/BitUtils.h"
#include "engine/formats/Encoders.h"
#include "platform/rtl/Arith.h"
#include "platform/rtl/Exceptions.h"

void TStreamPageSink::Put(const Byte* Data, std::size_t Count) { out_.WriteBuffer(Data, Int64(Count)); }

void TAscii85PageSink::Put(const Byte* Data, std::size_t Count) {
  while (Count > 0) {
    // Takes only what completes the 4-byte group; with 3 bytes pending from an earlier Put and
    // Count 10, it takes 1.
    const std::size_t take = std::min<std::size_t>(Count, std::size_t(4 - pendingCount_));
    std::memcpy(pending_ + pendingCount_, Data, take);
    pendingCount_ += Integer(take);
    Data += take;
    Count -= take;
    // Data ran out before the group was full; the pending bytes wait for the next Put or for
    // Close.
    if (pendingCount_ < 4) break;
    const std::size_t at = text_.size();
    const bool lineStart = line_ == 0;
    const Byte* group = pending_;
    // line_ counts the characters on the current line and grows by what the encoder answers; at is
    // where this group's text begins.
    line_ += Ascii85EncodeGroup(group, 4, text_);
    // A group that opens a line with '%' gets a space in front, which also counts on the line.
    if (lineStart && text_[at] == '%') {
      text_.insert(at, 1, ' ');
      ++line_;
    }
    pendingCount_ = 0;
    // The break comes only after a whole group, so a line passes 74 characters by a few: 72 plus a
    // 5-character group makes 77, then a newline.
    if (line_ > 74) {
      text_ += '\n';
      line_ = 0;
    }
    // Writing the text at 64 KiB keeps the buffer from growing with the picture.
    if (text_.size() >= 65536) Flush();
  }
}

void TAscii85PageSink::Close() {
  // One to three leftover bytes are coded as a short final group.
  if (pendingCount_ > 0) {
    const Byte* group = pending_;
    Ascii85EncodeGroup(group, pendingCount_, text_);
    pendingCount_ = 0;
  }
  text_ += "~>\n";
  Flush();
}

void TAscii85PageSink::Flush() {
  out_.WriteBuffer(text_.data(), Int64(text_.size()));
  text_.clear();
}

namespace {
constexpr std::size_t RunLengthBand = 65536;
}

void TRunLengthPageSink::Put(const Byte* Data, std::size_t Count) {
  band_.insert(band_.end(), Data, Data + Count);
  // The whole band is coded, so one large Put makes a band above 64 KiB.
  if (band_.size() >= RunLengthBand) Encode(false);
}

void TRunLengthPageSink::Close() {
  // Only the last band keeps its end byte; closing the next sink afterwards puts its end after all
  // the coded data.
  Encode(true);
  next_.Close();
}

void TRunLengthPageSink::Encode(bool Last) {
  coded_.clear();
  RunLengthEncodeBlock(band_.data(), Integer(band_.size()), coded_);
  // Every band but the last continues the one run-length block: its end byte goes.
  if (!Last) coded_.pop_back();
  next_.Put(coded_.data(), coded_.size());
  band_.clear();
}

struct TFlatePageSink::TState {
  z_stream Z{};
  // Each deflate call gets this 64 KiB buffer in full; its filled part is written out.
  std::vector<Byte> Out = std::vector<Byte>(65536);
};

TFlatePageSink::TFlatePageSink(TStream& Out) : out_(Out), state_(std::make_unique<TState>()) {
  // deflateInit needs the zeroed z_stream above; any failure is reported as out of memory.
  if (deflateInit(&state_->Z, Z_DEFAULT_COMPRESSION) != Z_OK) throw EOutOfMemory("Out of memory");
}

// The zlib state is freed whether or not Close ran.
TFlatePageSink::~TFlatePageSink() { deflateEnd(&state_->Z); }

void TFlatePageSink::Put(const Byte* Data, std::size_t Count) { Deflate(Data, Count, Z_NO_FLUSH); }

void TFlatePageSink::Close() { Deflate(nullptr, 0, Z_FINISH); }

void TFlatePageSink::Deflate(const Byte* Data, std::size_t Count, int Flush) {
  z_stream& z = state_->Z;
  // zlib's input pointer is not const; deflate only reads through it.
  z.next_in = const_cast<Byte*>(Data);
  z.avail_in = uInt(Count);
  int status = Z_OK;
  do {
    z.next_out = state_->Out.data();
    z.avail_out = uInt(state_->Out.size());
    status = deflate(&z, Flush);
    // The output deflate produced in this pass, possibly none.
    out_.WriteBuffer(state_->Out.data(), Int64(state_->Out.size() - z.avail_out));
  } while (z.avail_out == 0 || (Flush == Z_FINISH && status != Z_STREAM_END));
}

// A buffer that came back full may hold more output, so the loop runs again; with Z_FINISH it also
// runs until zlib reports the stream's end.
bool PutPageRows(TMXORVBitmap& Bitmap, TPageSink& Sink, TMXORVProgressRec& Progress) {
  const Integer width = Bitmap.Width(), height = Bitmap.Height();
  const bool bits = Bitmap.PixelFormat() == ie1g;
  // Width 10 at one bit gives 2 bytes; other bitmaps take 3 bytes a pixel.
  const std::size_t rowBytes = bits ? std::size_t(width + 7) / 8 : std::size_t(width) * 3;
  std::vector<Byte> row(rowBytes);
  for (Integer y = 0; y < height; ++y) {
    const Byte* line = Bitmap.Scanline(y);
    if (bits) {
      std::memcpy(row.data(), line, rowBytes);
      // For width 10 the low 6 bits of the second byte are cleared.
      ClearPaddingBits(row.data(), width);
    } else {
      // Blue, green, red in the bitmap.
      for (std::size_t x = 0; x < rowBytes; x += 3) {
        row[x] = line[x + 2];
        row[x + 1] = line[x + 1];
        row[x + 2] = line[x];
      }
    }
    Sink.Put(row.data(), rowBytes);
    // Height 200 reports 0 after the first row (0.5 truncated) and 100 after the last; on an abort
    // the caller's Close is skipped.
    Progress.Report(Integer(Trunc((y + 1) * 100.0 / height)));
    if (Progress.IsAborting()) return false;
  }
  return true;
}
