// Outside programs' views of PNG and PSD files, for the writers' and readers' tests: pngcheck
// (which also lists bKGD, which Pillow does not read), Pillow (png_reference.py) and psd-tools
// (psd_reference.py).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/Types.h"

class TMXORVBitmap;

// pngcheck -v on the bytes.
struct TPngcheck {
  bool Passed = false;  // no error found
  std::string Report;
  std::vector<Integer> Background;  // bKGD as it lists it: red, green, blue; gray; or index
};
TPngcheck Pngcheck(const std::vector<Byte>& Png);

struct TPillowPng {
  std::string Mode;  // Pillow's: "1", "L", "I" (16-bit grey, samples big-endian), "P", "RGB", "RGBA"
  Integer Width = 0, Height = 0, BitDepth = 0, ColorType = 0, Interlace = 0;
  std::vector<Byte> Pixels;   // in Mode, rows top first
  std::vector<Byte> Palette;  // red, green, blue per entry
  std::string Transparency;   // as Pillow reports it: a value, or the hex of a palette tRNS
  Integer DpiX = 0, DpiY = 0;
  std::vector<std::pair<std::string, std::string>> Texts;  // key (Latin-1), value (UTF-8)
};
// Raises std::runtime_error when Pillow cannot read it.
TPillowPng PillowView(const std::vector<Byte>& Png);

struct TPsdToolsPicture {
  std::string Mode;  // psd-tools' PIL mode ("RGB", "RGBA", "L", "LA", "CMYK", "LAB"); "-" for none
  std::vector<Byte> Pixels;
};

struct TPsdToolsLayer {
  std::string Name;
  Integer Left = 0, Top = 0, Width = 0, Height = 0;
  bool Visible = true;
  Integer Opacity = 255;
  std::string BlendMode;  // psd-tools' name of the layer's blend mode, e.g. "MULTIPLY"
  TPsdToolsPicture Picture;
  bool HasMask = false;
  Integer MaskLeft = 0, MaskTop = 0, MaskWidth = 0, MaskHeight = 0;
  std::vector<Byte> Mask;
};

struct TPsdToolsView {
  Integer Mode = -1, Depth = 0, Channels = 0, Width = 0, Height = 0;
  TPsdToolsPicture Merged;
  TPsdToolsPicture Composite;  // psd-tools' own composite of the layers, when asked for
  std::vector<TPsdToolsLayer> Layers;
  Integer TransparentIndex = -1;  // resource 1047; -1 without it
  TPsdToolsPicture Pillow;  // Pillow's picture of the file; empty Mode when it does not read it
  std::vector<std::string> PillowLayerNames;  // the layers' Pascal names as Pillow reads them
};
// psd-tools' view, with Pillow's picture, and with psd-tools' composite of the layers as the
// file describes them when WithComposite. Raises std::runtime_error when psd-tools cannot read
// the file.
TPsdToolsView PsdToolsViewOf(const std::vector<Byte>& Psd, bool WithComposite = false);

// Bitmap's pixels as psd-tools and Pillow give them: 16-bit samples as 8 bits, CMYK as ink
// amounts, Lab's a and b as signed bytes (as the engine holds them), palettes as colours, 1 bit
// as 0 and 255; alpha after the colours. OverWhite lays grey and RGB colours over white with the
// alpha channel, as a merged image with transparency is stored.
std::vector<Byte> LibraryForm(TMXORVBitmap& B, bool Alpha, bool OverWhite = false);
