// Basic value types shared by every layer: fixed-size integers under their
// platform names, points, rectangles, sizes and small enumeration sets.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

using Byte = std::uint8_t;
using Word = std::uint16_t;
using DWORD = std::uint32_t;
using Cardinal = std::uint32_t;
using LongWord = std::uint32_t;
using ShortInt = std::int8_t;
using SmallInt = std::int16_t;
using Integer = std::int32_t;
using Int64 = std::int64_t;
using UInt64 = std::uint64_t;
using PByte = std::uint8_t*;

// The largest Integer, 2147483647.
constexpr Integer MaxInt = 0x7FFFFFFF;

struct TPoint {
  Integer X = 0;
  Integer Y = 0;
  constexpr bool operator==(const TPoint&) const = default;
};

struct TSize {
  Integer cx = 0;
  Integer cy = 0;
  constexpr bool operator==(const TSize&) const = default;
};

// A rectangle whose right and bottom edges lie outside it, as the window system counts.
struct TRect {
  Integer Left = 0;
  Integer Top = 0;
  Integer Right = 0;
  Integer Bottom = 0;
  // Width and Height are plain differences: Rect(10, 0, 30, 5) has Width 20 and covers x 10..29,
  // and a reversed rectangle gives a negative width.
  constexpr Integer Width() const { return Right - Left; }
  constexpr Integer Height() const { return Bottom - Top; }
  constexpr TPoint TopLeft() const { return {Left, Top}; }
  constexpr TPoint BottomRight() const { return {Right, Bottom}; }
  constexpr bool operator==(const TRect&) const = default;
};

constexpr TPoint Point(Integer x, Integer y) { return {x, y}; }
constexpr TRect Rect(Integer left, Integer top, Integer right, Integer bottom) {
  return {left, top, right, bottom};
}
// Turns a size into outside edges: Bounds(10, 20, 30, 40) has Right 40 and Bottom 60.
constexpr TRect Bounds(Integer left, Integer top, Integer width, Integer height) {
  return {left, top, left + width, top + height};
}

// A zero or negative width or height makes a rectangle empty, so Rect(5, 5, 5, 9) is empty.
constexpr bool IsRectEmpty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

constexpr bool PtInRect(const TRect& r, TPoint p) {
  // The right and bottom edges are excluded: in Rect(0, 0, 10, 10) the point (9, 9) lies inside,
  // (10, 5) outside.
  return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}

// Intersection; an empty result is the all-zero rectangle and returns false.
constexpr bool IntersectRect(TRect& dst, const TRect& a, const TRect& b) {
  // Inner edges of both: (0,0,10,10) and (5,5,20,20) give (5,5,10,10), while (0,0,5,5) and
  // (6,0,9,5) give Left 6 past Right 5, hence empty.
  TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
  if (IsRectEmpty(r)) {
    dst = TRect{};
    return false;
  }
  dst = r;
  return true;
}

// Union of two rectangles; an empty one takes no part.
constexpr bool UnionRect(TRect& dst, const TRect& a, const TRect& b) {
  // Skipping empty rectangles keeps an all-zero one from stretching the union to the origin:
  // (0,0,0,0) with (5,5,8,8) gives (5,5,8,8).
  if (IsRectEmpty(a)) {
    dst = IsRectEmpty(b) ? TRect{} : b;
  } else if (IsRectEmpty(b)) {
    dst = a;
  } else {
    dst = {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
           std::max(a.Bottom, b.Bottom)};
  }
  return !IsRectEmpty(dst);
}

constexpr void OffsetRect(TRect& r, Integer dx, Integer dy) {
  r.Left += dx;
  r.Right += dx;
  r.Top += dy;
  r.Bottom += dy;
}

constexpr void InflateRect(TRect& r, Integer dx, Integer dy) {
  // Each edge moves outward, so the width grows by twice dx; negative values shrink the rectangle.
  r.Left -= dx;
  r.Right += dx;
  r.Top -= dy;
  r.Bottom += dy;
}

// A set over an enumeration whose values lie in 0..N-1 (N at most 64).
template <class E, unsigned N = 64>
class TSet {
  // The members are the bits of one 64-bit word, bit e for value e.
  static_assert(N <= 64);

 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> items) {
    for (E e : items) Include(e);
  }
  // The shift needs e below 64, as the range 0..N-1 keeps it.
  constexpr bool Contains(E e) const { return (bits_ >> unsigned(e)) & 1u; }
  constexpr TSet& Include(E e) {
    bits_ |= std::uint64_t(1) << unsigned(e);
    return *this;
  }
  constexpr TSet& Exclude(E e) {
    bits_ &= ~(std::uint64_t(1) << unsigned(e));
    return *this;
  }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr std::uint64_t Bits() const { return bits_; }
  constexpr TSet operator+(TSet o) const { return FromBits(bits_ | o.bits_); }
  // Difference: members of this set that are not in o.
  constexpr TSet operator-(TSet o) const { return FromBits(bits_ & ~o.bits_); }
  constexpr TSet operator*(TSet o) const { return FromBits(bits_ & o.bits_); }
  constexpr bool operator==(const TSet&) const = default;
  // Takes a raw mask as it is; bits at N or above are kept, not cleared.
  static constexpr TSet FromBits(std::uint64_t b) {
    TSet s;
    s.bits_ = b;
    return s;
  }

 private:
  std::uint64_t bits_ = 0;
};
