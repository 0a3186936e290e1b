// The IO component's BMP, icon, cursor and raw pixel methods: their formats in the frame of
// CoreFrame.cpp. BMP and raw pixels are workers with wrappers, icons and cursors carry the
// whole frame in each method.
#include <algorithm>

#include "engine/formats/bmp/BmpReader.h"
#include "engine/formats/bmp/BmpWriter.h"
#include "engine/formats/ico/IcoReader.h"
#include "engine/formats/ico/IcoWriter.h"
#include "engine/formats/raw/RawPixels.h"
#include "engine/io/CoreMK.h"
#include "engine/io/FileFormats.h"
#include "engine/io/FormatFrame.h"

namespace {

using TMask = std::unique_ptr<TMXORVMask>;

// The same record field, BmpUseAlpha, governs both directions: the reader is passed its negation
// and the writer the value itself. Like the other readers here, this one returns 0 as the load's
// result.
const TFormatFrame BmpFormat{
    ioBMP,
    [](TMxOrvkCoreMK& C, TStream& S, TMXORVProgressRec& P, TMask& M) {
      LoadBmp(S, *C.Bitmap(), C.Params(), P, !C.Params().BmpUseAlpha, M);
      return Integer(0);
    },
    [](TMxOrvkCoreMK& C, TStream& S, TMXORVProgressRec& P) { SaveBmp(S, *C.Bitmap(), C.Params(), P, C.Params().BmpUseAlpha); },
    true, true, TDpiToView::Always, false};

// The leading IcoSizes entries with a width, at most all 16.
Integer IconImageCount(const TIOParamsVals& Params) {
  // Counts entries up to the first whose width is not positive. Sizes of 32, 16, 0, 48 give 2, so
  // later entries are ignored.
  const auto end = std::find_if(Params.IcoSizes.begin(), Params.IcoSizes.end(), [](TSize s) { return s.cx <= 0; });
  return Integer(end - Params.IcoSizes.begin());
}

const TFormatFrame IcoFormat{
    ioICO,
    [](TMxOrvkCoreMK& C, TStream& S, TMXORVProgressRec& P, TMask& M) {
      LoadIco(S, *C.Bitmap(), C.Params(), P, M);
      return Integer(0);
    },
    [](TMxOrvkCoreMK& C, TStream& S, TMXORVProgressRec& P) {
      const TIOParamsVals& params = C.Params();
      // SaveIco reads the sizes and bit counts as two parallel arrays of that count.
      SaveIco(S, *C.Bitmap(), P, params.IcoSizes.data(), params.IcoBitCounts.data(), IconImageCount(params));
    },
    true, true, TDpiToView::FileLoads, true};

// No writer: cursors and raw pixels only have load methods here.
const TFormatFrame CurFormat{ioCUR,
                             [](TMxOrvkCoreMK& C, TStream& S, TMXORVProgressRec& P, TMask& M) {
                               LoadCur(S, *C.Bitmap(), C.Params(), P, M);
                               return Integer(0);
                             },
                             nullptr, true, true, TDpiToView::FileLoads, false};

const TFormatFrame RawPixelsFormat{ioBMPRAW,
                                   [](TMxOrvkCoreMK& C, TStream& S, TMXORVProgressRec& P, TMask& M) {
                                     LoadRawPixels(S, *C.Bitmap(), C.Params(), P, M);
                                     return Integer(0);
                                   },
                                   nullptr, false, false, TDpiToView::Never, false};

}  // namespace

// BMP loads and saves go through the worker with wrappers, which can also serve the Do methods.
// Icons use the self-contained path, which opens the file inside the finish event.
void TMxOrvkCoreMK::LoadFromFileBMP(const std::string& FileName) { LoadFileWrapped(FileName, BmpFormat); }
void TMxOrvkCoreMK::LoadFromStreamBMP(TStream& Stream) { LoadStreamFramed(Stream, BmpFormat); }
void TMxOrvkCoreMK::DoLoadBMP(TStream& Stream) { LoadWorker(Stream, BmpFormat); }
// With AbortingFirst true, the aborting byte is 1 before the file is opened, so a failed open
// leaves it set. SaveWorker resets it only once it runs.
void TMxOrvkCoreMK::SaveToFileBMP(const std::string& FileName) { SaveFileWrapped(FileName, BmpFormat, true); }
void TMxOrvkCoreMK::SaveToStreamBMP(TStream& Stream) { SaveStreamFramed(Stream, BmpFormat); }
void TMxOrvkCoreMK::DoSaveBMP(TStream& Stream) { SaveWorker(Stream, BmpFormat, nullptr); }

void TMxOrvkCoreMK::LoadFromFileICO(const std::string& FileName) { LoadFileSelfContained(FileName, IcoFormat); }
void TMxOrvkCoreMK::LoadFromStreamICO(TStream& Stream) { LoadStreamFramed(Stream, IcoFormat); }
void TMxOrvkCoreMK::SaveToFileICO(const std::string& FileName) { SaveFileSelfContained(FileName, IcoFormat); }
void TMxOrvkCoreMK::SaveToStreamICO(TStream& Stream) { SaveStreamFramed(Stream, IcoFormat); }
void TMxOrvkCoreMK::LoadFromFileCUR(const std::string& FileName) { LoadFileSelfContained(FileName, CurFormat); }
void TMxOrvkCoreMK::LoadFromStreamCUR(TStream& Stream) { LoadStreamFramed(Stream, CurFormat); }

// An empty name does nothing: no asynchronous start, and no change to the aborting byte.
void TMxOrvkCoreMK::LoadFromFileBMPRAW(const std::string& FileName) {
  if (!FileName.empty()) LoadFileWrapped(FileName, RawPixelsFormat);
}
void TMxOrvkCoreMK::LoadFromStreamBMPRAW(TStream& Stream) { LoadStreamFramed(Stream, RawPixelsFormat); }
void TMxOrvkCoreMK::DoLoadBMPRAW(TStream& Stream) { LoadWorker(Stream, RawPixelsFormat); }
