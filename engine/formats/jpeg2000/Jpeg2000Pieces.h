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
// A band holds at least this many samples (all components together) and this many rows of the
// finest subbands' code-blocks (384 rows of 64-sample blocks): each band's decoder reads its
// tiles' whole coded data, and the code-blocks a band shares with the next are decoded by both.
constexpr Int64 Jpeg2000BandSamples = Int64(1) << 20;
constexpr Int64 Jpeg2000BandBlockRows = 3;
// The decoders running at once hold at most this many times what one decoder of the whole
// picture holds (its samples at 4 bytes, the coded data and the tile grid), so that with the
// bitmap (at most 2 bytes a sample) a load takes at most twice that decoder's memory.
constexpr double Jpeg2000DecodersMemory = 1.5;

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
// tile then equals its whole decoding) and dense (a bit a sample or more), those areas in bands
// of rows. Pieces meet only on tile edges and rows that lie on every component's sample grid,
// so that every pixel's samples come from one piece. Otherwise one piece, the whole picture.
TJpeg2000Cut CutJpeg2000(const TJpeg2000Header& Header);

// How many decoders decode the pieces at once on Processors processors: no more than the
// pieces, and as many as hold together at most Jpeg2000DecodersMemory times what one decoder
// of the whole picture holds. At least 1.
Integer Jpeg2000Decoders(const TJpeg2000Header& Header, const TJpeg2000Cut& Cut, Integer Processors);
