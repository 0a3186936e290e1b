// The IO component's generic saves: by file-name extension, and by file type to a stream; and
// the replacing write every file save goes through.
#include <algorithm>
#include <iterator>
#include <string_view>

#include "engine/bitmap/Bitmap.h"
#include "engine/io/CoreMK.h"
#include "engine/io/FileFormats.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/ReplacingFileStream.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Extensions whose writers the component has as its own methods.
constexpr std::string_view JpegExtensions[] = {".jpg", ".jpeg", ".jpe", ".jif"};
constexpr std::string_view OwnWriterExtensions[] = {
    ".jpg", ".jpeg", ".jpe", ".jif", ".jp2", ".j2k", ".jpc", ".j2c", ".pcx", ".dcx", ".gif", ".tif",
    ".tiff", ".fax", ".g3f", ".g3n", ".png", ".bmp", ".dib", ".rle", ".tga", ".targa", ".vda", ".icb",
    ".vst", ".win", ".pxm", ".pbm", ".pgm", ".ppm", ".ico", ".wbmp", ".ps", ".eps", ".pdf", ".psd"};

template <std::size_t N>
bool Among(const std::string_view (&List)[N], const std::string& Ext) {
  return std::find(std::begin(List), std::end(List), Ext) != std::end(List);
}

}  // namespace

void TMxOrvkCoreMK::WriteReplacing(const std::string& FileName, const std::function<void(TStream&)>& Write) {
  TReplacingFileStream file(FileName);
  try {
    Write(file);
    if (!aborting_) file.Commit();
  } catch (...) {
    aborting_ = 1;
    throw;
  }
}

void TMxOrvkCoreMK::SaveToFile(const std::string& FileName) {
  if (FileName.empty()) return;
  const std::string ext = LowerCase(ExtractFileExt(FileName));
  if (Among(JpegExtensions, ext)) {
    SaveToFileJPEG(FileName);
    return;
  }
  if (ext == ".png") {
    SaveToFilePNG(FileName);
    return;
  }
  if (ext == ".psd") {
    SaveToFilePSD(FileName);
    return;
  }
  // Formats with a writer of the component's own whose writers this engine does not have yet,
  // and registry rows without a real writer, write nothing.
  const TMXORVFileFormatInfo* row = Among(OwnWriterExtensions, ext) ? nullptr : FindFileFormatByExtension(ext);
  if (!row || row->Internal || !row->WriteFunction) {
    aborting_ = 1;
    return;
  }
  if (StartAsync([this, FileName] { SaveToFile(FileName); })) return;
  const TMXORVWriteFunction write = row->WriteFunction;
  const TMXORVFileType type = row->FileType;
  WithFinish([&] {
    aborting_ = 1;
    if (!BitmapReady()) return;
    const TMXORVPixelFormat format = bitmap_->PixelFormat();
    if (format != ie24RGB && format != ie1g) bitmap_->SetPixelFormat(ie24RGB);
    {
      TFileStream file(FileName, fmCreate);
      aborting_ = 0;
      TMXORVProgressRec progress = NewProgressRec();
      params_->FileName = FileName;
      params_->FileType = type;
      write(file, bitmap_, *params_, progress);
    }
    params_->FileName = FileName;
    params_->FileType = type;
  });
}

void TMxOrvkCoreMK::SaveToStream(TStream& Stream, TMXORVFileType FileType) {
  switch (FileType) {
    case ioJPEG: SaveToStreamJPEG(Stream); return;
    case ioPNG: SaveToStreamPNG(Stream); return;
    case ioPSD: SaveToStreamPSD(Stream); return;
    default: break;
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
    params_->FileType = FileType;
    write(Stream, bitmap_, *params_, progress);
  });
}
