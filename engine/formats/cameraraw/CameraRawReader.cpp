/*
 * Drives LibRaw over an engine stream. The EXIF of an embedded TIFF structure is read first and
 * the stream position restored; a TRawDataSource then feeds LibRaw, whose error and progress
 * handlers report through a TRawSession. Once the file is open, the camera name and sizes are
 * known. The reader then either stops with the sizes, takes the embedded thumbnail, or checks
 * limits, scales red and blue, and develops. Options are set before opening, and the white-balance
 * multipliers after it, since they come from the file's colour data.
 */
#include "engine/formats/cameraraw/CameraRawReader.h"

#include <libraw/libraw.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/formats/cameraraw/RawDataSource.h"
#include "engine/formats/jpeg/JpegExif.h"
#include "engine/formats/jpeg/JpegReader.h"
#include "engine/metadata/ExifBlock.h"
#include "platform/graphics/ReaderLimits.h"

namespace {

// What LibRaw's handlers of one instance report.
struct TRawSession {
  // Set by LoadCameraRaw; the progress handler reports through it.
  TMXORVProgressRec* Progress = nullptr;
  // Set by the data error handler and checked only after developing, so a damaged file still
  // yields what was decoded.
  bool DataError = false;
};

void OnMemoryError(void*, const char*, const char*) {}

void OnDataError(void* Data, const char*, const int) { static_cast<TRawSession*>(Data)->DataError = true; }

int OnProgress(void* Data, LibRaw_progress Stage, int, int) {
  auto* session = static_cast<TRawSession*>(Data);
  Integer step = 0;
  // For a single-bit stage, step is that bit's position: a stage of 16 gives step 4 and 20
  // percent, capped at 95.
  for (unsigned v = unsigned(Stage) & LIBRAW_PROGRESS_THUMB_MASK; v > 1; v >>= 1) ++step;
  session->Progress->Report(std::min<Integer>(95, 5 * step));
  // Not zero stops the library.
  return session->Progress->IsAborting() ? 1 : 0;
}

void SetOptions(LibRaw& Raw, const TIOParamsVals& Params) {
  libraw_output_params_t& o = Raw.imgdata.params;
  // Values of zero or less keep LibRaw's defaults, as with the brightness and black level below.
  if (Params.RawGamma > 0) o.gamm[0] = Params.RawGamma;
  if (Params.RawBrightness > 0) o.bright = float(Params.RawBrightness);
  // 0 selects LibRaw's bilinear interpolation, -1 its default.
  o.user_qual = Params.RawQuickInterpolate ? 0 : -1;
  o.use_auto_wb = Params.RawUseAutoWB != 0;
  o.use_camera_wb = Params.RawUseCameraWB != 0;
  o.four_color_rgb = Params.RawFourColorRGB != 0;
  o.half_size = Params.RawHalfSize != 0;
  // Any value other than 16 gives 8-bit output.
  o.output_bps = Params.RawOutputBitsPerSample == 16 ? 16 : 8;
  o.user_black = Params.RawUserBlack > 0 ? Params.RawUserBlack : -1;
}

// The red and blue scales over the white balance the file gives; known once the file is open.
void ScaleRedAndBlue(LibRaw& Raw, const TIOParamsVals& Params) {
  const double red = Params.RawRedScale, blue = Params.RawBlueScale;
  // Nothing to do for unit scales, a non-positive scale, or auto white balance.
  if ((red == 1 && blue == 1) || red <= 0 || blue <= 0 || Params.RawUseAutoWB) return;
  const libraw_colordata_t& c = Raw.imgdata.color;
  // Uses the camera's multipliers only when asked for and all three are positive; otherwise the
  // daylight ones.
  const float* base = Params.RawUseCameraWB && c.cam_mul[0] > 0 && c.cam_mul[1] > 0 && c.cam_mul[2] > 0 ? c.cam_mul
                                                                                                      : c.pre_mul;
  if (base[0] <= 0 || base[1] <= 0 || base[2] <= 0) return;
  float* mul = Raw.imgdata.params.user_mul;
  // With pre_mul of 2.0, 1.0, 1.5 and RawRedScale 1.1, red becomes 2.2 while green stays. The
  // second green falls back to the first when the file gives none.
  mul[0] = float(base[0] * red);
  mul[1] = base[1];
  mul[2] = float(base[2] * blue);
  mul[3] = base[3] > 0 ? base[3] : base[1];
}

// The EXIF fields of the TIFF structure inside the file, if it holds one.
void ReadEmbeddedExif(TStream& Stream, TIOParamsVals& Params) {
  // The TIFF header's offset counts from here. The position is then restored so that the data
  // source built next starts at the same place.
  const Int64 start = Stream.Position();
  const Int64 at = FindEmbeddedTiffHeader(Stream);
  if (at >= 0) {
    Stream.SetPosition(start + at);
    ReadExifFromEmbeddedTiff(Stream, Params);
  }
  Stream.SetPosition(start);
}

std::string CameraName(const libraw_iparams_t& Id) {
  // The fields need not be nul-terminated within their arrays, hence strnlen.
  const std::string make(Id.make, strnlen(Id.make, sizeof Id.make));
  const std::string model(Id.model, strnlen(Id.model, sizeof Id.model));
  // The space goes in only when both parts are present.
  return make.empty() || model.empty() ? make + model : make + " " + model;
}

// The embedded thumbnail into Target; false when there is none it can read.
bool ReadThumbnail(LibRaw& Raw, TMXORVBitmap& Target) {
  if (Raw.unpack_thumb() != LIBRAW_SUCCESS) return false;
  const libraw_thumbnail_t& t = Raw.imgdata.thumbnail;
  if (!t.thumb) return false;
  if (t.tformat == LIBRAW_THUMBNAIL_JPEG) {
    TMXORVMemStream stream(t.thumb, Int64(t.tlength));
    TIOParamsVals params(nullptr);
    // A separate aborting byte and progress record keep a bad thumbnail from aborting the main
    // load.
    TAbortingByte aborting{0};
    TMXORVProgressRec progress;
    progress.Aborting = &aborting;
    TJpegReadOptions options;
    options.ReadMetadata = false;
    LoadJpeg(stream, nullptr, &Target, params, progress, options);
    return !aborting && !Target.IsEmpty();
  }
  const Integer width = t.twidth, height = t.theight;
  // Bitmap thumbnails must have 3 colours, fit the limits, and hold at least width x height x 3
  // bytes.
  if (t.tformat != LIBRAW_THUMBNAIL_BITMAP || t.tcolors != 3 || !ReaderSizeAllowed(width, height) ||
      Int64(t.tlength) < Int64(width) * height * 3)
    return false;
  Target.Allocate(width, height, ie24RGB);
  const Byte* rgb = reinterpret_cast<const Byte*>(t.thumb);
  for (Integer y = 0; y < height; ++y, rgb += std::size_t(width) * 3) {
    Byte* out = Target.Scanline(y);
    for (Integer x = 0; x < width; ++x) {
      // LibRaw gives red, green, blue; ie24RGB rows hold blue first.
      out[3 * x] = rgb[3 * x + 2];
      out[3 * x + 1] = rgb[3 * x + 1];
      out[3 * x + 2] = rgb[3 * x];
    }
  }
  return true;
}

void DescribePicture(TMXORVBitmap& Bitmap, TIOParamsVals& Params) {
  Params.Width = Bitmap.Width();
  Params.Height = Bitmap.Height();
  // ieRGB48 exactly when Develop took 16-bit output.
  Params.BitsPerSample = Bitmap.PixelFormat() == ieRGB48 ? 16 : 8;
  Params.SamplesPerPixel = 3;
}

struct TProcessedImageDeleter {
  // The processed image is LibRaw's allocation and goes back through dcraw_clear_mem.
  void operator()(libraw_processed_image_t* Image) const { LibRaw::dcraw_clear_mem(Image); }
};

// The developed picture into Bitmap; false, with Bitmap untouched, when there is none to take.
bool Develop(LibRaw& Raw, TMXORVBitmap& Bitmap) {
  if (Raw.unpack() != LIBRAW_SUCCESS || Raw.dcraw_process() != LIBRAW_SUCCESS) return false;
  int error = 0;
  std::unique_ptr<libraw_processed_image_t, TProcessedImageDeleter> image(Raw.dcraw_make_mem_image(&error));
  // Only a 3-colour bitmap of 8 or 16 bits is accepted.
  if (!image || image->type != LIBRAW_IMAGE_BITMAP || image->colors != 3 || (image->bits != 8 && image->bits != 16))
    return false;
  const Integer width = image->width, height = image->height, bytes = image->bits / 8;
  // The size limit and data length are checked before allocating, so Bitmap stays untouched on
  // failure.
  if (!ReaderSizeAllowed(width, height) || Int64(image->data_size) < Int64(width) * height * 3 * bytes) return false;
  Bitmap.Allocate(width, height, bytes == 2 ? ieRGB48 : ie24RGB);
  const std::size_t rowBytes = std::size_t(width) * 3 * std::size_t(bytes);
  const Byte* row = image->data;
  for (Integer y = 0; y < height; ++y, row += rowBytes) {
    Byte* out = Bitmap.Scanline(y);
    if (bytes == 2) {
      // Red, green and blue words, as TRGB48 holds them.
      std::memcpy(out, row, rowBytes);
    } else {
      for (Integer x = 0; x < width; ++x) {
        out[3 * x] = row[3 * x + 2];
        out[3 * x + 1] = row[3 * x + 1];
        out[3 * x + 2] = row[3 * x];
      }
    }
  }
  return true;
}

}  // namespace

