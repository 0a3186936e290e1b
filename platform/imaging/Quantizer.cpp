/*
 * Reduces a 24-bit BGR image to a palette of at most MaxColors entries and maps pixels to indices.
 * The constructor tries three routes in turn: an exact palette when the counted pixels hold no
 * more distinct colours than asked for (kept in an open-addressed hash), an evenly spaced gray
 * ramp when every counted pixel is gray, and otherwise Wu's variance-cutting over cumulative
 * colour moments. Outside exact mode, a 2^18-entry cell table starts as NoIndex and is filled one
 * cell at a time by FillCell through a nearest-colour search. The palette, when given, is written
 * out in B, G, R order.
 */
#include "platform/imaging/Quantizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// ---- Wu's quantizer over a 33 x 33 x 33 table of cumulative moments (5 bits a channel) ----

constexpr int Side = 33;
// Index 0 on each axis holds no colour and stays zero, so a box whose exclusive lower bound is 0
// begins at the first real bucket.
constexpr int Cells = Side * Side * Side;
inline int At(int r, int g, int b) { return r * Side * Side + g * Side + b; }

// The full box {0, 32, 0, 32, 0, 32} covers every bucket.
struct TBox {
  int r0, r1, g0, g1, b0, b1;  // lower bounds exclusive, upper inclusive
};

enum TDir { dirR, dirG, dirB };

// After Accumulate, every entry holds the total over all buckets at or below its r, g and b.
struct TMoments {
  std::vector<Int64> w, r, g, b, q;  // weight, sums of red, green, blue, sum of squares
  TMoments() : w(Cells), r(Cells), g(Cells), b(Cells), q(Cells) {}
};

// Inclusion-exclusion of the box's eight corners gives the moment summed inside it.
Int64 Vol(const TBox& c, const std::vector<Int64>& m) {
  return m[At(c.r1, c.g1, c.b1)] - m[At(c.r1, c.g1, c.b0)] - m[At(c.r1, c.g0, c.b1)] + m[At(c.r1, c.g0, c.b0)] -
         m[At(c.r0, c.g1, c.b1)] + m[At(c.r0, c.g1, c.b0)] + m[At(c.r0, c.g0, c.b1)] - m[At(c.r0, c.g0, c.b0)];
}

// The part of Vol that does not depend on the cut position along Dir.
Int64 Bottom(const TBox& c, TDir Dir, const std::vector<Int64>& m) {
  switch (Dir) {
    case dirR:
      return -m[At(c.r0, c.g1, c.b1)] + m[At(c.r0, c.g1, c.b0)] + m[At(c.r0, c.g0, c.b1)] - m[At(c.r0, c.g0, c.b0)];
    case dirG:
      return -m[At(c.r1, c.g0, c.b1)] + m[At(c.r1, c.g0, c.b0)] + m[At(c.r0, c.g0, c.b1)] - m[At(c.r0, c.g0, c.b0)];
    default:
      return -m[At(c.r1, c.g1, c.b0)] + m[At(c.r1, c.g0, c.b0)] + m[At(c.r0, c.g1, c.b0)] - m[At(c.r0, c.g0, c.b0)];
  }
}

// The corner terms at position p along Dir; Bottom plus Top gives the moment of the lower half,
// (lower bound, p].
Int64 Top(const TBox& c, TDir Dir, int p, const std::vector<Int64>& m) {
  switch (Dir) {
    case dirR: return m[At(p, c.g1, c.b1)] - m[At(p, c.g1, c.b0)] - m[At(p, c.g0, c.b1)] + m[At(p, c.g0, c.b0)];
    case dirG: return m[At(c.r1, p, c.b1)] - m[At(c.r1, p, c.b0)] - m[At(c.r0, p, c.b1)] + m[At(c.r0, p, c.b0)];
    default: return m[At(c.r1, c.g1, p)] - m[At(c.r1, c.g0, p)] - m[At(c.r0, c.g1, p)] + m[At(c.r0, c.g0, p)];
  }
}

// The sum of squares minus |sum|^2 / weight, which is the box's squared error around its mean; an
// empty box gives 0.
double Variance(const TBox& c, const TMoments& m) {
  const double dr = double(Vol(c, m.r)), dg = double(Vol(c, m.g)), db = double(Vol(c, m.b));
  const double w = double(Vol(c, m.w));
  return w > 0 ? double(Vol(c, m.q)) - (dr * dr + dg * dg + db * db) / w : 0.0;
}

