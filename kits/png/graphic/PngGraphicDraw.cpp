// Drawing: opaque images are stretched from their bitmap, images with one
// transparent colour leave that colour out, images with alpha are blended
// into a 32-bit copy of the destination.
#include <algorithm>
#include <vector>

#include "kits/png/graphic/PngGraphic.h"
#include "platform/graphics/Blit.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/Arith.h"

void BlitMaskedBitmap(TCanvas* dc, const TPixelView& view, TColor keyColor, const TRect& rect) {
  // A reversed or empty rectangle has no mask to draw through.
  if (rect.Width() <= 0 || rect.Height() <= 0) return;
  DrawBitmapView(dc, rect, view, SRCCOPY, &keyColor);
}

void TMXPNGObj::Draw(TCanvas* canvas, const TRect& rect) {
  // An empty image or a null canvas draws nothing; an image without transparency is stretched
  // straight from the header's pixels into rect.
  if (Empty() || !canvas) return;
  TChunkIHDR* header = HeaderChunk();
  switch (TransparencyKind()) {
    case trBit: BlitMaskedBitmap(canvas, header->ImageBitmap()->View(), ColorToRGB(KeyColor()), rect); break;
    case trPartial: DrawBlended(canvas, rect); break;
    case trNone: {
      BITMAPINFO info;
      header->GetBitmapInfo(info);
      // COLORONCOLOR drops surplus rows and columns when shrinking instead of merging their
      // colours.
      SetStretchBltMode(canvas, COLORONCOLOR);
      StretchDIBits(canvas, rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top, 0, 0, Width(),
                    Height(), header->ImageData(), info, DIB_RGB_COLORS, SRCCOPY);
      break;
    }
  }
}

namespace {

// Source columns (or rows) of each destination one: trunc(x / (size / imageSize)).
std::vector<int> SourceMap(int size, int imageSize) {
  std::vector<int> map(static_cast<std::size_t>(size));
  // Equal sizes map each index to itself with no floating-point rounding. Otherwise index i reads
  // i / ratio truncated and capped at the last source index: size 4 over imageSize 2 gives 0, 0,
  // 1, 1, and size 2 over 5 gives 0, 2.
  if (size == imageSize) {
    for (int i = 0; i < size; ++i) map[std::size_t(i)] = i;
    return map;
  }
  const double ratio = double(size) / imageSize;
  for (int i = 0; i < size; ++i) map[std::size_t(i)] = int(std::min<std::int64_t>(Trunc(i / ratio), imageSize - 1));
  return map;
}

// Weights s by a and d by 255 - a, adding 255 before the shift by 8, so a = 255 returns s and a =
// 0 returns d exactly; s = 255, a = 128, d = 0 gives 128.
inline Byte Blend(int s, int a, int d) { return Byte((s * a + (255 - a) * d + 255) >> 8); }

}  // namespace

