// The PCX writer: ie1g as 1 bit in one plane, ie8p as 8 bits with its colours after the pixels
// (ie8g with a grey ramp), ie24RGB as three planes of 8 bits; a picture of any other format goes
// through an ie24RGB copy. The record gives the header's version (PcxVersion; 5 when it holds
// none of 0 to 5), the run-length coding (PcxEncoding 1, else none) and the resolution.
//
// A picture the header cannot describe (PcxWritable) writes nothing and sets the aborting
// byte; so does a short write, which ends the save.
#pragma once

#include "engine/bitmap/Bitmap.h"
#include "engine/metadata/IOParams.h"
#include "platform/rtl/Streams.h"

// False for an empty picture, one beyond the format's 65535 x 65535, and one whose lines hold
// more bytes than the header's 16-bit field counts: above 65534 pixels at 8 bits a plane.
bool PcxWritable(TMXORVBitmap& Bitmap);
void SavePcx(TStream& Stream, TMXORVBitmap& Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress);
