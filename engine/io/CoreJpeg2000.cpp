// The IO component's JPEG 2000 methods. Loads carry a frame of their own: the worker
// DoLoadJpeg2000 leaves the file type, the update and the finish event to its callers. Saves
// run in the frame of CoreFrame.cpp.
#include "engine/bitmap/Bitmap.h"
#include "engine/formats/jpeg2000/Jpeg2000Reader.h"
#include "engine/formats/jpeg2000/Jpeg2000Writer.h"
#include "engine/io/CoreMK.h"
#include "engine/io/FileFormats.h"
#include "engine/io/FormatFrame.h"
#include "platform/rtl/Files.h"

namespace {

using TMask = std::unique_ptr<TMXORVMask>;

// Both frames share this reader: it tells the JP2 file format from a bare codestream by itself, so
// the frames differ only in their type and in the writer's last argument. ReadingParamsOnly lets a
// parameter-only read fill the record alone. It answers 0 whatever it read.
Integer ReadJpeg2000Data(TMxOrvkCoreMK& C, TStream& S, TMXORVProgressRec& P, TMask&) {
  LoadJpeg2000(S, C.Bitmap(), C.Params(), P, C.ReadingParamsOnly());
  return 0;
}

// The writer's argument 0 writes the JP2 file format; J2kFormat below passes 1, a bare codestream.
const TFormatFrame Jp2Format{
    ioJP2, ReadJpeg2000Data,
    [](TMxOrvkCoreMK& C, TStream& S, TMXORVProgressRec& P) { SaveJpeg2000(S, *C.Bitmap(), C.Params(), P, 0); },
    true, true, TDpiToView::Always, true, true};

const TFormatFrame J2kFormat{
    ioJ2K, ReadJpeg2000Data,
    [](TMxOrvkCoreMK& C, TStream& S, TMXORVProgressRec& P) { SaveJpeg2000(S, *C.Bitmap(), C.Params(), P, 1); },
    true, true, TDpiToView::Always, true, true};

}  // namespace

// False without a target, and then the record is not reset. FileName is cleared after the read: a
// stream load leaves it empty, and the file load sets it afterwards.
bool TMxOrvkCoreMK::ReadJpeg2000(TStream& Stream) {
  if (!BitmapReady()) return false;
  params_->ResetForLoad();
  bool read = false;
  ReadInFrame(Stream, Jp2Format, false, read);
  params_->FileName.clear();
  return read;
}

void TMxOrvkCoreMK::DoLoadJpeg2000(TStream& Stream) { ReadJpeg2000(Stream); }

// A parameter-only read goes straight to the frame's parameter step with the format Type names: no
// worker thread, no update here.
void TMxOrvkCoreMK::LoadJpeg2000Stream(TStream& Stream, TMXORVFileType Type) {
  if (paramsOnly_) {
    ReadParamsInFrame(Stream, Type == ioJ2K ? J2kFormat : Jp2Format);
    return;
  }
  // On the worker, InIOThread makes StartAsync false, so the same call runs the body below. Stream
  // is captured by reference and must outlive the worker.
  if (StartAsync([this, &Stream, Type] { LoadJpeg2000Stream(Stream, Type); })) return;
  aborting_ = 0;
  WithFinish([&] {
    const bool read = ReadJpeg2000(Stream);
    // FileType is set even when nothing was read; only a read that gave the target something
    // updates the view.
    params_->FileType = Type;
    if (read) Update();
  });
}

void TMxOrvkCoreMK::LoadJpeg2000File(const std::string& FileName, TMXORVFileType Type) {
  // FileName is captured by copy, since the worker may run after the caller's string is gone.
  if (StartAsync([this, FileName, Type] { LoadJpeg2000File(FileName, Type); })) return;
  // Aborting stays 1 if the file cannot be opened: WithFinish then raises the finish event and
  // passes the exception on.
  aborting_ = 1;
  WithFinish([&] {
    TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
    aborting_ = 0;
    const bool read = ReadJpeg2000(file);
    params_->FileType = Type;
    params_->FileName = FileName;
    if (read) Update();
  });
}

void TMxOrvkCoreMK::LoadFromFileJP2(const std::string& FileName) { LoadJpeg2000File(FileName, ioJP2); }
void TMxOrvkCoreMK::LoadFromFileJ2K(const std::string& FileName) { LoadJpeg2000File(FileName, ioJ2K); }
void TMxOrvkCoreMK::LoadFromStreamJP2(TStream& Stream) { LoadJpeg2000Stream(Stream, ioJP2); }
void TMxOrvkCoreMK::LoadFromStreamJ2K(TStream& Stream) { LoadJpeg2000Stream(Stream, ioJ2K); }

// This method raises no finish event and never goes to a worker. Aborting is 0 first, also when
// there is no target. Any Format other than 0 picks the J2K frame, but it reaches the writer
// unchanged.
void TMxOrvkCoreMK::DoSaveJpeg2000(TStream& Stream, Integer Format) {
  aborting_ = 0;
  if (!BitmapReady()) return;
  const TFormatFrame& frame = Format == 0 ? Jp2Format : J2kFormat;
  PrepareForWrite(frame);
  TMXORVProgressRec progress = NewProgressRec();
  SaveJpeg2000(Stream, *bitmap_, *params_, progress, Format);
}

// AbortingFirst keeps Aborting at 1 until the worker begins.
void TMxOrvkCoreMK::SaveToFileJP2(const std::string& FileName) { SaveFileWrapped(FileName, Jp2Format, true); }
void TMxOrvkCoreMK::SaveToFileJ2K(const std::string& FileName) { SaveFileWrapped(FileName, J2kFormat, true); }
void TMxOrvkCoreMK::SaveToStreamJP2(TStream& Stream) { SaveStreamFramed(Stream, Jp2Format); }
void TMxOrvkCoreMK::SaveToStreamJ2K(TStream& Stream) { SaveStreamFramed(Stream, J2kFormat); }