void LoadCameraRaw(TStream& Stream, TMXORVBitmap* Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress,
                   bool ParamsOnly) {
  // Raw files give the record no resolution or palette.
  Params.SetDpiX(0);
  Params.SetDpiY(0);
  Params.FreePalette();
  ReadEmbeddedExif(Stream, Params);
  // The source outlives the library's instance, which reads through it to the end.
  TRawDataSource source(Stream);
  auto raw = std::make_unique<LibRaw>(LIBRAW_OPTIONS_NONE);
  TRawSession session{&Progress};
  raw->set_memerror_handler(OnMemoryError, &session);
  raw->set_dataerror_handler(OnDataError, &session);
  raw->set_progress_handler(OnProgress, &session);
  SetOptions(*raw, Params);
  // A file LibRaw does not open aborts before any bitmap work.
  if (raw->open_datastream(&source) != LIBRAW_SUCCESS) {
    Progress.SetAborting();
    return;
  }
  Params.RawCamera = CameraName(raw->imgdata.idata);
  const libraw_image_sizes_t& sizes = raw->imgdata.sizes;
  if (ParamsOnly || !Bitmap) {
    // Gives the sizes that developing would produce, after half-size and rotation, without
    // unpacking.
    raw->adjust_sizes_info_only();
    Params.Width = sizes.iwidth;
    Params.Height = sizes.iheight;
    Params.BitsPerSample = Params.RawOutputBitsPerSample == 16 ? 16 : 8;
    Params.SamplesPerPixel = 3;
    return;
  }
  if (Params.RawExifThumbnailOnly) {
    if (ReadThumbnail(*raw, *Bitmap))
      DescribePicture(*Bitmap, Params);
    else
      Progress.SetAborting();
    return;
  }
  // Both the raw sensor size and the output size must pass the limits, and the raw pixels must be
  // codable from the file's bytes at MaxJpegPixelsPerByte, all before anything is unpacked.
  if (!ReaderSizeAllowed(sizes.raw_width, sizes.raw_height) || !ReaderSizeAllowed(sizes.width, sizes.height) ||
      !ReaderDataCanFill(Int64(sizes.raw_width) * sizes.raw_height, source.size(), MaxJpegPixelsPerByte)) {
    Progress.SetAborting();
    return;
  }
  // Called after opening, because the multipliers come from the file, and before developing, which
  // uses them.
  ScaleRedAndBlue(*raw, Params);
  if (!Develop(*raw, *Bitmap)) {
    Progress.SetAborting();
    return;
  }
  DescribePicture(*Bitmap, Params);
  if (Params.RawGetExifThumbnail) {
    Params.ExifThumbnail = std::make_unique<TMXORVBitmap>();
    // A thumbnail that cannot be read leaves ExifThumbnail empty instead of aborting.
    if (!ReadThumbnail(*raw, *Params.ExifThumbnail)) Params.ExifThumbnail.reset();
  }
  if (session.DataError) Progress.SetAborting();
}
