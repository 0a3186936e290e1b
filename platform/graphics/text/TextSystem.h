// The process's text machinery behind FontEngine: one fontconfig configuration
// that also knows the Windows-compatible faces, one pango context, and a cache
// of matched faces with their metrics. Everything here runs under Lock().
#pragma once

#include <pango/pango.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/graphics/text/FontEngine.h"

namespace text_detail {

// A face matched for one name, height and weight/slant, with its metrics in pixels.
struct TFace {
  PangoFontDescription* Desc = nullptr;  // owned by the cache
  TFontMetrics Metrics;
  int UnderlineOffset = 1;     // below the baseline, to the top of the stroke
  int UnderlineThickness = 1;
  int StrikeOffset = 3;        // above the baseline, to the top of the stroke
  int StrikeThickness = 1;
  // The advances of texts measured lately, so repeated measures of a caption
  // are not shaped again; looked up by the text itself, without a copy of it.
  struct TTextHash : std::hash<std::string_view> {
    using is_transparent = void;
  };
  mutable std::unordered_map<std::string, std::vector<int>, TTextHash, std::equal_to<>> Advances;
};

std::mutex& Lock();
// The installed families and the Windows names that map to one of them,
// sorted and without repeats (case ignored).
std::vector<std::string> FamilyNames();
// The face for the font's name, height, bold and italic; lives as long as the process.
const TFace& FaceFor(const TFontDesc& font);

// Text as pango takes it: valid UTF-8 without control characters. Source[i] is
// the byte of the caller's text that clean byte i came from.
struct TCleanText {
  std::string Text;
  std::vector<std::uint32_t> Source;
};
TCleanText CleanText(std::string_view text);

// The font pango draws the face with (nullptr when none); the caller unrefs it.
PangoFont* LoadFont(const TFace& face);

// A one-line layout of clean text in the face; the caller unrefs it.
PangoLayout* MakeLayout(const TFace& face, const std::string& clean);

}  // namespace text_detail
