// The IO component's generic loads: by file name (extension), by file type, by content.
#include <memory>

#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/io/CoreMK.h"
#include "engine/io/FileFormats.h"
#include "engine/io/FormatDetection.h"
#include "engine/io/FormatMethods.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"

// Without an attached view, nothing happens.
void TMxOrvkCoreMK::PassDpiToView() {
  if (view_) view_->SetDpi(params_->DpiX, params_->DpiY);
}

// Marks the target for fresh storage and compares its allocation count around Read. Example: the
// count is 5 before the read and the reader refuses the header, so it is still 5 after. The old
// pending flag is then restored and the answer is false. When the count changed, the flag stays as
// the reader left it.
bool TMxOrvkCoreMK::ReadIntoTarget(const std::function<void()>& Read) {
  const Cardinal allocations = bitmap_->AllocationCount();
  const bool pending = bitmap_->ReallocPending();
  bitmap_->SetReallocPending(true);
  Read();
  if (bitmap_->AllocationCount() != allocations) return true;
  bitmap_->SetReallocPending(pending);
  return false;
}

// False when the type has no methods or no file load, so the caller can take another route.
bool TMxOrvkCoreMK::LoadBuiltInFile(const std::string& FileName, TMXORVFileType FileType) {
  const TFormatMethods* methods = FormatMethodsOf(FileType);
  if (!methods || !methods->LoadFile) return false;
  methods->LoadFile(*this, FileName);
  return true;
}

bool TMxOrvkCoreMK::LoadBuiltInStream(TStream& Stream, TMXORVFileType FileType) {
  const TFormatMethods* methods = FormatMethodsOf(FileType);
  if (!methods || !methods->LoadStream) return false;
  methods->LoadStream(*this, Stream);
  return true;
}

// The record is not reset here. FileName and FileType are set whether or not the file opened.
void TMxOrvkCoreMK::LoadAviFile(const std::string& FileName) {
  // Opening, reading and closing run as one operation, on one worker when asked: a worker
  // reading a frame must not find the file closed under it.
  if (StartAsync([this, FileName] { LoadAviFile(FileName); })) return;
  OpenAVIFile(FileName);
  if (aborting_) {
    DoFinishWork();
  } else {
    LoadFromAVIFrame(params_->ImageIndex);
    CloseAVIFile();
  }
  params_->FileName = FileName;
  params_->FileType = ioAVI;
}

void TMxOrvkCoreMK::LoadFromFile(const std::string& FileName) {
  if (!bitmap_) return;
  if (FileName.empty()) {
    aborting_ = 1;
    DoFinishWork();
    return;
  }
  // On a name shorter than 7 characters, substr gives the whole name rather than raising.
  if (LowerCase(FileName.substr(0, 7)) == "http://") {
    LoadFromURL(FileName);
    return;
  }
  const std::string ext = LowerCase(ExtractFileExt(FileName));
  if (ext == ".avi") {
    LoadAviFile(FileName);
    return;
  }
  const TMXORVFileFormatInfo* row = FindFileFormatByExtension(ext);
  if (!row) {
    aborting_ = 1;
    DoFinishWork();
    return;
  }
  // A built-in method runs its own frame and its own asynchronous test. The code below runs only
  // when that dispatch answered false.
  if (row->Internal && LoadBuiltInFile(FileName, row->FileType)) return;
  // The record is a worker's until it ends: the operation goes whole to a worker.
  if (StartAsync([this, FileName] { LoadFromFile(FileName); })) return;
  // The record is reset before the test for a reader, so even a load that reads nothing leaves
  // FileName empty and FileType ioUnknown.
  params_->FileName.clear();
  params_->FileType = ioUnknown;
  params_->ResetForLoad();
  // A built-in row whose reader this engine does not have reads nothing, like a row without one.
  if (row->Internal || !row->ReadFunction) {
    aborting_ = 1;
    DoFinishWork();
    return;
  }
  // Aborting stays 1 when the file cannot be opened. This path has no WithFinish, so that
  // exception leaves without the finish event.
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
    // An exception from the reader becomes Aborting 1. DPI adjustment is then skipped, but Update
    // and the finish event still run.
    try {
      read(file, bitmap_, *params_, progress, false);
    } catch (const std::exception&) {
      aborting_ = 1;
    }
    if (!aborting_) {
      if (autoAdjustDPI_) AdjustDPI();
      PassDpiToView();
    }
    Update();
  }
  DoFinishWork();
}

// Aborting is copied before the target checks, so it mirrors Source even when nothing moves.
void TMxOrvkCoreMK::TakeLoad(TMxOrvkCoreMK& Source) {
  if (&Source == this) return;
  WaitForIOThreads(false);
  Source.WaitForIOThreads(false);
  WithFinish([&] {
    aborting_ = Source.aborting_.load();
    if (!BitmapReady() || !Source.bitmap_) return;
    params_->Assign(*Source.params_);
    if (Source.bitmap_->IsEmpty()) return;
    const TMXORVLocation location = bitmap_->Location();
    Source.bitmap_->MoveStorageTo(*bitmap_);
    // MoveStorageTo may bring Source's location along; the target's own location is restored.
    if (bitmap_->Location() != location) bitmap_->SetLocation(location);
    PassDpiToView();
    Update();
  });
}

