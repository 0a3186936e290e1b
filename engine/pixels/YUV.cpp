/*
 * Converts YUV data named by a FourCC into a 24-bit bitmap. CopyYUVToBitmap picks the planar path,
 * which reads a full luma plane and two subsampled chroma planes, or the packed path, where
 * DecodeGroup splits each byte group into per-pixel luma and chroma. Both paths pass every pixel
 * through Convert, which sums products looked up in shared tables built on first use. YUVDataSize
 * gives the byte count each layout reads. IsYUVFourCC accepts exactly the codes one of the paths
 * handles.
 */
#include "engine/pixels/YUV.h"

#include <algorithm>

#include "platform/rtl/Arith.h"
#include "platform/rtl/SizeArith.h"

namespace {

// The products of YUVToRGB by sample value, so that rows convert by look-up with the same sums.
struct TYUVTables {
  // Each array holds one term, indexed by the sample byte: luma is offset by 16 and chroma by 128.
  // For example, d[235] = 219 * 1.164 ≈ 254.9.
  double d[256], ub[256], vg[256], ug[256], vr[256];
  TYUVTables() {
    for (int i = 0; i < 256; ++i) {
      d[i] = (i - 16) * 1.164;
      ub[i] = (i - 128) * 2.018;
      vg[i] = (i - 128) * 0.813;
      ug[i] = (i - 128) * 0.391;
      vr[i] = (i - 128) * 1.596;
    }
  }
};

const TYUVTables& Tables() {
  // As a function-local static, it is built once on the first call.
  static const TYUVTables tables;
  return tables;
}

Byte Channel(double v) {
  // Values below -0.5 clamp to 0 and those at or above 255.5 to 255; the rest round. For example,
  // 254.9 gives 255.
  if (v <= -0.5) return 0;
  if (v >= 255.5) return 255;
  return Byte(Round(v));
}

void Convert(const TYUVTables& t, Byte Y, Byte U, Byte V, Byte* Out) {
  const double d = t.d[Y];
  // Bytes are written blue, green, red: blue adds the U term, red adds the V term, and green
  // subtracts both.
  Out[0] = Channel(d + t.ub[U]);
  Out[1] = Channel(d - t.vg[V] - t.ug[U]);
  Out[2] = Channel(d + t.vr[V]);
}

struct TPacked {
  Integer pixels;  // pixels per group
  Integer bytes;   // bytes per group
};

// An unknown code gives {0, 0}, which IsYUVFourCC and YUVDataSize treat as not packed. For
// example, Y41P packs 8 pixels into 12 bytes.
TPacked PackedLayout(DWORD c) {
  if (c == FourCC('Y', 'U', 'Y', '2') || c == FourCC('Y', 'U', 'N', 'V') || c == FourCC('U', 'Y', 'V', 'Y') ||
      c == FourCC('U', 'Y', 'N', 'V') || c == FourCC('c', 'y', 'u', 'v') || c == FourCC('Y', 'V', 'Y', 'U'))
    return {2, 4};
  if (c == FourCC('I', 'Y', 'U', '1')) return {4, 6};
  if (c == FourCC('I', 'Y', 'U', '2')) return {1, 3};
  if (c == FourCC('Y', '2', '1', '1')) return {4, 4};
  if (c == FourCC('Y', '4', '1', 'P')) return {8, 12};
  if (c == FourCC('C', 'L', 'J', 'R')) return {4, 4};
  return {0, 0};
}

// Chroma subsampling of a planar layout (2 or 4), 0 for a packed one.
Integer PlanarDivisor(DWORD c) {
  if (c == FourCC('I', '4', '2', '0') || c == FourCC('I', 'Y', 'U', 'V') || c == FourCC('Y', 'V', '1', '2')) return 2;
  if (c == FourCC('Y', 'V', 'U', '9')) return 4;
  return 0;
}

// The luma and chroma of each pixel of one group.
void DecodeGroup(DWORD c, const Byte* b, Byte* Y, Byte* U, Byte* V) {
  // Gives the first n pixels the same U and V.
  auto fill = [&](int n, Byte u, Byte v) { std::fill_n(U, n, u), std::fill_n(V, n, v); };
  if (c == FourCC('Y', 'U', 'Y', '2') || c == FourCC('Y', 'U', 'N', 'V')) {
    // The group is laid out Y0 U Y1 V, so both pixels share one chroma pair; YVYU below swaps U
    // and V.
    Y[0] = b[0], Y[1] = b[2], fill(2, b[1], b[3]);
  } else if (c == FourCC('Y', 'V', 'Y', 'U')) {
    Y[0] = b[0], Y[1] = b[2], fill(2, b[3], b[1]);
  } else if (c == FourCC('I', 'Y', 'U', '1')) {
    // The six bytes are U Y Y V Y Y.
    Y[0] = b[1], Y[1] = b[2], Y[2] = b[4], Y[3] = b[5], fill(4, b[0], b[3]);
  } else if (c == FourCC('I', 'Y', 'U', '2')) {
    Y[0] = b[1], fill(1, b[0], b[2]);
  } else if (c == FourCC('Y', '2', '1', '1')) {
    Y[0] = Y[1] = b[0], Y[2] = Y[3] = b[2], fill(4, b[1], b[3]);
  } else if (c == FourCC('Y', '4', '1', 'P')) {
    // Lumas come from the odd bytes, then from bytes 8 to 11. Pixels 0 to 3 take chroma from bytes
    // 0 and 2, pixels 4 to 7 from bytes 4 and 6.
    const Byte ys[8] = {b[1], b[3], b[5], b[7], b[8], b[9], b[10], b[11]};
    std::copy_n(ys, 8, Y);
    fill(4, b[0], b[2]);
    std::fill_n(U + 4, 4, b[4]), std::fill_n(V + 4, 4, b[6]);
  } else if (c == FourCC('C', 'L', 'J', 'R')) {
    // 5-bit luma and 6-bit chroma widened to 8 bits by repeating their top bits.
    const DWORD w = DWORD(b[0]) | DWORD(b[1]) << 8 | DWORD(b[2]) << 16 | DWORD(b[3]) << 24;
    for (int i = 0; i < 4; ++i) {
      // Luma i sits at bit 12 + 5i, U at bits 6 to 11 and V at bits 0 to 5. For example, y = 31
      // widens to 255 and y = 16 to 132.
      const DWORD y = w >> (12 + 5 * i) & 31;
      Y[i] = Byte(y << 3 | y >> 2);
    }
    const DWORD u = w >> 6 & 63, v = w & 63;
    fill(4, Byte(u << 2 | u >> 4), Byte(v << 2 | v >> 4));
  } else {  // UYVY, UYNV, cyuv
    Y[0] = b[1], Y[1] = b[3], fill(2, b[0], b[2]);
  }
}

void CopyPacked(DWORD c, const Byte* data, TMXORVBitmap& bitmap, bool TopDown) {
  const TYUVTables& t = Tables();
  const TPacked layout = PackedLayout(c);
  const Integer w = bitmap.Width(), h = bitmap.Height();
  Byte Y[8], U[8], V[8];
  for (Integer r = 0; r < h; ++r) {
    // Bottom-up data fills the bitmap from its last row.
    Byte* out = bitmap.Scanline(TopDown ? r : h - 1 - r);
    // Data only advances by whole groups, so each row starts directly after the previous row's
    // last group, with no row padding.
    for (Integer x = 0; x < w; x += layout.pixels, data += layout.bytes) {
      DecodeGroup(c, data, Y, U, V);
      // The group that runs past the end of the row writes only the pixels inside it.
      const Integer n = std::min(layout.pixels, w - x);
      for (Integer i = 0; i < n; ++i) Convert(t, Y[i], U[i], V[i], out + 3 * (x + i));
    }
  }
}

// Planes of the luma and two chroma planes, each chroma row serving Div data rows. Chroma
// rows and columns past a plane's end repeat its last ones, so odd sizes stay inside.
void CopyPlanar(DWORD c, const Byte* data, TMXORVBitmap& bitmap, bool TopDown) {
  const TYUVTables& t = Tables();
  const Integer div = PlanarDivisor(c);
  // The chroma sizes truncate. For example, w = 5 with div 2 gives cw = 2, so x = 4 reads chroma
  // column 1.
  const Integer w = bitmap.Width(), h = bitmap.Height(), cw = w / div, ch = h / div;
  const Byte* first = data + std::size_t(w) * std::size_t(h);
  const Byte* second = first + std::size_t(cw) * std::size_t(ch);
  // YV12 and YVU9 store the V plane before the U plane.
  const bool vFirst = c == FourCC('Y', 'V', '1', '2') || c == FourCC('Y', 'V', 'U', '9');
  const Byte* uPlane = vFirst ? second : first;
  const Byte* vPlane = vFirst ? first : second;
  for (Integer r = 0; r < h; ++r) {
    Byte* out = bitmap.Scanline(TopDown ? r : h - 1 - r);
    const Byte* y = data + std::size_t(r) * std::size_t(w);
    const std::size_t row = std::size_t(std::min(r / div, ch - 1)) * std::size_t(cw);
    for (Integer x = 0; x < w; ++x) {
      // When the width or height is below div, a chroma plane is empty, and every pixel gets the
      // neutral chroma of 128.
      Byte u = 128, v = 128;
      if (cw > 0 && ch > 0) {
        const std::size_t i = row + std::size_t(std::min(x / div, cw - 1));
        u = uPlane[i], v = vPlane[i];
      }
      Convert(t, y[x], u, v, out + 3 * x);
    }
  }
}

}  // namespace

