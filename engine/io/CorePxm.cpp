// The IO component's PBM/PGM/PPM and WBMP methods: their formats in the frame of CoreFrame.cpp,
// each method carrying the whole frame. A PXM file save keeps a 48-bit picture; every other of
// these saves makes the target ie24RGB first unless it is ie24RGB or ie1g.
#include "engine/bitmap/Bitmap.h"
#include "engine/formats/pxm/PxmReader.h"
#include "engine/formats/pxm/PxmWriter.h"
#include "engine/formats/wbmp/Wbmp.h"
#include "engine/io/CoreMK.h"
#include "engine/io/FileFormats.h"
#include "engine/io/FormatFrame.h"

namespace {

using C = TMxOrvkCoreMK;
using TMask = std::unique_ptr<TMXORVMask>;

Integer ReadPxm(C& Component, TStream& Stream, TMXORVProgressRec& Progress, TMask&) {
  LoadPxm(Stream, *Component.Bitmap(), Component.Params(), Progress, Component.ReadingParamsOnly());
  return 0;
}

void WritePxm(C& Component, TStream& Stream, TMXORVProgressRec& Progress) {
  SavePxm(Stream, *Component.Bitmap(), Component.Params(), Progress);
}

// The file save's own preparation: ieRGB48 stays, as ie24RGB and ie1g do.
void WritePxmFile(C& Component, TStream& Stream, TMXORVProgressRec& Progress) {
  TMXORVBitmap& target = *Component.Bitmap();
  const TMXORVPixelFormat format = target.PixelFormat();
  if (format != ie24RGB && format != ie1g && format != ieRGB48) target.SetPixelFormat(ie24RGB);
  WritePxm(Component, Stream, Progress);
}

const TFormatFrame PxmFormat{ioPXM, ReadPxm, WritePxm, true, true, TDpiToView::Never, true};
const TFormatFrame PxmFileFormat{ioPXM, ReadPxm, WritePxmFile, true, true, TDpiToView::Never, false};

const TFormatFrame WbmpFormat{ioWBMP,
                              [](C& Component, TStream& Stream, TMXORVProgressRec& Progress, TMask&) {
                                LoadWbmp(Stream, *Component.Bitmap(), Component.Params(), Progress, Component.ReadingParamsOnly());
                                return Integer(0);
                              },
                              [](C& Component, TStream& Stream, TMXORVProgressRec& Progress) {
                                SaveWbmp(Stream, *Component.Bitmap(), Component.Params(), Progress);
                              },
                              true, false, TDpiToView::Never, true};

}  // namespace

void TMxOrvkCoreMK::LoadFromFilePXM(const std::string& FileName) { LoadFileSelfContained(FileName, PxmFormat); }
void TMxOrvkCoreMK::LoadFromStreamPXM(TStream& Stream) { LoadStreamFramed(Stream, PxmFormat); }
void TMxOrvkCoreMK::SaveToFilePXM(const std::string& FileName) { SaveFileSelfContained(FileName, PxmFileFormat); }
void TMxOrvkCoreMK::SaveToStreamPXM(TStream& Stream) { SaveStreamFramed(Stream, PxmFormat); }

void TMxOrvkCoreMK::LoadFromFileWBMP(const std::string& FileName) { LoadFileSelfContained(FileName, WbmpFormat); }
void TMxOrvkCoreMK::LoadFromStreamWBMP(TStream& Stream) { LoadStreamFramed(Stream, WbmpFormat); }
void TMxOrvkCoreMK::SaveToFileWBMP(const std::string& FileName) { SaveFileSelfContained(FileName, WbmpFormat); }
void TMxOrvkCoreMK::SaveToStreamWBMP(TStream& Stream) { SaveStreamFramed(Stream, WbmpFormat); }
