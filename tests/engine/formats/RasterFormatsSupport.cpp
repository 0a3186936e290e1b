/*
 * Gives each test one call per raster format, from TRaster to the format's own load or save
 * routine, and the external programs' output as 16-bit samples. ReadRaster and WriteRaster work
 * wholly in memory: bytes go in through a memory stream, and a memory stream's contents come out.
 * Only TGA carries alpha through a separate TMXORVMask, which is filled from the bitmap's alpha
 * channel before saving and copied back into it after loading. Magick and Shell fail the current
 * test when the program exits with anything but 0.
 */
#include "tests/engine/formats/RasterFormatsSupport.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Mask.h"
#include "engine/formats/pcx/Dcx.h"
#include "engine/formats/pcx/PcxReader.h"
#include "engine/formats/pcx/PcxWriter.h"
#include "engine/formats/pxm/PxmReader.h"
#include "engine/formats/pxm/PxmWriter.h"
#include "engine/formats/tga/TgaReader.h"
#include "engine/formats/tga/TgaWriter.h"
#include "engine/formats/wbmp/Wbmp.h"
#include "tests/engine/formats/PictureReferences.h"
#include "tests/support/TestSupport.h"

// ParamsOnly goes to every loader unchanged; only PCX also gets the stream's full size.
void ReadRaster(TRaster Format, const std::vector<Byte>& Bytes, TReadTarget& Read, bool ParamsOnly) {
  TMXORVMemStream stream(Bytes.data(), Int64(Bytes.size()));
  std::unique_ptr<TMXORVMask> mask;
  TMXORVBitmap& b = Read.Bitmap;
  switch (Format) {
    case TRaster::Pcx: LoadPcx(stream, b, Read.Params, Read.Progress, ParamsOnly, stream.Size()); break;
    case TRaster::Dcx: LoadDcx(stream, b, Read.Params, Read.Progress, ParamsOnly); break;
    case TRaster::Tga: LoadTga(stream, b, Read.Params, Read.Progress, ParamsOnly, mask); break;
    case TRaster::Pxm: LoadPxm(stream, b, Read.Params, Read.Progress, ParamsOnly); break;
    case TRaster::Wbmp: LoadWbmp(stream, b, Read.Params, Read.Progress, ParamsOnly); break;
  }
  // Only the TGA loader can have filled the mask; it becomes the alpha channel after the load, so
  // the caller sees one bitmap whatever the format.
  if (mask) b.GetAlphaChannel()->CopyFromMask(mask.get());
}

void SaveRaster(TRaster Format, TStream& Stream, TMXORVBitmap& Picture, TIOParamsVals& Params,
                TMXORVProgressRec& Progress) {
  switch (Format) {
    case TRaster::Pcx: SavePcx(Stream, Picture, Params, Progress); break;
    case TRaster::Dcx: SaveDcx(Stream, Picture, Params, Progress); break;
    case TRaster::Tga: {
      std::unique_ptr<TMXORVMask> mask;
      // Without an alpha channel the TGA writer gets a null mask.
      if (TMXORVBitmap* alpha = Picture.AlphaChannel()) {
        mask = std::make_unique<TMXORVMask>();
        alpha->CopyToMask(*mask);
      }
      SaveTga(Stream, Picture, Params, Progress, mask.get());
      break;
    }
    case TRaster::Pxm: SavePxm(Stream, Picture, Params, Progress); break;
    case TRaster::Wbmp: SaveWbmp(Stream, Picture, Params, Progress); break;
  }
}

std::vector<Byte> WriteRaster(TRaster Format, TMXORVBitmap& Picture, TIOParamsVals& Params, Byte* Aborting) {
  // The abort byte starts at 0 and lives here; the progress record points at it for the whole
  // save, and it is copied out only when the caller passes somewhere to put it.
  TAbortingByte aborting{0};
  TMXORVProgressRec progress;
  progress.Aborting = &aborting;
  TMemoryStream out;
  SaveRaster(Format, out, Picture, Params, progress);
  if (Aborting) *Aborting = aborting;
  return std::vector<Byte>(out.Memory(), out.Memory() + out.Size());
}

// Takes only the sample words of each row, top row first, so any row padding is skipped: a 6 by 4
// ieRGB48 picture gives 18 words a row, 72 in all.
std::vector<Word> Samples16(TMXORVBitmap& Bitmap) {
  std::vector<Word> out;
  const std::size_t n = std::size_t(Bitmap.Width()) * (Bitmap.PixelFormat() == ieRGB48 ? 3 : 1);
  for (Integer y = 0; y < Bitmap.Height(); ++y) {
    const Word* row = reinterpret_cast<const Word*>(Bitmap.Scanline(y));
    out.insert(out.end(), row, row + n);
  }
  return out;
}

std::vector<Word> MagickSamples16(const std::string& Path, const std::string& Map) {
  // ImageMagick writes the bare samples, 16 bits each, high byte first, to standard output; Map
  // picks "gray" or "rgb" order.
  const std::string raw = MagickOutput({Path, "-depth", "16", "-endian", "MSB", Map + ":-"});
  std::vector<Word> out;
  // Joins each pair high byte first, so bytes 03 E8 give 1000; an odd last byte is dropped.
  for (std::size_t i = 0; i + 1 < raw.size(); i += 2) out.push_back(Word(Byte(raw[i]) << 8 | Byte(raw[i + 1])));
  return out;
}

void Magick(const std::vector<std::string>& Args) {
  std::vector<std::string> argv = {"/usr/bin/convert"};
  argv.insert(argv.end(), Args.begin(), Args.end());
  // The failure names the last argument, which every caller makes the output file.
  ASSERT_EQ(RunProgram(argv), 0) << Args.back();
}

// Runs through sh so that pipes, redirections and quoting in Command work.
void Shell(const std::string& Command) { ASSERT_EQ(RunProgram({"sh", "-c", Command}), 0) << Command; }
