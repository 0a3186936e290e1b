/*
 * Keeps a region as an immutable tree of shared nodes. Leaves are empty, infinite, a rectangle or
 * a copied path; inner nodes combine a left subtree (the region before the call) with a right
 * subtree (the operand) by a combine mode. Combine never edits nodes: it swaps root_ for a new
 * node, so copies and clones can share subtrees. Three walkers read the tree: Bounds gives a
 * rectangle holding the area, Contains tests one point with cairo's fill test, and Raster builds a
 * per-pixel mask of 0 or 255 by drawing leaves without antialiasing and merging children bytewise.
 */
#include "platform/gdiplus/GPRegion.h"

#include <algorithm>
#include <cmath>

#include "platform/gdiplus/GPCairo.h"

using namespace gdiplus_detail;

// Only the fields for the node's Kind are used: Rect for kRect, Shape for kPath, and Mode with
// Left and Right for kCombined.
struct TGPRegion::TNode {
  enum TKind { kEmpty, kInfinite, kRect, kPath, kCombined } Kind = kInfinite;
  TGPRectF Rect;
  std::shared_ptr<const TGPGraphicsPath> Shape;
  TCombineMode Mode = CombineModeReplace;
  std::shared_ptr<const TNode> Left, Right;
};

namespace {

using TNode = TGPRegion::TNode;
// 2^22, about 4.2 million. Infinite regions report bounds starting at -kHuge and spanning 2 *
// kHuge on each axis.
constexpr float kHuge = float(1 << 22);

std::shared_ptr<const TNode> Leaf(TNode::TKind kind) {
  auto n = std::make_shared<TNode>();
  n->Kind = kind;
  return n;
}

// Flips negative extents so the rectangle covers the same area; X 10 with Width -4 becomes X 6
// with Width 4.
TGPRectF Normalized(const TGPRectF& r) {
  TGPRectF n = r;
  if (n.Width < 0) n.X += n.Width, n.Width = -n.Width;
  if (n.Height < 0) n.Y += n.Height, n.Height = -n.Height;
  return n;
}

TGPRectF Intersection(const TGPRectF& a, const TGPRectF& b) {
  float l = std::max(a.X, b.X), t = std::max(a.Y, b.Y);
  float r = std::min(a.X + a.Width, b.X + b.Width), bo = std::min(a.Y + a.Height, b.Y + b.Height);
  // Non-overlapping or merely touching inputs yield the all-zero rectangle, which Union then
  // treats as empty.
  return r > l && bo > t ? TGPRectF{l, t, r - l, bo - t} : TGPRectF{};
}

TGPRectF Union(const TGPRectF& a, const TGPRectF& b) {
  // An empty side contributes nothing, so the union of {} and r is r.
  if (a.Width <= 0 || a.Height <= 0) return b;
  if (b.Width <= 0 || b.Height <= 0) return a;
  float l = std::min(a.X, b.X), t = std::min(a.Y, b.Y);
  float r = std::max(a.X + a.Width, b.X + b.Width), bo = std::max(a.Y + a.Height, b.Y + b.Height);
  return {l, t, r - l, bo - t};
}

TGPRectF Bounds(const TNode& n) {
  switch (n.Kind) {
    case TNode::kEmpty: return {};
    case TNode::kInfinite: return {-kHuge, -kHuge, 2 * kHuge, 2 * kHuge};
    case TNode::kRect: return Normalized(n.Rect);
    case TNode::kPath: {
      TGPRectF r;
      n.Shape->GetBounds(&r);
      return r;
    }
    case TNode::kCombined: break;
  }
  // Combined bounds are conservative. Exclusion can only shrink the left area, so its bounds
  // stand; complement stays within the right; union and xor take the hull of both.
  TGPRectF a = Bounds(*n.Left), b = Bounds(*n.Right);
  switch (n.Mode) {
    case CombineModeIntersect: return Intersection(a, b);
    case CombineModeExclude: return a;
    case CombineModeComplement: return b;
    default: return Union(a, b);
  }
}

// scratch serves only as a context for cairo_in_fill, and its path is replaced for each path leaf.
bool Contains(const TNode& n, float x, float y, cairo_t* scratch) {
  switch (n.Kind) {
    case TNode::kEmpty: return false;
    case TNode::kInfinite: return true;
    case TNode::kRect: {
      TGPRectF r = Normalized(n.Rect);
      // Rectangles are half-open, so a point on the right or bottom edge is outside.
      return x >= r.X && x < r.X + r.Width && y >= r.Y && y < r.Y + r.Height;
    }
    case TNode::kPath: {
      cairo_new_path(scratch);
      AppendPath(scratch, *n.Shape);
      cairo_set_fill_rule(scratch, FillRule(n.Shape->GetFillMode()));
      return cairo_in_fill(scratch, x, y);
    }
    case TNode::kCombined: break;
  }
  // Both subtrees are evaluated before the mode is applied. Complement means inside the right
  // operand but not the left, and Replace or an unknown mode takes the right.
  bool a = Contains(*n.Left, x, y, scratch), b = Contains(*n.Right, x, y, scratch);
  switch (n.Mode) {
    case CombineModeIntersect: return a && b;
    case CombineModeUnion: return a || b;
    case CombineModeXor: return a != b;
    case CombineModeExclude: return a && !b;
    case CombineModeComplement: return b && !a;
    default: return b;
  }
}

// Returns w*h bytes row by row, each 0 or 255, for the pixels starting at (x, y).
std::vector<std::uint8_t> Raster(const TNode& n, int x, int y, int w, int h, double offset) {
  std::size_t size = std::size_t(w) * std::size_t(h);
  if (n.Kind == TNode::kEmpty) return std::vector<std::uint8_t>(size, 0);
  if (n.Kind == TNode::kInfinite) return std::vector<std::uint8_t>(size, 255);
  if (n.Kind == TNode::kCombined) {
    std::vector<std::uint8_t> a = Raster(*n.Left, x, y, w, h, offset);
    std::vector<std::uint8_t> b = Raster(*n.Right, x, y, w, h, offset);
    // Every byte is 0 or 255, so the bitwise operators act as boolean ones; with a=255 and b=0,
    // exclusion gives 255 & ~0 = 255.
    for (std::size_t i = 0; i < size; ++i) {
      switch (n.Mode) {
        case CombineModeIntersect: a[i] &= b[i]; break;
        case CombineModeUnion: a[i] |= b[i]; break;
        case CombineModeXor: a[i] ^= b[i]; break;
        case CombineModeExclude: a[i] &= std::uint8_t(~b[i]); break;
        case CombineModeComplement: a[i] = b[i] & std::uint8_t(~a[i]); break;
        default: a[i] = b[i]; break;
      }
    }
    return a;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  cairo_t* cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  // Maps user space so that the user point (x + i + offset, y + j + offset) lands at device (i +
  // 0.5, j + 0.5), the centre of surface pixel (i, j).
  cairo_translate(cr, 0.5 - offset - x, 0.5 - offset - y);
  if (n.Kind == TNode::kRect) {
    TGPRectF r = Normalized(n.Rect);
    // Width and height are the differences of the two mapped edges, so each edge is placed exactly
    // where Coord puts that coordinate.
    cairo_rectangle(cr, Coord(r.X), Coord(r.Y), Coord(r.X + r.Width) - Coord(r.X), Coord(r.Y + r.Height) - Coord(r.Y));
  } else {
    AppendPath(cr, *n.Shape);
    cairo_set_fill_rule(cr, FillRule(n.Shape->GetFillMode()));
  }
  // Without antialiasing the alpha is 0 or 255; the >= 128 threshold below still forces a clean
  // mask.
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  std::vector<std::uint8_t> out(size);
  const std::uint8_t* data = cairo_image_surface_get_data(surface);
  // Cairo rows may be padded, so source rows step by stride while output rows are packed w bytes
  // wide.
  int stride = cairo_image_surface_get_stride(surface);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) out[std::size_t(j) * w + i] = data[std::size_t(j) * stride + i] >= 128 ? 255 : 0;
  cairo_surface_destroy(surface);
  return out;
}

}  // namespace

