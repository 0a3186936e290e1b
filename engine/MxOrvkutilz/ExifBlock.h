// EXIF and XMP payloads of JPEG APP1 markers and the parameter record: recognising, building
// and parsing them, and the EXIF of a TIFF structure inside a camera file.
#pragma once

#include <vector>

#include "platform/rtl/Streams.h"
#include "platform/rtl/Types.h"

class TIOParamsVals;

// The identifier an XMP APP1 payload starts with, before its zero byte.
constexpr char XmpIdentifier[] = "http://ns.adobe.com/xap/1.0/";
// Thumbnails larger than this in either direction are not decoded.
constexpr Integer MaxExifThumbnailSide = 400;

// True when the payload starts with "Exif" and a zero byte.
bool IsExifHeader(const void* Payload, Integer Size);
// The EXIF APP1 payload of the record's EXIF fields, with its thumbnail as the 1st directory
// (JPEG compressed) when the record has a non-empty one.
void BuildExifBlock(TIOParamsVals& Record, std::vector<Byte>& Block);
// False, with the record untouched, when the payload is not an EXIF block. Otherwise the
// record's EXIF fields become the block's, ExifPresent is set and ExifThumbnail holds the
// thumbnail of the 1st directory (empty when there is none it can decode).
bool ParseExifBlock(const void* Payload, Integer Size, TIOParamsVals& Record);
// The EXIF block of Source into Target, field by field; ExifPresent and the thumbnail stay.
void CopyExifFields(TIOParamsVals& Source, TIOParamsVals& Target);

// Offset from the stream's position of the first plausible TIFF header within the next
// 131072 bytes; -1 when there is none. The position is put back.
Int64 FindEmbeddedTiffHeader(TStream& Stream);
// The EXIF fields of the TIFF structure at the stream's position, and a thumbnail from its
// 0th or else its 1st directory. The position is put back. Always true.
bool ReadExifFromEmbeddedTiff(TStream& Stream, TIOParamsVals& Record);

// The packet inside an XMP APP1 payload; null when the payload is not one.
const Byte* FindXmpPacket(const void* Payload, Integer Size);
bool ReadXmpMarker(const void* Payload, Integer Size, TIOParamsVals& Record);
void BuildXmpMarker(TIOParamsVals& Record, std::vector<Byte>& Block);
