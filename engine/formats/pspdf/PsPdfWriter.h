// PostScript (Level 2) and PDF (1.4) files of one page holding the picture: at its resolution
// (the record's DpiX and DpiY, the engine default below 1), centred on the record's paper size
// and shrunk to fit it. ie24RGB pictures are written as RGB, ie1g ones as one bit a pixel; any
// other format, an empty picture or a paper size below 1 point write nothing and set the
// aborting byte, as does a short write (the output then ends where it failed).
//
// PostScript: PsPaperWidth x PsPaperHeight points, the title PsTitle (its control characters
// dropped), the data ASCII85-coded after the compression PsCompression:
//   0 none, 1 run-length, 2 JPEG (ie24RGB pictures; ie1g ones run-length).
// PDF: PdfPaperWidth x PdfPaperHeight points, the document information from PdfTitle,
// PdfAuthor, PdfSubject, PdfKeywords, PdfCreator and PdfProducer (empty ones left out), the
// data after the compression PdfCompression:
//   0 none, 1 Flate, 2 JPEG (ie24RGB pictures; ie1g ones Flate).
// A JPEG is baseline YCbCr at the record's JpegQuality. Other compression codes write nothing
// and set the aborting byte.
#pragma once

#include "engine/bitmap/Bitmap.h"
#include "engine/metadata/IOParams.h"
#include "platform/rtl/Streams.h"

enum : Byte { PageUncompressed = 0, PageLossless = 1, PageJpeg = 2 };

void SavePs(TStream& Stream, TMXORVBitmap& Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress);
void SavePdf(TStream& Stream, TMXORVBitmap& Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress);
