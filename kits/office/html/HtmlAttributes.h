// How the renderer reads its markup: entities, a tag's attribute text, the
// values of its attributes and the numbers in them. Nothing here reads past
// the text it is given.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace html_detail {

// Where sub first occurs in text, ASCII case ignored; npos when it does not.
std::size_t FindNoCase(std::string_view text, std::string_view sub);

// The entities of the whole text, in passes until one changes nothing: each
// pass replaces the first "&amp;" by "&&" (shown as one "&" by the text
// format), then the first "&quot;", "&sect;", "&permil;", "&reg;", "&copy;",
// "&para;", "&trade;" and "&euro;" by their characters.
std::string ReplaceTextEntities(std::string text);
// The entities of one run: "&nbsp;" a blank, "&lt;" and "&gt;" the brackets.
void ReplaceRunEntities(std::string& run);

// The text of the tag at the start of markup from character `from` (counted
// from 0) up to its first ">", or to the end when it has none.
std::string AttributeText(std::string_view markup, std::size_t from);
// The value of attribute `name` (its first occurrence in attributes, compared
// as given): what lies between the first two double quotes after it, or after
// the first one up to the end when it is not closed; empty without a quote.
// False when the name does not occur.
bool FindAttribute(std::string_view attributes, std::string_view name, std::string& value);
// The first double-quoted value anywhere in the attributes (empty when none).
std::string FirstQuoted(std::string_view attributes);
// The value read after the first letter `letter`, either case, as FindAttribute reads it.
bool FindLetterValue(std::string_view tag, char letter, std::string& value);
// The number at the start of text as the platform's integer parser reads it
// (blanks, a sign, decimal or "$"/"0x" hexadecimal): the number before the
// first character that does not belong, 0 when there is none or it is too large.
int LeadingNumber(std::string_view text);

// Offsets and sizes that markup gives are held to this many pixels either way:
// far beyond any caption, and small enough that a layout's sums of them stay
// inside int.
constexpr int kMaxMarkupPixels = 1 << 16;
int ClampMarkupPixels(int n);
// LeadingNumber held to kMaxMarkupPixels either way.
int MarkupPixels(std::string_view text);

}  // namespace html_detail
