#include "engine/formats/jpeg2000/Jpeg2000Pieces.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "engine/formats/jpeg2000/Jpeg2000Reader.h"
#include "platform/rtl/SizeArith.h"

namespace {

// The common multiple of the components' subsampling across or down: a pixel's samples all lie in
// one piece when pieces meet on multiples of it (a pixel shows the sample at or before it).
Int64 SampleGrid(const TJpeg2000Header& H, bool Across) {
  Int64 grid = 1;
  for (const TJpeg2000Component& c : H.Components) grid = std::lcm(grid, Int64(Across ? c.Dx : c.Dy));
  return grid;
}

// What a piece's decoder holds, estimated from the piece's share of the picture's samples: the
// tile grid and one tile's coded data; for an area of whole tiles, its decoded samples and those
// of the tile being decoded, at 4 bytes; for a cell, the library's decoding of part of a tile
// holds about 9 bytes a sample (measured: the code-blocks', the wavelet's and its own copies at 4
// bytes, not all at once) of the cell and the code-block rows and columns around it (Margin).
Int64 PieceBytes(const TJpeg2000Header& H, const TJpeg2000Area& A, bool Cell, Int64 MarginX, Int64 MarginY) {
  const double perPixel = double(H.Samples) / (double(H.Width()) * double(H.Height()));
  double bytes = double(Jpeg2000TileSpend(H)) + double(H.LargestTileBytes);
  if (Cell) {
    bytes += 9 * perPixel * double(A.X1 - A.X0 + MarginX) * double(A.Y1 - A.Y0 + MarginY);
  } else {
    const double tile = double(std::min(H.TileWidth, H.Width())) * double(std::min(H.TileHeight, H.Height()));
    bytes += 4 * perPixel * (double(A.X1 - A.X0) * double(A.Y1 - A.Y0) + tile);
  }
  return Int64(std::min(bytes, double(std::numeric_limits<Int64>::max() / 2)));
}

// Lo to Hi cut into Count spans as even as edges allow: edges only on Step / 2 + K * Step (Step:
// a code-block row or column of the finest subbands, on every component's sample grid), the
// middle of such a block row, so that the cells on either side both decode one block row at each
// level, not two.
std::vector<Int64> Edges(Int64 Lo, Int64 Hi, Int64 Count, Int64 Step) {
  std::vector<Int64> edges = {Lo};
  for (Int64 k = 1; k < Count; ++k) {
    const Int64 edge = (Lo + (Hi - Lo) * k / Count) / Step * Step + Step / 2;
    if (edge >= edges.back() + Step && edge <= Hi - Step) edges.push_back(edge);
  }
  edges.push_back(Hi);
  return edges;
}

}  // namespace

Int64 Jpeg2000TileSpend(const TJpeg2000Header& H) {
  return SizeMul(H.Tiles, SizeAdd(Jpeg2000TileBytes, SizeMul(Int64(H.Components.size()), Jpeg2000TileComponentBytes)));
}

Int64 Jpeg2000TileBudget(const TJpeg2000Header& H) {
  return SizeAdd(SizeMul(SizeMul(H.Samples, 4), Jpeg2000TileSpendPerPictureByte), Jpeg2000TileSpendBase);
}

