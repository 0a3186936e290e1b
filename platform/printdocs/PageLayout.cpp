/*
 * Turns pixels into points at the given resolution (72 dpi if below 1), shrinks the result to fit
 * the paper without ever enlarging it, and centres it: 1200 pixels at 300 dpi are 288 points.
 */
#include "platform/printdocs/PageLayout.h"

#include <algorithm>

TPagePlacement PlaceOnPage(Integer PixelWidth, Integer PixelHeight, Integer DpiX, Integer DpiY, Integer PaperWidth,
                           Integer PaperHeight) {
  const double dpiX = DpiX < 1 ? 72.0 : DpiX, dpiY = DpiY < 1 ? 72.0 : DpiY;
  double width = PixelWidth * 72.0 / dpiX, height = PixelHeight * 72.0 / dpiY;
  const double shrink = std::min({1.0, PaperWidth / width, PaperHeight / height});
  width *= shrink;
  height *= shrink;
  return {(PaperWidth - width) / 2, (PaperHeight - height) / 2, width, height};
}
