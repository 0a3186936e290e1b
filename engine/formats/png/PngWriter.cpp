// libpng reports errors by longjmp. Every libpng call runs inside one of the small C-style
// functions below (PngWriteHeader, PngWriteRow, PngWriteEnd), whose frames hold nothing with a
// destructor; the C++ code around them sees only their answers.
#include "engine/formats/png/PngWriter.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/BitUtils.h"
#include "engine/base/NumericHelpers.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Mask.h"
#include "engine/formats/WriterPicture.h"
#include "engine/pixels/ColorReduction.h"
#include "platform/imaging/Quantizer.h"
#include "platform/rtl/Arith.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr std::size_t PngOutputSize = 1 << 16;
constexpr std::size_t MaxKeywordLength = 79;

// libpng's many small writes (chunk lengths and CRCs between the data) go to the stream
// through one buffer. A stream that takes fewer bytes, or raises, refuses the rest.
struct TPngSink {
  TStream* Stream;
  TAbortingByte* Aborting;
  Byte* Buffer;
  std::size_t Filled;
  bool Refused;
};

void FlushSink(TPngSink* S) {
  if (S->Filled > 0 && !S->Refused) {
    Int64 written;
    try {
      written = S->Stream->Write(S->Buffer, Int64(S->Filled));
    } catch (...) {
      written = -1;
    }
    if (written != Int64(S->Filled)) {
      S->Refused = true;
      if (S->Aborting) *S->Aborting = 1;
    }
  }
  S->Filled = 0;
}

void PngWriteErrorProc(png_structp Png, png_const_charp) { longjmp(png_jmpbuf(Png), 1); }

void PngWriteWarningProc(png_structp, png_const_charp) {}

void PngWriteDataProc(png_structp Png, png_bytep Data, png_size_t Length) {
  TPngSink* sink = static_cast<TPngSink*>(png_get_io_ptr(Png));
  while (Length > 0 && !sink->Refused) {
    const std::size_t n = std::min(Length, PngOutputSize - sink->Filled);
    std::memcpy(sink->Buffer + sink->Filled, Data, n);
    sink->Filled += n;
    Data += n;
    Length -= n;
    if (sink->Filled == PngOutputSize) FlushSink(sink);
  }
}

void PngWriteFlushProc(png_structp) {}

// Everything the header carries, made before libpng is called.
struct TPngLayout {
  png_uint_32 Width;
  png_uint_32 Height;
  int BitDepth;
  int ColorType;
  int Interlace;
  png_colorp Palette;
  int PaletteCount;
  png_bytep Trans;
  int TransCount;
  bool HasBackground;
  png_color_16 Background;
  png_uint_32 XPixelsPerMeter;  // 0: no pHYs
  png_uint_32 YPixelsPerMeter;
  int Filters;  // a mask of PNG_FILTER_ values; 0 leaves libpng's choice
  int CompressionLevel;
  png_textp Texts;
  int TextCount;
  bool Bgr;
  bool Swap;
  int Passes;  // set by PngWriteHeader
};

bool PngWriteHeader(png_structp Png, png_infop Info, TPngLayout* L, TPngSink* Sink) {
  if (setjmp(png_jmpbuf(Png))) return false;
  png_set_write_fn(Png, Sink, PngWriteDataProc, PngWriteFlushProc);
  png_set_IHDR(Png, Info, L->Width, L->Height, L->BitDepth, L->ColorType, L->Interlace, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (L->Palette) png_set_PLTE(Png, Info, L->Palette, L->PaletteCount);
  if (L->Trans) png_set_tRNS(Png, Info, L->Trans, L->TransCount, nullptr);
  if (L->HasBackground) png_set_bKGD(Png, Info, &L->Background);
  if (L->XPixelsPerMeter) png_set_pHYs(Png, Info, L->XPixelsPerMeter, L->YPixelsPerMeter, PNG_RESOLUTION_METER);
  if (L->Filters) png_set_filter(Png, PNG_FILTER_TYPE_BASE, L->Filters);
  png_set_compression_level(Png, L->CompressionLevel);
  if (L->TextCount > 0) png_set_text(Png, Info, L->Texts, L->TextCount);
  png_write_info(Png, Info);
  if (L->Bgr) png_set_bgr(Png);
  if (L->Swap) png_set_swap(Png);
  L->Passes = png_set_interlace_handling(Png);
  return true;
}

bool PngWriteRow(png_structp Png, png_bytep Row) {
  if (setjmp(png_jmpbuf(Png))) return false;
  png_write_row(Png, Row);
  return true;
}

bool PngWriteEnd(png_structp Png, png_infop Info) {
  if (setjmp(png_jmpbuf(Png))) return false;
  png_write_end(Png, Info);
  return true;
}

class TPngWriteStructs {
 public:
  TPngWriteStructs() {
    Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngWriteErrorProc, PngWriteWarningProc);
    if (Png) Info = png_create_info_struct(Png);
  }
  ~TPngWriteStructs() {
    if (Png) png_destroy_write_struct(&Png, Info ? &Info : nullptr);
  }
  TPngWriteStructs(const TPngWriteStructs&) = delete;
  TPngWriteStructs& operator=(const TPngWriteStructs&) = delete;

  png_structp Png = nullptr;
  png_infop Info = nullptr;
};

