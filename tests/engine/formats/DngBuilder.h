// Small DNG files written with libtiff for the camera RAW tests: an RGGB Bayer mosaic of 16-bit
// samples, uncompressed, with the tags a raw decoder needs (CFA pattern, black and white levels,
// colour matrix, as-shot white balance). With a preview the mosaic moves to a sub-IFD under a
// JPEG-compressed preview in IFD 0, where cameras put theirs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/Types.h"
#include "tests/engine/formats/SamplePictures.h"

struct TDngRecipe {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint16_t> Mosaic;  // Width x Height samples, top row first
  // The mosaic's data as written; fewer bytes than the mosaic holds make a file cut short.
  // Below 0: all of it.
  std::int64_t DataBytes = -1;
  int BlackLevel = 0;
  int WhiteLevel = 4095;
  std::string Make = "Pixolen";
  std::string Model = "Test Rig";
  float AsShotNeutral[3] = {0.55f, 1.0f, 0.7f};
  std::vector<Byte> PreviewJpeg;  // a baseline YCbCr JPEG, or none
  int PreviewWidth = 0;
  int PreviewHeight = 0;
};

// The recipe's DNG file; empty when libtiff refused it.
std::vector<Byte> MakeDng(const TDngRecipe& Recipe);

// The RGGB mosaic of an RGB picture: each site takes its colour's sample, mapped from 0 .. Max
// onto Black .. White.
std::vector<std::uint16_t> BayerMosaic(const TSamples& Rgb, int Black, int White);
