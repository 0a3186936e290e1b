// The IO component's generic saves: by file-name extension, and by file type to a stream; and
// the replacing write every file save goes through.
#include "engine/bitmap/Bitmap.h"
#include "engine/io/CoreMK.h"
#include "engine/io/FileFormats.h"
#include "engine/io/FormatMethods.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/ReplacingFileStream.h"
#include "platform/rtl/SysUtils.h"

void TMxOrvkCoreMK::WriteReplacing(const std::string& FileName, const std::function<void(TStream&)>& Write) {
  TReplacingFileStream file(FileName);
  try {
    Write(file);
    // The file is committed only if aborting_ is still 0 after Write, so a writer that sets it
    // ends the save without Commit.
    if (!aborting_) file.Commit();
  } catch (...) {
    // Any exception from the write or the commit marks the save aborted before it goes on to the
    // caller.
    aborting_ = 1;
    throw;
  }
}

void TMxOrvkCoreMK::SaveToFile(const std::string& FileName) {
  // An empty name returns at once and leaves aborting_ as it was.
  if (FileName.empty()) return;
  const std::string ext = LowerCase(ExtractFileExt(FileName));
  // The component's own writers by extension; a format whose writer this engine does not have
  // yet writes nothing, as registry rows without a real writer do.
  if (const TFormatMethods* methods = FormatMethodsOfSaveExtension(ext)) {
    if (methods->SaveFile)
      methods->SaveFile(*this, FileName);
    else
      aborting_ = 1;
    return;
  }
  const TMXORVFileFormatInfo* row = FindFileFormatByExtension(ext);
  // Without a component method, the registry row for the extension writes; no row, an internal row
  // or one without a writer marks the save aborted.
  if (!row || row->Internal || !row->WriteFunction) {
    aborting_ = 1;
    return;
  }
  // When StartAsync takes the call, the worker runs it again and repeats both lookups.
  if (StartAsync([this, FileName] { SaveToFile(FileName); })) return;
  const TMXORVWriteFunction write = row->WriteFunction;
  const TMXORVFileType type = row->FileType;
  WithFinish([&] {
    // This is set before the bitmap check, so a missing picture or a file that cannot be opened
    // ends aborted; the callback clears it only once the file stream exists.
    aborting_ = 1;
    if (!BitmapReady()) return;
    const TMXORVPixelFormat format = bitmap_->PixelFormat();
    // The component's own picture is converted, so any format other than ie24RGB or ie1g stays
    // ie24RGB after the save.
    if (format != ie24RGB && format != ie1g) bitmap_->SetPixelFormat(ie24RGB);
    WriteReplacing(FileName, [&](TStream& File) {
      aborting_ = 0;
      TMXORVProgressRec progress = NewProgressRec();
      params_->FileName = FileName;
      params_->FileType = type;
      write(File, bitmap_, *params_, progress);
    });
    // These are set again after the write, so the record names this file and type whatever the
    // writer left in them.
    params_->FileName = FileName;
    params_->FileType = type;
  });
}

void TMxOrvkCoreMK::SaveToStream(TStream& Stream, TMXORVFileType FileType) {
  const TFormatMethods* methods = FormatMethodsOf(FileType);
  // A format with its own stream method uses it; only the registry path below starts a worker
  // here.
  if (methods && methods->SaveStream) {
    methods->SaveStream(*this, Stream);
    return;
  }
  if (StartAsync([this, &Stream, FileType] { SaveToStream(Stream, FileType); })) return;
  const TMXORVFileFormatInfo* row = FindFileFormatInfo(FileType);
  if (!row || row->Internal || !row->WriteFunction) {
    aborting_ = 1;
    return;
  }
  const TMXORVWriteFunction write = row->WriteFunction;
  WithFinish([&] {
    aborting_ = 0;
    if (!BitmapReady()) return;
    const TMXORVPixelFormat format = bitmap_->PixelFormat();
    if (format != ie24RGB && format != ie1g) bitmap_->SetPixelFormat(ie24RGB);
    TMXORVProgressRec progress = NewProgressRec();
    // Only the type is recorded, so a stream save leaves FileName as it was.
    params_->FileType = FileType;
    write(Stream, bitmap_, *params_, progress);
  });
}
