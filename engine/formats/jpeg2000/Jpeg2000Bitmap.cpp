/*
 * Writes decoded OpenJPEG image pieces into an engine bitmap, with several pieces or bands
 * possibly handled on different threads. The first piece handed to Take fixes the plan under the
 * starting_ mutex: pixel format, colour and alpha components, whether the data are YCbCr, and
 * per-component tables scaling samples to 8 and 16 bits. The bitmap and its alpha channel are
 * allocated at the same point. Each piece must then match that plan and its area in Fits before
 * Write copies it. Write uses FetchRow to gather subsampled values, YccToRgb to convert them, and
 * StoreRow to pack them into the row format. WriteRows reports progress only on the thread that
 * built the object.
 */
#include "engine/formats/jpeg2000/Jpeg2000Bitmap.h"

#include <algorithm>

#include "engine/formats/jpeg2000/Jpeg2000Pieces.h"
#include "platform/rtl/Arith.h"
#include "platform/rtl/Processors.h"

namespace {

constexpr OPJ_UINT32 MaxPrecision = 16;
// Rows a thread writes at a time of a picture decoded whole.
constexpr Int64 WriteBandRows = 32;

// ie24RGB and every format not listed count as 3 bytes; ie1g offsets are computed in bits
// elsewhere.
Integer BytesPerPixel(TMXORVPixelFormat Format) {
  switch (Format) {
    case ie8g:
      return 1;
    case ie16g:
      return 2;
    case ieRGB48:
      return 6;
    default:
      return 3;
  }
}

void PutBit(Byte* Row, Int64 X, bool On) {
  // Bits are most significant first: X = 10 lands in byte 1 with mask 0x20.
  const Byte mask = Byte(0x80 >> (X & 7));
  Row[X >> 3] = On ? Byte(Row[X >> 3] | mask) : Byte(Row[X >> 3] & ~mask);
}

}  // namespace

TJpeg2000Bitmap::TJpeg2000Bitmap(TMXORVBitmap& Bitmap, const TJpeg2000Header& Header, bool Native,
                                 TMXORVProgressRec& Progress)
    : bitmap_(Bitmap), header_(Header), native_(Native), progress_(Progress), loader_(std::this_thread::get_id()) {
  progress_.RowCounter = 0;
  // Progress is measured in rows of the full picture, so 100 / Height percent per row.
  progress_.PercentPerRow = 100.0 / double(Header.Height());
}

Int64 TJpeg2000Bitmap::Bytes() const { return Jpeg2000BitmapBytes(header_, native_); }

// The picture's format from the first piece's components; false for what is not mapped.
bool TJpeg2000Bitmap::Plan(const opj_image_t& Image) {
  const Integer count = Integer(Image.numcomps);
  // One to four components are mapped; CMYK and e-YCC pictures are refused whatever their count.
  if (count < 1 || count > 4 || Image.color_space == OPJ_CLRSPC_CMYK || Image.color_space == OPJ_CLRSPC_EYCC)
    return false;
  std::vector<TComponent> comps(static_cast<std::size_t>(count));
  for (Integer c = 0; c < count; ++c) {
    const opj_image_comp_t& from = Image.comps[c];
    // Precision is kept within 1 to 16 bits, so the lookup tables below hold at most 65536
    // entries.
    if (from.prec < 1 || from.prec > MaxPrecision || from.dx < 1 || from.dy < 1) return false;
    TComponent& k = comps[std::size_t(c)];
    k.Dx = from.dx;
    k.Dy = from.dy;
    k.Precision = from.prec;
    k.Signed = from.sgnd != 0;
    // A 12-bit component has Max 4095; signed samples get Offset 2048 to move them into 0 to 4095.
    k.Max = (1 << from.prec) - 1;
    k.Offset = k.Signed ? 1 << (from.prec - 1) : 0;
    k.To8.resize(std::size_t(k.Max) + 1);
    k.To16.resize(std::size_t(k.Max) + 1);
    for (Integer v = 0; v <= k.Max; ++v) {
      // The tables scale with rounding: 2048 out of 4095 gives (2048 * 255 + 2047) / 4095 = 128.
      k.To8[std::size_t(v)] = Byte((Int64(v) * 255 + k.Max / 2) / k.Max);
      k.To16[std::size_t(v)] = Word((Int64(v) * 65535 + k.Max / 2) / k.Max);
    }
  }
  // One or two components are gray, three or four are colour; the second or fourth component is
  // alpha.
  colors_ = count < 3 ? 1 : 3;
  alpha_ = count == 2 || count == 4 ? count - 1 : -1;
  // Full-resolution luma with any subsampled chroma is taken as YCbCr when the file names no
  // colour space.
  const bool subsampledChroma = count >= 3 && comps[0].Dx == 1 && comps[0].Dy == 1 &&
                                (comps[1].Dx > 1 || comps[1].Dy > 1 || comps[2].Dx > 1 || comps[2].Dy > 1);
  ycc_ = count >= 3 && (Image.color_space == OPJ_CLRSPC_SYCC ||
                        ((Image.color_space == OPJ_CLRSPC_UNSPECIFIED || Image.color_space == OPJ_CLRSPC_UNKNOWN) &&
                         subsampledChroma));
  Integer precision = 0;
  // Precision is the largest among the colour components; alpha's precision does not affect the
  // format.
  for (Integer c = 0; c < colors_; ++c) precision = std::max(precision, Integer(comps[std::size_t(c)].Precision));
  if (ycc_) {
    // After the conversion all three hold red, green and blue in the luma's precision.
    for (std::size_t c = 1; c < 3; ++c) {
      comps[c].To8 = comps[0].To8;
      comps[c].To16 = comps[0].To16;
    }
  }
  // A single 1-bit component becomes a 1-bit bitmap even when the native format is not asked for.
  if (count == 1 && precision == 1)
    format_ = ie1g;
  else if (!native_)
    format_ = ie24RGB;
  else if (colors_ == 1)
    format_ = precision > 8 ? ie16g : ie8g;
  else
    format_ = precision > 8 ? ieRGB48 : ie24RGB;
  space_ = Image.color_space;
  components_ = std::move(comps);
  return true;
}

