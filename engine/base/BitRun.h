// Copying runs of bits between 1-bit rows (bit 0 is the most significant bit of byte 0).
#pragma once

#include "platform/rtl/Types.h"

// Target bits targetBit .. targetBit + count - 1 receive the source bits from sourceBit; the
// other bits of the bytes touched keep their values. Only the first sourceBytes bytes of the
// source are read (bits past them count as 0). Source and target may overlap. Nothing when
// count < 1 or an offset is negative.
void CopyBitRun(Byte* target, const Byte* source, Integer targetBit, Integer sourceBit, Integer count,
                Integer sourceBytes);

// Sets (or clears) bits X1..X2 of a 1-bit row; nothing when X2 < X1.
void FillBitRun(Byte* Row, Integer X1, Integer X2, bool Set);
