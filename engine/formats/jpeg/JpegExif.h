// The EXIF block of JPEG APP1 markers (and of camera files' TIFF structures) with its
// thumbnail, which is itself a JPEG: building and parsing it goes through the JPEG codec.
#pragma once

#include <vector>

#include "platform/rtl/Streams.h"
#include "platform/rtl/Types.h"

class TIOParamsVals;

// Thumbnails larger than this in either direction are not decoded.
constexpr Integer MaxExifThumbnailSide = 400;

// The EXIF APP1 payload of the record's EXIF fields, with its thumbnail as the 1st directory
// (JPEG compressed) when the record has a non-empty one. Where the record leaves them out,
// the fields the EXIF standard requires of a JPEG file are added, the picture's pixel size
// among them: Width x Height, the size of the JPEG the block goes into.
void BuildExifBlock(TIOParamsVals& Record, Integer Width, Integer Height, std::vector<Byte>& Block);
// False, with the record untouched, when the payload is not an EXIF block. Otherwise the
// record's EXIF fields become the block's, ExifPresent is set and ExifThumbnail holds the
// thumbnail of the 1st directory (empty when there is none it can decode).
bool ParseExifBlock(const void* Payload, Integer Size, TIOParamsVals& Record);
// The EXIF fields of the TIFF structure at the stream's position, and a thumbnail from its
// 0th or else its 1st directory. The position is put back. Always true.
bool ReadExifFromEmbeddedTiff(TStream& Stream, TIOParamsVals& Record);