[[noreturn]] void CreationError() { throw EInvalidGraphic("Error on creating PNG"); }

// How a row of the file is made from a row of the working bitmap.
enum class TRowKind {
  Scanline,       // as it is: ie8g, ie16g (swapped by libpng), BGR, ie8p indices
  Bits,           // packed 1-bit, the bits after the last pixel clear
  HiddenBits,     // 2-bit palette indices: the bit where the mask shows the pixel, else its clear entry
  GrayAlphaBits,  // 0 or 255 for the bit, and the mask value
  RGBA,           // BGR and the mask value
  Gray8From16,    // the high byte of every ie16g sample
  Gray8From24,    // the level of every grey BGR pixel
  Gray16From8,    // an 8-bit level L (ie8g, or grey BGR) as the 16-bit sample L x 257
  Quantized,      // the quantizer's index of every BGR pixel
  MaskedPalette,  // 0 where the mask is below 255, else the quantizer's index + 1
};

// The working bitmap and what the header needs.
struct TPngPlan {
  TMXORVBitmap* Work = nullptr;
  std::unique_ptr<TMXORVBitmap> Copy;
  TRowKind Kind = TRowKind::Scanline;
  int BitDepth = 8;
  int ColorType = PNG_COLOR_TYPE_RGB;
  bool Bgr = false;
  bool Swap = false;
  std::unique_ptr<TMXORVQuantizer> Quantizer;
  std::vector<png_color> Palette;
  std::vector<png_byte> Trans;
  Byte ClearIndex[2] = {};  // HiddenBits: the entry of a hidden pixel of bit 0 and of bit 1
  png_color_16 Background{};
};

TMXORVBitmap* ConvertedCopy(TPngPlan& Plan, TMXORVBitmap& Bitmap, TMXORVPixelFormat Format) {
  if (Bitmap.PixelFormat() == Format) return &Bitmap;
  Plan.Copy = std::make_unique<TMXORVBitmap>();
  Plan.Copy->Assign(&Bitmap);
  Plan.Copy->SetPixelFormat(Format);
  return Plan.Copy.get();
}

png_color PngColor(TRGB C) { return png_color{C.r, C.g, C.b}; }

// The quantizer's palette (blue, green, red) as PNG entries from index First.
void TakeQuantizerPalette(std::vector<png_color>& Palette, const std::vector<Byte>& Bgr, std::size_t First) {
  for (std::size_t i = First; i < Palette.size(); ++i) {
    const Byte* p = &Bgr[(i - First) * 3];
    Palette[i] = png_color{p[2], p[1], p[0]};
  }
}

void PlanGray(TPngPlan& Plan, int Depth, Integer Level) {
  Plan.ColorType = PNG_COLOR_TYPE_GRAY;
  Plan.BitDepth = Depth;
  Plan.Background.gray = png_uint_16(Depth == 16 ? Level * 257 : Depth == 1 ? Level >> 7 : Level);
}

// 8-bit RGB of a 24-bit copy, with the mask as alpha when Masked.
void PlanRgb(TPngPlan& Plan, TMXORVBitmap& Bitmap, bool Masked, TRGB Background) {
  Plan.Work = ConvertedCopy(Plan, Bitmap, ie24RGB);
  Plan.ColorType = Masked ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
  Plan.Kind = Masked ? TRowKind::RGBA : TRowKind::Scanline;
  Plan.Bgr = true;
  Plan.Background.red = Background.r;
  Plan.Background.green = Background.g;
  Plan.Background.blue = Background.b;
}

