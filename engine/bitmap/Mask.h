// The engine's selection and alpha mask: 1-bit or 8-bit values, rows bottom-up and 32-bit
// aligned, with the bounding box of its set pixels and a flag for "every pixel set".
#pragma once

#include <memory>
#include <vector>

#include "engine/bitmap/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/rtl/Types.h"

// A point with this X separates the polygons of one point list.
constexpr Integer MaskPolygonSeparator = 0xFFFFF;

class TMXORVMask : public TObject {
 public:
  TMXORVMask() = default;

  // Zeroed rows of Width x Height at 1 or 8 bits, an empty box, Full false.
  void Allocate(Integer Width, Integer Height, Integer BitsPerPixel);
  // New size keeping the top-left part; the box is clipped into it.
  void Resize(Integer Width, Integer Height);

  Integer Width() const { return width_; }
  Integer Height() const { return height_; }
  Integer BitsPerPixel() const { return bitsPerPixel_; }
  Integer RowLen() const { return rowLen_; }
  // The box of the set pixels, inclusive; empty when X1 is MaxInt.
  Integer X1() const { return x1_; }
  Integer Y1() const { return y1_; }
  Integer X2() const { return x2_; }
  Integer Y2() const { return y2_; }
  bool Full() const { return full_; }
  void SetFull(bool Value) { full_ = Value; }
  bool IsEmpty() const { return x1_ == MaxInt; }
  // Takes a box kept with the mask's pixels (a snapshot's); X1 = MaxInt is the empty box.
  void SetBoundingBox(Integer X1, Integer Y1, Integer X2, Integer Y2);

  // Pixels outside the mask read as 0 and are never written. A non-zero value widens the box;
  // any non-zero value sets a 1-bit pixel.
  void SetPixel(Integer X, Integer Y, Integer Value);
  Integer GetPixel(Integer X, Integer Y) const;
  bool IsPointSelected(Integer X, Integer Y) const { return GetPixel(X, Y) != 0; }
  // Columns X1..X2 of row Y (clipped; rows outside are ignored): 8-bit bytes become Value,
  // 1-bit pixels are set for Value 1 and cleared otherwise. The box is left alone. Returns
  // the pixels written.
  Integer SetRowSpan(Integer Value, Integer X1, Integer Y, Integer X2);
  // Row Y (unchecked).
  Byte* GetScanline(Integer Y) { return bits_.get() + Int64(height_ - Y - 1) * rowLen_; }

  // Every byte becomes Value; the box is left alone.
  void Fill(Integer Value);
  // Fill(0) and an empty box.
  void Clear();
  void SyncBoundingBox();
  void UpdateFullFlag();

  // Fills the polygons of Points (split at separator points) with Value, even-odd, each
  // covering its rows from top up to, not including, its bottom and its columns likewise.
  void FillPolygons(Integer Value, const TPoint* Points, Integer Count);
  // Moves the set pixels by (Dx, Dy). With Cut what leaves the mask is lost; without, the
  // move is reduced so that the box stays inside.
  void Translate(Integer Dx, Integer Dy, bool Cut);

  // Inside the box, copies the pixels of Source under set mask pixels to Dest (both of one
  // format). A cropped bitmap has the box's size and is addressed from (X1, Y1).
  void CopyThroughMask(TMXORVBitmap& Dest, TMXORVBitmap& Source, bool SourceCropped, bool DestCropped);
  // Inside the box, Dest's alpha becomes Source's alpha (255 without one) where a 1-bit mask
  // is set, min(Source alpha, mask value) where an 8-bit mask is not 0, and 0 elsewhere.
  void CopyAlphaThroughMask(TMXORVBitmap& Dest, TMXORVBitmap& Source, bool DestCropped, bool SourceCropped);

  // Inverts the canvas under the set pixels of the Source part (mask pixels, top-down)
  // stretched into Dest. Only non-empty 1-bit masks draw.
  void DrawXor(TCanvas* Canvas, const TRect& Dest, const TRect& Source);
  // The outline of the selection: the Source part of the mask scaled by nearest neighbour to
  // DestWidth x DestHeight at (DestX, DestY); each set pixel on the border of the selection
  // is drawn in Color1 or Color2 by (x + y + Phase) mod 8, so the dashes move with Phase.
  void DrawSelectionBorder(TCanvas* Canvas, Integer DestX, Integer DestY, Integer DestWidth, Integer DestHeight,
                           const TRect& Source, TColor Color1, TColor Color2, Integer Phase);
  // Greys (97, 97, 97) every second pixel (checkered) of a 24-bit bitmap where the Source part
  // scaled into Dest is not selected.
  void DrawMarkOuter(TBitmap& Bitmap, const TRect& Dest, const TRect& Source);

 private:
  bool Test(const Byte* row, Integer x) const;
  void ClampBox();
  void SetEmptyBox();
  void NoteWritten(Integer Value);
  Integer FillPolygon(Integer Value, const TPoint* Points, Integer Count);
  // Scales the Source part to Width x Height into the cache; false when nothing is to be drawn.
  bool ScaleForDrawing(Integer Width, Integer Height, const TRect& Source);
  bool Scaled(Integer i, Integer j) const;

  Integer width_ = 0;
  Integer height_ = 0;
  Integer bitsPerPixel_ = 1;
  Integer rowLen_ = 0;
  std::unique_ptr<Byte[]> bits_;
  Integer x1_ = MaxInt;
  Integer y1_ = MaxInt;
  Integer x2_ = 0;
  Integer y2_ = 0;
  bool full_ = false;
  // The scaled cache of the drawing routines: mask columns and rows of each destination
  // column and row, and the values inside the box's part [i0, i1] x [j0, j1].
  std::vector<Integer> columnMap_;
  std::vector<Integer> rowMap_;
  std::vector<Byte> scaled_;
  Integer scaledWidth_ = 0;
  Integer scaledHeight_ = 0;
  Integer i0_ = 0, i1_ = -1, j0_ = 0, j1_ = -1;
};
