// Resizing of engine bitmaps with the fourteen resampling filters: the dispatcher and the
// routines for each kind of source (24-bit colour, 1-bit, 8-bit grey). Targets are allocated
// by the caller at the new size; every routine takes the sizes from Source and Target as they
// stand and does nothing when either has no width or height.
#pragma once

#include "engine/base/ProgressEvent.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/ResampleFilter.h"

// The size the processing component resizes a W x H picture to when asked for NewWidth x
// NewHeight: -1 keeps the aspect ratio from the other side, 0 keeps the side, any other value
// is taken without its sign; at least 1 pixel. False (nothing to do) for an empty picture or
// when both values are negative.
bool ResampleSize(Integer W, Integer H, Integer NewWidth, Integer NewHeight, Integer& Width, Integer& Height);

// Resizes Source into Target (already at the new size), alpha channel included. Fully
// transparent pixels of an ie24RGB Source are first made grey (128, 128, 128) in Source itself,
// so that filters spread grey rather than hidden colours. An ie1g Source gives an ie1g Target
// for the projection filters and an ie24RGB one for the other filters but rfNone; ie24RGB and
// ie8g are filtered; the other formats are resized by nearest neighbour, whatever the filter.
void ResampleBitmap(TMXORVBitmap& Source, TMXORVBitmap& Target, TResampleFilter Filter, TObject* Sender,
                    const TMXORVProgressEvent& Progress);

// Every pixel of an ie24RGB bitmap whose alpha is 0 becomes Colour; other formats are left alone.
void FillTransparentPixels(TMXORVBitmap& Bitmap, TRGB Colour);

// Target pixel (i, l) is Source pixel (Trunc(W / w x i), Trunc(H / h x l)); both in one format.
void ResampleNearest(TMXORVBitmap& Source, TMXORVBitmap& Target, TObject* Sender,
                     const TMXORVProgressEvent& Progress);

// The 24-bit column of the filter table; nothing unless Source is ie24RGB. Target is made
// ie24RGB (ie1g for the projection filters) when it is not.
void Resample24(TMXORVBitmap& Source, TMXORVBitmap& Target, TResampleFilter Filter, TObject* Sender,
                const TMXORVProgressEvent& Progress);
// The 1-bit column: ie1g Target for rfNone and the projections, an ie24RGB grey one otherwise.
void Resample1Bit(TMXORVBitmap& Source, TMXORVBitmap& Target, TResampleFilter Filter);
// The 8-bit grey column (alpha channels and masks); both bitmaps ie8g, otherwise nothing.
void ResampleGray8(TMXORVBitmap& Source, TMXORVBitmap& Target, TResampleFilter Filter);

// Box average of the 1-bit rectangle (X0, Y0)-(X1, Y1), corners included, into the whole of an
// ie24RGB Target: each channel is 255 x (set bits) div (pixels) of the block under the pixel.
void Resample1BitToGray(TMXORVBitmap& Source, Integer X0, Integer Y0, Integer X1, Integer Y1,
                        TMXORVBitmap& Target);

// Interpolation in fixed point when enlarging, averaging when reducing (rfFastLinear).
void ResampleFastLinear24(TMXORVBitmap& Source, TMXORVBitmap& Target, TObject* Sender,
                          const TMXORVProgressEvent& Progress);
void ResampleFastLinearGray8(TMXORVBitmap& Source, TMXORVBitmap& Target, TObject* Sender,
                             const TMXORVProgressEvent& Progress);
// 1-bit into an ie24RGB grey Target: interpolated when either axis enlarges, else box-averaged.
void ResampleFastLinear1Bit(TMXORVBitmap& Source, TMXORVBitmap& Target, TObject* Sender,
                            const TMXORVProgressEvent& Progress);

// 1-bit (and ie24RGB) into 1-bit keeping thin black lines (KeepWhite false) or white ones.
void Project1Bit(TMXORVBitmap& Source, TMXORVBitmap& Target, bool KeepWhite, TObject* Sender,
                 const TMXORVProgressEvent& Progress);
void Project24To1Bit(TMXORVBitmap& Source, TMXORVBitmap& Target, bool KeepWhite, TObject* Sender,
                     const TMXORVProgressEvent& Progress);

// Area-weighted mean of bilinear or bicubic interpolated values (rfBilinear, rfBicubic).
void ResampleAreaInterpolate(TMXORVBitmap& Source, TMXORVBitmap& Target, bool Bicubic, TObject* Sender,
                             const TMXORVProgressEvent& Progress);