TGPRegion::TGPRegion() : root_(Leaf(TNode::kInfinite)) {}

// Any non-finite coordinate or extent gives an empty region and records InvalidParameter. Negative
// extents are kept and normalised when read.
TGPRegion::TGPRegion(const TGPRectF& rect) {
  auto n = std::make_shared<TNode>();
  bool finite = std::isfinite(rect.X) && std::isfinite(rect.Y) && std::isfinite(rect.Width) &&
                std::isfinite(rect.Height);
  n->Kind = finite ? TNode::kRect : TNode::kEmpty;
  n->Rect = finite ? rect : TGPRectF{};
  root_ = n;
  Status(finite ? Ok : InvalidParameter);
}

TGPRegion::TGPRegion(const TGPGraphicsPath* path) {
  auto n = std::make_shared<TNode>();
  n->Kind = path ? TNode::kPath : TNode::kEmpty;
  // The path is copied, so later edits to the caller's path do not change the region.
  if (path) n->Shape = std::make_shared<TGPGraphicsPath>(*path);
  root_ = n;
  Status(path ? Ok : InvalidParameter);
}

TStatus TGPRegion::MakeInfinite() {
  root_ = Leaf(TNode::kInfinite);
  return Status(Ok);
}

TStatus TGPRegion::MakeEmpty() {
  root_ = Leaf(TNode::kEmpty);
  return Status(Ok);
}

TStatus TGPRegion::Combine(const TGPRegion& other, TCombineMode mode) {
  if (mode < CombineModeReplace || mode > CombineModeComplement) return Status(InvalidParameter);
  // Replacing, or intersecting when this region is infinite, simply shares the other's root.
  // Intersecting with an infinite operand leaves this region unchanged and adds no node.
  if (mode == CombineModeReplace || (mode == CombineModeIntersect && IsInfinite())) {
    root_ = other.root_;
  } else if (!(mode == CombineModeIntersect && other.IsInfinite())) {
    auto n = std::make_shared<TNode>();
    n->Kind = TNode::kCombined;
    n->Mode = mode;
    // Left is the current area and Right the operand; exclusion and complement depend on this
    // order in every walker.
    n->Left = root_;
    n->Right = other.root_;
    root_ = n;
  }
  return Status(Ok);
}

TStatus TGPRegion::CombineWith(const TGPRegion* region, TCombineMode mode) {
  if (!region) return Status(InvalidParameter);
  return Combine(*region, mode);
}

bool TGPRegion::IsInfinite() const { return root_->Kind == TNode::kInfinite; }

TStatus TGPRegion::GetBounds(TGPRectF* rect) const {
  if (!rect) return Status(InvalidParameter);
  *rect = Bounds(*root_);
  return Status(Ok);
}

bool TGPRegion::IsVisible(float x, float y) const {
  // A fresh 1x1 surface is made on each call only to obtain a context for Contains.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* scratch = cairo_create(surface);
  bool inside = Contains(*root_, x, y, scratch);
  cairo_destroy(scratch);
  cairo_surface_destroy(surface);
  return inside;
}

std::vector<std::uint8_t> TGPRegion::Rasterize(int x, int y, int width, int height, double offset) const {
  // Non-positive sizes return an empty vector without rasterising.
  if (width <= 0 || height <= 0) return {};
  return Raster(*root_, x, y, width, height, offset);
}