// The best cut of c along Dir between First and Last - 1, as the sum of the two halves'
// squared sums over their weights (larger is better); Cut is -1 when no cut splits it.
double Maximize(const TBox& c, TDir Dir, int First, int Last, int& Cut, const TMoments& m, Int64 wr, Int64 wg,
                Int64 wb, Int64 ww) {
  // Lower halves are built incrementally, and the upper half is the box total minus the lower
  // half.
  const Int64 baseR = Bottom(c, Dir, m.r), baseG = Bottom(c, Dir, m.g), baseB = Bottom(c, Dir, m.b);
  const Int64 baseW = Bottom(c, Dir, m.w);
  double best = 0.0;
  Cut = -1;
  for (int i = First; i < Last; ++i) {
    const Int64 hr = baseR + Top(c, Dir, i, m.r), hg = baseG + Top(c, Dir, i, m.g);
    const Int64 hb = baseB + Top(c, Dir, i, m.b), hw = baseW + Top(c, Dir, i, m.w);
    // A cut that leaves either half empty is skipped.
    if (hw == 0 || hw == ww) continue;
    // The sum of squares is fixed, so maximising this sum minimises the total error of the two
    // halves.
    double t = (double(hr) * hr + double(hg) * hg + double(hb) * hb) / double(hw);
    const double rr = double(wr - hr), rg = double(wg - hg), rb = double(wb - hb);
    t += (rr * rr + rg * rg + rb * rb) / double(ww - hw);
    if (t > best) {
      best = t;
      Cut = i;
    }
  }
  return best;
}

// On success a keeps the lower part and b the upper part along the best axis. Ties prefer red,
// then green; when the winning axis has no cut at all, the boxes are left as they were and false
// is returned.
bool CutBox(TBox& a, TBox& b, const TMoments& m) {
  const Int64 wr = Vol(a, m.r), wg = Vol(a, m.g), wb = Vol(a, m.b), ww = Vol(a, m.w);
  int cutR, cutG, cutB;
  const double maxR = Maximize(a, dirR, a.r0 + 1, a.r1, cutR, m, wr, wg, wb, ww);
  const double maxG = Maximize(a, dirG, a.g0 + 1, a.g1, cutG, m, wr, wg, wb, ww);
  const double maxB = Maximize(a, dirB, a.b0 + 1, a.b1, cutB, m, wr, wg, wb, ww);
  b = a;
  if (maxR >= maxG && maxR >= maxB) {
    if (cutR < 0) return false;
    b.r0 = a.r1 = cutR;
  } else if (maxG >= maxR && maxG >= maxB) {
    if (cutG < 0) return false;
    b.g0 = a.g1 = cutG;
  } else {
    if (cutB < 0) return false;
    b.b0 = a.b1 = cutB;
  }
  return true;
}

void Accumulate(TMoments& m, Integer Width, Integer Height, const TQuantizerRowSource& Rows,
                const TQuantizerRowFlags& Counted) {
  for (Integer y = 0; y < Height; ++y) {
    const Byte* p = Rows(y);
    const Byte* counted = Counted ? Counted(y) : nullptr;
    for (Integer x = 0; x < Width; ++x, p += 3) {
      if (counted && !counted[x]) continue;
      const int b = p[0], g = p[1], r = p[2];
      // Each channel keeps its top five bits, offset by 1 so that index 0 stays empty.
      const int i = At((r >> 3) + 1, (g >> 3) + 1, (b >> 3) + 1);
      m.w[i] += 1;
      m.r[i] += r;
      m.g[i] += g;
      m.b[i] += b;
      m.q[i] += r * r + g * g + b * b;
    }
  }
  // Running sums in all three directions, so that any box's moment is eight look-ups.
  for (int r = 1; r < Side; ++r) {
    Int64 areaW[Side] = {}, areaR[Side] = {}, areaG[Side] = {}, areaB[Side] = {}, areaQ[Side] = {};
    for (int g = 1; g < Side; ++g) {
      Int64 lw = 0, lr = 0, lg = 0, lb = 0, lq = 0;
      for (int b = 1; b < Side; ++b) {
        const int i = At(r, g, b), below = At(r - 1, g, b);
        lw += m.w[i], lr += m.r[i], lg += m.g[i], lb += m.b[i], lq += m.q[i];
        areaW[b] += lw, areaR[b] += lr, areaG[b] += lg, areaB[b] += lb, areaQ[b] += lq;
        m.w[i] = m.w[below] + areaW[b];
        m.r[i] = m.r[below] + areaR[b];
        m.g[i] = m.g[below] + areaG[b];
        m.b[i] = m.b[below] + areaB[b];
        m.q[i] = m.q[below] + areaQ[b];
      }
    }
  }
}

