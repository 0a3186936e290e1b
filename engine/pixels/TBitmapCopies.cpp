/*
 * Copies platform bitmaps whole and expands 1-bit bitmaps to 24-bit black and white. The expansion
 * reads BitExpansionTable, a zero-initialised global that gives all-black pixels until
 * BuildBitExpansionTable has run, so that call must come first. CloneTBitmap is CopyTBitmap into a
 * fresh bitmap.
 */
#include "engine/pixels/TBitmapCopies.h"

#include <cstring>

#include "platform/rtl/Arith.h"

Byte BitExpansionTable[256][24];

void BuildBitExpansionTable() {
  // The high bit of v becomes pixel 0. For example, v = 128 gives a white first pixel followed by
  // seven black ones.
  for (int v = 0; v < 256; ++v)
    for (int j = 0; j < 8; ++j) std::memset(&BitExpansionTable[v][3 * j], v >> (7 - j) & 1 ? 255 : 0, 3);
}

std::unique_ptr<TBitmap> CloneTBitmap(const TBitmap& Bitmap) {
  auto copy = std::make_unique<TBitmap>();
  CopyTBitmap(Bitmap, *copy);
  return copy;
}

void CopyTBitmap(const TBitmap& Source, TBitmap& Target) {
  if (&Source == &Target) return;
  if (Source.Empty()) {
    Target.SetSize(1, 1);
    Target.SetPixelFormat(Source.PixelFormat());
    return;
  }
  if (Target.Width() != Source.Width() || Target.Height() != Source.Height() ||
      Target.PixelFormat() != Source.PixelFormat()) {
    Target.SetSize(1, 1);
    Target.SetPixelFormat(Source.PixelFormat());
    Target.SetSize(Source.Width(), Source.Height());
  }
  Target.SetColorTable(Source.ColorTable());
  // One memcpy of RowBytes x Height works only because the step above has made the size and format
  // equal.
  std::memcpy(Target.Bits(), Source.Bits(), std::size_t(Source.RowBytes()) * std::size_t(Source.Height()));
}

void TBitmap1BitTo24Bit(const TBitmap& Source, TBitmap& Target, const TMXORVProgressEvent& OnProgress,
                        TObject* Sender) {
  if (&Source == &Target || Source.PixelFormat() != pf1bit) return;
  Target.SetSize(1, 1);
  Target.SetPixelFormat(pf24bit);
  Target.SetSize(Source.Width(), Source.Height());
  const int width = Source.Width(), height = Source.Height(), whole = width / 8;
  for (int y = 0; y < height; ++y) {
    const Byte* s = Source.ScanLine(y);
    Byte* d = Target.ScanLine(y);
    for (int i = 0; i < whole; ++i, d += 24) std::memcpy(d, BitExpansionTable[s[i]], 24);
    // A partial last byte copies only its leading pixels. For example, width 10 gives whole = 1,
    // then 6 bytes (2 pixels) from the second byte.
    if (width % 8) std::memcpy(d, BitExpansionTable[s[whole]], std::size_t(width % 8) * 3);
    // Dividing by height + 0.5 keeps the value below 100. For example, height 4 gives 400 / 4.5 on
    // the last row, which truncates to 88.
    if (OnProgress) OnProgress(Sender, Integer(Trunc((y + 1) * 100 / (height + 0.5))));
  }
}
