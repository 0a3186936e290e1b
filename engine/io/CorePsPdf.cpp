// The IO component's PostScript and PDF saves, in the frame of CoreFrame.cpp: workers with
// wrappers, the file saves leaving Aborting alone until the worker runs.
#include "engine/formats/pspdf/PsPdfWriter.h"
#include "engine/io/CoreMK.h"
#include "engine/io/FileFormats.h"
#include "engine/io/FormatFrame.h"

namespace {

const TFormatFrame PsFormat{
    ioPS, nullptr, [](TMxOrvkCoreMK& C, TStream& S, TMXORVProgressRec& P) { SavePs(S, *C.Bitmap(), C.Params(), P); },
    true, true, TDpiToView::Always, true};

const TFormatFrame PdfFormat{
    ioPDF, nullptr, [](TMxOrvkCoreMK& C, TStream& S, TMXORVProgressRec& P) { SavePdf(S, *C.Bitmap(), C.Params(), P); },
    true, true, TDpiToView::Always, true};

}  // namespace

void TMxOrvkCoreMK::SaveToFilePS(const std::string& FileName) { SaveFileWrapped(FileName, PsFormat, false); }
void TMxOrvkCoreMK::SaveToStreamPS(TStream& Stream) { SaveStreamFramed(Stream, PsFormat); }
void TMxOrvkCoreMK::DoSavePS(TStream& Stream) { SaveWorker(Stream, PsFormat, nullptr); }
void TMxOrvkCoreMK::ClosePSFile() {}

void TMxOrvkCoreMK::SaveToFilePDF(const std::string& FileName) { SaveFileWrapped(FileName, PdfFormat, false); }
void TMxOrvkCoreMK::SaveToStreamPDF(TStream& Stream) { SaveStreamFramed(Stream, PdfFormat); }
void TMxOrvkCoreMK::DoSavePDF(TStream& Stream) { SaveWorker(Stream, PdfFormat, nullptr); }
void TMxOrvkCoreMK::ClosePDFFile() {}
