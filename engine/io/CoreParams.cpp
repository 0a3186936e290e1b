// The IO component's parameter-only reads: a file's header into the record, through the same
// per-format methods as the loads (FormatMethods.cpp), run in parameter-only mode.
#include "engine/io/CoreMK.h"
#include "engine/io/FileFormats.h"
#include "engine/io/FormatDetection.h"
#include "engine/io/FormatMethods.h"

void TMxOrvkCoreMK::ReadParams(TStream& Stream, TMXORVFileType FileType, bool FromStream) {
  const TFormatMethods* methods = FormatMethodsOf(FileType);
  if (methods && methods->LoadStream && ParamsReadThroughStreamLoad(FileType, FromStream)) {
    struct TScope {
      bool& Flag;
      explicit TScope(bool& F) : Flag(F) { Flag = true; }
      ~TScope() { Flag = false; }
    } scope(paramsOnly_);
    methods->LoadStream(*this, Stream);
    return;
  }
  const TMXORVFileFormatInfo* row = FindFileFormatInfo(FileType);
  if (!row || !row->ReadFunction) return;
  TMXORVProgressRec progress;
  progress.Sender = this;
  progress.Aborting = &aborting_;
  row->ReadFunction(Stream, bitmap_, *params_, progress, true);
}

void TMxOrvkCoreMK::ParamsFromFileFormat(const std::string& FileName, TMXORVFileType FileType) {
  // The read works on the record and the target pointer a worker may be using.
  WaitForIOThreads(false);
  params_->FileType = FileType;
  params_->ResetForLoad();
  aborting_ = 1;
  try {
    TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
    aborting_ = 0;
    ReadParams(file, FileType, false);
    if (aborting_) params_->FileType = ioUnknown;
    params_->FileName = FileName;
  } catch (...) {
    params_->FileType = ioUnknown;
  }
  DoFinishWork();
}

void TMxOrvkCoreMK::ParamsFromStreamFormat(TStream& Stream, TMXORVFileType FileType) {
  // The read works on the record and the target pointer a worker may be using.
  WaitForIOThreads(false);
  params_->FileType = FileType;
  params_->ResetForLoad();
  aborting_ = 0;
  try {
    ReadParams(Stream, FileType, true);
    if (aborting_) params_->FileType = ioUnknown;
  } catch (...) {
    params_->FileType = ioUnknown;
  }
  DoFinishWork();
}

void TMxOrvkCoreMK::ParamsFromFile(const std::string& FileName) {
  ParamsFromFileFormat(FileName, FindFileFormat(FileName, true));
}

void TMxOrvkCoreMK::ParamsFromStream(TStream& Stream) { ParamsFromStreamFormat(Stream, FindStreamFormat(Stream)); }
