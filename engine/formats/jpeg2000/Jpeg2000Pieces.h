// How a whole codestream's picture is cut into pieces, each decoded by a libopenjp2 decoder of
// its own, and how many of those decoders run at once. The cut follows the file alone (its tile
// grid, its picture's size, its coding), never the processors, so a picture comes out the same
// on any machine, a damaged one too: a piece the library fails on is lost whole, wherever the
// loading runs. The processors and the memory the decoders take only decide how many run at once.
#pragma once

#include <vector>

#include "engine/formats/jpeg2000/Jpeg2000Header.h"
#include "platform/rtl/Types.h"

// At most this many pieces: each decoder reads the main header, sets up the tile grid and steps
// over every tile-part.
constexpr Int64 Jpeg2000MostPieces = 32;
// A tile is cut into cells of at least this many code-block rows and columns of its finest
// subbands on a side (1280 pixels for 64-sample blocks). Every cell's decoder reads the tile's
// whole coded data, and the code-blocks along a cell's edges are decoded by both cells they
// serve; cells this large cost a 4000 x 3000 picture's 6 cells about a tenth more time than one
// decoder on one processor, and thin bands twice that.
constexpr Int64 Jpeg2000CellSteps = 10;
// A load takes at most this many times what one decoder of the whole picture holds (its samples
// at 4 bytes, the coded data and the tile grid): the bitmap and the decoders running at once.
constexpr double Jpeg2000LoadMemory = 2;

// An area of the reference grid, from X0, Y0 up to X1, Y1.
struct TJpeg2000Area {
  Int64 X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
};

struct TJpeg2000Cut {
  std::vector<TJpeg2000Area> Pieces;  // rows of pieces from the top, each row from the left
  Int64 PieceBytes = 0;               // what the decoder of the largest piece holds at most
};

// What one decoder spends on setting up the tile grid, and what all decoders at once may spend on
// it (Jpeg2000Reader.h).
Int64 Jpeg2000TileSpend(const TJpeg2000Header& Header);
Int64 Jpeg2000TileBudget(const TJpeg2000Header& Header);

// The pieces of a codestream whose tile-parts lead to its EOC marker: areas of whole tiles, as
// many as the grid's setting up, once for each, leaves within the decoded picture's bytes, up to
// Jpeg2000MostPieces; and where the data are reversible (5/3: the library's decoding of part of a
// tile then equals its whole decoding) and dense (a bit a sample or more), those areas in cells.
// Pieces meet only on lines that lie on every component's sample grid, so that every pixel's
// samples come from one piece. Otherwise one piece, the whole picture.
TJpeg2000Cut CutJpeg2000(const TJpeg2000Header& Header);

// How many decoders decode the pieces at once on Processors processors: no more than the
// pieces, and as many as fit, beside a bitmap of BitmapBytes, in Jpeg2000LoadMemory times what
// one decoder of the whole picture holds. At least 1.
Integer Jpeg2000Decoders(const TJpeg2000Header& Header, const TJpeg2000Cut& Cut, Integer Processors,
                         Int64 BitmapBytes);
