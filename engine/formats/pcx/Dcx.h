// DCX files: a table of up to 1023 page offsets after the number 987654321, each page a PCX
// picture (PcxReader.h, PcxWriter.h). Offsets count from the DCX's first byte.
//
// LoadDcx reads page DcxPageIndex of the record (a page's data end where the next page starts,
// or at the end of the stream) and sets ImageCount to the number of pages; ParamsOnly as for
// LoadPcx. A table that does not start with the number, holds no page, or names an offset
// outside the stream or inside the table itself, and a page index outside the table, set the
// aborting byte before anything is read. SaveDcx writes the picture as the one page of a full
// 1024-entry table; a picture that no PCX page holds (PcxWritable) writes nothing and sets the
// aborting byte.
#pragma once

#include "engine/bitmap/Bitmap.h"
#include "engine/metadata/IOParams.h"
#include "platform/rtl/Streams.h"

constexpr Cardinal DcxMagic = 987654321;
constexpr Integer DcxMaxPages = 1023;

void LoadDcx(TStream& Stream, TMXORVBitmap& Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress,
             bool ParamsOnly);
void SaveDcx(TStream& Stream, TMXORVBitmap& Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress);
