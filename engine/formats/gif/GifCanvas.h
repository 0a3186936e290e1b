// The frames of a GIF animation composed on its logical screen: a 24-bit picture with an alpha
// channel that each frame is drawn onto in turn, after the previous frame's disposal.
//
// Disposal 2 gives the previous frame's rectangle the background colour at alpha 0; disposal 3
// gives it back as it was before that frame; 0, 1 and the undefined values leave it. A new
// canvas is the background colour at alpha 0; one that must grow for a frame larger than the
// screen gets the background colour at alpha 255 in its new part. A frame's transparent pixels
// leave the canvas as it is, its other pixels replace it at alpha 255; what reaches past the
// canvas is cut off.
#pragma once

#include <vector>

#include "engine/bitmap/Bitmap.h"
#include "engine/formats/gif/GifDecoder.h"
#include "engine/metadata/IOParams.h"

class TGifCanvas {
 public:
  // Composes into Composite, which should be held in memory; it starts empty.
  explicit TGifCanvas(TMXORVBitmap& Composite) : canvas_(Composite) {}

  // Before each frame: the previous frame's disposal, then the canvas made or grown to at least
  // Width x Height.
  void BeginFrame(Integer Width, Integer Height, TRGB Background);
  // Decodes the frame the decoder has just described onto the canvas at its place, reporting its
  // rows to Progress and stopping when it is aborting; false when its rows did not all arrive
  // (those that did are drawn).
  bool DrawFrame(TGifDecoder& Gif, const TGifFrame& Frame, TMXORVProgressRec& Progress);

 private:
  TMXORVBitmap& canvas_;
  // The last frame drawn: its rectangle on the canvas (clipped) and disposal, and for disposal 3
  // the pixels and alpha it covered before.
  Integer left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  Byte disposal_ = 0;
  std::vector<TRGB> savedPixels_;
  std::vector<Byte> savedAlpha_;
};
