/*
 * LoadTiff opens the stream through TTiffClient, selects the requested directory, reads its layout
 * and fills the parameter record. ReadPixels then weighs the page's size against its data before
 * allocating the bitmap and an optional mask. Pixels take one of three paths: strips or tiles are
 * decoded raw and turned into scanlines by TTiffRowConverter, or libtiff's RGBA reader fills
 * packed pixels that ConvertTiffRgbaRow turns. Each path decodes one band of rows at a time and
 * converts it even when decoding failed. It counts the rows written so that the rows never reached
 * can be cleared afterwards.
 */
#include "engine/formats/tiff/TiffReader.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/formats/PixelBudget.h"
#include "engine/formats/RowsNotReached.h"
#include "engine/formats/tiff/TiffClient.h"
#include "engine/formats/tiff/TiffCompression.h"
#include "engine/formats/tiff/TiffLayout.h"
#include "engine/formats/tiff/TiffRows.h"
#include "platform/graphics/ReaderLimits.h"
#include "platform/rtl/Arith.h"
#include "platform/rtl/SizeArith.h"

namespace {

// The most decoded bytes a byte of a page's data can give at its compression's best: a CCITT
// row can take a single bit, a JPEG block of 64 pixels a few bits, LZW 12-bit codes strings of
// up to 4096 bytes. Compressions not named here get a generous bound of their own.
Int64 ExpansionOf(std::uint16_t Compression, Int64 RowBytes) {
  // For CCITT the bound grows with the row, at 8 bytes per byte of row: a 1000-byte row gives
  // 8000.
  switch (Compression) {
    case COMPRESSION_NONE: return 1;
    case COMPRESSION_PACKBITS: return 64;
    case COMPRESSION_LZW: return 4096;
    case COMPRESSION_DEFLATE:
    case COMPRESSION_ADOBE_DEFLATE: return MaxDeflateExpansion;
    case COMPRESSION_JPEG:
    case COMPRESSION_OJPEG: return MaxJpegPixelsPerByte * 8;
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4: return SizeMul(RowBytes, 8);
    default: return Int64(1) << 16;
  }
}

// Whether Needed bytes may be allocated for a page whose data are Available bytes: small pages
// always, others when their data could code them (and, cut short, hold a sixteenth of them).
bool DataCanFill(Int64 Needed, Int64 Available, std::uint16_t Compression, Int64 RowBytes) {
  // A negative need is refused outright.
  if (Needed < 0) return false;
  const Int64 expansion = ExpansionOf(Compression, RowBytes);
  // Pages within FreePixelBytes pass without looking at the data. Otherwise the factor handed on
  // is at least 16, and a negative one is taken as 2^40.
  return Needed <= FreePixelBytes || ReaderDataCanFill(Needed, Available, expansion < 0 ? Int64(1) << 40 : std::max<Int64>(expansion, 16));
}

std::string TextTag(TIFF* Tiff, ttag_t Tag) {
  const char* text = nullptr;
  // An absent tag or null text gives an empty string.
  return TIFFGetField(Tiff, Tag, &text) && text ? std::string(text) : std::string();
}

// A colour map of 16-bit entries; one whose entries all stay below 256 was written with 8-bit
// values, as many writers do.
void ReadColorMap(TIFF* Tiff, const TTiffLayout& Layout, TIOParamsVals& Params) {
  // Any palette left from an earlier page is dropped first, so a page without a colour map leaves
  // it empty.
  Params.FreePalette();
  std::uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
  if (Layout.Photometric != PHOTOMETRIC_PALETTE || Layout.BitsPerSample > 8 ||
      !TIFFGetField(Tiff, TIFFTAG_COLORMAP, &red, &green, &blue) || !red || !green || !blue)
    return;
  // A 1-, 2-, 4- or 8-bit index has 2, 4, 16 or 256 entries.
  const std::size_t count = std::size_t(1) << Layout.BitsPerSample;
  bool eightBit = true;
  for (std::size_t i = 0; i < count; ++i) eightBit = eightBit && red[i] < 256 && green[i] < 256 && blue[i] < 256;
  // 16-bit entries keep their high byte, so 65535 becomes 255 and 32768 becomes 128; 8-bit ones
  // are taken as they are.
  const int shift = eightBit ? 0 : 8;
  for (std::size_t i = 0; i < count; ++i)
    Params.Palette.push_back(MakeRGB(Byte(red[i] >> shift), Byte(green[i] >> shift), Byte(blue[i] >> shift)));
}

Integer DpiOf(float Resolution, double PerInch) {
  // Resolution times units per inch: 118.11 per centimetre × 2.54 gives about 300. Results under 1
  // or from 1e6 up give 0.
  const double dpi = double(Resolution) * PerInch;
  return dpi >= 1 && dpi < 1e6 ? Integer(Round(dpi)) : 0;
}

void FillParams(TIFF* Tiff, const TTiffLayout& Layout, Integer Pages, TIOParamsVals& Params) {
  Params.Width = Layout.Width;
  Params.Height = Layout.Height;
  Params.BitsPerSample = Layout.BitsPerSample;
  Params.SamplesPerPixel = Layout.SamplesPerPixel;
  Params.SetImageCount(Pages);
  Params.TiffCompression = TiffCompressionOfCode(Layout.Compression);
  std::uint16_t photometric = Layout.Photometric, fillOrder = FILLORDER_MSB2LSB, unit = RESUNIT_INCH;
  // Taken from the tag when it is present; otherwise the layout's value stands.
  TIFFGetField(Tiff, TIFFTAG_PHOTOMETRIC, &photometric);
  TIFFGetFieldDefaulted(Tiff, TIFFTAG_FILLORDER, &fillOrder);
  Params.TiffPhotometInterpret = Byte(photometric);
  Params.TiffPlanarConfig = Layout.Planar;
  Params.TiffFillOrder = Byte(fillOrder);
  std::uint32_t rowsPerStrip = 0;
  TIFFGetFieldDefaulted(Tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
  // Capped at the page's height, so an oversized value reads as one strip of the whole page.
  Params.TiffRowsPerStrip = Integer(std::min<std::uint32_t>(rowsPerStrip, std::uint32_t(Layout.Height)));
  // Tiled pages report their tile count here in place of strips, capped at MaxInt.
  Params.TiffStripCount = Integer(std::min<std::uint32_t>(Layout.Tiled ? TIFFNumberOfTiles(Tiff) : TIFFNumberOfStrips(Tiff), MaxInt));
  Params.TiffByteOrderIntel = !TIFFIsBigEndian(Tiff);
  Params.SetTiffOrientation(Layout.Orientation);
  Params.TiffDocumentName = TextTag(Tiff, TIFFTAG_DOCUMENTNAME);
  Params.TiffImageDescription = TextTag(Tiff, TIFFTAG_IMAGEDESCRIPTION);
  Params.TiffPageName = TextTag(Tiff, TIFFTAG_PAGENAME);
  std::uint16_t page = 0, total = 0;
  const bool numbered = TIFFGetField(Tiff, TIFFTAG_PAGENUMBER, &page, &total);
  // Both are -1 when the tag is absent.
  Params.TiffPageNumber = numbered ? page : -1;
  Params.TiffPagesTotal = numbered ? total : -1;
  float xResolution = 0, yResolution = 0, xPosition = 0, yPosition = 0;
  TIFFGetFieldDefaulted(Tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
  // Units other than inch and centimetre give perInch 0, so both DPI values come out 0.
  const double perInch = unit == RESUNIT_INCH ? 1 : unit == RESUNIT_CENTIMETER ? 2.54 : 0;
  const bool resolved = TIFFGetField(Tiff, TIFFTAG_XRESOLUTION, &xResolution) && TIFFGetField(Tiff, TIFFTAG_YRESOLUTION, &yResolution);
  Params.SetDpiX(resolved ? DpiOf(xResolution, perInch) : 0);
  Params.SetDpiY(resolved ? DpiOf(yResolution, perInch) : 0);
  // Positions are in resolution units, so times the resolution they become pixels: 0.5 inch at 300
  // per inch gives 150.
  Params.TiffXPos = resolved && TIFFGetField(Tiff, TIFFTAG_XPOSITION, &xPosition) ? DpiOf(xPosition * xResolution, 1) : 0;
  Params.TiffYPos = resolved && TIFFGetField(Tiff, TIFFTAG_YPOSITION, &yPosition) ? DpiOf(yPosition * yResolution, 1) : 0;
  ReadColorMap(Tiff, Layout, Params);
}

// Counts row Row, written in top-down order, into Written and reports it; false once the reader
// is to stop.
bool RowDone(TMXORVProgressRec& Progress, Integer Row, Integer Height, Integer& Written) {
  // Row 49 of Height 200 makes Written 50 and reports 50 × 100 / 200 = 25 percent.
  Written = Row + 1;
  Progress.Report(Integer(Int64(Row + 1) * 100 / Height));
  return !Progress.IsAborting();
}

Byte* AlphaRow(TMXORVMask* Alpha, Integer Y) { return Alpha ? Alpha->GetScanline(Y) : nullptr; }

bool ReadStrips(TIFF* Tiff, const TTiffLayout& Layout, Int64 RowBytes, TMXORVBitmap& Bitmap, TMXORVMask* Alpha,
                TMXORVProgressRec& Progress, Integer& Written) {
  const TTiffRowConverter convert(Layout);
  std::uint32_t perStrip = 0;
  TIFFGetFieldDefaulted(Tiff, TIFFTAG_ROWSPERSTRIP, &perStrip);
  // A zero or oversized rows-per-strip counts as one strip holding the whole page.
  const Integer rowsPerStrip = perStrip == 0 || perStrip > std::uint32_t(Layout.Height) ? Layout.Height : Integer(perStrip);
  // One buffer sized for a full strip is reused; the last strip may fill only part of it.
  std::vector<Byte> strip(std::size_t(RowBytes) * std::size_t(rowsPerStrip));
  for (Integer y = 0; y < Layout.Height; y += rowsPerStrip) {
    const Integer rows = std::min(rowsPerStrip, Layout.Height - y);
    // Zeroed before each decode, so any bytes a failed or short strip leaves unwritten convert as
    // zero.
    std::memset(strip.data(), 0, strip.size());
    // The strip holding row y in plane 0; the size asked for covers only the rows still on the
    // page.
    const bool decoded = TIFFReadEncodedStrip(Tiff, TIFFComputeStrip(Tiff, std::uint32_t(y), 0), strip.data(),
                                              tmsize_t(RowBytes * rows)) >= 0;
    // The strip's rows are converted and counted before a failure stops the loop, which keeps
    // whatever libtiff decoded of it.
    for (Integer r = 0; r < rows; ++r) {
      convert.Convert(&strip[std::size_t(RowBytes) * std::size_t(r)], Bitmap.Scanline(y + r), AlphaRow(Alpha, y + r));
      if (!RowDone(Progress, y + r, Layout.Height, Written)) return false;
    }
    if (!decoded) return false;
  }
  return true;
}

bool ReadTiles(TIFF* Tiff, const TTiffLayout& Layout, Int64 RowBytes, TMXORVBitmap& Bitmap, TMXORVMask* Alpha,
               TMXORVProgressRec& Progress, Integer& Written) {
  const TTiffRowConverter convert(Layout);
  std::uint32_t tileWidth = 0, tileLength = 0;
  TIFFGetField(Tiff, TIFFTAG_TILEWIDTH, &tileWidth);
  TIFFGetField(Tiff, TIFFTAG_TILELENGTH, &tileLength);
  const Int64 tileBytes = Int64(TIFFTileSize64(Tiff)), tileRowBytes = Int64(TIFFTileRowSize64(Tiff));
  // Tiles far larger than the page are refused: their buffers would ask for more than the page.
  const Int64 most = std::max(SizeMul(SizeMul(RowBytes, Layout.Height), 4), FreePixelBytes);
  // A band holds tileLength full page rows, into which the tiles across are copied side by side.
  const Int64 bandBytes = SizeMul(RowBytes, Int64(tileLength));
  if (tileWidth == 0 || tileLength == 0 || tileBytes <= 0 || tileRowBytes <= 0 || tileBytes > most || bandBytes < 0 ||
      bandBytes > most)
    return false;
  const Int64 pixelBits = Int64(Layout.BitsPerSample) * Layout.SamplesPerPixel;
  std::vector<Byte> tile(static_cast<std::size_t>(tileBytes)), band(static_cast<std::size_t>(bandBytes));
  // Steps down by whole tile rows, with tileLength capped at MaxInt for the step.
  for (Integer y = 0; y < Layout.Height; y += Integer(std::min<std::uint32_t>(tileLength, MaxInt))) {
    const Integer rows = Integer(std::min<Int64>(tileLength, Layout.Height - y));
    bool decoded = true;
    std::memset(band.data(), 0, band.size());
    // The tiles across stop at the first one that fails, and the band is still converted below.
    for (Int64 x = 0; x < Layout.Width && decoded; x += tileWidth) {
      std::memset(tile.data(), 0, tile.size());
      decoded = TIFFReadEncodedTile(Tiff, TIFFComputeTile(Tiff, std::uint32_t(x), std::uint32_t(y), 0, 0), tile.data(),
                                    tmsize_t(tileBytes)) >= 0;
      // Each tile lands at its first pixel's byte in the page row, and the last tile is clipped to
      // the row. With 100 pixels of 3 bytes and 64-pixel tiles, the second tile starts at byte 192
      // and copies 108 of its 192 bytes.
      const Int64 offset = x * pixelBits / 8;
      const Int64 bytes = std::min(tileRowBytes, RowBytes - offset);
      for (Integer r = 0; r < rows && bytes > 0; ++r)
        std::memcpy(&band[std::size_t(RowBytes * r + offset)], &tile[std::size_t(tileRowBytes * r)], std::size_t(bytes));
    }
    for (Integer r = 0; r < rows; ++r) {
      convert.Convert(&band[std::size_t(RowBytes) * std::size_t(r)], Bitmap.Scanline(y + r), AlphaRow(Alpha, y + r));
      if (!RowDone(Progress, y + r, Layout.Height, Written)) return false;
    }
    if (!decoded) return false;
  }
  return true;
}

bool ReadThroughRgba(TIFF* Tiff, TIFFRGBAImage& Image, const TTiffLayout& Layout, TMXORVBitmap& Bitmap,
                     TMXORVMask* Alpha, TMXORVProgressRec& Progress, Integer& Written) {
  // Bands of whole strips or tiles, so that none is decoded twice.
  std::uint32_t band = 0;
  // The band is a tile's height for tiled pages and the rows per strip otherwise; zero or more
  // than the page becomes the whole page.
  if (Layout.Tiled)
    TIFFGetField(Tiff, TIFFTAG_TILELENGTH, &band);
  else
    TIFFGetFieldDefaulted(Tiff, TIFFTAG_ROWSPERSTRIP, &band);
  const Integer rowsPerBand = band == 0 || band > std::uint32_t(Layout.Height) ? Layout.Height : Integer(band);
  // Room for a full band of packed 32-bit pixels, one per pixel.
  std::vector<std::uint32_t> raster(std::size_t(Layout.Width) * std::size_t(rowsPerBand));
  // The rows as stored: the orientation asked for is the page's own.
  Image.req_orientation = Image.orientation;
  for (Integer y = 0; y < Layout.Height; y += rowsPerBand) {
    const Integer rows = std::min(rowsPerBand, Layout.Height - y);
    // Each call starts at row y and column 0 of the page.
    Image.row_offset = y;
    Image.col_offset = 0;
    // Pixels libtiff leaves unwritten stay opaque black: alpha 255 and colour 0.
    std::fill(raster.begin(), raster.end(), 0xFF000000u);
    const bool decoded = TIFFRGBAImageGet(&Image, raster.data(), std::uint32_t(Layout.Width), std::uint32_t(rows));
    for (Integer r = 0; r < rows; ++r) {
      ConvertTiffRgbaRow(&raster[std::size_t(Layout.Width) * std::size_t(r)], Layout.Width, Bitmap.Scanline(y + r),
                         AlphaRow(Alpha, y + r));
      if (!RowDone(Progress, y + r, Layout.Height, Written)) return false;
    }
    if (!decoded) return false;
  }
  return true;
}

// Deleter that ends an RGBA image begun by TIFFRGBAImageBegin.
struct TRgbaImageEnd {
  void operator()(TIFFRGBAImage* Image) const { TIFFRGBAImageEnd(Image); }
};

bool ReadPixels(TIFF* Tiff, const TTiffLayout& Layout, Int64 Available, TMXORVBitmap& Bitmap,
                std::unique_ptr<TMXORVMask>& Mask, TMXORVProgressRec& Progress, const TIOParamsVals& Params) {
  // The decoded bytes of one row as libtiff lays it out; the strip and tile paths size their
  // buffers from it.
  const Int64 rowBytes = Int64(TIFFScanlineSize64(Tiff));
  const bool rgba = Layout.Kind == TTiffKind::RGBA;
  TIFFRGBAImage image{};
  // Set only after Begin succeeds, so the image is ended on every later return and never when it
  // was not begun.
  std::unique_ptr<TIFFRGBAImage, TRgbaImageEnd> begun;
  char message[1024] = {};
  if (rgba) {
    // The message buffer receives libtiff's reason, which is not passed on.
    if (!TIFFRGBAImageOK(Tiff, message) || !TIFFRGBAImageBegin(&image, Tiff, 0, message)) return false;
    begun.reset(&image);
  }
  // Bytes the page will take: four per pixel through the RGBA reader, or the decoded rows
  // otherwise. This is checked against the data before the bitmap is allocated.
  const Int64 needed = rgba ? SizeMul(SizeMul(Layout.Width, Layout.Height), 4) : SizeMul(rowBytes, Layout.Height);
  if (rowBytes <= 0 || !DataCanFill(needed, Available, Layout.Compression, rowBytes)) return false;

  Bitmap.Allocate(Layout.Width, Layout.Height, PixelFormatOfTiffKind(Layout.Kind));
  // LoadTiff fills the record before this runs, so a palette bitmap gets the page's own colour
  // map, as many entries as both have.
  if (Bitmap.PixelFormat() == ie8p)
    for (Integer i = 0; i < Bitmap.PaletteLength() && i < Params.PaletteCount(); ++i)
      Bitmap.SetPaletteEntry(i, Params.Palette[std::size_t(i)]);
  std::unique_ptr<TMXORVMask> alpha;
  // A mask is made when the RGBA reader reports alpha or the layout found an alpha sample.
  if (rgba ? image.alpha != 0 : Layout.Alpha >= 0) {
    alpha = std::make_unique<TMXORVMask>();
    alpha->Allocate(Layout.Width, Layout.Height, 8);
  }
  TAccessModeScope writing(Bitmap, AccessWrite);
  bool whole = false;
  Integer written = 0;
  if (rgba)
    whole = ReadThroughRgba(Tiff, image, Layout, Bitmap, alpha.get(), Progress, written);
  else if (Layout.Tiled)
    whole = ReadTiles(Tiff, Layout, rowBytes, Bitmap, alpha.get(), Progress, written);
  else
    whole = ReadStrips(Tiff, Layout, rowBytes, Bitmap, alpha.get(), Progress, written);
  // Rows from written down to the page's end, which no path reached, are cleared.
  ClearRowsNotReached(Bitmap, written, Layout.Height);
  // The mask is handed over whether or not the read was whole.
  if (alpha) {
    alpha->UpdateFullFlag();
    Mask = std::move(alpha);
  }
  return whole;
}

}  // namespace

Integer LoadTiff(TStream& Stream, TMXORVBitmap* Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress,
                 std::unique_ptr<TMXORVMask>& Mask, const TTiffReadOptions& Options) {
  // Cleared first, so a failed or parameters-only read never leaves an earlier mask behind.
  Mask.reset();
  const std::unique_ptr<TTiffClient> client = TTiffClient::OpenRead(Stream, Options.Length);
  // No client means the bytes hold no TIFF, so the answer is 0 pages.
  if (!client) {
    Progress.SetAborting();
    return 0;
  }
  TIFF* tiff = client->Tiff();
  const Integer pages = Integer(std::min<tdir_t>(TIFFNumberOfDirectories(tiff), MaxInt));
  const Integer index = Params.TiffPageIndex;
  // An index outside the pages, or a directory libtiff cannot select, reports only the count and
  // sets aborting.
  if (index < 0 || index >= pages || !TIFFSetDirectory(tiff, tdir_t(index))) {
    Params.SetImageCount(pages);
    Progress.SetAborting();
    return pages;
  }
  TTiffLayout layout;
  ReadTiffLayout(tiff, layout);
  FillParams(tiff, layout, pages, Params);
  // With ParamsOnly or no bitmap, only the record is filled and nothing is aborted.
  if (Options.ParamsOnly || !Bitmap) return pages;
  // The size limits are checked before any allocation. A refusal or a partial read sets aborting
  // but still answers the page count.
  if (!ReaderSizeAllowed(layout.Width, layout.Height) ||
      !ReadPixels(tiff, layout, client->Size(), *Bitmap, Mask, Progress, Params))
    Progress.SetAborting();
  return pages;
}
