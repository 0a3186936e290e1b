// TIFF directories as EXIF uses them: fields of the twelve TIFF types, kept with their values in
// little-endian order whatever the byte order of the file they came from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/Types.h"

enum TTiffType : Word {
  ttByte = 1,
  ttAscii = 2,
  ttShort = 3,
  ttLong = 4,
  ttRational = 5,
  ttSByte = 6,
  ttUndefined = 7,
  ttSShort = 8,
  ttSLong = 9,
  ttSRational = 10,
  ttFloat = 11,
  ttDouble = 12
};

// Bytes of one value of the type; 0 for a type outside the twelve.
Integer TiffTypeSize(Word Type);

// Tags the coder itself reads or writes.
enum : Word {
  tagImageWidth = 256,
  tagImageLength = 257,
  tagBitsPerSample = 258,
  tagCompression = 259,
  tagPhotometric = 262,
  tagStripOffsets = 273,
  tagSamplesPerPixel = 277,
  tagRowsPerStrip = 278,
  tagStripByteCounts = 279,
  tagPlanarConfig = 284,
  tagJpegInterchangeFormat = 513,
  tagJpegInterchangeFormatLength = 514,
  tagExifIfd = 34665,
  tagGpsIfd = 34853,
  tagInteropIfd = 40965
};

struct TTiffField {
  Word Tag = 0;
  Word Type = 0;
  Cardinal Count = 0;
  std::vector<Byte> Data;  // Count values, little-endian
};

class TTiffDirectory {
 public:
  bool Empty() const { return Fields.empty(); }
  const TTiffField* Find(Word Tag) const;
  // Replaces a field of the same tag or adds one.
  void Set(TTiffField Field);
  void Remove(Word Tag);

  // ASCII up to its first zero byte.
  bool GetText(Word Tag, std::string& Value) const;
  // Value Index of an integer type (BYTE, SHORT, LONG and their signed forms).
  bool GetInteger(Word Tag, Int64& Value, Cardinal Index = 0) const;
  // Value Index of any numeric type; a rational with denominator 0 reads as 0.
  bool GetReal(Word Tag, double& Value, Cardinal Index = 0) const;
  // The raw value bytes (of any type).
  bool GetBytes(Word Tag, std::vector<Byte>& Value) const;

  // ASCII gets its terminating zero.
  void SetText(Word Tag, const std::string& Value);
  void SetBytes(Word Tag, Word Type, const std::vector<Byte>& Value);
  void SetShorts(Word Tag, const std::vector<Word>& Values);
  void SetLongs(Word Tag, const std::vector<Cardinal>& Values);
  // Each value as a fraction: integral values over 1, others over 10000 (signed with SRational).
  void SetRationals(Word Tag, const std::vector<double>& Values, bool Signed = false);
  void SetRational(Word Tag, Cardinal Numerator, Cardinal Denominator);

  std::vector<TTiffField> Fields;
};

// The directories of an EXIF structure and the image of its 1st directory.
struct TTiffExif {
  TTiffDirectory Ifd0;
  TTiffDirectory Exif;
  TTiffDirectory Gps;
  TTiffDirectory Interop;
  TTiffDirectory Ifd1;
  bool HasIfd1 = false;
  // The byte order of the file read; what UNDEFINED texts in UTF-16 follow.
  bool BigEndian = false;
};

// An image a directory points to, as far as the coder extracts one: JPEG data (compression 6
// through JPEGInterchangeFormat, or a single JPEG strip), or uncompressed 8-bit chunky strips
// of 1 (gray) or 3 (RGB) samples.
struct TTiffImage {
  enum TKind { tiNone, tiJpeg, tiRaw } Kind = tiNone;
  Integer Width = 0;
  Integer Height = 0;
  Integer Samples = 0;
  std::vector<Byte> Data;
};
