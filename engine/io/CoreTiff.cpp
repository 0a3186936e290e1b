// The IO component's TIFF methods in the frame of CoreFrame.cpp. With StreamHeaders the stream
// methods read and write the 12-byte header tagged "TIFF" around the data: a load refuses another
// tag (Aborting, no page read) and leaves the stream just past the data the header names; a save
// always fills the header in, also when the writer failed.
#include "engine/formats/tiff/TiffReader.h"
#include "engine/formats/tiff/TiffWriter.h"
#include "engine/io/CoreMK.h"
#include "engine/io/FileFormats.h"
#include "engine/io/FormatFrame.h"
#include "engine/io/StreamHeader.h"

namespace {

using TMask = std::unique_ptr<TMXORVMask>;

Integer ReadTiff(TMxOrvkCoreMK& Component, TStream& Stream, TMXORVProgressRec& Progress, TMask& Mask) {
  TTiffReadOptions options;
  options.ParamsOnly = Component.ReadingParamsOnly();
  return LoadTiff(Stream, Component.Bitmap(), Component.Params(), Progress, Mask, options);
}

Integer ReadHeadedTiff(TMxOrvkCoreMK& Component, TStream& Stream, TMXORVProgressRec& Progress, TMask& Mask) {
  const Int64 start = Stream.Position();
  TStreamHeader header;
  if (!ReadStreamHeader(Stream, header) || header.Tag != "TIFF") {
    Progress.SetAborting();
    return 0;
  }
  TTiffReadOptions options;
  options.Length = header.Length;
  options.ParamsOnly = Component.ReadingParamsOnly();
  const Integer pages = LoadTiff(Stream, Component.Bitmap(), Component.Params(), Progress, Mask, options);
  Stream.SetPosition(start + StreamHeaderSize + header.Length);
  return pages;
}

void WriteTiff(TMxOrvkCoreMK& Component, TStream& Stream, TMXORVProgressRec& Progress) {
  SaveTiff(Stream, *Component.Bitmap(), Component.Params(), Progress);
}

void WriteTiffStream(TMxOrvkCoreMK& Component, TStream& Stream, TMXORVProgressRec& Progress) {
  const bool headed = Component.StreamHeaders();
  const Int64 start = headed ? BeginStreamHeader(Stream) : 0;
  WriteTiff(Component, Stream, Progress);
  if (headed) EndStreamHeader(Stream, start, "TIFF");
}

// A page the reader refuses before its pixels leaves the target as it was.
const TFormatFrame TiffFormat{ioTIFF, ReadTiff, WriteTiff, true, true, TDpiToView::Always, false, true};
const TFormatFrame HeadedTiffFormat{ioTIFF, ReadHeadedTiff, WriteTiffStream, true, true, TDpiToView::Always, false, true};

}  // namespace

Integer TMxOrvkCoreMK::LoadFromFileTIFF(const std::string& FileName) { return LoadFileWrapped(FileName, TiffFormat); }
Integer TMxOrvkCoreMK::LoadFromStreamTIFF(TStream& Stream) {
  return LoadStreamFramed(Stream, streamHeaders_ ? HeadedTiffFormat : TiffFormat);
}
Integer TMxOrvkCoreMK::DoLoadTIFF(TStream& Stream, bool WithHeader) {
  return LoadWorker(Stream, WithHeader ? HeadedTiffFormat : TiffFormat);
}
void TMxOrvkCoreMK::SaveToFileTIFF(const std::string& FileName) { SaveFileSelfContained(FileName, TiffFormat); }
void TMxOrvkCoreMK::SaveToStreamTIFF(TStream& Stream) { SaveStreamFramed(Stream, HeadedTiffFormat); }
