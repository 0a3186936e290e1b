// giflib over the platform's bytes: a decoder that reads a block of memory or a stream, an
// encoder that writes a stream, the row order of interlaced images and the most pixels a byte of
// compressed image data can stand for. Stream errors never cross giflib's frames: a stream that
// raises while giflib reads or writes ends the data there, which giflib reports as a read or
// write error.
#pragma once

#include <gif_lib.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/rtl/Streams.h"

// An LZW code of at least 3 bits stands for at most 4096 pixels, so a byte of image data can
// describe no more than this many.
constexpr std::int64_t GifMaxPixelsPerByte = 4096 * 8 / 3;

// Where the decoder's bytes come from: a block the caller keeps, or a stream from its position
// to its end, read through a buffer.
class TGifInput {
 public:
  TGifInput(const std::uint8_t* Data, std::size_t Size);
  explicit TGifInput(TStream& Stream);
  TGifInput(const TGifInput&) = delete;
  TGifInput& operator=(const TGifInput&) = delete;

  // Up to Count bytes; fewer at the end of the data.
  int Read(std::uint8_t* Buffer, int Count);
  // Bytes not read yet.
  std::int64_t Left() const { return size_ - position_; }
  // Back to where the data began.
  void Rewind();

 private:
  bool Fill();

  const std::uint8_t* data_ = nullptr;  // a block, or the buffer over the stream
  TStream* stream_ = nullptr;
  std::int64_t start_ = 0;  // the stream's position at the start
  std::int64_t size_ = 0;
  std::int64_t position_ = 0;
  std::vector<std::uint8_t> buffer_;
  std::int64_t bufferStart_ = 0;  // the data position of buffer_[0]
};

struct TGifReadCloser {
  void operator()(GifFileType* File) const;
};
using TGifReadFile = std::unique_ptr<GifFileType, TGifReadCloser>;

// giflib's decoder from the input's position: the screen descriptor and global colour table are
// read; null when they are not a GIF's.
TGifReadFile OpenGifReader(TGifInput& Input);

// giflib's encoder writing to Stream from its position. CloseGifWriter writes the trailer and
// answers whether every byte reached the stream; a writer dropped without it writes nothing more.
struct TGifWriteCloser {
  void operator()(GifFileType* File) const;
};
using TGifWriteFile = std::unique_ptr<GifFileType, TGifWriteCloser>;
TGifWriteFile OpenGifWriter(TStream& Stream);
bool CloseGifWriter(TGifWriteFile& File);

// The picture row of the Line-th row an image of Height rows sends: in order, or interlaced
// (every 8th row from 0, every 8th from 4, every 4th from 2, every 2nd from 1).
int GifRowOfLine(int Line, int Height, bool Interlaced);
