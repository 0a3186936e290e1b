// Helpers of the IO tests: reading bytes through the engine's readers and looking at pixels.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/bitmap/Bitmap.h"
#include "engine/metadata/IOParams.h"
#include "platform/rtl/Streams.h"
#include "tests/engine/support/CodecReference.h"
#include "tests/support/TestSupport.h"

// A free-standing reader target: a bitmap, a record without owner and an aborting byte.
struct TReadTarget {
  TMXORVBitmap Bitmap;
  TIOParamsVals Params{nullptr};
  TAbortingByte Aborting{0};
  TMXORVProgressRec Progress;
  std::vector<Integer> Reports;  // progress percentages, in order
  TReadTarget();
};

// Gives Bitmap storage of Width x Height in Format, with an alpha channel when Alpha, whose
// every byte is Fill; a reader's Allocate of that size and format keeps it, as it keeps the
// storage of a picture loaded before, so whatever a reader leaves alone of it shows.
constexpr Byte UsedByte = 0xA5;
void GiveUsedStorage(TMXORVBitmap& Bitmap, Integer Width, Integer Height, TMXORVPixelFormat Format, bool Alpha,
                     Byte Fill = UsedByte);

// Whether every byte of rows First to Last - 1 of Bitmap, and of its alpha channel when it
// has one, is 0.
testing::AssertionResult RowsAreZero(TMXORVBitmap& Bitmap, Integer First, Integer Last);

// Red, green, blue and alpha (255 without an alpha channel) of a pixel of any 8-bit-per-channel
// format the readers deliver (ie24RGB, ie1g, ie8g, ie8p, ieCMYK by the engine's formula).
std::array<Byte, 4> PixelRGBA(TMXORVBitmap& Bitmap, Integer X, Integer Y);

// Largest difference of any channel between the bitmap and the reference (RGB, or RGBA when
// CompareAlpha), over all pixels.
int MaxDifference(TMXORVBitmap& Bitmap, const TRefImage& Reference, bool CompareAlpha);

// exiftool's check of a JPEG file's metadata against the EXIF standard: "OK", or the number of
// warnings and each warning, one a line.
std::string ExiftoolValidation(const std::string& JpegFile);
// The same for an EXIF APP1 payload, in a libjpeg-made Width x Height JPEG of its own.
std::string ExiftoolValidation(const std::vector<Byte>& ExifBlock, Integer Width, Integer Height);

// A 24-bit picture with smooth gradients and some edges, as JPEG tests want.
void FillTestPicture(TMXORVBitmap& Bitmap, Integer Width, Integer Height);
// The same picture as RGB rows (red first) for libjpeg.
std::vector<Byte> TestPictureRGB(Integer Width, Integer Height);

// A writer's answers to what it cannot write: an empty picture writes nothing, and a stream
// that takes 100 bytes and no more ends the save; both set Aborting. Save writes the picture
// to the stream with a record of its own.
using TWriterCall = std::function<void(TStream& Stream, TMXORVBitmap& Picture, TMXORVProgressRec& Progress)>;
void ExpectEmptyAndShortSavesFail(const TWriterCall& Save);

// What a header tells of the picture, equal in two records: size, bits and samples, resolution,
// palette and image count (a parameter-only read against a full load).
void ExpectSameImageParams(const TIOParamsVals& Expected, const TIOParamsVals& Actual);
