/*
 * Builds a GDI font handle from a TFont with a given escapement, and asks GDI through a temporary
 * canvas whether a font is TrueType.
 */
#include "kits/framed/common/FontHelpers.h"

#include "platform/graphics/Gdi.h"

HFONT CreateRotatedFont(const TFont* font, int angle) {
  LOGFONT lf;
  const TFontStyles style = font->Style();
  lf.lfHeight = font->Height();
  lf.lfWidth = 0;
  // LOGFONT escapement is in tenths of a degree, so an angle of 90 becomes 900.
  lf.lfEscapement = angle * 10;
  lf.lfOrientation = 0;
  lf.lfWeight = style.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = style.Contains(fsItalic) ? 1 : 0;
  lf.lfUnderline = style.Contains(fsUnderline) ? 1 : 0;
  lf.lfStrikeOut = style.Contains(fsStrikeOut) ? 1 : 0;
  lf.lfCharSet = font->Charset();
  lf.lfQuality = DEFAULT_QUALITY;
  switch (font->Pitch()) {
    case fpVariable: lf.lfPitchAndFamily = VARIABLE_PITCH; break;
    case fpFixed: lf.lfPitchAndFamily = FIXED_PITCH; break;
    default: lf.lfPitchAndFamily = DEFAULT_PITCH; break;
  }
  lf.lfFaceName = font->Name();
  return CreateFontIndirect(lf);
}

bool IsTrueTypeFont(const TFont* font) {
  TCanvas dc;
  // The flag is read from the metrics of the font while it is selected, and the previous font is
  // put back before the canvas goes.
  const HFONT previous = SelectObject(&dc, font->Handle());
  TEXTMETRIC tm;
  GetTextMetrics(&dc, tm);
  SelectObject(&dc, previous);
  return (tm.tmPitchAndFamily & TMPF_TRUETYPE) != 0;
}
