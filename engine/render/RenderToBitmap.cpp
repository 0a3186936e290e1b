// The renderer: clipping of the rectangles, Dest's row table and the coordinate tables, the
// filtered path, the kernel chosen once per call, and the bands of a file-backed Dest.
#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/pixels/PixelRows.h"
#include "engine/render/RenderKernels.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/Arith.h"

namespace {

constexpr Integer NoClip = 2147483646;
// Bytes of a file-backed Dest held in memory at a time.
constexpr Int64 BandBytes = 1048576;

// Toward zero, kept within +-2^40: shifts beyond that move any rectangle off every bitmap.
Int64 TruncTo64(double v) { return std::clamp<Int64>(TruncAny(v), -(Int64(1) << 40), Int64(1) << 40); }

Integer Clamp64(Int64 v, Integer lo, Integer hi) { return Integer(std::clamp<Int64>(v, lo, std::max(lo, hi))); }

// The entries of a table handed in for positions First..Last (the table starts at Origin):
// positions past its end, and trailing ones mapped at or beyond Size, are dropped (Last moves
// down); other entries outside the source are kept inside it in a private copy. Null when no
// position is left.
const Integer* GivenMap(const TRenderMap& Map, Integer Origin, Integer First, Integer& Last, Integer Size,
                        std::vector<Integer>& Copy) {
  Last = Integer(std::min<Int64>(Last, Int64(Origin) + Int64(Map.Size()) - 1));
  while (Last >= First && Map[std::size_t(Last - Origin)] >= Size) --Last;
  if (Last < First) return nullptr;
  const Integer* p = Map.Data() + (First - Origin);
  const std::size_t n = std::size_t(Last - First + 1);
  if (std::all_of(p, p + n, [Size](Integer v) { return v >= 0 && v < Size; })) return p;
  Copy.assign(p, p + n);
  for (Integer& v : Copy) v = ClampInt(v, 0, Size - 1);
  return Copy.data();
}

// Draw of Job into a file-backed Dest, band by band: each band of rows is read in, drawn (Draw
// gets Job cut to the band, with the band's row addresses) and written back. A kernel starts
// each band afresh, so RepeatRows copies no row into a band's first row. Errors of the
// temporary file are raised: a picture that cannot be drawn is not handed back as drawn.
void DrawInBands(TMXORVBitmap& Dest, const TRenderJob& Job, const std::function<void(const TRenderJob&)>& Draw) {
  // Rows the caller left mapped would be written back over the bands later.
  Dest.ReleaseAllRows();
  TMXORVFileBuffer& file = Dest.FileBuffer();
  const Int64 rowLen = Dest.RowLen();
  const Int64 bandRows = std::max<Int64>(BandBytes / rowLen, 1);
  std::vector<Byte*> rows(std::size_t(Job.Y2) + 1);
  for (Int64 first = Job.Y1; first <= Job.Y2; first += bandRows) {
    const Integer last = Integer(std::min<Int64>(Job.Y2, first + bandRows - 1));
    Byte* band = file.MapBlock(BlockRead | BlockWrite, first * rowLen, (last - first + 1) * rowLen);
    for (Int64 y = first; y <= last; ++y) rows[std::size_t(y)] = band + (y - first) * rowLen;
    TRenderJob part = Job;
    part.DestRows = rows.data();
    part.Y1 = Integer(first);
    part.Y2 = last;
    if (Job.YMap) part.YMap = Job.YMap + (first - Job.Y1);
    Draw(part);
    file.ReleaseBlock(band);
  }
}

}  // namespace

std::vector<Integer> BuildRenderMap(Integer Origin, Integer Last, double Ratio, Integer Start, Integer Size) {
  std::vector<Integer> map(std::size_t(Last - Origin + 1));
  for (std::size_t i = 0; i < map.size(); ++i) map[i] = Clamp64(TruncTo64(double(i) * Ratio + Start), 0, Size - 1);
  return map;
}

bool PlaceRender(Integer DW, Integer DH, Integer SW, Integer SH, Integer DstX, Integer DstY, Integer DstWidth,
                 Integer DstHeight, Integer SrcX, Integer SrcY, Integer SrcWidth, Integer SrcHeight, TRenderRects& r,
                 double& RatioX, double& RatioY) {
  if (SrcWidth == 0 || SrcHeight == 0 || DstWidth == 0 || DstHeight == 0 || DW <= 0 || DH <= 0) return false;
  if (DstY > DH - 1 || DstX > DW - 1) return false;
  r = TRenderRects{DstX, DstY, DstWidth, DstHeight, SrcX, SrcY, SrcWidth, SrcHeight};
  RatioX = double(SrcWidth) / DstWidth;
  RatioY = double(SrcHeight) / DstHeight;
  return ClipRenderRects(r, DW, DH, SW, SH);
}

