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
// of the tile being decoded, at 4 bytes; for a band, the library's decoding of part of a tile
// holds about 2.5 times its samples at 4 bytes (the code-blocks', the wavelet's and its own
// copies), with the code-block rows around it (Margin rows).
Int64 PieceBytes(const TJpeg2000Header& H, const TJpeg2000Area& A, bool Band, Int64 Margin) {
  const double pictureArea = double(H.Width()) * double(H.Height());
  const double perPixel = double(H.Samples) / pictureArea;
  const double samples = perPixel * double(A.X1 - A.X0) * double(A.Y1 - A.Y0);
  double bytes = double(Jpeg2000TileSpend(H)) + double(H.LargestTileBytes);
  if (Band) {
    bytes += 10 * (samples + perPixel * double(A.X1 - A.X0) * double(Margin));
  } else {
    const double tile = perPixel * double(std::min(H.TileWidth, H.Width())) * double(std::min(H.TileHeight, H.Height()));
    bytes += 4 * (samples + tile);
  }
  return Int64(std::min(bytes, double(std::numeric_limits<Int64>::max() / 2)));
}

// The bands of rows of area A: edges only on reference rows Step / 2 + K * Step apart (Step: a
// code-block row of the finest subbands, on every component's sample grid), the middle of such a
// block row, so a band's decoder decodes one block row of its neighbour's at each level, not two;
// each band of at least Jpeg2000BandBlockRows block rows and Jpeg2000BandSamples samples, and at
// most Most bands.
std::vector<TJpeg2000Area> Bands(const TJpeg2000Header& H, const TJpeg2000Area& A, Int64 Step, Int64 Most) {
  const double rowSamples = double(H.Samples) / double(H.Height()) * double(A.X1 - A.X0) / double(H.Width());
  const Int64 fewest = std::max<Int64>(Jpeg2000BandBlockRows * Step, Int64(double(Jpeg2000BandSamples) / rowSamples) + 1);
  const Int64 count = std::clamp<Int64>((A.Y1 - A.Y0) / fewest, 1, Most);
  if (count < 2) return {A};
  const Int64 band = std::max<Int64>(1, (A.Y1 - A.Y0) / count / Step) * Step;
  std::vector<TJpeg2000Area> bands;
  Int64 top = A.Y0;
  for (Int64 edge = CeilDiv(A.Y0 + Step / 2, band) * band + Step / 2; edge <= A.Y1 - Step; edge += band) {
    if (edge < top + Step) continue;
    bands.push_back({A.X0, top, A.X1, edge});
    top = edge;
  }
  bands.push_back({A.X0, top, A.X1, A.Y1});
  return bands;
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
  const bool banded = H.Reversible && H.CodeBlockHeight > 0 && H.CheckedEnd >= H.Samples / 8;

  const Int64 gridX = SampleGrid(H, true), gridY = SampleGrid(H, false);
  const Int64 across = CeilDiv(H.X1 - H.TileX0, H.TileWidth), down = CeilDiv(H.Y1 - H.TileY0, H.TileHeight);
  // Tiles of an area: as near square in tiles as the grid allows; areas meet on tile edges only
  // where all of those lie on the components' sample grid.
  Int64 w = H.TileX0 % gridX == 0 && H.TileWidth % gridX == 0 ? 1 : across;
  Int64 h = H.TileY0 % gridY == 0 && H.TileHeight % gridY == 0 ? 1 : down;
  while (CeilDiv(across, w) * CeilDiv(down, h) > pieces) {
    const bool wider = h >= down || (w < across && CeilDiv(across, w) >= CeilDiv(down, h));
    (wider ? w : h) *= 2;
  }
  std::vector<TJpeg2000Area> tiles;
  for (Int64 ty = 0; ty < down; ty += h)
    for (Int64 tx = 0; tx < across; tx += w)
      tiles.push_back({std::max(H.X0, H.TileX0 + tx * H.TileWidth), std::max(H.Y0, H.TileY0 + ty * H.TileHeight),
                       std::min(H.X1, H.TileX0 + (tx + w) * H.TileWidth),
                       std::min(H.Y1, H.TileY0 + (ty + h) * H.TileHeight)});
  const Int64 step = 2 * Int64(H.CodeBlockHeight) * gridY;
  cut.Pieces.clear();
  for (const TJpeg2000Area& area : tiles) {
    const std::vector<TJpeg2000Area> bands =
        banded ? Bands(H, area, step, pieces / Int64(tiles.size())) : std::vector<TJpeg2000Area>{area};
    for (const TJpeg2000Area& piece : bands) {
      cut.Pieces.push_back(piece);
      cut.PieceBytes = std::max(cut.PieceBytes, PieceBytes(H, piece, bands.size() > 1, 2 * step));
    }
  }
  return cut;
}

Integer Jpeg2000Decoders(const TJpeg2000Header& H, const TJpeg2000Cut& Cut, Integer Processors) {
  const Int64 pieces = Int64(Cut.Pieces.size());
  const double single = 4.0 * double(H.Samples) + double(H.CheckedEnd) + double(std::max<Int64>(0, Jpeg2000TileSpend(H)));
  const double byMemory = Cut.PieceBytes > 0 ? Jpeg2000DecodersMemory * single / double(Cut.PieceBytes) : double(pieces);
  return Integer(std::max<Int64>(1, std::min({Int64(Processors), pieces, Int64(std::min(byMemory, double(pieces)))})));
}
