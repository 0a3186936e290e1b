// The JPEG 2000 reader: JP2 files and bare codestreams, told apart by their signature, decoded
// through libopenjp2 into the engine bitmap.
//
// Pictures of 1 to 4 components: grey, grey and alpha, RGB, RGB and alpha (a JP2 palette
// expanded; sYCC, and codestreams of three or more components whose first is whole and the
// next subsampled, converted to RGB), of 1 to 16 bits a sample (signed ones moved up by half
// their range), subsampled components upsampled. A one-component 1-bit picture loads as ie1g;
// other pictures as ie24RGB (samples scaled to 8 bits), or with the record's
// NativePixelFormat in the file's own depth: grey as ie8g or ie16g, colour as ie24RGB or
// ieRGB48 (up to 8 bits scaled to 8, above to 16). Alpha goes into the alpha channel.
//
// Fills the record's Width, Height, BitsPerSample, SamplesPerPixel (after the palette), DpiX
// and DpiY (a JP2 resolution box's, the capture resolution first; 0 without one) and empties
// its palette. With ParamsOnly, or without a bitmap, nothing more is done.
//
// A header that does not hold together, a size beyond the readers' limits, more samples than
// the data could code (MaxJpeg2000SamplesPerByte), a tile grid whose setting up would cost the
// library more than the picture warrants (Jpeg2000TileComponentBytes), a tile-part longer than
// the picture could need (MaxJpeg2000BytesPerSample) or shorter than its own header, more than
// four components in the codestream or out of its palette, a precision or colour space not
// mapped above, or a library error on the whole picture sets the aborting byte before the bitmap
// is touched. The library is handed only the bytes our walk over the codestream checked, and
// never decodes with its own worker threads (they race on damaged data): a whole codestream is
// cut by the file alone into pieces (Jpeg2000Pieces.h), each decoded by a decoder of its own,
// several at once on the processors the process may use, and written straight into the bitmap;
// a piece the library fails on stays 0 and sets the aborting byte. A codestream cut short or
// damaged (its tile-parts do not lead to its EOC marker) is decoded whole by one decoder, keeps
// what was decoded and sets the aborting byte too; when its checked bytes end inside its last
// tile-part's header or right after its SOD marker, or the library fails on it, the tiles before
// that tile-part are decoded without it.
#pragma once

#include "engine/metadata/IOParams.h"
#include "platform/rtl/Streams.h"

class TMXORVBitmap;

// JPEG 2000 can code an area of one colour in next to nothing, so a header's size has no firm
// bound in the bytes behind it; headers asking the library for more samples than this many a
// byte of the data (over 8000 to 1 for 8-bit samples) are taken for hostile.
constexpr Int64 MaxJpeg2000SamplesPerByte = 8192;
// Coded data never take more than a few bytes a sample, even for noise at 16 bits; a tile-part
// header claiming more (the library would allocate it at once) is hostile too.
constexpr Int64 MaxJpeg2000BytesPerSample = 4;
// libopenjp2 (2.5) sets up every tile of the grid before it reads one: measured, 8.9 KB a tile
// and 1.1 KB a tile and component, and 0.1 to 0.15 ms a tile, for each decoder. All decoders at
// once may spend at most Jpeg2000TileSpendPerPictureByte times the decoded picture's bytes (4 a
// sample, as the library holds them) and Jpeg2000TileSpendBase more on that, so a cut file of
// many small tiles still shows those it holds.
constexpr Int64 Jpeg2000TileBytes = 9 * 1024;
constexpr Int64 Jpeg2000TileComponentBytes = 1152;
constexpr Int64 Jpeg2000TileSpendPerPictureByte = 10;
constexpr Int64 Jpeg2000TileSpendBase = Int64(100) << 20;

void LoadJpeg2000(TStream& Stream, TMXORVBitmap* Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress,
                  bool ParamsOnly);
