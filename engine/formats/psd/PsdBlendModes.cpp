#include "engine/formats/psd/PsdBlendModes.h"

#include <cstring>

namespace {

struct TPsdBlendMode {
  TMXORVRenderOperation Operation;
  char Key[5];
};

// Operations computed channel by channel as the PSD mode computes them. Addition clamps d + s,
// which is linear dodge. The engine's hue, saturation, colour and luminosity operations mix
// differently from PSD's, and its divide is an integer quotient: those stay normal.
constexpr TPsdBlendMode Modes[] = {
    {0, "norm"},  {1, "lddg"},  {2, "diff"},  {4, "mul "},  {8, "lite"},  {9, "dark"},  {11, "scrn"},
    {13, "smud"}, {14, "over"}, {15, "hLit"}, {16, "sLit"}, {18, "div "}, {19, "idiv"},
};

}  // namespace

const char* PsdBlendKey(TMXORVRenderOperation Operation) {
  for (const TPsdBlendMode& m : Modes)
    if (m.Operation == Operation) return m.Key;
  return Modes[0].Key;
}

TMXORVRenderOperation PsdBlendOperation(const char* Key) {
  for (const TPsdBlendMode& m : Modes)
    if (std::memcmp(m.Key, Key, 4) == 0) return m.Operation;
  return 0;
}