// Whether the piece has the picture's components and holds exactly the samples of Area.
bool TJpeg2000Bitmap::Fits(const opj_image_t& Piece, const TJpeg2000Area& Area) const {
  // The piece is compared with the plan made from the first piece; a mismatch makes Take return
  // false without writing.
  if (Piece.numcomps != components_.size() || Piece.color_space != space_) return false;
  for (OPJ_UINT32 c = 0; c < Piece.numcomps; ++c) {
    const opj_image_comp_t& p = Piece.comps[c];
    const TComponent& k = components_[c];
    if (p.dx != k.Dx || p.dy != k.Dy || p.prec != k.Precision || (p.sgnd != 0) != k.Signed || !p.data) return false;
    // Area corners map onto each component's grid by rounding up. X0 = 5 and X1 = 10 with Dx = 2
    // give x0 = 3 and a width of 5 - 3 = 2.
    const Int64 x0 = CeilDiv(Area.X0, k.Dx), y0 = CeilDiv(Area.Y0, k.Dy);
    if (p.x0 != x0 || p.y0 != y0 || p.w < 1 || p.h < 1 || p.w != CeilDiv(Area.X1, k.Dx) - x0 ||
        p.h != CeilDiv(Area.Y1, k.Dy) - y0)
      return false;
  }
  return true;
}

bool TJpeg2000Bitmap::Take(const opj_image_t& Piece, const TJpeg2000Area& Area) {
  {
    std::lock_guard<std::mutex> hold(starting_);
    if (!started_) {
      // A piece that cannot be planned leaves started_ false, so the next piece is planned afresh.
      if (!Plan(Piece)) return false;
      bitmap_.Allocate(Integer(header_.Width()), Integer(header_.Height()), format_);
      if (alpha_ >= 0) {
        alphaBitmap_ = bitmap_.GetAlphaChannel();
        alphaBitmap_->SetAlphaFull(false);
      }
      // A file-backed bitmap has one current row; 1-bit pieces may share a byte.
      lockRows_ = format_ == ie1g || bitmap_.Location() == ieFile;
      started_ = true;
    }
  }
  if (!Fits(Piece, Area)) return false;
  Write(Piece, Area);
  return true;
}

// Each component's values of reference row Y, moved into 0 .. Max.
void TJpeg2000Bitmap::FetchRow(std::vector<TPlane>& Planes, Int64 Y) const {
  for (std::size_t c = 0; c < Planes.size(); ++c) {
    TPlane& p = Planes[c];
    const TComponent& k = components_[c];
    // The reference row maps to the component's row by its vertical sampling, clamped into the
    // piece's rows.
    const OPJ_INT32* source = p.Data + std::clamp<Int64>(Y / k.Dy - p.Y0, 0, p.Height - 1) * p.Width;
    const Int64* columns = p.Columns.data();
    Integer* out = p.Row.data();
    const std::size_t n = p.Row.size();
    // Values are shifted by Offset and clamped, so they always index the 0 to Max lookup tables.
    for (std::size_t x = 0; x < n; ++x) out[x] = std::clamp(source[columns[x]] + k.Offset, 0, k.Max);
  }
}

