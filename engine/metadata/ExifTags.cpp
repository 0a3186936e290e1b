/*
 * Maps the EXIF fields of the parameter record onto tags of the three TIFF directories and moves
 * values both ways. A table of directory, tag, storage kind and member pointer drives ReadTag and
 * WriteTag. These dispatch on the member's C++ type through std::visit and on the kind for the
 * stored TIFF type. Seven tags fall outside the table and are handled by name in
 * ExifFieldsFromTiff and ExifFieldsToTiff: description, orientation, the two resolutions,
 * resolution unit, user comment and maker note.
 */
#include "engine/metadata/ExifTags.h"

#include <cmath>
#include <cstring>
#include <type_traits>
#include <variant>

#include "engine/metadata/IOParams.h"
#include "platform/rtl/Arith.h"
#include "platform/rtl/SysUtils.h"

namespace {

enum TIfd { ifd0, ifdExif, ifdGps };

// The kind picks the TIFF type that is written. On reading, only kWide and kGpsVersion change how
// a text is decoded; other values are read by their member type.
enum TKind {
  kAscii,          // ASCII text
  kUndefinedText,  // UNDEFINED bytes taken as text ("0230")
  kWide,           // BYTE, UTF-16LE with a terminating zero
  kShort,
  kLong,
  kByte,
  kUndefinedByte,
  kRational,
  kSRational,
  kArray,          // rationals, or shorts for integer arrays
  kGpsVersion      // four BYTEs as "2.2.0.0"
};

using TMember = std::variant<std::string TExifFields::*, Integer TExifFields::*, double TExifFields::*,
                             std::array<double, 2> TExifFields::*, std::array<double, 3> TExifFields::*,
                             std::array<double, 6> TExifFields::*, std::array<Integer, 2> TExifFields::*>;

struct TExifTag {
  TIfd Ifd;
  Word Tag;
  TKind Kind;
  // Which alternative the variant holds decides how the field is read and written, so each entry's
  // member type must fit its kind.
  TMember Member;
};

using F = TExifFields;

// Tags 270, 274, 282, 283, 296, 37500 and 37510 have rules of their own (below).
const TExifTag ExifTagTable[] = {
    {ifd0, 271, kAscii, &F::ExifMake},
    {ifd0, 272, kAscii, &F::ExifModel},
    {ifd0, 305, kAscii, &F::ExifSoftware},
    {ifd0, 306, kAscii, &F::ExifDateTime},
    {ifd0, 315, kAscii, &F::ExifArtist},
    {ifd0, 318, kArray, &F::ExifWhitePoint},
    {ifd0, 319, kArray, &F::ExifPrimaryChromaticities},
    {ifd0, 529, kArray, &F::ExifYCbCrCoefficients},
    {ifd0, 531, kShort, &F::ExifYCbCrPositioning},
    {ifd0, 532, kArray, &F::ExifReferenceBlackWhite},
    {ifd0, 33432, kAscii, &F::ExifCopyright},
    {ifd0, 40091, kWide, &F::ExifXPTitle},
    {ifd0, 40092, kWide, &F::ExifXPComment},
    {ifd0, 40093, kWide, &F::ExifXPAuthor},
    {ifd0, 40094, kWide, &F::ExifXPKeywords},
    {ifd0, 40095, kWide, &F::ExifXPSubject},
    {ifdExif, 33434, kRational, &F::ExifExposureTime},
    {ifdExif, 33437, kRational, &F::ExifFNumber},
    {ifdExif, 34850, kShort, &F::ExifExposureProgram},
    {ifdExif, 34855, kArray, &F::ExifISOSpeedRatings},
    {ifdExif, 36864, kUndefinedText, &F::ExifVersion},
    {ifdExif, 36867, kAscii, &F::ExifDateTimeOriginal},
    {ifdExif, 36868, kAscii, &F::ExifDateTimeDigitized},
    {ifdExif, 37122, kRational, &F::ExifCompressedBitsPerPixel},
    {ifdExif, 37377, kSRational, &F::ExifShutterSpeedValue},
    {ifdExif, 37378, kRational, &F::ExifApertureValue},
    {ifdExif, 37379, kSRational, &F::ExifBrightnessValue},
    {ifdExif, 37380, kSRational, &F::ExifExposureBiasValue},
    {ifdExif, 37381, kRational, &F::ExifMaxApertureValue},
    {ifdExif, 37382, kRational, &F::ExifSubjectDistance},
    {ifdExif, 37383, kShort, &F::ExifMeteringMode},
    {ifdExif, 37384, kShort, &F::ExifLightSource},
    {ifdExif, 37385, kShort, &F::ExifFlash},
    {ifdExif, 37386, kRational, &F::ExifFocalLength},
    {ifdExif, 37520, kAscii, &F::ExifSubsecTime},
    {ifdExif, 37521, kAscii, &F::ExifSubsecTimeOriginal},
    {ifdExif, 37522, kAscii, &F::ExifSubsecTimeDigitized},
    {ifdExif, 40960, kUndefinedText, &F::ExifFlashPixVersion},
    {ifdExif, 40961, kShort, &F::ExifColorSpace},
    {ifdExif, 40962, kLong, &F::ExifExifImageWidth},
    {ifdExif, 40963, kLong, &F::ExifExifImageHeight},
    {ifdExif, 40964, kAscii, &F::ExifRelatedSoundFile},
    {ifdExif, 41486, kRational, &F::ExifFocalPlaneXResolution},
    {ifdExif, 41487, kRational, &F::ExifFocalPlaneYResolution},
    {ifdExif, 41488, kShort, &F::ExifFocalPlaneResolutionUnit},
    {ifdExif, 41493, kRational, &F::ExifExposureIndex},
    {ifdExif, 41495, kShort, &F::ExifSensingMethod},
    {ifdExif, 41728, kUndefinedByte, &F::ExifFileSource},
    {ifdExif, 41729, kUndefinedByte, &F::ExifSceneType},
    {ifdExif, 41986, kShort, &F::ExifExposureMode},
    {ifdExif, 41987, kShort, &F::ExifWhiteBalance},
    {ifdExif, 41988, kRational, &F::ExifDigitalZoomRatio},
    {ifdExif, 41989, kShort, &F::ExifFocalLengthIn35mmFilm},
    {ifdExif, 41990, kShort, &F::ExifSceneCaptureType},
    {ifdExif, 41991, kShort, &F::ExifGainControl},
    {ifdExif, 41992, kShort, &F::ExifContrast},
    {ifdExif, 41993, kShort, &F::ExifSaturation},
    {ifdExif, 41994, kShort, &F::ExifSharpness},
    {ifdExif, 41996, kShort, &F::ExifSubjectDistanceRange},
    {ifdExif, 42016, kAscii, &F::ExifImageUniqueID},
    {ifdGps, 0, kGpsVersion, &F::ExifGPSVersionID},
    {ifdGps, 1, kAscii, &F::ExifGPSLatitudeRef},
    {ifdGps, 2, kArray, &F::ExifGPSLatitude},
    {ifdGps, 3, kAscii, &F::ExifGPSLongitudeRef},
    {ifdGps, 4, kArray, &F::ExifGPSLongitude},
    {ifdGps, 5, kByte, &F::ExifGPSAltitudeRef},
    {ifdGps, 6, kRational, &F::ExifGPSAltitude},
    {ifdGps, 7, kArray, &F::ExifGPSTimeStamp},
    {ifdGps, 8, kAscii, &F::ExifGPSSatellites},
    {ifdGps, 9, kAscii, &F::ExifGPSStatus},
    {ifdGps, 10, kAscii, &F::ExifGPSMeasureMode},
    {ifdGps, 11, kRational, &F::ExifGPSDOP},
    {ifdGps, 12, kAscii, &F::ExifGPSSpeedRef},
    {ifdGps, 13, kRational, &F::ExifGPSSpeed},
    {ifdGps, 14, kAscii, &F::ExifGPSTrackRef},
    {ifdGps, 15, kRational, &F::ExifGPSTrack},
    {ifdGps, 16, kAscii, &F::ExifGPSImgDirectionRef},
    {ifdGps, 17, kRational, &F::ExifGPSImgDirection},
    {ifdGps, 18, kAscii, &F::ExifGPSMapDatum},
    {ifdGps, 19, kAscii, &F::ExifGPSDestLatitudeRef},
    {ifdGps, 20, kArray, &F::ExifGPSDestLatitude},
    {ifdGps, 21, kAscii, &F::ExifGPSDestLongitudeRef},
    {ifdGps, 22, kArray, &F::ExifGPSDestLongitude},
    {ifdGps, 23, kAscii, &F::ExifGPSDestBearingRef},
    {ifdGps, 24, kRational, &F::ExifGPSDestBearing},
    {ifdGps, 25, kAscii, &F::ExifGPSDestDistanceRef},
    {ifdGps, 26, kRational, &F::ExifGPSDestDistance},
    {ifdGps, 29, kAscii, &F::ExifGPSDateStamp},
};

// The tags handled outside the table, by ExifFieldsFromTiff and ExifFieldsToTiff.
constexpr Word tagImageDescription = 270, tagOrientation = 274, tagXResolution = 282, tagYResolution = 283,
               tagResolutionUnit = 296, tagMakerNote = 37500, tagUserComment = 37510;

// The eight-byte character codes that start a UserComment value.
const char AsciiCode[8] = {'A', 'S', 'C', 'I', 'I', 0, 0, 0};
const char UnicodeCode[8] = {'U', 'N', 'I', 'C', 'O', 'D', 'E', 0};

// Any value other than ifd0 and ifdExif selects the GPS directory.
const TTiffDirectory& DirectoryOf(const TTiffExif& Exif, TIfd Ifd) {
  return Ifd == ifd0 ? Exif.Ifd0 : Ifd == ifdExif ? Exif.Exif : Exif.Gps;
}

TTiffDirectory& DirectoryOf(TTiffExif& Exif, TIfd Ifd) {
  return Ifd == ifd0 ? Exif.Ifd0 : Ifd == ifdExif ? Exif.Exif : Exif.Gps;
}

// Reads code units from From while two bytes remain, stopping at the first zero, so an odd last
// byte is dropped. For example, bytes 48 00 69 00 00 00 read little-endian give "Hi".
std::string FromUTF16(const std::vector<Byte>& Bytes, std::size_t From, bool BigEndian) {
  std::u16string text;
  for (std::size_t i = From; i + 1 < Bytes.size(); i += 2) {
    const char16_t c = BigEndian ? char16_t(Bytes[i] << 8 | Bytes[i + 1]) : char16_t(Bytes[i] | Bytes[i + 1] << 8);
    if (c == 0) break;
    text.push_back(c);
  }
  return UTF16ToUTF8(text);
}

// Low byte first; no terminator is added, so callers append it themselves.
void AppendUTF16LE(std::vector<Byte>& Bytes, const std::string& Text) {
  for (char16_t c : UTF8ToUTF16(Text)) {
    Bytes.push_back(Byte(c));
    Bytes.push_back(Byte(c >> 8));
  }
}

// Tries the value as an integer, then as a real truncated toward zero if its magnitude is below
// 2147483647. Otherwise Old comes back, so an absent or too large value leaves the field as it
// was.
Integer ReadInteger(const TTiffDirectory& Dir, Word Tag, Cardinal Index, Integer Old) {
  Int64 i;
  if (Dir.GetInteger(Tag, i, Index)) return Integer(i);
  double r;
  if (Dir.GetReal(Tag, r, Index) && std::fabs(r) < 2147483647.0) return Integer(Trunc(r));
  return Old;
}

// For doubles each index goes through GetReal; for integers ReadInteger keeps an index's old value
// when it cannot be read.
template <std::size_t N, class T>
void ReadArray(const TTiffDirectory& Dir, Word Tag, std::array<T, N>& Values) {
  for (std::size_t i = 0; i < N; ++i) {
    if constexpr (std::is_same_v<T, double>)
      Dir.GetReal(Tag, Values[i], Cardinal(i));
    else
      Values[i] = ReadInteger(Dir, Tag, Cardinal(i), Values[i]);
  }
}

// An all-zero array counts as unset and writes nothing; integer arrays are stored as SHORTs
// through the Word cast.
template <std::size_t N, class T>
void WriteArray(TTiffDirectory& Dir, Word Tag, const std::array<T, N>& Values) {
  bool set = false;
  for (T v : Values) set = set || v != 0;
  if (!set) return;
  if constexpr (std::is_same_v<T, double>) {
    Dir.SetRationals(Tag, std::vector<double>(Values.begin(), Values.end()));
  } else {
    std::vector<Word> shorts;
    for (T v : Values) shorts.push_back(Word(v));
    Dir.SetShorts(Tag, shorts);
  }
}

// An absent tag leaves the field untouched, which is how fields the directories do not hold keep
// their values.
void ReadTag(const TExifTag& T, const TTiffDirectory& Dir, TExifFields& Fields) {
  if (!Dir.Find(T.Tag)) return;
  std::visit(
      [&](auto member) {
        // member points to a member of one of the variant's types, and field is the record's
        // member it names.
        auto& field = Fields.*member;
        using V = std::remove_reference_t<decltype(field)>;
        if constexpr (std::is_same_v<V, std::string>) {
          std::vector<Byte> bytes;
          Dir.GetBytes(T.Tag, bytes);
          // Windows texts are decoded as little-endian whatever the file's byte order.
          if (T.Kind == kWide) {
            field = FromUTF16(bytes, 0, false);
          } else if (T.Kind == kGpsVersion) {
            field.clear();
            for (std::size_t i = 0; i < bytes.size() && i < 4; ++i) field += (i ? "." : "") + IntToStr(bytes[i]);
          } else {
            Dir.GetText(T.Tag, field);
          }
        } else if constexpr (std::is_same_v<V, Integer>) {
          field = ReadInteger(Dir, T.Tag, 0, field);
        } else if constexpr (std::is_same_v<V, double>) {
          Dir.GetReal(T.Tag, field);
        } else {
          ReadArray(Dir, T.Tag, field);
        }
      },
      T.Member);
}

void WriteTag(const TExifTag& T, const TExifFields& Fields, TTiffDirectory& Dir) {
  // A block built by default gives each member's not-set value to compare with: 0 for most
  // numbers, -1 for the absent-marked group.
  static const TExifFields unset;
  std::visit(
      [&](auto member) {
        const auto& field = Fields.*member;
        using V = std::remove_cvref_t<decltype(field)>;
        if constexpr (std::is_same_v<V, std::string>) {
          if (field.empty()) return;
          std::vector<Byte> bytes;
          switch (T.Kind) {
            case kWide:
              AppendUTF16LE(bytes, field);
              // The Windows texts end with a zero UTF-16 unit.
              bytes.insert(bytes.end(), {0, 0});
              Dir.SetBytes(T.Tag, ttByte, bytes);
              break;
            case kGpsVersion: {
              std::string rest = field;
              // Always four bytes. For "2.2" the parts are 2 and 2, and then the empty rest gives
              // 0 twice through StrToIntDef.
              for (int i = 0; i < 4; ++i) {
                const std::size_t dot = rest.find('.');
                bytes.push_back(Byte(StrToIntDef(rest.substr(0, dot), 0)));
                rest = dot == std::string::npos ? "" : rest.substr(dot + 1);
              }
              Dir.SetBytes(T.Tag, ttByte, bytes);
              break;
            }
            case kUndefinedText:
              // The text's bytes as they are, with no zero added.
              Dir.SetBytes(T.Tag, ttUndefined, std::vector<Byte>(field.begin(), field.end()));
              break;
            default:
              Dir.SetText(T.Tag, field);
          }
        } else if constexpr (std::is_same_v<V, Integer>) {
          if (field == unset.*member) return;
          switch (T.Kind) {
            case kLong:
              Dir.SetLongs(T.Tag, {Cardinal(field)});
              break;
            case kByte:
              Dir.SetBytes(T.Tag, ttByte, {Byte(field)});
              break;
            case kUndefinedByte:
              Dir.SetBytes(T.Tag, ttUndefined, {Byte(field)});
              break;
            default:
              Dir.SetShorts(T.Tag, {Word(field)});
          }
        } else if constexpr (std::is_same_v<V, double>) {
          if (field == unset.*member) return;
          // Signed rationals are used only for kSRational entries.
          Dir.SetRationals(T.Tag, {field}, T.Kind == kSRational);
        } else {
          WriteArray(Dir, T.Tag, field);
        }
      },
      T.Member);
}

// Needs the eight-byte code plus data. A UNICODE code means UTF-16 in the file's byte order; any
// other code takes the bytes as 8-bit text up to the first zero, with TrimRight applied.
std::string ReadUserComment(const TTiffDirectory& Dir, bool BigEndian) {
  std::vector<Byte> bytes;
  if (!Dir.GetBytes(tagUserComment, bytes) || bytes.size() < 8) return {};
  if (std::memcmp(bytes.data(), UnicodeCode, 8) == 0) return FromUTF16(bytes, 8, BigEndian);
  std::string text(bytes.begin() + 8, bytes.end());
  text.resize(strnlen(text.c_str(), text.size()));
  return TrimRight(text);
}

void WriteUserComment(TTiffDirectory& Dir, const std::string& Text) {
  if (Text.empty()) return;
  bool ascii = true;
  for (char c : Text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  // ASCII text is sized in with its own bytes; otherwise only the code is sized in and the
  // UTF-16LE units are appended. "Hi" gives 10 bytes: the ASCII code, then 'H' and 'i', with no
  // terminator.
  std::vector<Byte> bytes(8 + (ascii ? Text.size() : 0));
  std::memcpy(bytes.data(), ascii ? AsciiCode : UnicodeCode, 8);
  if (ascii)
    std::memcpy(bytes.data() + 8, Text.data(), Text.size());
  else
    AppendUTF16LE(bytes, Text);
  Dir.SetBytes(tagUserComment, ttUndefined, bytes);
}

}  // namespace

void ExifFieldsFromTiff(const TTiffExif& Exif, TIOParamsVals& Record) {
  // The table runs first, and the special tags are read after it.
  for (const TExifTag& t : ExifTagTable) ReadTag(t, DirectoryOf(Exif, t.Ifd), Record);
  // The description lands in TiffImageDescription, not ExifImageDescription; CopyExifFields moves
  // it across.
  Exif.Ifd0.GetText(tagImageDescription, Record.TiffImageDescription);
  Record.ExifOrientation = ReadInteger(Exif.Ifd0, tagOrientation, 0, Record.ExifOrientation);
  // A resolution is a count of dots: one no DPI value can hold is as good as none.
  for (auto [tag, field] : {std::pair{tagXResolution, &Record.ExifXResolution}, std::pair{tagYResolution, &Record.ExifYResolution}}) {
    double value;
    if (Exif.Ifd0.GetReal(tag, value) && value >= 0 && value < 2147483648.0) *field = value;
  }
  Record.ExifResolutionUnit = ReadInteger(Exif.Ifd0, tagResolutionUnit, 0, Record.ExifResolutionUnit);
  // Find guards the call so an absent comment keeps the old text, while a present one shorter than
  // eight bytes clears it.
  if (Exif.Exif.Find(tagUserComment)) Record.ExifUserComment = ReadUserComment(Exif.Exif, Exif.BigEndian);
  std::vector<Byte> makerNote;
  // Only when the tag is present is the maker note stream reset, filled with the raw bytes and
  // parsed.
  if (Exif.Exif.GetBytes(tagMakerNote, makerNote)) {
    Record.ExifMakerNote.Reset();
    Record.ExifMakerNote.Stream->Write(makerNote.data(), Int64(makerNote.size()));
    Record.ExifMakerNote.ReadDirectory();
  }
}

void ExifFieldsToTiff(TIOParamsVals& Record, TTiffExif& Exif) {
  // Starting from empty directories keeps any tags that Exif held before out of the result.
  Exif = TTiffExif{};
  for (const TExifTag& t : ExifTagTable) WriteTag(t, Record, DirectoryOf(Exif, t.Ifd));
  if (!Record.ExifImageDescription.empty()) Exif.Ifd0.SetText(tagImageDescription, Record.ExifImageDescription);
  // EXIF knows orientations 1 to 8; 0 (a file that gave none) or any other value is left out.
  if (Record.TiffOrientation >= 1 && Record.TiffOrientation <= 8)
    Exif.Ifd0.SetShorts(tagOrientation, {Word(Record.TiffOrientation)});
  // Fractions are dropped, so 72.9 is written as 72/1; values above 0xFFFFFFFF are capped.
  const Int64 x = Trunc(Record.ExifXResolution), y = Trunc(Record.ExifYResolution);
  // A RATIONAL holds no negative value; a negative resolution is as good as none.
  if (x > 0) Exif.Ifd0.SetRational(tagXResolution, Cardinal(std::min<Int64>(x, 0xFFFFFFFF)), 1);
  if (y > 0) Exif.Ifd0.SetRational(tagYResolution, Cardinal(std::min<Int64>(y, 0xFFFFFFFF)), 1);
  // Written every time, even when no resolution was written.
  Exif.Ifd0.SetShorts(tagResolutionUnit, {2});
  WriteUserComment(Exif.Exif, Record.ExifUserComment);
  // The stream's memory is copied as it is into an UNDEFINED maker note tag.
  const Int64 makerNote = Record.ExifMakerNote.Stream->Size();
  if (makerNote > 0) {
    const Byte* p = Record.ExifMakerNote.Stream->Memory();
    Exif.Exif.SetBytes(tagMakerNote, ttUndefined, std::vector<Byte>(p, p + makerNote));
  }
}
