/*
 * Compresses an engine bitmap with libjpeg-turbo into a stream. SaveJpeg works on a 24-bit copy
 * when the bitmap has another format, and sets up the compressor from the record: colour space,
 * density, DCT method, quality and progression. It writes the record's saved markers after
 * jpeg_start_compress and before any row, then feeds rows one at a time, converting to CMYK in a
 * row buffer when a CMYK space is asked for. TJpegEncode releases the destination and the
 * compressor on every exit after its construction.
 */
#include "engine/formats/jpeg/JpegWriter.h"

#include <cstring>
#include <memory>
#include <vector>

#include "engine/bitmap/Bitmap.h"
#include "engine/formats/jpeg/JpegAdapter.h"
#include "engine/metadata/ExifBlock.h"
#include "engine/metadata/RowColorSpace.h"
#include "platform/rtl/Arith.h"

namespace {

constexpr Byte APP1 = 0xE1, APP14 = 0xEE;

// Any other value, jcRGB among them, writes RGB components.
J_COLOR_SPACE WrittenColorSpace(Byte ColorSpace) {
  switch (ColorSpace) {
    case jcGray:
      return JCS_GRAYSCALE;
    case jcYCbCr:
      return JCS_YCbCr;
    case jcCMYK:
      return JCS_CMYK;
    case jcYCbCrK:
      return JCS_YCCK;
    default:
      return JCS_RGB;
  }
}

// The compressor and its destination, released in every case.
struct TJpegEncode {
  jpeg_compress_struct Cinfo;
  TJpegErrorManager Err;
  bool Created = false;

  // The destination is released before the compressor; Created keeps a compressor whose creation
  // failed from being destroyed.
  ~TJpegEncode() {
    JpegFreeStreamDest(&Cinfo);
    if (Created) jpeg_destroy_compress(&Cinfo);
  }
};

}  // namespace