// FindFileFormat is a detection by content. Unknown content falls back to the route by extension.
void TMxOrvkCoreMK::LoadFromFileAuto(const std::string& FileName) {
  const TMXORVFileType type = FindFileFormat(FileName, false);
  if (type != ioUnknown)
    LoadFromFileFormat(FileName, type);
  else
    LoadFromFile(FileName);
}

// A built-in type with no method falls back to LoadFromFile, which goes by the name's extension.
// Unlike LoadFromFile, a reader's exception is not caught here: WithFinish raises the finish event
// and passes it on.
void TMxOrvkCoreMK::LoadFromFileFormat(const std::string& FileName, TMXORVFileType FileType) {
  const TMXORVFileFormatInfo* row = FindFileFormatInfo(FileType);
  if (!row) return;
  if (row->Internal) {
    if (!LoadBuiltInFile(FileName, FileType)) LoadFromFile(FileName);
    return;
  }
  if (StartAsync([this, FileName, FileType] { LoadFromFileFormat(FileName, FileType); })) return;
  params_->ResetForLoad();
  params_->FileName.clear();
  params_->FileType = ioUnknown;
  if (!row->ReadFunction) {
    aborting_ = 1;
    DoFinishWork();
    return;
  }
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
    // This runs whatever Aborting the reader left, unlike the guarded step in LoadFromFile.
    if (autoAdjustDPI_) AdjustDPI();
    PassDpiToView();
    Update();
  });
}

// ioUnknown means the type is found from the content.
void TMxOrvkCoreMK::LoadFromBuffer(const void* Buffer, Integer Size, TMXORVFileType FileType) {
  TMXORVMemStream stream(Buffer, Size);
  if (FileType != ioUnknown)
    LoadFromStreamFormat(stream, FileType);
  else
    LoadFromStream(stream);
}

// The worker re-enters through LoadFromStreamFormat, which passes an empty FileName. Until the
// reader runs, the record stays reset with FileType ioUnknown, and Aborting becomes 0 before the
// target check.
void TMxOrvkCoreMK::LoadThroughRegistry(TStream& Stream, TMXORVFileType FileType, const std::string& FileName) {
  if (StartAsync([this, &Stream, FileType] { LoadFromStreamFormat(Stream, FileType); })) return;
  const TMXORVFileFormatInfo* row = FindFileFormatInfo(FileType);
  params_->ResetForLoad();
  params_->FileName = FileName;
  params_->FileType = ioUnknown;
  if (!row || row->Internal || !row->ReadFunction) {
    aborting_ = 1;
    DoFinishWork();
    return;
  }
  const TMXORVReadFunction read = row->ReadFunction;
  WithFinish([&] {
    aborting_ = 0;
    if (!BitmapReady()) return;
    TMXORVProgressRec progress = NewProgressRec();
    params_->FileType = FileType;
    read(Stream, bitmap_, *params_, progress, false);
    if (autoAdjustDPI_) AdjustDPI();
    PassDpiToView();
    Update();
  });
}

void TMxOrvkCoreMK::LoadFromStream(TStream& Stream) { TryLoadFromStream(Stream); }

// FindStreamFormat reads from the stream, so the start position is restored before the load.
bool TMxOrvkCoreMK::TryLoadFromStream(TStream& Stream) {
  const Int64 start = Stream.Position();
  const TMXORVFileType type = FindStreamFormat(Stream);
  const TMXORVFileFormatInfo* row = type == ioUnknown ? nullptr : FindFileFormatInfo(type);
  // Metafiles and AVI are recognised but load nothing from a stream.
  if (!row || !StreamLoadGoesToMethod(type)) return false;
  Stream.SetPosition(start);
  LoadFromStreamFormat(Stream, type);
  return true;
}

// An unknown type returns at once, without the finish event.
void TMxOrvkCoreMK::LoadFromStreamFormat(TStream& Stream, TMXORVFileType FileType) {
  const TMXORVFileFormatInfo* row = FindFileFormatInfo(FileType);
  if (!row) return;
  if (row->Internal && LoadBuiltInStream(Stream, FileType)) return;
  // Metafiles, PostScript and PDF have no stream reader: such a stream is left alone.
  if (row->Internal && !StreamLoadGoesToMethod(FileType)) return;
  LoadThroughRegistry(Stream, FileType, "");
}

// Only the layers file is read, and only with a view. FileType is set for every type, even when
// nothing was read.
void TMxOrvkCoreMK::LoadFromFileLayered(const std::string& FileName, TMXORVFileType FileType) {
  // The view replaces its layers on this thread: a worker may be writing one of them.
  WaitForIOThreads(false);
  if (FileType == ioLYR && view_) {
    TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
    view_->LoadLayersStream(file);
  }
  params_->FileType = FileType;
}

void TMxOrvkCoreMK::LoadFromStreamLayered(TStream& Stream, TMXORVFileType FileType) {
  WaitForIOThreads(false);
  if (FileType == ioLYR && view_) view_->LoadLayersStream(Stream);
  params_->FileType = FileType;
}
