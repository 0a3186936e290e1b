/*
 * Adapts giflib's read and write callbacks to the platform's bytes. ReadInput hands each giflib
 * read to the TGifInput stored as the file's user data. That input serves a caller's block
 * directly, or serves a stream through a buffer of at most 64 KiB that is refilled from start_ +
 * position_. Writes go through a heap TGifOutput that latches Failed after the first short or
 * throwing write; both the writer's deleter and CloseGifWriter free it after giflib has closed the
 * file.
 */
#include "platform/gif/GifIO.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t InputBufferSize = 1 << 16;

int ReadInput(GifFileType* File, GifByteType* Buffer, int Count) {
  return static_cast<TGifInput*>(File->UserData)->Read(Buffer, Count);
}

struct TGifOutput {
  TStream* Stream;
  bool Failed = false;
};

int WriteOutput(GifFileType* File, const GifByteType* Buffer, int Count) {
  auto* out = static_cast<TGifOutput*>(File->UserData);
  // Once Failed is set, every later write returns 0 without touching the stream, so giflib keeps
  // seeing write errors.
  if (out->Failed || Count <= 0) return 0;
  try {
    // A short write or an exception both fall through, mark the output failed and return 0.
    if (out->Stream->Write(Buffer, Count) == Count) return Count;
  } catch (...) {
  }
  out->Failed = true;
  return 0;
}

}  // namespace

TGifInput::TGifInput(const std::uint8_t* Data, std::size_t Size) : data_(Data), size_(std::int64_t(Size)) {}

TGifInput::TGifInput(TStream& Stream) : stream_(&Stream) {
  try {
    start_ = Stream.Position();
    // If Position or Size throws, the data is empty and the first Read returns 0.
    size_ = std::max<std::int64_t>(0, Stream.Size() - start_);
  } catch (...) {
    size_ = 0;
  }
}

bool TGifInput::Fill() {
  // Bounded by Left() so the buffer never reaches past size_.
  buffer_.resize(std::size_t(std::min<std::int64_t>(Left(), std::int64_t(InputBufferSize))));
  std::int64_t got = 0;
  try {
    // Seeks every time, so the buffer starts exactly at position_ wherever the stream was left.
    stream_->SetPosition(start_ + position_);
    got = stream_->Read(buffer_.data(), std::int64_t(buffer_.size()));
  } catch (...) {
    got = 0;
  }
  if (got <= 0) {
    // A stream that fails or ends before its size ends the data here.
    size_ = position_;
    buffer_.clear();
    return false;
  }
  // Shrunk to the bytes actually read, so Read's range test uses the true buffer end.
  buffer_.resize(std::size_t(got));
  bufferStart_ = position_;
  data_ = buffer_.data();
  return true;
}

int TGifInput::Read(std::uint8_t* Buffer, int Count) {
  int done = 0;
  // A read can cross a buffer edge. For example, with the buffer over [0, 65536), position 65530
  // and Count 10, the first pass copies 6 bytes and the second refills at 65536 and copies 4.
  while (done < Count && Left() > 0) {
    std::int64_t offset = position_;
    if (stream_) {
      if (position_ < bufferStart_ || position_ >= bufferStart_ + std::int64_t(buffer_.size())) {
        if (!Fill()) break;
      }
      offset = position_ - bufferStart_;
    }
    // For a block, data_ is the whole block, so the offset is position_ itself.
    const std::int64_t available = stream_ ? std::int64_t(buffer_.size()) - offset : Left();
    const int n = int(std::min<std::int64_t>(Count - done, available));
    std::memcpy(Buffer + done, data_ + offset, std::size_t(n));
    done += n;
    position_ += n;
  }
  return done;
}

// The buffer is kept; the next Read refills only if position 0 lies outside it.
void TGifInput::Rewind() { position_ = 0; }

void TGifReadCloser::operator()(GifFileType* File) const {
  int error = 0;
  DGifCloseFile(File, &error);
}

TGifReadFile OpenGifReader(TGifInput& Input) {
  int error = 0;
  return TGifReadFile(DGifOpen(&Input, ReadInput, &error));
}

void TGifWriteCloser::operator()(GifFileType* File) const {
  // Failed is set first, so the trailer that EGifCloseFile writes goes nowhere. out is deleted
  // only after the close, because giflib still calls WriteOutput during it.
  auto* out = static_cast<TGifOutput*>(File->UserData);
  out->Failed = true;
  int error = 0;
  EGifCloseFile(File, &error);
  delete out;
}

TGifWriteFile OpenGifWriter(TStream& Stream) {
  // out stays owned here until EGifOpen succeeds, so a failed open frees it.
  auto out = std::make_unique<TGifOutput>(TGifOutput{&Stream});
  int error = 0;
  GifFileType* file = EGifOpen(out.get(), WriteOutput, &error);
  if (!file) return nullptr;
  out.release();
  return TGifWriteFile(file);
}

bool CloseGifWriter(TGifWriteFile& File) {
  // Released so the deleter cannot close the file a second time; File must hold a writer and is
  // empty afterwards.
  GifFileType* file = File.release();
  auto* out = static_cast<TGifOutput*>(file->UserData);
  int error = 0;
  const bool closed = EGifCloseFile(file, &error) == GIF_OK;
  const bool ok = closed && !out->Failed;
  delete out;
  return ok;
}

int GifRowOfLine(int Line, int Height, bool Interlaced) {
  if (!Interlaced) return Line;
  static constexpr int Start[] = {0, 4, 2, 1}, Step[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    const int rows = Height > Start[pass] ? (Height - Start[pass] + Step[pass] - 1) / Step[pass] : 0;
    if (Line < rows) return Start[pass] + Line * Step[pass];
    Line -= rows;
  }
  // A Line past every pass gives the last row.
  return Height - 1;
}
