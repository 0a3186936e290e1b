// The IO component's generic loads: by file name (extension), by file type, by content.
#include <memory>

#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/io/CoreMK.h"
#include "engine/io/FileFormats.h"
#include "engine/io/FormatDetection.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"

void TMxOrvkCoreMK::PassDpiToView() {
  if (view_) view_->SetDpi(params_->DpiX, params_->DpiY);
}

bool TMxOrvkCoreMK::ReadIntoTarget(const std::function<void()>& Read) {
  const Cardinal allocations = bitmap_->AllocationCount();
  const bool pending = bitmap_->ReallocPending();
  bitmap_->SetReallocPending(true);
  Read();
  if (bitmap_->AllocationCount() != allocations) return true;
  bitmap_->SetReallocPending(pending);
  return false;
}

bool TMxOrvkCoreMK::LoadBuiltInFile(const std::string& FileName, TMXORVFileType FileType) {
  switch (FileType) {
    case ioJPEG:
      LoadFromFileJPEG(FileName);
      return true;
    case ioPNG:
      LoadFromFilePNG(FileName);
      return true;
    case ioPSD:
      LoadFromFilePSD(FileName);
      return true;
    case ioIEV:
    case ioLYR:
    case ioALL:
      LoadFromFileLayered(FileName, FileType);
      return true;
    default:
      return false;
  }
}

bool TMxOrvkCoreMK::LoadBuiltInStream(TStream& Stream, TMXORVFileType FileType) {
  switch (FileType) {
    case ioJPEG:
      LoadFromStreamJPEG(Stream);
      return true;
    case ioPNG:
      LoadFromStreamPNG(Stream);
      return true;
    case ioPSD:
      LoadFromStreamPSD(Stream);
      return true;
    case ioIEV:
    case ioLYR:
    case ioALL:
      LoadFromStreamLayered(Stream, FileType);
      return true;
    default:
      return false;
  }
}

void TMxOrvkCoreMK::LoadFromFile(const std::string& FileName) {
  if (!bitmap_) return;
  if (FileName.empty()) {
    aborting_ = 1;
    DoFinishWork();
    return;
  }
  if (LowerCase(FileName.substr(0, 7)) == "http://") {
    LoadFromURL(FileName);
    return;
  }
  const std::string ext = LowerCase(ExtractFileExt(FileName));
  const TMXORVFileFormatInfo* row = ext == ".avi" ? nullptr : FindFileFormatByExtension(ext);
  if (!row) {
    // No reader for the extension (AVI frames are not read on this platform either).
    aborting_ = 1;
    DoFinishWork();
    return;
  }
  if (row->Internal && LoadBuiltInFile(FileName, row->FileType)) return;
  params_->FileName.clear();
  params_->FileType = ioUnknown;
  params_->ResetForLoad();
  // A built-in row whose reader this engine does not have reads nothing, like a row without one.
  if (row->Internal || !row->ReadFunction) {
    aborting_ = 1;
    DoFinishWork();
    return;
  }
  if (StartAsync([this, FileName] { LoadFromFile(FileName); })) return;
  aborting_ = 1;
  if (!BitmapReady()) return;
  const TMXORVReadFunction read = row->ReadFunction;
  const TMXORVFileType type = row->FileType;
  {
    TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
    aborting_ = 0;
    TMXORVProgressRec progress = NewProgressRec();
    params_->FileName = FileName;
    params_->FileType = type;
    try {
      read(file, bitmap_, *params_, progress, false);
    } catch (const std::exception&) {
      aborting_ = 1;
    }
    if (!aborting_) PassDpiToView();
    Update();
  }
  DoFinishWork();
}

void TMxOrvkCoreMK::LoadFromFileAuto(const std::string& FileName) {
  const TMXORVFileType type = FindFileFormat(FileName, false);
  if (type != ioUnknown)
    LoadFromFileFormat(FileName, type);
  else
    LoadFromFile(FileName);
}

