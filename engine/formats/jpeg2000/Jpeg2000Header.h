// What a JPEG 2000 file says of its picture before libopenjp2 sees it: the JP2 boxes around
// the codestream (where the codestream lies, its palette, its resolution), the codestream's
// SIZ marker (size, components, precisions, subsampling, tiles), and its tile-parts: the main
// header's marker segments stepped over by their lengths, the tile-parts by theirs up to the EOC
// marker, so that the library is handed only the bytes walked over.
// Read by our own bounded walk, so that the sizes are checked before the library allocates
// anything for them.
#pragma once

#include <vector>

#include "platform/rtl/Streams.h"
#include "platform/rtl/Types.h"

struct TJpeg2000Component {
  Integer Precision = 0;  // bits, 1 to 38
  bool Signed = false;
  Integer Dx = 1;  // subsampling, 1 to 255
  Integer Dy = 1;
};

// A / B rounded up, for sizes on the reference grid (B > 0, A >= 0).
inline Int64 CeilDiv(Int64 A, Int64 B) { return (A + B - 1) / B; }

// What sets how many code-blocks and precincts a decoder sets up for a tile, and how many packet
// headers it reads: of all the COD and COC marker segments walked over, the most decomposition
// levels and layers, the smallest code-blocks and, counted from the highest resolution down, the
// smallest precincts (size exponents; 15 where none are named). No tile-component costs more
// than these give.
struct TJpeg2000Blocks {
  static constexpr Integer MostLevels = 32;
  Integer Levels = 0;
  Integer Layers = 1;
  Integer BlockX = 15, BlockY = 15;
  Byte PrecinctX[MostLevels + 1], PrecinctY[MostLevels + 1];
  TJpeg2000Blocks() {
    for (Integer d = 0; d <= MostLevels; ++d) PrecinctX[d] = PrecinctY[d] = 15;
  }
};

struct TJpeg2000Header {
  bool Jp2 = false;           // the JP2 file format, else a bare codestream
  Int64 CodestreamBox = -1;   // where a JP2 file's codestream box starts, from the data's start
  Int64 CodestreamStart = 0;  // where the codestream (its SOC marker) starts
  Int64 CodestreamEnd = 0;    // where the codestream ends, from the data's start: its box's end
                              // (a box running past the data ends with them), or a bare one's
                              // EOC marker's (else the data's end)
  Int64 CheckedEnd = 0;       // where the walk stopped, from the data's start: just past the EOC
                              // marker, where the data or the box end, or where the segments or
                              // tile-parts, stepped over by their lengths, lead to no marker
  bool Whole = false;         // its tile-parts, stepped over by their lengths, lead to its EOC
                              // marker: no tile-part is cut short
  Int64 X0 = 0, Y0 = 0;       // the image area on the reference grid
  Int64 X1 = 0, Y1 = 0;
  std::vector<TJpeg2000Component> Components;
  Int64 Samples = 0;          // of all components together
  Int64 Tiles = 0;            // of the tile grid (-1 beyond 63 bits)
  Int64 TileX0 = 0, TileY0 = 0;  // the tile grid's origin and tile size
  Int64 TileWidth = 1, TileHeight = 1;
  Integer PaletteColumns = 0; // a JP2 palette's output components (0: none)
  Integer PaletteBits = 0;    // the precision of its first
  Integer DpiX = 0;           // a JP2 resolution box's (capture, else display); 0 for none
  Integer DpiY = 0;
  Int64 LongestTilePart = 0;   // bytes, of the tile-parts walked over
  Int64 LargestTileBytes = 0;  // the most bytes the tile-parts walked over give one tile
  bool TilePartInsideHeader = false;  // a tile-part's length ends inside its own header
  Int64 LastTilePart = -1;     // where the last tile-part walked over starts (its SOT marker)
  Int64 LastTile = -1;         // where the tile-parts of the last tile named start
  bool LastTilePartWithoutData = false;  // the checked bytes end inside its header or right
                                         // after a SOD marker
  Int64 ToEocLength = 0;       // a whole codestream's last tile-part of length 0 (it runs to the
                               // EOC marker): the length it has, else 0
  bool Reversible = false;     // every COD and COC marker segment of the headers walked over
                               // names the reversible 5/3 wavelet, and they hold no marker
                               // segment the library does not step over
  Integer CodeBlockWidth = 0;  // the widest and the tallest code-block they name, in samples
  Integer CodeBlockHeight = 0;
  TJpeg2000Blocks Blocks;
  Int64 Width() const { return X1 - X0; }
  Int64 Height() const { return Y1 - Y0; }
};

// True when the stream holds, from its position on, a JP2 file or a codestream whose SIZ
// marker holds together. The position is put back.
bool ReadJpeg2000Header(TStream& Stream, TJpeg2000Header& Header);