// The mask's values of row Y (1-bit masks as 0 and 255); pixels outside it read as 0.
void MaskRow(TMXORVMask& Mask, Integer Y, Byte* Out, Integer Width) {
  std::memset(Out, 0, std::size_t(Width));
  if (Y >= Mask.Height()) return;
  const Byte* m = Mask.GetScanline(Y);
  const Integer n = std::min(Width, Mask.Width());
  if (Mask.BitsPerPixel() == 8) {
    std::memcpy(Out, m, std::size_t(n));
  } else {
    for (Integer x = 0; x < n; ++x) Out[x] = (m[x >> 3] >> (7 - (x & 7)) & 1) ? 255 : 0;
  }
}

// The output for one sample of 8 or 16 bits (Depth) without a 1-bit result; Mask: the mask
// that counts, or null.
void PlanOneSample(TPngPlan& Plan, TMXORVBitmap& Bitmap, int Depth, TMXORVMask* Mask, TRGB Background) {
  const TMXORVPixelFormat format = Bitmap.PixelFormat();
  const Integer level = RGBToGrayLevel(Background);
  if (!Mask && format == ie8p) {
    // Its own colours and indices.
    Plan.Work = &Bitmap;
    Plan.ColorType = PNG_COLOR_TYPE_PALETTE;
    Plan.Palette.assign(256, png_color{0, 0, 0});
    for (Integer i = 0; i < std::min<Integer>(Bitmap.PaletteLength(), 256); ++i)
      Plan.Palette[std::size_t(i)] = PngColor(Bitmap.Palette()[i]);
    Plan.Background.index = png_byte(NearestPaletteIndex(Bitmap.Palette(), std::min<Integer>(Bitmap.PaletteLength(), 256),
                                                         TRGBToRGBValue(Background)));
    return;
  }
  if (!Mask && (format == ie8g || format == ie16g)) {
    Plan.Work = &Bitmap;
    PlanGray(Plan, Depth, level);
    if (format == ie16g && Depth == 16) Plan.Swap = true;
    if (format == ie16g && Depth == 8) Plan.Kind = TRowKind::Gray8From16;
    if (format == ie8g && Depth == 16) Plan.Kind = TRowKind::Gray16From8;
    return;
  }
  TMXORVBitmap* work = Plan.Work = ConvertedCopy(Plan, Bitmap, ie24RGB);
  const auto rows = [work](Integer y) -> const Byte* { return work->Scanline(y); };
  std::vector<Byte> colors(256 * 3);
  Plan.ColorType = PNG_COLOR_TYPE_PALETTE;
  if (Mask) {
    // Entry 0 is the background, fully transparent; the colours of the pixels that show follow
    // it. A hidden pixel's colour takes no entry from them.
    std::vector<Byte> shown(std::size_t(work->Width()));
    const auto opaque = [&](Integer y) -> const Byte* {
      MaskRow(*Mask, y, shown.data(), work->Width());
      for (Byte& a : shown) a = a == 255;
      return shown.data();
    };
    Plan.Quantizer =
        std::make_unique<TMXORVQuantizer>(work->Width(), work->Height(), rows, 255, colors.data(), 255, opaque);
    Plan.Kind = TRowKind::MaskedPalette;
    Plan.Palette.assign(256, png_color{0, 0, 0});
    Plan.Palette[0] = PngColor(Background);
    TakeQuantizerPalette(Plan.Palette, colors, 1);
    Plan.Trans = {0};
    Plan.Background.index = 0;
    return;
  }
  Plan.Quantizer = std::make_unique<TMXORVQuantizer>(work->Width(), work->Height(), rows, 256, colors.data(), 256);
  if (Plan.Quantizer->Gray()) {
    // Every pixel is grey: its level is the blue byte.
    Plan.Quantizer.reset();
    PlanGray(Plan, Depth, level);
    Plan.Kind = Depth == 16 ? TRowKind::Gray16From8 : TRowKind::Gray8From24;
    return;
  }
  Plan.Kind = TRowKind::Quantized;
  Plan.Palette.assign(256, png_color{0, 0, 0});
  TakeQuantizerPalette(Plan.Palette, colors, 0);
  Plan.Background.index = png_byte(Plan.Quantizer->RGBIndex(DWORD(TRGBToRGBValue(Background))));
}

// Which bit values the mask hides (0) and shows (255) somewhere, and whether it holds any other
// value.
struct TMaskedBits {
  bool Hidden[2] = {};
  bool Shown[2] = {};
  bool Partial = false;
};

