// The one picture a PostScript or PDF page of ours holds, as its writers describe it: its
// size in pixels, its colours and the filter its data are coded with.
#pragma once

#include "platform/rtl/Types.h"

enum class TPageColors : Byte {
  Gray1,  // one bit a pixel, 1 white, rows padded to whole bytes
  Rgb8    // red, green and blue bytes
};

enum class TPageFilter : Byte {
  None,
  RunLength,  // the PostScript run-length format (PostScript only)
  Flate,      // zlib (PDF only)
  Dct         // a baseline JPEG of the picture
};

struct TPagePicture {
  Integer Width = 0;
  Integer Height = 0;
  TPageColors Colors = TPageColors::Rgb8;
  TPageFilter Filter = TPageFilter::None;
};
