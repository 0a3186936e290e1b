// What a PSD's merged image shows by the rule of whole rows, worked out plainly from the file's
// bytes, for the damage tests: the header, the sections stepped over by their lengths, then the
// compression code, the count table and each channel's rows one after another. A row is whole
// when all its counted bytes are in the file and unpack to at least its length (a last run past
// its end and bytes after it are ignored); the picture holds the rows from the top whole in every
// colour channel, and none when a section runs past the file, the code is neither raw nor
// PackBits, or the header names fewer channels than the colours. For 8-bit RGB and grey of 8 or
// 16 bits without a transparency channel.
#pragma once

#include <vector>

#include "platform/rtl/Types.h"

struct TPsdMergedModel {
  Integer Width = 0, Height = 0, Depth = 8;
  Integer Rows = 0;  // whole from the top in every colour channel
  std::vector<std::vector<Byte>> Planes;  // the colour channels' rows as unpacked, 0 where short

  // The picture as a load in native formats holds it (PixelBytes): 8-bit RGB as blue, green, red;
  // grey as it is, 16-bit samples in native order; the rows from Rows on 0.
  std::vector<Byte> PixelBytes() const;
};

TPsdMergedModel PsdModelMerged(const std::vector<Byte>& File);