void YUVToRGB(Byte Y, Byte U, Byte V, TRGB& Out) {
  Byte bgr[3];
  Convert(Tables(), Y, U, V, bgr);
  Out = TRGB{bgr[0], bgr[1], bgr[2]};
}

bool IsYUVFourCC(DWORD Compression) { return PlanarDivisor(Compression) != 0 || PackedLayout(Compression).pixels != 0; }

Int64 YUVDataSize(DWORD Compression, Integer Width, Integer Height) {
  if (Width < 0 || Height < 0) return -1;
  if (const Integer div = PlanarDivisor(Compression))
    return SizeAdd(SizeMul(Width, Height), SizeMul(2, SizeMul(Width / div, Height / div)));
  const TPacked p = PackedLayout(Compression);
  if (p.pixels == 0) return -1;
  // Rows round up to whole groups. For example, width 5 in YUY2 needs 3 groups, or 12 bytes, per
  // row.
  return SizeMul(SizeMul((Int64(Width) + p.pixels - 1) / p.pixels, p.bytes), Height);
}

void CopyYUVToBitmap(DWORD Compression, const Byte* Data, TMXORVBitmap& Bitmap, bool TopDown) {
  // Nothing is written for null data or an empty or non-24-bit bitmap; an unknown code matches
  // neither branch below and also writes nothing.
  if (!Data || Bitmap.PixelFormat() != ie24RGB || Bitmap.IsEmpty()) return;
  TAccessModeScope writing(Bitmap, AccessWrite);
  if (PlanarDivisor(Compression))
    CopyPlanar(Compression, Data, Bitmap, TopDown);
  else if (PackedLayout(Compression).pixels)
    CopyPacked(Compression, Data, Bitmap, TopDown);
}
