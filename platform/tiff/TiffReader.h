// Reads the directories of a TIFF structure (an EXIF block or a TIFF-based camera file): the
// 0th directory with its EXIF, GPS and interoperability sub-directories, and the 1st
// directory. Every offset and count is checked against the data before it is used.
#pragma once

#include "platform/rtl/Streams.h"
#include "platform/tiff/TiffDirectory.h"

// The header is at Base in Stream; offsets count from there. False when there is no valid
// header or 0th directory; fields that do not fit in the data are left out, a sub-directory or
// 1st directory that cannot be read stays empty. The stream position is left anywhere.
bool ReadTiffExif(TStream& Stream, Int64 Base, TTiffExif& Result);

// The image a directory of that structure describes (see TTiffImage), read from Stream with
// offsets from Base; Kind tiNone when there is none the coder reads, or when it is larger than
// MaxSide pixels in either direction or its data are not all there.
TTiffImage ReadTiffImage(TStream& Stream, Int64 Base, const TTiffDirectory& Directory, Integer MaxSide);
