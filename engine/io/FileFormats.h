// The process-wide registry of file formats: each row names a file type, its extensions,
// whether the IO component handles it itself, the save-dialog pages that apply to it and its
// read, write and probe routines. Rows are searched in list order; the first match wins.
#pragma once

#include <string>

#include "engine/metadata/IOParams.h"
#include "platform/rtl/Streams.h"

class TMXORVBitmap;

// File types of the engine; 22 and 23 are not assigned.
enum : TMXORVFileType {
  ioUnknown = 0,
  ioTIFF = 1,
  ioGIF = 2,
  ioJPEG = 3,
  ioPCX = 4,
  ioBMP = 5,
  ioICO = 6,
  ioCUR = 7,
  ioPNG = 8,
  ioWMF = 9,
  ioEMF = 10,
  ioTGA = 11,
  ioPXM = 12,
  ioJP2 = 13,
  ioJ2K = 14,
  ioAVI = 15,
  ioWBMP = 16,
  ioPS = 17,
  ioPDF = 18,
  ioDCX = 19,
  ioRAW = 20,
  ioBMPRAW = 21,
  ioPSD = 24,
  ioIEV = 25,
  ioLYR = 26,
  ioALL = 27
};

// Pages of the save-parameters dialog.
enum TMXORVDialogPage { ppJPEG = 2, ppTIFF, ppGIF, ppBMP, ppPCX, ppPNG, ppTGA, ppJ2000 };
using TMXORVDialogPages = TSet<TMXORVDialogPage, 16>;

using TMXORVReadFunction = void (*)(TStream& Stream, TMXORVBitmap* Bitmap, TIOParamsVals& Params,
                                    TMXORVProgressRec& Progress, bool ParamsOnly);
using TMXORVWriteFunction = void (*)(TStream& Stream, TMXORVBitmap* Bitmap, TIOParamsVals& Params,
                                     TMXORVProgressRec& Progress);
using TMXORVTryFunction = bool (*)(TStream& Stream, TMXORVFileType FileType);

struct TMXORVFileFormatInfo {
  TMXORVFileType FileType = ioUnknown;
  std::string FullName;    // at most 80 characters
  std::string Extensions;  // upper case, without dots, separated by ";"; at most 80 characters
  bool Internal = false;   // handled by the IO component's own methods
  TMXORVDialogPages DialogPages;
  TMXORVReadFunction ReadFunction = nullptr;
  TMXORVWriteFunction WriteFunction = nullptr;
  TMXORVTryFunction TryFunction = nullptr;
};

// Appends a copy of the row (names cut to 80 characters).
void RegisterFileFormat(const TMXORVFileFormatInfo& Info);
// Removes the first row of that type, if any.
void UnregisterFileFormat(TMXORVFileType FileType);
TMXORVFileFormatInfo* FindFileFormatInfo(TMXORVFileType FileType);
// The rows in list order.
Integer FileFormatCount();
TMXORVFileFormatInfo* FileFormatByIndex(Integer Index);
// Extensions of the row up to the first empty one; 0 without a row.
Integer FileFormatExtensionCount(TMXORVFileType FileType);
// Empty when there is none or no row.
std::string FileFormatExtension(TMXORVFileType FileType, Integer Index);
// Case ignored and one leading "." dropped; null when no row has the extension.
TMXORVFileFormatInfo* FindFileFormatByExtension(const std::string& Extension);
TMXORVFileType FileTypeFromExtension(const std::string& Extension);

// The 23 built-in rows (module start-up) and the end of the registry (module end).
void RegisterBuiltInFileFormats();
void FreeFileFormats();
