/*
 * Text helpers in the platform's conventions. ParseInteger serves all the integer parsers: it
 * accepts decimal or "$"/"0x" hexadecimal text and refuses overflow. GeneralFormat serves
 * FloatToStr and %g, printing shortest fixed or scientific text to a given number of significant
 * digits. There are also ASCII-only case mapping and comparison, trimming, quoting, 1-based search
 * and conversions among UTF-8, UTF-16 and Latin-1. FormatArgs is a printf-like formatter over
 * TVarRec values that raises EConvertError on a bad directive or an argument of the wrong kind.
 */
#include "platform/rtl/SysUtils.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/rtl/Exceptions.h"

std::string IntToStr(std::int64_t v) { return std::to_string(v); }

// digits is a minimum width: shorter results get leading zeros, longer ones are kept whole, so
// IntToHex(255, 4) gives "00FF". The do-loop makes 0 come out as "0".
std::string IntToHex(std::uint64_t v, int digits) {
  static const char hex[] = "0123456789ABCDEF";
  std::string s;
  do {
    s.insert(s.begin(), hex[v & 15]);
    v >>= 4;
  } while (v != 0);
  if (int(s.size()) < digits) s.insert(0, std::size_t(digits) - s.size(), '0');
  return s;
}

namespace {

// The platform's integer syntax: leading blanks, a sign, decimal or "$"/"0x" hexadecimal.
bool ParseInteger(std::string_view s, std::int64_t& out, bool& hex) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // An empty string, or a sign or prefix with no digits after it, is refused.
  if (i >= s.size()) return false;
  std::uint64_t value = 0;
  // Decimal magnitudes may reach 2^63 so that -9223372036854775808 parses, while hexadecimal ones
  // may use all 64 bits.
  const std::uint64_t limit = base == 10 ? std::uint64_t(std::numeric_limits<std::int64_t>::max()) + 1
                                         : std::numeric_limits<std::uint64_t>::max();
  for (; i < s.size(); ++i) {
    char c = s[i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    // value*base + d stays within limit exactly when value <= (limit - d) / base, so overflow is
    // caught before multiplying.
    if (value > (limit - std::uint64_t(d)) / std::uint64_t(base)) return false;
    value = value * std::uint64_t(base) + std::uint64_t(d);
  }
  // A magnitude of 2^63 is valid only with a minus sign.
  if (base == 10 && !negative && value > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
    return false;
  // Hexadecimal texts name bit patterns: $FFFFFFFFFFFFFFFF is -1.
  out = negative ? std::int64_t(0 - value) : std::int64_t(value);
  hex = base == 16;
  return true;
}

}  // namespace

bool TryStrToInt64(std::string_view s, std::int64_t& out) {
  bool hex;
  return ParseInteger(s, out, hex);
}

bool TryStrToInt(std::string_view s, std::int32_t& out) {
  std::int64_t v;
  bool hex;
  if (!ParseInteger(s, v, hex)) return false;
  if (hex) {
    // Hexadecimal 32-bit patterns such as $FFFFFFFF read as -1.
    if (v > 0xFFFFFFFFLL || v < -0xFFFFFFFFLL) return false;
    out = std::int32_t(std::uint32_t(v));
    return true;
  }
  // Decimal text must fit the int32 range exactly: 2147483648 is refused.
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
    return false;
  out = std::int32_t(v);
  return true;
}

std::int32_t StrToInt(std::string_view s) {
  std::int32_t v;
  if (!TryStrToInt(s, v)) throw EConvertError(Format("'%s' is not a valid integer value", s));
  return v;
}

std::int32_t StrToIntDef(std::string_view s, std::int32_t def) {
  std::int32_t v;
  return TryStrToInt(s, v) ? v : def;
}

bool TryStrToFloat(std::string_view text, double& out) {
  std::string s = Trim(text);
  if (s.empty()) return false;
  // Only digits, '.', signs and exponent letters pass, so strtod never sees "inf", "nan",
  // hexadecimal floats or inner blanks. Outer blanks were already trimmed.
  for (char c : s)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
      return false;
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  // strtod must consume the whole text, so "1.2.3" or "1e" is refused, and a result out of double
  // range (ERANGE) is refused too.
  if (end != s.c_str() + s.size() || errno == ERANGE) return false;
  out = v;
  return true;
}

double StrToFloat(std::string_view s) {
  double v;
  if (!TryStrToFloat(s, v)) throw EConvertError(Format("'%s' is not a valid floating point value", s));
  return v;
}

double StrToFloatDef(std::string_view s, double def) {
  double v;
  return TryStrToFloat(s, v) ? v : def;
}

namespace {

// Digits and decimal exponent of v with `precision` significant digits, trailing zeros dropped.
void DecimalDigits(double v, int precision, std::string& digits, int& exponent) {
  char buf[64];
  // snprintf rounds to the requested significant digits, so the exponent is read after rounding.
  // Example: 9.96 at precision 2 prints "1.0e+01", giving digits "1" and exponent 1.
  std::snprintf(buf, sizeof buf, "%.*e", precision - 1, v);
  // buf: [-]d.ddddde[+-]xx
  const char* p = buf;
  if (*p == '-') ++p;
  digits.clear();
  for (; *p && *p != 'e'; ++p)
    if (*p != '.') digits += *p;
  // atoi reads the signed exponent after 'e', e.g. "-04" gives -4.
  exponent = std::atoi(p + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

std::string GeneralFormat(double v, int precision) {
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v > 0 ? "INF" : "-INF";
  // Negative zero also compares equal to 0 and prints as "0".
  if (v == 0) return "0";
  std::string digits;
  int exponent;
  DecimalDigits(v, precision, digits, exponent);
  std::string out = v < 0 ? "-" : "";
  // Scientific when the integer part has more digits than the precision, or
  // below 0.0001: 1.5E-5, while 0.00015 stays fixed.
  if (exponent >= precision || exponent < -4) {
    // Scientific form has no plus sign and no exponent padding: 1.23e20 at 15 digits gives
    // "1.23E20".
    out += digits[0];
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += "E";
    if (exponent < 0) out += "-";
    out += std::to_string(std::abs(exponent));
    return out;
  }
  if (exponent < 0) {
    // Zeros go between the point and the digits: 0.00015 has digits "15" and exponent -4, giving
    // "0." + "000" + "15".
    out += "0." + std::string(std::size_t(-exponent - 1), '0') + digits;
  } else {
    std::size_t intDigits = std::size_t(exponent) + 1;
    // When no digit falls after the point, zeros fill up to the exponent: 1200 has digits "12" and
    // exponent 3, giving "1200". For 12.5 the digits are "125" and the exponent 1, giving "12.5".
    if (digits.size() <= intDigits) {
      out += digits + std::string(intDigits - digits.size(), '0');
    } else {
      out += digits.substr(0, intDigits) + "." + digits.substr(intDigits);
    }
  }
  return out;
}

// Every byte up to the space, control characters included, counts as blank. The unsigned cast
// keeps bytes 0x80 and above from counting.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Only ASCII letters change case; every other byte, UTF-8 included, passes unchanged.
char UpperChar(char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; }
char LowerChar(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }

}  // namespace

std::string FloatToStr(double v) { return GeneralFormat(v, 15); }

std::string UpperCase(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = UpperChar(c);
  return r;
}

std::string LowerCase(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = LowerChar(c);
  return r;
}

int CompareStr(std::string_view a, std::string_view b) {
  int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Upper-cased bytes are compared as unsigned, so "abc" equals "ABC" and sorts before "abd". When
// one string is a prefix of the other, the shorter comes first.
int CompareText(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(UpperChar(a[i]));
    unsigned char y = static_cast<unsigned char>(UpperChar(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The size test is a shortcut that is exact, because case folding here never changes length.
bool SameText(std::string_view a, std::string_view b) { return a.size() == b.size() && CompareText(a, b) == 0; }

bool StartsText(std::string_view prefix, std::string_view s) {
  return s.size() >= prefix.size() && SameText(s.substr(0, prefix.size()), prefix);
}

bool EndsText(std::string_view suffix, std::string_view s) {
  return s.size() >= suffix.size() && SameText(s.substr(s.size() - suffix.size()), suffix);
}

std::string TrimLeft(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  return std::string(s.substr(i));
}

std::string TrimRight(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && IsBlank(s[n - 1])) --n;
  return std::string(s.substr(0, n));
}

std::string Trim(std::string_view s) { return TrimRight(TrimLeft(s)); }

// Each quote inside is doubled and the whole is wrapped in quotes: it's becomes 'it''s'.
std::string AnsiQuotedStr(std::string_view s, char quote) {
  std::string r(1, quote);
  for (char c : s) {
    if (c == quote) r += quote;
    r += c;
  }
  r += quote;
  return r;
}

std::string QuotedStr(std::string_view s) { return AnsiQuotedStr(s, '\''); }

// Reads one quoted string from the front of s and advances s past its closing quote: from "'it''s'
// rest" it returns "it's" and leaves " rest". With no closing quote it takes the rest of s. When s
// does not start with the quote, it returns "" and leaves s as it is.
std::string AnsiExtractQuotedStr(std::string_view& s, char quote) {
  if (s.empty() || s[0] != quote) return std::string();
  std::string r;
  std::size_t i = 1;
  while (i < s.size()) {
    if (s[i] == quote) {
      if (i + 1 < s.size() && s[i + 1] == quote) {
        r += quote;
        i += 2;
        continue;
      }
      ++i;
      break;
    }
    r += s[i++];
  }
  s.remove_prefix(i);
  return r;
}

std::string StringReplaceAll(std::string_view s, std::string_view from, std::string_view to) {
  // An empty pattern returns s unchanged. Matches are found left to right without overlap, and
  // inserted text is not searched again: replacing "aa" in "aaa" with "b" gives "ba".
  if (from.empty()) return std::string(s);
  std::string r;
  std::size_t i = 0;
  while (true) {
    std::size_t j = s.find(from, i);
    if (j == std::string_view::npos) break;
    r.append(s.substr(i, j - i));
    r.append(to);
    i = j + from.size();
  }
  r.append(s.substr(i));
  return r;
}

// A count of zero or less gives an empty string.
std::string StringOfChar(char c, int count) { return count > 0 ? std::string(std::size_t(count), c) : ""; }

// Positions count from 1, and 0 means not found, which is also the result for an empty sub.
int Pos(std::string_view sub, std::string_view s) {
  if (sub.empty()) return 0;
  std::size_t i = s.find(sub);
  return i == std::string_view::npos ? 0 : int(i) + 1;
}

std::u16string UTF8ToUTF16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte decides how many continuation bytes follow. A stray continuation byte or a
    // lead of 0xF8 and above gives -1.
    const int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    char32_t cp = extra == 0 ? c : extra == 1 ? c & 0x1F : extra == 2 ? c & 0x0F : c & 0x07;
    // The last continuation byte, at i + extra, must lie inside s.
    bool ok = extra >= 0 && i + std::size_t(extra < 0 ? 0 : extra) < s.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const unsigned char n = static_cast<unsigned char>(s[i + std::size_t(k)]);
      if ((n & 0xC0) != 0x80) ok = false;
      cp = cp << 6 | (n & 0x3F);
    }
    static constexpr char32_t least[4] = {0, 0x80, 0x800, 0x10000};
    // Overlong forms (C0 80 decodes to 0, below 0x80), values past U+10FFFF and surrogate code
    // points are refused.
    if (ok && (cp < least[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (!ok) {
      // A bad sequence yields one U+FFFD and advances one byte, so each stray byte after it gets
      // its own replacement.
      out.push_back(u'\uFFFD');
      ++i;
      continue;
    }
    i += std::size_t(extra) + 1;
    // Code points past the BMP become a surrogate pair: U+1F600 minus 0x10000 is 0xF600, giving
    // 0xD83D and 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(char16_t(0xD800 + (cp >> 10)));
      out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(char16_t(cp));
    }
  }
  return out;
}

std::string UTF16ToUTF8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    char32_t cp = s[i];
    // A high surrogate is joined only with a low one right after it; any lone surrogate becomes
    // U+FFFD, three bytes in UTF-8.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[++i] - 0xDC00);
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out.push_back(char(cp));
    } else if (cp < 0x800) {
      out.push_back(char(0xC0 | cp >> 6));
      out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(char(0xE0 | cp >> 12));
      out.push_back(char(0x80 | (cp >> 6 & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(char(0xF0 | cp >> 18));
      out.push_back(char(0x80 | (cp >> 12 & 0x3F)));
      out.push_back(char(0x80 | (cp >> 6 & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

std::string Latin1ToUTF8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (const char ch : s) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out.push_back(ch);
    } else {
      // Latin-1 bytes 0x80 to 0xFF are code points of the same value and take two UTF-8 bytes:
      // 0xE9 becomes C3 A9.
      out.push_back(char(0xC0 | c >> 6));
      out.push_back(char(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::string UTF8ToLatin1(std::string_view s, bool* Exact) {
  std::string out;
  out.reserve(s.size());
  bool exact = true;
  for (const char16_t c : UTF8ToUTF16(s)) {
    // A character past the BMP is two units but one character: its second unit adds nothing.
    if (c >= 0xDC00 && c <= 0xDFFF) continue;
    // Characters above 0xFF, including U+FFFD from invalid UTF-8, become '?' and clear Exact.
    exact = exact && c <= 0xFF;
    out.push_back(c <= 0xFF ? char(c) : '?');
  }
  if (Exact) *Exact = exact;
  return out;
}

namespace rtl_detail {

namespace {

[[noreturn]] void BadFormat(std::string_view fmt) {
  throw EConvertError(Format("Format '%s' invalid or incompatible with argument", std::string(fmt)));
}

std::string Pad(std::string s, int width, bool left) {
  // Width is a minimum: longer text is never cut.
  if (width > int(s.size())) {
    std::string fill(std::size_t(width) - s.size(), ' ');
    s = left ? s + fill : fill + s;
  }
  return s;
}

// Thousands separators for %n.
std::string Group(const std::string& fixed) {
  // Example: "-1234567.50" gives "-1,234,567.50"; the sign and fraction are copied around the
  // grouped integer digits.
  std::size_t start = fixed[0] == '-' ? 1 : 0;
  std::size_t dot = fixed.find('.');
  std::size_t intEnd = dot == std::string::npos ? fixed.size() : dot;
  std::string r = fixed.substr(0, start);
  std::string intPart = fixed.substr(start, intEnd - start);
  for (std::size_t i = 0; i < intPart.size(); ++i) {
    // A comma goes before each digit that has a multiple of three digits after it.
    if (i > 0 && (intPart.size() - i) % 3 == 0) r += ',';
    r += intPart[i];
  }
  return r + fixed.substr(intEnd);
}

}  // namespace

std::string FormatArgs(std::string_view fmt, const TVarRec* args, std::size_t count) {
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < fmt.size(); ++i) {
    char c = fmt[i];
    if (c != '%') {
      out += c;
      continue;
    }
    // A lone '%' at the end is an error, while "%%" gives a literal percent and uses no argument.
    if (++i >= fmt.size()) BadFormat(fmt);
    if (fmt[i] == '%') {
      out += '%';
      continue;
    }
    // [index:][-][width][.prec]type
    auto readNumber = [&](int& n) {
      bool any = false;
      n = 0;
      while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') {
        n = n * 10 + (fmt[i++] - '0');
        any = true;
      }
      return any;
    };
    int number = 0;
    std::size_t save = i;
    // Digits followed by ':' select the argument index, and later directives continue from there.
    // Otherwise the digits are read again as the width, so "%5d" pads to 5 while "%1:s" takes
    // args[1].
    if (readNumber(number) && i < fmt.size() && fmt[i] == ':') {
      next = std::size_t(number);
      ++i;
    } else {
      i = save;
    }
    bool left = false;
    if (i < fmt.size() && fmt[i] == '-') {
      left = true;
      ++i;
    }
    int width = 0;
    readNumber(width);
    int prec = -1;
    if (i < fmt.size() && fmt[i] == '.') {
      ++i;
      readNumber(prec);
    }
    // A directive with no type letter, or with no argument left, raises EConvertError through
    // BadFormat.
    if (i >= fmt.size() || next >= count) BadFormat(fmt);
    char type = char(UpperChar(fmt[i]));
    const TVarRec& a = args[next++];
    std::string text;
    switch (type) {
      case 'D':
      case 'U': {
        std::string digits;
        bool negative = false;
        if (auto* v = std::get_if<std::int64_t>(&a)) {
          std::int64_t x = *v;
          // %u shows a negative argument as its 32-bit unsigned pattern: -1 gives 4294967295.
          if (type == 'U' && x < 0) x = std::int64_t(std::uint32_t(x));
          negative = x < 0;
          digits = std::to_string(negative ? 0 - std::uint64_t(x) : std::uint64_t(x));
        } else if (auto* u = std::get_if<std::uint64_t>(&a)) {
          digits = std::to_string(*u);
        } else {
          BadFormat(fmt);
        }
        // Precision is the minimum number of digits, with zeros placed after the sign: %.4d of -7
        // gives "-0007".
        if (prec > int(digits.size())) digits.insert(0, std::size_t(prec) - digits.size(), '0');
        text = (negative ? "-" : "") + digits;
        break;
      }
      case 'X': {
        std::uint64_t x;
        // Negative values within the 32-bit range print as 32-bit patterns, so -1 gives FFFFFFFF;
        // more negative ones print all 64 bits.
        if (auto* v = std::get_if<std::int64_t>(&a)) x = *v < 0 && *v >= INT32_MIN ? std::uint32_t(*v) : std::uint64_t(*v);
        else if (auto* u = std::get_if<std::uint64_t>(&a)) x = *u;
        else BadFormat(fmt);
        text = IntToHex(x, prec < 0 ? 0 : prec);
        break;
      }
      case 'S': {
        auto* s = std::get_if<std::string>(&a);
        if (!s) BadFormat(fmt);
        // For %s, precision is the maximum length: %.3s of "abcdef" gives "abc".
        text = prec >= 0 && std::size_t(prec) < s->size() ? s->substr(0, std::size_t(prec)) : *s;
        break;
      }
      case 'F':
      case 'E':
      case 'G':
      case 'N': {
        double d;
        if (auto* v = std::get_if<double>(&a)) d = *v;
        else BadFormat(fmt);
        char buf[512];
        if (type == 'F' || type == 'N') {
          // %f and %n default to 2 decimals, with the precision capped at 18.
          std::snprintf(buf, sizeof buf, "%.*f", prec < 0 ? 2 : std::min(prec, 18), d);
          text = type == 'N' ? Group(buf) : buf;
        } else if (type == 'E') {
          // The platform writes d.dddE+ddd with three exponent digits.
          std::snprintf(buf, sizeof buf, "%.*E", (prec < 0 ? 15 : std::max(prec, 1)) - 1, d);
          std::string e = buf;
          std::size_t ep = e.find('E');
          std::string mant = e.substr(0, ep);
          char sign = e[ep + 1];
          std::string exp = e.substr(ep + 2);
          while (exp.size() < 3) exp.insert(exp.begin(), '0');
          text = mant + "E" + sign + exp;
        } else {
          // %g uses 15 significant digits unless the precision is between 1 and 15.
          text = GeneralFormat(d, prec <= 0 || prec > 15 ? 15 : prec);
        }
        break;
      }
      case 'P': {
        auto* p = std::get_if<const void*>(&a);
        if (!p) BadFormat(fmt);
        // Pointers print as 16 hexadecimal digits with no prefix.
        text = IntToHex(reinterpret_cast<std::uintptr_t>(*p), 16);
        break;
      }
      default:
        BadFormat(fmt);
    }
    // Width pads with spaces, on the right when '-' was given; every directive's text passes
    // through here.
    out += Pad(std::move(text), width, left);
  }
  return out;
}

}  // namespace rtl_detail