TMaskedBits MaskedBits(TMXORVBitmap& Work, TMXORVMask& Mask) {
  const Integer width = Work.Width();
  std::vector<Byte> alpha(static_cast<std::size_t>(width));
  TMaskedBits m;
  for (Integer y = 0; y < Work.Height(); ++y) {
    const Byte* bits = Work.Scanline(y);
    MaskRow(Mask, y, alpha.data(), width);
    for (Integer x = 0; x < width; ++x) {
      const Byte a = alpha[std::size_t(x)];
      const bool bit = GetBit(bits, Cardinal(x));
      if (a == 0) m.Hidden[bit] = true;
      else if (a == 255) m.Shown[bit] = true;
      else m.Partial = true;
    }
  }
  return m;
}

// One bit a pixel (OneBitPictureToWrite), in the smallest form that holds the picture and its
// mask: black and white without transparency as 1-bit grey; other colours, or a bit value
// whose pixels alone the mask hides, as a two-entry palette with tRNS; other masks of 0 and 255
// as a 2-bit palette of the two colours and a clear entry for each bit value the mask hides;
// masks of other values as 8-bit grey with alpha (black and white) or RGB with alpha.
void PlanOneBit(TPngPlan& Plan, TMXORVBitmap& Bitmap, TMXORVMask* Mask, TRGB Background) {
  constexpr TRGB black{0, 0, 0}, white{255, 255, 255};
  TRGB colors[2];
  Plan.Work = &OneBitPictureToWrite(Bitmap, Plan.Copy, colors);
  const bool blackWhite = colors[0] == black && colors[1] == white;
  const TMaskedBits masked = Mask ? MaskedBits(*Plan.Work, *Mask) : TMaskedBits{};
  if (masked.Partial) {
    if (blackWhite) {
      Plan.Kind = TRowKind::GrayAlphaBits;
      PlanGray(Plan, 8, RGBToGrayLevel(Background));
      Plan.ColorType = PNG_COLOR_TYPE_GRAY_ALPHA;
      return;
    }
    // Two colours of their own: the picture's, with its mask.
    PlanRgb(Plan, Bitmap, true, Background);
    return;
  }
  Plan.Kind = TRowKind::Bits;
  Plan.BitDepth = 1;
  const bool anyHidden = masked.Hidden[0] || masked.Hidden[1];
  if (!anyHidden && blackWhite) {
    PlanGray(Plan, 1, RGBToGrayLevel(Background));
    return;
  }
  Plan.ColorType = PNG_COLOR_TYPE_PALETTE;
  Plan.Palette = {PngColor(colors[0]), PngColor(colors[1])};
  Plan.Background.index = png_byte(NearestPaletteIndex(colors, 2, TRGBToRGBValue(Background)));
  if (!anyHidden) return;
  for (Integer bit = 0; bit < 2; ++bit) {
    if (masked.Hidden[bit] && !masked.Shown[bit] && !masked.Hidden[1 - bit]) {
      // The entry of that bit is the clear one.
      Plan.Trans.assign(std::size_t(bit) + 1, 255);
      Plan.Trans[std::size_t(bit)] = 0;
      return;
    }
  }
  Plan.Kind = TRowKind::HiddenBits;
  Plan.BitDepth = 2;
  Plan.Trans = {255, 255};
  for (Integer bit = 0; bit < 2; ++bit) {
    if (!masked.Hidden[bit]) continue;
    Plan.ClearIndex[bit] = Byte(Plan.Palette.size());
    Plan.Palette.push_back(PngColor(colors[bit]));
    Plan.Trans.push_back(0);
  }
}

// Mask: the mask that counts, or null.
TPngPlan MakePlan(TMXORVBitmap& Bitmap, TIOParamsVals& Params, TMXORVMask* Mask) {
  TPngPlan plan;
  const TRGB background = Params.PngBackground;
  if (Params.SamplesPerPixel == 1 && Params.BitsPerSample == 1) {
    PlanOneBit(plan, Bitmap, Mask, background);
    return plan;
  }
  if (Params.SamplesPerPixel == 1) {
    // A colour picture is written with an 8-bit palette whatever the depth asked: PNG has no
    // 16-bit palettes.
    PlanOneSample(plan, Bitmap, Params.BitsPerSample == 16 ? 16 : 8, Mask, background);
    if (plan.ColorType == PNG_COLOR_TYPE_PALETTE) plan.BitDepth = 8;
    return plan;
  }
  PlanRgb(plan, Bitmap, Mask != nullptr, background);
  return plan;
}

