// Test pictures of the engine's resampling and rendering tests, and the outside programs they
// are checked against (the plain reference of tests/engine/pixels/resample_reference.py, Pillow).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/bitmap/Bitmap.h"

// Width x Height of Format, every pixel byte from a fixed pseudo-random sequence (Seed).
std::unique_ptr<TMXORVBitmap> NoisePicture(Integer Width, Integer Height, TMXORVPixelFormat Format,
                                           std::uint32_t Seed = 1);
// ie24RGB (or ie8g) of slow waves, close to a photograph's smooth areas.
std::unique_ptr<TMXORVBitmap> SmoothPicture(Integer Width, Integer Height, TMXORVPixelFormat Format);
// A bitmap from rows of pixel bytes, top row first.
std::unique_ptr<TMXORVBitmap> PictureOf(Integer Width, Integer Height, TMXORVPixelFormat Format,
                                        const std::vector<Byte>& Pixels);
// The pixel bytes of every row, top row first, without row padding (ie1g: one byte per pixel,
// 255 for a set bit).
std::vector<Byte> PixelBytes(TMXORVBitmap& Bitmap);

// Runs /usr/bin/python3 on Script (a file) with Args; the program's standard output. Raises
// std::runtime_error when the program fails.
std::string RunPython(const std::string& Script, const std::vector<std::string>& Args);
// The reference resampler on Source's pixels (ie24RGB or ie8g) into Width x Height.
std::vector<Byte> ReferenceResample(int Method, TMXORVBitmap& Source, Integer Width, Integer Height);
// Where Pillow takes target pixel i from, in source pixels: its own centres (i + 0.5) x W / w
// - 0.5; the kernel resampler's i x (W - 1) / (w - 1); or (i + 1) x W / w, where the area
// interpolation's segments of an enlarged pixel end.
enum class TPillowGeometry { Centres, Corners, SegmentEnds };
// Pillow's resize with one of its filters ("LANCZOS", "BILINEAR", "BICUBIC", ...) on the same
// pixels, given the source box of the geometry; the picture is first extended by the engine's
// mirroring (source -1 reads 1, source W reads W - 1) as Pillow wants the box inside it.
std::vector<Byte> PillowResize(const std::string& Filter, TMXORVBitmap& Source, Integer Width, Integer Height,
                               TPillowGeometry Geometry);

// Largest and mean absolute difference of two byte sequences of one length.
struct TDifference {
  int largest = 0;
  double mean = 0;
};
TDifference Difference(const std::vector<Byte>& A, const std::vector<Byte>& B);
