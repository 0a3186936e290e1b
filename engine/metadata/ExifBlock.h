// EXIF and XMP payloads of JPEG APP1 markers and the parameter record: recognising them,
// copying EXIF fields, finding a TIFF structure inside a camera file, and the XMP packet.
// Building and parsing the EXIF block itself (its thumbnail is a JPEG) is in
// engine/formats/jpeg/JpegExif.h, beside the codec it calls.
#pragma once

#include <vector>

#include "platform/rtl/Streams.h"
#include "platform/rtl/Types.h"

class TIOParamsVals;

// The identifier an XMP APP1 payload starts with, before its zero byte.
constexpr char XmpIdentifier[] = "http://ns.adobe.com/xap/1.0/";
// The "Exif" identifier and its two zero bytes, before the TIFF structure.
constexpr Integer ExifHeaderSize = 6;

// True when the payload starts with "Exif" and a zero byte.
bool IsExifHeader(const void* Payload, Integer Size);
// The EXIF block of Source into Target, field by field; ExifPresent and the thumbnail stay.
void CopyExifFields(TIOParamsVals& Source, TIOParamsVals& Target);

// Offset from the stream's position of the first plausible TIFF header within the next
// 131072 bytes; -1 when there is none. The position is put back.
Int64 FindEmbeddedTiffHeader(TStream& Stream);

// The packet inside an XMP APP1 payload; null when the payload is not one.
const Byte* FindXmpPacket(const void* Payload, Integer Size);
bool ReadXmpMarker(const void* Payload, Integer Size, TIOParamsVals& Record);
void BuildXmpMarker(TIOParamsVals& Record, std::vector<Byte>& Block);
