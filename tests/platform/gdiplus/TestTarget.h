// A drawing target over a plain 32-bit buffer for the GDI+ tests: pixels
// premultiplied, blended source-over, with an optional clip rectangle and a
// logical origin; and a PNG writer for looking at what was drawn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdiplus/GPTypes.h"
#include "platform/graphics/GraphicsTarget.h"
#include "platform/rtl/Types.h"

class TBufferTarget : public IGraphicsTarget {
 public:
  TBufferTarget(int width, int height, ARGB background = MakeColor(255, 255, 255));
  int TargetWidth() const override { return width_; }
  int TargetHeight() const override { return height_; }
  TRect TargetBounds() const override;
  void BlendPremultiplied(int x, int y, int width, int height, const std::uint8_t* bgra, int stride) override;

  // Buffer coordinates, as the clip and Pixel() take them.
  void SetClip(const TRect& r) { clip_ = r; }
  // Logical (0, 0) lands on buffer pixel (x, y).
  void SetOrigin(int x, int y) { origin_ = {x, y}; }
  // The colour at (x, y), alpha included (not premultiplied).
  ARGB Pixel(int x, int y) const;
  int Blends() const { return blends_; }
  bool SavePng(const std::string& fileName) const;

 private:
  int width_, height_;
  std::vector<std::uint32_t> pixels_;  // premultiplied 0xAARRGGBB
  TRect clip_;
  TPoint origin_;
  int blends_ = 0;
};

// Channel distance between two colours (the largest of the four).
int ColorDistance(ARGB a, ARGB b);