bool ClipRenderRects(TRenderRects& r, Integer DW, Integer DH, Integer SW, Integer SH) {
  const double rx = double(r.sw) / r.dw, ry = double(r.sh) / r.dh;
  Int64 dx = r.dx, dy = r.dy, dw = r.dw, dh = r.dh, sx = r.sx, sy = r.sy, sw = r.sw, sh = r.sh;
  if (dy < 0) {
    const Int64 k = TruncTo64(double(-dy) * ry);
    sy += k, sh -= k, dh += dy, dy = 0;
  }
  if (dx < 0) {
    const Int64 k = TruncTo64(double(-dx) * rx);
    sx += k, sw -= k, dw += dx, dx = 0;
  }
  if (dy + dh > DH) sh -= TruncTo64(double(dy + dh - DH) * ry), dh = DH - dy;
  if (dx + dw > DW) sw -= TruncTo64(double(dx + dw - DW) * rx), dw = DW - dx;
  r = TRenderRects{Clamp64(dx, 0, DW - 1), Clamp64(dy, 0, DH - 1), Clamp64(dw, 0, DW), Clamp64(dh, 0, DH),
                   Clamp64(sx, 0, SW - 1), Clamp64(sy, 0, SH - 1), Clamp64(sw, 0, SW),  Clamp64(sh, 0, SH)};
  return r.dw > 0 && r.dh > 0 && r.sw > 0 && r.sh > 0;
}

TMXORVBitmap* ReadableAlpha(TMXORVBitmap& Bitmap) {
  TMXORVBitmap* a = Bitmap.AlphaChannel();
  return a && a->PixelFormat() == ie8g && a->Width() == Bitmap.Width() && a->Height() == Bitmap.Height() ? a
                                                                                                          : nullptr;
}

void TMXORVBitmap::RenderToBitmapEx(TMXORVBitmap& Dest, TRenderRowTable& DestRowTable, TRenderMap& XMap,
                                    TRenderMap& YMap, const TRect* ClipRect, Integer DstX, Integer DstY,
                                    Integer DstWidth, Integer DstHeight, Integer SrcX, Integer SrcY, Integer SrcWidth,
                                    Integer SrcHeight, bool UseAlpha, bool RepeatRows, Integer Transparency,
                                    TResampleFilter Filter, bool FreeTables, TMXORVRenderOperation Operation) {
  TAccessModeScope reading(*this, AccessRead);
  if (&Dest == this || Dest.GetPixelFormat() != ie24RGB) return;
  const Integer DW = Dest.GetWidth(), DH = Dest.GetHeight();
  TRenderRects r;
  double rx, ry;
  if (!PlaceRender(DW, DH, width_, height_, DstX, DstY, DstWidth, DstHeight, SrcX, SrcY, SrcWidth, SrcHeight, r, rx,
                   ry))
    return;
  // A file-backed Dest cannot have all its rows addressed at once: it is drawn band by band
  // and has no row table.
  const bool inFile = Dest.Location() == ieFile;

  // Dest's rows: the table handed in when it covers Dest, else one of our own.
  std::vector<Byte*> ownRows;
  const bool rowsGiven = !inFile && DestRowTable.Size() >= std::size_t(DH);
  if (!rowsGiven && !inFile) {
    ownRows.resize(std::size_t(DH));
    for (Integer y = 0; y < DH; ++y) ownRows[std::size_t(y)] = Dest.GetScanline(y);
  }
  Byte* const* rows = inFile ? nullptr : rowsGiven ? DestRowTable.Data() : ownRows.data();
  auto handBackRows = [&] {
    if (!FreeTables && DestRowTable.Empty() && !ownRows.empty()) DestRowTable.Take(std::move(ownRows));
  };

  if (RendersFiltered(*this, r, Filter)) {
    if (!inFile && ResamplesIntoDest(*this, r, UseAlpha, Transparency, Filter, Operation, ClipRect)) {
      ResampleIntoDest(*this, r, rows);
      return handBackRows();
    }
    std::unique_ptr<TMXORVBitmap> resampled = ResampleForRender(*this, r, UseAlpha, Filter);
    TRenderRowTable rowTable;
    if (rows) rowTable.Borrow(rows, std::size_t(DH));
    TRenderMap xm, ym;
    resampled->RenderToBitmapEx(Dest, rowTable, xm, ym, ClipRect, r.dx, r.dy, r.dw, r.dh, 0, 0, r.dw, r.dh, UseAlpha,
                                RepeatRows, Transparency, rfNone, true, Operation);
    handBackRows();
    return;
  }

  TMXORVBitmap* alpha = UseAlpha ? ReadableAlpha(*this) : nullptr;
  if (alpha && alpha->AlphaFull()) alpha = nullptr;
  const Integer transparency = IMin(Transparency, 255);
  const Integer cl = ClipRect ? ClipRect->Left : -NoClip, ct = ClipRect ? ClipRect->Top : -NoClip;
  const Integer cr = ClipRect ? ClipRect->Right : NoClip, cb = ClipRect ? ClipRect->Bottom : NoClip;
  Integer x1 = IMax(cl, r.dx), x2 = IMin(cr, IMin(r.dx + r.dw - 1, DW - 1));
  Integer y1 = IMax(ct, r.dy), y2 = IMin(cb, IMin(r.dy + r.dh - 1, DH - 1));
  if (transparency <= 0 || x1 > x2 || y1 > y2) return handBackRows();

  std::vector<Integer> builtX, builtY, copyX, copyY;
  const Integer* xm = nullptr;
  const Integer* ym = nullptr;
  if (!YMap.Empty()) ym = GivenMap(YMap, r.dy, y1, y2, height_, copyY);
  if (!XMap.Empty()) xm = GivenMap(XMap, r.dx, x1, x2, width_, copyX);
  if ((!YMap.Empty() && !ym) || (!XMap.Empty() && !xm)) return handBackRows();

  TRenderJob job{rows, x1, x2, y1, y2, nullptr, nullptr, this, alpha, transparency, RepeatRows, Operation};
  const bool direct = Trunc(double(r.sw) / r.dw * 16384) == 16384 && Trunc(double(r.sh) / r.dh * 16384) == 16384 &&
                      pixelFormat_ == ie24RGB && transparency >= 255 && !alpha && !channelOffsetsActive_ &&
                      contrast_ == 0 && Operation == 0 && Int64(r.sx) + x2 - r.dx < width_ &&
                      Int64(r.sy) + y2 - r.dy < height_;
  const TRenderKernel kernel = direct ? nullptr : RenderKernelFor(pixelFormat_, transparency < 255 || alpha);
  if (kernel) {
    if (!xm) {
      builtX = BuildRenderMap(r.dx, x2, rx, r.sx, width_);
      xm = builtX.data() + (x1 - r.dx);
    }
    if (!ym) {
      builtY = BuildRenderMap(r.dy, y2, ry, r.sy, height_);
      ym = builtY.data() + (y1 - r.dy);
    }
    job.XMap = xm;
    job.YMap = ym;
  }
  const auto draw = [&](const TRenderJob& Part) {
    try {
      if (direct) {
        RenderRowsDirect(Part, r.sx - r.dx, r.sy - r.dy);
      } else if (alpha) {
        TAccessModeScope alphaReading(*alpha, AccessRead);
        kernel(Part);
      } else {
        kernel(Part);
      }
    } catch (...) {
      // Drawing reports nothing; what was drawn stays.
    }
  };
  if (direct || kernel) {
    if (inFile)
      DrawInBands(Dest, job, draw);
    else
      draw(job);
  }
  if (!FreeTables) {
    if (XMap.Empty() && !builtX.empty()) XMap.Take(std::move(builtX));
    if (YMap.Empty() && !builtY.empty()) YMap.Take(std::move(builtY));
  }
  handBackRows();
}