void SaveJpeg(TStream& Stream, TMXORVBitmap& Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress) {
  std::unique_ptr<TMXORVBitmap> converted;
  TMXORVBitmap* source = &Bitmap;
  // The original bitmap is never changed: other formats are converted on a copy owned by
  // converted.
  if (Bitmap.PixelFormat() != ie24RGB) {
    converted = std::make_unique<TMXORVBitmap>();
    converted->Assign(&Bitmap);
    converted->SetPixelFormat(ie24RGB);
    source = converted.get();
  }
  const Integer width = source->Width(), height = source->Height();
  if (width <= 0 || height <= 0) {
    Progress.SetAborting();
    return;
  }

  TJpegEncode e;
  std::memset(&e.Cinfo, 0, sizeof e.Cinfo);
  JpegInitErrorManager(e.Err, Progress.Aborting);
  e.Cinfo.err = &e.Err.Pub;
  jpeg_compress_struct& c = e.Cinfo;
  TJpegErrorManager& err = e.Err;
  // Library errors become an exception carrying the library's message text for its last message
  // code.
  auto fail = [&] { throw EIEJpegException(JpegMessageText(err.Pub.msg_code)); };

  if (!JpegGuard(err, [&] { jpeg_CreateCompress(&c, JPEG_LIB_VERSION, sizeof c); })) fail();
  e.Created = true;
  JpegSetStreamDest(&c, Stream, Progress.Aborting);
  // A destination that could not start sets the aborting byte, and the function returns without
  // compressing.
  if (Progress.IsAborting()) return;

  const bool cmyk = Params.JpegColorSpace == jcCMYK || Params.JpegColorSpace == jcYCbCrK;
  c.image_width = JDIMENSION(width);
  c.image_height = JDIMENSION(height);
  // The bitmap's blue-green-red rows go to the library as they are.
  c.input_components = cmyk ? 4 : 3;
  c.in_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
  // A resolution of 0 in the record is written as the engine's default.
  const Integer dpiX = Params.DpiX == 0 ? DefaultDpiX : Params.DpiX;
  const Integer dpiY = Params.DpiY == 0 ? DefaultDpiY : Params.DpiY;
  const bool configured = JpegGuard(err, [&] {
    jpeg_set_defaults(&c);
    jpeg_set_colorspace(&c, WrittenColorSpace(Params.JpegColorSpace));
    c.density_unit = 1;
    c.X_density = UINT16(dpiX);
    c.Y_density = UINT16(dpiY);
    switch (Params.JpegDctMethod) {
      case 0:
        c.dct_method = JDCT_ISLOW;
        break;
      case 1:
        c.dct_method = JDCT_IFAST;
        break;
      case 2:
        c.dct_method = JDCT_FLOAT;
        break;
      default:
        break;
    }
    c.optimize_coding = Params.JpegOptimize ? TRUE : FALSE;
    c.smoothing_factor = Params.JpegSmoothing;
    jpeg_set_quality(&c, Params.JpegQuality, TRUE);
    // jpeg_set_colorspace turns the JFIF header off for CMYK, so it is turned on again here; YCCK
    // stays without one.
    if (Params.JpegColorSpace == jcCMYK) c.write_JFIF_header = TRUE;
    if (Params.JpegProgressive) jpeg_simple_progression(&c);
    // TRUE writes all tables. The markers below must come after this call and before the first
    // scanline.
    jpeg_start_compress(&c, TRUE);
  });
  if (!configured) fail();

  TMXORVMarkerList& markers = Params.JpegMarkers;
  markers.Sort();
  bool exifWritten = false;
  for (Integer i = 0; i < markers.Count(); ++i) {
    // Saved Adobe APP14 markers are dropped, since the library writes its own where the colour
    // space needs one.
    if (markers.GetMarker(i) == APP14) continue;
    const Byte code = markers.GetMarker(i);
    const Byte* data = markers.GetData(i);
    const unsigned size = unsigned(markers.GetSize(i));
    // A file holds one EXIF block (readers take a second for a malformed one): the first of
    // the sorted list.
    const bool exif = code == APP1 && IsExifHeader(data, Integer(size));
    // exifWritten turns true at the first EXIF APP1 and stays so; APP1 markers without an EXIF
    // header, such as XMP, are all written.
    if (exif && exifWritten) continue;
    exifWritten = exifWritten || exif;
    if (!JpegGuard(err, [&] { jpeg_write_marker(&c, code, data, size); })) fail();
  }

  // The buffer is only needed, and only sized, for CMYK output.
  std::vector<Byte> rowBuffer(cmyk ? std::size_t(width) * 4 : 0);
  const double factor = 100.0 / height;
  Progress.RowCounter = 0;
  Progress.PercentPerRow = factor;
  Integer y = 0;
  const bool inMemory = source->Location() == ieMemory;
  while (Integer(c.next_scanline) < height) {
    Byte* scanline = source->Scanline(y);
    JSAMPROW row = scanline;
    if (cmyk) {
      // The engine's CMYK by the plain formula: the profiles take no part in writing.
      RowColorConverter(scanline, rcBGR, rowBuffer.data(), rcCMYK, width, nullptr);
      row = rowBuffer.data();
    }
    // The rows lie bottom-up in memory, which the hardware does not foresee; ask for the next one.
    if (inMemory && y + 1 < height) {
      const Byte* next = source->Scanline(y + 1);
      for (Integer i = 0; i < source->RowLen(); i += 64) __builtin_prefetch(next + i);
    }
    JDIMENSION written = 0;
    if (!JpegGuard(err, [&] { written = jpeg_write_scanlines(&c, &row, 1); })) fail();
    y += Integer(written);
    Progress.RowCounter += Integer(written);
    Progress.Report(Integer(Trunc(Progress.RowCounter * factor)));
    // Zero rows written means the library took nothing, and the loop stops instead of spinning on
    // the same row.
    if (Progress.IsAborting() || written == 0) break;
  }
  // An aborted write leaves the file unfinished: jpeg_finish_compress runs only without abort.
  if (!Progress.IsAborting() && !JpegGuard(err, [&] { jpeg_finish_compress(&c); })) fail();
}
