// The fourteen resampling filters of the engine.
#pragma once

#include "platform/rtl/Types.h"

enum TResampleFilter : Byte {
  rfNone = 0,
  rfTriangle = 1,
  rfHermite = 2,
  rfBell = 3,
  rfBSpline = 4,
  rfLanczos3 = 5,
  rfMitchell = 6,
  rfNearest = 7,
  rfLinear = 8,
  rfFastLinear = 9,
  rfBilinear = 10,
  rfBicubic = 11,
  rfProjectBW = 12,
  rfProjectWB = 13
};

// rfTriangle to rfLinear go through the kernel resampler.
constexpr bool IsKernelFilter(TResampleFilter Filter) { return Filter >= rfTriangle && Filter <= rfLinear; }
constexpr bool IsProjectionFilter(TResampleFilter Filter) { return Filter == rfProjectBW || Filter == rfProjectWB; }
