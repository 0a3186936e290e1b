// The fading mirror image that the reflection image and the reflection label
// draw under what they show: the picture turned upside down, opaque at the
// edge it hangs from and thinning out row by row.
#pragma once

#include <functional>
#include <memory>

#include "platform/gdiplus/GPImage.h"

class TStream;

// The opacity of row y of a reflection h rows high:
// Round(255 / h x (h - y)) - reflection, clamped to 0..255 (halves to even).
int ReflectionRowOpacity(int y, int h, int reflection);

// The reflection of the image file whose bytes write puts into a stream: a
// w x h 32-bit ARGB bitmap holding the decoded image flipped top to bottom,
// each pixel with its colour and its alpha scaled by its row's opacity.
// Pixels transparent in the image stay transparent, and so does all of it
// when the bytes do not decode. Memory that cannot be had raises Exception
// with outOfMemory.
std::unique_ptr<TGPBitmap> BuildReflection(const std::function<void(TStream&)>& write, int w, int h, int reflection,
                                           const char* outOfMemory);
