// Loading built PSD documents straight through the reader, for the PSD tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Layer.h"
#include "engine/formats/psd/PsdReader.h"
#include "engine/formats/psd/PsdWriter.h"
#include "engine/io/CoreMK.h"
#include "tests/engine/formats/PsdBuilder.h"
#include "tests/engine/support/PictureSupport.h"

struct TPsdLoad {
  TMXORVBitmap Bitmap;
  TIOParamsVals Params{nullptr};
  TPsdLayerList Layers;
  TAbortingByte Aborting{0};

  // Native pixel formats unless told otherwise; the layer list is always given.
  void Run(const std::vector<Byte>& Bytes, bool LoadLayers = false, bool Native = true) {
    Params.NativePixelFormat = Native;
    TMXORVMemStream stream(Bytes.data(), Int64(Bytes.size()));
    TMXORVProgressRec progress;
    progress.Aborting = &Aborting;
    LoadPsd(stream, &Bitmap, Params, &Layers, LoadLayers, progress);
  }
};

// Bytes read into a bitmap that is empty or holds a picture of Format (Held): whether the read
// left it as it was, as a file without a row to show must: Aborting set, no storage given, the
// same pixel format and pixels, and no layer.
inline testing::AssertionResult LeftAsItWas(const std::vector<Byte>& Bytes, bool Held, bool LoadLayers,
                                            TMXORVPixelFormat Format = ie24RGB, bool Native = true) {
  TPsdLoad load;
  if (Held) {
    load.Bitmap.Allocate(5, 3, Format);
    load.Bitmap.Fill(0x5A);
  }
  const std::vector<Byte> before = PixelBytes(load.Bitmap);
  const TMXORVPixelFormat format = load.Bitmap.PixelFormat();
  const Cardinal allocations = load.Bitmap.AllocationCount();
  load.Run(Bytes, LoadLayers, Native);
  if (load.Aborting != 1) return testing::AssertionFailure() << "Aborting is clear";
  if (load.Bitmap.AllocationCount() != allocations) return testing::AssertionFailure() << "the bitmap got storage";
  if (load.Bitmap.PixelFormat() != format || PixelBytes(load.Bitmap) != before)
    return testing::AssertionFailure() << "the bitmap changed";
  if (!load.Layers.empty()) return testing::AssertionFailure() << load.Layers.size() << " layers";
  return testing::AssertionSuccess();
}

// A document loaded as the viewer loads it: through an IO component, which keeps the picture.
struct TPsdComponentLoad {
  TMxOrvkCoreMK Io{nullptr};

  explicit TPsdComponentLoad(const std::vector<Byte>& Bytes) {
    TMXORVMemStream stream(Bytes.data(), Int64(Bytes.size()));
    Io.LoadFromStreamPSD(stream);
  }
  TMXORVBitmap& Image() { return *Io.Bitmap(); }
};

// The document SavePsd writes of Merged and Layers; Aborting, when given, receives the flag.
inline std::vector<Byte> WrittenPsd(TMXORVBitmap& Merged, TIOParamsVals& Params, const TPsdWriteLayers& Layers = {},
                                    TAbortingByte* Aborting = nullptr) {
  TMemoryStream stream;
  TAbortingByte own{0};
  TMXORVProgressRec progress;
  progress.Aborting = Aborting ? Aborting : &own;
  SavePsd(stream, Params, progress, Merged, Layers);
  return std::vector<Byte>(stream.Memory(), stream.Memory() + stream.Size());
}

// Big-endian values of a written file.
inline Word Be16(const std::vector<Byte>& B, std::size_t At) { return Word(B[At] << 8 | B[At + 1]); }
inline Cardinal Be32(const std::vector<Byte>& B, std::size_t At) { return Cardinal(Be16(B, At)) << 16 | Be16(B, At + 2); }

// A merged-image sample m, stored over white, with the white taken out at alpha a (0..255):
// (m - 255 + a) x 255 / a, rounded and held in 0..255; a = 0 keeps m.
inline Byte UnblendedFromWhite(unsigned m, unsigned a) {
  if (a == 0) return Byte(m);
  const int n = (int(m) - 255 + int(a)) * 255;
  return Byte(n <= 0 ? 0 : std::min(255, (n + int(a) / 2) / int(a)));
}

// Test samples: distinct per channel and pixel.
inline unsigned Sample8(Integer c, Integer x, Integer y) { return unsigned(x * 31 + y * 17 + c * 59 + 3) & 0xFF; }
inline unsigned Sample16(Integer c, Integer x, Integer y) { return (Sample8(c, x, y) << 8) | Sample8(c + 5, y, x); }
