/*
 * Helpers for the JPEG 2000 tests. They feed a byte vector through the engine's reader, either
 * whole or tile by tile, and run an external codec tool and bring its decoded output back as
 * samples. They also write big-endian numbers, build a minimal codestream main header by hand, and
 * find the tile-parts of a codestream by stepping from one SOT marker to the next by their
 * lengths.
 */
#include "tests/engine/formats/Jpeg2000Support.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/base/EngineStreams.h"
#include "engine/formats/jpeg2000/Jpeg2000Bitmap.h"
#include "engine/formats/jpeg2000/Jpeg2000Decode.h"
#include "engine/formats/jpeg2000/Jpeg2000Header.h"
#include "engine/formats/jpeg2000/Jpeg2000Pieces.h"
#include "engine/formats/jpeg2000/Jpeg2000Reader.h"
#include "tests/engine/support/CodecReference.h"

void ReadJpeg2000(const std::vector<Byte>& File, TReadTarget& T, bool Native, bool ParamsOnly) {
  TMXORVMemStream stream(File.data(), Int64(File.size()));
  T.Params.NativePixelFormat = Native;
  LoadJpeg2000(stream, &T.Bitmap, T.Params, T.Progress, ParamsOnly);
}

void ReadJpeg2000InCells(const std::vector<Byte>& File, TReadTarget& T, Int64 CellsAcross, Int64 CellsDown,
                         bool Native) {
  // If the header fails to read, ASSERT_TRUE returns from this function before anything is
  // decoded.
  TMXORVMemStream stream(File.data(), Int64(File.size()));
  TJpeg2000Header header;
  ASSERT_TRUE(ReadJpeg2000Header(stream, header));
  TJpeg2000Bitmap picture(T.Bitmap, header, Native, T.Progress);
  bool lost = false;
  const std::vector<TJpeg2000Area> lostAreas =
      DecodeJpeg2000(stream, 0, header, CutJpeg2000(header, CellsAcross, CellsDown), picture, lost);
  // Areas the decoder lost are cleared before Finish, so they show as cleared pixels rather than
  // leftovers.
  picture.Clear(lostAreas);
  picture.Finish();
  // A lost piece, or a picture that was never started, sets the aborting flag just as a failed
  // LoadJpeg2000 would.
  if (lost || !picture.Started()) T.Progress.SetAborting();
}

void RunTool(const std::vector<std::string>& Command) {
  std::string output;
  // The tool's captured output goes into the failure message.
  ASSERT_EQ(RunProgram(Command, &output), 0) << Command[0] << ": " << output;
}

TSamples DecodeWithTool(const std::string& Tool, const std::string& File, int Channels, TempDir& Dir,
                        const std::vector<std::string>& Extra) {
  const bool alpha = Channels == 2 || Channels == 4;
  // Only PNG carries alpha, so 2 and 4 channels go through PNG; 1 channel uses PGM and 3 use PPM.
  const std::string out = Dir.File(alpha ? "decoded.png" : Channels == 1 ? "decoded.pgm" : "decoded.ppm");
  std::vector<std::string> command = {Tool, "-i", File, "-o", out};
  command.insert(command.end(), Extra.begin(), Extra.end());
  RunTool(command);
  if (!alpha) return ReadPnm(out);
  TRefImage rgba;
  TRefPngInfo info;
  // If the PNG cannot be decoded, empty samples are returned.
  if (!RefDecodePng(out, rgba, info)) return {};
  TSamples s{rgba.Width, rgba.Height, Channels, 255, {}};
  for (int y = 0; y < rgba.Height; ++y)
    for (int x = 0; x < rgba.Width; ++x) {
      const Byte* p = rgba.Pixel(x, y);
      // For grey with alpha, the red byte stands for grey and the fourth byte is alpha.
      if (Channels == 2)
        s.V.insert(s.V.end(), {p[0], p[3]});
      else
        s.V.insert(s.V.end(), {p[0], p[1], p[2], p[3]});
    }
  return s;
}

void Put32(std::vector<Byte>& F, std::size_t At, std::uint32_t V) {
  // Writes the most significant byte first; for example 0x01020304 becomes 01 02 03 04. F must
  // already hold At + 4 bytes.
  for (int i = 0; i < 4; ++i) F[At + std::size_t(i)] = Byte(V >> (24 - 8 * i));
}

void Append16(std::vector<Byte>& F, unsigned V) { F.insert(F.end(), {Byte(V >> 8), Byte(V)}); }

void Append32(std::vector<Byte>& F, std::uint32_t V) {
  Append16(F, V >> 16);
  Append16(F, V & 0xFFFF);
}

std::vector<Byte> MainHeader(std::uint32_t Width, std::uint32_t Height, std::uint32_t TileWidth,
                             std::uint32_t TileHeight, unsigned Components) {
  std::vector<Byte> f = {0xFF, 0x4F, 0xFF, 0x51};
  // The SIZ length is 38 plus 3 bytes per component; 3 components give 47.
  Append16(f, 38 + 3 * Components);
  Append16(f, 0);
  for (const std::uint32_t v : {Width, Height, 0u, 0u, TileWidth, TileHeight, 0u, 0u}) Append32(f, v);
  Append16(f, Components);
  // Each component is Ssiz 7 (8-bit unsigned) with 1 x 1 subsampling.
  for (unsigned c = 0; c < Components; ++c) f.insert(f.end(), {7, 1, 1});
  // COD: no precincts, LRCP, one layer, no transform, 5 levels, 64 x 64 blocks, 5/3.
  f.insert(f.end(), {0xFF, 0x52, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x01, 0x00, 0x05, 0x04, 0x04, 0x00, 0x01});
  // QCD: no quantisation, guard bits 2, 16 exponents.
  f.insert(f.end(), {0xFF, 0x5C, 0x00, 0x13, 0x40});
  // Lqcd 0x13 = 19 counts 2 length bytes, 1 Sqcd byte and these 16 exponent bytes.
  for (int band = 0; band < 16; ++band) f.push_back(0x40);
  return f;
}

std::vector<TTilePart> TilePartsOf(const std::vector<Byte>& F) {
  const Byte sotHead[4] = {0xFF, 0x90, 0x00, 0x0A};
  std::vector<TTilePart> parts;
  // If there is no SOT marker, at equals F.size() and no parts are found.
  std::size_t at = std::size_t(std::search(F.begin(), F.end(), sotHead, sotHead + 4) - F.begin());
  while (at + 12 <= F.size() && std::equal(sotHead, sotHead + 4, F.begin() + std::ptrdiff_t(at))) {
    // Psot, at offset 6, counts the tile-part's bytes from its own SOT marker; Isot, at offset 4,
    // is the tile index.
    const std::size_t length = std::size_t(F[at + 6]) << 24 | std::size_t(F[at + 7]) << 16 |
                               std::size_t(F[at + 8]) << 8 | F[at + 9];
    parts.push_back({at, at + length, F[at + 4] << 8 | F[at + 5]});
    // The walk stops at the first position that does not hold a whole SOT head, such as the EOC
    // marker.
    at += length;
  }
  return parts;
}
