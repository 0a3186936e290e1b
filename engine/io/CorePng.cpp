// The IO component's PNG loads and saves, in the frame of CoreFrame.cpp.
#include <algorithm>

#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Mask.h"
#include "engine/formats/png/PngReader.h"
#include "engine/formats/png/PngWriter.h"
#include "engine/io/CoreMK.h"
#include "engine/io/FileFormats.h"
#include "engine/io/FormatFrame.h"

namespace {

bool AllOpaque(TMXORVBitmap& Alpha) {
  for (Integer y = 0; y < Alpha.Height(); ++y) {
    const Byte* a = Alpha.Scanline(y);
    if (!std::all_of(a, a + Alpha.Width(), [](Byte v) { return v == 255; })) return false;
  }
  return true;
}

// The alpha channel goes to the writer as a mask, marked full when every value is 255.
void SaveWithAlphaMask(TStream& Stream, TMXORVBitmap& Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress) {
  TMXORVBitmap* alpha = Bitmap.AlphaChannel();
  if (!alpha) {
    SavePng(Stream, Bitmap, Params, nullptr, Progress);
    return;
  }
  TMXORVMask mask;
  alpha->CopyToMask(mask);
  mask.SetFull(AllOpaque(*alpha));
  SavePng(Stream, Bitmap, Params, &mask, Progress);
}

// Every PNG load ends by making the file's background the component's (a parameter-only read
// leaves it); a file without bKGD leaves it as the record held it before the read.
Integer ReadPng(TMxOrvkCoreMK& Component, TStream& Stream, TMXORVProgressRec& Progress) {
  LoadPng(Stream, Component.Bitmap(), Component.Params(), Progress, Component.ReadingParamsOnly());
  if (!Component.ReadingParamsOnly()) Component.SetBackground(TRGBToColor(Component.Params().PngBackground));
  return 0;
}

void WritePng(TMxOrvkCoreMK& Component, TStream& Stream, TMXORVProgressRec& Progress) {
  SaveWithAlphaMask(Stream, *Component.Bitmap(), Component.Params(), Progress);
}

const TFormatFrame PngStreamFormat{ioPNG,
                                   [](TMxOrvkCoreMK& C, TStream& S, TMXORVProgressRec& P, std::unique_ptr<TMXORVMask>&) {
                                     return ReadPng(C, S, P);
                                   },
                                   WritePng, true, true, TDpiToView::Always, false, true};

// A file load starts from the component's Background.
const TFormatFrame PngFileFormat{ioPNG,
                                 [](TMxOrvkCoreMK& C, TStream& S, TMXORVProgressRec& P, std::unique_ptr<TMXORVMask>&) {
                                   C.Params().PngBackground = ColorToTRGB(C.GetBackground());
                                   return ReadPng(C, S, P);
                                 },
                                 WritePng, true, true, TDpiToView::Always, false, true};

}  // namespace

void TMxOrvkCoreMK::LoadFromFilePNG(const std::string& FileName) { LoadFileSelfContained(FileName, PngFileFormat); }
void TMxOrvkCoreMK::LoadFromStreamPNG(TStream& Stream) { LoadStreamFramed(Stream, PngStreamFormat); }
void TMxOrvkCoreMK::SaveToFilePNG(const std::string& FileName) { SaveFileSelfContained(FileName, PngFileFormat); }
void TMxOrvkCoreMK::SaveToStreamPNG(TStream& Stream) { SaveStreamFramed(Stream, PngStreamFormat); }
