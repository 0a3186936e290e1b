/*
 * Keeps the process-wide list of file-format rows and answers searches over it by file type, by
 * index and by extension. Rows live in one function-local vector of owned copies, and each search
 * walks it in list order and returns the first match, so with duplicate types or extensions the
 * earliest row wins. RegisterBuiltInFileFormats empties the list and fills in the engine's own
 * rows, whose routines are do-nothing placeholders; FreeFileFormats empties it again.
 */
#include "engine/io/FileFormats.h"

#include <memory>
#include <vector>

#include "platform/rtl/SysUtils.h"

namespace {

// The vector holds pointers, so a row's address stays put when later rows make the vector grow; a
// pointer handed out stays good until that row is unregistered or the list freed.
std::vector<std::unique_ptr<TMXORVFileFormatInfo>>& Registry() {
  static std::vector<std::unique_ptr<TMXORVFileFormatInfo>> rows;
  return rows;
}

// The routines of a built-in row: the IO component reads and writes these types itself, so
// they do nothing, and the probe answers false.
void PlaceholderRead(TStream&, TMXORVBitmap*, TIOParamsVals&, TMXORVProgressRec&, bool) {}
void PlaceholderWrite(TStream&, TMXORVBitmap*, TIOParamsVals&, TMXORVProgressRec&) {}
bool PlaceholderTry(TStream&, TMXORVFileType) { return false; }

// Cuts at each ';' and stops at the first empty piece: "TIF;TIFF" gives two parts, "TIF;;GIF" only
// one, and an empty string none.
std::vector<std::string> SplitExtensions(const std::string& Extensions) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  while (true) {
    const std::size_t semi = Extensions.find(';', from);
    std::string part = Extensions.substr(from, semi == std::string::npos ? std::string::npos : semi - from);
    if (part.empty()) break;
    parts.push_back(std::move(part));
    if (semi == std::string::npos) break;
    from = semi + 1;
  }
  return parts;
}

// A false Read or Write flag leaves that routine null, so the row shows the direction as
// unsupported; every built-in row gets the probe.
void BuiltIn(TMXORVFileType Type, const char* FullName, const char* Extensions, TMXORVDialogPages Pages,
             bool Read, bool Write) {
  TMXORVFileFormatInfo row;
  row.FileType = Type;
  row.FullName = FullName;
  row.Extensions = Extensions;
  row.Internal = true;
  row.DialogPages = Pages;
  row.ReadFunction = Read ? PlaceholderRead : nullptr;
  row.WriteFunction = Write ? PlaceholderWrite : nullptr;
  row.TryFunction = PlaceholderTry;
  RegisterFileFormat(row);
}

}  // namespace

void RegisterFileFormat(const TMXORVFileFormatInfo& Info) {
  auto row = std::make_unique<TMXORVFileFormatInfo>(Info);
  // substr keeps shorter names whole, so only characters past the 80th are lost.
  row->FullName = row->FullName.substr(0, 80);
  row->Extensions = row->Extensions.substr(0, 80);
  Registry().push_back(std::move(row));
}

void UnregisterFileFormat(TMXORVFileType FileType) {
  auto& rows = Registry();
  // A duplicate of the type registered later stays and becomes the row that searches find.
  for (auto it = rows.begin(); it != rows.end(); ++it) {
    if ((*it)->FileType == FileType) {
      rows.erase(it);
      return;
    }
  }
}

TMXORVFileFormatInfo* FindFileFormatInfo(TMXORVFileType FileType) {
  for (auto& row : Registry())
    if (row->FileType == FileType) return row.get();
  return nullptr;
}

Integer FileFormatCount() { return Integer(Registry().size()); }

// Index must lie in 0 to FileFormatCount() - 1, as the vector is indexed without a check.
TMXORVFileFormatInfo* FileFormatByIndex(Integer Index) { return Registry()[std::size_t(Index)].get(); }

Integer FileFormatExtensionCount(TMXORVFileType FileType) {
  const TMXORVFileFormatInfo* row = FindFileFormatInfo(FileType);
  return row ? Integer(SplitExtensions(row->Extensions).size()) : 0;
}

