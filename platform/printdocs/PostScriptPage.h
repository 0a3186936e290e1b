// A PostScript Level 2 document of one page holding one picture, with its DSC comments
// (title, bounding box, paper), the page size set for the printer, and the picture as an image
// dictionary whose data follow inline, ASCII85-coded so that the file stays 7-bit text.
//
// The document is written in three steps: WritePsPageStart, the picture's data (coded with the
// picture's filter, then ASCII85 with its "~>" end), WritePsPageEnd. A short write raises
// EWriteError.
#pragma once

#include <string>

#include "platform/printdocs/PageLayout.h"
#include "platform/printdocs/PagePicture.h"
#include "platform/rtl/Streams.h"

struct TPsPage {
  std::string Title;  // UTF-8; goes into the %%Title comment without its control characters
  Integer PaperWidth = 595;
  Integer PaperHeight = 842;
  TPagePlacement Placement;
  TPagePicture Picture;  // Filter None, RunLength or Dct
};

void WritePsPageStart(TStream& Out, const TPsPage& Page);
void WritePsPageEnd(TStream& Out);
