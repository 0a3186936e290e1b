// The frame every per-format load and save of the IO component runs in: the asynchronous
// start, the aborting byte's value at each step, the record's reset, the reader or writer,
// the resolution steps, the alpha channel from the reader's mask, the finish event.
#include <utility>

#include "engine/bitmap/Bitmap.h"
#include "engine/io/CoreMK.h"
#include "engine/io/FormatFrame.h"
#include "engine/io/StreamHeader.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/ReplacingFileStream.h"

// Read reports whether the target received data. Default resolution is applied even when it did
// not, so the record still carries a resolution.
Integer TMxOrvkCoreMK::ReadInFrame(TStream& Stream, const TFormatFrame& Format, bool FileLoad, bool& Read) {
  TMXORVProgressRec progress = NewProgressRec();
  std::unique_ptr<TMXORVMask> mask;
  Integer result = 0;
  if (Format.KeepTargetUntilRead) {
    // Such readers replace the alpha channel themselves once they give the target storage.
    Read = ReadIntoTarget([&] { result = Format.Read(*this, Stream, progress, mask); });
  } else {
    // Removed first so that a picture without transparency does not keep the previous picture's
    // alpha.
    bitmap_->RemoveAlphaChannel(false, 0);
    result = Format.Read(*this, Stream, progress, mask);
    Read = true;
  }
  if (Format.DefaultDpi) ApplyDefaultDPI();
  if (!Read) return result;
  // The mask becomes the alpha channel before AdjustDPI, so the alpha is resampled along with the
  // picture.
  if (mask) bitmap_->GetAlphaChannel()->CopyFromMask(mask.get());
  if (Format.AdjustDpi && autoAdjustDPI_) AdjustDPI();
  // This runs after the adjustment, so the view gets the equalised resolution.
  if (Format.DpiToView == TDpiToView::Always || (FileLoad && Format.DpiToView == TDpiToView::FileLoads))
    PassDpiToView();
  return result;
}

// When LocateData fails, the aborting byte is set and Read is never called. Otherwise the reader
// sees a window that ends at data.End, and the stream is moved there afterwards only if the format
// asks.
bool TMxOrvkCoreMK::ReadLocated(TStream& Stream, const TFormatFrame& Format,
                                const std::function<void(TStream&)>& Read) {
  if (!Format.LocateData) {
    Read(Stream);
    return true;
  }
  TStreamData data;
  if (!Format.LocateData(Stream, data)) {
    aborting_ = 1;
    return false;
  }
  TStreamWindow window(Stream, data.End);
  Read(window);
  if (data.AtEndAfterRead) Stream.SetPosition(data.End);
  return true;
}

// The component's bitmap pointer is swapped for a local one. TPutBack's destructor restores it
// even if the reader throws. The aborting byte, the finish event and the record reset are not
// touched here, and any mask is dropped.
Integer TMxOrvkCoreMK::ReadParamsInFrame(TStream& Stream, const TFormatFrame& Format) {
  // Whatever a reader without a parameter-only mode decodes lands here and goes.
  TMXORVBitmap standIn;
  TMXORVBitmap* const target = std::exchange(bitmap_, &standIn);
  struct TPutBack {
    TMXORVBitmap*& Slot;
    TMXORVBitmap* Target;
    ~TPutBack() { Slot = Target; }
  } putBack{bitmap_, target};
  TMXORVProgressRec progress = NewProgressRec();
  std::unique_ptr<TMXORVMask> mask;
  Integer result = 0;
  ReadLocated(Stream, Format, [&](TStream& Data) { result = Format.Read(*this, Data, progress, mask); });
  // The resolution a load would report.
  if (Format.DefaultDpi) ApplyDefaultDPI();
  return result;
}

Integer TMxOrvkCoreMK::LoadWorker(TStream& Stream, const TFormatFrame& Format) {
  // A parameter-only load skips the aborting reset and the finish event entirely.
  if (paramsOnly_) return ReadParamsInFrame(Stream, Format);
  aborting_ = 0;
  Integer result = 0;
  WithFinish([&] {
    if (!BitmapReady()) return;
    params_->ResetForLoad();
    bool read = false;
    // A failed locate leaves FileName and FileType as they were. On success FileName is cleared,
    // and the file wrappers set it after the finish event.
    if (!ReadLocated(Stream, Format, [&](TStream& Data) { result = ReadInFrame(Data, Format, false, read); })) return;
    params_->FileName.clear();
    params_->FileType = Format.FileType;
    if (read) Update();
  });
  return result;
}

