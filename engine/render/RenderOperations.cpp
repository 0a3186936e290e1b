// Codes 1 to 30 work channel by channel, so each is a 256 x 256 table of results made on
// first use; 31 to 33 take one channel; 34 to 37 mix hue, saturation and lightness.
#include "engine/render/RenderOperations.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "engine/pixels/HSL.h"
#include "engine/render/UtilzInit.h"

namespace {

// Operations below this code go through the tables. The arrays hold one slot per code so that the
// code indexes them directly; slot 0 is never filled, since code 0 returns before any table is
// asked for.
constexpr Integer ChannelOperations = 31;

// With shift 8 this is the screen result, e.g. s = d = 128 gives 255 - (127 x 127 >> 8) = 192;
// shift 7 doubles the product for the two halves of codes 14 and 15.
Integer Screen(Integer s, Integer d, Integer shift) { return 255 - (((255 - d) * (255 - s)) >> shift); }

// Operations 1 to 30 on one channel: s the source, d the destination.
Integer ChannelOperation(Integer op, Integer s, Integer d) {
  switch (op) {
    case 1: return ClampByte(d + s);
    case 2: return std::abs(d - s);
    // An s of 0 divides by 1, so it leaves d unchanged instead of dividing by zero.
    case 3: return ClampByte(d / IMax(1, IMin(s, 255)));
    case 4: return (s * d) >> 8;
    case 5: return d | s;
    case 6: return d & s;
    case 7: return d ^ s;
    case 8: return IMax(d, s);
    case 9: return IMin(d, s);
    case 10: return (d + s) >> 1;
    case 11: return Screen(s, d, 8);
    case 12: return 255 - std::abs(255 - s - d);
    case 13: return Byte(d + s - (s * d) / 128);
    case 14: return d >= 128 ? Screen(s, d, 7) : (s * d) >> 7;
    case 15: return s >= 128 ? Screen(s, d, 7) : (s * d) >> 7;
    case 16: {
      const double a = s / 255.0, b = d / 255.0;
      const double v = a >= 0.5 ? std::sqrt(b) * (2 * a - 1) + 2 * b * (1 - a) : b * b * (1 - 2 * a) + 2 * a * b;
      return Integer(v * 255);
    }
    case 17: {
      const Integer m = (s * d) >> 8, c = Screen(s, d, 8) - m;
      return Byte(m + ((d * c) >> 8));
    }
    // Codes 18 to 21 test for 255 or 0 before dividing, so the divisor is never zero.
    case 18: return s == 255 ? 255 : IMin(255, (d * 256) / (255 - s));
    case 19: return s == 0 ? 0 : IMax(0, 255 - ((255 - d) * 256) / s);
    case 20: return d == 255 ? 255 : IMin(255, (s * 256) / (255 - d));
    case 21: return d == 0 ? 0 : IMax(0, 255 - ((255 - s) * 256) / d);
    case 22:
      // When s + d is at least 256, d is at least 1 (s is at most 255), so the second half never
      // divides by zero; the same holds for s in code 23.
      if (s + d < 256) return s == 255 ? 255 : IMin(255, (d * 128) / (255 - s));
      return IMax(0, 255 - ((255 - s) * 128) / d);
    case 23:
      if (s + d < 256) return d == 255 ? 255 : IMin(255, (s * 128) / (255 - d));
      return IMax(0, 255 - ((255 - d) * 128) / s);
    case 24: return s == 255 ? 255 : IMin(255, (d * d) / (255 - s));
    case 25: return d == 255 ? 255 : IMin(255, (s * s) / (255 - d));
    case 26: return s == 0 ? 0 : IMax(0, 255 - ((255 - d) * (255 - d)) / s);
    case 27: return d == 0 ? 0 : IMax(0, 255 - ((255 - s) * (255 - s)) / d);
    case 28: return ClampByte(d + s - 256);
    case 29: return IMin(255, CosineRamp[s] + CosineRamp[d]);
    case 30: return ClampByte(d + 2 * s - 256);
    default: return s;
  }
}

// Entry s x 256 + d of operation op (1 to 30).
const Byte* OperationTable(Integer op) {
  static std::array<std::once_flag, ChannelOperations> once;
  static std::array<std::unique_ptr<Byte[]>, ChannelOperations> tables;
  // call_once builds each table once, even when first calls come at the same time; later calls
  // read it without a lock.
  std::call_once(once[std::size_t(op)], [op] {
    auto t = std::make_unique<Byte[]>(65536);
    for (Integer s = 0; s < 256; ++s)
      for (Integer d = 0; d < 256; ++d) t[std::size_t(s << 8 | d)] = Byte(ChannelOperation(op, s, d));
    tables[std::size_t(op)] = std::move(t);
  });
  return tables[std::size_t(op)].get();
}

// Code 34 takes the source's hue, 35 its saturation, 36 its hue and saturation, and 37 its hue and
// lightness; the other parts come from the destination.
TRGB MixHSL(TMXORVRenderOperation op, TRGB s, TRGB d) {
  double hs, ss, ls, hd, sd, ld;
  RGBToHSL(s, hs, ss, ls);
  RGBToHSL(d, hd, sd, ld);
  switch (op) {
    case 34: return HSLToRGB(hs, sd, ld);
    case 35: return HSLToRGB(hd, ss, ld);
    case 36: return HSLToRGB(hs, ss, ld);
    default: return HSLToRGB(hs, sd, ls);
  }
}

}  // namespace

void ApplyRenderOperationRow(TMXORVRenderOperation Operation, const TRGB* Source, const TRGB* Dest, TRGB* Out,
                             Integer Count) {
  if (Count <= 0) return;
  // Code 0 gives the source and codes above 37 give the destination unchanged. memmove is used
  // because Out may be either input.
  if (Operation == 0 || Operation > 37) {
    const TRGB* from = Operation == 0 ? Source : Dest;
    if (from != Out) std::memmove(Out, from, std::size_t(Count) * sizeof(TRGB));
    return;
  }
  if (Operation < ChannelOperations) {
    const Byte* t = OperationTable(Operation);
    for (Integer i = 0; i < Count; ++i) {
      // s and d are copied before Out[i] is written, so Out may be Source or Dest, as the kernels
      // pass it.
      const TRGB s = Source[i], d = Dest[i];
      // The source byte is the high half of the index and the destination byte the low half, on
      // each of blue, green and red.
      Out[i] = TRGB{t[s.b << 8 | d.b], t[s.g << 8 | d.g], t[s.r << 8 | d.r]};
    }
    return;
  }
  for (Integer i = 0; i < Count; ++i) {
    const TRGB s = Source[i], d = Dest[i];
    switch (Operation) {
      // Codes 31 to 33 take one source channel (red, green, blue) over the destination's other
      // two.
      case 31: Out[i] = TRGB{d.b, d.g, s.r}; break;
      case 32: Out[i] = TRGB{d.b, s.g, d.r}; break;
      case 33: Out[i] = TRGB{s.b, d.g, d.r}; break;
      default: Out[i] = MixHSL(Operation, s, d); break;
    }
  }
}

void ApplyRenderOperation(TRGB Source, TRGB& Dest, TMXORVRenderOperation Operation) {
  // Dest is both an input and Out, which the row loop allows.
  ApplyRenderOperationRow(Operation, &Source, &Dest, &Dest, 1);
}