// Row Y of the file, from the working bitmap's scanline (or the scanline itself).
png_bytep BuildRow(TPngPlan& Plan, TMXORVMask* Mask, Integer Y, std::vector<Byte>& Row, std::vector<Byte>& Alpha) {
  Byte* s = Plan.Work->Scanline(Y);
  const Integer width = Plan.Work->Width();
  Byte* d = Row.data();
  switch (Plan.Kind) {
    case TRowKind::Scanline:
      return s;
    case TRowKind::Bits:
      // The storage after the last pixel may hold anything.
      std::memcpy(d, s, std::size_t(width + 7) / 8);
      ClearPaddingBits(d, width);
      return d;
    case TRowKind::HiddenBits:
      MaskRow(*Mask, Y, Alpha.data(), width);
      std::memset(d, 0, std::size_t(width + 3) / 4);
      for (Integer x = 0; x < width; ++x) {
        const Integer bit = GetBit(s, Cardinal(x)) ? 1 : 0;
        const Integer index = Alpha[std::size_t(x)] == 0 ? Plan.ClearIndex[bit] : bit;
        d[x >> 2] |= Byte(index << (6 - 2 * (x & 3)));
      }
      return d;
    case TRowKind::GrayAlphaBits:
      MaskRow(*Mask, Y, Alpha.data(), width);
      for (Integer x = 0; x < width; ++x) {
        d[2 * x] = GetBit(s, Cardinal(x)) ? 255 : 0;
        d[2 * x + 1] = Alpha[std::size_t(x)];
      }
      return d;
    case TRowKind::Gray8From24:
      for (Integer x = 0; x < width; ++x) d[x] = s[3 * x];
      return d;
    case TRowKind::RGBA:
      MaskRow(*Mask, Y, Alpha.data(), width);
      for (Integer x = 0; x < width; ++x, s += 3, d += 4) {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
        d[3] = Alpha[std::size_t(x)];
      }
      return Row.data();
    case TRowKind::Gray8From16:
      for (Integer x = 0; x < width; ++x) d[x] = Byte(reinterpret_cast<const Word*>(s)[x] >> 8);
      return d;
    case TRowKind::Gray16From8: {
      const Integer step = Plan.Work->PixelFormat() == ie24RGB ? 3 : 1;
      for (Integer x = 0; x < width; ++x) d[2 * x] = d[2 * x + 1] = s[x * step];
      return d;
    }
    case TRowKind::Quantized:
      Plan.Quantizer->MapRow(s, d, width);
      return d;
    case TRowKind::MaskedPalette:
      // Only shown pixels are looked up: hidden colours need not be in the palette.
      MaskRow(*Mask, Y, Alpha.data(), width);
      for (Integer x = 0; x < width; ++x, s += 3) {
        const DWORD color = DWORD(s[2]) << 16 | DWORD(s[1]) << 8 | s[0];
        d[x] = Alpha[std::size_t(x)] < 255 ? 0 : Byte(Plan.Quantizer->RGBIndex(color) + 1);
      }
      return d;
  }
  return s;
}

// The texts: tEXt for Latin-1, iTXt for the rest. Keywords must hold a printable character;
// libpng refuses others.
struct TPngTexts {
  std::vector<std::string> Keys, Values;
  std::vector<png_text> Entries;

  explicit TPngTexts(const TIOParamsVals& Params) {
    const Integer n = std::min(Params.PngTextKeys.Count(), Params.PngTextValues.Count());
    for (Integer i = 0; i < n; ++i) {
      std::string key = UTF8ToLatin1(Params.PngTextKeys.Strings(i));
      if (key.size() > MaxKeywordLength) key.resize(MaxKeywordLength);
      const bool printable = std::any_of(key.begin(), key.end(), [](char c) {
        const unsigned char u = static_cast<unsigned char>(c);
        return (u > 32 && u <= 126) || u >= 161;
      });
      if (!printable) continue;
      bool latin1 = false;
      const std::string& value = Params.PngTextValues.Strings(i);
      std::string text = UTF8ToLatin1(value, &latin1);
      Keys.push_back(std::move(key));
      Values.push_back(latin1 ? std::move(text) : UTF16ToUTF8(UTF8ToUTF16(value)));
      png_text t{};
      t.compression = latin1 ? PNG_TEXT_COMPRESSION_NONE : PNG_ITXT_COMPRESSION_NONE;
      Entries.push_back(t);
    }
    for (std::size_t i = 0; i < Entries.size(); ++i) {
      Entries[i].key = Keys[i].data();
      Entries[i].text = Values[i].data();
      Entries[i].text_length = Entries[i].compression == PNG_TEXT_COMPRESSION_NONE ? Values[i].size() : 0;
      Entries[i].itxt_length = Entries[i].compression == PNG_TEXT_COMPRESSION_NONE ? 0 : Values[i].size();
      Entries[i].lang = const_cast<char*>("");
      Entries[i].lang_key = const_cast<char*>("");
    }
  }
};

