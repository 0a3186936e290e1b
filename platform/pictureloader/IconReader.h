// Icon files (.ico): the directory's 32-pixel-wide image, else its first, as
// a device-independent bitmap of 1, 4, 8, 24 or 32 bits with its AND mask.
// A 32-bit image with any alpha takes its alpha channel; other images are
// transparent where the mask is set (the screen-inverting pixels of such
// masks show as transparent). An image without a mask is opaque. Images held
// as PNG data are refused, as the loader refuses PNG files.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/pictureloader/PictureBits.h"

// False when the bytes are no icon it reads: a bad directory, an entry whose
// data lies outside the file, a header that does not fit its data or names a
// format it does not read, or a size beyond the limits. `out` is then unchanged.
bool ReadIcon(const std::uint8_t* data, std::size_t size, TPictureBits& out);
