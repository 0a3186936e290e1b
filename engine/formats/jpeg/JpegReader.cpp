/*
 * Decodes a JPEG datastream with libjpeg-turbo into the engine bitmap and fills the parameter
 * record with its size, colour space, resolution and metadata. LoadJpeg finds the JPEG start with
 * ProbeJpeg and can gather the ICC profile with ReadIccFromJpeg. It then reads the header, after
 * an optional separate tables stream, and picks output colour space, DCT method and scale through
 * ChooseOutput and ScaleDenominator. Rows are read one at a time, going through PlaceRow wherever
 * the library's output layout differs from the bitmap's. The finish lambda runs after the decode
 * attempt, on exception paths too: it copies the kept markers, finishes the decompression, records
 * warnings and reads IPTC, EXIF and XMP. TJpegDecode owns the library objects so that every exit
 * after its construction releases them.
 */
#include "engine/formats/jpeg/JpegReader.h"

#include <cstring>
#include <map>
#include <vector>

#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/formats/RowsNotReached.h"
#include "engine/formats/jpeg/JpegAdapter.h"
#include "engine/formats/jpeg/JpegExif.h"
#include "engine/metadata/ExifBlock.h"
#include "engine/metadata/ExifOrientation.h"
#include "engine/metadata/ICC.h"
#include "engine/metadata/RowColorSpace.h"
#include "platform/graphics/ReaderLimits.h"
#include "platform/rtl/Arith.h"

namespace {

constexpr Byte APP0 = 0xE0, APP1 = 0xE1, APP2 = 0xE2, APP13 = 0xED;
// Working memory of the library (the coefficient buffers of multi-scan files).
constexpr long MaxJpegWorkMemory = 1L << 30;

// The 5 compared bytes include the string's terminating zero, so "JFIF" must be followed by a 0
// byte; payloads shorter than 5 bytes are rejected before any compare.
bool IsJfifPayload(const Byte* Data, unsigned Size) { return Size >= 5 && std::memcmp(Data, "JFIF", 5) == 0; }

// The markers the library kept, in file order, without the JFIF header.
void CopyMarkers(jpeg_decompress_struct& Cinfo, TMXORVMarkerList& Markers) {
  Markers.Clear();
  // Only the first JFIF APP0 is dropped; a later one, or an APP0 with another identifier, is
  // copied like any other marker.
  bool jfifDropped = false;
  for (jpeg_saved_marker_ptr m = Cinfo.marker_list; m; m = m->next) {
    if (!jfifDropped && m->marker == APP0 && IsJfifPayload(m->data, m->data_length)) {
      jfifDropped = true;
      continue;
    }
    // data_length is the saved length, which jpeg_save_markers in LoadJpeg caps at 0xFFFF bytes.
    Markers.AddMarker(m->marker, m->data, Integer(m->data_length));
  }
}

// The IPTC, EXIF and XMP of the kept markers into the record.
void ReadMarkerMetadata(TMXORVBitmap* Bitmap, TIOParamsVals& Params) {
  TMXORVMarkerList& markers = Params.JpegMarkers;
  // IndexOf gives a negative index when the list holds no such marker, so a file without APP13 or
  // APP1 leaves IPTC and EXIF untouched.
  const Integer iptc = markers.IndexOf(APP13);
  if (iptc >= 0) Params.IptcInfo.LoadFromBuffer(markers.GetData(iptc), markers.GetSize(iptc));
  const Integer exif = markers.IndexOf(APP1);
  if (exif >= 0) {
    // The JFIF resolution set by ReadDensity is saved before the EXIF parse so it can be put back
    // below.
    const Integer jfifX = Params.DpiX, jfifY = Params.DpiY;
    bool parsed = false;
    try {
      parsed = ParseExifBlock(markers.GetData(exif), markers.GetSize(exif), Params);
    } catch (const std::exception&) {
      parsed = false;  // a broken EXIF block only loses the EXIF data
    }
    if (parsed) {
      // A JFIF density of 1 x 1 gives way to the EXIF resolution. EXIF unit 3 is centimetres:
      // 28.35 per cm becomes Trunc(28.35 * 2.54) = Trunc(72.009) = 72 dpi. Any other density keeps
      // the JFIF values.
      if (jfifX == 1 && jfifY == 1) {
        const double factor = Params.ExifResolutionUnit == 3 ? 2.54 : 1;
        Params.SetDpiX(Integer(Trunc(Params.ExifXResolution * factor)));
        Params.SetDpiY(Integer(Trunc(Params.ExifYResolution * factor)));
      } else {
        Params.SetDpiX(jfifX);
        Params.SetDpiY(jfifY);
      }
      // Rotation needs both a parsed EXIF block and a bitmap; a header-only call with a null
      // bitmap only fills the record.
      if (Params.JpegAutoRotate && Bitmap) ApplyExifOrientation(*Bitmap, Params.ExifOrientation);
    }
  }
  // XMP is taken from the first APP1 that holds an XMP packet, which can be a different APP1 from
  // the EXIF one found above.
  for (Integer i = 0; i < markers.Count(); ++i) {
    if (markers.GetMarker(i) == APP1 && FindXmpPacket(markers.GetData(i), markers.GetSize(i))) {
      ReadXmpMarker(markers.GetData(i), markers.GetSize(i), Params);
      break;
    }
  }
}

// Everything one decode holds; the destructor releases the library's objects in every case.
struct TJpegDecode {
  jpeg_decompress_struct Cinfo;
  TJpegErrorManager Err;
  bool Created = false;

