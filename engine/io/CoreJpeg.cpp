// The IO component's JPEG loads and saves, in the frame of CoreFrame.cpp.
#include <vector>

#include "engine/bitmap/Bitmap.h"
#include "engine/formats/jpeg/JpegExif.h"
#include "engine/formats/jpeg/JpegReader.h"
#include "engine/formats/jpeg/JpegWriter.h"
#include "engine/io/CoreMK.h"
#include "engine/io/FileFormats.h"
#include "engine/io/FormatFrame.h"
#include "engine/io/StreamHeader.h"
#include "engine/metadata/ExifBlock.h"

namespace {

constexpr Byte APP1 = 0xE1, APP13 = 0xED;

// The first APP1 marker whose payload Is recognises; -1 when none.
template <class Test>
Integer FindApp1(TMXORVMarkerList& Markers, Test Is) {
  for (Integer i = 0; i < Markers.Count(); ++i)
    if (Markers.GetMarker(i) == APP1 && Is(Markers.GetData(i), Markers.GetSize(i))) return i;
  return -1;
}

// The marker list brought up to date with the IPTC records, EXIF block and XMP packet.
void PrepareJpegMarkers(TIOParamsVals& Params, TMXORVBitmap& Bitmap) {
  TMXORVMarkerList& markers = Params.JpegMarkers;
  TMXORVIPTCInfoList& iptc = Params.IptcInfo;
  if (iptc.Changed || (iptc.Count() > 0 && markers.Count() == 0)) {
    std::vector<Byte> block;
    iptc.SaveToBuffer(block, true);
    const Integer at = markers.IndexOf(APP13);
    if (!block.empty()) {
      if (at >= 0)
        markers.SetMarker(at, APP13, block.data(), Integer(block.size()));
      else
        markers.AddMarker(APP13, block.data(), Integer(block.size()));
    } else if (at >= 0) {
      markers.Delete(at);
    }
  }
  if (Params.ExifPresent) {
    std::vector<Byte> block;
    BuildExifBlock(Params, Bitmap.Width(), Bitmap.Height(), block);
    // The block built takes the place of every EXIF block a loaded file brought along.
    for (Integer i = markers.Count() - 1; i >= 0; --i)
      if (markers.GetMarker(i) == APP1 && IsExifHeader(markers.GetData(i), markers.GetSize(i))) markers.Delete(i);
    markers.AddMarker(APP1, block.data(), Integer(block.size()));
  }
  if (!Params.XmpPacket.empty()) {
    std::vector<Byte> block;
    BuildXmpMarker(Params, block);
    const Integer old = FindApp1(markers, [](const Byte* d, Integer n) { return FindXmpPacket(d, n) != nullptr; });
    if (old >= 0) markers.Delete(old);
    markers.AddMarker(APP1, block.data(), Integer(block.size()));
  }
}

void WriteJpeg(TMxOrvkCoreMK& Component, TStream& Stream, TMXORVProgressRec& Progress) {
  PrepareJpegMarkers(Component.Params(), *Component.Bitmap());
  SaveJpeg(Stream, *Component.Bitmap(), Component.Params(), Progress);
}

Integer ReadJpeg(TMxOrvkCoreMK& Component, TStream& Stream, TMXORVProgressRec& Progress, std::unique_ptr<TMXORVMask>&) {
  TJpegReadOptions options;
  options.ParamsOnly = Component.ReadingParamsOnly();
  LoadJpeg(Stream, nullptr, Component.Bitmap(), Component.Params(), Progress, options);
  return 0;
}

// Streams may hold the stream header tagged "JFIF" (written with StreamHeaders); after the
// read the stream stands at the end of the data it names.
Integer ReadJpegStream(TMxOrvkCoreMK& Component, TStream& Stream, TMXORVProgressRec& Progress,
                       std::unique_ptr<TMXORVMask>& Mask) {
  const Int64 start = Stream.Position();
  TStreamHeader header;
  const bool headed = ReadStreamHeader(Stream, header) && header.Tag == "JFIF";
  if (!headed) Stream.SetPosition(start);
  ReadJpeg(Component, Stream, Progress, Mask);
  if (headed) Stream.SetPosition(start + StreamHeaderSize + header.Length);
  return 0;
}

void WriteJpegStream(TMxOrvkCoreMK& Component, TStream& Stream, TMXORVProgressRec& Progress) {
  const bool headed = Component.StreamHeaders();
  const Int64 start = headed ? BeginStreamHeader(Stream) : 0;
  WriteJpeg(Component, Stream, Progress);
  if (headed) EndStreamHeader(Stream, start, "JFIF");
}

const TFormatFrame JpegFormat{ioJPEG, ReadJpeg, WriteJpeg, true, true, TDpiToView::Always, true};
const TFormatFrame JpegStreamFormat{ioJPEG, ReadJpegStream, WriteJpegStream, true, true, TDpiToView::Always, true};

}  // namespace

void TMxOrvkCoreMK::LoadFromFileJPEG(const std::string& FileName) { LoadFileSelfContained(FileName, JpegFormat); }

void TMxOrvkCoreMK::LoadFromStreamJPEG(TStream& Stream) { LoadStreamFramed(Stream, JpegStreamFormat); }

void TMxOrvkCoreMK::SaveToFileJPEG(const std::string& FileName) { SaveFileSelfContained(FileName, JpegFormat); }

void TMxOrvkCoreMK::SaveToStreamJPEG(TStream& Stream) { SaveStreamFramed(Stream, JpegStreamFormat); }
