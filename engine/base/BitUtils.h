// Bit fields, row lengths, bit and byte reversal of the engine.
#pragma once

#include "platform/rtl/Types.h"

// Masks of the pixels of a 1-bit row: pixel n lies in byte n div 8 under BitMask[n mod 8].
inline constexpr Byte BitMask[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};

// Clears the bits after pixel Width - 1 in the last byte of a 1-bit row: writers store a row's
// bytes whole, so a row filled from a file or a library must not keep what the storage held.
inline void ClearPaddingBits(Byte* Row, Integer Width) {
  if (Width % 8) Row[Width / 8] &= Byte(0xFF << (8 - Width % 8));
}

// Length of the run of set bits that starts at the lowest set bit (0 for 0).
Integer BitfieldWidth(DWORD Mask);
// -1 for 0; the bit's index when one bit is set; else the highest set bit's index plus 1.
Integer BitfieldTopBit(DWORD Mask);

// Bytes of a row of Width pixels padded to AlignBits (a positive multiple of 8).
// Computed in 64 bits, so callers can refuse rows too long for 32-bit arithmetic.
Int64 RowLengthBytes64(Int64 Width, Int64 BitsPerPixel, Int64 AlignBits);
// The same in the 32-bit form the formats use; with AlignBits 32 the product wraps as unsigned.
Integer RowLengthBytes(Integer Width, Integer BitsPerPixel, Integer AlignBits);

void ReverseByteBits(Byte& B);
void ReverseDWordBits(DWORD& V);
DWORD SwapWord(DWORD V);   // low 16 bits byte-swapped, high 16 bits kept
DWORD SwapDWord(DWORD V);  // four bytes reversed
DWORD SwapWordIf(DWORD V, bool Swap);
DWORD SwapDWordIf(DWORD V, bool Swap);
// (2^Bits)^Count by repeated 32-bit multiplication; 1 for Count <= 0.
DWORD Pow2Times(Integer Bits, Integer Count);
