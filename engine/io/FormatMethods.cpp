/*
 * Maps each file type to the IO component's load and save methods, by name and by stream, and to
 * the dotted extensions that pick a save format. The Rows table holds one constant row per type.
 * FormatMethodsOf looks a row up by type and FormatMethodsOfSaveExtension by extension, each
 * returning the first match or null. Two predicates tell the loaders which types read their record
 * through a stream load and which stream loads reach a format method at all.
 */
#include "engine/io/FormatMethods.h"

#include <string_view>

#include "engine/io/CoreMK.h"
#include "engine/io/FileFormats.h"

namespace {

using C = TMxOrvkCoreMK;

// Turns a component member taking a file name into a free function of the row's shape, so the
// table can hold it; Method is fixed at compile time.
template <auto Method>
void ByName(C& Component, const std::string& FileName) {
  (Component.*Method)(FileName);
}

template <auto Method>
void ByStream(C& Component, TStream& Stream) {
  (Component.*Method)(Stream);
}

// The type is a template argument, so each layered type gets its own function with nothing to
// capture.
template <TMXORVFileType Type>
void LayeredFile(C& Component, const std::string& FileName) {
  Component.LoadFromFileLayered(FileName, Type);
}

template <TMXORVFileType Type>
void LayeredStream(C& Component, TStream& Stream) {
  Component.LoadFromStreamLayered(Stream, Type);
}

void ImportAtOwnSize(C& Component, const std::string& FileName) {
  // Both size arguments are -1 and the flag false; the metafile rows have no stream or save
  // methods.
  Component.ImportMetafileFromFile(FileName, -1, -1, false);
}

// One row a type, in groups of related formats: a format added to a group touches only that
// group's rows.
const TFormatMethods Rows[] = {
    // JPEG, PNG and PSD.
    {ioJPEG, ".jpg;.jpeg;.jpe;.jif",
     ByName<&C::LoadFromFileJPEG>, ByStream<&C::LoadFromStreamJPEG>,
     ByName<&C::SaveToFileJPEG>, ByStream<&C::SaveToStreamJPEG>},
    {ioPNG, ".png",
     ByName<&C::LoadFromFilePNG>, ByStream<&C::LoadFromStreamPNG>,
     ByName<&C::SaveToFilePNG>, ByStream<&C::SaveToStreamPNG>},
    {ioPSD, ".psd",
     ByName<&C::LoadFromFilePSD>, ByStream<&C::LoadFromStreamPSD>,
     ByName<&C::SaveToFilePSD>, ByStream<&C::SaveToStreamPSD>},

    // Vector objects, layers, layers and objects: only the layers file is read, into a view.
    {ioIEV, "",
     LayeredFile<ioIEV>, LayeredStream<ioIEV>,
     nullptr, nullptr},
    {ioLYR, "",
     LayeredFile<ioLYR>, LayeredStream<ioLYR>,
     nullptr, nullptr},
    {ioALL, "",
     LayeredFile<ioALL>, LayeredStream<ioALL>,
     nullptr, nullptr},

    // BMP, icons, cursors and raw pixel data.
    {ioBMP, ".bmp;.dib;.rle",
     ByName<&C::LoadFromFileBMP>, ByStream<&C::LoadFromStreamBMP>,
     ByName<&C::SaveToFileBMP>, ByStream<&C::SaveToStreamBMP>},
    {ioICO, ".ico",
     ByName<&C::LoadFromFileICO>, ByStream<&C::LoadFromStreamICO>,
     ByName<&C::SaveToFileICO>, ByStream<&C::SaveToStreamICO>},
    {ioCUR, "",
     ByName<&C::LoadFromFileCUR>, ByStream<&C::LoadFromStreamCUR>,
     nullptr, nullptr},
    {ioBMPRAW, "",
     ByName<&C::LoadFromFileBMPRAW>, ByStream<&C::LoadFromStreamBMPRAW>,
     nullptr, nullptr},

    // PCX, DCX, TGA, PXM and WBMP.
    {ioPCX, ".pcx",
     ByName<&C::LoadFromFilePCX>, ByStream<&C::LoadFromStreamPCX>,
     ByName<&C::SaveToFilePCX>, ByStream<&C::SaveToStreamPCX>},
    {ioDCX, ".dcx",
     ByName<&C::LoadFromFileDCX>, ByStream<&C::LoadFromStreamDCX>,
     ByName<&C::SaveToFileDCX>, ByStream<&C::SaveToStreamDCX>},
    {ioTGA, ".tga;.targa;.vda;.icb;.vst;.win",
     ByName<&C::LoadFromFileTGA>, ByStream<&C::LoadFromStreamTGA>,
     ByName<&C::SaveToFileTGA>, ByStream<&C::SaveToStreamTGA>},
    {ioPXM, ".pxm;.pbm;.pgm;.ppm",
     ByName<&C::LoadFromFilePXM>, ByStream<&C::LoadFromStreamPXM>,
     ByName<&C::SaveToFilePXM>, ByStream<&C::SaveToStreamPXM>},
    {ioWBMP, ".wbmp",
     ByName<&C::LoadFromFileWBMP>, ByStream<&C::LoadFromStreamWBMP>,
     ByName<&C::SaveToFileWBMP>, ByStream<&C::SaveToStreamWBMP>},

    // TIFF and GIF.
    {ioTIFF, ".tif;.tiff;.fax;.g3f;.g3n",
     ByName<&C::LoadFromFileTIFF>, ByStream<&C::LoadFromStreamTIFF>,
     ByName<&C::SaveToFileTIFF>, ByStream<&C::SaveToStreamTIFF>},
    {ioGIF, ".gif",
     ByName<&C::LoadFromFileGIF>, ByStream<&C::LoadFromStreamGIF>,
     ByName<&C::SaveToFileGIF>, ByStream<&C::SaveToStreamGIF>},

    // JPEG 2000, camera RAW, PostScript and PDF.
    {ioJP2, ".jp2",
     ByName<&C::LoadFromFileJP2>, ByStream<&C::LoadFromStreamJP2>,
     ByName<&C::SaveToFileJP2>, ByStream<&C::SaveToStreamJP2>},
    {ioJ2K, ".j2k;.jpc;.j2c",
     ByName<&C::LoadFromFileJ2K>, ByStream<&C::LoadFromStreamJ2K>,
     ByName<&C::SaveToFileJ2K>, ByStream<&C::SaveToStreamJ2K>},
    {ioRAW, "",
     ByName<&C::LoadFromFileRAW>, ByStream<&C::LoadFromStreamRAW>,
     nullptr, nullptr},
    {ioPS, ".ps;.eps",
     nullptr, nullptr,
     ByName<&C::SaveToFilePS>, ByStream<&C::SaveToStreamPS>},
    {ioPDF, ".pdf",
     nullptr, nullptr,
     ByName<&C::SaveToFilePDF>, ByStream<&C::SaveToStreamPDF>},

    // Metafiles, imported by file at their own size.
    {ioWMF, "",
     ImportAtOwnSize, nullptr,
     nullptr, nullptr},
    {ioEMF, "",
     ImportAtOwnSize, nullptr,
     nullptr, nullptr},
};

// Compares whole pieces exactly, case included: ".tiff" is found in ".tif;.tiff" only at the
// second piece, and ".TIF" matches nothing. An empty list gives false, so rows with "" never
// match.
bool HasExtension(std::string_view List, std::string_view Extension) {
  while (!List.empty()) {
    const std::size_t semi = List.find(';');
    if (List.substr(0, semi) == Extension) return true;
    if (semi == std::string_view::npos) break;
    List.remove_prefix(semi + 1);
  }
  return false;
}

}  // namespace