  ~TJpegDecode() {
    if (Created) jpeg_destroy_decompress(&Cinfo);
    JpegFreeStreamSource(&Cinfo);
  }
};

// The decoder's output format for the stored colour space; false for one the engine does not
// know (the library then decides).
void ChooseOutput(jpeg_decompress_struct& C, TIOParamsVals& Params, const TJpegReadOptions& Options) {
  // RGB and YCbCr come out as JCS_EXT_BGR, the byte order of the engine's 24-bit rows. Gray stays
  // one component only for the native format, and YCbCr stays unconverted only with KeepYCbCr.
  // CMYK and YCCK both come out as CMYK. An unlisted stored space leaves both the library's output
  // choice and the record's colour fields unchanged.
  switch (C.jpeg_color_space) {
    case JCS_GRAYSCALE:
      Params.JpegColorSpace = jcGray;
      Params.SamplesPerPixel = 1;
      C.out_color_space = Params.NativePixelFormat ? JCS_GRAYSCALE : JCS_EXT_BGR;
      break;
    case JCS_RGB:
      Params.JpegColorSpace = jcRGB;
      Params.SamplesPerPixel = 3;
      C.out_color_space = JCS_EXT_BGR;
      break;
    case JCS_YCbCr:
      Params.JpegColorSpace = jcYCbCr;
      Params.SamplesPerPixel = 3;
      C.out_color_space = Options.KeepYCbCr ? JCS_YCbCr : JCS_EXT_BGR;
      break;
    case JCS_CMYK:
      Params.JpegColorSpace = jcCMYK;
      Params.SamplesPerPixel = 4;
      C.out_color_space = JCS_CMYK;
      break;
    case JCS_YCCK:
      Params.JpegColorSpace = jcYCbCrK;
      Params.SamplesPerPixel = 4;
      C.out_color_space = JCS_CMYK;
      break;
    default:
      break;
  }
  // JpegDctMethod values other than 0, 1 and 2 keep the library's default method.
  switch (Params.JpegDctMethod) {
    case 0:
      C.dct_method = JDCT_ISLOW;
      break;
    case 1:
      C.dct_method = JDCT_IFAST;
      break;
    case 2:
      C.dct_method = JDCT_FLOAT;
      break;
    default:
      break;
  }
}

// Resolution from the JFIF density: units 0 and 1 as they are, dots per centimetre times 2.54.
void ReadDensity(const jpeg_decompress_struct& C, TIOParamsVals& Params) {
  // Unit 0 (aspect ratio only) is stored as if it were dpi. 28 dots per cm gives Trunc(71.12) =
  // 71. A unit above 2 leaves the record's resolution as it was.
  if (C.density_unit == 0 || C.density_unit == 1) {
    Params.SetDpiX(C.X_density);
    Params.SetDpiY(C.Y_density);
  } else if (C.density_unit == 2) {
    Params.SetDpiX(Integer(Trunc(C.X_density * 2.54)));
    Params.SetDpiY(Integer(Trunc(C.Y_density * 2.54)));
  }
}

// JpegScale 1 to 4 pick 1/1, 1/2, 1/4 or 1/8. For 0, the largest reduction whose integer-divided
// size still covers the requested Width x Height is chosen. For example, 4000 x 3000 asked at 600
// x 400 gives 4000/8 = 500 < 600, then 1000 x 750 at 4, so the denominator is 4. No request, no
// fit or any other value gives 1.
Integer ScaleDenominator(const jpeg_decompress_struct& C, const TIOParamsVals& Params) {
  switch (Params.JpegScale) {
    case 1:
      return 1;
    case 2:
      return 2;
    case 3:
      return 4;
    case 4:
      return 8;
    case 0:
      if (Params.Width > 0 && Params.Height > 0) {
        for (Integer d : {8, 4, 2}) {
          if (Integer(C.image_width) / d >= Params.Width && Integer(C.image_height) / d >= Params.Height) return d;
        }
      }
      return 1;
    default:
      return 1;
  }
}

TMXORVPixelFormat TargetFormat(const jpeg_decompress_struct& C, const TIOParamsVals& Params) {
  // Without NativePixelFormat every output ends as 24-bit RGB. ieNoFormat, for an output space not
  // listed, makes LoadJpeg abort before allocating.
  if (!Params.NativePixelFormat) return ie24RGB;
  switch (C.out_color_space) {
    case JCS_GRAYSCALE:
      return ie8g;
    case JCS_CMYK:
      return ieCMYK;
    case JCS_EXT_BGR:
    case JCS_YCbCr:
      return ie24RGB;
    default:
      return ieNoFormat;
  }
}

// One decoded row into the scanline: Row holds the library's output (straight in the scanline
// where no conversion is needed).
void PlaceRow(const jpeg_decompress_struct& C, Byte* Row, Byte* Scanline, TMXORVPixelFormat Format,
              const TJpegReadOptions& Options, TIOParamsVals& Params) {
  const Integer width = Integer(C.output_width);
  // Equal pointers mean LoadJpeg decoded straight into the scanline, so nothing is left to place.
  if (Row == Scanline) return;
  if (C.out_color_space == JCS_CMYK) {
    // Inversion happens in the row buffer before either the copy or the conversion. Conversion to
    // BGR goes through the record's colour profiles.
    if (Options.InvertCMYK) InvertBytes(Row, width * 4);
    if (Format == ieCMYK) {
      std::memcpy(Scanline, Row, std::size_t(width) * 4);
    } else {
      const TRowColorProfiles profiles = RowColorProfilesOf(Params);
      RowColorConverter(Row, rcCMYK, Scanline, rcBGR, width, &profiles);
    }
    return;
  }
  // Gray into a 24-bit row when the library did not expand it, or an unknown colour space:
  // its first component as gray, or its first three as red, green and blue.
  const Integer n = C.out_color_components;
  TRGB* out = reinterpret_cast<TRGB*>(Scanline);
  for (Integer x = 0; x < width; ++x) {
    const Byte* p = Row + std::size_t(x) * std::size_t(n);
    out[x] = n >= 3 ? MakeRGB(p[0], p[1], p[2]) : MakeRGB(p[0], p[0], p[0]);
  }
}

}  // namespace

