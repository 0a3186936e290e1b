/*
 * Text helpers for the mini-HTML renderer. They give case-insensitive search and replace over
 * ASCII letters, replace entities in the whole text or in one run, and parse tag attributes and
 * numbers. The attribute readers work on what AttributeText cuts from a tag, which runs from a
 * given offset up to the first '>'. LeadingNumber and MarkupPixels turn attribute values into
 * pixel counts, clamped to ±kMaxMarkupPixels. The three functions outside the namespace are the
 * ones HtmlText.h declares for other callers.
 */
#include "kits/office/html/HtmlText.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "kits/office/html/HtmlAttributes.h"
#include "platform/rtl/SysUtils.h"

namespace html_detail {

namespace {

// Only 'a' to 'z' change, so UTF-8 bytes are compared exactly.
char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

struct TEntity {
  const char* Name;
  const char* Text;
};
// The characters of the ANSI code page these stood for, in UTF-8.
constexpr TEntity kTextEntities[] = {
    {"&amp;", "&&"},          {"&quot;", "\""},         {"&sect;", "\xC2\xA7"},
    {"&permil;", "\xE2\x80\xB0"}, {"&reg;", "\xC2\xAE"}, {"&copy;", "\xC2\xA9"},
    {"&para;", "\xC2\xB6"},   {"&trade;", "\xE2\x84\xA2"}, {"&euro;", "\xE2\x82\xAC"},
};

// Every occurrence, left to right; a replacement never forms a new one.
void ReplaceAllNoCase(std::string& text, std::string_view find, std::string_view replacement) {
  // `at` counts from `from`, so appending `at` bytes copies the text between matches. Example:
  // "a&lt;b" gives at 1, out "a<", from 5, and then the tail "b". When nothing matches, the text
  // is left as it is.
  std::string out;
  std::size_t from = 0;
  for (std::size_t at; (at = FindNoCase(std::string_view(text).substr(from), find)) != std::string::npos;) {
    out.append(text, from, at);
    out += replacement;
    from += at + find.size();
  }
  if (from == 0) return;
  out.append(text, from, std::string::npos);
  text = std::move(out);
}

}  // namespace

std::size_t FindNoCase(std::string_view text, std::string_view sub) {
  auto it = std::search(text.begin(), text.end(), sub.begin(), sub.end(),
                        [](char a, char b) { return Upper(a) == Upper(b); });
  // An empty `sub` matches at 0. A non-empty one that is not found gives npos.
  return it == text.end() && !sub.empty() ? std::string::npos : std::size_t(it - text.begin());
}

std::string ReplaceTextEntities(std::string text) {
  if (text.find('&') == std::string::npos) return text;
  // One scan gives what the passes give: occurrences never overlap, so the
  // order of replacing them does not matter, and only "&amp;" makes a new one,
  // from the second "&" of its "&&" and the text after it.
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const TEntity* found = nullptr;
    if (text[i] == '&')
      for (const TEntity& e : kTextEntities)
        if (FindNoCase(std::string_view(text).substr(i, std::strlen(e.Name)), e.Name) == 0) {
          found = &e;
          break;
        }
    if (!found) {
      out += text[i++];
    } else if (found == &kTextEntities[0]) {
      out += '&';
      i += std::strlen(found->Name) - 1;
      text[i] = '&';
    } else {
      out += found->Text;
      i += std::strlen(found->Name);
    }
  }
  return out;
}

void ReplaceRunEntities(std::string& run) {
  if (run.find('&') == std::string::npos) return;
  ReplaceAllNoCase(run, "&nbsp;", " ");
  ReplaceAllNoCase(run, "&lt;", "<");
  ReplaceAllNoCase(run, "&gt;", ">");
}

std::string AttributeText(std::string_view markup, std::size_t from) {
  // An npos from find becomes the size, so an unterminated tag runs to its end. A `from` at or
  // past the end gives an empty string.
  const std::size_t end = std::min(markup.find('>'), markup.size());
  return from < end ? std::string(markup.substr(from, end - from)) : std::string();
}

bool FindAttribute(std::string_view attributes, std::string_view name, std::string& value) {
  const std::size_t at = attributes.find(name);
  if (at == std::string::npos) return false;
  std::string_view rest = attributes.substr(at + name.size());
  const std::size_t open = rest.find('"');
  // A name with no quote after it still counts as found, with an empty value. A value with no
  // closing quote runs to the end.
  if (open == std::string::npos) {
    value.clear();
    return true;
  }
  rest.remove_prefix(open + 1);
  value = std::string(rest.substr(0, rest.find('"')));
  return true;
}

std::string FirstQuoted(std::string_view attributes) {
  const std::size_t open = attributes.find('"');
  if (open == std::string::npos) return {};
  std::string_view rest = attributes.substr(open + 1);
  return std::string(rest.substr(0, rest.find('"')));
}

bool FindLetterValue(std::string_view tag, char letter, std::string& value) {
  // The letter may stand anywhere in the tag, in either case. The value read is the quoted text
  // after its first occurrence.
  const std::size_t at = FindNoCase(tag, std::string_view(&letter, 1));
  if (at == std::string::npos) return false;
  return FindAttribute(tag.substr(at), tag.substr(at, 1), value);
}

int LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  bool hex = false;
  if (i < text.size() && text[i] == '$') {
    hex = true;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && Upper(text[i + 1]) == 'X') {
    hex = true;
    i += 2;
  }
  while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) ||
                             (hex && std::isxdigit(static_cast<unsigned char>(text[i])))))
    ++i;
  // Only the scanned prefix is converted, with 0 as the fallback. "20px" gives 20, "$1F" and
  // "0x1F" are read as hex, and text with no digits gives 0.
  return StrToIntDef(text.substr(0, i), 0);
}

int ClampMarkupPixels(int n) { return std::clamp(n, -kMaxMarkupPixels, kMaxMarkupPixels); }

int MarkupPixels(std::string_view text) { return ClampMarkupPixels(LeadingNumber(text)); }

}  // namespace html_detail

bool ReplaceFirstNoCase(const std::string& find, const std::string& replacement, std::string& text) {
  const std::size_t at = html_detail::FindNoCase(text, find);
  // An empty find is refused, even though FindNoCase would match it at 0.
  if (at == std::string::npos || find.empty()) return false;
  text.replace(at, find.size(), replacement);
  return true;
}

std::string HtmlUnwrapHashTag(const std::string& text) {
  const std::size_t open = text.find("<#");
  if (open == std::string::npos) return text;
  std::string out = text;
  out.erase(open, 1);
  // The search starts where "<" stood, which now holds the "#".
  const std::size_t close = out.find('>', open);
  if (close != std::string::npos) out.erase(close, 1);
  return out;
}

std::string LineBreaksToBR(const std::string& text, bool asTags) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\n') continue;
    if (c == '\r') {
      if (asTags) out += "<BR>";
      continue;
    }
    out += c;
  }
  return out;
}
