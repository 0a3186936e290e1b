// Truevision TGA files as the TGA reader and writer share them: the 18-byte header, the
// extension area of version 2 files and the footer that finds it.
#pragma once

#include <string>

#include "engine/base/NumericHelpers.h"
#include "platform/rtl/Types.h"

constexpr Integer TgaHeaderSize = 18;
constexpr Integer TgaFooterSize = 26;
constexpr Integer TgaExtensionSize = 495;
// The footer's last 18 bytes, its zero included.
constexpr char TgaSignature[] = "TRUEVISION-XFILE.";

// Image types: colour-mapped, true colour and grey, plain or (+8) run-length coded.
constexpr Byte TgaMapped = 1, TgaTrueColor = 2, TgaGray = 3, TgaRunLength = 8;

struct TTgaHeader {
  Byte IdLength = 0;
  Byte MapType = 0;
  Byte ImageType = 0;
  Integer MapFirst = 0, MapLength = 0;
  Byte MapEntryBits = 0;
  Integer XOrigin = 0, YOrigin = 0;
  Integer Width = 0, Height = 0;
  Byte PixelBits = 0;
  Byte Descriptor = 0;  // bits 0 to 3 the attribute (alpha) bits, 4 right to left, 5 top to bottom

  Byte BaseType() const { return Byte(ImageType & ~TgaRunLength); }
  bool RunLengthCoded() const { return (ImageType & TgaRunLength) != 0; }
  Integer PixelBytes() const { return (PixelBits + 7) / 8; }
  Integer MapEntryBytes() const { return (MapEntryBits + 7) / 8; }
};

// False for a header of a kind the reader does not decode: image types 1, 2, 3, 9, 10 and 11;
// 8-bit indices into a map of 15, 16, 24 or 32-bit entries that stays within 256 indices; true
// colour of 15, 16, 24 or 32 bits; grey of 8 bits, or 16 with alpha.
bool ParseTgaHeader(const Byte* Bytes, TTgaHeader& Header);
void PutTgaHeader(const TTgaHeader& Header, Byte* Bytes);

// What the reader keeps of an extension area, and the writer puts into one.
struct TTgaExtension {
  std::string Author;
  std::string JobName;
  double Date = 0;  // the platform's date value; 0 when the file gives none
  TRGB KeyColor{};
  double AspectRatio = 0;  // 0 when the file gives none
  double Gamma = 0;        // 0 when the file gives none
  Byte AttributesType = 0; // 3 for alpha in the pixels
};
// Bytes holds TgaExtensionSize bytes; false when its size field is not that.
bool ParseTgaExtension(const Byte* Bytes, TTgaExtension& Extension);
void PutTgaExtension(const TTgaExtension& Extension, Byte* Bytes);

// The platform's date value (days since 30 December 1899, the time as the fraction) and the
// calendar parts a TGA extension area stores; parts outside the calendar give 0.
double TgaDateValue(Integer Year, Integer Month, Integer Day, Integer Hour, Integer Minute, Integer Second);
void TgaDateParts(double Date, Integer (&Parts)[6]);  // month, day, year, hour, minute, second
