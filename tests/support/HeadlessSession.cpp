/*
 * Sets up and tears down a controls session over a headless backend, optionally under a fake
 * clock. It also paints the backend's visible windows into a bitmap, as a screen would show them.
 */
#include "tests/support/HeadlessSession.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/rtl/Clock.h"

THeadlessSession::THeadlessSession(bool fakeClock) : fakeClock_(fakeClock) {
  // The clock goes in before the session is made and comes out only after the session is
  // destroyed, so the session's whole life runs on it.
  if (fakeClock_) InstallFakeClock(1000000);
  session_ = std::make_unique<TControlsSession>(backend_);
}

THeadlessSession::~THeadlessSession() {
  // The session is destroyed first, before the clock is removed and before the backend and driver
  // members it was given are destroyed.
  session_.reset();
  if (fakeClock_) RemoveFakeClock();
}

void THeadlessSession::UseBareScreen(int width, int height) {
  TMonitorInfo screen;
  screen.Bounds = Rect(0, 0, width, height);
  screen.WorkArea = screen.Bounds;
  screen.Primary = true;
  backend_.SetMonitors({screen});
}

std::unique_ptr<TBitmap> ComposeScreen(const THeadlessBackend& backend, int width, int height, TColor desktop) {
  auto screen = std::make_unique<TBitmap>(width, height, pf32bit);
  screen->Canvas()->Brush()->SetColor(desktop);
  screen->Canvas()->FillRect(Rect(0, 0, width, height));
  for (TWindowId id : backend.WindowIds()) {
    const THeadlessBackend::TWindow* w = backend.Window(id);
    if (!w->Visible) continue;
    for (int y = 0; y < w->Height; ++y) {
      for (int x = 0; x < w->Width; ++x) {
        // An empty shape means the whole window. Otherwise the pixel must lie in any one of the
        // shape's rectangles.
        bool inside = w->Shape.empty();
        for (const TRect& r : w->Shape) inside = inside || PtInRect(r, Point(x, y));
        const int sx = w->Client.Left + x, sy = w->Client.Top + y;
        // Pixels outside the shape or off the bitmap are skipped. Window pixels are stored as
        // 0x00RRGGBB and reordered through RGB into a colour.
        if (!inside || sx < 0 || sy < 0 || sx >= width || sy >= height) continue;
        const std::uint32_t rgb = w->Pixels[std::size_t(y) * w->Width + x];
        screen->Canvas()->SetPixels(sx, sy, RGB(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF));
      }
    }
  }
  return screen;
}
