#include "engine/formats/jpeg2000/Jpeg2000Pieces.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "engine/formats/jpeg2000/Jpeg2000Reader.h"
#include "platform/rtl/SizeArith.h"

namespace {

// What a libopenjp2 2.5 decoder spends, measured with files of opj_compress (1531 x 1207 to 6000 x
// 6000 pixels, lossless and lossy, code-blocks of 4 to 64 samples, precincts of 16 to 128, 1 to 10
// layers, one tile and tiles of 512) decoded whole and in areas by one decoder on one thread: the
// peak of its allocations, and its work, counted in the work of the wavelet and the copies of one
// sample (the instructions cachegrind counts, checked against times):
//  - a sample of a whole tile takes 1 and 7.9 more for every byte of coded data it has (the
//    entropy decoding: a lossless photograph, about 0.5 bytes a sample, takes 5 a sample), and
//    each code-block 90 more; the tile decodes straight into 4 bytes a sample;
//  - each decoder sets up every code-block and precinct of the tiles it decodes (for a cell, of
//    its whole tile) and reads all of their packet headers: 420 bytes a code-block and 220 a
//    precinct of a resolution and component, and 30 a code-block and 5 more for every layer
//    after the first;
//  - a sample of part of a tile takes 0.05 more than in the whole (the wavelet's sparse copy),
//    and about 11 bytes (the code-blocks' samples, that copy, the area and the picture); part of
//    a tile decodes whole the code-blocks its area touches, and those within the wavelet's reach
//    of its edges, at every level: about 2 (block size / 2 + 2) samples of every component for
//    each sample of the area's edges inside the tile (fitted to the times of 4000 x 3000 tiles of
//    code-blocks of 64 and 16 cut into 2 to 16 cells, within 3 %).
constexpr double BlockBytes = 420, PrecinctBytes = 220;
constexpr double ByteWork = 7.9, BlockWork = 90, BlockSetUp = 30, LayerSetUp = 5, PartWork = 0.05;
constexpr double PartBytesPerSample = 11, WholeBytesPerSample = 4;
constexpr double EdgeBlocks = 2;
// Cells pay where, as many at once as the memory allows, the pieces take at most this share of the
// time they take without cells.
constexpr double CellTime = 0.8;
// A tile is cut into at most this many cells across and down.
constexpr Int64 MostCellsASide = 8;

// a / 2^e rounded up and down, for coordinates on the reference grid (a >= 0, e <= 33).
Int64 CeilShift(Int64 A, Integer E) { return (A + (Int64(1) << E) - 1) >> E; }
Int64 FloorShift(Int64 A, Integer E) { return A >> E; }

// The common multiple of the components' subsampling across or down: a pixel's samples all lie in
// one piece when pieces meet on multiples of it (a pixel shows the sample at or before it).
Int64 SampleGrid(const TJpeg2000Header& H, bool Across) {
  Int64 grid = 1;
  for (const TJpeg2000Component& c : H.Components) grid = std::lcm(grid, Int64(Across ? c.Dx : c.Dy));
  return grid;
}

// The code-blocks and precincts a decoder sets up for the tile T, counted as the library lays
// them out: for every component and resolution, the precincts over the resolution, and in each
// of its subbands the code-blocks (no larger than a precinct's share of the subband).
struct TSetUp {
  double Blocks = 0, Precincts = 0;
};

TSetUp SetUpOf(const TJpeg2000Header& H, const TJpeg2000Area& T) {
  const TJpeg2000Blocks& b = H.Blocks;
  TSetUp s;
  for (const TJpeg2000Component& c : H.Components) {
    const Int64 x0 = CeilDiv(T.X0, c.Dx), y0 = CeilDiv(T.Y0, c.Dy), x1 = CeilDiv(T.X1, c.Dx), y1 = CeilDiv(T.Y1, c.Dy);
    for (Integer r = 0; r <= b.Levels; ++r) {
      const Integer level = b.Levels - r, px = b.PrecinctX[level], py = b.PrecinctY[level];
      const Int64 rx0 = CeilShift(x0, level), ry0 = CeilShift(y0, level);
      const Int64 rx1 = CeilShift(x1, level), ry1 = CeilShift(y1, level);
      if (rx0 >= rx1 || ry0 >= ry1) continue;
      s.Precincts += double(CeilShift(rx1, px) - FloorShift(rx0, px)) * double(CeilShift(ry1, py) - FloorShift(ry0, py));
      // Below the lowest resolution a precinct's code-blocks are half its size in the subbands.
      const Integer bx = std::max(0, std::min(b.BlockX, r == 0 ? px : px - 1));
      const Integer by = std::max(0, std::min(b.BlockY, r == 0 ? py : py - 1));
      for (Integer band = r == 0 ? 0 : 1; band <= (r == 0 ? 0 : 3); ++band) {
        // A subband's area (equation B-15): the resolution's own for the lowest, else the tile
        // component's moved by the band's offset and halved once more.
        const Int64 ox = band & 1 ? Int64(1) << level : 0, oy = band & 2 ? Int64(1) << level : 0;
        const Integer shift = r == 0 ? level : level + 1;
        const Int64 bx0 = CeilShift(std::max<Int64>(0, x0 - ox), shift), bx1 = CeilShift(std::max<Int64>(0, x1 - ox), shift);
        const Int64 by0 = CeilShift(std::max<Int64>(0, y0 - oy), shift), by1 = CeilShift(std::max<Int64>(0, y1 - oy), shift);
        if (bx0 >= bx1 || by0 >= by1) continue;
        s.Blocks += double(CeilShift(bx1, bx) - FloorShift(bx0, bx)) * double(CeilShift(by1, by) - FloorShift(by0, by));
      }
    }
  }
  return s;
}

// The set-up of the tile that costs most: of the first two tiles across and down (later tiles
// repeat them, and the last are cut off by the picture's edge).
TSetUp LargestSetUp(const TJpeg2000Header& H) {
  TSetUp most;
  const Int64 across = CeilDiv(H.X1 - H.TileX0, H.TileWidth), down = CeilDiv(H.Y1 - H.TileY0, H.TileHeight);
  for (Int64 ty = 0; ty < std::min<Int64>(2, down); ++ty)
    for (Int64 tx = 0; tx < std::min<Int64>(2, across); ++tx) {
      const TJpeg2000Area t{std::max(H.X0, H.TileX0 + tx * H.TileWidth), std::max(H.Y0, H.TileY0 + ty * H.TileHeight),
                            std::min(H.X1, H.TileX0 + (tx + 1) * H.TileWidth),
                            std::min(H.Y1, H.TileY0 + (ty + 1) * H.TileHeight)};
      const TSetUp s = SetUpOf(H, t);
      most.Blocks = std::max(most.Blocks, s.Blocks);
      most.Precincts = std::max(most.Precincts, s.Precincts);
    }
  return most;
}

double SetUpBytes(const TSetUp& S) { return BlockBytes * S.Blocks + PrecinctBytes * S.Precincts; }

// Samples of all components a picture has for each pixel of the reference grid.
double SamplesPerPixel(const TJpeg2000Header& H) {
  return double(H.Samples) / (double(H.Width()) * double(H.Height()));
}

// The work of a sample of a whole tile: its share of the largest tile's coded data.
double SampleWork(const TJpeg2000Header& H) {
  const double tile = double(std::min(H.TileWidth, H.Width())) * double(std::min(H.TileHeight, H.Height())) *
                      SamplesPerPixel(H);
  return 1 + ByteWork * double(H.LargestTileBytes) / std::max(1.0, tile);
}

// What every decoder holds beside its samples: the tile grid and one tile's coded data.
double DecoderBase(const TJpeg2000Header& H) {
  return double(std::max<Int64>(0, Jpeg2000TileSpend(H))) + double(H.LargestTileBytes);
}

// What the decoder of an area of whole tiles holds: its samples and those of the tile it decodes,
// the tile's set-up.
double AreaBytes(const TJpeg2000Header& H, const TJpeg2000Area& A, const TSetUp& Tile) {
  const double tile = double(std::min(H.TileWidth, H.Width())) * double(std::min(H.TileHeight, H.Height()));
  return DecoderBase(H) + SetUpBytes(Tile) +
         WholeBytesPerSample * SamplesPerPixel(H) * (double(A.X1 - A.X0) * double(A.Y1 - A.Y0) + tile);
}

// The widest or tallest code-block of the finest subbands, where precincts may make them smaller
// than named.
Int64 FinestBlock(const TJpeg2000Header& H, bool Across) {
  const Integer precinct = Across ? H.Blocks.PrecinctX[0] : H.Blocks.PrecinctY[0];
  return std::min<Int64>(Across ? H.CodeBlockWidth : H.CodeBlockHeight, Int64(1) << std::max(0, precinct - 1));
}

// The samples of all components a cell's decoder decodes for each pixel of its edges inside the
// tile, beyond its own.
double EdgeSamples(const TJpeg2000Header& H, bool Across) {
  const double block = double(FinestBlock(H, Across));
  double samples = 0;
  for (const TJpeg2000Component& c : H.Components) samples += EdgeBlocks * (block / 2 + 2) / (Across ? c.Dx : c.Dy);
  return samples;
}

// The cells of tile T cut Across x Down as even as edges allow: edges only on Step / 2 + K *
// Step (Step: a code-block row or column of the finest subbands, on every component's sample
// grid), the middle of such a block row, so that the cells on either side both decode one
// block row at each level, not two.
std::vector<Int64> Edges(Int64 Lo, Int64 Hi, Int64 Count, Int64 Step) {
  std::vector<Int64> edges = {Lo};
  for (Int64 k = 1; k < Count; ++k) {
    const Int64 edge = (Lo + (Hi - Lo) * k / Count) / Step * Step + Step / 2;
    if (edge >= edges.back() + Step && edge <= Hi - Step) edges.push_back(edge);
  }
  edges.push_back(Hi);
  return edges;
}

struct TCells {
  std::vector<Int64> Xs, Ys;  // the edges across and down, the tile's own included
  double Work = 0;            // of all cells one after another
  double MostWork = 0;        // of the largest cell
  double MostBytes = 0;       // what the decoder of the largest cell holds
};

// What a tile's cells cost, decoded by decoders of their own (its time and memory).
TCells CellsOf(const TJpeg2000Header& H, const TJpeg2000Area& T, const TSetUp& S, Int64 Across, Int64 Down,
               Int64 StepX, Int64 StepY) {
  TCells cells;
  cells.Xs = Edges(T.X0, T.X1, Across, StepX);
  cells.Ys = Edges(T.Y0, T.Y1, Down, StepY);
  const double perPixel = SamplesPerPixel(H), edgeX = EdgeSamples(H, true), edgeY = EdgeSamples(H, false);
  const double tile = double(T.X1 - T.X0) * double(T.Y1 - T.Y0) * perPixel;
  const double setUp = BlockSetUp * S.Blocks + LayerSetUp * (H.Blocks.Layers - 1) * S.Blocks;
  const double sample = SampleWork(H) + PartWork + BlockWork * S.Blocks / tile;
  for (std::size_t j = 0; j + 1 < cells.Ys.size(); ++j)
    for (std::size_t i = 0; i + 1 < cells.Xs.size(); ++i) {
      const double w = double(cells.Xs[i + 1] - cells.Xs[i]), h = double(cells.Ys[j + 1] - cells.Ys[j]);
      // The cell's edges inside the tile: vertical ones reach across, horizontal ones down.
      const double vertical = h * ((i > 0) + (i + 2 < cells.Xs.size()));
      const double horizontal = w * ((j > 0) + (j + 2 < cells.Ys.size()));
      const double samples = w * h * perPixel + vertical * edgeX + horizontal * edgeY;
      const double work = setUp + sample * samples;
      cells.Work += work;
      cells.MostWork = std::max(cells.MostWork, work);
      cells.MostBytes =
          std::max(cells.MostBytes, DecoderBase(H) + SetUpBytes(S) + PartBytesPerSample * samples);
    }
  return cells;
}

// Whether cells are exact, and dense enough to pay (a bit a sample or more).
bool CellsAllowed(const TJpeg2000Header& H) {
  return H.Reversible && H.CodeBlockWidth > 0 && H.CodeBlockHeight > 0 && H.CheckedEnd >= H.Samples / 8;
}

// The areas of whole tiles a whole codestream is cut into, and whether they are tiles that may be
// cut into cells.
struct TAreas {
  std::vector<TJpeg2000Area> List;
  TSetUp Largest;           // of the tile that costs most to set up
  Int64 PerArea = 1;        // pieces each area may be cut into
  bool Cells = false;       // the areas are single tiles, of data that cells are exact for
  Int64 StepX = 0, StepY = 0;  // a code-block row or column of the finest subbands
};

// False where the picture is one piece.
bool AreasOf(const TJpeg2000Header& H, TAreas& Areas) {
  constexpr Int64 most = std::numeric_limits<Integer>::max();
  const Int64 grid = Jpeg2000TileSpend(H);
  // The library takes areas in 32-bit coordinates.
  if (!H.Whole || H.Tiles < 1 || grid < 0 || H.X1 > most || H.Y1 > most || H.Samples < 1) return false;
  // Every piece's decoder sets up the whole grid: all of them together spend at most the decoded
  // picture's bytes on it.
  const Int64 pieces = std::min<Int64>(Jpeg2000MostPieces, grid > 0 ? SizeMul(H.Samples, 4) / grid : Jpeg2000MostPieces);
  if (pieces < 2) return false;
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
  for (Int64 ty = 0; ty < tilesDown; ty += h)
    for (Int64 tx = 0; tx < tilesAcross; tx += w)
      Areas.List.push_back({std::max(H.X0, H.TileX0 + tx * H.TileWidth), std::max(H.Y0, H.TileY0 + ty * H.TileHeight),
                            std::min(H.X1, H.TileX0 + (tx + w) * H.TileWidth),
                            std::min(H.Y1, H.TileY0 + (ty + h) * H.TileHeight)});
  Areas.Largest = LargestSetUp(H);
  Areas.PerArea = pieces / Int64(Areas.List.size());
  Areas.Cells = CellsAllowed(H) && w == 1 && h == 1 && Areas.PerArea >= 2;
  Areas.StepX = 2 * FinestBlock(H, true) * gridX;
  Areas.StepY = 2 * FinestBlock(H, false) * gridY;
  return true;
}

// A cut and what its pieces cost.
struct TPlan {
  TJpeg2000Cut Cut;
  double Work = 0, MostWork = 0, MostBytes = 0;
  bool HasCells = false;
};

// The areas, each tile cut into Across x Down cells where cells are allowed and, unless Forced,
// cost at most Jpeg2000MostCellWork times its whole decoding; the others whole.
TPlan PlanOf(const TJpeg2000Header& H, const TAreas& Areas, Int64 Across, Int64 Down, bool Forced) {
  TPlan plan;
  const double perPixel = SamplesPerPixel(H), sample = SampleWork(H);
  const double tileSamples = double(std::min(H.TileWidth, H.Width())) * double(std::min(H.TileHeight, H.Height())) * perPixel;
  for (const TJpeg2000Area& area : Areas.List) {
    const double samples = double(area.X1 - area.X0) * double(area.Y1 - area.Y0) * perPixel;
    double work = samples * (sample + BlockWork * Areas.Largest.Blocks / std::max(1.0, tileSamples));
    TCells cells;
    if (Areas.Cells && Across * Down > 1) {
      const TSetUp setUp = SetUpOf(H, area);
      work = samples * sample + BlockWork * setUp.Blocks;
      cells = CellsOf(H, area, setUp, Across, Down, Areas.StepX, Areas.StepY);
      if (cells.Xs.size() + cells.Ys.size() <= 4 || (!Forced && cells.Work > Jpeg2000MostCellWork * work))
        cells = TCells{};
    }
    if (cells.Xs.empty()) {
      plan.Cut.Pieces.push_back(area);
      plan.Work += work;
      plan.MostWork = std::max(plan.MostWork, work);
      plan.MostBytes = std::max(plan.MostBytes, AreaBytes(H, area, Areas.Largest));
      continue;
    }
    for (std::size_t j = 0; j + 1 < cells.Ys.size(); ++j)
      for (std::size_t i = 0; i + 1 < cells.Xs.size(); ++i)
        plan.Cut.Pieces.push_back({cells.Xs[i], cells.Ys[j], cells.Xs[i + 1], cells.Ys[j + 1]});
    plan.Work += cells.Work;
    plan.MostWork = std::max(plan.MostWork, cells.MostWork);
    plan.MostBytes = std::max(plan.MostBytes, cells.MostBytes);
    plan.HasCells = true;
  }
  plan.Cut.PieceBytes = Int64(std::min(plan.MostBytes, 4e18));
  return plan;
}

// How long the plan's pieces take with as many decoders at once as Budget holds (and as many
// processors): as many rounds as that takes, each as long as the largest piece.
double TimeOf(const TPlan& Plan, double Budget) {
  const double pieces = double(Plan.Cut.Pieces.size());
  const double atOnce = std::clamp(std::floor(Budget / std::max(1.0, Plan.MostBytes)), 1.0, pieces);
  return std::ceil(pieces / atOnce) * Plan.MostWork;
}

}  // namespace

