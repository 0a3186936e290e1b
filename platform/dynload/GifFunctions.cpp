// The functions of giflib the program calls (GIF files), defined over the library opened on
// first use.
#include <gif_lib.h>

#include "platform/dynload/SharedLibrary.h"

namespace {
TSharedLibrary& Gif() {
  static TSharedLibrary library("libgif.so.7");
  return library;
}
}  // namespace

GifFileType* DGifOpen(void* userPtr, InputFunc readFunc, int* Error) {
  static const auto real = Gif().Function<decltype(&DGifOpen)>("DGifOpen");
  return real(userPtr, readFunc, Error);
}

int DGifCloseFile(GifFileType* GifFile, int* ErrorCode) {
  static const auto real = Gif().Function<decltype(&DGifCloseFile)>("DGifCloseFile");
  return real(GifFile, ErrorCode);
}

int DGifGetRecordType(GifFileType* GifFile, GifRecordType* GifType) {
  static const auto real = Gif().Function<decltype(&DGifGetRecordType)>("DGifGetRecordType");
  return real(GifFile, GifType);
}

int DGifGetImageDesc(GifFileType* GifFile) {
  static const auto real = Gif().Function<decltype(&DGifGetImageDesc)>("DGifGetImageDesc");
  return real(GifFile);
}

int DGifGetLine(GifFileType* GifFile, GifPixelType* GifLine, int GifLineLen) {
  static const auto real = Gif().Function<decltype(&DGifGetLine)>("DGifGetLine");
  return real(GifFile, GifLine, GifLineLen);
}

int DGifGetCode(GifFileType* GifFile, int* GifCodeSize, GifByteType** GifCodeBlock) {
  static const auto real = Gif().Function<decltype(&DGifGetCode)>("DGifGetCode");
  return real(GifFile, GifCodeSize, GifCodeBlock);
}

int DGifGetCodeNext(GifFileType* GifFile, GifByteType** GifCodeBlock) {
  static const auto real = Gif().Function<decltype(&DGifGetCodeNext)>("DGifGetCodeNext");
  return real(GifFile, GifCodeBlock);
}

int DGifGetExtension(GifFileType* GifFile, int* GifExtCode, GifByteType** GifExtension) {
  static const auto real = Gif().Function<decltype(&DGifGetExtension)>("DGifGetExtension");
  return real(GifFile, GifExtCode, GifExtension);
}

int DGifGetExtensionNext(GifFileType* GifFile, GifByteType** GifExtension) {
  static const auto real = Gif().Function<decltype(&DGifGetExtensionNext)>("DGifGetExtensionNext");
  return real(GifFile, GifExtension);
}

GifFileType* EGifOpen(void* userPtr, OutputFunc writeFunc, int* Error) {
  static const auto real = Gif().Function<decltype(&EGifOpen)>("EGifOpen");
  return real(userPtr, writeFunc, Error);
}

int EGifCloseFile(GifFileType* GifFile, int* ErrorCode) {
  static const auto real = Gif().Function<decltype(&EGifCloseFile)>("EGifCloseFile");
  return real(GifFile, ErrorCode);
}

void EGifSetGifVersion(GifFileType* GifFile, const bool gif89) {
  static const auto real = Gif().Function<decltype(&EGifSetGifVersion)>("EGifSetGifVersion");
  real(GifFile, gif89);
}

int EGifPutScreenDesc(GifFileType* GifFile, const int GifWidth, const int GifHeight, const int GifColorRes,
                      const int GifBackGround, const ColorMapObject* GifColorMap) {
  static const auto real = Gif().Function<decltype(&EGifPutScreenDesc)>("EGifPutScreenDesc");
  return real(GifFile, GifWidth, GifHeight, GifColorRes, GifBackGround, GifColorMap);
}

int EGifPutImageDesc(GifFileType* GifFile, const int GifLeft, const int GifTop, const int GifWidth,
                     const int GifHeight, const bool GifInterlace, const ColorMapObject* GifColorMap) {
  static const auto real = Gif().Function<decltype(&EGifPutImageDesc)>("EGifPutImageDesc");
  return real(GifFile, GifLeft, GifTop, GifWidth, GifHeight, GifInterlace, GifColorMap);
}

int EGifPutLine(GifFileType* GifFile, GifPixelType* GifLine, int GifLineLen) {
  static const auto real = Gif().Function<decltype(&EGifPutLine)>("EGifPutLine");
  return real(GifFile, GifLine, GifLineLen);
}

int EGifPutComment(GifFileType* GifFile, const char* GifComment) {
  static const auto real = Gif().Function<decltype(&EGifPutComment)>("EGifPutComment");
  return real(GifFile, GifComment);
}

int EGifPutExtension(GifFileType* GifFile, const int GifExtCode, const int GifExtLen, const void* GifExtension) {
  static const auto real = Gif().Function<decltype(&EGifPutExtension)>("EGifPutExtension");
  return real(GifFile, GifExtCode, GifExtLen, GifExtension);
}

size_t EGifGCBToExtension(const GraphicsControlBlock* GCB, GifByteType* GifExtension) {
  static const auto real = Gif().Function<decltype(&EGifGCBToExtension)>("EGifGCBToExtension");
  return real(GCB, GifExtension);
}

ColorMapObject* GifMakeMapObject(int ColorCount, const GifColorType* ColorMap) {
  static const auto real = Gif().Function<decltype(&GifMakeMapObject)>("GifMakeMapObject");
  return real(ColorCount, ColorMap);
}

void GifFreeMapObject(ColorMapObject* Object) {
  static const auto real = Gif().Function<decltype(&GifFreeMapObject)>("GifFreeMapObject");
  real(Object);
}
