// LibRaw's input over an engine stream: the stream's bytes from the position at construction
// to its end, read through a buffer of its own (the library reads its headers a few bytes at
// a time). Errors of the stream read as the end of the data: exceptions never cross the
// library's frames.
#pragma once

#include <libraw/libraw_datastream.h>

#include <vector>

#include "platform/rtl/Streams.h"
#include "platform/rtl/Types.h"

class TRawDataSource : public LibRaw_abstract_datastream {
 public:
  explicit TRawDataSource(TStream& Stream);

  int valid() override { return 1; }
  int read(void* Buffer, size_t Size, size_t Count) override;
  int seek(INT64 Offset, int Whence) override;
  INT64 tell() override { return position_; }
  INT64 size() override { return size_; }
  int get_char() override;
  char* gets(char* Line, int Size) override;
  int scanf_one(const char* Format, void* Value) override;
  int eof() override { return position_ >= size_; }
  void* make_jas_stream() override { return nullptr; }

 private:
  // Bytes at the position, at most Count; fewer only at the end of the data.
  Int64 ReadBytes(Byte* Out, Int64 Count);
  bool Fill();

  TStream& stream_;
  Int64 start_;
  Int64 size_;
  Int64 position_ = 0;
  std::vector<Byte> buffer_;
  Int64 bufferAt_ = 0;  // the data offset of buffer_[0]
  Int64 buffered_ = 0;  // bytes held
};
