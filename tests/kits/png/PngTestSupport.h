// Helpers for the PNG graphic class's tests: an independent reference decode
// through libpng, a chunk parser and builder for hand-made files, the
// reference gamma maps, and pngcheck.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "kits/png/graphic/Chunk.h"
#include "kits/png/graphic/ChunkList.h"
#include "kits/png/graphic/ImageChunks.h"
#include "kits/png/graphic/PngExceptions.h"
#include "kits/png/graphic/PngGraphic.h"

// A picture as libpng decodes it: 8-bit samples (16-bit ones cut to their
// high byte, packed grey widened, palettes expanded to RGB, tRNS ignored
// unless asked for, then an alpha channel as libpng makes it).
struct TReferenceImage {
  int Width = 0;
  int Height = 0;
  int BitDepth = 0;   // as the file says
  int ColorType = 0;  // as the file says
  int Interlace = 0;
  int Channels = 0;   // 1 grey, 2 grey+alpha, 3 RGB, 4 RGBA
  std::uint32_t Gamma = 0;  // gAMA value, 0 without the chunk
  std::vector<std::uint8_t> Pixels;  // rows of Width * Channels bytes
  const std::uint8_t* At(int x, int y) const { return &Pixels[(std::size_t(y) * Width + x) * Channels]; }
};
// Throws std::runtime_error when libpng refuses the data.
TReferenceImage DecodeWithLibpng(const std::string& bytes, bool transparencyAsAlpha = false);

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
std::string PngSuiteFile(const std::string& name);

// Hand-made files.
std::string PngSignature();
std::string BigEndian32(std::uint32_t v);
std::string FramedChunk(const std::string& name, const std::string& data);
std::string IhdrData(std::uint32_t width, std::uint32_t height, int bitDepth, int colorType, int interlace = 0);
std::string Deflated(const std::string& data);
// A whole file: signature, IHDR, the extra chunks, one IDAT of the rows
// (each with its filter byte), IEND.
std::string MakePng(std::uint32_t width, std::uint32_t height, int bitDepth, int colorType, const std::string& rows,
                    const std::string& extraChunks = {});

struct TParsedChunk {
  std::string Name;
  std::string Data;
  bool CrcOk = false;
};
std::vector<TParsedChunk> ParseChunks(const std::string& bytes);
std::vector<std::string> ChunkNames(const std::string& bytes);
// The IDAT chunks' data joined and inflated.
std::string InflatedImageData(const std::string& bytes);

// Loading and saving through memory.
void LoadPng(TMXPNGObj& image, const std::string& bytes);
std::string SavePng(const TMXPNGObj& image);
std::vector<std::string> ListChunkNames(const TMXPNGObj& image);

// The gamma maps by their definition: g = round(255 * (i / 255) ^ (1 / (value / 100000 * 2.2))).
struct TReferenceGamma {
  std::array<std::uint8_t, 256> Map;
  std::array<std::uint8_t, 256> Inverse;
};
TReferenceGamma ReferenceGamma(std::uint32_t value);

// Runs pngcheck on a file; true when it finds no error (its output in report).
bool PngcheckAccepts(const std::string& path, std::string& report);
