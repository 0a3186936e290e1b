// The IO component's TGA methods: the format in the frame of CoreFrame.cpp, each method carrying
// the whole frame. The save's alpha comes from the target's alpha channel as a mask.
#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Mask.h"
#include "engine/formats/tga/TgaReader.h"
#include "engine/formats/tga/TgaWriter.h"
#include "engine/io/CoreMK.h"
#include "engine/io/FileFormats.h"
#include "engine/io/FormatFrame.h"

namespace {

using C = TMxOrvkCoreMK;

// The flags after the writer turn on the engine-default and adjusted resolution after reading and
// hand the resolution to the view on file loads only. They also set Write24, so a save first makes
// the target ie24RGB unless it is ie24RGB or ie1g.
const TFormatFrame TgaFormat{ioTGA,
                             [](C& Component, TStream& Stream, TMXORVProgressRec& Progress,
                                std::unique_ptr<TMXORVMask>& Mask) {
                               // With ReadingParamsOnly set, the reader is asked for the record
                               // only; any transparency comes back in Mask, which the frame makes
                               // the target's alpha channel.
                               LoadTga(Stream, *Component.Bitmap(), Component.Params(), Progress, Component.ReadingParamsOnly(), Mask);
                               // TGA counts no pages, so the load answers 0.
                               return Integer(0);
                             },
                             [](C& Component, TStream& Stream, TMXORVProgressRec& Progress) {
                               TMXORVBitmap& target = *Component.Bitmap();
                               std::unique_ptr<TMXORVMask> mask;
                               // Without an alpha channel the mask stays null and SaveTga gets a
                               // null pointer; with one, the alpha is copied into a fresh mask
                               // that lives until the save returns.
                               if (TMXORVBitmap* alpha = target.AlphaChannel()) {
                                 mask = std::make_unique<TMXORVMask>();
                                 alpha->CopyToMask(*mask);
                               }
                               SaveTga(Stream, target, Component.Params(), Progress, mask.get());
                             },
                             true, true, TDpiToView::FileLoads, true};

}  // namespace

void TMxOrvkCoreMK::LoadFromFileTGA(const std::string& FileName) { LoadFileSelfContained(FileName, TgaFormat); }
void TMxOrvkCoreMK::LoadFromStreamTGA(TStream& Stream) { LoadStreamFramed(Stream, TgaFormat); }
void TMxOrvkCoreMK::SaveToFileTGA(const std::string& FileName) { SaveFileSelfContained(FileName, TgaFormat); }
void TMxOrvkCoreMK::SaveToStreamTGA(TStream& Stream) { SaveStreamFramed(Stream, TgaFormat); }
