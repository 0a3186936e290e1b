#include "engine/formats/jpeg2000/Jpeg2000Reader.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/bitmap/Bitmap.h"
#include "engine/formats/jpeg2000/Jpeg2000Codec.h"
#include "engine/formats/jpeg2000/Jpeg2000Decode.h"
#include "engine/formats/jpeg2000/Jpeg2000Header.h"
#include "platform/graphics/ReaderLimits.h"
#include "platform/rtl/Arith.h"
#include "platform/rtl/SizeArith.h"

namespace {

constexpr Integer MaxPrecision = 16, MaxComponents = 4;

// One decoded component as the rows read it: values moved to 0 .. Max, and the component
// column of every picture column.
struct TPlane {
  const OPJ_INT32* Data = nullptr;
  Integer Width = 0, Height = 0;
  Int64 Y0 = 0;
  Integer Dy = 1;
  Integer Offset = 0;
  Integer Max = 0;
  std::vector<Integer> Columns;
  std::vector<Integer> Row;  // the current picture row's values
  std::vector<Byte> To8;     // value to 8 bits
  std::vector<Word> To16;    // value to 16 bits
};

struct TPlan {
  TMXORVPixelFormat Format = ie24RGB;
  Integer Colors = 0;  // components that carry colour: 1 grey, 3 RGB
  Integer Alpha = -1;  // the alpha component, if any
  bool Ycc = false;
  std::vector<TPlane> Planes;
};

Integer ComponentCount(const TJpeg2000Header& H) {
  return H.PaletteColumns > 0 ? H.PaletteColumns : Integer(H.Components.size());
}

void FillParams(const TJpeg2000Header& H, TIOParamsVals& Params) {
  // The grid holds 32-bit sizes; a record holds up to 31 bits.
  constexpr Int64 most = std::numeric_limits<Integer>::max();
  Params.Width = Integer(std::min(H.Width(), most));
  Params.Height = Integer(std::min(H.Height(), most));
  Params.BitsPerSample = H.PaletteColumns > 0 ? H.PaletteBits : H.Components[0].Precision;
  Params.SamplesPerPixel = ComponentCount(H);
  Params.SetDpiX(H.DpiX);
  Params.SetDpiY(H.DpiY);
  Params.FreePalette();
}

// Whether the header's picture can be mapped and its decoding fits the data; checked before
// the library reads more than the main header. A palette maps the codestream's components, so
// both counts are bounded.
bool HeaderAccepted(const TJpeg2000Header& H, Int64 Available) {
  const Integer count = ComponentCount(H);
  if (count < 1 || count > MaxComponents || Integer(H.Components.size()) > MaxComponents ||
      H.PaletteBits > MaxPrecision || !ReaderSizeAllowed(H.Width(), H.Height()))
    return false;
  for (const TJpeg2000Component& c : H.Components)
    if (c.Precision > MaxPrecision) return false;
  Int64 samples = H.Samples;
  if (H.PaletteColumns > 0) samples = SizeAdd(samples, SizeMul(SizeMul(H.Width(), H.Height()), H.PaletteColumns));
  const Int64 tiles = Jpeg2000TileSpend(H), budget = Jpeg2000TileBudget(H);
  return ReaderDataCanFill(samples, Available, MaxJpeg2000SamplesPerByte) &&
         H.LongestTilePart <= SizeAdd(SizeMul(H.Samples, MaxJpeg2000BytesPerSample), 65536) &&
         !H.TilePartInsideHeader && tiles >= 0 && budget >= 0 && tiles <= budget;
}

bool MakePlane(const opj_image_t& Image, const opj_image_comp_t& C, Integer Width, TPlane& P) {
  if (C.prec < 1 || C.prec > OPJ_UINT32(MaxPrecision) || C.dx < 1 || C.dy < 1 || C.w < 1 || C.h < 1 || !C.data)
    return false;
  P.Data = C.data;
  P.Width = Integer(C.w);
  P.Height = Integer(C.h);
  P.Dy = Integer(C.dy);
  P.Y0 = CeilDiv(Image.y0, C.dy);
  P.Max = (1 << C.prec) - 1;
  P.Offset = C.sgnd ? 1 << (C.prec - 1) : 0;
  P.Row.resize(std::size_t(Width));
  P.Columns.resize(std::size_t(Width));
  const Int64 x0 = CeilDiv(Image.x0, C.dx);
  for (Integer x = 0; x < Width; ++x)
    P.Columns[std::size_t(x)] = Integer(std::clamp<Int64>((Image.x0 + x) / C.dx - x0, 0, P.Width - 1));
  P.To8.resize(std::size_t(P.Max) + 1);
  P.To16.resize(std::size_t(P.Max) + 1);
  for (Integer v = 0; v <= P.Max; ++v) {
    P.To8[std::size_t(v)] = Byte((Int64(v) * 255 + P.Max / 2) / P.Max);
    P.To16[std::size_t(v)] = Word((Int64(v) * 65535 + P.Max / 2) / P.Max);
  }
  return true;
}

// The decoded picture's components mapped onto an engine format; false for what is not mapped.
bool MakePlan(const opj_image_t& Image, const TJpeg2000Header& H, bool Native, TPlan& Plan) {
  const Integer count = Integer(Image.numcomps);
  if (count < 1 || count > 4 || Image.x1 - Image.x0 != H.Width() || Image.y1 - Image.y0 != H.Height() ||
      Image.color_space == OPJ_CLRSPC_CMYK || Image.color_space == OPJ_CLRSPC_EYCC)
    return false;
  const Integer width = Integer(H.Width());
  Plan.Planes.resize(std::size_t(count));
  for (Integer c = 0; c < count; ++c)
    if (!MakePlane(Image, Image.comps[c], width, Plan.Planes[std::size_t(c)])) return false;
  Plan.Colors = count < 3 ? 1 : 3;
  Plan.Alpha = count == 2 || count == 4 ? count - 1 : -1;
  const opj_image_comp_t* comps = Image.comps;
  const bool subsampledChroma = count >= 3 && comps[0].dx == 1 && comps[0].dy == 1 &&
                                (comps[1].dx > 1 || comps[1].dy > 1 || comps[2].dx > 1 || comps[2].dy > 1);
  Plan.Ycc = count >= 3 && (Image.color_space == OPJ_CLRSPC_SYCC ||
                            ((Image.color_space == OPJ_CLRSPC_UNSPECIFIED || Image.color_space == OPJ_CLRSPC_UNKNOWN) &&
                             subsampledChroma));
  if (Plan.Ycc) {
    // After the conversion all three hold red, green and blue in the luma's precision.
    for (std::size_t c = 1; c < 3; ++c) {
      Plan.Planes[c].To8 = Plan.Planes[0].To8;
      Plan.Planes[c].To16 = Plan.Planes[0].To16;
    }
  }
  Integer precision = 0;
  for (Integer c = 0; c < Plan.Colors; ++c) precision = std::max(precision, Integer(comps[c].prec));
  if (count == 1 && precision == 1)
    Plan.Format = ie1g;
  else if (!Native)
    Plan.Format = ie24RGB;
  else if (Plan.Colors == 1)
    Plan.Format = precision > 8 ? ie16g : ie8g;
  else
    Plan.Format = precision > 8 ? ieRGB48 : ie24RGB;
  return true;
}

// Each plane's values of picture row Y, moved into 0 .. Max.
void FetchRow(TPlan& Plan, Int64 ImageY) {
  for (TPlane& p : Plan.Planes) {
    const Int64 r = std::clamp<Int64>(ImageY / p.Dy - p.Y0, 0, p.Height - 1);
    const OPJ_INT32* source = p.Data + r * p.Width;
    const Integer* columns = p.Columns.data();
    Integer* out = p.Row.data();
    const std::size_t n = p.Row.size();
    for (std::size_t x = 0; x < n; ++x) out[x] = std::clamp(source[columns[x]] + p.Offset, 0, p.Max);
  }
}

// YCbCr (centred chroma) to RGB in the luma's precision, in place.
void YccToRgb(TPlan& Plan) {
  TPlane& y = Plan.Planes[0];
  TPlane& cb = Plan.Planes[1];
  TPlane& cr = Plan.Planes[2];
  const Integer halfB = (cb.Max + 1) / 2, halfR = (cr.Max + 1) / 2, max = y.Max;
  for (std::size_t x = 0; x < y.Row.size(); ++x) {
    // 64 bits: 16-bit chroma times the factors passes 31 bits.
    const Int64 l = y.Row[x], b = cb.Row[x] - halfB, r = cr.Row[x] - halfR;
    // 1.402, 0.344136, 0.714136 and 1.772 in 16-bit fixed point.
    y.Row[x] = Integer(std::clamp<Int64>(l + ((r * 91881 + 32768) >> 16), 0, max));
    cb.Row[x] = Integer(std::clamp<Int64>(l - ((b * 22554 + r * 46802 + 32768) >> 16), 0, max));
    cr.Row[x] = Integer(std::clamp<Int64>(l + ((b * 116130 + 32768) >> 16), 0, max));
  }
}

void StoreRow(TPlan& Plan, Byte* Out, Byte* Alpha) {
  const std::size_t n = Plan.Planes[0].Row.size();
  const TPlane& first = Plan.Planes[0];
  const Integer* g = first.Row.data();
  switch (Plan.Format) {
    case ie1g:
      std::fill(Out, Out + (n + 7) / 8, Byte(0));
      for (std::size_t x = 0; x < n; ++x)
        if (g[x]) Out[x >> 3] |= Byte(0x80 >> (x & 7));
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
      const TPlane &pg = Plan.Planes[1], &pb = Plan.Planes[2];
      for (std::size_t x = 0; x < n; ++x) {
        w[3 * x] = first.To16[std::size_t(g[x])];
        w[3 * x + 1] = pg.To16[std::size_t(pg.Row[x])];
        w[3 * x + 2] = pb.To16[std::size_t(pb.Row[x])];
      }
      break;
    }
    default:
      if (Plan.Colors == 1) {
        for (std::size_t x = 0; x < n; ++x) Out[3 * x] = Out[3 * x + 1] = Out[3 * x + 2] = first.To8[std::size_t(g[x])];
      } else {
        const TPlane &pg = Plan.Planes[1], &pb = Plan.Planes[2];
        for (std::size_t x = 0; x < n; ++x) {
          Out[3 * x] = pb.To8[std::size_t(pb.Row[x])];
          Out[3 * x + 1] = pg.To8[std::size_t(pg.Row[x])];
          Out[3 * x + 2] = first.To8[std::size_t(g[x])];
        }
      }
      break;
  }
  if (Alpha) {
    const TPlane& a = Plan.Planes[std::size_t(Plan.Alpha)];
    for (std::size_t x = 0; x < n; ++x) Alpha[x] = a.To8[std::size_t(a.Row[x])];
  }
}

}  // namespace

