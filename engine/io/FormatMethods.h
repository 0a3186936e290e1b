// The IO component's per-format methods by file type: where its generic operations go
// (LoadFromFile and LoadFromFileFormat to LoadFile, LoadFromStream and LoadFromStreamFormat to
// LoadStream, SaveToFile by extension to SaveFile, SaveToStream to SaveStream). Every
// built-in file type with methods of its own has a row. A slot is empty where the type has no
// such method, or where this engine does not yet read or write the format; a generic
// operation then does what it does for a format without a reader or writer.
#pragma once

#include <string>

#include "engine/metadata/IOParams.h"
#include "platform/rtl/Streams.h"

class TMxOrvkCoreMK;

struct TFormatMethods {
  TMXORVFileType FileType;
  // The extensions SaveToFile gives to SaveFile: lower case, with their dots, ";" between.
  const char* SaveExtensions;
  void (*LoadFile)(TMxOrvkCoreMK& Component, const std::string& FileName);
  void (*LoadStream)(TMxOrvkCoreMK& Component, TStream& Stream);
  void (*SaveFile)(TMxOrvkCoreMK& Component, const std::string& FileName);
  void (*SaveStream)(TMxOrvkCoreMK& Component, TStream& Stream);
};

// Null for a type without a row.
const TFormatMethods* FormatMethodsOf(TMXORVFileType FileType);
// The row whose SaveExtensions hold Extension (lower case, with its dot); null for none.
const TFormatMethods* FormatMethodsOfSaveExtension(const std::string& Extension);
// True for the types whose streams the generic stream loads go to a method for, built or not:
// not the metafiles, AVI, PostScript and PDF.
bool StreamLoadGoesToMethod(TMXORVFileType FileType);
// True for the types whose parameter-only reads go to the row's stream load, in parameter-only
// mode: the picture formats with a header (not the metafiles, AVI, raw pixel data, the layered
// types, PostScript and PDF); camera RAW only from a stream. The others read through their
// registry row's read routine.
bool ParamsReadThroughStreamLoad(TMXORVFileType FileType, bool FromStream);
