// Outside programs' views of BMP, ICO and CUR files, of raw pixel data and of damaged files,
// for the readers' and writers' tests: Pillow (image_reference.py), ImageMagick, netpbm and
// djpeg, each as RGBA rows.
#pragma once

#include <string>
#include <vector>

#include "engine/bitmap/Bitmap.h"
#include "tests/engine/support/CodecReference.h"

struct TPillowPicture {
  TRefImage Image;  // RGBA
  std::string Mode;
  Integer DpiX = 0, DpiY = 0;
  std::string Sizes;  // an icon's image sizes, "16x16 32x32", sorted
};
// Pillow's decoding; for an icon the image of Width x Height. Raises std::runtime_error when
// Pillow cannot read the file.
TPillowPicture PillowPicture(const std::string& Path, Integer Width = 0, Integer Height = 0);
// Pillow's decoding of a damaged or cut file: what it decodes before the damage, the rest of
// the picture 0.
TRefImage PillowDamagedPicture(const std::vector<Byte>& File);

// ImageMagick's decoding (its first image, or Path's "[N]" one) as RGBA of the size given;
// an empty image when it refuses the file or gives another size.
TRefImage MagickPicture(const std::string& Path, Integer Width, Integer Height);

// A netpbm program's output (PBM, PGM, PPM or PAM) as RGBA; empty when it fails.
TRefImage NetpbmPicture(const std::vector<std::string>& Command);

// djpeg's decoding, also of a damaged file (its warnings are no failure) as RGBA; an empty
// image when it fails.
TRefImage DjpegPicture(const std::string& Path);

// ImageMagick's convert with Args; its standard output.
std::string MagickOutput(const std::vector<std::string>& Args);

// The bitmap's pixels (any format PixelRGBA reads) as RGBA rows.
TRefImage RgbaPicture(TMXORVBitmap& Bitmap);

// The largest channel difference between the bitmap (its alpha channel too) and an RGBA
// reference of its size; with CompareAlpha the alpha counts, and pixels transparent in both
// are compared by their alpha alone. 999 when the sizes differ.
int MaxRgbaDifference(TMXORVBitmap& Bitmap, const TRefImage& Reference, bool CompareAlpha);
