// The IO component's JPEG loads and saves.
#include <cstring>
#include <vector>

#include "engine/bitmap/Bitmap.h"
#include "engine/formats/jpeg/JpegExif.h"
#include "engine/formats/jpeg/JpegReader.h"
#include "engine/formats/jpeg/JpegWriter.h"
#include "engine/io/CoreMK.h"
#include "engine/io/FileFormats.h"
#include "engine/metadata/ExifBlock.h"

namespace {

constexpr Byte APP1 = 0xE1, APP13 = 0xED;
constexpr Integer StreamHeaderSize = 12;

// The first APP1 marker whose payload Is recognises; -1 when none.
template <class Test>
Integer FindApp1(TMXORVMarkerList& Markers, Test Is) {
  for (Integer i = 0; i < Markers.Count(); ++i)
    if (Markers.GetMarker(i) == APP1 && Is(Markers.GetData(i), Markers.GetSize(i))) return i;
  return -1;
}

}  // namespace

void TMxOrvkCoreMK::LoadFromFileJPEG(const std::string& FileName) {
  if (StartAsync([this, FileName] { LoadFromFileJPEG(FileName); })) return;
  aborting_ = 1;
  WithFinish([&] {
    if (!BitmapReady()) return;
    params_->ResetForLoad();
    TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
    aborting_ = 0;
    TMXORVProgressRec progress = NewProgressRec();
    bitmap_->RemoveAlphaChannel(false, 0);
    LoadJpeg(file, nullptr, bitmap_, *params_, progress, TJpegReadOptions{});
    ApplyDefaultDPI();
    params_->FileName = FileName;
    params_->FileType = ioJPEG;
    PassDpiToView();
    Update();
  });
}

void TMxOrvkCoreMK::LoadFromStreamJPEG(TStream& Stream) {
  if (StartAsync([this, &Stream] { LoadFromStreamJPEG(Stream); })) return;
  aborting_ = 0;
  WithFinish([&] {
    if (!BitmapReady()) return;
    params_->ResetForLoad();
    // Data saved with StreamHeaders carry "JFIF", a zero byte, 3 reserved bytes and the length.
    const Int64 start = Stream.Position();
    Byte header[StreamHeaderSize] = {};
    const bool headed = Stream.Read(header, StreamHeaderSize) == StreamHeaderSize && std::memcmp(header, "JFIF", 5) == 0;
    if (!headed) Stream.SetPosition(start);
    TMXORVProgressRec progress = NewProgressRec();
    bitmap_->RemoveAlphaChannel(false, 0);
    LoadJpeg(Stream, nullptr, bitmap_, *params_, progress, TJpegReadOptions{});
    if (headed) {
      const Cardinal length = Cardinal(header[8]) | Cardinal(header[9]) << 8 | Cardinal(header[10]) << 16 |
                              Cardinal(header[11]) << 24;
      Stream.SetPosition(start + StreamHeaderSize + length);
    }
    ApplyDefaultDPI();
    params_->FileName.clear();
    params_->FileType = ioJPEG;
    PassDpiToView();
    Update();
  });
}

void TMxOrvkCoreMK::PrepareJpegMarkers() {
  TMXORVMarkerList& markers = params_->JpegMarkers;
  TMXORVIPTCInfoList& iptc = params_->IptcInfo;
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
  if (params_->ExifPresent) {
    std::vector<Byte> block;
    BuildExifBlock(*params_, bitmap_->Width(), bitmap_->Height(), block);
    const Integer old = FindApp1(markers, [](const Byte* d, Integer n) { return IsExifHeader(d, n); });
    if (old >= 0) markers.Delete(old);
    markers.AddMarker(APP1, block.data(), Integer(block.size()));
  }
  if (!params_->XmpPacket.empty()) {
    std::vector<Byte> block;
    BuildXmpMarker(*params_, block);
    const Integer old = FindApp1(markers, [](const Byte* d, Integer n) { return FindXmpPacket(d, n) != nullptr; });
    if (old >= 0) markers.Delete(old);
    markers.AddMarker(APP1, block.data(), Integer(block.size()));
  }
}

void TMxOrvkCoreMK::SaveToFileJPEG(const std::string& FileName) {
  if (StartAsync([this, FileName] { SaveToFileJPEG(FileName); })) return;
  aborting_ = 1;
  WithFinish([&] {
    if (!BitmapReady()) return;
    const TMXORVPixelFormat format = bitmap_->PixelFormat();
    if (format != ie24RGB && format != ie1g) bitmap_->SetPixelFormat(ie24RGB);
    WriteReplacing(FileName, [this](TStream& File) {
      aborting_ = 0;
      TMXORVProgressRec progress = NewProgressRec();
      PrepareJpegMarkers();
      SaveJpeg(File, *bitmap_, *params_, progress);
    });
    params_->FileName = FileName;
    params_->FileType = ioJPEG;
  });
}

void TMxOrvkCoreMK::SaveToStreamJPEG(TStream& Stream) {
  if (StartAsync([this, &Stream] { SaveToStreamJPEG(Stream); })) return;
  aborting_ = 0;
  WithFinish([&] {
    if (!BitmapReady()) return;
    const TMXORVPixelFormat format = bitmap_->PixelFormat();
    if (format != ie24RGB && format != ie1g) bitmap_->SetPixelFormat(ie24RGB);
    const Int64 start = Stream.Position();
    if (streamHeaders_) {
      const Byte placeholder[StreamHeaderSize] = {};
      Stream.WriteBuffer(placeholder, StreamHeaderSize);
    }
    TMXORVProgressRec progress = NewProgressRec();
    try {
      PrepareJpegMarkers();
      SaveJpeg(Stream, *bitmap_, *params_, progress);
    } catch (...) {
      aborting_ = 1;
      throw;
    }
    if (streamHeaders_) {
      const Int64 end = Stream.Position();
      const Cardinal length = Cardinal(end - start - StreamHeaderSize);
      const Byte header[StreamHeaderSize] = {'J', 'F', 'I', 'F', 0, 0, 0, 0, Byte(length), Byte(length >> 8),
                                             Byte(length >> 16), Byte(length >> 24)};
      Stream.SetPosition(start);
      Stream.WriteBuffer(header, StreamHeaderSize);
      Stream.SetPosition(end);
    }
  });
}
