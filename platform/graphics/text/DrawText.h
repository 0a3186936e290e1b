// The window system's DrawText line layout, as a pure function over FontEngine:
// which pieces of text go where inside a rectangle, and how tall the text is.
// Canvases draw the pieces (clipping to the rectangle unless DT_NOCLIP) and
// fill each piece's mnemonic underline.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/text/FontEngine.h"
#include "platform/rtl/Types.h"

constexpr unsigned DT_TOP = 0x0;
constexpr unsigned DT_LEFT = 0x0;
constexpr unsigned DT_CENTER = 0x1;
constexpr unsigned DT_RIGHT = 0x2;
constexpr unsigned DT_VCENTER = 0x4;
constexpr unsigned DT_BOTTOM = 0x8;
constexpr unsigned DT_WORDBREAK = 0x10;
constexpr unsigned DT_SINGLELINE = 0x20;
constexpr unsigned DT_EXPANDTABS = 0x40;
constexpr unsigned DT_TABSTOP = 0x80;
constexpr unsigned DT_NOCLIP = 0x100;
constexpr unsigned DT_EXTERNALLEADING = 0x200;
constexpr unsigned DT_CALCRECT = 0x400;
constexpr unsigned DT_NOPREFIX = 0x800;
constexpr unsigned DT_INTERNAL = 0x1000;
constexpr unsigned DT_EDITCONTROL = 0x2000;
constexpr unsigned DT_PATH_ELLIPSIS = 0x4000;
constexpr unsigned DT_END_ELLIPSIS = 0x8000;
constexpr unsigned DT_MODIFYSTRING = 0x10000;
constexpr unsigned DT_RTLREADING = 0x20000;
constexpr unsigned DT_WORD_ELLIPSIS = 0x40000;
constexpr unsigned DT_HIDEPREFIX = 0x100000;
constexpr unsigned DT_PREFIXONLY = 0x200000;

// One piece of text to draw with TextOut semantics: the top-left of its cell at
// (X, Y). A line split by expanded tabs gives one piece per tab-separated part.
struct TDrawTextLine {
  int X = 0;
  int Y = 0;
  int Width = 0;     // advance width of Text
  std::string Text;  // after prefix processing and ellipsis; empty with DT_PREFIXONLY
  // The underline of the character after a single '&', to be filled in the text
  // colour; empty when the piece has none (or with DT_HIDEPREFIX).
  TRect Underline;
};

struct TDrawTextLayout {
  std::vector<TDrawTextLine> Lines;
  // DrawText's result: the height of the text; with DT_VCENTER or DT_BOTTOM on
  // a single line, the offset from the rectangle's top to the bottom of the text.
  int Height = 0;
  // With DT_CALCRECT the rectangle that bounds the text (left and top kept);
  // otherwise the rectangle given.
  TRect Rect;
};

TDrawTextLayout LayoutDrawText(const TFontDesc& font, std::string_view text, const TRect& rect, unsigned format);