void TMxOrvkCoreMK::LoadFromFileFormat(const std::string& FileName, TMXORVFileType FileType) {
  const TMXORVFileFormatInfo* row = FindFileFormatInfo(FileType);
  if (!row) return;
  if (row->Internal) {
    if (!LoadBuiltInFile(FileName, FileType)) LoadFromFile(FileName);
    return;
  }
  params_->ResetForLoad();
  params_->FileName.clear();
  params_->FileType = ioUnknown;
  if (!row->ReadFunction) {
    aborting_ = 1;
    DoFinishWork();
    return;
  }
  if (StartAsync([this, FileName, FileType] { LoadFromFileFormat(FileName, FileType); })) return;
  const TMXORVReadFunction read = row->ReadFunction;
  WithFinish([&] {
    aborting_ = 1;
    if (!BitmapReady()) return;
    TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
    aborting_ = 0;
    TMXORVProgressRec progress = NewProgressRec();
    params_->FileName = FileName;
    params_->FileType = FileType;
    read(file, bitmap_, *params_, progress, false);
    PassDpiToView();
    Update();
  });
}

void TMxOrvkCoreMK::LoadFromBuffer(const void* Buffer, Integer Size, TMXORVFileType FileType) {
  TMXORVMemStream stream(Buffer, Size);
  if (FileType != ioUnknown)
    LoadFromStreamFormat(stream, FileType);
  else
    LoadFromStream(stream);
}

void TMxOrvkCoreMK::LoadThroughRegistry(TStream& Stream, TMXORVFileType FileType, const std::string& FileName) {
  const TMXORVFileFormatInfo* row = FindFileFormatInfo(FileType);
  params_->ResetForLoad();
  params_->FileName = FileName;
  params_->FileType = ioUnknown;
  if (!row || row->Internal || !row->ReadFunction) {
    aborting_ = 1;
    DoFinishWork();
    return;
  }
  if (StartAsync([this, &Stream, FileType] { LoadFromStreamFormat(Stream, FileType); })) return;
  const TMXORVReadFunction read = row->ReadFunction;
  WithFinish([&] {
    aborting_ = 0;
    if (!BitmapReady()) return;
    TMXORVProgressRec progress = NewProgressRec();
    params_->FileType = FileType;
    read(Stream, bitmap_, *params_, progress, false);
    PassDpiToView();
    Update();
  });
}

void TMxOrvkCoreMK::LoadFromStream(TStream& Stream) { TryLoadFromStream(Stream); }

bool TMxOrvkCoreMK::TryLoadFromStream(TStream& Stream) {
  const Int64 start = Stream.Position();
  const TMXORVFileType type = FindStreamFormat(Stream);
  const TMXORVFileFormatInfo* row = type == ioUnknown ? nullptr : FindFileFormatInfo(type);
  // Metafiles and AVI are recognised but load nothing from a stream.
  if (!row || type == ioWMF || type == ioEMF || type == ioAVI) return false;
  Stream.SetPosition(start);
  LoadFromStreamFormat(Stream, type);
  return true;
}

void TMxOrvkCoreMK::LoadFromStreamFormat(TStream& Stream, TMXORVFileType FileType) {
  const TMXORVFileFormatInfo* row = FindFileFormatInfo(FileType);
  if (!row) return;
  if (row->Internal && LoadBuiltInStream(Stream, FileType)) return;
  LoadThroughRegistry(Stream, FileType, "");
}

void TMxOrvkCoreMK::LoadFromFileLayered(const std::string& FileName, TMXORVFileType FileType) {
  if (FileType == ioLYR && view_) {
    TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
    view_->LoadLayersStream(file);
  }
  params_->FileType = FileType;
}

void TMxOrvkCoreMK::LoadFromStreamLayered(TStream& Stream, TMXORVFileType FileType) {
  if (FileType == ioLYR && view_) view_->LoadLayersStream(Stream);
  params_->FileType = FileType;
}
