/*
 * Builds the pixel fixtures that the framed kit's tests compare against. TPaintBitmap is an
 * off-screen 32-bit bitmap that is filled with a background colour and given a device frame. The
 * window helpers copy a headless window's presented pixels into a bitmap, save them as a PNG, or
 * enlarge a rectangle of them. TTempSettings points the settings folder at a temporary directory.
 */
#include "tests/kits/framed/FramedTestSupport.h"

#include "tests/support/GraphicsTestSupport.h"

TPaintBitmap::TPaintBitmap(int width, int height, TColor background) : Bitmap(width, height, pf32bit) {
  Canvas = Bitmap.Canvas();
  // As a window's device context has: controls painting through it take its frame.
  Canvas->SetDeviceFrame(Point(0, 0), Rect(0, 0, width, height));
  Canvas->Brush()->SetColor(background);
  Canvas->Brush()->SetStyle(bsSolid);
  // The whole bitmap is filled, so any pixel a test never paints keeps the background colour;
  // Rows(background) checks that a painter covered everything depend on this.
  Canvas->FillRect(Rect(0, 0, width, height));
}

TColor TPaintBitmap::At(int x, int y) const { return PixelColor(Bitmap, x, y); }

std::vector<std::string> TPaintBitmap::Rows(TColor c, char on) const { return Mask(Bitmap, ColorToRGB(c), on); }

std::unique_ptr<TBitmap> WindowPicture(const THeadlessBackend& backend, TWindowId window) {
  const THeadlessBackend::TWindow* w = backend.Window(window);
  // An unknown window gives a 0 by 0 bitmap, so the copy loops never run and the null w is never
  // dereferenced.
  const int width = w ? w->Width : 0;
  const int height = w ? w->Height : 0;
  auto b = std::make_unique<TBitmap>(width, height, pf32bit);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(b->ScanLine(y));
    // Pixels is stored row-major, so the index is y * width + x; the arithmetic is done in size_t
    // so that large windows cannot overflow int.
    for (int x = 0; x < width; ++x) row[x] = w->Pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
  }
  return b;
}

std::string SaveWindowPicture(const THeadlessBackend& backend, TWindowId window, const std::string& name) {
  const std::string path = ArtifactPath(name);
  backend.SavePng(window, path);
  return path;
}

std::unique_ptr<TBitmap> EnlargedWindowPicture(const THeadlessBackend& backend, TWindowId window, const TRect& r,
                                               int scale) {
  auto shot = WindowPicture(backend, window);
  // Each source pixel becomes a scale-sized square, e.g. a 10 by 4 rectangle at scale 8 gives an
  // 80 by 32 bitmap.
  auto big = std::make_unique<TBitmap>(r.Width() * scale, r.Height() * scale, pf32bit);
  for (int y = 0; y < r.Height(); ++y)
    for (int x = 0; x < r.Width(); ++x) {
      big->Canvas()->Brush()->SetColor(PixelColor(*shot, r.Left + x, r.Top + y));
      big->Canvas()->FillRect(Rect(x * scale, y * scale, (x + 1) * scale, (y + 1) * scale));
    }
  return big;
}

// Members initialise in declaration order, so dir_ exists before env_ points XDG_CONFIG_HOME at
// its path.
TTempSettings::TTempSettings() : env_("XDG_CONFIG_HOME", dir_.Path()) {}
