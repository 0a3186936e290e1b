/*
 * Writes an EMF file through libEMF's drawing calls to a temporary path, then reads its bytes back
 * and deletes the file, so the tests get a metafile from a separate writer. LibEmfFile first opens
 * a probe metafile only to read the reference device's size in millimetres and in pixels. From
 * those it derives a frame, then records the drawing that Draw picks for the kind into a second
 * metafile at the same path.
 */
#include "tests/platform/graphics/LibEmfFixtures.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

// Last: its headers define macros that standard headers do not survive.
#include <libEMF/emf.h>

namespace {

void Draw(HDC dc, TLibEmfKind kind) {
  // The `>= PathFill` test relies on the enum order: PathFill, PathStroke and PathStrokeAndFill
  // come last, after Bezier, so all three path kinds get the 1-wide pen.
  const bool thin = kind == TLibEmfKind::Lines || kind == TLibEmfKind::Bezier || kind >= TLibEmfKind::PathFill;
  HPEN pen = CreatePen(PS_SOLID, thin ? 1 : 3, RGB(255, 0, 0));
  LOGBRUSH lb = {BS_SOLID, RGB(0, 0, 255), 0};
  HBRUSH brush = CreateBrushIndirect(&lb);
  SelectObject(dc, pen);
  SelectObject(dc, brush);
  switch (kind) {
    case TLibEmfKind::Rectangle: Rectangle(dc, 8, 6, 52, 40); break;
    case TLibEmfKind::Ellipse: Ellipse(dc, 8, 6, 52, 40); break;
    case TLibEmfKind::Arc: Arc(dc, 8, 6, 52, 40, 52, 6, 8, 40); break;
    case TLibEmfKind::Polygon: {
      POINT pts[] = {{10, 4}, {54, 20}, {30, 44}, {6, 30}};
      Polygon(dc, pts, 4);
      break;
    }
    case TLibEmfKind::PolyPolygon: {
      POINT pts[] = {{6, 4}, {56, 4}, {56, 44}, {6, 44}, {20, 14}, {40, 14}, {40, 34}, {20, 34}};
      INT counts[] = {4, 4};
      PolyPolygon(dc, pts, counts, 2);
      break;
    }
    case TLibEmfKind::Polyline: {
      POINT pts[] = {{4, 4}, {60, 10}, {10, 40}, {50, 44}};
      Polyline(dc, pts, 4);
      break;
    }
    case TLibEmfKind::Lines:
      MoveToEx(dc, 3, 3, nullptr);
      LineTo(dc, 60, 30);
      LineTo(dc, 20, 45);
      break;
    case TLibEmfKind::Pixel:
      SetPixel(dc, 10, 10, RGB(0, 128, 0));
      SetPixel(dc, 40, 30, RGB(200, 100, 50));
      break;
    case TLibEmfKind::Text: {
      LOGFONTA lf = {};
      lf.lfHeight = -14;
      lf.lfWeight = FW_NORMAL;
      strcpy(lf.lfFaceName, "DejaVu Sans");
      SelectObject(dc, CreateFontIndirectA(&lf));
      SetTextColor(dc, RGB(0, 100, 0));
      SetBkMode(dc, TRANSPARENT);
      TextOutA(dc, 4, 10, "Metafile", 8);
      break;
    }
    case TLibEmfKind::PathFill:
    case TLibEmfKind::PathStroke:
    case TLibEmfKind::PathStrokeAndFill:
      // The polygon of the Polygon kind as a closed figure, and an open one beside it.
      BeginPath(dc);
      MoveToEx(dc, 10, 4, nullptr);
      LineTo(dc, 54, 20);
      LineTo(dc, 30, 44);
      LineTo(dc, 6, 30);
      CloseFigure(dc);
      MoveToEx(dc, 58, 30, nullptr);
      LineTo(dc, 62, 44);
      LineTo(dc, 50, 44);
      EndPath(dc);
      // One path is built for all three kinds, and only the closing call differs; the test's
      // direct drawings expect the fill to close the open figure too.
      if (kind == TLibEmfKind::PathFill) FillPath(dc);
      if (kind == TLibEmfKind::PathStroke) StrokePath(dc);
      if (kind == TLibEmfKind::PathStrokeAndFill) StrokeAndFillPath(dc);
      break;
    case TLibEmfKind::Bezier: {
      POINT pts[] = {{4, 40}, {10, 0}, {50, 0}, {58, 40}};
      PolyBezier(dc, pts, 4);
      break;
    }
  }
}

}  // namespace

std::vector<unsigned char> LibEmfFile(TLibEmfKind kind, int width, int height) {
  // mkstemp replaces the XXXXXX and creates the file. Its descriptor is closed at once because
  // libEMF opens the path by name; if creation fails the result is empty, which the tests assert
  // against.
  char path[] = "/tmp/libemf-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return {};
  close(fd);
  HDC probe = CreateEnhMetaFileA(0, path, nullptr, nullptr);
  // The frame in hundredths of a millimetre that covers Width x Height reference pixels.
  const long hundredthsX = 100L * GetDeviceCaps(probe, HORZSIZE), pixelsX = GetDeviceCaps(probe, HORZRES);
  const long hundredthsY = 100L * GetDeviceCaps(probe, VERTSIZE), pixelsY = GetDeviceCaps(probe, VERTRES);
  DeleteEnhMetaFile(CloseEnhMetaFile(probe));
  // Pixels become hundredths of a millimetre at the device's own ratio. For example, a device
  // reporting 320 mm across 1024 pixels gives 64 * 32000 / 1024 = 2000 for a 64-pixel width.
  RECT frame = {0, 0, LONG(width * hundredthsX / pixelsX), LONG(height * hundredthsY / pixelsY)};
  HDC dc = CreateEnhMetaFileA(0, path, &frame, nullptr);
  Draw(dc, kind);
  DeleteEnhMetaFile(CloseEnhMetaFile(dc));
  std::vector<unsigned char> bytes;
  if (std::FILE* f = std::fopen(path, "rb")) {
    unsigned char buffer[4096];
    // Reads in 4096-byte blocks until fread returns 0, so a file of any size is collected whole.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
  }
  // Removes the temporary file whether or not it could be read back.
  std::remove(path);
  return bytes;
}