std::string FileFormatExtension(TMXORVFileType FileType, Integer Index) {
  const TMXORVFileFormatInfo* row = FindFileFormatInfo(FileType);
  if (!row || Index < 0) return {};
  const std::vector<std::string> parts = SplitExtensions(row->Extensions);
  return std::size_t(Index) < parts.size() ? parts[std::size_t(Index)] : std::string();
}

TMXORVFileFormatInfo* FindFileFormatByExtension(const std::string& Extension) {
  // Both sides are lower-cased, so ".TIF", "tif" and "Tif" all find the TIFF row; an empty
  // extension never matches, because SplitExtensions yields no empty parts.
  std::string ext = LowerCase(Extension);
  if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
  for (auto& row : Registry()) {
    for (const std::string& candidate : SplitExtensions(row->Extensions))
      if (LowerCase(candidate) == ext) return row.get();
  }
  return nullptr;
}

TMXORVFileType FileTypeFromExtension(const std::string& Extension) {
  const TMXORVFileFormatInfo* row = FindFileFormatByExtension(Extension);
  return row ? row->FileType : ioUnknown;
}

void RegisterBuiltInFileFormats() {
  // Emptying first keeps a second call from doubling the rows; it also drops any rows registered
  // before.
  FreeFileFormats();
  BuiltIn(ioTIFF, "TIFF Bitmap", "TIF;TIFF;FAX;G3N;G3F;XIF", {ppTIFF}, true, true);
  BuiltIn(ioGIF, "CompuServe Bitmap", "GIF", {ppGIF}, true, true);
  BuiltIn(ioJPEG, "JPEG Bitmap", "JPG;JPEG;JPE;JIF", {ppJPEG}, true, true);
  BuiltIn(ioPCX, "PaintBrush", "PCX", {ppPCX}, true, true);
  BuiltIn(ioBMP, "Windows Bitmap", "BMP;DIB;RLE", {ppBMP}, true, true);
  BuiltIn(ioICO, "Windows Icon", "ICO", {}, true, true);
  BuiltIn(ioCUR, "Windows Cursor", "CUR", {}, true, false);
  BuiltIn(ioPNG, "Portable Network Graphics", "PNG", {ppPNG}, true, true);
  BuiltIn(ioWMF, "Windows Metafile", "WMF", {}, true, false);
  BuiltIn(ioEMF, "Enhanced Windows Metafile", "EMF", {}, true, false);
  BuiltIn(ioTGA, "Targa Bitmap", "TGA;TARGA;VDA;ICB;VST;PIX", {ppTGA}, true, true);
  BuiltIn(ioPXM, "Portable Pixmap, GrayMap, BitMap", "PXM;PPM;PGM;PBM", {}, true, true);
  BuiltIn(ioWBMP, "Wireless Bitmap", "WBMP", {}, true, true);
  BuiltIn(ioJP2, "JPEG2000", "JP2", {ppJ2000}, true, true);
  BuiltIn(ioJ2K, "JPEG2000 Code Stream", "J2K;JPC;J2C", {ppJ2000}, true, true);
  BuiltIn(ioPS, "PostScript Level 2", "PS;EPS", {}, false, true);
  BuiltIn(ioPDF, "Adobe PDF", "PDF", {}, false, true);
  BuiltIn(ioDCX, "Multipage PCX", "DCX", {}, true, true);
  BuiltIn(ioRAW, "Camera RAW", "CRW;CR2;NEF;RAW;PEF;RAF;X3F;BAY;ORF;SRF;MRW;DCR;SR2", {}, true, false);
  BuiltIn(ioPSD, "Photoshop PSD", "PSD", {}, true, true);
  BuiltIn(ioIEV, "Vectorial objects", "IEV", {}, true, true);
  BuiltIn(ioLYR, "Layers", "LYR", {}, true, true);
  BuiltIn(ioALL, "Layers and objects", "ALL", {}, true, true);
}

void FreeFileFormats() { Registry().clear(); }
