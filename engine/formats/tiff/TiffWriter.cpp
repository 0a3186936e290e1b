/*
 * Writes the bitmap as a one-page TIFF through libtiff. MakePlan picks the sample layout,
 * compression and photometric overrides from the pixel format and the record, and converts into a
 * private copy when the format must change. SetLayoutTags and SetRecordTags then set the tags on
 * the TIFF that TTiffClient opened over the stream. WriteRows turns each scanline and its alpha
 * row into libtiff's sample order with MakeRow. The tags must come first, because the row buffer's
 * size and the strip size are derived from them.
 */
#include "engine/formats/tiff/TiffWriter.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/base/BitUtils.h"
#include "engine/formats/tiff/TiffClient.h"
#include "engine/formats/tiff/TiffCompression.h"

namespace {

// SetLayoutTags indexes its bits, samples and photometric tables by these values, so the
// enumerators and the nine table entries must stay in the same order.
enum class TOut { Bilevel, Palette, Gray8, Gray16, Float, RGB8, RGB16, CMYK8, Lab8 };

// Work points either at the caller's bitmap or at Copy, which owns a converted copy so the
// caller's bitmap keeps its format. Work is valid only as long as the plan that may own it.
struct TTiffPlan {
  TOut Out = TOut::RGB8;
  TMXORVBitmap* Work = nullptr;  // the bitmap whose rows are written
  std::unique_ptr<TMXORVBitmap> Copy;
  bool Alpha = false;
  bool MinIsWhite = false;
  bool YCbCr = false;
  std::uint16_t Compression = COMPRESSION_NONE;
};

// When the format already matches, no copy is made. Otherwise the bitmap is copied with Assign and
// the copy's pixel format is changed, so the original is never converted in place.
void UseFormat(TTiffPlan& Plan, TMXORVBitmap& Bitmap, TMXORVPixelFormat Format) {
  Plan.Work = &Bitmap;
  if (Bitmap.PixelFormat() == Format) return;
  Plan.Copy = std::make_unique<TMXORVBitmap>();
  Plan.Copy->Assign(&Bitmap);
  Plan.Copy->SetPixelFormat(Format);
  Plan.Work = Plan.Copy.get();
}

// On the JPEG path Alpha stays false, and every source reduces to 8-bit grey, CMYK or 24-bit RGB.
// For example ie16g with tcJPEG becomes an ie8g copy written as Gray8. ie8p becomes ie24RGB,
// written as YCbCr unless TiffJpegColorSpace is jcRGB.
TTiffPlan MakePlan(TMXORVBitmap& Bitmap, const TIOParamsVals& Params) {
  TTiffPlan plan;
  const Byte compression = Params.TiffCompression;
  const TMXORVPixelFormat format = Bitmap.PixelFormat();
  if (compression == tcJPEG || compression == tcOldJPEG) {
    // libjpeg takes 8-bit grey, RGB or CMYK; JPEG keeps no transparency.
    const bool gray = format == ie1g || format == ie8g || format == ie16g || format == ie32f;
    const TMXORVPixelFormat target = gray ? ie8g : format == ieCMYK ? ieCMYK : ie24RGB;
    UseFormat(plan, Bitmap, target);
    plan.Out = gray ? TOut::Gray8 : target == ieCMYK ? TOut::CMYK8 : TOut::RGB8;
    plan.YCbCr = plan.Out == TOut::RGB8 && Params.TiffJpegColorSpace != jcRGB;
    plan.Compression = COMPRESSION_JPEG;
    return plan;
  }
  // Whether an alpha sample is planned. The float, CMYK and CIELab branches below clear it again,
  // since MakeRow writes no alpha for those layouts.
  plan.Alpha = HasTransparentPixels(Bitmap);
  switch (format) {
    case ie1g:
      // A bilevel row has no place for an alpha sample, so a 1-bit picture with alpha goes out as
      // 8-bit grey.
      UseFormat(plan, Bitmap, plan.Alpha ? ie8g : ie1g);
      plan.Out = plan.Alpha ? TOut::Gray8 : TOut::Bilevel;
      break;
    case ie8p:
      // Palette indices cannot carry alpha either, so such a picture is expanded to RGB.
      UseFormat(plan, Bitmap, plan.Alpha ? ie24RGB : ie8p);
      plan.Out = plan.Alpha ? TOut::RGB8 : TOut::Palette;
      break;
    case ie8g: UseFormat(plan, Bitmap, ie8g), plan.Out = TOut::Gray8; break;
    case ie16g: UseFormat(plan, Bitmap, ie16g), plan.Out = TOut::Gray16; break;
    case ie32f: UseFormat(plan, Bitmap, ie32f), plan.Out = TOut::Float, plan.Alpha = false; break;
    case ieRGB48: UseFormat(plan, Bitmap, ieRGB48), plan.Out = TOut::RGB16; break;
    case ieCMYK: UseFormat(plan, Bitmap, ieCMYK), plan.Out = TOut::CMYK8, plan.Alpha = false; break;
    case ieCIELab: UseFormat(plan, Bitmap, ieCIELab), plan.Out = TOut::Lab8, plan.Alpha = false; break;
    // Every other format, 24-bit RGB included, is written as 8-bit RGB.
    default: UseFormat(plan, Bitmap, ie24RGB), plan.Out = TOut::RGB8; break;
  }
  const bool ccitt = compression == tcCCITT1D || compression == tcG3 || compression == tcG4;
  // The CCITT codes apply only to bilevel output; anything else falls back to LZW. For example
  // ie8g with tcG4 is written LZW with MinIsWhite false. So is ie1g with tcG4 that has alpha,
  // since it became Gray8.
  plan.Compression = ccitt && plan.Out != TOut::Bilevel ? COMPRESSION_LZW : TiffCodeOfCompression(compression);
  // Fax pages are stored with white as zero, as fax readers expect.
  plan.MinIsWhite = plan.Out == TOut::Bilevel && ccitt;
  return plan;
}

// Example: RGB16 with alpha gives 16 bits, 3 + 1 = 4 samples and RGB photometric, plus one
// unassociated extra sample. For photometric, MinIsWhite wins over YCbCr, which wins over the
// table.
void SetLayoutTags(TIFF* Tiff, const TTiffPlan& Plan, TMXORVBitmap& Work, const TIOParamsVals& Params) {
  static const std::uint16_t bits[] = {1, 8, 8, 16, 32, 8, 16, 8, 8};
  static const std::uint16_t samples[] = {1, 1, 1, 1, 1, 3, 3, 4, 3};
  static const std::uint16_t photometric[] = {PHOTOMETRIC_MINISBLACK, PHOTOMETRIC_PALETTE, PHOTOMETRIC_MINISBLACK,
                                              PHOTOMETRIC_MINISBLACK, PHOTOMETRIC_MINISBLACK, PHOTOMETRIC_RGB,
                                              PHOTOMETRIC_RGB,        PHOTOMETRIC_SEPARATED, PHOTOMETRIC_CIELAB};
  const auto out = std::size_t(Plan.Out);
  TIFFSetField(Tiff, TIFFTAG_IMAGEWIDTH, std::uint32_t(Work.Width()));
  TIFFSetField(Tiff, TIFFTAG_IMAGELENGTH, std::uint32_t(Work.Height()));
  TIFFSetField(Tiff, TIFFTAG_BITSPERSAMPLE, bits[out]);
  // MakeRow writes the alpha as the last sample of each pixel, hence one sample more.
  TIFFSetField(Tiff, TIFFTAG_SAMPLESPERPIXEL, std::uint16_t(samples[out] + (Plan.Alpha ? 1 : 0)));
  TIFFSetField(Tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(Tiff, TIFFTAG_COMPRESSION, Plan.Compression);
  TIFFSetField(Tiff, TIFFTAG_PHOTOMETRIC,
               Plan.MinIsWhite ? PHOTOMETRIC_MINISWHITE : Plan.YCbCr ? PHOTOMETRIC_YCBCR : photometric[out]);
  if (Plan.Alpha) {
    // The alpha is declared unassociated because the colour samples are written as stored, not
    // multiplied by it.
    const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(Tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
  }
  if (Plan.Out == TOut::Float) TIFFSetField(Tiff, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
  if (Plan.Out == TOut::CMYK8) TIFFSetField(Tiff, TIFFTAG_INKSET, INKSET_CMYK);
  // libtiff's colormap holds 16-bit entries, 2^8 per table for 8-bit samples. Multiplying by 257
  // maps 255 to 65535. Entries past PaletteLength stay 0.
  if (Plan.Out == TOut::Palette) {
    std::vector<std::uint16_t> red(256), green(256), blue(256);
    for (Integer i = 0; i < std::min(Work.PaletteLength(), 256); ++i) {
      TRGB c{};
      Work.GetPaletteEntry(i, c);
      red[std::size_t(i)] = std::uint16_t(c.r * 257);
      green[std::size_t(i)] = std::uint16_t(c.g * 257);
      blue[std::size_t(i)] = std::uint16_t(c.b * 257);
    }
    TIFFSetField(Tiff, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
  }
  if (Plan.Compression == COMPRESSION_JPEG) {
    TIFFSetField(Tiff, TIFFTAG_JPEGQUALITY, std::clamp<Integer>(Params.TiffJpegQuality, 1, 100));
    // With JPEGCOLORMODE_RGB, libtiff's JPEG codec takes RGB rows and does the YCbCr conversion
    // itself, so MakeRow still writes RGB.
    if (Plan.YCbCr) TIFFSetField(Tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
  }
  // This is set last because libtiff derives the default strip height from the scanline size,
  // which the tags above fix.
  TIFFSetField(Tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(Tiff, 0));
}

// Resolution is written only when both values are positive. Orientation is written only within
// libtiff's 1..8 range, and empty strings are skipped. The page number is skipped when negative
// and clamped to 16 bits: a page of 70000 is written as 65535, and a total of -3 as 0.
void SetRecordTags(TIFF* Tiff, const TIOParamsVals& Params) {
  if (Params.DpiX > 0 && Params.DpiY > 0) {
    TIFFSetField(Tiff, TIFFTAG_XRESOLUTION, float(Params.DpiX));
    TIFFSetField(Tiff, TIFFTAG_YRESOLUTION, float(Params.DpiY));
    TIFFSetField(Tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  }
  if (Params.TiffOrientation >= ORIENTATION_TOPLEFT && Params.TiffOrientation <= ORIENTATION_LEFTBOT)
    TIFFSetField(Tiff, TIFFTAG_ORIENTATION, std::uint16_t(Params.TiffOrientation));
  const struct {
    ttag_t Tag;
    // References into Params: the array lives only for this call, while the record outlives it.
    const std::string& Text;
  } texts[] = {{TIFFTAG_DOCUMENTNAME, Params.TiffDocumentName},
               {TIFFTAG_IMAGEDESCRIPTION, Params.TiffImageDescription},
               {TIFFTAG_PAGENAME, Params.TiffPageName}};
  for (const auto& t : texts)
    if (!t.Text.empty()) TIFFSetField(Tiff, t.Tag, t.Text.c_str());
  if (Params.TiffPageNumber >= 0)
    TIFFSetField(Tiff, TIFFTAG_PAGENUMBER, std::uint16_t(std::min(Params.TiffPageNumber, 65535)),
                 std::uint16_t(std::clamp(Params.TiffPagesTotal, 0, 65535)));
}

// Widens 8 bits to 16 so that 0 maps to 0 and 255 to 65535; 128 becomes 32896.
std::uint16_t Wide(Byte V) { return std::uint16_t(V * 257); }

// Writes in host byte order, which libtiff expects of 16-bit samples before it applies the file's
// byte order.
void PutWord(Byte* Out, std::uint16_t V) { std::memcpy(Out, &V, 2); }

// One scanline of the plan's bitmap (and its alpha) as a row of the TIFF's samples.
void MakeRow(const TTiffPlan& Plan, const Byte* In, const Byte* Alpha, Integer Width, Byte* Out) {
  // Each per-pixel case advances its output by one sample more when alpha is present.
  const Integer extra = Plan.Alpha ? 1 : 0;
  switch (Plan.Out) {
    case TOut::Bilevel: {
      // Packed bits: a width of 10 gives 2 bytes. With MinIsWhite every bit is inverted before the
      // padding is handled.
      const std::size_t bytes = std::size_t(Width + 7) / 8;
      for (std::size_t i = 0; i < bytes; ++i) Out[i] = Plan.MinIsWhite ? Byte(~In[i]) : In[i];
      ClearPaddingBits(Out, Width);
      return;
    }
    case TOut::Palette:
      std::memcpy(Out, In, std::size_t(Width));
      return;
    case TOut::Gray8:
      for (Integer x = 0; x < Width; ++x) {
        Out[x * (1 + extra)] = In[x];
        if (extra) Out[x * 2 + 1] = Alpha[x];
      }
      return;
    case TOut::Gray16:
      for (Integer x = 0; x < Width; ++x) {
        std::memcpy(Out + std::size_t(x) * (2 + 2 * extra), In + std::size_t(x) * 2, 2);
        if (extra) PutWord(Out + std::size_t(x) * 4 + 2, Wide(Alpha[x]));
      }
      return;
    case TOut::Float:
      std::memcpy(Out, In, std::size_t(Width) * 4);
      return;
    // TIFF wants red first, so bytes 0 and 2 of each 3-byte engine pixel trade places. The alpha,
    // if any, follows as the fourth byte.
    case TOut::RGB8:
      for (Integer x = 0; x < Width; ++x) {
        Byte* o = Out + std::size_t(x) * std::size_t(3 + extra);
        const Byte* p = In + std::size_t(x) * 3;
        o[0] = p[2];
        o[1] = p[1];
        o[2] = p[0];
        if (extra) o[3] = Alpha[x];
      }
      return;
    // The three 16-bit samples are copied unchanged; only the alpha is widened and appended.
    case TOut::RGB16:
      for (Integer x = 0; x < Width; ++x) {
        Byte* o = Out + std::size_t(x) * std::size_t(6 + 2 * extra);
        std::memcpy(o, In + std::size_t(x) * 6, 6);
        if (extra) PutWord(o + 6, Wide(Alpha[x]));
      }
      return;
    // Each of the four bytes is written as 255 minus the engine's value.
    case TOut::CMYK8:
      for (Integer i = 0; i < Width * 4; ++i) Out[i] = Byte(255 - In[i]);
      return;
    // The engine's L runs 0..250 and TIFF's 0..255, rounded to nearest: 250 gives 255 and 125
    // gives 128. The a and b bytes pass unchanged.
    case TOut::Lab8:
      for (Integer x = 0; x < Width; ++x) {
        const Byte* p = In + std::size_t(x) * 3;
        Byte* o = Out + std::size_t(x) * 3;
        o[0] = Byte(std::min(255, (p[0] * 255 + 125) / 250));
        o[1] = p[1];
        o[2] = p[2];
      }
      return;
  }
}

// The alpha rows come from the caller's Bitmap whatever Work is. The buffer has TIFFScanlineSize64
// bytes, so it matches the layout set by SetLayoutTags, which must already have run.
bool WriteRows(TIFF* Tiff, const TTiffPlan& Plan, TMXORVBitmap& Bitmap, TMXORVProgressRec& Progress) {
  TMXORVBitmap& work = *Plan.Work;
  TMXORVBitmap* alpha = Plan.Alpha ? Bitmap.AlphaChannel() : nullptr;
  std::vector<Byte> row(std::size_t(TIFFScanlineSize64(Tiff)));
  TAccessModeScope reading(work, AccessRead);
  for (Integer y = 0; y < work.Height(); ++y) {
    MakeRow(Plan, work.Scanline(y), alpha ? alpha->Scanline(y) : nullptr, work.Width(), row.data());
    if (TIFFWriteScanline(Tiff, row.data(), std::uint32_t(y), 0) < 0) return false;
    // The product is taken in 64 bits so that (y + 1) * 100 cannot overflow on tall pictures.
    // Abort is checked after each written row.
    Progress.Report(Integer(Int64(y + 1) * 100 / work.Height()));
    if (Progress.IsAborting()) return false;
  }
  return true;
}

}  // namespace

// An empty bitmap or a failed open sets the aborting byte before anything is written.
void SaveTiff(TStream& Stream, TMXORVBitmap& Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress) {
  if (Bitmap.IsEmpty()) {
    Progress.SetAborting();
    return;
  }
  TTiffPlan plan = MakePlan(Bitmap, Params);
  const std::unique_ptr<TTiffClient> client = TTiffClient::OpenWrite(Stream, Params.TiffByteOrderIntel != 0);
  if (!client) {
    Progress.SetAborting();
    return;
  }
  TIFF* tiff = client->Tiff();
  SetLayoutTags(tiff, plan, *plan.Work, Params);
  SetRecordTags(tiff, Params);
  // When WriteRows fails, the || skips Close; in either failure the aborting byte is set.
  if (!WriteRows(tiff, plan, Bitmap, Progress) || !client->Close()) Progress.SetAborting();
  // libtiff's last write may have gone back to an earlier place.
  Stream.SetPosition(client->End());
}
