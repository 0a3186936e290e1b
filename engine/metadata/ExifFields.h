// The EXIF fields of a parameter record that are plain values, so that the record copies and
// clears them as one block. Texts are UTF-8; the five Windows texts are UTF-16 in the file.
#pragma once

#include <array>
#include <string>

#include "platform/rtl/Types.h"

// Every member starts at a value that reads as not set: 0, empty, all zeros, or -1 in the group
// below. ExifFieldsToTiff writes only members that differ from that value.
struct TExifFields {
  // 0th directory.
  std::string ExifImageDescription;
  std::string ExifMake;
  std::string ExifModel;
  // Read from tag 274, but ExifFieldsToTiff takes the orientation it writes from the record's
  // TiffOrientation instead.
  Integer ExifOrientation = 0;
  // Kept only when the file's value lies from 0 up to 2^31; written truncated to whole dots over
  // 1.
  double ExifXResolution = 0;
  double ExifYResolution = 0;
  Integer ExifResolutionUnit = 0;  // 2 inch, 3 centimetre
  std::string ExifSoftware;
  std::string ExifArtist;
  std::string ExifDateTime;
  std::array<double, 2> ExifWhitePoint{};
  std::array<double, 6> ExifPrimaryChromaticities{};
  std::array<double, 3> ExifYCbCrCoefficients{};
  Integer ExifYCbCrPositioning = 0;
  std::array<double, 6> ExifReferenceBlackWhite{};
  std::string ExifCopyright;

  // EXIF sub-directory.
  double ExifExposureTime = 0;
  double ExifFNumber = 0;
  Integer ExifExposureProgram = 0;
  // Each entry is read by its index and written as SHORTs, and the pair is written only when one
  // of them is not 0.
  std::array<Integer, 2> ExifISOSpeedRatings{};
  // Stored as the raw UNDEFINED bytes, with no terminator added on writing.
  std::string ExifVersion;
  std::string ExifDateTimeOriginal;
  std::string ExifDateTimeDigitized;
  double ExifCompressedBitsPerPixel = 0;
  double ExifShutterSpeedValue = 0;
  double ExifApertureValue = 0;
  double ExifBrightnessValue = 0;
  double ExifExposureBiasValue = 0;
  double ExifMaxApertureValue = 0;
  double ExifSubjectDistance = 0;
  Integer ExifMeteringMode = 0;
  Integer ExifLightSource = 0;
  Integer ExifFlash = 0;
  double ExifFocalLength = 0;
  // Handled outside the tag table: written under the ASCII code when every byte is below 0x80,
  // otherwise as UTF-16LE under the UNICODE code.
  std::string ExifUserComment;
  std::string ExifSubsecTime;
  std::string ExifSubsecTimeOriginal;
  std::string ExifSubsecTimeDigitized;
  std::string ExifFlashPixVersion;
  Integer ExifColorSpace = 0;
  Integer ExifExifImageWidth = 0;
  Integer ExifExifImageHeight = 0;
  std::string ExifRelatedSoundFile;
  double ExifFocalPlaneXResolution = 0;
  double ExifFocalPlaneYResolution = 0;
  Integer ExifFocalPlaneResolutionUnit = 0;
  double ExifExposureIndex = 0;
  Integer ExifSensingMethod = 0;
  Integer ExifFileSource = 0;
  Integer ExifSceneType = 0;

  // Windows texts (tags 40091 to 40095).
  std::string ExifXPTitle;
  // These are written as UTF-16LE ending in two zero bytes, and read back up to the first zero
  // character.
  std::string ExifXPComment;
  std::string ExifXPAuthor;
  std::string ExifXPKeywords;
  std::string ExifXPSubject;

  // Fields that -1 marks as absent.
  Integer ExifExposureMode = -1;
  Integer ExifWhiteBalance = -1;
  double ExifDigitalZoomRatio = -1;
  Integer ExifFocalLengthIn35mmFilm = -1;
  Integer ExifSceneCaptureType = -1;
  Integer ExifGainControl = -1;
  Integer ExifContrast = -1;
  Integer ExifSaturation = -1;
  Integer ExifSharpness = -1;
  Integer ExifSubjectDistanceRange = -1;
  // A text despite its place in this group: it is left out when empty, not when -1.
  std::string ExifImageUniqueID;

  // GPS directory. The version is its four numbers joined by dots ("2.2.0.0").
  std::string ExifGPSVersionID;
  std::string ExifGPSLatitudeRef;
  // The three numbers are written as rationals only when at least one of them is not 0.
  std::array<double, 3> ExifGPSLatitude{};  // degrees, minutes, seconds
  std::string ExifGPSLongitudeRef;
  std::array<double, 3> ExifGPSLongitude{};
  // 0 counts as unset, so an AltitudeRef of 0 is never written.
  Integer ExifGPSAltitudeRef = 0;
  double ExifGPSAltitude = 0;
  std::array<double, 3> ExifGPSTimeStamp{};  // hours, minutes, seconds
  std::string ExifGPSSatellites;
  std::string ExifGPSStatus;
  std::string ExifGPSMeasureMode;
  double ExifGPSDOP = 0;
  std::string ExifGPSSpeedRef;
  double ExifGPSSpeed = 0;
  std::string ExifGPSTrackRef;
  double ExifGPSTrack = 0;
  std::string ExifGPSImgDirectionRef;
  double ExifGPSImgDirection = 0;
  std::string ExifGPSMapDatum;
  std::string ExifGPSDestLatitudeRef;
  std::array<double, 3> ExifGPSDestLatitude{};
  std::string ExifGPSDestLongitudeRef;
  std::array<double, 3> ExifGPSDestLongitude{};
  std::string ExifGPSDestBearingRef;
  double ExifGPSDestBearing = 0;
  std::string ExifGPSDestDistanceRef;
  double ExifGPSDestDistance = 0;
  std::string ExifGPSDateStamp;
};
