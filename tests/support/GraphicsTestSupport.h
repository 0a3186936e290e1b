// Helpers for tests of drawing code: pictures written as PNG files (through
// libpng, for looking at them) and compact pixel checks.
#pragma once

#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"

// Writes the bitmap as an 8-bit RGB PNG file.
void WritePng(const TBitmap& bitmap, const std::string& path);
// Where tests leave pictures worth a look: $PIXOLEN_ARTIFACTS, else the
// system's temporary folder; the file name is returned in full.
std::string ArtifactPath(const std::string& name);

// The colour (0x00BBGGRR) of pixel (x, y) of the bitmap, whatever its depth.
TColor PixelColor(const TBitmap& bitmap, int x, int y);
// The rows of the bitmap as text: one character per pixel, `on` where the
// pixel has colour c, '.' elsewhere.
std::vector<std::string> Mask(const TBitmap& bitmap, TColor c, char on = '#');
// The bounding box of the pixels inside r whose colour passes the test;
// Left > Right when none does.
TRect PixelBox(const TBitmap& bitmap, const TRect& r, bool (*test)(TColor));
