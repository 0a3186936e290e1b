/*
 * Turns the 18-byte TGA header and the 495-byte extension area into the shared structs and back,
 * checking on the way in that a header describes a layout the reader decodes. Multi-byte fields go
 * through the little-endian helpers, and text fields are bounded, zero-padded strings. The date
 * moves between the area's six calendar words and the platform's day count through two integer
 * calendar routines that check each other. Aspect ratio and gamma travel as a numerator and a
 * denominator of 16 bits each.
 */
#include "engine/formats/tga/TgaFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/ByteOrder.h"

namespace {

// Offsets inside the extension area.
constexpr int ExtAuthor = 2, ExtDate = 367, ExtJobName = 379, ExtKeyColor = 470, ExtAspect = 474, ExtGamma = 478,
              ExtAttributes = 494;
constexpr int ExtTextSize = 41;  // 40 characters and a zero

// The only map entry sizes the palette reader handles; 15 and 16 both take two bytes.
bool ValidMapEntry(Byte Bits) { return Bits == 15 || Bits == 16 || Bits == 24 || Bits == 32; }

// Days from 1 March of year 0 (proleptic Gregorian) to the date; the inverse below.
Int64 DaysFromCivil(Int64 y, Int64 m, Int64 d) {
  // Counts years from March, so the leap day falls at a year's end; January and February belong to
  // the year before.
  y -= m <= 2;
  // Rounds down for negative years too, so each era is one 400-year cycle of 146097 days.
  const Int64 era = (y >= 0 ? y : y - 399) / 400;
  const Int64 yoe = y - era * 400;
  // Day within the March-based year: (153 * month index + 2) / 5 gives the days before each month,
  // so March gives 0 and April (index 1) gives 31.
  const Int64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const Int64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 is the day count from 1 March of year 0 to 1 January 1970, so 1970-01-01 gives 0.
  return era * 146097 + doe - 719468;  // days since 1970-01-01
}

// Undoes DaysFromCivil: shifts back to the March-based count, splits off 400-year eras, then the
// year, then the month and day.
void CivilFromDays(Int64 z, Int64& y, Int64& m, Int64& d) {
  z += 719468;
  const Int64 era = (z >= 0 ? z : z - 146096) / 146097;
  const Int64 doe = z - era * 146097;
  const Int64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const Int64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const Int64 mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp + (mp < 10 ? 3 : -9);
  // January and February go back into the following calendar year.
  y = yoe + era * 400 + (m <= 2);
}

// Subtracting it turns a Unix day count into the platform's day value and adding it does the
// reverse: 1970-01-01 is platform day 25569.
constexpr Int64 UnixDayOfPlatformZero = -25569;  // 30 December 1899

// strnlen stops at Size bytes, so a field with no zero gives all 41 of its bytes rather than
// running into the next field.
std::string Text(const Byte* P, int Size) {
  return std::string(reinterpret_cast<const char*>(P), strnlen(reinterpret_cast<const char*>(P), std::size_t(Size)));
}

// Copies at most Size - 1 bytes into a field the caller has zeroed, so the last byte stays a
// terminator; a 50-character author keeps its first 40.
void PutText(Byte* P, const std::string& S, int Size) { std::memcpy(P, S.data(), std::min(S.size(), std::size_t(Size - 1))); }

// A ratio of two words near Value (0 gives 0 / 0: none).
void PutRatio(Byte* P, double Value) {
  // Also true for NaN and negatives: the field keeps the memset's zeros, which Ratio reads back as
  // 0.
  if (!(Value > 0)) return;
  // Starts at three decimals and drops one while the numerator would not fit a word: 1.5 gives
  // 1500 / 1000, 100 gives 10000 / 100, and 1e6 reaches a denominator of 1 with the numerator
  // capped at 65535.
  Word denominator = 1000;
  while (Value * denominator > 65535 && denominator > 1) denominator /= 10;
  PutLE16(P, Word(std::lround(std::fmin(Value * denominator, 65535))));
  PutLE16(P + 2, denominator);
}

double Ratio(const Byte* P) {
  const Word numerator = GetLE16(P), denominator = GetLE16(P + 2);
  // A zero denominator marks a missing value and gives 0 instead of a division.
  return denominator ? double(numerator) / denominator : 0;
}

}  // namespace

bool ParseTgaHeader(const Byte* B, TTgaHeader& H) {
  H.IdLength = B[0];
  H.MapType = B[1];
  H.ImageType = B[2];
  H.MapFirst = GetLE16(B + 3);
  H.MapLength = GetLE16(B + 5);
  H.MapEntryBits = B[7];
  H.XOrigin = GetLE16(B + 8);
  H.YOrigin = GetLE16(B + 10);
  H.Width = GetLE16(B + 12);
  H.Height = GetLE16(B + 14);
  H.PixelBits = B[16];
  H.Descriptor = B[17];
  // Map type 0 has no map and 1 has one of a checked entry size; a true-colour or grey picture may
  // still carry a map, which the reader skips.
  if (H.MapType > 1 || (H.MapType == 1 && !ValidMapEntry(H.MapEntryBits))) return false;
  switch (H.BaseType()) {
    case TgaMapped:
      // Keeps every index the map defines below 256, the palette's size: MapFirst 200 with 60
      // entries is refused.
      return H.MapType == 1 && H.PixelBits == 8 && H.MapFirst + H.MapLength <= 256;
    case TgaTrueColor:
      return H.PixelBits == 15 || H.PixelBits == 16 || H.PixelBits == 24 || H.PixelBits == 32;
    case TgaGray:
      return H.PixelBits == 8 || H.PixelBits == 16;
    default:
      return false;
  }
}

