// The camera RAW reader: the raw files of digital cameras (and DNG) through LibRaw, developed
// with the record's options into an ie24RGB or, with RawOutputBitsPerSample 16, an ieRGB48
// bitmap. The record's options map onto LibRaw's:
//   RawGamma            the gamma curve's power (LibRaw's toe slope stays); 0 or less: LibRaw's
//   RawBrightness       brightness; 0 or less: LibRaw's
//   RawRedScale,        red and blue multipliers over the daylight (with RawUseCameraWB the
//   RawBlueScale          camera's) white balance; not with RawUseAutoWB
//   RawQuickInterpolate bilinear interpolation, else LibRaw's default (AHD)
//   RawUseAutoWB, RawUseCameraWB, RawFourColorRGB, RawHalfSize   as named
//   RawUserBlack        the black level when above 0, else the file's
// RawCamera gets the camera's make and model, the record's EXIF fields those of the TIFF
// structure most raw files hold (Width, Height, BitsPerSample and SamplesPerPixel describe the
// developed picture). The embedded thumbnail, a JPEG read through the engine's JPEG reader or
// 8-bit RGB, becomes the picture with RawExifThumbnailOnly, and ExifThumbnail with
// RawGetExifThumbnail. With ParamsOnly, or without a bitmap, no pixels are developed.
//
// A file LibRaw does not read, a raw or developed size beyond the readers' limits, raw data
// more than the file could code (at JPEG's best, lossy DNG's compression), or an error of the
// library sets the aborting byte before the bitmap is touched; data that end early or are
// damaged set it after developing what there is.
#pragma once

#include "engine/metadata/IOParams.h"
#include "platform/rtl/Streams.h"

class TMXORVBitmap;

void LoadCameraRaw(TStream& Stream, TMXORVBitmap* Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress,
                   bool ParamsOnly);
