// The JPEG reader: decodes a JPEG datastream through libjpeg-turbo into the engine bitmap,
// optionally scaled, and fills the parameter record with its size, colour space, resolution
// and metadata (markers, IPTC, EXIF, XMP, ICC profile).
#pragma once

#include "engine/metadata/IOParams.h"
#include "platform/rtl/Streams.h"

class TMXORVBitmap;

struct TJpegReadOptions {
  bool ParamsOnly = false;
  bool KeepYCbCr = false;           // decode YCbCr without colour conversion
  bool ReadMetadata = true;         // markers into IPTC, EXIF and XMP
  bool InvertCMYK = false;          // complement CMYK bytes before converting them
  bool DropProfileMarkers = true;   // drop APP2 markers when the profile was applied to the pixels
  bool ReadIcc = true;
  Integer RowLimit = -1;            // -1 for all rows
};

// Absolute position of the first of the next 100 positions that starts with 0xFF 0xD8 0xFF;
// -1 when none does. The position is put back.
Int64 ProbeJpeg(TStream& Stream);

// Failure is reported only through the progress record's aborting byte: no JPEG start, an error
// of the library, data that end early or are corrupt (the rows decoded stay), or a picture
// larger than the readers take. Tables, when given and not Stream, is read first for its tables.
void LoadJpeg(TStream& Stream, TStream* Tables, TMXORVBitmap* Bitmap, TIOParamsVals& Params,
              TMXORVProgressRec& Progress, const TJpegReadOptions& Options);

// Loads the ICC profile of the JPEG at the stream's position into the record's input profile,
// joining its APP2 chunks in sequence order. The position is put back.
void ReadIccFromJpeg(TStream& Stream, TIOParamsVals& Params);