void TMXORVBitmap::RenderToBitmap(TMXORVBitmap& Dest, TMXORVRenderOperation Operation, TResampleFilter Filter,
                                  Integer Transparency, Integer SrcX, Integer SrcY, Integer SrcWidth,
                                  Integer SrcHeight, Integer DstX, Integer DstY, Integer DstWidth, Integer DstHeight) {
  TRenderRowTable rows;
  TRenderMap xm, ym;
  RenderToBitmapEx(Dest, rows, xm, ym, nullptr, DstX, DstY, DstWidth, DstHeight, SrcX, SrcY, SrcWidth, SrcHeight, true,
                   false, Transparency, Filter, true, Operation);
}

void TMXORVBitmap::RenderToTBitmapEx(TBitmap& Dest, TRenderRowTable& DestRowTable, TRenderMap& XMap,
                                     TRenderMap& YMap, const TRect* ClipRect, Integer DstX, Integer DstY,
                                     Integer DstWidth, Integer DstHeight, Integer SrcX, Integer SrcY,
                                     Integer SrcWidth, Integer SrcHeight, bool UseAlpha, bool RepeatRows,
                                     Integer Transparency, TResampleFilter Filter, bool FreeTables,
                                     TMXORVRenderOperation Operation) {
  if (Dest.PixelFormat() != pf24bit) return;
  TMXORVBitmap wrapper;
  wrapper.EncapsulateTBitmap(&Dest, false);
  RenderToBitmapEx(wrapper, DestRowTable, XMap, YMap, ClipRect, DstX, DstY, DstWidth, DstHeight, SrcX, SrcY, SrcWidth,
                   SrcHeight, UseAlpha, RepeatRows, Transparency, Filter, FreeTables, Operation);
}

void TMXORVBitmap::RenderToTBitmap(TBitmap& Dest, TMXORVRenderOperation Operation, TResampleFilter Filter,
                                   Integer Transparency, Integer SrcX, Integer SrcY, Integer SrcWidth,
                                   Integer SrcHeight, Integer DstX, Integer DstY, Integer DstWidth,
                                   Integer DstHeight) {
  TRenderRowTable rows;
  TRenderMap xm, ym;
  RenderToTBitmapEx(Dest, rows, xm, ym, nullptr, DstX, DstY, DstWidth, DstHeight, SrcX, SrcY, SrcWidth, SrcHeight,
                    true, false, Transparency, Filter, true, Operation);
}