void TMXPNGObj::DrawBlended(TCanvas* dc, const TRect& rect) {
  // A zero-width or zero-height rect draws nothing; a reversed one is normalised so the work
  // bitmap gets a positive size.
  if (rect.Right == rect.Left || rect.Bottom == rect.Top) return;
  TRect r = rect;
  if (r.Right < r.Left) std::swap(r.Left, r.Right);
  if (r.Bottom < r.Top) std::swap(r.Top, r.Bottom);
  const int w = r.Width(), h = r.Height();
  const TChunkIHDR* header = HeaderChunk();
  const int imageWidth = int(header->Width()), imageHeight = int(header->Height());

  // Palette images take colour and alpha per index; an index the PLTE lacks is an error.
  std::uint32_t paletteColors[256] = {};
  bool paletteKnown[256] = {};
  const Byte* paletteAlpha = nullptr;
  std::uint32_t paletteAlphaCount = 0;
  if (header->ColorType() == 3) {
    const TChunkPLTE* plte = chunks_.FindChunkOfClass<TChunkPLTE>();
    // At most 256 PLTE entries are taken; any index without an entry stays marked unknown.
    const int count = plte ? int(std::min<std::uint32_t>(plte->Count(), 256)) : 0;
    for (int i = 0; i < count; ++i) {
      paletteColors[i] = plte->PaletteEntry(i);
      paletteKnown[i] = true;
    }
    if (const TChunktRNS* trns = chunks_.FindChunkOfClass<TChunktRNS>()) {
      paletteAlpha = trns->AlphaValues().data();
      paletteAlphaCount = std::min<std::uint32_t>(trns->DataSize(), 256);
    }
  }

  TBitmap copy;
  try {
    copy.SetPixelFormat(pf32bit);
    copy.SetSize(w, h);
  } catch (const EOutOfMemory&) {
    // A failure to allocate the work bitmap becomes the PNG kit's out-of-memory exception.
    RaisePngError<EPNGOutMemory>(EPNGOutMemoryText);
  }
  // The destination pixels under rect are copied in first, so the image is blended over what is
  // already drawn there.
  BitBlt(copy.Canvas(), 0, 0, w, h, dc, r.Left, r.Top, SRCCOPY);

  const std::vector<int> columns = SourceMap(w, imageWidth);
  const std::vector<int> rows = SourceMap(h, imageHeight);
  const int bits = header->BitsPerPixel();
  for (int y = 0; y < h; ++y) {
    const int sy = rows[std::size_t(y)];
    const Byte* source = header->RowPointer(sy);
    // Alpha rows are imageWidth bytes long; images without an alpha plane get nullptr.
    const Byte* alpha = header->AlphaData() ? header->AlphaData() + std::int64_t(sy) * imageWidth : nullptr;
    Byte* d = copy.ScanLine(y);
    const int* sx = columns.data();
    switch (header->ColorType()) {
      case 6:
        for (int x = 0; x < w; ++x, d += 4) {
          const int a = alpha[sx[x]];
          // Fully transparent pixels leave the destination as it is, and fully opaque ones are
          // copied without blending.
          if (a == 0) continue;
          const Byte* s = source + 3 * std::ptrdiff_t(sx[x]);
          if (a == 255) {
            d[0] = s[0], d[1] = s[1], d[2] = s[2];
          } else {
            d[0] = Blend(s[0], a, d[0]), d[1] = Blend(s[1], a, d[1]), d[2] = Blend(s[2], a, d[2]);
          }
        }
        break;
      case 4:
        for (int x = 0; x < w; ++x, d += 4) {
          // The single grey sample is blended into all three colour bytes.
          const int a = alpha[sx[x]], s = source[sx[x]];
          d[0] = Blend(s, a, d[0]), d[1] = Blend(s, a, d[1]), d[2] = Blend(s, a, d[2]);
        }
        break;
      case 0:
        // 16-bit grey keyed by its tRNS colour: the held byte's colour-table grey where not keyed.
        for (int x = 0; x < w; ++x, d += 4) {
          if (alpha[sx[x]] == 0) continue;
          const Byte s = header->ColorTable()[source[sx[x]]].rgbRed;
          d[0] = d[1] = d[2] = s;
        }
        break;
      case 2:
        // 16-bit RGB keyed by its tRNS colour.
        for (int x = 0; x < w; ++x, d += 4) {
          if (alpha[sx[x]] == 0) continue;
          const Byte* s = source + 3 * std::ptrdiff_t(sx[x]);
          d[0] = s[0], d[1] = s[1], d[2] = s[2];
        }
        break;
      case 3:
        for (int x = 0; x < w; ++x, d += 4) {
          const int c = sx[x];
          // Unpacks the index from the held row, most significant bits first: at 4 bits column 3
          // is the low nibble of byte 1, and at 1 bit column 10 is byte 1 shifted right by 5.
          const int index = bits == 8 ? source[c] : bits == 4 ? source[c >> 1] >> (4 - 4 * (c & 1)) & 15
                                                              : source[c >> 3] >> (7 - (c & 7)) & 1;
          // Raising here leaves dc untouched, because the work bitmap is copied back only after
          // every row is done.
          if (!paletteKnown[index]) RaisePngError<EPngError>(EPNGUnknownPalEntryText);
          // Indices at or past the tRNS length are opaque (alpha 255).
          const int a = std::uint32_t(index) < paletteAlphaCount ? paletteAlpha[index] : 255;
          const std::uint32_t color = paletteColors[index];
          d[0] = Blend(int(color & 255), a, d[0]);
          d[1] = Blend(int(color >> 8 & 255), a, d[1]);
          d[2] = Blend(int(color >> 16 & 255), a, d[2]);
        }
        break;
      default: break;
    }
  }
  // The whole work rectangle is copied back at once, including pixels that were left unchanged.
  BitBlt(dc, r.Left, r.Top, w, h, copy.Canvas(), 0, 0, SRCCOPY);
}
