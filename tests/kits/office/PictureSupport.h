// Fixtures of the office kit's tests, built into the test program as
// resources (data/*.png, data/*.bmp), and a bitmap to draw on.
#pragma once

#include <memory>
#include <string>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Graphic.h"

class THeadlessBackend;
class TControl;

// The bytes of a fixture: QUAD (2 x 2 RGBA: red, green / blue, white at alpha
// 128), BLUE (8 x 8 opaque blue PNG), KEYED (3 x 2 BMP, bottom-left and top-right magenta), TRUNCATED (QUAD
// cut after 45 bytes), HUGE (a PNG header of 100000 x 100000), BTFULL (the
// slideshow button's 24 x 24 picture).
std::string Fixture(const std::string& name);
class TGDIPPicture;
// A fixture loaded into a picture as a program loads a file: its change event fires.
void LoadFixture(TGDIPPicture& picture, const std::string& name);

// A graphic's stored data (its "Data") read from bytes, and written back.
void ReadStored(TGraphic& graphic, const std::string& bytes);
std::string Stored(const TGraphic& graphic);

// A 32-bit bitmap filled with one colour whose canvas has a device frame, as
// a window's device context has.
struct TDrawTarget {
  TDrawTarget(int width, int height, TColor background);
  TBitmap Bitmap;
  TCanvas* Canvas;
  TColor At(int x, int y) const;
};

// The pixels of a control as its window last presented them.
std::unique_ptr<TBitmap> ControlPicture(const THeadlessBackend& backend, TControl* control);
// How many pixels of the bitmap (inside rect, or all of it) satisfy the test.
int CountPixels(const TBitmap& b, bool (*test)(TColor), const TRect* rect = nullptr);
