// The first image of a GIF file, through giflib: the image's own size (not the
// animation's screen), its colours from its local table or the global one, and
// the transparent index of a graphic control extension before it as alpha 0.
// Indexes past the colour table are black. Only what the picture loader needs:
// later images, the screen and disposal are left to the caller.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/pictureloader/PictureBits.h"

// False for anything that is not a whole first image: bad headers, no image,
// a size beyond the limits or beyond what the bytes left can encode, data that
// ends early. `out` is then unchanged.
bool ReadGifFirstImage(const std::uint8_t* data, std::size_t size, TPictureBits& out);
