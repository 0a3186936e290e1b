// The named transition effects and the drawing routines of the table effects: each routine
// draws one frame from the start to the end picture, for a progress in percent, onto a
// canvas that still shows the previous frame.
#pragma once

#include <string_view>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/rtl/Types.h"

using TransitionEffectCode = Byte;

// Canvas: the frame (HALFTONE stretch mode); FromBitmap is never read; Rect: the frame
// rectangle; Step: the step factor (1); Percent: 0 to 100.
using TransitionEffectRoutine = void (*)(TCanvas* Canvas, TBitmap* FromBitmap, TBitmap* ToBitmap, const TRect& Rect,
                                         Integer Step, Integer Percent);

// The names are views of literals, so the table is constant and ready before any code runs.
struct TEffect {
  std::string_view Name;
  TransitionEffectRoutine Routine = nullptr;
};

constexpr Integer TransitionEffectCount = 163;
// Records 1 to 163 (index 0 is unused): codes 1 to 30 have a name and no routine.
extern const TEffect TransitionEffectTable[TransitionEffectCount + 1];

// The geometry every table routine starts from: the long side scaled by Percent, the short
// side in proportion (w, h), and the step k = long side x Step / 90.
struct TEffectGeometry {
  Integer W = 0, H = 0, w = 0, h = 0, k = 0;
};
TEffectGeometry EffectGeometry(const TRect& Rect, Integer Step, Integer Percent);

// k as a divisor: frames whose long side is under 45 pixels have k = 0 and divide by 1.
inline Integer StepDivisor(Integer k) { return k > 0 ? k : 1; }

// Stretches S (intersected with the bitmap) of Bitmap into D with HALFTONE, mirrored along
// the axes asked for.
void MirrorStretchDraw(TCanvas* Canvas, TRect D, TBitmap* Bitmap, TRect S, bool MirrorHorizontal,
                       bool MirrorVertical);
