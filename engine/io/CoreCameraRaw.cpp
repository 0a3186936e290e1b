// The IO component's camera RAW loads, in the frame of CoreFrame.cpp, after the registry step
// of DoLoadRAW.
#include "engine/formats/cameraraw/CameraRawReader.h"
#include "engine/io/CoreMK.h"
#include "engine/io/FileFormats.h"
#include "engine/io/FormatFrame.h"
#include "platform/rtl/Files.h"

namespace {

const TFormatFrame RawFormat{ioRAW,
                             [](TMxOrvkCoreMK& C, TStream& S, TMXORVProgressRec& P, std::unique_ptr<TMXORVMask>&) {
                               LoadCameraRaw(S, C.Bitmap(), C.Params(), P, false);
                               return Integer(0);
                             },
                             nullptr, true, true, TDpiToView::Always, false, true};

}  // namespace

void TMxOrvkCoreMK::DoLoadRAW(TStream& Stream) {
  const TMXORVFileType type = FileTypeFromExtension("RAW");
  if (type != ioRAW) {
    LoadFromStreamFormat(Stream, type);
    return;
  }
  LoadWorker(Stream, RawFormat);
}

void TMxOrvkCoreMK::LoadFromStreamRAW(TStream& Stream) {
  if (StartAsync([this, &Stream] { LoadFromStreamRAW(Stream); })) return;
  DoLoadRAW(Stream);
}

void TMxOrvkCoreMK::LoadFromFileRAW(const std::string& FileName) {
  if (StartAsync([this, FileName] { LoadFromFileRAW(FileName); })) return;
  {
    TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
    DoLoadRAW(file);
  }
  // After the finish event, which so still sees no name.
  params_->FileName = FileName;
}
