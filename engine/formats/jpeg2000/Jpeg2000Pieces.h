// How a whole codestream's picture is cut into pieces, each decoded by a libopenjp2 decoder of
// its own, and how many of those decoders run at once. The cut follows the file alone (its tile
// grid, its picture's size, its coding), never the processors, so a picture comes out the same
// on any machine, a damaged one too: a piece the library fails on is lost whole, wherever the
// loading runs. The processors and the memory the decoders take only decide how many run at once.
//
// Why the pieces add up to exactly the picture one decoder of the whole file gives:
//  - a piece is an area of whole tiles, or a cell of one tile. Tiles are coded apart, so the
//    library's decoding of an area of whole tiles is its decoding of those tiles. Inside a tile,
//    the library decodes an area from the code-blocks around it, which equals its whole decoding
//    only under the reversible 5/3 wavelet (under the 9/7 one, samples near an area's edge come
//    out off by one): cells are cut only where every coding style the header walk met names the
//    5/3 wavelet and no marker segment the library does not step over could hide another
//    (TJpeg2000Header::Reversible);
//  - pieces meet only on lines that lie on every component's sample grid, so each sample of a
//    subsampled component falls in exactly one piece, and the bitmap shows at each pixel the
//    sample at or before it, which lies in the pixel's own piece (Jpeg2000Bitmap.h);
//  - a piece is taken only when the library gave exactly its area's samples, with the picture's
//    components (TJpeg2000Bitmap::Fits); else its area is lost and cleared, as one decoder that
//    failed would leave it.
//
// What the pieces cost, against one decoder of the whole picture: every decoder of a piece sets
// up the tile grid, and every decoder of a cell reads its tile's whole coded data, sets up all of
// its code-blocks and precincts and reads all of its packet headers, and decodes the code-blocks
// along the cell's edges that its neighbours decode too. So a tile is cut into cells only where
// that pays (CutJpeg2000): where the cells, decoded one after another, cost little more than one
// decoder, and where enough of them fit in memory at once to take less time on several
// processors than one decoder on one.
#pragma once

#include <vector>

#include "engine/formats/jpeg2000/Jpeg2000Header.h"
#include "platform/rtl/Types.h"

// At most this many pieces: each decoder reads the main header, sets up the tile grid and steps
// over every tile-part.
constexpr Int64 Jpeg2000MostPieces = 32;
// A load takes at most this many times what one decoder of the whole picture holds: the bitmap
// and the decoders running at once.
constexpr double Jpeg2000LoadMemory = 2;
// Decoded one after another, the cells of a tile may cost at most this many times the work of
// one decoder of the tile (Jpeg2000Pieces.cpp says how the work is counted).
constexpr double Jpeg2000MostCellWork = 1.2;

// An area of the reference grid, from X0, Y0 up to X1, Y1.
struct TJpeg2000Area {
  Int64 X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
};

struct TJpeg2000Cut {
  std::vector<TJpeg2000Area> Pieces;  // area by area (rows of tiles from the top, each from the
                                      // left), a tile's cells in rows from its top
  Int64 PieceBytes = 0;               // what the decoder of the largest piece holds at most
};

// What one decoder spends on setting up the tile grid, and what all decoders at once may spend on
// it (Jpeg2000Reader.h).
Int64 Jpeg2000TileSpend(const TJpeg2000Header& Header);
Int64 Jpeg2000TileBudget(const TJpeg2000Header& Header);

// What one libopenjp2 decoder of the whole picture holds, at most: its samples at 4 bytes, the
// coded data, the tile grid and the code-blocks and precincts of the tile it decodes.
Int64 Jpeg2000DecoderBytes(const TJpeg2000Header& Header);

// The bytes of the bitmap the picture loads into: with the file's own depth (Native) or in 24
// bits, with an alpha channel where the picture has one.
Int64 Jpeg2000BitmapBytes(const TJpeg2000Header& Header, bool Native);

// The pieces of a codestream whose tile-parts lead to its EOC marker: areas of whole tiles, as
// many as the grid's setting up, once for each, leaves within the decoded picture's bytes, up to
// Jpeg2000MostPieces. Where the areas are single tiles of reversible data coded at a bit a sample
// or more, the tiles are cut into the same number of cells across and down, each tile only where
// its cells cost at most Jpeg2000MostCellWork times one decoder of it. Of the cuts whose pieces,
// as many at once as the memory allows, take at most 0.8 times the time of the areas uncut, the
// one whose time one piece after another and time with its pieces at once, each against the
// areas uncut, add up to least. Otherwise one piece, the whole picture.
TJpeg2000Cut CutJpeg2000(const TJpeg2000Header& Header);

// The same areas of whole tiles, each tile where cells are exact cut into (up to) CellsAcross x
// CellsDown cells whatever they cost: cells of any layout, to be checked against one decoder.
TJpeg2000Cut CutJpeg2000(const TJpeg2000Header& Header, Int64 CellsAcross, Int64 CellsDown);

// How many decoders decode the pieces at once on Processors processors: no more than the
// pieces, and as many as fit, beside a bitmap of BitmapBytes, in Jpeg2000LoadMemory times what
// one decoder of the whole picture holds. At least 1.
Integer Jpeg2000Decoders(const TJpeg2000Header& Header, const TJpeg2000Cut& Cut, Integer Processors,
                         Int64 BitmapBytes);
