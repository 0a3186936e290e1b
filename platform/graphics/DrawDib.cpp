#include "platform/graphics/DrawDib.h"

#include <cstdlib>
#include <mutex>
#include <set>

#include "platform/graphics/Blit.h"

namespace {
std::mutex handlesLock;
std::set<HDRAWDIB> openHandles;
HDRAWDIB nextHandle = 1;

bool IsOpen(HDRAWDIB handle) {
  std::lock_guard<std::mutex> lock(handlesLock);
  return openHandles.count(handle) != 0;
}
}  // namespace

HDRAWDIB DrawDibOpen() {
  std::lock_guard<std::mutex> lock(handlesLock);
  HDRAWDIB h = nextHandle++;
  openHandles.insert(h);
  return h;
}

bool DrawDibClose(HDRAWDIB handle) {
  std::lock_guard<std::mutex> lock(handlesLock);
  return openHandles.erase(handle) != 0;
}

unsigned DrawDibRealize(HDRAWDIB, TCanvas*, bool) { return 0; }

bool DrawDibDraw(HDRAWDIB handle, TCanvas* dc, int xDst, int yDst, int dxDst, int dyDst, const BITMAPINFOHEADER* header,
                 const void* bits, int xSrc, int ySrc, int dxSrc, int dySrc, unsigned) {
  if (!IsOpen(handle) || !dc || !header || !bits) return false;
  BITMAPINFO info{};
  info.bmiHeader = *header;
  // A 1-bit header is followed by its two colour entries, as the callers lay it out.
  if (header->biBitCount == 1) {
    const auto* colors = reinterpret_cast<const RGBQUAD*>(header + 1);
    info.bmiColors[0] = colors[0];
    info.bmiColors[1] = colors[1];
  }
  if (dxDst == -1) dxDst = dxSrc;
  if (dyDst == -1) dyDst = dySrc;
  // The caller counts source rows from the top; the blit counts them from the bottom.
  int rows = std::abs(header->biHeight);
  int fromBottom = header->biHeight > 0 ? rows - ySrc - dySrc : ySrc;
  return StretchDIBits(dc, xDst, yDst, dxDst, dyDst, xSrc, fromBottom, dxSrc, dySrc, bits, info, DIB_RGB_COLORS,
                       SRCCOPY) != 0;
}
