// Strings and number conversions with the platform's rules. Strings are UTF-8
// std::string; case rules are ASCII, as the platform's non-Ansi routines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

std::string IntToStr(std::int64_t v);
std::string IntToHex(std::uint64_t v, int digits);  // upper case, at least `digits` digits

// Leading blanks, an optional sign, decimal or "$"/"0x" hexadecimal; anything else refuses.
bool TryStrToInt(std::string_view s, std::int32_t& out);
bool TryStrToInt64(std::string_view s, std::int64_t& out);
std::int32_t StrToInt(std::string_view s);  // EConvertError "'%s' is not a valid integer value"
std::int32_t StrToIntDef(std::string_view s, std::int32_t def);

// Decimal point '.', optional exponent; leading and trailing blanks allowed.
bool TryStrToFloat(std::string_view s, double& out);
double StrToFloat(std::string_view s);  // EConvertError "'%s' is not a valid floating point value"
double StrToFloatDef(std::string_view s, double def);

// General format with 15 significant digits: "0.1", "1E20", "1.5E-5", "-3".
std::string FloatToStr(double v);

std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
int CompareStr(std::string_view a, std::string_view b);   // <0, 0, >0 by bytes
int CompareText(std::string_view a, std::string_view b);  // ASCII case ignored
bool SameText(std::string_view a, std::string_view b);
bool StartsText(std::string_view prefix, std::string_view s);
bool EndsText(std::string_view suffix, std::string_view s);
// Trimming drops control characters and blanks (everything up to ' '), as the platform does.
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
std::string QuotedStr(std::string_view s);  // 'it''s'
std::string AnsiQuotedStr(std::string_view s, char quote);
// Takes a quoted text off the front of s; returns the unquoted text and advances s.
std::string AnsiExtractQuotedStr(std::string_view& s, char quote);
std::string StringReplaceAll(std::string_view s, std::string_view from, std::string_view to);
std::string StringOfChar(char c, int count);
// Position of sub in s counting from 1, 0 when absent.
int Pos(std::string_view sub, std::string_view s);

// UTF-8 and UTF-16 text; a malformed sequence becomes U+FFFD.
std::u16string UTF8ToUTF16(std::string_view s);
std::string UTF16ToUTF8(std::u16string_view s);
// Latin-1 (ISO 8859-1) bytes and UTF-8 text. Characters Latin-1 cannot hold, and malformed
// sequences, become '?'; Exact, when given, tells whether none did.
std::string Latin1ToUTF8(std::string_view s);
std::string UTF8ToLatin1(std::string_view s, bool* Exact = nullptr);

// One argument of Format.
using TVarRec = std::variant<std::int64_t, std::uint64_t, double, std::string, const void*>;

namespace rtl_detail {
std::string FormatArgs(std::string_view fmt, const TVarRec* args, std::size_t count);
inline TVarRec ToVarRec(const std::string& s) { return s; }
inline TVarRec ToVarRec(std::string_view s) { return std::string(s); }
inline TVarRec ToVarRec(const char* s) { return std::string(s ? s : ""); }
inline TVarRec ToVarRec(char c) { return std::string(1, c); }
inline TVarRec ToVarRec(double d) { return d; }
inline TVarRec ToVarRec(float d) { return double(d); }
inline TVarRec ToVarRec(const void* p) { return p; }
template <class T>
  requires std::is_integral_v<T>
inline TVarRec ToVarRec(T v) {
  if constexpr (std::is_signed_v<T>) return std::int64_t(v);
  else return std::uint64_t(v);
}
}  // namespace rtl_detail

// The platform's Format: %[index:][-][width][.prec]type with types d u x X s f e g n p and %%.
// A mismatched argument raises EConvertError "Format '%s' invalid or incompatible with argument".
template <class... A>
std::string Format(std::string_view fmt, const A&... args) {
  const TVarRec list[] = {rtl_detail::ToVarRec(args)..., TVarRec{std::int64_t(0)}};
  return rtl_detail::FormatArgs(fmt, list, sizeof...(A));
}
