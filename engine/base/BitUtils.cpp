/*
 * Implements the bit-field, row-length, reversal and swap helpers. Reversing the bits of a byte
 * uses a 256-entry table built at compile time. Reversing a 32-bit value swaps its bytes and then
 * reverses the bits inside each byte.
 */
#include "engine/base/BitUtils.h"

#include <array>

namespace {

constexpr std::array<Byte, 256> MakeReverseTable() {
  std::array<Byte, 256> t{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned r = 0;
    for (unsigned b = 0; b < 8; ++b)
      if (i & (1u << b)) r |= 0x80u >> b;
    t[i] = Byte(r);
  }
  return t;
}

constexpr std::array<Byte, 256> ReverseTable = MakeReverseTable();

}  // namespace

Integer BitfieldWidth(DWORD Mask) {
  if (Mask == 0) return 0;
  // Bit 31 is never tested, so a mask with only bit 31 set keeps low at 31 and gives a width of 1.
  // For example, 0x0F0 starts at bit 4 and gives 4.
  unsigned low = 31;
  for (unsigned b = 0; b <= 30; ++b)
    if (Mask & (1u << b)) {
      low = b;
      break;
    }
  Integer n = 0;
  for (unsigned b = low; b < 32 && (Mask & (1u << b)); ++b) ++n;
  return n;
}

Integer BitfieldTopBit(DWORD Mask) {
  if (Mask == 0) return -1;
  Integer top = 31;
  while (!(Mask & (1u << top))) --top;
  // 0x10 gives 4; 0x30 has its top bit at 5 and more than one bit set, so it gives 6.
  return (Mask & (Mask - 1)) == 0 ? top : top + 1;
}

Int64 RowLengthBytes64(Int64 Width, Int64 BitsPerPixel, Int64 AlignBits) {
  // For example, 10 pixels at 24 bits aligned to 32 give (240 + 31) / 32 * 4 = 32 bytes.
  return (Width * BitsPerPixel + AlignBits - 1) / AlignBits * (AlignBits / 8);
}

Integer RowLengthBytes(Integer Width, Integer BitsPerPixel, Integer AlignBits) {
  if (AlignBits == 32) return Integer((Cardinal(Width) * Cardinal(BitsPerPixel) + 31) / 32 * 4);
  return Integer(RowLengthBytes64(Width, BitsPerPixel, AlignBits));
}

void ReverseByteBits(Byte& B) { B = ReverseTable[B]; }

void ReverseDWordBits(DWORD& V) {
  DWORD v = SwapDWord(V);
  v = ((v >> 1) & 0x55555555u) | ((v & 0x55555555u) << 1);
  v = ((v >> 2) & 0x33333333u) | ((v & 0x33333333u) << 2);
  v = ((v >> 4) & 0x0F0F0F0Fu) | ((v & 0x0F0F0F0Fu) << 4);
  V = v;
}

DWORD SwapWord(DWORD V) { return (V & 0xFFFF0000u) | ((V & 0xFF) << 8) | ((V >> 8) & 0xFF); }

DWORD SwapDWord(DWORD V) {
  return (V >> 24) | ((V >> 8) & 0xFF00u) | ((V << 8) & 0xFF0000u) | (V << 24);
}

DWORD SwapWordIf(DWORD V, bool Swap) { return Swap ? SwapWord(V) : V; }

DWORD SwapDWordIf(DWORD V, bool Swap) { return Swap ? SwapDWord(V) : V; }

DWORD Pow2Times(Integer Bits, Integer Count) {
  DWORD base = Bits >= 0 && Bits < 32 ? DWORD(1) << Bits : 0;
  DWORD r = 1;
  // A power of two wraps to 0 within 32 steps; stop there instead of counting on.
  for (Integer i = 0; i < Count && r != 0 && base != 1; ++i) r *= base;
  return r;
}
