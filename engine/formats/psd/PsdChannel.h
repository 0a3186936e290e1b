// One channel of PSD pixel data, decoded row by row into an engine bitmap: where each channel
// of each colour mode and depth goes, and the row copiers that put it there.
#pragma once

#include <vector>

#include "engine/bitmap/PixelFormat.h"
#include "engine/formats/psd/PsdInput.h"

class TMXORVBitmap;

// The largest width and height the format allows.
constexpr Integer PsdMaxSide = 30000;

enum TPsdColorMode : Word {
  psdBitmap = 0,
  psdGrayscale = 1,
  psdIndexed = 2,
  psdRGB = 3,
  psdCMYK = 4,
  psdMultichannel = 7,
  psdDuotone = 8,
  psdLab = 9
};

struct TPsdChannelFormat {
  Integer Depth = 8;
  Integer Mode = psdRGB;
  const std::vector<Byte>* ColorTable = nullptr;  // 768 bytes, or null
  Integer TransparentIndex = -1;
};

// The pixel format of a mode and depth; ieNoFormat for the pairs that are not decoded.
TMXORVPixelFormat PsdPixelFormat(Integer Depth, Integer Mode);
// Colour channels of a decoded mode (the channel after them is the alpha channel).
Integer PsdColorChannels(Integer Mode);
// Bytes of one unpacked row.
inline Integer PsdRowLength(Integer Width, Integer Depth) { return Integer((Int64(Width) * Depth + 7) / 8); }
// True when Channel of the format has a place in the bitmap (-1 is a layer's transparency).
bool PsdChannelPlaced(const TPsdChannelFormat& Format, Integer Channel);
// True when PsdReadLayerTransparency takes a transparency from Channel: a transparency channel,
// or the index channel of a document with a transparent index.
bool PsdChannelGivesTransparency(const TPsdChannelFormat& Format, Integer Channel);
// Whether Available bytes of packed data could hold half of Width x Height pixels of Format:
// PackBits makes at most 128 bytes of every 2 (64 a byte), so a document holding half its rows
// is never refused however well it compresses, while a short file with a large header gets
// nothing much larger than its data.
bool PsdDataCanFill(Int64 Available, Integer Width, Integer Height, TMXORVPixelFormat Format);
// False for an indexed format without its colour table, whose channel cannot be decoded.
bool PsdHasColorTable(const TPsdChannelFormat& Format);

// Decodes Height rows of Channel from Data (its counts read, the stream at its bytes) into
// Bitmap, already allocated at the format's size. Returns how many rows from the top were whole
// (PsdReadRow): Height for a channel without a place, which reads nothing; 0 for an indexed
// channel without its colour table, which reads nothing either.
Integer PsdReadChannel(TPsdInput& In, TPsdRows& Data, TMXORVBitmap& Bitmap, const TPsdChannelFormat& Format,
                       Integer Channel);
// The transparency Channel of a layer gives, into Shape (ie8g at the layer's size): the rows of
// a transparency channel (high bytes of 16-bit samples), or 0 where an indexed channel holds the
// transparent index. Channels that give none are stepped over without unpacking them (Height
// rows counted whole). Returns the rows whole from the top as PsdReadChannel does. A user mask
// is read as the transparency channel (-1) of a grey format of its depth.
Integer PsdReadLayerTransparency(TPsdInput& In, TPsdRows& Data, TMXORVBitmap& Shape, const TPsdChannelFormat& Format,
                                 Integer Channel);
// The three channels of an 8-bit RGB document into Bitmap (ie24RGB), as three PsdReadChannel
// calls would decode them and leaving Data and the stream as they would: the channels' rows are
// unpacked side by side, each from its own place in the stream, and each bitmap row is
// written once, its three rows interleaved. Returns the rows from the top whole in all three.
Integer PsdReadRgbChannels(TPsdInput& In, TPsdRows& Data, TMXORVBitmap& Bitmap);
