// The content of the kit's buttons over their face: the focus frame, the
// caption and the picture, placed by the layout. An outline font with
// smoothing on is drawn by the antialiased layer (grey when disabled);
// otherwise by the window system's text, in the font's colour always.
// "\n" (either case) in a caption breaks the line there.
#pragma once

#include <string>

#include "kits/office/base/KitTypes.h"
#include "kits/office/buttons/ButtonTypes.h"
#include "kits/office/pictures/GDIPPicture.h"
#include "platform/graphics/Canvas.h"

struct TButtonContent {
  TRect Box;  // the client area: Left, Top and its size
  std::string Caption;
  const TFont* Font = nullptr;
  TButtonLayout Layout = blGlyphLeft;
  bool Enabled = true;
  bool Focused = false;
  TGDIPPicture* Picture = nullptr;  // may be nullptr or empty
  TAntiAlias AntiAlias = aaClearType;
  int CornerRadius = 0;
  TButtonShape Shape = btsRectangle;
  TButtonDirection Direction = bdRight;
  bool ShowCaption = true;
};

void PaintButtonContent(TCanvas* canvas, const TButtonContent& content);

// The caption with every "\n" (backslash, n or N) turned into a line feed and a carriage return.
std::string ExpandCaptionBreaks(const std::string& caption);
// The outline-font test: an outline face (TMPF_VECTOR, not TMPF_DEVICE) named in the screen's font list.
bool IsOutlineFont(TCanvas* canvas, const std::string& faceName);
