// Rectangle copies, moves and canvas size changes of the engine bitmap.
#include <algorithm>
#include <cstring>

#include "engine/base/BitRun.h"
#include "engine/bitmap/Bitmap.h"

namespace {

// The source corner, destination corner and size after clipping.
struct TCopyRect {
  Integer sx, sy, dx, dy, w, h;
};

// Clips a copy of w x h pixels from (sx, sy) to (dx, dy) to both bitmaps, moving both corners
// together; false when nothing is left.
bool ClipCopyRect(Integer srcW, Integer srcH, Integer dstW, Integer dstH, Int64 sx, Int64 sy, Int64 dx, Int64 dy,
                  Int64 w, Int64 h, TCopyRect& r) {
  // Example: dx -3, sx 10, w 20 becomes sx 13, w 17, dx 0. With a source width of 25, the next
  // step narrows w to 25 - 13 = 12.
  if (dx < 0) { sx -= dx; w += dx; dx = 0; }
  if (sx < 0) { dx -= sx; w += sx; sx = 0; }
  if (dy < 0) { sy -= dy; h += dy; dy = 0; }
  if (sy < 0) { dy -= sy; h += sy; sy = 0; }
  w = std::min({w, Int64(srcW) - sx, Int64(dstW) - dx});
  h = std::min({h, Int64(srcH) - sy, Int64(dstH) - dy});
  if (w <= 0 || h <= 0) return false;
  r = TCopyRect{Integer(sx), Integer(sy), Integer(dx), Integer(dy), Integer(w), Integer(h)};
  return true;
}

// Saturates to the Integer range so that corners shifted in Int64 can be passed back.
Integer ClampToInteger(Int64 v) { return Integer(std::clamp<Int64>(v, -MaxInt - 1, MaxInt)); }

// Align 1 centres and align 2 takes the far end; any other value gives 0. Example: room 7 with
// align 1 gives 3, with align 2 gives 7.
Integer AlignOffset(Integer align, Integer room) { return align == 1 ? room / 2 : align == 2 ? room : 0; }

}  // namespace

// Supports three kinds of copy: between equal formats with a byte size, ie1g to ie1g as bits, and
// ie1g to ie24RGB as expansion. Any other pair copies nothing.
void TMXORVBitmap::CopyRectTo(TMXORVBitmap& Dest, Integer SrcX, Integer SrcY, Integer DstX, Integer DstY,
                              Integer Width, Integer Height) {
  TCopyRect r;
  if (!ClipCopyRect(width_, height_, Dest.width_, Dest.height_, SrcX, SrcY, DstX, DstY, Width, Height, r)) return;
  const TMXORVPixelFormat from = pixelFormat_, to = Dest.pixelFormat_;
  const bool bits = from == ie1g && to == ie1g, expand = from == ie1g && to == ie24RGB;
  const Integer bytes = from == to ? PixelFormatBytes(from) : 0;
  if (!bits && !expand && bytes == 0) return;
  if (&Dest == this) {
    // Rows of one bitmap may overlap and a file-backed one holds a single row: go through a copy.
    TMXORVBitmap part(r.w, r.h, pixelFormat_);
    CopyRectTo(part, r.sx, r.sy, 0, 0, r.w, r.h);
    part.CopyRectTo(*this, 0, 0, r.dx, r.dy, r.w, r.h);
    return;
  }
  TAccessModeScope reading(*this, AccessRead);
  for (Integer y = 0; y < r.h; ++y) {
    const Byte* src = Scanline(r.sy + y);
    Byte* dst = Dest.Scanline(r.dy + y);
    if (bits) {
      CopyBitRun(dst, src, r.dx, r.sx, r.w, rowLen_);
    } else if (expand) {
      Byte* p = dst + std::size_t(r.dx) * 3;
      // Each source bit becomes 0 or 255 in all three bytes of a destination pixel.
      for (Integer x = 0; x < r.w; ++x, p += 3) p[0] = p[1] = p[2] = GetBit(src, Cardinal(r.sx + x)) ? 255 : 0;
    } else {
      std::memcpy(dst + std::size_t(r.dx) * std::size_t(bytes), src + std::size_t(r.sx) * std::size_t(bytes),
                  std::size_t(r.w) * std::size_t(bytes));
    }
  }
}

