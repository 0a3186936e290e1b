// Font matching, metrics and glyph rasterisation. Fonts are matched by
// fontconfig to installed faces; text is shaped and rasterised by pango and
// cairo into a coverage mask that canvases blend in their font colour.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Types.h"

struct TFontDesc {
  std::string Name = "Tahoma";  // face name as the program writes it
  // The window system's rule: below 0 the character height in pixels, above 0
  // the cell height (character height plus internal leading), 0 a default size.
  int Height = -11;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  int Escapement = 0;        // tenths of a degree, counter-clockwise
  bool Antialiased = true;   // false draws with hard edges
  bool operator==(const TFontDesc&) const = default;
};

struct TFontMetrics {
  int Height = 0;  // Ascent + Descent
  int Ascent = 0;
  int Descent = 0;
  int InternalLeading = 0;
  int ExternalLeading = 0;
  int AveCharWidth = 0;
  int MaxCharWidth = 0;
};

// A rendered text. The text's reference point is the top-left corner of its
// cell (rotated with the escapement); the mask's top-left lies at
// (OriginX, OriginY) from it. Coverage is 0..255, Width bytes per row.
struct TGlyphMask {
  int OriginX = 0;
  int OriginY = 0;
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Coverage;
};

namespace FontEngine {
TFontMetrics Metrics(const TFontDesc& font);
// Advance width and cell height of one line of text, unrotated.
TSize Extent(const TFontDesc& font, std::string_view text);
// The text drawn at its reference point, rotated by the escapement, with underline and strike-out.
TGlyphMask Render(const TFontDesc& font, std::string_view text);
// The part of that mask a target shows inside visible when the reference point
// lies at ref (both in the target's pixels; the mask's origin stays relative to
// the reference point): the whole mask's pixels there, whatever the text's length.
TGlyphMask Render(const TFontDesc& font, std::string_view text, TPoint ref, const TRect& visible);
// The text that shows bytes of a symbol font's own code page (the "Symbol"
// face's $B7 bullet, say) in the face the font matches: each byte becomes the
// character whose glyph the face's byte table gives that byte (a symbol
// character map, or the Macintosh one of a face that declares the Symbol
// character set), or the byte read as Latin-1 when the face has no such glyph.
std::string SymbolText(const TFontDesc& font, std::string_view bytes);
// The face names a font can be asked for and drawn with an outline face of its
// own: every installed family and the Windows names mapped to one of them.
std::vector<std::string> FaceNames();
}  // namespace FontEngine
