/*
 * Formats numbers and record texts for PostScript and PDF output. PdfTextString decodes its input
 * with CodePoints, then writes a literal string when every code point is ASCII and a UTF-16BE hex
 * string otherwise. DscCommentText works on the bytes directly.
 */
#include "platform/printdocs/DocumentText.h"

#include <charconv>
#include <cmath>
#include <vector>

std::string PageNumber(double Value) {
  // Whole ten-thousandths, so that no "-0" nor a rounding tail reaches the file.
  const double scaled = std::round(Value * 10000.0);
  char buffer[64];
  // std::to_chars ignores the locale. 0.5 is written as "0.5000" and the loops below strip it to
  // "0.5"; 12 becomes "12.0000" and then "12".
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, scaled == 0 ? 0.0 : scaled / 10000.0,
                                    std::chars_format::fixed, 4);
  std::string text(buffer, result.ptr);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

std::string DscCommentText(const std::string& Text, std::size_t MaxBytes) {
  std::string out;
  for (const char c : Text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) continue;
    out += c;
  }
  if (out.size() <= MaxBytes) return out;
  std::size_t cut = MaxBytes;
  // Back over continuation bytes to the start of the character that does not fit.
  while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
  out.resize(cut);
  return out;
}

namespace {

// The code points of Text; a byte that starts no valid UTF-8 sequence gives U+FFFD.
std::vector<char32_t> CodePoints(const std::string& Text) {
  std::vector<char32_t> out;
  const auto* p = reinterpret_cast<const unsigned char*>(Text.data());
  const std::size_t n = Text.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char b = p[i];
    std::size_t length = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    char32_t c = length == 1 ? b : length == 2 ? b & 0x1F : length == 3 ? b & 0x0F : b & 0x07;
    // A sequence that would run past the end of the text is invalid.
    bool valid = length > 0 && i + length <= n;
    for (std::size_t k = 1; valid && k < length; ++k) {
      valid = (p[i + k] & 0xC0) == 0x80;
      c = c << 6 | (p[i + k] & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are no characters either.
    static constexpr char32_t Least[5] = {0, 0, 0x80, 0x800, 0x10000};
    // Least is indexed by length; an invalid length of 0 has already failed on `valid`.
    valid = valid && c >= Least[length] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
    out.push_back(valid ? c : U'\uFFFD');
    // An invalid sequence consumes only one byte so that decoding resynchronises: overlong C0 80
    // gives U+FFFD for C0 and another for the lone 80.
    i += valid ? length : 1;
  }
  return out;
}

void AppendHex16(std::string& Out, unsigned Value) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) Out += Digits[(Value >> shift) & 15];
}

}  // namespace

std::string PdfTextString(const std::string& Text) {
  const std::vector<char32_t> chars = CodePoints(Text);
  bool ascii = true;
  for (const char32_t c : chars) ascii = ascii && c < 0x80;
  if (ascii) {
    std::string out = "(";
    for (const char32_t c : chars) {
      if (c == '(' || c == ')' || c == '\\') {
        out += '\\';
        out += char(c);
      } else if (c < 0x20 || c == 0x7F) {
        out += '\\';
        out += char('0' + (c >> 6));
        out += char('0' + ((c >> 3) & 7));
        out += char('0' + (c & 7));
      } else {
        out += char(c);
      }
    }
    return out + ")";
  }
  std::string out = "<FEFF";
  for (const char32_t c : chars) {
    if (c < 0x10000) {
      AppendHex16(out, unsigned(c));
    } else {
      // Past U+FFFF a surrogate pair is written: U+1F600 gives v = F600, written as D83D then
      // DE00.
      const unsigned v = unsigned(c) - 0x10000;
      AppendHex16(out, 0xD800 | v >> 10);
      AppendHex16(out, 0xDC00 | (v & 0x3FF));
    }
  }
  return out + ">";
}
