// TGPRegion: an area built from rectangles and paths combined by intersection,
// union, exclusive or, exclusion and complement. It is kept as the expression
// that built it and rasterised, without antialiasing as GDI+ regions are, when
// a clip or fill needs its pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdiplus/GPPath.h"
#include "platform/gdiplus/GPTypes.h"

class TGPRegion {
 public:
  TGPRegion();  // infinite
  explicit TGPRegion(const TGPRectF& rect);
  explicit TGPRegion(const TGPRect& rect) : TGPRegion(ToRectF(rect)) {}
  explicit TGPRegion(const TGPGraphicsPath* path);
  TGPRegion* Clone() const { return new TGPRegion(*this); }

  TStatus MakeInfinite();
  TStatus MakeEmpty();
  TStatus Intersect(const TGPRectF& rect) { return Combine(TGPRegion(rect), CombineModeIntersect); }
  TStatus Intersect(const TGPGraphicsPath* path) { return Combine(TGPRegion(path), CombineModeIntersect); }
  TStatus Intersect(const TGPRegion* region) { return CombineWith(region, CombineModeIntersect); }
  TStatus Union(const TGPRectF& rect) { return Combine(TGPRegion(rect), CombineModeUnion); }
  TStatus Union(const TGPGraphicsPath* path) { return Combine(TGPRegion(path), CombineModeUnion); }
  TStatus Union(const TGPRegion* region) { return CombineWith(region, CombineModeUnion); }
  TStatus Xor(const TGPRectF& rect) { return Combine(TGPRegion(rect), CombineModeXor); }
  TStatus Xor(const TGPGraphicsPath* path) { return Combine(TGPRegion(path), CombineModeXor); }
  TStatus Xor(const TGPRegion* region) { return CombineWith(region, CombineModeXor); }
  TStatus Exclude(const TGPRectF& rect) { return Combine(TGPRegion(rect), CombineModeExclude); }
  TStatus Exclude(const TGPGraphicsPath* path) { return Combine(TGPRegion(path), CombineModeExclude); }
  TStatus Exclude(const TGPRegion* region) { return CombineWith(region, CombineModeExclude); }
  TStatus Complement(const TGPRectF& rect) { return Combine(TGPRegion(rect), CombineModeComplement); }
  TStatus Complement(const TGPGraphicsPath* path) { return Combine(TGPRegion(path), CombineModeComplement); }
  TStatus Complement(const TGPRegion* region) { return CombineWith(region, CombineModeComplement); }
  // This region combined with another as the mode says; Replace takes the other.
  TStatus Combine(const TGPRegion& other, TCombineMode mode);

  // A rectangle holding the region (very large for infinite regions).
  TStatus GetBounds(TGPRectF* rect) const;
  bool IsInfinite() const;
  // Whether the pixel whose centre lies at (x, y) belongs to the region.
  bool IsVisible(float x, float y) const;
  TStatus GetLastStatus() const { return lastStatus_; }

  // Coverage (0 or 255) of the pixels [x, x + width) x [y, y + height) of a
  // surface whose pixel (i, j) has its centre at (i + offset, j + offset).
  std::vector<std::uint8_t> Rasterize(int x, int y, int width, int height, double offset) const;

  struct TNode;

 private:
  TStatus CombineWith(const TGPRegion* region, TCombineMode mode);
  TStatus Status(TStatus s) const { return lastStatus_ = s; }

  std::shared_ptr<const TNode> root_;
  mutable TStatus lastStatus_ = Ok;
};