void LoadJpeg2000(TStream& Stream, TMXORVBitmap* Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress,
                  bool ParamsOnly) {
  TJpeg2000Header header;
  if (!ReadJpeg2000Header(Stream, header)) {
    Progress.SetAborting();
    return;
  }
  FillParams(header, Params);
  if (ParamsOnly || !Bitmap) return;
  const Int64 start = Stream.Position(), available = Stream.Size() - start;
  if (!HeaderAccepted(header, available)) {
    Progress.SetAborting();
    return;
  }
  bool lost = false;
  TOpjImage image = DecodeJpeg2000(Stream, start, header, lost);
  TPlan plan;
  if (!image || !MakePlan(*image, header, Params.NativePixelFormat != 0, plan)) {
    Progress.SetAborting();
    Stream.SetPosition(start);
    return;
  }
  const Integer width = Integer(header.Width()), height = Integer(header.Height());
  Params.SamplesPerPixel = Integer(image->numcomps);
  Params.BitsPerSample = Integer(image->comps[0].prec);
  Bitmap->Allocate(width, height, plan.Format);
  TMXORVBitmap* alpha = nullptr;
  if (plan.Alpha >= 0) {
    alpha = Bitmap->GetAlphaChannel();
    alpha->SetAlphaFull(false);
  }
  Progress.RowCounter = 0;
  Progress.PercentPerRow = 100.0 / height;
  for (Integer y = 0; y < height; ++y) {
    FetchRow(plan, image->y0 + Int64(y));
    if (plan.Ycc) YccToRgb(plan);
    StoreRow(plan, Bitmap->Scanline(y), alpha ? alpha->Scanline(y) : nullptr);
    ++Progress.RowCounter;
    Progress.Report(Integer(Trunc(Progress.RowCounter * Progress.PercentPerRow)));
  }
  // A codestream cut short or damaged, or an area the library failed on.
  if (lost) Progress.SetAborting();
  Stream.SetPosition(start + header.CodestreamEnd);
}