TJpeg2000Cut CutJpeg2000(const TJpeg2000Header& H) {
  TJpeg2000Cut cut;
  const TJpeg2000Area whole{H.X0, H.Y0, H.X1, H.Y1};
  cut.Pieces = {whole};
  constexpr Int64 most = std::numeric_limits<Integer>::max();
  const Int64 grid = Jpeg2000TileSpend(H);
  // The library takes areas in 32-bit coordinates.
  if (!H.Whole || H.Tiles < 1 || grid < 0 || H.X1 > most || H.Y1 > most || H.Samples < 1) return cut;
  // Every piece's decoder sets up the whole grid: all of them together spend at most the decoded
  // picture's bytes on it.
  const Int64 pieces = std::min<Int64>(Jpeg2000MostPieces, grid > 0 ? SizeMul(H.Samples, 4) / grid : Jpeg2000MostPieces);
  if (pieces < 2) return cut;
  const bool cells = H.Reversible && H.CodeBlockWidth > 0 && H.CodeBlockHeight > 0 && H.CheckedEnd >= H.Samples / 8;

  const Int64 gridX = SampleGrid(H, true), gridY = SampleGrid(H, false);
  const Int64 tilesAcross = CeilDiv(H.X1 - H.TileX0, H.TileWidth), tilesDown = CeilDiv(H.Y1 - H.TileY0, H.TileHeight);
  // Tiles of an area: as near square in tiles as the grid allows; areas meet on tile edges only
  // where all of those lie on the components' sample grid.
  Int64 w = H.TileX0 % gridX == 0 && H.TileWidth % gridX == 0 ? 1 : tilesAcross;
  Int64 h = H.TileY0 % gridY == 0 && H.TileHeight % gridY == 0 ? 1 : tilesDown;
  while (CeilDiv(tilesAcross, w) * CeilDiv(tilesDown, h) > pieces) {
    const bool wider = h >= tilesDown || (w < tilesAcross && CeilDiv(tilesAcross, w) >= CeilDiv(tilesDown, h));
    (wider ? w : h) *= 2;
  }
  std::vector<TJpeg2000Area> tiles;
  for (Int64 ty = 0; ty < tilesDown; ty += h)
    for (Int64 tx = 0; tx < tilesAcross; tx += w)
      tiles.push_back({std::max(H.X0, H.TileX0 + tx * H.TileWidth), std::max(H.Y0, H.TileY0 + ty * H.TileHeight),
                       std::min(H.X1, H.TileX0 + (tx + w) * H.TileWidth),
                       std::min(H.Y1, H.TileY0 + (ty + h) * H.TileHeight)});
  // Cells: a code-block row or column of the finest subbands is two code-blocks tall or wide.
  const Int64 stepX = 2 * Int64(H.CodeBlockWidth) * gridX, stepY = 2 * Int64(H.CodeBlockHeight) * gridY;
  const Int64 perArea = pieces / Int64(tiles.size());
  cut.Pieces.clear();
  for (const TJpeg2000Area& area : tiles) {
    Int64 across = 1, down = 1;
    if (cells) {
      across = std::max<Int64>(1, (area.X1 - area.X0) / (Jpeg2000CellSteps * stepX));
      down = std::max<Int64>(1, (area.Y1 - area.Y0) / (Jpeg2000CellSteps * stepY));
      while (across * down > perArea) (across >= down ? across : down) -= 1;
    }
    const std::vector<Int64> xs = Edges(area.X0, area.X1, across, stepX), ys = Edges(area.Y0, area.Y1, down, stepY);
    const bool split = xs.size() > 2 || ys.size() > 2;
    for (std::size_t j = 0; j + 1 < ys.size(); ++j)
      for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
        const TJpeg2000Area piece{xs[i], ys[j], xs[i + 1], ys[j + 1]};
        cut.Pieces.push_back(piece);
        cut.PieceBytes = std::max(cut.PieceBytes, PieceBytes(H, piece, split, stepX, stepY));
      }
  }
  return cut;
}

Integer Jpeg2000Decoders(const TJpeg2000Header& H, const TJpeg2000Cut& Cut, Integer Processors, Int64 BitmapBytes) {
  const Int64 pieces = Int64(Cut.Pieces.size());
  const double single = 4.0 * double(H.Samples) + double(H.CheckedEnd) + double(std::max<Int64>(0, Jpeg2000TileSpend(H)));
  const double budget = Jpeg2000LoadMemory * single - double(BitmapBytes);
  const double byMemory = Cut.PieceBytes > 0 ? budget / double(Cut.PieceBytes) : double(pieces);
  return Integer(std::max<Int64>(1, std::min({Int64(Processors), pieces, Int64(std::min(byMemory, double(pieces)))})));
}
