// Windows icon (ICO) and cursor (CUR) files: a directory of images, each a DIB of 1 to 32 bits
// followed by its 1-bit AND mask, or a whole PNG file.
//
// The image IcoImageIndex (CurImageIndex for a cursor) of the directory is read: a DIB into
// the engine format that keeps it (DibReader.h) with its transparency as an 8-bit Mask (the
// alpha bytes of a 32-bit image that has any, else the AND mask: a set bit is transparent); a
// PNG entry through the PNG reader, which gives the bitmap its alpha channel itself. The
// record gets the image's size, depth, palette and ImageCount (the directory's images); a
// cursor's hot spot goes to CurHotX and CurHotY. LoadCur also reads a file whose directory is an
// icon's, as that icon (the file's name chose the reader); LoadIco reads icons only.
//
// A directory or entry that does not hold together, an index outside the directory, a picture
// beyond the readers' limits or a DIB image whose bitmap and mask its data could not fill
// (PixelBudget.h) sets the aborting byte before anything is allocated;
// data that end early set it and keep the rows read: when the image's rows end early (and its
// AND mask with them) the rows read are opaque, the rows never reached 0 and transparent.
#pragma once

#include <memory>

#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Mask.h"
#include "engine/metadata/IOParams.h"
#include "platform/rtl/Streams.h"

void LoadIco(TStream& Stream, TMXORVBitmap& Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress,
             std::unique_ptr<TMXORVMask>& Mask);
void LoadCur(TStream& Stream, TMXORVBitmap& Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress,
             std::unique_ptr<TMXORVMask>& Mask);
