/*
 * Tests the text helpers: Format with its widths, precisions and argument indexes, and
 * EConvertError on bad formats; FloatToStr's fifteen-digit general form; the integer and float
 * parsers with their decimal and hexadecimal syntax and range limits; ASCII case comparison,
 * trimming and quoting; and conversion among UTF-8, UTF-16 and Latin-1, with replacements where a
 * character is malformed or cannot be shown.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

TEST(Format, IntegersStringsAndWidths) {
  EXPECT_EQ(Format("%d", 42), "42");
  EXPECT_EQ(Format("[%5d]", 42), "[   42]");
  EXPECT_EQ(Format("[%-5d]", 42), "[42   ]");
  EXPECT_EQ(Format("[%5d]", -42), "[  -42]");
  // A precision on %d is a minimum digit count, padded with zeros after the sign.
  EXPECT_EQ(Format("%.4d", -42), "-0042");
  EXPECT_EQ(Format("%3d", 12345), "12345");  // a width never cuts
  EXPECT_EQ(Format("%d", std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
  // %u and %x show a negative int as its 32-bit pattern, while a 64-bit argument prints all of its
  // digits, always in upper-case hex.
  EXPECT_EQ(Format("%u", -1), "4294967295");
  EXPECT_EQ(Format("%x", 255), "FF");
  EXPECT_EQ(Format("%.4x", 255), "00FF");
  EXPECT_EQ(Format("%x", -1), "FFFFFFFF");
  EXPECT_EQ(Format("%X", std::uint64_t(0x1234567890)), "1234567890");
  EXPECT_EQ(Format("%s and %s", "this", std::string("that")), "this and that");
  EXPECT_EQ(Format("[%6s][%-6s]", "ab", "cd"), "[    ab][cd    ]");
  EXPECT_EQ(Format("%.2s", "abcdef"), "ab");
  EXPECT_EQ(Format("%s", 'c'), "c");
  EXPECT_EQ(Format("100%% of %d%%", 5), "100% of 5%");
  // "%1:s" takes "b" and leaves the pointer at 2, "%0:s" takes "a" and leaves it at 1, so the
  // plain "%s" takes "b" again.
  EXPECT_EQ(Format("%1:s-%0:s-%s", "a", "b"), "b-a-b");  // an index moves the argument pointer
  EXPECT_EQ(Format("List index out of bounds (%d)", -1), "List index out of bounds (-1)");
  EXPECT_EQ(Format("no arguments"), "no arguments");
}

TEST(Format, FloatingPoint) {
  EXPECT_EQ(Format("%.2f", 3.14159), "3.14");
  // %f without a precision prints two decimals, and 2.5 with no decimals comes out as 2.
  EXPECT_EQ(Format("%f", 1.0), "1.00");
  EXPECT_EQ(Format("[%8.3f]", 3.14159), "[   3.142]");
  EXPECT_EQ(Format("%.0f", 2.5), "2");
  // %e prints fifteen significant digits by default and a signed three-digit exponent; with %.3e,
  // -0.000123 keeps three digits.
  EXPECT_EQ(Format("%e", 1234.5), "1.23450000000000E+003");
  EXPECT_EQ(Format("%.3e", -0.000123), "-1.23E-004");
  EXPECT_EQ(Format("%g", 0.1), "0.1");
  // %n groups thousands with commas and defaults to two decimals.
  EXPECT_EQ(Format("%n", 1234567.891), "1,234,567.89");
  EXPECT_EQ(Format("%.0n", -1234.0), "-1,234");
}

TEST(Format, BadFormatsRaiseEConvertError) {
  struct Case {
    const char* what;
    std::function<std::string()> call;
    const char* format;
  } cases[] = {
      {"string for %d", [] { return Format("%d", "abc"); }, "%d"},
      {"integer for %s", [] { return Format("%s", 42); }, "%s"},
      {"integer for %f", [] { return Format("%f", 42); }, "%f"},
      {"missing argument", [] { return Format("%d %d", 1); }, "%d %d"},
      {"lone % at the end", [] { return Format("50%", 1); }, "50%"},
      {"unknown type", [] { return Format("%k", 1); }, "%k"},
      {"index past the arguments", [] { return Format("%3:d", 1); }, "%3:d"},
  };
  // Every bad case gives the same message naming the whole format: a wrong argument kind, too few
  // arguments, a trailing %, an unknown type letter, or an index past the arguments.
  for (const auto& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << c.what << ": no exception";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), std::string("Format '") + c.format + "' invalid or incompatible with argument") << c.what;
    }
  }
}

TEST(FloatToStr, FifteenSignificantDigitsInGeneralFormat) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0.1, "0.1"},
      {1e20, "1E20"},
      {1.5e-5, "1.5E-5"},
      {-3, "-3"},
      {123456789012345678.0, "1.23456789012346E17"},
      {0, "0"},
      {100, "100"},
      {2.5, "2.5"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {0.0001, "0.0001"},  // the last power of ten in fixed notation
      {0.00001, "1E-5"},
      {123456789012345.0, "123456789012345"},  // fifteen digits still fixed
      {1e15, "1E15"},
      {-1.25e-7, "-1.25E-7"},
      {66.67, "66.67"},
      {110.5, "110.5"},
  };
  // Fixed notation holds from 0.0001 up to fifteen integer digits, with exponent form outside that
  // range and an exponent that has no padding or plus sign; 1/3 is cut at fifteen digits, while
  // 2/3 rounds its last digit up.
  for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.value), c.text) << c.text;
}

TEST(StrToInt, ThePlatformsIntegerSyntax) {
  struct Case {
    const char* text;
    bool ok;
    std::int32_t value;
  } cases[] = {
      {"0", true, 0},
      {"123", true, 123},
      {"-123", true, -123},
      {"+7", true, 7},
      {"   42", true, 42},
      {"42 ", false, 0},
      {"4 2", false, 0},
      {"$FF", true, 255},
      {"$ff", true, 255},
      {"0x1F", true, 31},
      {"0X1f", true, 31},
      {"-$10", true, -16},
      {"$FFFFFFFF", true, -1},  // hexadecimal gives a bit pattern
      {"$80000000", true, std::numeric_limits<std::int32_t>::min()},
      {"$100000000", false, 0},
      {"2147483647", true, 2147483647},
      {"2147483648", false, 0},
      {"-2147483648", true, std::numeric_limits<std::int32_t>::min()},
      {"-2147483649", false, 0},
      {"99999999999999999999999", false, 0},
      {"", false, 0},
      {" ", false, 0},
      {"-", false, 0},
      {"$", false, 0},
      {"0x", false, 0},
      {"1.5", false, 0},
      {"1e3", false, 0},
      {"$G", false, 0},
      {"12abc", false, 0},
  };
  // Leading blanks are skipped and trailing ones refused; $ or 0x marks hex, which may fill all 32
  // bits and so turn negative, while decimal text must fit the int32 range.
  for (const auto& c : cases) {
    // v is preset, and it is only checked when parsing succeeds.
    std::int32_t v = 12345;
    EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << "'" << c.text << "'";
    if (c.ok) {
      EXPECT_EQ(v, c.value) << "'" << c.text << "'";
    }
    // StrToIntDef returns the default exactly where TryStrToInt fails.
    EXPECT_EQ(StrToIntDef(c.text, -99), c.ok ? c.value : -99) << "'" << c.text << "'";
  }
  std::int64_t big;
  EXPECT_TRUE(TryStrToInt64("-9223372036854775808", big));
  EXPECT_EQ(big, std::numeric_limits<std::int64_t>::min());
  EXPECT_FALSE(TryStrToInt64("9223372036854775808", big));
  try {
    StrToInt("abc");
    ADD_FAILURE() << "no EConvertError";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'abc' is not a valid integer value");
  }
}

TEST(StrToFloat, DefaultsAndErrors) {
  EXPECT_DOUBLE_EQ(StrToFloatDef(" 1.5 ", 0), 1.5);
  EXPECT_DOUBLE_EQ(StrToFloatDef("-2E3", 0), -2000);
  // A comma as decimal separator, "nan" and an out-of-range exponent all give the default.
  EXPECT_DOUBLE_EQ(StrToFloatDef("1,5", 7), 7);
  EXPECT_DOUBLE_EQ(StrToFloatDef("nan", 7), 7);
  EXPECT_DOUBLE_EQ(StrToFloatDef("1e999", 7), 7);
  EXPECT_THROW(StrToFloat("x"), EConvertError);
}

TEST(Strings, CaseTrimAndQuotes) {
  // A result is -1, 0 or 1, and a shorter prefix sorts first.
  EXPECT_EQ(CompareText("abc", "ABD"), -1);
  EXPECT_EQ(CompareText("ABC", "abc"), 0);
  EXPECT_EQ(CompareText("ab", "abc"), -1);
  EXPECT_TRUE(SameText("Hello", "hELLO"));
  EXPECT_FALSE(SameText("caf\xC3\xA9", "CAF\xC3\x89"));  // ASCII rules only
  EXPECT_EQ(Trim(" \t x y \r\n"), "x y");
  EXPECT_EQ(QuotedStr("it's"), "'it''s'");
  // AnsiExtractQuotedStr reads the quoted string at the front, turns doubled quotes into single
  // ones, and moves rest past the closing quote.
  std::string_view rest = "\"a\"\"b\" tail";
  EXPECT_EQ(AnsiExtractQuotedStr(rest, '"'), "a\"b");
  EXPECT_EQ(rest, " tail");
}

TEST(SysUtils, Utf8AndUtf16) {
  const std::string text = "A\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80";  // A, e-acute, euro, an emoji
  const std::u16string wide = UTF8ToUTF16(text);
  EXPECT_EQ(wide, (std::u16string{u'A', 0x00E9, 0x20AC, 0xD83D, 0xDE00}));
  EXPECT_EQ(UTF16ToUTF8(wide), text);
  // An invalid byte and a sequence cut off at the end each become one 0xFFFD.
  EXPECT_EQ(UTF8ToUTF16("\xff" "a\xc3"), (std::u16string{0xFFFD, u'a', 0xFFFD}));
  // Each of the two bytes becomes its own 0xFFFD.
  EXPECT_EQ(UTF8ToUTF16("\xc0\xaf"), (std::u16string{0xFFFD, 0xFFFD}));  // an overlong form
  EXPECT_EQ(UTF16ToUTF8(std::u16string{0xDC00, u'b'}), "\xef\xbf\xbd" "b");  // a lone surrogate
}

TEST(SysUtils, Latin1AndUtf8) {
  // Latin1ToUTF8 maps each byte to the code point of the same value.
  EXPECT_EQ(Latin1ToUTF8("A\xe9\xff"), "A\xc3\xa9\xc3\xbf");
  const struct {
    const char* Utf8;
    const char* Latin1;
    bool Exact;
  } cases[] = {
      {"A\xc3\xa9\xc3\xbf", "A\xe9\xff", true},
      {"\xe2\x82\xac" "5", "?5", false},          // the euro sign
      {"x\xf0\x9f\x98\x80y", "x?y", false},     // one character outside the BMP is one '?'
      {"\xff" "a", "?a", false},                 // malformed
  };
  for (const auto& c : cases) {
    // exact starts as the opposite of the expected flag, so each case shows that UTF8ToLatin1
    // writes it.
    bool exact = !c.Exact;
    EXPECT_EQ(UTF8ToLatin1(c.Utf8, &exact), c.Latin1) << c.Utf8;
    EXPECT_EQ(exact, c.Exact) << c.Utf8;
  }
}