// A rounded mean capped at 255: sum 10 over weight 4 gives 3. The caller passes only positive
// weights.
Byte MeanOf(Int64 Sum, Int64 Weight) { return Byte(std::min<Int64>(255, (Sum + Weight / 2) / Weight)); }

}  // namespace

TMXORVQuantizer::TMXORVQuantizer(Integer Width, Integer Height, const TQuantizerRowSource& Rows, Integer Colors,
                                 Byte* Palette, Integer PaletteEntries, const TQuantizerRowFlags& Counted) {
  // A given palette limits the colour count to its size; max(1, room) keeps the clamp's bounds in
  // order when that size is 0 or less.
  const Integer room = Palette ? std::min(MaxColors, PaletteEntries) : MaxColors;
  Colors = std::clamp(Colors, 1, std::max(1, room));
  Width = std::max(Width, 0);
  Height = std::max(Height, 0);
  // The routes are tried in order: an exact palette, then a gray ramp if Colors allows at least
  // two, then the moment cuts.
  if (CollectExact(Width, Height, Rows, Counted, Colors)) {
    mode_ = TMode::Exact;
    gray_ = std::all_of(colors_.begin(), colors_.end(), [](const TEntry& e) { return e.r == e.g && e.g == e.b; });
  } else if (IsGray(Width, Height, Rows, Counted)) {
    gray_ = true;
    if (Colors >= 2) {
      BuildGrayRamp(Colors);
      mode_ = TMode::Gray;
    }
  }
  if (mode_ == TMode::Cells) {
    TMoments m;
    Accumulate(m, Width, Height, Rows, Counted);
    std::vector<TBox> boxes(static_cast<std::size_t>(Colors));
    std::vector<double> variance(static_cast<std::size_t>(Colors), 0.0);
    boxes[0] = TBox{0, Side - 1, 0, Side - 1, 0, Side - 1};
    int count = 1, next = 0;
    // The box with the largest variance is cut next; a box that cannot be cut gets variance 0, and
    // the loop stops once no box has positive variance, which can leave fewer than Colors boxes.
    while (count < Colors) {
      if (CutBox(boxes[std::size_t(next)], boxes[std::size_t(count)], m)) {
        variance[std::size_t(next)] = Variance(boxes[std::size_t(next)], m);
        variance[std::size_t(count)] = Variance(boxes[std::size_t(count)], m);
        ++count;
      } else {
        variance[std::size_t(next)] = 0.0;
      }
      next = int(std::max_element(variance.begin(), variance.begin() + count) - variance.begin());
      if (variance[std::size_t(next)] <= 0.0) break;
    }
    for (int i = 0; i < count; ++i) {
      const TBox& c = boxes[std::size_t(i)];
      const Int64 w = Vol(c, m.w);
      // Empty boxes give no palette entry, and an image with no counted pixels falls back to a
      // single black entry.
      if (w > 0) colors_.push_back(TEntry{MeanOf(Vol(c, m.b), w), MeanOf(Vol(c, m.g), w), MeanOf(Vol(c, m.r), w)});
    }
    if (colors_.empty()) colors_.push_back(TEntry{0, 0, 0});
  }
  if (mode_ != TMode::Exact) {
    cells_.reset(new Word[1 << 18]);
    std::fill_n(cells_.get(), 1 << 18, NoIndex);
  }
  // Unused palette slots stay zeroed; colors_ never holds more entries than PaletteEntries, since
  // Colors was clamped to it.
  if (Palette && PaletteEntries > 0) {
    std::memset(Palette, 0, std::size_t(PaletteEntries) * 3);
    for (std::size_t i = 0; i < colors_.size(); ++i) {
      Palette[i * 3] = colors_[i].b;
      Palette[i * 3 + 1] = colors_[i].g;
      Palette[i * 3 + 2] = colors_[i].r;
    }
  }
}

TMXORVQuantizer::~TMXORVQuantizer() = default;