Integer TMxOrvkCoreMK::LoadStreamFramed(TStream& Stream, const TFormatFrame& Format) {
  // Returns -1 when the call only started the asynchronous run.
  if (StartAsync([this, &Stream, &Format] { LoadStreamFramed(Stream, Format); })) return -1;
  return LoadWorker(Stream, Format);
}

Integer TMxOrvkCoreMK::LoadFileWrapped(const std::string& FileName, const TFormatFrame& Format) {
  if (StartAsync([this, FileName, &Format] { LoadFileWrapped(FileName, Format); })) return -1;
  Integer result = 0;
  {
    // The file closes at the end of this block, before the name is stored.
    TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
    result = LoadWorker(file, Format);
  }
  // After the finish event, which so still sees no name.
  params_->FileName = FileName;
  return result;
}

void TMxOrvkCoreMK::LoadFileSelfContained(const std::string& FileName, const TFormatFrame& Format) {
  if (StartAsync([this, FileName, &Format] { LoadFileSelfContained(FileName, Format); })) return;
  // Set to 1 first, so if opening the file throws inside the finish event the load reads as
  // failed. It is reset to 0 only once the file is open.
  aborting_ = 1;
  WithFinish([&] {
    if (!BitmapReady()) return;
    params_->ResetForLoad();
    TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
    aborting_ = 0;
    bool read = false;
    ReadInFrame(file, Format, true, read);
    params_->FileName = FileName;
    params_->FileType = Format.FileType;
    if (read) Update();
  });
}

// This converts the component's own bitmap, not a copy, for formats that write 24-bit. A 1-bit
// bitmap is left as it is.
void TMxOrvkCoreMK::PrepareForWrite(const TFormatFrame& Format) {
  const TMXORVPixelFormat format = bitmap_->PixelFormat();
  if (Format.Write24 && format != ie24RGB && format != ie1g) bitmap_->SetPixelFormat(ie24RGB);
}

// The replacing file is committed only when the writer did not abort, and inside the finish event
// so the file is in place when it fires. An exception sets the aborting byte and is rethrown.
void TMxOrvkCoreMK::SaveWorker(TStream& Stream, const TFormatFrame& Format, TReplacingFileStream* File) {
  aborting_ = 0;
  WithFinish([&] {
    if (!BitmapReady()) return;
    PrepareForWrite(Format);
    TMXORVProgressRec progress = NewProgressRec();
    try {
      Format.Write(*this, Stream, progress);
      // In its place before the finish event tells of it.
      if (File && !aborting_) File->Commit();
    } catch (...) {
      aborting_ = 1;
      throw;
    }
  });
}

void TMxOrvkCoreMK::SaveStreamFramed(TStream& Stream, const TFormatFrame& Format) {
  if (StartAsync([this, &Stream, &Format] { SaveStreamFramed(Stream, Format); })) return;
  SaveWorker(Stream, Format, nullptr);
}

void TMxOrvkCoreMK::SaveFileWrapped(const std::string& FileName, const TFormatFrame& Format, bool AbortingFirst) {
  if (StartAsync([this, FileName, &Format, AbortingFirst] { SaveFileWrapped(FileName, Format, AbortingFirst); }))
    return;
  if (AbortingFirst) aborting_ = 1;
  {
    TReplacingFileStream file(FileName);
    SaveWorker(file, Format, &file);
  }
  // The name and type are recorded whatever the aborting byte says.
  params_->FileName = FileName;
  params_->FileType = Format.FileType;
}

void TMxOrvkCoreMK::SaveFileSelfContained(const std::string& FileName, const TFormatFrame& Format, bool AbortingFirst) {
  if (StartAsync([this, FileName, &Format, AbortingFirst] { SaveFileSelfContained(FileName, Format, AbortingFirst); }))
    return;
  aborting_ = AbortingFirst ? 1 : 0;
  WithFinish([&] {
    if (!BitmapReady()) return;
    PrepareForWrite(Format);
    WriteReplacing(FileName, [&](TStream& File) {
      // Reset only inside the callback, so the AbortingFirst value stands if WriteReplacing never
      // runs it.
      aborting_ = 0;
      TMXORVProgressRec progress = NewProgressRec();
      Format.Write(*this, File, progress);
    });
    params_->FileName = FileName;
    params_->FileType = Format.FileType;
  });
}
