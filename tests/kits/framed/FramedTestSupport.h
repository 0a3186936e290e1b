// Helpers of the framed kit's tests: a bitmap to paint on, pictures of forms,
// and a registry of its own under a temporary XDG_CONFIG_HOME.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "tests/support/TestSupport.h"

// A 32-bit bitmap filled with a background colour, with its canvas.
struct TPaintBitmap {
  TPaintBitmap(int width, int height, TColor background = 0x00FF00FF);
  TBitmap Bitmap;
  TCanvas* Canvas;
  TColor At(int x, int y) const;
  // One string per row: `on` where the pixel has colour c, '.' elsewhere.
  std::vector<std::string> Rows(TColor c, char on = '#') const;
};

// The presented pixels of a window as a bitmap, and written to a PNG file
// under the artifacts folder for a look.
std::unique_ptr<TBitmap> WindowPicture(const THeadlessBackend& backend, TWindowId window);
std::string SaveWindowPicture(const THeadlessBackend& backend, TWindowId window, const std::string& name);
// The rectangle r of a window's presented pixels, each pixel grown to a square of scale.
std::unique_ptr<TBitmap> EnlargedWindowPicture(const THeadlessBackend& backend, TWindowId window, const TRect& r,
                                               int scale);

// The user's settings folder (and so the registry store) in a fresh temporary folder.
class TTempSettings {
 public:
  TTempSettings();
  const std::string& Path() const { return dir_.Path(); }

 private:
  TempDir dir_;
  ScopedEnv env_;
};
