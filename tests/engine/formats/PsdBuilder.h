// Builds PSD documents byte by byte for the reader's tests: header, colour-mode data,
// resources, layer records with channels and masks, and the merged image, each channel raw,
// PackBits or marked with another compression code. It notes where every length field lies,
// so hostile tests can make each one wrong in turn.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/Types.h"

struct TPsdTestChannel {
  SmallInt Id = 0;
  Integer RowLen = 0;
  std::vector<Byte> Rows;  // raw rows, top first
  Word Compression = 1;    // 0 raw, 1 PackBits; any other code stores the raw rows under it
};

struct TPsdTestLayer {
  Integer Top = 0, Left = 0, Bottom = 0, Right = 0;
  std::vector<TPsdTestChannel> Channels;
  std::string BlendKey = "norm";  // four characters
  Byte Opacity = 255;
  Byte Clipping = 0;
  Byte Flags = 0;
  std::vector<Byte> MaskData;  // as stored: empty, 20 or 36 bytes
  std::string Name;
  std::vector<Byte> AdditionalInfo;  // whole blocks, signature included
};

struct TPsdTestResource {
  Word Id = 0;
  std::string Name;
  std::vector<Byte> Data;
};

struct TPsdTestDoc {
  Word Channels = 3;
  Integer Width = 1;
  Integer Height = 1;
  Word Depth = 8;
  Word Mode = 3;
  std::vector<Byte> ColorModeData;
  std::vector<TPsdTestResource> Resources;
  std::vector<TPsdTestLayer> Layers;  // none: an empty layer section, unless GlobalInfo is given
  bool NegativeLayerCount = false;    // the count written as minus the number of layers
  std::vector<Byte> GlobalInfo;       // whole blocks after the global layer mask info
  Word Compression = 1;
  std::vector<std::vector<Byte>> Planes;  // the merged image, one plane of raw rows per channel
  // Changes PackBits rows as they are written, their counts following: What is "merged" (Row
  // counting through the planes one after another) or "layer L channel C" (C in record order).
  std::function<void(const std::string& What, std::size_t Row, std::vector<Byte>& Packed)> EditPackedRow;
};

struct TPsdLengthField {
  std::string What;
  std::size_t Offset = 0;
  int Size = 4;
};

struct TPsdBuilt {
  std::vector<Byte> Bytes;
  std::vector<TPsdLengthField> Lengths;
};

TPsdBuilt BuildPsd(const TPsdTestDoc& Doc);

// PackBits as a plain encoder writes it: runs of two or more equal bytes, literals otherwise.
std::vector<Byte> PackBitsRow(const Byte* Row, std::size_t Length);

// An additional-information block: "8BIM", the key, the length and the data.
std::vector<Byte> PsdInfoBlock(const char* Key, const std::vector<Byte>& Data = {});

// Layer mask data: the rectangle, default colour and flags, padded to 20 bytes; with
// RealMask the 36-byte form that adds real flags, background and a second rectangle.
std::vector<Byte> PsdMaskData(Integer Top, Integer Left, Integer Bottom, Integer Right, bool RealMask = false);

// A plane of Width x Height samples of Depth bits (8 or 16, big-endian) with Sample(x, y).
template <class F>
std::vector<Byte> PsdPlane(Integer Width, Integer Height, Integer Depth, F Sample) {
  std::vector<Byte> p;
  for (Integer y = 0; y < Height; ++y)
    for (Integer x = 0; x < Width; ++x) {
      const unsigned v = unsigned(Sample(x, y));
      if (Depth == 16) p.push_back(Byte(v >> 8));
      p.push_back(Byte(v));
    }
  return p;
}

// A layer channel over a Width-wide plane.
inline TPsdTestChannel PsdChannel(SmallInt Id, Integer Width, Integer Depth, std::vector<Byte> Rows,
                                  Word Compression = 1) {
  return {Id, Width * Depth / 8, std::move(Rows), Compression};
}

// A sample stored as a preview over White: Colour x Alpha + White x (1 - Alpha), rounded.
unsigned PsdOverWhite(unsigned Colour, unsigned Alpha, unsigned White);

// An 8-bit RGB document as Photoshop writes one with a half-transparent layer covering it: the
// layer (Colour of channel c at x, y; Alpha), the merged image over white, and its
// transparency as the channel after the colours, marked by a negative layer count.
TPsdTestDoc PsdBlendedDocument(Integer Width, Integer Height, const std::function<unsigned(Integer, Integer, Integer)>& Colour,
                               const std::function<unsigned(Integer, Integer)>& Alpha);
