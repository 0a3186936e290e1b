/*
 * Turns menu values into window-system values: it raises the indexed-property error, builds a
 * rotated font from a TFont, centres a size inside a rectangle, and splits and packs colour bytes
 * with red in the low byte.
 */
#include "kits/office/menus/MenuGraphicsHelpers.h"

#include "platform/rtl/Arith.h"
#include "platform/rtl/SysUtils.h"

void RaiseInvalidPropertyIndex(int index) { throw EInvalidPropertyIndex(Format("Invalid property index %d.", index)); }

HFONT CreateAngledFont(const TFont& font, int angle) {
  LOGFONT lf;
  lf.lfHeight = font.Height();
  lf.lfWidth = 0;
  // The window system takes escapement in tenths of a degree, so 90 degrees becomes 900.
  lf.lfEscapement = angle * 10;
  lf.lfOrientation = 0;
  lf.lfWeight = font.Style().Contains(fsBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = font.Style().Contains(fsItalic) ? 1 : 0;
  lf.lfUnderline = font.Style().Contains(fsUnderline) ? 1 : 0;
  lf.lfStrikeOut = font.Style().Contains(fsStrikeOut) ? 1 : 0;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = font.Pitch() == fpVariable ? VARIABLE_PITCH
                        : font.Pitch() == fpFixed  ? FIXED_PITCH
                                                   : DEFAULT_PITCH;
  lf.lfFaceName = font.Name();
  return CreateFontIndirect(lf);
}

void CenterRect(TRect& rect, int w, int h) {
  // Right and bottom come from the centred sum, then left and top from them: a rect from 0 to 10
  // with w 4 gets right (0 + 10 + 4) div 2 = 7 and left 3.
  rect.Right = Div(rect.Left + rect.Right + w, 2);
  rect.Bottom = Div(rect.Top + rect.Bottom + h, 2);
  rect.Left = rect.Right - w;
  rect.Top = rect.Bottom - h;
}

TRGBBytes SplitColor(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return TRGBBytes{int(rgb & 0xFF), int(rgb >> 8 & 0xFF), int(rgb >> 16 & 0xFF)};
}

TColor PackColor(int red, int green, int blue, int alpha) {
  // Each channel is masked to one byte, so an out-of-range value wraps and does not spill into the
  // next channel.
  return TColor(std::uint32_t(red & 0xFF) | std::uint32_t(green & 0xFF) << 8 | std::uint32_t(blue & 0xFF) << 16 |
                std::uint32_t(alpha & 0xFF) << 24);
}
