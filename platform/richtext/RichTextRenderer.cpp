/*
 * Holds a parsed rich text document and draws it into a rectangle given in twips. The rectangle is
 * converted to device pixels at the canvas's resolution, and the default font and colour are taken
 * from font_.
 */
#include "platform/richtext/RichTextRenderer.h"

#include <string>

#include "platform/graphics/Gdi.h"
#include "platform/richtext/RichTextLayout.h"
#include "platform/richtext/RtfReader.h"
#include "platform/rtl/Arith.h"
#include "platform/rtl/Streams.h"

namespace {
constexpr int kTwipsPerInch = 1440;

int Resolution(TCanvas* dc, int index) {
  const int dpi = GetDeviceCaps(dc, index);
  // A device that reports no resolution is treated as 96 dpi.
  return dpi > 0 ? dpi : 96;
}
}  // namespace

void TRichTextRenderer::LoadFromStream(TStream& stream) {
  // Reads from the current position to the end, and the string shrinks to the byte count that Read
  // actually returned.
  std::string text(std::size_t(std::max<std::int64_t>(0, stream.Size() - stream.Position())), '\0');
  text.resize(std::size_t(stream.Read(text.data(), std::int64_t(text.size()))));
  document_ = ReadRtf(text);
}

int TRichTextRenderer::FormatRange(TCanvas* dc, const TRect& target) {
  if (!dc) return 0;
  const int dpiX = Resolution(dc, LOGPIXELSX), dpiY = Resolution(dc, LOGPIXELSY);
  // At 96 dpi, a left edge of 1440 twips becomes pixel 96.
  const TRect pixels = Rect(MulDiv(target.Left, dpiX, kTwipsPerInch), MulDiv(target.Top, dpiY, kTwipsPerInch),
                            MulDiv(target.Right, dpiX, kTwipsPerInch), MulDiv(target.Bottom, dpiY, kTwipsPerInch));
  TRichTextDefaults defaults;
  defaults.Font = font_.LogFont();
  defaults.Color = ColorToRGB(font_.Color());
  return DrawRichText(dc, document_, pixels, defaults, wordWrap_, dpiX, dpiY);
}