// Word casts keep only the low 16 bits, so the caller must hold each field within 0 to 65535.
void PutTgaHeader(const TTgaHeader& H, Byte* B) {
  std::memset(B, 0, TgaHeaderSize);
  B[0] = H.IdLength;
  B[1] = H.MapType;
  B[2] = H.ImageType;
  PutLE16(B + 3, Word(H.MapFirst));
  PutLE16(B + 5, Word(H.MapLength));
  B[7] = H.MapEntryBits;
  PutLE16(B + 8, Word(H.XOrigin));
  PutLE16(B + 10, Word(H.YOrigin));
  PutLE16(B + 12, Word(H.Width));
  PutLE16(B + 14, Word(H.Height));
  B[16] = H.PixelBits;
  B[17] = H.Descriptor;
}

bool ParseTgaExtension(const Byte* B, TTgaExtension& E) {
  // The area's first word is its own size; any other value leaves the area unused.
  if (GetLE16(B) != TgaExtensionSize) return false;
  E.Author = Text(B + ExtAuthor, ExtTextSize);
  E.JobName = Text(B + ExtJobName, ExtTextSize);
  const Byte* d = B + ExtDate;
  // The words are stored month, day, year, hour, minute, second; the all-zero words of an area
  // without a date have year 0 and give 0.
  E.Date = TgaDateValue(GetLE16(d + 4), GetLE16(d), GetLE16(d + 2), GetLE16(d + 6), GetLE16(d + 8), GetLE16(d + 10));
  const Cardinal key = GetLE32(B + ExtKeyColor);
  // Red sits in bits 16 to 23 of the stored word; the top byte is not kept.
  E.KeyColor = MakeRGB(Byte(key >> 16), Byte(key >> 8), Byte(key));
  E.AspectRatio = Ratio(B + ExtAspect);
  E.Gamma = Ratio(B + ExtGamma);
  E.AttributesType = B[ExtAttributes];
  return true;
}

void PutTgaExtension(const TTgaExtension& E, Byte* B) {
  std::memset(B, 0, TgaExtensionSize);
  PutLE16(B, TgaExtensionSize);
  PutText(B + ExtAuthor, E.Author, ExtTextSize);
  // A date of 0 or less leaves the six words zero, which the reader turns back into no date.
  if (E.Date > 0) {
    Integer parts[6];
    TgaDateParts(E.Date, parts);
    for (int i = 0; i < 6; ++i) PutLE16(B + ExtDate + 2 * i, Word(parts[i]));
  }
  PutText(B + ExtJobName, E.JobName, ExtTextSize);
  PutLE32(B + ExtKeyColor, 0xFF000000u | Cardinal(E.KeyColor.r) << 16 | Cardinal(E.KeyColor.g) << 8 | E.KeyColor.b);
  PutRatio(B + ExtAspect, E.AspectRatio);
  PutRatio(B + ExtGamma, E.Gamma);
  B[ExtAttributes] = E.AttributesType;
}

double TgaDateValue(Integer Year, Integer Month, Integer Day, Integer Hour, Integer Minute, Integer Second) {
  // Range checks only; day 31 of a short month passes here and is caught by the round trip below.
  if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 || Day > 31 || Hour > 23 || Minute > 59 ||
      Second > 59)
    return 0;
  Int64 y, m, d;
  const Int64 days = DaysFromCivil(Year, Month, Day);
  CivilFromDays(days, y, m, d);
  // An impossible day rolls into the next month, so 31 April comes back as 1 May and d differs.
  if (d != Day) return 0;  // 31 April and the like
  // The time becomes the day's fraction: 1970-01-01 12:00:00 gives 25569.5.
  return double(days - UnixDayOfPlatformZero) + (Hour * 3600 + Minute * 60 + Second) / 86400.0;
}

void TgaDateParts(double Date, Integer (&Parts)[6]) {
  const double whole = std::floor(Date);
  // A fraction just under 1 can round to 86400 seconds, which moves to the next day below.
  Int64 seconds = std::llround((Date - whole) * 86400);
  Int64 days = Int64(whole);
  if (seconds >= 86400) ++days, seconds -= 86400;
  Int64 y, m, d;
  // 25569.5 gives 25569 days, 0 after the shift, so 1970-01-01, and 43200 seconds make 12:00:00.
  CivilFromDays(days + UnixDayOfPlatformZero, y, m, d);
  Parts[0] = Integer(m);
  Parts[1] = Integer(d);
  Parts[2] = Integer(y);
  Parts[3] = Integer(seconds / 3600);
  Parts[4] = Integer(seconds / 60 % 60);
  Parts[5] = Integer(seconds % 60);
}
