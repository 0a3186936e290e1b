// The GIF reader: one frame of a GIF87a or GIF89a file, as it is stored (no composition on the
// logical screen; the IO component composes animations), into the engine bitmap: ie1g for a
// two-colour table of black and white, ie8p with the frame's colour table as palette otherwise.
// The transparent index comes back as an 8-bit Mask (0 for it, 255 elsewhere).
//
// The record gets the screen (GifScreenWidth, GifScreenHeight, GifBackgroundColor, GifRatio,
// GifVersion, GifComments, the frame count through SetImageCount, no resolution) and the
// frame (Width, Height, BitsPerSample of its colour table, SamplesPerPixel 1, GifFrameLeft,
// GifFrameTop, GifInterlaced, GifDelayTime, GifDisposal, GifHasTransparentColor,
// GifTransparentColor, Palette).
//
// A frame beyond the readers' limits, or larger than its bytes could code, sets the aborting
// byte before anything is allocated; bad codes or data that end early set it and keep the rows
// decoded, the rest transparent (the Mask then says which).
#pragma once

#include <memory>

#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Mask.h"
#include "engine/formats/gif/GifDecoder.h"
#include "engine/metadata/IOParams.h"
#include "platform/rtl/Streams.h"

// Reads frame GifFrameIndex of the file; an index outside the frames sets the aborting byte.
// With ParamsOnly (or no Bitmap) only the record is filled. Answers the frame count.
Integer LoadGif(TStream& Stream, TMXORVBitmap* Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress,
                std::unique_ptr<TMXORVMask>& Mask, bool ParamsOnly);

// The pieces LoadGif is made of, for readers of several frames.
void FillGifScreenParams(const TGifDecoder& Gif, TIOParamsVals& Params);
void FillGifFrameParams(const TGifFrame& Frame, TIOParamsVals& Params);
// The format a frame is read in: ie1g for a table of black and white, else ie8p.
TMXORVPixelFormat GifFramePixelFormat(const TGifFrame& Frame);
// Whether a frame may be given storage: within the readers' limits, and no larger than the bytes
// left could code (small frames always).
bool GifFrameAllowed(const TGifFrame& Frame, Int64 BytesLeft);
// Decodes the frame the decoder has just described into Bitmap (see above), reporting the rows
// to Progress and stopping when it is aborting; false when the rows did not all arrive.
bool ReadGifFrame(TGifDecoder& Gif, const TGifFrame& Frame, TMXORVBitmap& Bitmap, std::unique_ptr<TMXORVMask>& Mask,
                  TMXORVProgressRec& Progress);