// Raises each destination alpha pixel to the larger of itself and the source. It does nothing
// unless both bitmaps have ie8g alpha channels.
void TMXORVBitmap::MergeAlphaRectMax(TMXORVBitmap& Dest, Integer SrcX, Integer SrcY, Integer DstX, Integer DstY,
                                     Integer Width, Integer Height) {
  TMXORVBitmap* a = GetAlphaChannel();
  TMXORVBitmap* b = Dest.GetAlphaChannel();
  if (!a || !b || a->pixelFormat_ != ie8g || b->pixelFormat_ != ie8g) return;
  TCopyRect r;
  if (!ClipCopyRect(a->width_, a->height_, b->width_, b->height_, SrcX, SrcY, DstX, DstY, Width, Height, r)) return;
  TMXORVBitmap part;
  // When both alpha channels are the same bitmap, reading from a copy keeps overlapping rows from
  // feeding on already-merged values.
  if (a == b) {
    part.Allocate(r.w, r.h, ie8g);
    a->CopyRectTo(part, r.sx, r.sy, 0, 0, r.w, r.h);
    a = &part;
    r.sx = r.sy = 0;
  }
  TAccessModeScope reading(*a, AccessRead);
  for (Integer y = 0; y < r.h; ++y) {
    const Byte* src = a->Scanline(r.sy + y) + r.sx;
    Byte* dst = b->Scanline(r.dy + y) + r.dx;
    for (Integer x = 0; x < r.w; ++x) dst[x] = std::max(dst[x], src[x]);
  }
}

// X2 and Y2 are inclusive. A negative start is cut to 0 and moves the destination by the same
// amount. Example: X1 -2 with DstX 5 becomes X1 0 with DstX 7.
void TMXORVBitmap::MoveRect(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer DstX, Integer DstY,
                            double FillColor) {
  Int64 dx = DstX, dy = DstY;
  if (X1 < 0) { dx -= X1; X1 = 0; }
  if (Y1 < 0) { dy -= Y1; Y1 = 0; }
  X2 = IMin(X2, width_ - 1);
  Y2 = IMin(Y2, height_ - 1);
  if (X2 < X1 || Y2 < Y1 || IsEmpty()) return;
  const Integer w = X2 - X1 + 1, h = Y2 - Y1 + 1;
  TMXORVBitmap part(w, h, pixelFormat_);
  CopyRectTo(part, X1, Y1, 0, 0, w, h);
  // The fill happens after the pixels are saved in part and before they are pasted. Where the
  // source and destination overlap, the moved pixels therefore win.
  FillRect(X1, Y1, X2, Y2, FillColor);
  part.CopyRectTo(*this, 0, 0, ClampToInteger(dx), ClampToInteger(dy), w, h);
}

// Moves the part that survives a crop to the origin before the size shrinks. Example: width 10 to
// 6 with align 1 moves columns 2 to 7 to columns 0 to 5.
void TMXORVBitmap::ShiftBeforeShrink(Integer NewWidth, Integer NewHeight, double Fill, Integer HorizontalAlign,
                                     Integer VerticalAlign) {
  if (NewWidth < width_) {
    Integer d = AlignOffset(HorizontalAlign, width_ - NewWidth);
    if (d != 0) MoveRect(d, 0, d + NewWidth - 1, height_ - 1, 0, 0, Fill);
  }
  if (NewHeight < height_) {
    Integer d = AlignOffset(VerticalAlign, height_ - NewHeight);
    if (d != 0) MoveRect(0, d, width_ - 1, d + NewHeight - 1, 0, 0, Fill);
  }
}

// Fills the newly added area, then moves the old content to its aligned place inside the grown
// bitmap.
void TMXORVBitmap::ShiftAfterGrow(Integer OldWidth, Integer OldHeight, double Fill, Integer HorizontalAlign,
                                  Integer VerticalAlign) {
  if (OldWidth < width_) {
    FillRect(OldWidth, 0, width_ - 1, height_ - 1, Fill);
    Integer d = AlignOffset(HorizontalAlign, width_ - OldWidth);
    if (d != 0) MoveRect(0, 0, OldWidth - 1, OldHeight - 1, d, 0, Fill);
  }
  if (OldHeight < height_) {
    FillRect(0, OldHeight, width_ - 1, height_ - 1, Fill);
    Integer d = AlignOffset(VerticalAlign, height_ - OldHeight);
    if (d != 0) MoveRect(0, 0, width_ - 1, OldHeight - 1, 0, d, Fill);
  }
}

// The order matters: content is moved while the old size still holds it, the size changes, and
// only then are the grown areas filled and shifted. The alpha channel goes through the same steps
// with AlphaFill.
void TMXORVBitmap::ResizeCanvas(Integer NewWidth, Integer NewHeight, TColor FillColor, Byte AlphaFill,
                                Integer HorizontalAlign, Integer VerticalAlign) {
  const Integer oldWidth = width_, oldHeight = height_;
  ShiftBeforeShrink(NewWidth, NewHeight, FillColor, HorizontalAlign, VerticalAlign);
  if (alphaChannel_) alphaChannel_->ShiftBeforeShrink(NewWidth, NewHeight, AlphaFill, HorizontalAlign, VerticalAlign);
  SetWidth(NewWidth);
  SetHeight(NewHeight);
  ShiftAfterGrow(oldWidth, oldHeight, FillColor, HorizontalAlign, VerticalAlign);
  if (alphaChannel_) alphaChannel_->ShiftAfterGrow(oldWidth, oldHeight, AlphaFill, HorizontalAlign, VerticalAlign);
}
