// AVI files built byte by byte for the AVI reader's tests: one video stream (after an audio
// stream when asked), its frames as given, indexed by idx1 (offsets from "movi" or from the
// file's start) or not at all, grouped in "rec " lists or spread over OpenDML "AVIX" parts;
// and a run-length encoder of 8- and 4-bit frames that skips what did not change.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/rtl/Types.h"

constexpr std::uint32_t AviFourCC(char a, char b, char c, char d) {
  return std::uint32_t(Byte(a)) | std::uint32_t(Byte(b)) << 8 | std::uint32_t(Byte(c)) << 16 |
         std::uint32_t(Byte(d)) << 24;
}

struct TAviRecipe {
  int Width = 0;
  int Height = 0;
  bool TopDown = false;  // a negative height in the stream format
  int BitCount = 24;
  std::uint32_t Compression = 0;  // BI_RGB, BI_RLE8 (1), BI_RLE4 (2), BI_BITFIELDS (3) or a FourCC
  std::vector<std::uint32_t> Masks;  // bit fields after the header
  std::vector<std::array<Byte, 4>> Palette;  // blue, green, red, 0
  std::uint32_t Rate = 25;
  std::uint32_t Scale = 1;
  std::int64_t Length = -1;  // the header's frame count; -1 for the frames given
  struct TFrame {
    std::vector<Byte> Data;
    bool Key = true;
  };
  std::vector<TFrame> Frames;
  enum class TIndex { Movi, Absolute, None } Index = TIndex::Movi;
  bool RecLists = false;
  int FramesInFirstPart = -1;  // >= 0: the frames after these go into one AVIX part
  bool AudioFirst = false;     // an audio stream before the video (whose chunks are then "01dc")
};

std::vector<Byte> MakeAvi(const TAviRecipe& Recipe);

// BI_RLE8 (Bits 8) or BI_RLE4 (Bits 4) data of a picture of one index a byte, rows top first;
// with Previous, pixels equal to it are skipped by delta escapes (a delta frame).
std::vector<Byte> EncodeRle(const std::vector<Byte>& Indices, int Width, int Height, int Bits,
                            const std::vector<Byte>* Previous);
