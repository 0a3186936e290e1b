// The PCX, DCX, TGA, PBM/PGM/PPM and WBMP readers and writers as their tests call them (on bytes,
// the reader's mask becoming the alpha channel as the IO component makes it), and the outside
// views the tests need beside PictureReferences.h: 16-bit samples, ImageMagick and netpbm runs.
#pragma once

#include <string>
#include <vector>

#include "engine/bitmap/Bitmap.h"
#include "engine/metadata/IOParams.h"
#include "platform/rtl/Streams.h"
#include "tests/engine/support/CodecReference.h"
#include "tests/engine/support/IOTestSupport.h"

enum class TRaster { Pcx, Dcx, Tga, Pxm, Wbmp };

// Reads Bytes into Read's bitmap and record with the format's reader.
void ReadRaster(TRaster Format, const std::vector<Byte>& Bytes, TReadTarget& Read, bool ParamsOnly = false);
// The format's writer on Stream (TGA: the alpha channel as its mask).
void SaveRaster(TRaster Format, TStream& Stream, TMXORVBitmap& Picture, TIOParamsVals& Params,
                TMXORVProgressRec& Progress);
// What the format's writer makes of Picture with Params; Aborting gets the writer's aborting
// byte.
std::vector<Byte> WriteRaster(TRaster Format, TMXORVBitmap& Picture, TIOParamsVals& Params, Byte* Aborting = nullptr);

// The 16-bit samples of an ie16g or ieRGB48 bitmap (red, green, blue), rows top first.
std::vector<Word> Samples16(TMXORVBitmap& Bitmap);
// ImageMagick's decoding at 16 bits a sample, Map "gray" or "rgb"; empty when it fails.
std::vector<Word> MagickSamples16(const std::string& Path, const std::string& Map);
// ImageMagick's convert with Args, failing the test when it fails.
void Magick(const std::vector<std::string>& Args);
// Runs Command through sh, failing the test when it fails.
void Shell(const std::string& Command);
