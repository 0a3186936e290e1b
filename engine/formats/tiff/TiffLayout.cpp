/*
 * Reads a directory's tags into a TTiffLayout and picks the TTiffKind its rows are decoded as.
 * ReadTiffLayout gathers the size, sample and organisation tags, counts the colour samples and
 * finds an alpha among the extra samples; only then does it call KindOf, which needs all of these.
 * PixelFormatOfTiffKind maps the chosen kind to the bitmap format the reader allocates.
 */
#include "engine/formats/tiff/TiffLayout.h"

#include <algorithm>
#include <climits>

namespace {

// Grey and palette have 1 colour sample; RGB, YCbCr and CIELab have 3; CMYK inks have 4. Other ink
// sets and unknown photometrics count every sample as colour.
Integer ColorSamplesOf(TIFF* Tiff, std::uint16_t Photometric, std::uint16_t SamplesPerPixel) {
  switch (Photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_PALETTE:
      return 1;
    case PHOTOMETRIC_RGB:
    case PHOTOMETRIC_YCBCR:
    case PHOTOMETRIC_CIELAB:
      return 3;
    case PHOTOMETRIC_SEPARATED: {
      std::uint16_t inkSet = INKSET_CMYK;
      TIFFGetFieldDefaulted(Tiff, TIFFTAG_INKSET, &inkSet);
      return inkSet == INKSET_CMYK ? 4 : SamplesPerPixel;
    }
    default:
      return SamplesPerPixel;
  }
}

TTiffKind KindOf(const TTiffLayout& L, bool HasColorMap) {
  // A single sample is contiguous whatever the planar tag says. Separate planes of several
  // samples, or fewer samples than colours, go to the RGBA reader.
  const bool contiguous = L.Planar == PLANARCONFIG_CONTIG || L.SamplesPerPixel == 1;
  const bool whole = L.SampleFormat == SAMPLEFORMAT_UINT;
  if (!contiguous || L.SamplesPerPixel < L.ColorSamples) return TTiffKind::RGBA;
  const std::uint16_t bits = L.BitsPerSample;
  switch (L.Photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
      // Bilevel needs exactly one sample, while 8- and 16-bit grey accept extra samples after the
      // first.
      if (bits == 1 && whole && L.SamplesPerPixel == 1) return TTiffKind::Bilevel;
      if (bits == 8 && whole) return TTiffKind::Gray8;
      if (bits == 16 && whole) return TTiffKind::Gray16;
      if (bits == 32 && L.SampleFormat == SAMPLEFORMAT_IEEEFP && L.SamplesPerPixel == 1) return TTiffKind::Float;
      break;
    case PHOTOMETRIC_PALETTE:
      if ((bits == 1 || bits == 2 || bits == 4 || bits == 8) && L.SamplesPerPixel == 1 && HasColorMap)
        return TTiffKind::Palette;
      break;
    case PHOTOMETRIC_RGB:
      if (bits == 8 && whole) return TTiffKind::RGB8;
      if (bits == 16 && whole) return TTiffKind::RGB16;
      break;
    case PHOTOMETRIC_SEPARATED:
      if (L.ColorSamples == 4 && bits == 8 && whole) return TTiffKind::CMYK8;
      if (L.ColorSamples == 4 && bits == 16 && whole) return TTiffKind::CMYK16;
      break;
    case PHOTOMETRIC_CIELAB:
      // Lab8 asks for 8 bits but does not require unsigned samples.
      if (bits == 8) return TTiffKind::Lab8;
      break;
  }
  // Every combination not matched above falls back to RGBA.
  return TTiffKind::RGBA;
}

}  // namespace

void ReadTiffLayout(TIFF* Tiff, TTiffLayout& Layout) {
  TTiffLayout l;
  std::uint32_t width = 0, height = 0;
  TIFFGetField(Tiff, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(Tiff, TIFFTAG_IMAGELENGTH, &height);
  // Sizes above INT_MAX are clamped so they fit an Integer.
  l.Width = Integer(std::min<std::uint32_t>(width, INT_MAX));
  l.Height = Integer(std::min<std::uint32_t>(height, INT_MAX));
  TIFFGetFieldDefaulted(Tiff, TIFFTAG_BITSPERSAMPLE, &l.BitsPerSample);
  TIFFGetFieldDefaulted(Tiff, TIFFTAG_SAMPLESPERPIXEL, &l.SamplesPerPixel);
  TIFFGetFieldDefaulted(Tiff, TIFFTAG_PLANARCONFIG, &l.Planar);
  TIFFGetFieldDefaulted(Tiff, TIFFTAG_COMPRESSION, &l.Compression);
  TIFFGetFieldDefaulted(Tiff, TIFFTAG_SAMPLEFORMAT, &l.SampleFormat);
  TIFFGetFieldDefaulted(Tiff, TIFFTAG_ORIENTATION, &l.Orientation);
  // Without a photometric tag, 3 or more samples are read as RGB and fewer as min-is-black.
  if (!TIFFGetField(Tiff, TIFFTAG_PHOTOMETRIC, &l.Photometric))
    l.Photometric = l.SamplesPerPixel >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
  l.Tiled = TIFFIsTiled(Tiff);
  l.MinIsWhite = l.Photometric == PHOTOMETRIC_MINISWHITE;
  // libjpeg turns JPEG-compressed YCbCr into RGB itself.
  if (l.Compression == COMPRESSION_JPEG && l.Photometric == PHOTOMETRIC_YCBCR &&
      TIFFSetField(Tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB))
    l.Photometric = PHOTOMETRIC_RGB;
  // Counted after the JPEG switch, which gives 3 colour samples either way.
  l.ColorSamples = ColorSamplesOf(Tiff, l.Photometric, l.SamplesPerPixel);
  std::uint16_t extraCount = 0;
  std::uint16_t* extraTypes = nullptr;
  // Extra samples follow the colour ones: with 3 colours and 4 samples, extra 0 is sample 3. The
  // first alpha-type extra that lies within SamplesPerPixel is taken, and other types are skipped.
  if (TIFFGetField(Tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes) && extraTypes) {
    for (std::uint16_t i = 0; i < extraCount && l.ColorSamples + i < l.SamplesPerPixel; ++i) {
      if (extraTypes[i] != EXTRASAMPLE_ASSOCALPHA && extraTypes[i] != EXTRASAMPLE_UNASSALPHA) continue;
      l.Alpha = l.ColorSamples + i;
      l.Associated = extraTypes[i] == EXTRASAMPLE_ASSOCALPHA;
      break;
    }
  }
  std::uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
  // A palette kind needs all three colour-map arrays.
  const bool colorMap = TIFFGetField(Tiff, TIFFTAG_COLORMAP, &red, &green, &blue) && red && green && blue;
  l.Kind = KindOf(l, colorMap);
  Layout = l;
}

// RGB8 and RGBA both fall to the default ie24RGB, and both CMYK kinds share ieCMYK.
TMXORVPixelFormat PixelFormatOfTiffKind(TTiffKind Kind) {
  switch (Kind) {
    case TTiffKind::Bilevel: return ie1g;
    case TTiffKind::Gray8: return ie8g;
    case TTiffKind::Gray16: return ie16g;
    case TTiffKind::Float: return ie32f;
    case TTiffKind::Palette: return ie8p;
    case TTiffKind::RGB16: return ieRGB48;
    case TTiffKind::CMYK8:
    case TTiffKind::CMYK16: return ieCMYK;
    case TTiffKind::Lab8: return ieCIELab;
    default: return ie24RGB;
  }
}
