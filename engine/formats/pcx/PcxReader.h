// The PCX reader: PC Paintbrush pictures of the layouts of PcxFormat.h, run-length coded or not,
// into the engine bitmap: ie1g for black and white (set bits white, whatever colours the header
// holds), ie8p for 4 to 16 colours and for 8 bits with their 256 colours, ie8g for 8 bits without
// them, ie24RGB for three planes of 8 bits.
//
// DataLength bounds the data from the stream's position; it may run past the stream's end (the
// reader then stops there), and an 8-bit picture's colours are looked for in the last 769 bytes
// before that end. Fills the parameter record's Width, Height, BitsPerSample (1, 2 to 4 for the
// planes of bits, 2, 4 or 8) and SamplesPerPixel (1, 3 for RGB), DpiX and DpiY, Palette (the
// colours an ie8p picture uses), PcxVersion, PcxEncoding and PcxPlanes. With ParamsOnly it stops
// there and leaves the bitmap alone.
//
// A header that is not PCX, a layout not listed, a picture beyond the readers' limits or data
// too short for the budget of PixelBudget.h set the aborting byte before anything is allocated;
// data that end early set it and keep the rows read (the rest index 0, black).
#pragma once

#include "engine/bitmap/Bitmap.h"
#include "engine/metadata/IOParams.h"
#include "platform/rtl/Streams.h"

void LoadPcx(TStream& Stream, TMXORVBitmap& Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress,
             bool ParamsOnly, Int64 DataLength);
