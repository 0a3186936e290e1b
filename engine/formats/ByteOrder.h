// Little-endian numbers in the headers of the small raster formats.
#pragma once

#include "platform/rtl/Types.h"

inline Word GetLE16(const Byte* P) { return Word(P[0] | P[1] << 8); }
inline Cardinal GetLE32(const Byte* P) { return Cardinal(GetLE16(P)) | Cardinal(GetLE16(P + 2)) << 16; }
inline void PutLE16(Byte* P, Word V) {
  P[0] = Byte(V);
  P[1] = Byte(V >> 8);
}
inline void PutLE32(Byte* P, Cardinal V) {
  PutLE16(P, Word(V));
  PutLE16(P + 2, Word(V >> 16));
}