// YCbCr (centred chroma) to RGB in the luma's precision, in place.
void TJpeg2000Bitmap::YccToRgb(std::vector<TPlane>& Planes) const {
  std::vector<Integer>&y = Planes[0].Row, &cb = Planes[1].Row, &cr = Planes[2].Row;
  // For 8-bit chroma both centres are 128; the results are clamped to the luma's range.
  const Integer halfB = (components_[1].Max + 1) / 2, halfR = (components_[2].Max + 1) / 2, max = components_[0].Max;
  for (std::size_t x = 0; x < y.size(); ++x) {
    // 64 bits: 16-bit chroma times the factors passes 31 bits.
    const Int64 l = y[x], b = cb[x] - halfB, r = cr[x] - halfR;
    // 1.402, 0.344136, 0.714136 and 1.772 in 16-bit fixed point.
    y[x] = Integer(std::clamp<Int64>(l + ((r * 91881 + 32768) >> 16), 0, max));
    cb[x] = Integer(std::clamp<Int64>(l - ((b * 22554 + r * 46802 + 32768) >> 16), 0, max));
    cr[x] = Integer(std::clamp<Int64>(l + ((b * 116130 + 32768) >> 16), 0, max));
  }
}

// The row's pixels from Out on (for ie1g: Out's row from bit Left on), and their alpha.
void TJpeg2000Bitmap::StoreRow(std::vector<TPlane>& Planes, Byte* Out, Byte* Alpha, Int64 Left) const {
  const std::size_t n = Planes[0].Row.size();
  const TComponent& first = components_[0];
  const Integer* g = Planes[0].Row.data();
  switch (format_) {
    case ie1g:
      for (std::size_t x = 0; x < n; ++x) PutBit(Out, Left + Int64(x), g[x] != 0);
      break;
    case ie8g:
      for (std::size_t x = 0; x < n; ++x) Out[x] = first.To8[std::size_t(g[x])];
      break;
    case ie16g: {
      auto* w = reinterpret_cast<Word*>(Out);
      for (std::size_t x = 0; x < n; ++x) w[x] = first.To16[std::size_t(g[x])];
      break;
    }
    case ieRGB48: {
      auto* w = reinterpret_cast<Word*>(Out);
      const Integer *pg = Planes[1].Row.data(), *pb = Planes[2].Row.data();
      for (std::size_t x = 0; x < n; ++x) {
        w[3 * x] = first.To16[std::size_t(g[x])];
        w[3 * x + 1] = components_[1].To16[std::size_t(pg[x])];
        w[3 * x + 2] = components_[2].To16[std::size_t(pb[x])];
      }
      break;
    }
    default:
      if (colors_ == 1) {
        for (std::size_t x = 0; x < n; ++x) Out[3 * x] = Out[3 * x + 1] = Out[3 * x + 2] = first.To8[std::size_t(g[x])];
      } else {
        const Integer *pg = Planes[1].Row.data(), *pb = Planes[2].Row.data();
        for (std::size_t x = 0; x < n; ++x) {
          // 24-bit rows are stored blue, green, red, while 48-bit rows are stored red, green,
          // blue.
          Out[3 * x] = components_[2].To8[std::size_t(pb[x])];
          Out[3 * x + 1] = components_[1].To8[std::size_t(pg[x])];
          Out[3 * x + 2] = first.To8[std::size_t(g[x])];
        }
      }
      break;
  }
  if (Alpha) {
    // Alpha is stored with 8 bits whatever its precision.
    const TComponent& a = components_[std::size_t(alpha_)];
    const Integer* values = Planes[std::size_t(alpha_)].Row.data();
    for (std::size_t x = 0; x < n; ++x) Alpha[x] = a.To8[std::size_t(values[x])];
  }
}

std::vector<TJpeg2000Bitmap::TPlane> TJpeg2000Bitmap::PlanesOf(const opj_image_t& Piece,
                                                               const TJpeg2000Area& Area) const {
  const Int64 width = Area.X1 - Area.X0;
  std::vector<TPlane> planes(components_.size());
  for (std::size_t c = 0; c < planes.size(); ++c) {
    const opj_image_comp_t& from = Piece.comps[c];
    TPlane& p = planes[c];
    p.Data = from.data;
    p.Width = from.w;
    p.Height = from.h;
    p.Y0 = from.y0;
    p.Row.resize(std::size_t(width));
    p.Columns.resize(std::size_t(width));
    // Each output column's sample index is computed once per plane and reused for every row: X /
    // dx minus the piece's x0, clamped.
    for (Int64 x = 0; x < width; ++x)
      p.Columns[std::size_t(x)] = std::clamp<Int64>((Area.X0 + x) / from.dx - from.x0, 0, p.Width - 1);
  }
  return planes;
}

