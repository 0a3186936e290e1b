// What the JPEG 2000 tests share: the OpenJPEG and Grok tools run on files, the reader run on
// bytes, and codestreams taken apart and built by hand.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/engine/formats/SamplePictures.h"
#include "tests/engine/support/IOTestSupport.h"
#include "tests/support/TestSupport.h"

// LoadJpeg2000 of File into T.
void ReadJpeg2000(const std::vector<Byte>& File, TReadTarget& T, bool Native = false, bool ParamsOnly = false);
// The reader's decoding of File into T with its tiles cut into CellsAcross x CellsDown cells where
// cells are exact, whatever they cost (CutJpeg2000 with cells), as LoadJpeg2000 decodes its own
// pieces: written straight into the bitmap, a piece the library fails on cleared, with the
// aborting byte.
void ReadJpeg2000InCells(const std::vector<Byte>& File, TReadTarget& T, Int64 CellsAcross, Int64 CellsDown,
                         bool Native = false);

// Runs a tool, failing the test when it does not exit with 0.
void RunTool(const std::vector<std::string>& Command);
// A tool's decode of File: PGM or PPM for grey and colour (16-bit samples kept), PNG (8-bit)
// when there is alpha.
TSamples DecodeWithTool(const std::string& Tool, const std::string& File, int Channels, TempDir& Dir,
                        const std::vector<std::string>& Extra = {});

// Big-endian numbers into and onto bytes.
void Put32(std::vector<Byte>& F, std::size_t At, std::uint32_t V);
void Append16(std::vector<Byte>& F, unsigned V);
void Append32(std::vector<Byte>& F, std::uint32_t V);

// A codestream's main header (SOC, SIZ, COD, QCD) of Components 8-bit components, Width x Height
// in tiles of TileWidth x TileHeight: no precincts, one layer, 5/3, 5 levels, 64 x 64 blocks.
std::vector<Byte> MainHeader(std::uint32_t Width, std::uint32_t Height, std::uint32_t TileWidth,
                             std::uint32_t TileHeight, unsigned Components);

struct TTilePart {
  std::size_t Sot, End;  // where it starts and ends in the file
  int Tile;
};
// The tile-parts of a whole file, stepped over by their lengths from the first SOT marker.
std::vector<TTilePart> TilePartsOf(const std::vector<Byte>& F);
