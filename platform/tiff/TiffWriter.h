// Writes a TIFF structure of EXIF directories in little-endian order: the 0th directory, its
// EXIF (with interoperability) and GPS sub-directories when they hold fields, and a 1st
// directory holding a JPEG thumbnail when one is given.
#pragma once

#include <vector>

#include "platform/tiff/TiffDirectory.h"

// The pointer fields to the sub-directories and the thumbnail's offset and length are made by
// the writer; fields of those tags in the directories given are ignored. Fields are written in
// ascending tag order. An empty Thumbnail writes no 1st directory (nor the fields of Ifd1).
void WriteTiffExif(const TTiffExif& Exif, const std::vector<Byte>& Thumbnail, std::vector<Byte>& Result);