void TJpeg2000Bitmap::WriteRows(std::vector<TPlane>& Planes, const TJpeg2000Area& Area, Int64 Y0, Int64 Y1) {
  // left is the area's column within the picture; the alpha row, at one byte per pixel, uses it
  // unchanged.
  const Int64 width = Area.X1 - Area.X0, left = Area.X0 - header_.X0;
  const bool loader = std::this_thread::get_id() == loader_;
  // 1-bit rows are addressed by bit, so their offset is passed to StoreRow as Left rather than
  // added to the pointer.
  const Int64 offset = format_ == ie1g ? 0 : left * BytesPerPixel(format_);
  std::unique_lock<std::mutex> hold(writing_, std::defer_lock);
  // Rows are locked only where threads could clash: a file-backed bitmap's single current row, or
  // 1-bit pieces sharing a byte.
  if (lockRows_) hold.lock();
  for (Int64 y = Y0; y < Y1; ++y) {
    FetchRow(Planes, y);
    if (ycc_) YccToRgb(Planes);
    const Integer row = Integer(y - header_.Y0);
    Byte* out = bitmap_.Scanline(row);
    StoreRow(Planes, out + offset, alphaBitmap_ ? alphaBitmap_->Scanline(row) + left : nullptr, left);
    // The bits after the last pixel are 0.
    if (format_ == ie1g && Area.X1 == header_.X1)
      for (Int64 x = header_.Width(); x % 8 != 0; ++x) PutBit(out, x, false);
    // The running pixel count adds up across threads; Report turns it back into rows.
    const Int64 done = done_ += width;
    if (loader) Report(done);
  }
}

void TJpeg2000Bitmap::Write(const opj_image_t& Piece, const TJpeg2000Area& Area) {
  // The whole picture, decoded as one piece, is written by as many threads as may run, in bands
  // of rows (a row's pixels do not hang on other rows); pieces of a picture cut into several
  // come on several threads already.
  const bool whole = Area.X0 == header_.X0 && Area.Y0 == header_.Y0 && Area.X1 == header_.X1 && Area.Y1 == header_.Y1;
  const Int64 bands = CeilDiv(Area.Y1 - Area.Y0, WriteBandRows);
  // Only a whole picture in a bitmap that needs no row lock is split across threads, and never
  // onto more threads than bands.
  const Integer threads = whole && !lockRows_ ? Integer(std::min<Int64>(UsableProcessorCount(), bands)) : 1;
  std::vector<std::vector<TPlane>> planes(static_cast<std::size_t>(threads));  // each thread's own
  ShareOnThreads(threads, std::size_t(bands), [&](std::size_t Band, Integer Thread) {
    std::vector<TPlane>& own = planes[std::size_t(Thread)];
    // Each thread builds its planes on its first band and keeps them, so no row buffer is shared
    // between threads.
    if (own.empty()) own = PlanesOf(Piece, Area);
    const Int64 y0 = Area.Y0 + Int64(Band) * WriteBandRows;
    WriteRows(own, Area, y0, std::min(Area.Y1, y0 + WriteBandRows));
  });
}

void TJpeg2000Bitmap::Clear(const std::vector<TJpeg2000Area>& Areas) {
  // Nothing was allocated before the first piece started the bitmap, so there is nothing to clear.
  if (!started_) return;
  const Integer bytes = BytesPerPixel(format_);
  for (const TJpeg2000Area& a : Areas)
    for (Int64 y = a.Y0; y < a.Y1; ++y) {
      const Integer row = Integer(y - header_.Y0);
      const Int64 left = a.X0 - header_.X0, width = a.X1 - a.X0;
      Byte* out = bitmap_.Scanline(row);
      if (format_ == ie1g) {
        for (Int64 x = left; x < left + width; ++x) PutBit(out, x, false);
      } else {
        std::fill_n(out + left * bytes, width * bytes, Byte(0));
      }
      // Cleared areas are zero in pixels and alpha alike, so they show as fully transparent.
      if (alphaBitmap_) std::fill_n(alphaBitmap_->Scanline(row) + left, width, Byte(0));
    }
}

void TJpeg2000Bitmap::Finish() { Report(header_.Width() * header_.Height()); }

// On the loading thread only: the progress event is the IO component's.
void TJpeg2000Bitmap::Report(Int64 Pixels) {
  // Pixels are turned into full rows of the picture, then into a percent; the event fires only
  // when the percent changes.
  progress_.RowCounter = Integer(Pixels / header_.Width());
  const Integer percent = Integer(Trunc(progress_.RowCounter * progress_.PercentPerRow));
  if (percent == reported_) return;
  reported_ = percent;
  progress_.Report(percent);
}
