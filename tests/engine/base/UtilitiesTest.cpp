/*
 * Unit tests for the engine's base utilities. They cover bit-field widths, padded row lengths, bit
 * and byte reversal, powers, number text that ignores the locale, and YCbCr to RGB conversion.
 * They also cover directory and temporary-name creation, the Ascii85, run-length and Base64
 * encoders against independent references, and the message table's lookup by language with its
 * fallback. Last come values the modules set up at start.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numeric>
#include <vector>

#include "engine/base/BitUtils.h"
#include "engine/base/FileUtils.h"
#include "engine/base/MathUtils.h"
#include "engine/base/Memory.h"
#include "engine/base/MessageTable.h"
#include "engine/bitmap/ColorSpaces.h"
#include "engine/bitmap/FileBuffer.h"
#include "engine/bitmap/PixelFormat.h"
#include "engine/bitmap/RenderTypes.h"
#include "engine/formats/Encoders.h"
#include "engine/render/UtilzInit.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "tests/support/TestSupport.h"

TEST(Utilities, BitFieldsAndRowLengths) {
  // 0xF800 spans bits 11 to 15, five bits, and 0x7E0 spans bits 5 to 10.
  EXPECT_EQ(BitfieldWidth(0xF800), 5);
  EXPECT_EQ(BitfieldWidth(0x7E0), 6);
  EXPECT_EQ(BitfieldWidth(0), 0);
  EXPECT_EQ(BitfieldWidth(0xFFFFFFFF), 32);
  EXPECT_EQ(BitfieldWidth(0x80000000), 1);
  EXPECT_EQ(BitfieldTopBit(0x10), 4);
  EXPECT_EQ(BitfieldTopBit(0x30), 6);
  EXPECT_EQ(BitfieldTopBit(0), -1);
  // Rows are padded to the alignment in bits. For example, 3 pixels of 24 bits make 72 bits,
  // rounded up to 96, which is 12 bytes, and 17 one-bit pixels round up to 32 bits, which is 4
  // bytes.
  EXPECT_EQ(RowLengthBytes(3, 24, 32), 12);
  EXPECT_EQ(RowLengthBytes(17, 1, 32), 4);
  EXPECT_EQ(RowLengthBytes(10, 4, 8), 5);
  EXPECT_EQ(RowLengthBytes(5, 24, 8), 15);
  // 100000 pixels of 48 bits make 600000 bytes, already a multiple of four, so the 64-bit variant
  // adds nothing.
  EXPECT_EQ(RowLengthBytes64(100000, 48, 32), 600000);
}

TEST(Utilities, BitAndByteReversal) {
  DWORD v = 1;
  ReverseDWordBits(v);
  EXPECT_EQ(v, 0x80000000u);
  v = 0x12345678;
  ReverseDWordBits(v);
  // All 32 bits are reversed, not the bits within each byte.
  EXPECT_EQ(v, 0x1E6A2C48u);
  Byte b = 0x01;
  ReverseByteBits(b);
  EXPECT_EQ(b, 0x80);
  b = 0xA0;
  ReverseByteBits(b);
  EXPECT_EQ(b, 0x05);
  // Only the bytes of the low word are swapped; the high word 0xAABB is kept.
  EXPECT_EQ(SwapWord(0xAABB1234), 0xAABB3412u);
  EXPECT_EQ(SwapDWord(0x12345678), 0x78563412u);
  EXPECT_EQ(SwapWordIf(0x1234, false), 0x1234u);
  EXPECT_EQ(SwapDWordIf(0x12345678, true), 0x78563412u);
  // The expected values are 2 to the power a·b in 32 bits: 2^6 = 64, and 2^32 or more gives 0.
  EXPECT_EQ(Pow2Times(3, 2), 64u);
  EXPECT_EQ(Pow2Times(8, 0), 1u);
  EXPECT_EQ(Pow2Times(8, 4), 0u);  // 2^32 wraps in 32 bits
  EXPECT_EQ(Pow2Times(1, 2000000000), 0u);
}

TEST(Utilities, Powers) {
  // Zero raised to a negative power gives 0 here, not infinity.
  EXPECT_EQ(DoublePower(0, -2), 0.0);
  EXPECT_EQ(DoublePower(2, 10), 1024.0);
  EXPECT_DOUBLE_EQ(DoublePower(4, 0.5), 2.0);
  EXPECT_EQ(DoublePower(3, -2), 1.0 / 9.0);
  EXPECT_EQ(DoublePower(5, 0), 1.0);
  EXPECT_DOUBLE_EQ(DoublePower(2, -3), 0.125);
  EXPECT_EQ(DoublePower(0, 3e9), 0.0);
  // A negative base with a fractional exponent gives NaN.
  EXPECT_TRUE(std::isnan(DoublePower(-8, 1.0 / 3.0)));
  EXPECT_EQ(IntegerPower(3, 4), 81.0);
  EXPECT_EQ(IntegerPower(2, -2), 0.25);
  EXPECT_EQ(IntegerPower(7, 0), 1.0);
  EXPECT_EQ(RealPower(9, 0), 1.0);
  EXPECT_EQ(RealPower(0, 2.5), 0.0);
  // A negative base with a whole exponent is handled: (-2)^3 = -8.
  EXPECT_EQ(RealPower(-2, 3), -8.0);
  EXPECT_DOUBLE_EQ(RealPower(2, 0.5), std::sqrt(2.0));
  EXPECT_EQ(SelectInt(true, 1, 2), 1);
  EXPECT_EQ(SelectReal(false, 1.5, 2.5), 2.5);
}

TEST(Utilities, NumberTextAndYCbCr) {
  // The German locale writes decimals with a comma, yet RealToTextDot must still write a dot.
  ScopedEnv locale("LC_ALL", "de_DE.UTF-8");
  EXPECT_EQ(RealToTextDot(1.5), "1.5");
  EXPECT_EQ(RealToTextDot(-0.25), "-0.25");
  TRGB p;
  YCbCrToRGB(p, 128, 128, 128);
  EXPECT_EQ(p, MakeRGB(128, 128, 128));
  YCbCrToRGB(p, 255, 0, 255);  // red overflows, blue underflows: both clamp
  // Red is 255 + 1.402·127, clamped to 255, and blue is 255 − 1.772·128 ≈ 28.2, which gives 28.
  EXPECT_EQ(p.r, 255);
  EXPECT_EQ(p.b, 28);
  EXPECT_EQ(p.g, ClampByte(Integer(255 - 0.34414 * -128 - 0.71414 * 127)));
  // Red is 1.402·(−128), which is negative and clamped to 0, and blue is 1.772·127 ≈ 225.
  YCbCrToRGB(p, 0, 255, 0);
  EXPECT_EQ(p.r, 0);
  EXPECT_EQ(p.b, 225);
}

TEST(Utilities, DirectoryTree) {
  TempDir dir;
  // A trailing slash is accepted, and every missing level is made.
  MakeDirectoryTree(dir.Path() + "a/b/");
  EXPECT_TRUE(IsDirectory(dir.Path() + "a"));
  EXPECT_TRUE(IsDirectory(dir.Path() + "a/b"));
  // Repeating the call for a path that exists, or for the root, must not throw.
  MakeDirectoryTree(dir.Path() + "a/b");  // exists already
  MakeDirectoryTree("/");
  EXPECT_THROW(MakeDirectoryTree(""), Exception);
  try {
    MakeDirectoryTree("single-relative-name");
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Cannot Create Directory");
  }
}

TEST(Utilities, TempFileNames) {
  TempDir dir;
  std::string name;
  MakeTempFileName("IMG", dir.Path(), name);
  // The name is the folder, then "IMG-" (4), eight hex digits and ".tmp" (4), which is 16
  // characters after the folder.
  ASSERT_EQ(name.size(), dir.Path().size() + 16);
  EXPECT_EQ(name.substr(0, dir.Path().size() + 4), dir.Path() + "IMG-");
  EXPECT_EQ(name.substr(name.size() - 4), ".tmp");
  for (char c : name.substr(dir.Path().size() + 4, 8)) EXPECT_TRUE(std::isdigit(c) || (c >= 'A' && c <= 'F')) << c;
  // Only a name is made; no file is created.
  EXPECT_FALSE(FileExists(name));
}

TEST(Encoders, Ascii85MatchesPython) {
  // References from Python's base64.a85encode.
  const Byte one[1] = {0xFF};
  const Byte* p = one;
  std::string out;
  // One byte encodes as two characters, and the pointer advances past it.
  EXPECT_EQ(Ascii85EncodeGroup(p, 1, out), 2);
  EXPECT_EQ(out, "rr");
  EXPECT_EQ(p, one + 1);

  const Byte zeros[4] = {};
  p = zeros;
  out.clear();
  Integer written = 0;
  // An all-zero group becomes the single 'z'. The return value counts the four-character end
  // marker too, so 1 + 4 = 5, while written counts only the encoded characters.
  EXPECT_EQ(Ascii85EncodeBlock(p, 4, out, written), 5);
  EXPECT_EQ(out, "z~>\r\n");
  EXPECT_EQ(written, 1);

  std::vector<Byte> data;
  // The 70 bytes are long enough to need one line break.
  for (int i = 0; i < 70; ++i) data.push_back(Byte((i * 37 + 11) % 256));
  p = data.data();
  out.clear();
  written = 0;
  Integer total = Ascii85EncodeBlock(p, 70, out, written);
  EXPECT_EQ(total, Integer(out.size()));
  const std::string expected =
      "$SYS,T>]t(1K](\"a6XBr>C`Qmmh@cgK;d&c(Hc,\\X3gMX5@fVRe+aqMB8j+Hq]J=BO0mU>,=l[7\\(h!295p0-hZN";
  EXPECT_EQ(written, Integer(expected.size()));
  // Lines break after the group that passes 74 characters.
  ASSERT_GT(out.find("\r\n"), 74u);
  // The break comes only after a whole five-character group, so it falls between 75 and 79.
  EXPECT_LE(out.find("\r\n"), 79u);
  std::string joined = out;
  // With the break removed, the text must equal the reference exactly.
  joined.erase(joined.find("\r\n"), 2);
  EXPECT_EQ(joined, expected + "~>\r\n");

  const Byte mixed[13] = {0, 0, 0, 0, 1, 2, 3, 4, 0, 0, 0, 0, 9};
  p = mixed;
  out.clear();
  Ascii85EncodeBlock(p, 13, out, written);
  // The output is 'z' for the zero group, five characters for 1 2 3 4, 'z' again, and two
  // characters for the last single byte, followed by the end marker.
  EXPECT_EQ(out, "z!<N?+z#l~>\r\n");
}

namespace {

// An independent decoder of the PostScript run-length format.
std::vector<Byte> RunLengthDecode(const std::vector<Byte>& in, bool& sawEnd) {
  // A length byte below 128 copies the next n + 1 bytes, a byte above 128 repeats the next byte
  // 257 − n times, and 128 ends the data. sawEnd is set only when that 128 is the final byte.
  std::vector<Byte> out;
  sawEnd = false;
  for (std::size_t i = 0; i < in.size();) {
    Byte n = in[i++];
    if (n == 128) {
      sawEnd = i == in.size();
      break;
    }
    if (n < 128) {
      out.insert(out.end(), in.begin() + std::ptrdiff_t(i), in.begin() + std::ptrdiff_t(i + n + 1));
      i += n + 1;
    } else {
      out.insert(out.end(), std::size_t(257 - n), in[i++]);
    }
  }
  return out;
}

}  // namespace

TEST(Encoders, RunLength) {
  std::vector<Byte> equal(130, 7), out;
  // The 130 equal bytes need two runs, 257 − 129 = 128 copies and then 257 − 255 = 2, followed by
  // the 128 end byte: five bytes in all.
  EXPECT_EQ(RunLengthEncodeBlock(equal.data(), 130, out), 5);
  EXPECT_EQ(out, (std::vector<Byte>{129, 7, 255, 7, 128}));

  // A literal ends with the first byte of a following pair.
  const Byte abccc[5] = {'A', 'B', 'C', 'C', 'C'};
  out.clear();
  RunLengthEncodeBlock(abccc, 5, out);
  // Length byte 2 means three literal bytes, and 255 repeats 'C' twice.
  EXPECT_EQ(out, (std::vector<Byte>{2, 'A', 'B', 'C', 255, 'C', 128}));

  std::vector<Byte> mixed;
  // Runs of three 9s alternate with changing bytes, followed by 300 bytes in which no two
  // neighbours are equal, so literals must be split into blocks.
  for (int i = 0; i < 600; ++i) mixed.push_back(Byte(i % 7 < 3 ? 9 : (i * 13) % 251));
  for (int i = 0; i < 300; ++i) mixed.push_back(Byte(i));
  out.clear();
  RunLengthEncodeBlock(mixed.data(), Integer(mixed.size()), out);
  bool sawEnd;
  EXPECT_EQ(RunLengthDecode(out, sawEnd), mixed);
  EXPECT_TRUE(sawEnd);
}

TEST(Encoders, Base64MatchesPython) {
  char g[4];
  const Byte bytes[3] = {'a', 'b', 'c'};
  // The third argument is how many of the three bytes are used, and each missing one becomes '='.
  Base64EncodeGroup(bytes, g, 1);
  EXPECT_EQ(std::string(g, 4), "YQ==");
  Base64EncodeGroup(bytes, g, 2);
  EXPECT_EQ(std::string(g, 4), "YWI=");
  Base64EncodeGroup(bytes, g, 3);
  EXPECT_EQ(std::string(g, 4), "YWJj");

  TStringStream four(std::string("\x01\x02\x03\x04", 4)), text;
  // Each line ends with '\n', the last one too.
  WriteStreamAsBase64(four, text, 76);
  EXPECT_EQ(text.DataString(), "AQIDBA==\n");

  // Reference from Python's base64.b64encode; 76 characters make lines of 19 groups.
  std::string data;
  for (int i = 250; i < 256; ++i) data += char(i);
  data += "ab";
  TStringStream in(data), lines;
  // A width of 8 holds two groups, so the six bytes 250 to 255 fill the first line and "ab" the
  // second.
  WriteStreamAsBase64(in, lines, 8);
  EXPECT_EQ(lines.DataString(), "+vv8/f7/\nYWI=\n");
  std::string long_(200, 'x');
  TStringStream longIn(long_), longOut;
  WriteStreamAsBase64(longIn, longOut, 76);
  const std::string& s = longOut.DataString();
  // 200 bytes make 67 groups, which is 268 characters. Lines of 76 put the first '\n' at index 76
  // and add four '\n' in all.
  EXPECT_EQ(s.find('\n'), 76u);
  EXPECT_EQ(s.size(), 268u + 4);  // 67 groups of 4 characters on four lines
}

TEST(MessageTable, LanguagesAndFallback) {
  SetEngineMessage(msEnglish, 3, "Open");
  SetEngineMessage(msGerman, 3, "Oeffnen");
  // Index 500 lies outside the table, so the write is dropped and the read gives "".
  SetEngineMessage(msGerman, 500, "ignored");
  EXPECT_EQ(GetEngineMessage(3, msGerman), "Oeffnen");
  // A language that has no entry falls back to English when it is named.
  EXPECT_EQ(GetEngineMessage(3, msFrench), "Open");
  EXPECT_EQ(GetEngineMessage(500, msGerman), "");
  {
    ScopedEnv locale("LC_ALL", "de_DE.UTF-8");
    EXPECT_EQ(GetEngineMessage(3, msSystem), "Oeffnen");
  }
  {
    // The locale's row without the English fallback.
    ScopedEnv locale("LC_ALL", "fr_FR.UTF-8");
    EXPECT_EQ(GetEngineMessage(3, msSystem), "");
  }
  // Chinese locales are told apart by region: zh_TW is traditional, zh_CN is simplified, and zh_HK
  // is left as msSystem.
  EXPECT_EQ(LanguageOfLocale("zh_TW.UTF-8"), msChineseTraditional);
  EXPECT_EQ(LanguageOfLocale("zh_CN"), msChinese);
  EXPECT_EQ(LanguageOfLocale("zh_HK.UTF-8"), msSystem);
  EXPECT_EQ(LanguageOfLocale("fa_IR"), msFarsi);
  EXPECT_EQ(LanguageOfLocale("C"), msEnglish);
  // The C locale and an empty name both map to English.
  EXPECT_EQ(LanguageOfLocale(""), msEnglish);
}

TEST(StartUp, ValuesOfTheModules) {
  // The three grey weights add up to 100.
  EXPECT_EQ(GrayWeightRed, 21);
  EXPECT_EQ(GrayWeightGreen, 71);
  EXPECT_EQ(GrayWeightBlue, 8);
  // The engine's critical section is free after start-up, so TryEnter succeeds, and the test
  // leaves it again at once.
  EXPECT_TRUE(EngineCriticalSection().TryEnter());
  EngineCriticalSection().Leave();
  EXPECT_EQ(DefaultMemoryThreshold, -1);
  // Computed independently with Python (round halves to even).
  EXPECT_EQ(std::accumulate(std::begin(CosineRamp), std::end(CosineRamp), 0), 16384);
  // The ramp starts at 0 and stays there up to index 10, reaches 64 in the middle and ends at 128.
  EXPECT_EQ(CosineRamp[0], 0);
  EXPECT_EQ(CosineRamp[10], 0);
  EXPECT_EQ(CosineRamp[11], 1);
  EXPECT_EQ(CosineRamp[101], 43);
  EXPECT_EQ(CosineRamp[103], 45);
  EXPECT_EQ(CosineRamp[127], 64);
  EXPECT_EQ(CosineRamp[128], 64);
  EXPECT_EQ(CosineRamp[255], 128);
}
