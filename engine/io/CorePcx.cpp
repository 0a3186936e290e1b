// The IO component's PCX and DCX methods: their formats in the frame of CoreFrame.cpp, and the
// 12-byte stream header of PCX data in a caller's stream. Both are workers with wrappers.
#include "engine/bitmap/Bitmap.h"
#include "engine/formats/pcx/Dcx.h"
#include "engine/formats/pcx/PcxReader.h"
#include "engine/formats/pcx/PcxWriter.h"
#include "engine/io/CoreMK.h"
#include "engine/io/FileFormats.h"
#include "engine/io/FormatFrame.h"
#include "engine/io/StreamHeader.h"

namespace {

using C = TMxOrvkCoreMK;
using TMask = std::unique_ptr<TMXORVMask>;

// The data run to the stream's end at most (a header's window ends them sooner).
Integer ReadPcx(C& Component, TStream& Stream, TMXORVProgressRec& Progress, TMask&) {
  LoadPcx(Stream, *Component.Bitmap(), Component.Params(), Progress, Component.ReadingParamsOnly(), Stream.Size());
  return 0;
}

void WritePcx(C& Component, TStream& Stream, TMXORVProgressRec& Progress) {
  SavePcx(Stream, *Component.Bitmap(), Component.Params(), Progress);
}

// With StreamHeaders the data follow a header tagged "PCX2", filled in once they are written:
// an aborted save leaves its twelve zero bytes.
void WritePcxStream(C& Component, TStream& Stream, TMXORVProgressRec& Progress) {
  if (!Component.StreamHeaders()) {
    WritePcx(Component, Stream, Progress);
    return;
  }
  const Int64 start = BeginStreamHeader(Stream);
  WritePcx(Component, Stream, Progress);
  if (!Component.Aborting()) EndStreamHeader(Stream, start, "PCX2");
}

// "PCX2" names the length of the data; a tag of other text after "PCX" is the older header,
// whose data follow its first four bytes and run to the stream's end.
bool LocatePcxData(TStream& Stream, TStreamData& Data) {
  const Int64 start = Stream.Position();
  TStreamHeader header;
  if (!ReadStreamHeader(Stream, header) || header.Tag.compare(0, 3, "PCX") != 0) return false;
  if (header.Tag != "PCX2") {
    Stream.SetPosition(start + 4);
    Data.End = Stream.Size();
    Data.AtEndAfterRead = false;
    return true;
  }
  Stream.SetPosition(start);
  return LocateTaggedData(Stream, "PCX2", Data);
}

const TFormatFrame PcxFormat{ioPCX, ReadPcx, WritePcx, true, true, TDpiToView::Always, true};
const TFormatFrame PcxStreamFormat{ioPCX, ReadPcx, WritePcxStream, true, true, TDpiToView::Always, true};
const TFormatFrame PcxHeadedFormat{ioPCX, ReadPcx, WritePcxStream, true, true, TDpiToView::Always, true, false,
                                   LocatePcxData};

const TFormatFrame DcxFormat{ioDCX,
                             [](C& Component, TStream& Stream, TMXORVProgressRec& Progress, TMask&) {
                               LoadDcx(Stream, *Component.Bitmap(), Component.Params(), Progress, Component.ReadingParamsOnly());
                               return Integer(0);
                             },
                             [](C& Component, TStream& Stream, TMXORVProgressRec& Progress) {
                               SaveDcx(Stream, *Component.Bitmap(), Component.Params(), Progress);
                             },
                             true, true, TDpiToView::Always, false};

}  // namespace

void TMxOrvkCoreMK::LoadFromFilePCX(const std::string& FileName) { LoadFileWrapped(FileName, PcxFormat); }
void TMxOrvkCoreMK::LoadFromStreamPCX(TStream& Stream) {
  LoadStreamFramed(Stream, streamHeaders_ ? PcxHeadedFormat : PcxStreamFormat);
}
void TMxOrvkCoreMK::DoLoadPCX(TStream& Stream, bool WithHeader) {
  LoadWorker(Stream, WithHeader ? PcxHeadedFormat : PcxStreamFormat);
}
void TMxOrvkCoreMK::SaveToFilePCX(const std::string& FileName) { SaveFileSelfContained(FileName, PcxFormat); }
void TMxOrvkCoreMK::SaveToStreamPCX(TStream& Stream) { SaveStreamFramed(Stream, PcxStreamFormat); }

void TMxOrvkCoreMK::LoadFromFileDCX(const std::string& FileName) { LoadFileWrapped(FileName, DcxFormat); }
void TMxOrvkCoreMK::LoadFromStreamDCX(TStream& Stream) { LoadStreamFramed(Stream, DcxFormat); }
void TMxOrvkCoreMK::DoLoadDCX(TStream& Stream) { LoadWorker(Stream, DcxFormat); }
void TMxOrvkCoreMK::SaveToFileDCX(const std::string& FileName) { SaveFileWrapped(FileName, DcxFormat, true); }
// Page offsets count from the file's first byte: the DCX replaces whatever the stream held.
void TMxOrvkCoreMK::SaveToStreamDCX(TStream& Stream) {
  if (StartAsync([this, &Stream] { SaveToStreamDCX(Stream); })) return;
  Stream.SetSize(0);
  Stream.SetPosition(0);
  DoSaveDCX(Stream);
}
void TMxOrvkCoreMK::DoSaveDCX(TStream& Stream) { SaveWorker(Stream, DcxFormat, nullptr); }
