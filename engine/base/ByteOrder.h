// Numbers kept in a fixed byte order: little-endian in the small raster formats' headers and in the
// 16-bit samples of ie16g and ieRGB48 rows, big-endian in JPEG 2000's boxes and marker segments.
#pragma once

#include <bit>
#include <cstring>

#include "platform/rtl/Types.h"

inline Word GetLE16(const Byte* P) { return Word(P[0] | P[1] << 8); }
inline Cardinal GetLE32(const Byte* P) { return Cardinal(GetLE16(P)) | Cardinal(GetLE16(P + 2)) << 16; }
// One 16-bit store where the machine is little-endian: the row kernels write samples with it.
inline void PutLE16(Byte* P, Word V) {
  if constexpr (std::endian::native == std::endian::big) V = Word(V << 8 | V >> 8);
  std::memcpy(P, &V, 2);
}
inline void PutLE32(Byte* P, Cardinal V) {
  PutLE16(P, Word(V));
  PutLE16(P + 2, Word(V >> 16));
}

inline Word GetBE16(const Byte* P) { return Word(P[0] << 8 | P[1]); }
inline Cardinal GetBE32(const Byte* P) { return Cardinal(GetBE16(P)) << 16 | GetBE16(P + 2); }
inline void PutBE16(Byte* P, Word V) {
  P[0] = Byte(V >> 8);
  P[1] = Byte(V);
}
inline void PutBE32(Byte* P, Cardinal V) {
  PutBE16(P, Word(V >> 16));
  PutBE16(P + 2, Word(V));
}
inline void PutBE64(Byte* P, UInt64 V) {
  PutBE32(P, Cardinal(V >> 32));
  PutBE32(P + 4, Cardinal(V));
}
