// Feeds any bytes to the RTF reader and draws what it reads into a label-sized
// rectangle. The first byte chooses word wrap and the resolution, the rest is
// the document. No input may crash, hang, nest the reader's stack or allocate
// without bound; every run of text it gives is UTF-8.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/richtext/RichTextLayout.h"
#include "platform/richtext/RtfReader.h"

namespace {

bool IsUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto b = std::uint8_t(s[i]);
    const std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((std::uint8_t(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

void CheckRuns(const std::vector<TRichTextRun>& runs) {
  for (const TRichTextRun& r : runs)
    if (!IsUtf8(r.Text) || !IsUtf8(r.Format.Face)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The program's documents are a few kilobytes; longer ones only repeat what these cover.
  if (size < 1 || size > 65536) return 0;
  const std::uint8_t flags = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const TRichTextDocument document = ReadRtf(text);
  for (const TRichTextParagraph& p : document.Paragraphs) {
    CheckRuns(p.Runs);
    CheckRuns(p.Bullet);
  }

  TBitmap target(187, 121, pf32bit);
  TCanvas* canvas = target.Canvas();
  canvas->SetDeviceFrame({0, 0}, {0, 0, 187, 121});
  TRichTextDefaults defaults;
  defaults.Font.lfFaceName = "Tahoma";
  defaults.Font.lfHeight = -11;
  const int dpi = flags & 2 ? 144 : 96;
  const int lines = DrawRichText(canvas, document, {1, 1, 186, 120}, defaults, flags & 1, dpi, dpi);
  if (lines < 0) __builtin_trap();
  return 0;
}
