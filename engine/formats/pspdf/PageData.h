// The picture data of the PostScript and PDF writers on their way to the file: the bitmap's
// rows in the page's byte order, passed through the codings of the format (run-length,
// ASCII85, Flate) as a chain of sinks that each hand their output to the next.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/bitmap/Bitmap.h"
#include "engine/metadata/IOParams.h"
#include "platform/rtl/Streams.h"

class TPageSink {
 public:
  virtual ~TPageSink() = default;
  virtual void Put(const Byte* Data, std::size_t Count) = 0;
  // Writes what is held back and the coding's end.
  virtual void Close() = 0;
};

// Straight into the stream.
class TStreamPageSink : public TPageSink {
 public:
  explicit TStreamPageSink(TStream& Out) : out_(Out) {}
  void Put(const Byte* Data, std::size_t Count) override;
  void Close() override {}

 private:
  TStream& out_;
};

// ASCII85 text in lines of about 75 characters, ended by "~>". No line starts with "%", which
// a DSC reader would take for a comment.
class TAscii85PageSink : public TPageSink {
 public:
  explicit TAscii85PageSink(TStream& Out) : out_(Out) {}
  void Put(const Byte* Data, std::size_t Count) override;
  void Close() override;

 private:
  void Flush();
  TStream& out_;
  Byte pending_[4] = {};
  Integer pendingCount_ = 0;
  Integer line_ = 0;
  std::string text_;
};

// The PostScript run-length format, coded in bands of rows, with one end byte after the last.
class TRunLengthPageSink : public TPageSink {
 public:
  explicit TRunLengthPageSink(TPageSink& Next) : next_(Next) {}
  void Put(const Byte* Data, std::size_t Count) override;
  void Close() override;

 private:
  void Encode(bool Last);
  TPageSink& next_;
  std::vector<Byte> band_;
  std::vector<Byte> coded_;
};

// zlib data (PDF's FlateDecode).
class TFlatePageSink : public TPageSink {
 public:
  explicit TFlatePageSink(TStream& Out);
  ~TFlatePageSink() override;
  void Put(const Byte* Data, std::size_t Count) override;
  void Close() override;

 private:
  void Deflate(const Byte* Data, std::size_t Count, int Flush);
  struct TState;
  TStream& out_;
  std::unique_ptr<TState> state_;
};

// The rows of an ie24RGB (as red, green, blue) or ie1g (packed, 1 white, the bits after the last
// pixel clear) bitmap, top row first, into Sink; progress reported by row. False when the progress
// record asked to stop.
bool PutPageRows(TMXORVBitmap& Bitmap, TPageSink& Sink, TMXORVProgressRec& Progress);