Int64 ProbeJpeg(TStream& Stream) {
  const Int64 start = Stream.Position();
  // 102 bytes let a start found at offset 99 still supply its three bytes. The i + 3 <= got test
  // keeps a short read at the stream's end from being matched past its data.
  Byte buffer[102];
  const Int64 got = Stream.Read(buffer, sizeof buffer);
  Stream.SetPosition(start);
  for (Int64 i = 0; i < 100 && i + 3 <= got; ++i) {
    if (buffer[i] == 0xFF && buffer[i + 1] == 0xD8 && buffer[i + 2] == 0xFF) return start + i;
  }
  return -1;
}

void ReadIccFromJpeg(TStream& Stream, TIOParamsVals& Params) {
  const Int64 start = Stream.Position();
  // Keyed by sequence number, the map joins chunks in ascending order whatever their file order; a
  // repeated number replaces the earlier chunk.
  std::map<Integer, std::vector<Byte>> chunks;
  try {
    TMXORVBufferedReadStream in(Stream, 8192);
    // The count in the first ICC chunk becomes the expected total, and chunks that claim another
    // count are ignored.
    Integer expected = -1;
    Byte b;
    while (in.Read(&b, 1) == 1) {
      // The scan looks at single bytes for 0xFF, so entropy data after SOS is passed over byte by
      // byte. 0xFF 0x00 stuffing and RSTn match no branch and scanning goes on.
      if (b != 0xFF) continue;
      if (in.Read(&b, 1) < 1) break;
      if (b == APP2) {
        Byte length[2];
        if (in.Read(length, 2) < 2) break;
        // The big-endian length includes its own two bytes; a length below 2 cannot hold a segment
        // and is passed over.
        const Integer n = length[0] << 8 | length[1];
        if (n < 2) continue;
        std::vector<Byte> segment(std::size_t(n - 2));
        if (in.Read(segment.data(), n - 2) < n - 2) break;
        // A chunk needs its 14 header bytes and a sequence number within the count.
        if (segment.size() < 14 || std::memcmp(segment.data(), "ICC_PROFILE", 12) != 0) continue;
        const Integer sequence = segment[12], count = segment[13];
        if (expected < 0) expected = count;
        if (sequence == 0 || sequence > count || count != expected) continue;
        chunks[sequence].assign(segment.begin() + 14, segment.end());
        // Reading stops once there are as many distinct sequence numbers as the expected count.
        if (Integer(chunks.size()) >= expected) break;
      } else if (b == 0xC4 || b == 0xC8 || b == 0xCC || (b >= 0xDA && b <= 0xFE)) {
        if (!JpegSkipSegment(in)) break;
      } else if ((b >= 0xC0 && b <= 0xCF) || b == JPEG_EOI) {
        break;
      }
    }
  } catch (const std::exception&) {
    // What was read before the stream failed still counts.
  }
  // A set with missing sequence numbers is still joined from the chunks found.
  if (!chunks.empty()) {
    std::vector<Byte> profile;
    for (const auto& [sequence, data] : chunks) profile.insert(profile.end(), data.begin(), data.end());
    Params.GetInputICC()->LoadFromBuffer(profile.data(), Integer(profile.size()));
  }
  // The position is restored after a stream failure as well, since the catch above lets control
  // reach here.
  Stream.SetPosition(start);
}

