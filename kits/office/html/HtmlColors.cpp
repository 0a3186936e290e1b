/*
 * Turns the colour values of the markup into TColor values. "#RRGGBB" text is read pair by pair,
 * with red in the low byte. Any other value is lower-cased and looked up in a fixed table of
 * platform colour names. A value that cannot be read yields black or a zero channel rather than an
 * error.
 */
#include "kits/office/html/HtmlColors.h"

#include <cstdint>
#include <string_view>

#include "platform/rtl/SysUtils.h"

namespace {

struct TNamedColor {
  const char* Name;
  std::uint32_t Value;
};

// Names are stored lower-case because HtmlColorFromName compares a lower-cased copy; the search is
// linear and the first equal name wins.
constexpr TNamedColor kColors[] = {
    {"clred", 0x0000FF},           {"clblack", 0x000000},
    {"clblue", 0xFF0000},          {"clgreen", 0x008000},
    {"claqua", 0xFFFF00},          {"clyellow", 0x00FFFF},
    {"clfuchsia", 0xFF00FF},       {"clwhite", 0xFFFFFF},
    {"cllime", 0x00FF00},          {"clsilver", 0xC0C0C0},
    {"clgray", 0x808080},          {"clolive", 0x008080},
    {"clnavy", 0x800000},          {"clpurple", 0x800080},
    {"clteal", 0x808000},          {"clmaroon", 0x000080},
    {"clbackground", 0xFF000001},  {"clactivecaption", 0xFF000002},
    {"clinactivecaption", 0xFF000003}, {"clmenu", 0xFF000004},
    {"clwindow", 0xFF000005},      {"clwindowframe", 0xFF000006},
    {"clmenutext", 0xFF000007},    {"clwindowtext", 0xFF000008},
    {"clcaptiontext", 0xFF000009}, {"clactiveborder", 0xFF00000A},
    {"clinactiveborder", 0xFF00000B}, {"clappworkspace", 0xFF00000C},
    {"clhighlight", 0xFF00000D},   {"clhighlighttext", 0xFF00000E},
    {"clbtnface", 0xFF00000F},     {"clbtnshadow", 0xFF000010},
    {"clgraytext", 0xFF000011},    {"clbtntext", 0xFF000012},
    {"clinactivecaptiontext", 0xFF000013}, {"clbtnhighlight", 0xFF000014},
    {"cl3ddkshadow", 0xFF000015},  {"cl3dlight", 0xFF000016},
    {"clinfotext", 0xFF000017},    {"clinfobk", 0xFF000018},
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The pair of characters at `at` (counted from 0); 0 when either is missing or no digit.
std::uint32_t Pair(std::string_view text, std::size_t at) {
  // The length is checked before reading, so a short text gives 0: for "#FFF" the pair at 1 reads
  // 0xFF, while the pairs at 3 and 5 are past the end and give 0.
  if (at + 2 > text.size()) return 0;
  const int high = HexDigit(text[at]), low = HexDigit(text[at + 1]);
  return high < 0 || low < 0 ? 0 : std::uint32_t(high * 16 + low);
}

}  // namespace

TColor HtmlHexColor(const std::string& text) {
  // Red goes to the low byte: "#FF8000" gives 0xFF | 0x80 << 8 | 0x00 << 16, that is 0x0080FF.
  return TColor(Pair(text, 1) | Pair(text, 3) << 8 | Pair(text, 5) << 16);
}

TColor HtmlColorFromName(const std::string& name) {
  if (!name.empty() && name[0] == '#') return HtmlHexColor(name);
  const std::string lower = LowerCase(name);
  for (const TNamedColor& c : kColors)
    if (lower == c.Name) return TColor(c.Value);
  // An empty name and any name missing from the table end here as black.
  return TColor(0);
}
