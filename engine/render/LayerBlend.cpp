#include "engine/render/LayerBlend.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/NumericHelpers.h"
#include "engine/render/RenderOperations.h"

namespace {

// The separable blend modes, one channel.
float Multiply(float b, float s) { return b * s; }
float Screen(float b, float s) { return b + s - b * s; }
float HardLight(float b, float s) { return s <= 0.5f ? Multiply(b, 2 * s) : Screen(b, 2 * s - 1); }
float Overlay(float b, float s) { return HardLight(s, b); }
float Darken(float b, float s) { return std::min(b, s); }
float Lighten(float b, float s) { return std::max(b, s); }
float Difference(float b, float s) { return std::fabs(b - s); }
float Exclusion(float b, float s) { return b + s - 2 * b * s; }

float ColorDodge(float b, float s) {
  if (b == 0) return 0;
  if (s >= 1) return 1;
  return std::min(1.0f, b / (1 - s));
}

float ColorBurn(float b, float s) {
  if (b >= 1) return 1;
  if (s <= 0) return 0;
  return 1 - std::min(1.0f, (1 - b) / s);
}

float SoftLight(float b, float s) {
  if (s <= 0.5f) return b - (1 - 2 * s) * b * (1 - b);
  const float d = b <= 0.25f ? ((16 * b - 12) * b + 4) * b : std::sqrt(b);
  return b + (2 * s - 1) * (d - b);
}

template <float (*F)(float, float)>
void SeparableRow(TMXORVRenderOperation, const float* Backdrop, const float* Source, float* Blended, Integer Count) {
  for (Integer i = 0; i < 3 * Count; ++i) Blended[i] = F(Backdrop[i], Source[i]);
}

void NormalRow(TMXORVRenderOperation, const float*, const float* Source, float* Blended, Integer Count) {
  std::copy_n(Source, 3 * Count, Blended);
}

Byte ToByte(float v) { return Byte(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

// The renderer's operation on the colours as bytes.
void RendererRow(TMXORVRenderOperation Operation, const float* Backdrop, const float* Source, float* Blended,
                 Integer Count) {
  std::vector<TRGB> d(static_cast<std::size_t>(Count)), s(d.size());
  for (std::size_t i = 0; i < d.size(); ++i) {
    d[i] = TRGB{ToByte(Backdrop[3 * i]), ToByte(Backdrop[3 * i + 1]), ToByte(Backdrop[3 * i + 2])};
    s[i] = TRGB{ToByte(Source[3 * i]), ToByte(Source[3 * i + 1]), ToByte(Source[3 * i + 2])};
  }
  ApplyRenderOperationRow(Operation, s.data(), d.data(), d.data(), Count);
  for (std::size_t i = 0; i < d.size(); ++i) {
    Blended[3 * i] = d[i].b / 255.0f;
    Blended[3 * i + 1] = d[i].g / 255.0f;
    Blended[3 * i + 2] = d[i].r / 255.0f;
  }
}

}  // namespace

TLayerBlendRow LayerBlendFor(TMXORVRenderOperation Operation) {
  switch (Operation) {
    case 0: return NormalRow;
    case 2: return SeparableRow<Difference>;
    case 4: return SeparableRow<Multiply>;
    case 8: return SeparableRow<Lighten>;
    case 9: return SeparableRow<Darken>;
    case 11: return SeparableRow<Screen>;
    case 13: return SeparableRow<Exclusion>;
    case 14: return SeparableRow<Overlay>;
    case 15: return SeparableRow<HardLight>;
    case 16: return SeparableRow<SoftLight>;
    case 18: return SeparableRow<ColorDodge>;
    case 19: return SeparableRow<ColorBurn>;
    default: return RendererRow;
  }
}
