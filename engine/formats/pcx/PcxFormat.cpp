/*
 * Converts between the 128-byte PCX header and TPcxHeader, refusing on parse any pair of bits and
 * planes that KindOf does not map.
 */
#include "engine/formats/pcx/PcxFormat.h"

#include <cstring>

#include "engine/base/ByteOrder.h"

namespace {

bool KindOf(Byte Bits, Byte Planes, TPcxKind& Kind) {
  // Only these five pairs are taken; 8 bits in 4 planes, for instance, is refused.
  if (Bits == 1 && Planes == 1) Kind = TPcxKind::Mono;
  else if (Bits == 1 && Planes >= 2 && Planes <= 4) Kind = TPcxKind::Planar;
  else if ((Bits == 2 || Bits == 4) && Planes == 1) Kind = TPcxKind::Packed;
  else if (Bits == 8 && Planes == 1) Kind = TPcxKind::Indexed8;
  else if (Bits == 8 && Planes == 3) Kind = TPcxKind::Rgb24;
  else return false;
  return true;
}

}  // namespace

bool ParsePcxHeader(const Byte* B, TPcxHeader& H) {
  if (B[0] != 0x0A || B[1] > 5 || B[2] > 1) return false;
  H.Version = B[1];
  H.Encoding = B[2];
  H.BitsPerPixel = B[3];
  H.Planes = B[65];
  if (!KindOf(H.BitsPerPixel, H.Planes, H.Kind)) return false;
  const Integer xMin = GetLE16(B + 4), yMin = GetLE16(B + 6), xMax = GetLE16(B + 8), yMax = GetLE16(B + 10);
  if (xMax < xMin || yMax < yMin) return false;
  // The window is inclusive: xMin 0 and xMax 639 give a width of 640.
  H.Width = xMax - xMin + 1;
  H.Height = yMax - yMin + 1;
  H.DpiX = GetLE16(B + 12);
  H.DpiY = GetLE16(B + 14);
  for (int i = 0; i < 16; ++i) H.Colors[i] = MakeRGB(B[16 + 3 * i], B[17 + 3 * i], B[18 + 3 * i]);
  H.BytesPerLine = GetLE16(B + 66);
  H.PaletteInfo = GetLE16(B + 68);
  // One plane's line must hold the width: 640 pixels at 4 bits need at least 320 bytes.
  return Int64(H.BytesPerLine) * 8 >= Int64(H.Width) * H.BitsPerPixel;
}

void PutPcxHeader(const TPcxHeader& H, Byte* B) {
  // Zeroing sets the window's start to (0, 0) and clears every byte not written below.
  std::memset(B, 0, PcxHeaderSize);
  B[0] = 0x0A;
  B[1] = H.Version;
  B[2] = H.Encoding;
  B[3] = H.BitsPerPixel;
  // The bytes hold the width minus one, so widths from 1 to 65536 fit.
  PutLE16(B + 8, Word(H.Width - 1));
  PutLE16(B + 10, Word(H.Height - 1));
  PutLE16(B + 12, Word(H.DpiX));
  PutLE16(B + 14, Word(H.DpiY));
  for (int i = 0; i < 16; ++i) {
    B[16 + 3 * i] = H.Colors[i].r;
    B[17 + 3 * i] = H.Colors[i].g;
    B[18 + 3 * i] = H.Colors[i].b;
  }
  B[65] = H.Planes;
  PutLE16(B + 66, Word(H.BytesPerLine));
  PutLE16(B + 68, H.PaletteInfo);
}
