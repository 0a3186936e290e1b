// libpng and libjpeg used directly, as the references the engine's readers and writers are
// checked against, and as makers of test files with exactly the chunks and markers a test needs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/Types.h"

// Rows top-down, Channels bytes per pixel (RGB or RGBA, or CMYK as the library gives it).
struct TRefImage {
  int Width = 0;
  int Height = 0;
  int Channels = 0;
  std::vector<Byte> Pixels;
  const Byte* Pixel(int x, int y) const { return &Pixels[(std::size_t(y) * Width + x) * Channels]; }
};

struct TRefPngInfo {
  int BitDepth = 0;
  int ColorType = 0;
  bool Transparency = false;  // a tRNS chunk
};

// 8-bit RGBA with tRNS expanded to alpha; false when libpng refuses the file.
bool RefDecodePng(const std::string& Path, TRefImage& Image, TRefPngInfo& Info);

// A PNG written by libpng from 8- or 16-bit samples (Samples bytes per sample and channel).
struct TPngRecipe {
  int Width = 0;
  int Height = 0;
  int BitDepth = 8;
  int ColorType = 2;  // PNG_COLOR_TYPE_RGB
  bool Interlaced = false;
  std::vector<Byte> Rows;  // packed as libpng takes them, top row first
  std::vector<std::array<Byte, 3>> Palette;
  std::vector<Byte> TransparentIndexes;  // palette tRNS
  int TransparentGray = -1;              // gray tRNS
  bool HasBackground = false;
  std::uint16_t Background[3] = {0, 0, 0};  // red, green, blue (or gray, or an index)
  std::uint32_t PixelsPerMeter = 0;
  std::vector<std::pair<std::string, std::string>> Texts;
};
std::vector<Byte> RefEncodePng(const TPngRecipe& Recipe);

struct TRefJpegInfo {
  int Components = 0;
  int ColorSpace = 0;  // J_COLOR_SPACE of the file
  bool Progressive = false;
  bool SawJfif = false;
  bool SawAdobe = false;
  int DensityUnit = 0;
  int XDensity = 0;
  int YDensity = 0;
  std::vector<std::pair<int, std::vector<Byte>>> Markers;  // APPn and COM, in file order
  std::vector<std::uint16_t> QuantTable0;                  // the first quantisation table
};

// RGB (or the file's CMYK) through libjpeg's default decoder; false when libjpeg refuses it.
bool RefDecodeJpeg(const std::vector<Byte>& Data, TRefImage& Image, TRefJpegInfo& Info);

// A JPEG written by libjpeg from RGB rows (3 bytes per pixel) or CMYK rows (4 bytes).
struct TJpegRecipe {
  int Width = 0;
  int Height = 0;
  int InputComponents = 3;
  int InColorSpace = 2;   // JCS_RGB
  int OutColorSpace = 3;  // JCS_YCbCr
  int Quality = 90;
  bool Progressive = false;
  bool WriteJfif = true;
  int DensityUnit = 1;
  int XDensity = 72;
  int YDensity = 72;
  int RestartInterval = 0;  // in MCUs; 0 for none
  std::vector<Byte> Rows;
  std::vector<std::pair<int, std::vector<Byte>>> Markers;  // written after the headers
};
std::vector<Byte> RefEncodeJpeg(const TJpegRecipe& Recipe);

std::vector<Byte> ReadFileBytes(const std::string& Path);
void WriteFileBytes(const std::string& Path, const std::vector<Byte>& Data);