bool TMXORVQuantizer::CollectExact(Integer Width, Integer Height, const TQuantizerRowSource& Rows,
                                   const TQuantizerRowFlags& Counted, Integer Colors) {
  // The slot is found with a power-of-two mask, so the capacity must stay a power of two.
  const std::size_t capacity = 4096;  // at least four times MaxColors, so probes stay short
  keys_.assign(capacity, 0);
  values_.assign(capacity, 0);
  colors_.clear();
  // A run of equal pixels is looked up once; the starting value cannot match any 24-bit colour.
  DWORD last = 0xFFFFFFFF;
  for (Integer y = 0; y < Height; ++y) {
    const Byte* p = Rows(y);
    const Byte* counted = Counted ? Counted(y) : nullptr;
    for (Integer x = 0; x < Width; ++x, p += 3) {
      if (counted && !counted[x]) continue;
      const DWORD c = DWORD(p[2]) << 16 | DWORD(p[1]) << 8 | p[0];
      if (c == last) continue;
      last = c;
      std::size_t h = (c * 2654435761u) >> 20;
      while (keys_[h] != 0 && keys_[h] != c + 1) h = (h + 1) & (capacity - 1);
      if (keys_[h] != 0) continue;
      // The check comes before the new colour is inserted, so exactly Colors distinct colours
      // still succeed; one more clears the table and gives up.
      if (Integer(colors_.size()) == Colors) {
        keys_.clear();
        values_.clear();
        colors_.clear();
        return false;
      }
      keys_[h] = c + 1;
      values_[h] = Word(colors_.size());
      colors_.push_back(TEntry{p[0], p[1], p[2]});
    }
  }
  return true;
}

bool TMXORVQuantizer::IsGray(Integer Width, Integer Height, const TQuantizerRowSource& Rows,
                             const TQuantizerRowFlags& Counted) const {
  for (Integer y = 0; y < Height; ++y) {
    const Byte* p = Rows(y);
    const Byte* counted = Counted ? Counted(y) : nullptr;
    for (Integer x = 0; x < Width; ++x, p += 3)
      if ((!counted || counted[x]) && (p[0] != p[1] || p[1] != p[2])) return false;
  }
  return true;
}

void TMXORVQuantizer::BuildGrayRamp(Integer Colors) {
  colors_.clear();
  for (Integer i = 0; i < Colors; ++i) {
    // Rounds i * 255 / (Colors - 1): at 4 colours the ramp is 0, 85, 170, 255.
    const Byte v = Byte((i * 510 + (Colors - 1)) / (2 * (Colors - 1)));  // i x 255 / (Colors - 1), rounded
    colors_.push_back(TEntry{v, v, v});
  }
  // Every gray level gets its ramp index up front.
  for (int v = 0; v < 256; ++v) grayIndex_[v] = Word(Nearest(v, v, v));
}

Integer TMXORVQuantizer::ExactIndex(DWORD Color) const {
  const std::size_t mask = keys_.size() - 1;
  for (std::size_t h = (Color * 2654435761u) >> 20; keys_[h] != 0; h = (h + 1) & mask)
    if (keys_[h] == Color + 1) return values_[h];
  // A colour missing from the table falls back to the nearest palette entry.
  return Nearest(Integer(Color >> 16 & 255), Integer(Color >> 8 & 255), Integer(Color & 255));
}

// Squared RGB distance over the whole palette; on a tie the lower index wins.
Integer TMXORVQuantizer::Nearest(Integer r, Integer g, Integer b) const {
  Integer best = 0, bestDistance = MaxInt;
  for (std::size_t i = 0; i < colors_.size(); ++i) {
    const Integer dr = colors_[i].r - r, dg = colors_[i].g - g, db = colors_[i].b - b;
    const Integer d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = Integer(i);
    }
  }
  return best;
}

// A cell packs six bits of red, green and blue; six bits of red equal to 10, for example, stand
// for red 40..43, sampled at 42.
Integer TMXORVQuantizer::FillCell(DWORD Cell) {
  // The colour at the middle of the cell stands for the 64 colours in it.
  const Integer r = Integer(Cell >> 12) * 4 + 2, g = Integer(Cell >> 6 & 63) * 4 + 2, b = Integer(Cell & 63) * 4 + 2;
  const Integer index = Nearest(r, g, b);
  cells_[Cell] = Word(index);
  return index;
}

// Pixels are read in B, G, R order, three bytes apiece.
void TMXORVQuantizer::MapRow(const Byte* Pixels, Byte* Indices, Integer Count) {
  for (Integer i = 0; i < Count; ++i, Pixels += 3) Indices[i] = Byte(IndexOf(Pixels[0], Pixels[1], Pixels[2]));
}

void TMXORVQuantizer::MapRow(const Byte* Pixels, Word* Indices, Integer Count) {
  for (Integer i = 0; i < Count; ++i, Pixels += 3) Indices[i] = Word(IndexOf(Pixels[0], Pixels[1], Pixels[2]));
}
