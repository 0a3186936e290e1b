// Rotation of engine bitmaps by any angle in degrees; a positive angle turns the picture
// counter-clockwise as shown. Quarter turns move pixels exactly; other angles use three shears
// with optional linear blending (24-bit and 8-bit), inverse mapping with bilinear or bicubic
// sampling, or nearest-pixel inverse mapping.
#pragma once

#include "engine/base/NumericHelpers.h"
#include "engine/base/ProgressEvent.h"
#include "engine/bitmap/Bitmap.h"

// Quarter turns of Source into Target, which is reallocated H x W in Source's format with its
// palette. CCW moves the top-left pixel to the bottom-left, CW to the top-right. The RGB pair
// moves 3-byte pixels, the gray pair 1-byte pixels; RotateQuarter moves pixels of any whole
// number of bytes.
void RotateRGB90CCW(TMXORVBitmap& Source, TMXORVBitmap& Target);
void RotateRGB90CW(TMXORVBitmap& Source, TMXORVBitmap& Target);
void RotateGray90CCW(TMXORVBitmap& Source, TMXORVBitmap& Target);
void RotateGray90CW(TMXORVBitmap& Source, TMXORVBitmap& Target);
void RotateQuarter(TMXORVBitmap& Source, TMXORVBitmap& Target, bool Clockwise);
// Target becomes Source turned by 180 degrees, same size, format and palette.
void RotateHalf(TMXORVBitmap& Source, TMXORVBitmap& Target);
// Turns a bitmap of a whole-byte format by Quarters x 90 degrees counter-clockwise (any
// integer, reduced modulo 4), exactly, in place; its alpha channel turns with it.
void TurnQuarters(TMXORVBitmap& Bitmap, Integer Quarters);

// True when the angle is a whole number divisible by 90.
bool IsMultipleOf90(double Angle);

// ie24RGB by three shears (any other format goes to RotateBitmap1BitNearest, white background
// when the background's channels are all non-zero).
void RotateBitmap(TMXORVBitmap& Bitmap, bool Antialias, TObject* Sender, double Angle, TRGB Background,
                  const TMXORVProgressEvent& OnProgress);
// The same for ie8g and ie8p; other formats are left alone.
void RotateBitmap8(TMXORVBitmap& Bitmap, bool Antialias, Byte Background, double Angle,
                   const TMXORVProgressEvent& OnProgress, TObject* Sender);

// Nearest-pixel inverse mapping of 1-bit and 8-bit (ie8g, ie8p) bitmaps; exact for 90, -90,
// 270, 180 and -180.
void RotateBitmap1BitNearest(TMXORVBitmap& Bitmap, bool WhiteBackground, const TMXORVProgressEvent& OnProgress,
                             TObject* Sender, double Angle);
void RotateBitmap8Nearest(TMXORVBitmap& Bitmap, Byte Background, double Angle);

// Inverse mapping over a 3-pixel background border: nearest pixel for every whole-byte format,
// bilinear (Method 1) or bicubic (Method 2) sampling for ie24RGB and for ie8g/ie8p.
void RotateBitmapNearest(TMXORVBitmap& Bitmap, TColor Background, TObject* Sender, double Angle,
                         const TMXORVProgressEvent& OnProgress);
void RotateBitmapSampled(TMXORVBitmap& Bitmap, TColor Background, Byte Method, double Angle,
                         const TMXORVProgressEvent& OnProgress, TObject* Sender);
void RotateBitmap8Sampled(TMXORVBitmap& Bitmap, Byte Background, Byte Method, double Angle);
