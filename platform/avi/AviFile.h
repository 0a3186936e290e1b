// AVI files: the frames of the first video stream ("vids") of a RIFF AVI file, as packed
// device-independent bitmaps (a 40-byte BITMAPINFOHEADER, the masks or colour table, the rows).
//
// Frames are found through the idx1 index or, without one or in a file of several RIFF parts
// (OpenDML "AVIX"), by walking the "movi" lists. Decoded: uncompressed frames of 1 to 32 bits
// (BI_RGB and BI_BITFIELDS, handed on as stored), BI_RLE8 and BI_RLE4 (decoded onto the frame
// before, from the last key frame on, into 8- or 4-bit rows) and Motion JPEG ("MJPG", through
// libjpeg-turbo, into 24-bit rows; frames without Huffman tables get the standard ones). A
// stream of any other compression does not open, as on a system without its decompressor.
// Palette changes ("##pc" chunks) are not applied. An empty chunk repeats the frame before.
//
// The file is hostile: every size and offset is checked against the file and the readers'
// limits before anything is allocated, and at most MaxAviFrames frames are indexed.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/DibFormat.h"
#include "platform/rtl/Streams.h"

constexpr std::uint32_t MaxAviFrames = 1u << 22;

// The video stream's header as the file gives it ("strh").
struct TAviStreamInfo {
  std::uint32_t Handler = 0;  // fccHandler
  std::uint32_t Flags = 0;
  std::uint32_t Scale = 0;    // time unit: Rate / Scale frames per second
  std::uint32_t Rate = 0;
  std::uint32_t Start = 0;
  std::uint32_t Length = 0;   // frames
  std::uint32_t SuggestedBufferSize = 0;
  std::uint32_t Quality = 0;
  std::uint32_t SampleSize = 0;
};

class TAviFile {
 public:
  // Reads the headers and the frame index of the AVI in Stream, which it keeps. Null when the
  // stream is not a RIFF AVI, has no video stream, or its video is of a compression this
  // reader does not decode.
  static std::unique_ptr<TAviFile> Open(std::unique_ptr<TStream> Stream);
  ~TAviFile();
  TAviFile(const TAviFile&) = delete;
  TAviFile& operator=(const TAviFile&) = delete;

  const TAviStreamInfo& Info() const { return info_; }
  // Frames the stream header announces; the index may hold fewer.
  std::uint32_t FrameCount() const { return info_.Length; }
  // Frames found in the file.
  std::uint32_t IndexedFrames() const { return std::uint32_t(frames_.size()); }
  // Frame Index as a packed DIB; false (Dib emptied) when the file holds no such frame or its
  // data are short or do not decode.
  bool GetFrame(std::uint32_t Index, std::vector<Byte>& Dib);

 private:
  struct TFrameRef {
    std::int64_t Offset = 0;  // of the data, after the chunk's header
    std::uint32_t Size = 0;
    bool Key = true;
  };
  enum class TCodec { Plain, Rle, Mjpeg };

  explicit TAviFile(std::unique_ptr<TStream> Stream);
  bool ReadHeaders();
  bool ReadStreamList(std::int64_t Pos, std::int64_t End, int Number);
  bool ReadFormat(const std::vector<Byte>& Format);
  bool IndexFromIdx1();
  void IndexFromMovi();
  void AddFrame(std::int64_t Offset, std::uint32_t Size, bool Key);
  bool ReadChunk(const TFrameRef& Frame, std::vector<Byte>& Data);
  bool PlainFrame(std::uint32_t Index, std::vector<Byte>& Dib);
  bool RleFrame(std::uint32_t Index, std::vector<Byte>& Dib);
  bool MjpegFrame(std::uint32_t Index, std::vector<Byte>& Dib);
  // The last frame at or before Index whose chunk holds data; false when there is none.
  bool LastWithData(std::uint32_t Index, std::uint32_t& Found) const;

  std::unique_ptr<TStream> stream_;
  std::int64_t size_ = 0;
  TAviStreamInfo info_;
  TCodec codec_ = TCodec::Plain;
  TDibInfo dib_;           // the stream's format (Plain and Rle)
  std::vector<Byte> head_;  // the header, masks and table every frame's DIB starts with
  int jpegWidth_ = 0, jpegHeight_ = 0;
  char chunkId_[2] = {'0', '0'};  // the stream's number, as its data chunks are named
  std::int64_t moviStart_ = -1;   // the "movi" list's type field, where idx1 offsets count from
  std::vector<std::pair<std::int64_t, std::int64_t>> movis_;  // every "movi" list's data
  std::int64_t idx1_ = -1, idx1Size_ = 0;
  std::vector<TFrameRef> frames_;
  // The last RLE frame decoded, one index byte a pixel, bottom row first.
  std::vector<Byte> rleRows_;
  std::int64_t rleFrame_ = -1;
};
