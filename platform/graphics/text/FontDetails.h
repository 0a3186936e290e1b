// What text layout needs of a font beyond FontEngine.h: per-character advances
// and where the font draws its underline.
#pragma once

#include <string_view>
#include <vector>

#include "platform/graphics/text/FontEngine.h"

struct TFontLineMetrics {
  int UnderlineOffset = 1;  // from the baseline down to the top of the underline
  int UnderlineThickness = 1;
};

namespace FontEngine {
// Running advance widths of one line of text: element i is the width of
// text[0, i) for every byte index i at a character boundary (size + 1 elements).
// Widths add up: the width of text[a, b) is Result[b] - Result[a].
std::vector<int> Advances(const TFontDesc& font, std::string_view text);
TFontLineMetrics LineMetrics(const TFontDesc& font);
}  // namespace FontEngine