void LoadJpeg(TStream& Stream, TStream* Tables, TMXORVBitmap* Bitmap, TIOParamsVals& Params,
              TMXORVProgressRec& Progress, const TJpegReadOptions& Options) {
  TAbortingByte* aborting = Progress.Aborting;
  const Int64 start = Stream.Position();
  // Thumbnail-only reading first runs LoadJpeg again as a header-and-metadata pass, which parses
  // EXIF and fills ExifThumbnail. When that pass yields a thumbnail, it becomes the bitmap and
  // nothing else is decoded.
  if (Params.JpegExifThumbnailOnly) {
    if (Params.ExifThumbnail) Params.ExifThumbnail->FreeImage(true);
    Params.SetThumbnailOnly(0);
    // The requested size is saved because the ParamsOnly pass overwrites Width and Height with the
    // stored size; without a thumbnail it is restored so ScaleDenominator sees the request.
    const Integer width = Params.Width, height = Params.Height;
    TJpegReadOptions metadataOnly = Options;
    metadataOnly.ParamsOnly = true;
    metadataOnly.ReadMetadata = true;
    metadataOnly.ReadIcc = false;
    LoadJpeg(Stream, Tables, Bitmap, Params, Progress, metadataOnly);
    Stream.SetPosition(start);
    Params.SetThumbnailOnly(1);
    if (Params.ExifThumbnail && !Params.ExifThumbnail->IsEmpty()) {
      if (Bitmap) Bitmap->Assign(Params.ExifThumbnail.get());
      return;
    }
    Params.Width = width;
    Params.Height = height;
  }

  Params.JpegWarningCount = 0;
  Params.JpegWarningCode = 0;
  // Returning without the finish step: no decompressor exists yet, so only the aborting byte
  // reports the failure.
  const Int64 at = ProbeJpeg(Stream);
  if (at < 0) {
    Progress.SetAborting();
    return;
  }
  Stream.SetPosition(at);
  if (Options.ReadIcc) ReadIccFromJpeg(Stream, Params);
  // Computed after the optional ICC read, so a profile found just now counts.
  const bool colorManaged = Params.InputICC() && ColorManagementEnabled;

  TJpegDecode d;
  std::memset(&d.Cinfo, 0, sizeof d.Cinfo);
  JpegInitErrorManager(d.Err, aborting);
  d.Cinfo.err = &d.Err.Pub;
  jpeg_decompress_struct& c = d.Cinfo;
  TJpegErrorManager& err = d.Err;
  // A failed create returns before Created is set, so the destructor skips
  // jpeg_destroy_decompress.
  if (!JpegGuard(err, [&] { jpeg_CreateDecompress(&c, JPEG_LIB_VERSION, sizeof c); })) return;
  d.Created = true;
  c.mem->max_memory_to_use = MaxJpegWorkMemory;

  std::vector<Byte> rowBuffer;
  bool decoded = false;
  // The final part of the read runs whatever happened before it.
  auto finish = [&] {
    CopyMarkers(c, Params.JpegMarkers);
    // When the input profile's transform is ready, the APP2 markers are removed from the saved
    // list, so SaveJpeg does not write the profile again with the record's markers. Deleting from
    // the end keeps the unvisited indexes valid.
    if (Options.DropProfileMarkers && colorManaged && Params.InputICC()->IsTransformReady()) {
      Params.InputICC()->FreeTransform();
      for (Integer i = Params.JpegMarkers.Count() - 1; i >= 0; --i)
        if (Params.JpegMarkers.GetMarker(i) == APP2) Params.JpegMarkers.Delete(i);
    }
    // jpeg_finish_decompress runs only after jpeg_start_decompress succeeded and without an abort.
    // The error manager stops watching the aborting byte during it.
    if (decoded && !(aborting && *aborting)) {
      err.Aborting = nullptr;
      JpegGuard(err, [&] { jpeg_finish_decompress(&c); });
    }
    if (err.Pub.num_warnings > 0) {
      Params.JpegWarningCount = Integer(err.Pub.num_warnings);
      Params.JpegWarningCode = err.Pub.last_jpeg_message;
    }
    // Metadata is read after the markers are copied, so it always sees this decode's markers, even
    // in the ParamsOnly pass where decoding stopped at the header.
    if (Options.ReadMetadata) ReadMarkerMetadata(Bitmap, Params);
  };

  try {
    bool ok = true;
    // The tables stream is read with require_image FALSE, which takes only its tables; its failure
    // leaves ok false and skips the main header.
    if (Tables && Tables != &Stream) {
      JpegInstallStreamSource(&c, *Tables, aborting);
      ok = JpegGuard(err, [&] { jpeg_read_header(&c, FALSE); });
    }
    JpegInstallStreamSource(&c, Stream, aborting);
    ok = ok && !(aborting && *aborting) && JpegGuard(err, [&] {
           jpeg_save_markers(&c, JPEG_COM, 0xFFFF);
           // COM and all sixteen APPn markers are kept whole, up to 0xFFFF bytes, for CopyMarkers.
           for (int m = 0; m < 16; ++m) jpeg_save_markers(&c, JPEG_APP0 + m, 0xFFFF);
           jpeg_read_header(&c, TRUE);
         });
    if (ok) {
      Params.BitsPerSample = 8;
      ChooseOutput(c, Params, Options);
      ReadDensity(c, Params);
      Params.FreePalette();
      Params.JpegProgressive = c.progressive_mode ? 1 : 0;
      Params.JpegOriginalWidth = Integer(c.image_width);
      Params.JpegOriginalHeight = Integer(c.image_height);
      const Integer d1 = ScaleDenominator(c, Params);
      Params.JpegScaleUsed = d1;
      c.scale_num = 1;
      c.scale_denom = unsigned(d1);
      // ParamsOnly reports the stored size rather than the scaled one. Setting ok to false skips
      // every later library step; only finish still runs.
      if (Options.ParamsOnly) {
        Params.Width = Integer(c.image_width);
        Params.Height = Integer(c.image_height);
        ok = false;
      }
    }
    ok = ok && JpegGuard(err, [&] { jpeg_calc_output_dimensions(&c); });
    // Both the scaled output size and the stored pixel count are checked: the count against the
    // bytes the stream holds from the JPEG start on.
    if (ok && (!ReaderSizeAllowed(c.output_width, c.output_height) ||
               !ReaderDataCanFill(Int64(c.image_width) * c.image_height, Stream.Size() - at, MaxJpegPixelsPerByte))) {
      Progress.SetAborting();
      ok = false;
    }
    ok = ok && JpegGuard(err, [&] { jpeg_start_decompress(&c); });
    if (ok) {
      decoded = true;
      const Integer width = Integer(c.output_width), height = Integer(c.output_height);
      Params.Width = width;
      Params.Height = height;
      const TMXORVPixelFormat format = TargetFormat(c, Params);
      if (format == ieNoFormat || !Bitmap) {
        Progress.SetAborting();
      } else {
        Bitmap->Allocate(width, height, format);
        // At least 4 bytes per pixel, so the buffer holds a CMYK row even when fewer components
        // are expected.
        rowBuffer.resize(std::size_t(width) * std::size_t(std::max(c.out_color_components, 4)));
        // Straight rows already have the bitmap's layout, so the library writes into the scanline
        // itself and PlaceRow returns at once.
        const bool straight = (format == ie8g && c.out_color_space == JCS_GRAYSCALE) ||
                              (format == ieCMYK && !Options.InvertCMYK) ||
                              (format == ie24RGB && (c.out_color_space == JCS_EXT_BGR || c.out_color_space == JCS_YCbCr));
        // A RowLimit below 0 means every row; a larger limit is capped at the height.
        const Integer limit = Options.RowLimit < 0 ? height : std::min(Options.RowLimit, height);
        const double factor = 100.0 / height;
        Progress.RowCounter = 0;
        Progress.PercentPerRow = factor;
        const bool singleScan = !jpeg_has_multiple_scans(&c);
        // Once the data of a single-scan file run out, the library decodes the band of rows
        // where they did (the blocks after the end made up) and then makes up whole bands:
        // the rows are read to the end of that band.
        const Integer band = c.max_v_samp_factor * c.min_DCT_scaled_size;
        Integer end = limit;
        bool ended = false;
        Integer y = 0;
        const bool inMemory = straight && Bitmap->Location() == ieMemory;
        while (Integer(c.output_scanline) < height && y < end) {
          Byte* scanline = Bitmap->Scanline(y);
          JSAMPROW row = straight ? scanline : rowBuffer.data();
          // The rows lie bottom-up in memory, which the hardware does not foresee.
          if (inMemory && y + 1 < height) {
            const Byte* next = Bitmap->Scanline(y + 1);
            // The prefetch asks for write access, as the next scanline is about to be filled.
            for (Integer i = 0; i < Bitmap->RowLen(); i += 64) __builtin_prefetch(next + i, 1);
          }
          JDIMENSION got = 0;
          if (!JpegGuard(err, [&] { got = jpeg_read_scanlines(&c, &row, 1); })) break;
          // Zero rows returned means the library can give no more, which ends the loop without an
          // error.
          if (got == 0) break;
          PlaceRow(c, row, scanline, format, Options, Params);
          y += Integer(got);
          Progress.RowCounter += Integer(got);
          Progress.Report(Integer(Trunc(Progress.RowCounter * factor)));
          if (aborting && *aborting) break;
          if (singleScan && !ended && JpegSourceEnded(&c)) {
            ended = true;
            // output_iMCU_row times the band height cuts the read at the band where data ran out.
            // For example, iMCU row 5 with 16-row bands stops at row 80.
            end = std::min<Integer>(end, Integer(c.output_iMCU_row) * band);
          }
        }
        // Fewer rows than the limit marks the read as failed. The rows not reached are cleared so
        // they hold no leftover memory.
        if (y < limit) Progress.SetAborting();
        ClearRowsNotReached(*Bitmap, y, height);
      }
    }
    // Data that ended early, or entropy data the library had to skip over, is a damaged file.
    if (!Options.ParamsOnly && (JpegSourceEnded(&c) || err.CorruptData)) Progress.SetAborting();
  } catch (...) {
    // On an exception the finish step still copies markers and metadata before the exception goes
    // on to the caller.
    finish();
    throw;
  }
  finish();
}