const TFormatMethods* FormatMethodsOf(TMXORVFileType FileType) {
  for (const TFormatMethods& row : Rows)
    if (row.FileType == FileType) return &row;
  return nullptr;
}

const TFormatMethods* FormatMethodsOfSaveExtension(const std::string& Extension) {
  // An empty extension would match no piece anyway; this ends the search early.
  if (Extension.empty()) return nullptr;
  // Rows are searched in table order, so an extension listed twice goes to the earlier row; ".jpe"
  // finds the JPEG row.
  for (const TFormatMethods& row : Rows)
    if (HasExtension(row.SaveExtensions, Extension)) return &row;
  return nullptr;
}

// True for types whose record is read by running the stream load. Camera RAW qualifies only when
// the source is a stream, and every other type, including the metafiles and the layered types,
// gives false.
bool ParamsReadThroughStreamLoad(TMXORVFileType FileType, bool FromStream) {
  switch (FileType) {
    case ioTIFF: case ioGIF: case ioJPEG: case ioPCX: case ioBMP: case ioICO: case ioCUR: case ioPNG:
    case ioTGA: case ioPXM: case ioJP2: case ioJ2K: case ioWBMP: case ioDCX: case ioPSD:
      return true;
    case ioRAW:
      return FromStream;
    default:
      return false;
  }
}

// False for just the types with no stream load in Rows: WMF and EMF have a null stream load, PS
// and PDF have no loads, and AVI has no row.
bool StreamLoadGoesToMethod(TMXORVFileType FileType) {
  return FileType != ioWMF && FileType != ioEMF && FileType != ioAVI && FileType != ioPS && FileType != ioPDF;
}
