// Which TIFF tag of which EXIF directory carries which field of the parameter record.
#pragma once

#include "platform/tiff/TiffDirectory.h"

class TIOParamsVals;

// The record's fields from the directories, as the TIFF reader fills a record: ImageDescription
// goes to TiffImageDescription, the maker note to the tag handler; fields the directories do
// not hold keep their values.
void ExifFieldsFromTiff(const TTiffExif& Exif, TIOParamsVals& Record);
// The directories of the record's EXIF fields: texts only when not empty, numbers only when
// set, the resolutions truncated over 1 only when not 0, ResolutionUnit always 2 (inches), and
// Orientation from TiffOrientation when it is 1 to 8.
void ExifFieldsToTiff(TIOParamsVals& Record, TTiffExif& Exif);