Int64 Jpeg2000TileSpend(const TJpeg2000Header& H) {
  return SizeMul(H.Tiles, SizeAdd(Jpeg2000TileBytes, SizeMul(Int64(H.Components.size()), Jpeg2000TileComponentBytes)));
}

Int64 Jpeg2000TileBudget(const TJpeg2000Header& H) {
  return SizeAdd(SizeMul(SizeMul(H.Samples, 4), Jpeg2000TileSpendPerPictureByte), Jpeg2000TileSpendBase);
}

Int64 Jpeg2000DecoderBytes(const TJpeg2000Header& H) {
  // A picture of several tiles is decoded a tile at a time, and each tile copied into it.
  const double tile = H.Tiles > 1 ? double(std::min(H.TileWidth, H.Width())) * double(std::min(H.TileHeight, H.Height())) : 0;
  const double bytes = WholeBytesPerSample * SamplesPerPixel(H) * (double(H.Width()) * double(H.Height()) + tile) +
                       DecoderBase(H) + SetUpBytes(LargestSetUp(H));
  return Int64(std::min(bytes, 4e18));
}

Int64 Jpeg2000BitmapBytes(const TJpeg2000Header& H, bool Native) {
  const Integer count = H.PaletteColumns > 0 ? H.PaletteColumns : Integer(H.Components.size());
  Integer precision = H.PaletteBits;
  for (const TJpeg2000Component& c : H.Components) precision = std::max(precision, c.Precision);
  const Integer colour = !Native ? 3 : count < 3 ? (precision > 8 ? 2 : 1) : (precision > 8 ? 6 : 3);
  return SizeMul(SizeMul(H.Width(), H.Height()), colour + (count == 2 || count == 4 ? 1 : 0));
}

