// The frames of a GIF file in file order, through giflib: the logical screen, each frame's
// place, colours and graphic control, and its rows of colour indices. Opening walks the whole
// file once, stepping over the compressed image data without decoding it, to count the frames and
// collect the comments; the frames are then decoded one after another, so reading frame K costs
// decoding frames 0 to K once.
//
// A file whose header is not a GIF's fails to open. A frame is counted once its image separator
// has been read, so a file cut or damaged inside a frame counts that frame and the decoder
// reports the damage when it gets there; records that cannot be read after the last frame are
// left alone.
#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "engine/base/NumericHelpers.h"
#include "platform/gif/GifIO.h"
#include "platform/rtl/Streams.h"

struct TGifScreen {
  Integer Width = 0;
  Integer Height = 0;
  std::string Version;  // the signature's last six characters' text: "GIF87a" or "GIF89a"
  Byte AspectRatio = 0;
  std::vector<TRGB> Colors;  // the global colour table; empty without one
  TRGB Background{};         // its background entry; black without one
};

struct TGifFrame {
  Integer Left = 0;
  Integer Top = 0;
  Integer Width = 0;
  Integer Height = 0;
  bool Interlaced = false;
  Byte Disposal = 0;       // as stored, 0 to 7 (only 1 to 3 have a meaning)
  Integer Delay = 0;       // hundredths of a second
  Integer Transparent = -1;  // the transparent index; -1 for none
  std::vector<TRGB> Colors;  // the local colour table, else the global one (may be empty)
  Integer ColorBits = 8;     // bits of that table (8 when there is none)
};

class TGifDecoder {
 public:
  // Reads from the stream's position to its end.
  explicit TGifDecoder(TStream& Stream);
  TGifDecoder(const TGifDecoder&) = delete;
  TGifDecoder& operator=(const TGifDecoder&) = delete;

  // Reads the screen and counts the frames; false when the data are no GIF.
  bool Open();
  const TGifScreen& Screen() const { return screen_; }
  Integer FrameCount() const { return frameCount_; }
  const std::vector<std::string>& Comments() const { return comments_; }
  // Bytes of the file not read yet.
  Int64 BytesLeft() const { return input_.Left(); }

  // Describes the next frame, the graphic control extension before it included; false when no
  // further frame can be read.
  bool NextFrame(TGifFrame& Frame);
  // Decodes the rows of the frame NextFrame described, calling Row(y, indices) with each picture
  // row as it arrives (interlaced frames send theirs out of order); a Row that answers false
  // stops the decoding. False when stopped, or when the data end early or the codes are bad;
  // the rows given so far stay given.
  template <class RowSink>
  bool DecodeRows(RowSink&& Row) {
    using TSink = std::remove_reference_t<RowSink>;
    return DecodeRowsInto(
        [](void* Sink, Integer Y, const Byte* Indices) { return (*static_cast<TSink*>(Sink))(Y, Indices); }, &Row);
  }
  // Steps over the compressed data of the frame NextFrame described.
  bool SkipRows();

 private:
  bool DecodeRowsInto(bool (*Row)(void*, Integer, const Byte*), void* Sink);
  bool ReadScreen();
  // Reads extensions until the next image descriptor; GCE values go to Frame.
  bool SeekImage(TGifFrame* Frame, bool CollectComments);

  TGifInput input_;
  TGifReadFile file_;
  TGifScreen screen_;
  Integer frameCount_ = 0;
  std::vector<std::string> comments_;
  TGifFrame current_;
  std::vector<Byte> line_;
};
