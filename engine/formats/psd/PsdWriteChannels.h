// The channel data of a PSD document being written: the rows of each channel taken from an
// engine bitmap in the document's format, packed, with their byte counts.
#pragma once

#include <vector>

#include "engine/base/NumericHelpers.h"
#include "engine/bitmap/PixelFormat.h"
#include "engine/formats/psd/PsdOutput.h"
#include "engine/metadata/IOParams.h"

class TMXORVBitmap;

enum class TPsdChannelKind {
  Color,  // colour channel Channel of the document's mode
  Alpha,  // the bitmap's alpha channel, at the document's depth
  Mask,   // an ie8g mask bitmap's rows, 8 bits in every document
};

struct TPsdChannel {
  TPsdChannelKind Kind = TPsdChannelKind::Color;
  Integer Channel = 0;
  // A colour channel laid over white with the bitmap's alpha channel, as merged images of
  // documents with transparency are stored.
  bool OverWhite = false;
};

// What the writers share while one document is written.
struct TPsdWriteState {
  TPsdOutput& Out;
  TIOParamsVals& Params;
  TMXORVProgressRec Progress;
  TMXORVBitmap& Merged;
  Word Mode = 0;
  Word Depth = 0;
  TMXORVPixelFormat Format = ieNoFormat;  // every layer is written in it
  std::vector<TRGB> ColorTable;           // an indexed document's 256 colours
  Integer TransparentIndex = -1;          // its resource 1047, -1 for none
};

// Bytes of one unpacked row of a channel.
Integer PsdChannelRowLength(Integer Width, const TPsdChannel& Channel, Word Depth);

// Packs and writes every row of the channel of Bitmap (in the document's format), putting each
// row's packed length big-endian into Counts, two bytes a row.
void PsdWriteChannelRows(TPsdOutput& Out, TMXORVBitmap& Bitmap, const TPsdChannel& Channel, Word Depth,
                         Byte* Counts);

// One channel of a layer: compression 1, its row counts and its rows. Returns its length.
Int64 PsdWriteLayerChannel(TPsdWriteState& State, TMXORVBitmap& Bitmap, const TPsdChannel& Channel);
