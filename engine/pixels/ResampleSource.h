// What the resamplers share inside the engine: the source rectangle they read, the progress they
// report, exact division of pixel sums, and the routines on a rectangle that the public ones and
// the renderer (which resamples only the part of a layer in view) call.
#pragma once

#include "engine/pixels/Resample.h"

// A rectangle of a bitmap, read one row at a time (a file-backed bitmap holds one row at a time).
struct TResampleSource {
  TMXORVBitmap* Bitmap = nullptr;
  Integer X = 0;
  Integer Y = 0;
  Integer Width = 0;
  Integer Height = 0;

  static TResampleSource Whole(TMXORVBitmap& Bitmap) {
    return TResampleSource{&Bitmap, 0, 0, Bitmap.Width(), Bitmap.Height()};
  }
  bool Empty() const { return Width <= 0 || Height <= 0; }
  TMXORVPixelFormat Format() const { return Bitmap->PixelFormat(); }
  // Bytes of a row from the rectangle's first pixel to the row's end (padding included).
  Integer RowBytes() const { return Bitmap->RowLen() - X * PixelFormatBytes(Bitmap->PixelFormat()); }
  // Where row R + 1 starts when the rows lie in one block (not in a file), for prefetching
  // while row R is read; null otherwise or past the last row.
  const Byte* NextRow(const Byte* Row, Integer R) const {
    return Bitmap->Location() == ieMemory && R + 1 < Height ? Row - Bitmap->RowLen() : nullptr;
  }
  // Row R of the rectangle from its first pixel; for ie1g from the row's first byte, the
  // rectangle's first pixel being bit X.
  const Byte* Row(Integer R) const {
    return Bitmap->Scanline(Y + R) + std::size_t(X) * std::size_t(PixelFormatBytes(Bitmap->PixelFormat()));
  }
};

// Reports progress when a handler is given.
struct TResampleProgress {
  TObject* Sender = nullptr;
  const TMXORVProgressEvent* Event = nullptr;
  void operator()(Integer Percent) const {
    if (Event && *Event) (*Event)(Sender, Percent);
  }
};

// floor(n / d) for a fixed d >= 1 and 0 <= n <= MaxN: one multiply and shift when n x d stays
// below 2^32 (then (n x (2^32 div d + 1)) shr 32 is exact), a division otherwise.
class TDivider {
 public:
  TDivider() = default;
  TDivider(Cardinal D, Cardinal MaxN)
      : d_(D), magic_((UInt64(1) << 32) / D + 1), exact_(UInt64(MaxN) * D < (UInt64(1) << 32)) {}
  Cardinal operator()(Cardinal N) const { return exact_ ? Cardinal((UInt64(N) * magic_) >> 32) : N / d_; }
  // True when every N up to MaxN divides by the multiply; Magic is then 2^32 div d + 1.
  bool Exact() const { return exact_; }
  UInt64 Magic() const { return magic_; }

 private:
  Cardinal d_ = 1;
  UInt64 magic_ = (UInt64(1) << 32) + 1;
  bool exact_ = true;
};

// The routines on a rectangle. Target is allocated by the caller; the public routines of
// Resample.h are these on the whole Source.
void ResampleNearestRect(const TResampleSource& Source, TMXORVBitmap& Target, const TResampleProgress& Progress);
void Resample24Rect(const TResampleSource& Source, TMXORVBitmap& Target, TResampleFilter Filter,
                    const TResampleProgress& Progress);
void Resample1BitRect(const TResampleSource& Source, TMXORVBitmap& Target, TResampleFilter Filter);
void ResampleGray8Rect(const TResampleSource& Source, TMXORVBitmap& Target, TResampleFilter Filter);

// Kernel resampler (filters rfTriangle to rfLinear): Channels 3 for ie24RGB into ie24RGB, 1 for
// ie8g into ie8g, and 1-bit sources into an ie24RGB grey Target. Nothing when the source has
// no width or height, or is below 2 pixels both ways.
void ResampleKernelRect(const TResampleSource& Source, TMXORVBitmap& Target, TResampleFilter Filter,
                        const TResampleProgress& Progress);
void ResampleFastLinearRect(const TResampleSource& Source, TMXORVBitmap& Target, const TResampleProgress& Progress);
// The same for an ie24RGB source into Height rows of Width pixels at Rows[0 ..] (the renderer
// drawing straight into its destination's rows), the same pixels as into a bitmap of that size.
void ResampleFastLinearIntoRows(const TResampleSource& Source, Byte* const* Rows, Integer Width, Integer Height);
void ResampleFastLinear1BitRect(const TResampleSource& Source, TMXORVBitmap& Target,
                                const TResampleProgress& Progress);
void ResampleAreaInterpolateRect(const TResampleSource& Source, TMXORVBitmap& Target, bool Bicubic,
                                 const TResampleProgress& Progress);
// ie1g or ie24RGB into an ie1g Target.
void ProjectRect(const TResampleSource& Source, TMXORVBitmap& Target, bool KeepWhite,
                 const TResampleProgress& Progress);

// Gives Target the format at its size when it has another one (its pixels are then new).
void EnsureFormat(TMXORVBitmap& Target, TMXORVPixelFormat Format);
