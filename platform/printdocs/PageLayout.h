// Where one picture stands on a printed page: at its own resolution, centred on the paper, and
// shrunk (keeping its proportions) when it would not fit. Lengths are PostScript points (1/72
// inch) from the page's lower left corner, as PostScript and PDF measure them.
#pragma once

#include "platform/rtl/Types.h"

struct TPagePlacement {
  double Left = 0;
  double Bottom = 0;
  double Width = 0;
  double Height = 0;
};

// A picture of PixelWidth x PixelHeight pixels at DpiX x DpiY pixels per inch (a resolution
// below 1 counts as 72) on a paper of PaperWidth x PaperHeight points (both above 0).
TPagePlacement PlaceOnPage(Integer PixelWidth, Integer PixelHeight, Integer DpiX, Integer DpiY, Integer PaperWidth,
                           Integer PaperHeight);
