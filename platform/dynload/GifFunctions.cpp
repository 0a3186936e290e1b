// The functions of giflib the program calls (GIF files), defined over the library opened on
// first use.
#include <gif_lib.h>

#include "platform/dynload/SharedLibrary.h"

namespace {
// Shared by every wrapper below: one function-local TSharedLibrary, made on the first call. The
// library file is opened on the first lookup, and a failed open is tried again on the next call.
TSharedLibrary& Gif() {
  static TSharedLibrary library("libgif.so.7");
  return library;
}
}  // namespace

// The wrapper's own address serves only for its type. The real DGifOpen is found by name in the
// library handle, so the call does not come back here. readFunc and userPtr are passed on
// untouched for the library to call.
GifFileType* DGifOpen(void* userPtr, InputFunc readFunc, int* Error) {
  return Gif().Call<&DGifOpen>("DGifOpen", userPtr, readFunc, Error);
}

// Each wrapper looks up its function separately, on its own first call, so a missing symbol throws
// only when that function is first used.
int DGifCloseFile(GifFileType* GifFile, int* ErrorCode) {
  return Gif().Call<&DGifCloseFile>("DGifCloseFile", GifFile, ErrorCode);
}

int DGifGetRecordType(GifFileType* GifFile, GifRecordType* GifType) {
  return Gif().Call<&DGifGetRecordType>("DGifGetRecordType", GifFile, GifType);
}

int DGifGetImageDesc(GifFileType* GifFile) {
  return Gif().Call<&DGifGetImageDesc>("DGifGetImageDesc", GifFile);
}

// The line buffer belongs to the caller, and GifLineLen is passed on unchecked.
int DGifGetLine(GifFileType* GifFile, GifPixelType* GifLine, int GifLineLen) {
  return Gif().Call<&DGifGetLine>("DGifGetLine", GifFile, GifLine, GifLineLen);
}

// GifCodeBlock receives a pointer produced by the library; this wrapper keeps no copy of it.
int DGifGetCode(GifFileType* GifFile, int* GifCodeSize, GifByteType** GifCodeBlock) {
  return Gif().Call<&DGifGetCode>("DGifGetCode", GifFile, GifCodeSize, GifCodeBlock);
}

int DGifGetCodeNext(GifFileType* GifFile, GifByteType** GifCodeBlock) {
  return Gif().Call<&DGifGetCodeNext>("DGifGetCodeNext", GifFile, GifCodeBlock);
}

int DGifGetExtension(GifFileType* GifFile, int* GifExtCode, GifByteType** GifExtension) {
  return Gif().Call<&DGifGetExtension>("DGifGetExtension", GifFile, GifExtCode, GifExtension);
}

int DGifGetExtensionNext(GifFileType* GifFile, GifByteType** GifExtension) {
  return Gif().Call<&DGifGetExtensionNext>("DGifGetExtensionNext", GifFile, GifExtension);
}

// writeFunc and userPtr are stored by the library for its writes; the wrapper only forwards them.
GifFileType* EGifOpen(void* userPtr, OutputFunc writeFunc, int* Error) {
  return Gif().Call<&EGifOpen>("EGifOpen", userPtr, writeFunc, Error);
}

int EGifCloseFile(GifFileType* GifFile, int* ErrorCode) {
  return Gif().Call<&EGifCloseFile>("EGifCloseFile", GifFile, ErrorCode);
}

// gif89 is passed through as the bool the header declares.
void EGifSetGifVersion(GifFileType* GifFile, const bool gif89) {
  Gif().Call<&EGifSetGifVersion>("EGifSetGifVersion", GifFile, gif89);
}

// The colour map is passed by const pointer; this wrapper neither copies nor frees it.
int EGifPutScreenDesc(GifFileType* GifFile, const int GifWidth, const int GifHeight, const int GifColorRes,
                      const int GifBackGround, const ColorMapObject* GifColorMap) {
  return Gif().Call<&EGifPutScreenDesc>("EGifPutScreenDesc", GifFile, GifWidth, GifHeight, GifColorRes, GifBackGround,
                                        GifColorMap);
}

int EGifPutImageDesc(GifFileType* GifFile, const int GifLeft, const int GifTop, const int GifWidth,
                     const int GifHeight, const bool GifInterlace, const ColorMapObject* GifColorMap) {
  return Gif().Call<&EGifPutImageDesc>("EGifPutImageDesc", GifFile, GifLeft, GifTop, GifWidth, GifHeight, GifInterlace,
                                       GifColorMap);
}

int EGifPutLine(GifFileType* GifFile, GifPixelType* GifLine, int GifLineLen) {
  return Gif().Call<&EGifPutLine>("EGifPutLine", GifFile, GifLine, GifLineLen);
}

int EGifPutComment(GifFileType* GifFile, const char* GifComment) {
  return Gif().Call<&EGifPutComment>("EGifPutComment", GifFile, GifComment);
}

int EGifPutExtension(GifFileType* GifFile, const int GifExtCode, const int GifExtLen, const void* GifExtension) {
  return Gif().Call<&EGifPutExtension>("EGifPutExtension", GifFile, GifExtCode, GifExtLen, GifExtension);
}

// The returned size is the library's count of bytes written to GifExtension.
size_t EGifGCBToExtension(const GraphicsControlBlock* GCB, GifByteType* GifExtension) {
  return Gif().Call<&EGifGCBToExtension>("EGifGCBToExtension", GCB, GifExtension);
}

// A map made here is released with GifFreeMapObject below, so both calls go through the same
// loaded library.
ColorMapObject* GifMakeMapObject(int ColorCount, const GifColorType* ColorMap) {
  return Gif().Call<&GifMakeMapObject>("GifMakeMapObject", ColorCount, ColorMap);
}

void GifFreeMapObject(ColorMapObject* Object) {
  Gif().Call<&GifFreeMapObject>("GifFreeMapObject", Object);
}
