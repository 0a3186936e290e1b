// GIF files built with giflib's encoder exactly as a test wants them: any screen, frame places
// and sizes (also past the screen), graphic control values, local tables and interlace; and
// the byte offsets of each frame's compressed data, for tests that damage them.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/rtl/Types.h"

using TGifColors = std::vector<std::array<Byte, 3>>;

struct TGifFrameRecipe {
  int Left = 0, Top = 0, Width = 1, Height = 1;
  int Disposal = 0;          // written in the graphic control extension
  int Transparent = -1;      // -1: none
  int Delay = 0;
  bool Control = true;       // a graphic control extension before the frame
  bool Interlaced = false;
  TGifColors Local;          // empty: none
  std::vector<Byte> Indices; // Width x Height, rows top first
};

struct TGifRecipe {
  int Width = 1, Height = 1;
  TGifColors Global;  // empty: none
  int Background = 0;
  bool Gif89 = true;
  std::vector<std::string> Comments;
  std::vector<TGifFrameRecipe> Frames;
};

struct TBuiltGif {
  std::vector<Byte> Bytes;
  std::vector<std::size_t> DataStarts;  // where each frame's LZW code size byte is
};
TBuiltGif BuildGif(const TGifRecipe& Recipe);

// A frame of one index everywhere.
TGifFrameRecipe SolidFrame(int Left, int Top, int Width, int Height, Byte Index, int Disposal = 0);