TJpeg2000Cut CutJpeg2000(const TJpeg2000Header& H) {
  TAreas areas;
  if (!AreasOf(H, areas)) return TJpeg2000Cut{{TJpeg2000Area{H.X0, H.Y0, H.X1, H.Y1}}, 0};
  TPlan best = PlanOf(H, areas, 1, 1, false);
  if (!areas.Cells) return best.Cut;
  // The decoders at once beside the larger of the bitmaps the picture may load into, so that the
  // cut does not hang on how it is loaded.
  const double budget = Jpeg2000LoadMemory * double(Jpeg2000DecoderBytes(H)) -
                        double(std::max(Jpeg2000BitmapBytes(H, true), Jpeg2000BitmapBytes(H, false)));
  // Of the cuts that pay, the one whose pieces take least on one processor and on many together,
  // each against the areas uncut.
  const double wholeWork = best.Work, wholeTime = TimeOf(best, budget);
  double leastCost = 0;
  for (Int64 down = 1; down <= MostCellsASide; ++down)
    for (Int64 across = 1; across <= MostCellsASide && across * down <= areas.PerArea; ++across) {
      TPlan plan = PlanOf(H, areas, across, down, false);
      const double time = TimeOf(plan, budget) / wholeTime, cost = plan.Work / wholeWork + time;
      if (plan.HasCells && time <= CellTime && (!best.HasCells || cost < leastCost)) {
        best = std::move(plan);
        leastCost = cost;
      }
    }
  return best.Cut;
}

TJpeg2000Cut CutJpeg2000(const TJpeg2000Header& H, Int64 CellsAcross, Int64 CellsDown) {
  TAreas areas;
  if (!AreasOf(H, areas)) return TJpeg2000Cut{{TJpeg2000Area{H.X0, H.Y0, H.X1, H.Y1}}, 0};
  return PlanOf(H, areas, CellsAcross, CellsDown, true).Cut;
}

Integer Jpeg2000Decoders(const TJpeg2000Header& H, const TJpeg2000Cut& Cut, Integer Processors, Int64 BitmapBytes) {
  const Int64 pieces = Int64(Cut.Pieces.size());
  const double budget = Jpeg2000LoadMemory * double(Jpeg2000DecoderBytes(H)) - double(BitmapBytes);
  const double byMemory = Cut.PieceBytes > 0 ? budget / double(Cut.PieceBytes) : double(pieces);
  return Integer(std::max<Int64>(1, std::min({Int64(Processors), pieces, Int64(std::min(byMemory, double(pieces)))})));
}