int FilterMask(Byte Filter) {
  switch (Filter) {
    case 0: return PNG_FILTER_NONE;
    case 1: return PNG_FILTER_SUB;
    case 2: return PNG_FILTER_PAETH;
    default: return 0;
  }
}

// PNG's four-byte numbers stop at 2^31 - 1.
png_uint_32 PixelsPerMeter(Integer Dpi) {
  return png_uint_32(std::min<Int64>(Round(Int64(Dpi) * 100 / 2.54), PNG_UINT_31_MAX));
}

}  // namespace

void SavePng(TStream& Stream, TMXORVBitmap& Bitmap, TIOParamsVals& Params, TMXORVMask* Mask,
             TMXORVProgressRec& Progress) {
  TPngWriteStructs structs;
  if (!structs.Png || !structs.Info) CreationError();
  if (Params.SamplesPerPixel == 1 && Params.BitsPerSample != 1 && Params.BitsPerSample != 8 &&
      Params.BitsPerSample != 16)
    Params.BitsPerSample = 8;
  const bool masked = Mask && !Mask->Full();
  TPngPlan plan = MakePlan(Bitmap, Params, masked ? Mask : nullptr);
  TPngTexts texts(Params);
  const bool resolution = Params.DpiX > 0 && Params.DpiY > 0;
  TPngLayout layout{};
  layout.Width = png_uint_32(std::max<Integer>(plan.Work->Width(), 0));
  layout.Height = png_uint_32(std::max<Integer>(plan.Work->Height(), 0));
  layout.BitDepth = plan.BitDepth;
  layout.ColorType = plan.ColorType;
  layout.Interlace = Params.PngInterlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE;
  layout.Palette = plan.Palette.empty() ? nullptr : plan.Palette.data();
  layout.PaletteCount = int(plan.Palette.size());
  layout.Trans = plan.Trans.empty() ? nullptr : plan.Trans.data();
  layout.TransCount = int(plan.Trans.size());
  layout.HasBackground = true;
  layout.Background = plan.Background;
  layout.XPixelsPerMeter = resolution ? PixelsPerMeter(Params.DpiX) : 0;
  layout.YPixelsPerMeter = resolution ? PixelsPerMeter(Params.DpiY) : 0;
  layout.Filters = FilterMask(Params.PngFilter);
  layout.CompressionLevel = Params.PngCompression;
  layout.Texts = texts.Entries.empty() ? nullptr : texts.Entries.data();
  layout.TextCount = int(texts.Entries.size());
  layout.Bgr = plan.Bgr;
  layout.Swap = plan.Swap;

  std::unique_ptr<Byte[]> buffer(new Byte[PngOutputSize]);
  TPngSink sink{&Stream, Progress.Aborting, buffer.get(), 0, false};
  if (!PngWriteHeader(structs.Png, structs.Info, &layout, &sink)) CreationError();

  const Integer width = plan.Work->Width(), height = plan.Work->Height();
  std::vector<Byte> row(std::size_t(width) * 4), alpha(masked ? std::size_t(width) : 0);
  const double factor = 100.0 / (double(height) * layout.Passes);
  Progress.RowCounter = 0;
  Progress.PercentPerRow = factor;
  bool stopped = false;
  for (int pass = 0; pass < layout.Passes && !stopped; ++pass) {
    for (Integer y = 0; y < height; ++y) {
      if (!PngWriteRow(structs.Png, BuildRow(plan, Mask, y, row, alpha))) CreationError();
      ++Progress.RowCounter;
      Progress.Report(Integer(Trunc(Progress.RowCounter * factor)));
      if (Progress.IsAborting()) {
        stopped = true;
        break;
      }
    }
  }
  if (stopped) return;
  if (!PngWriteEnd(structs.Png, structs.Info)) CreationError();
  FlushSink(&sink);
}
