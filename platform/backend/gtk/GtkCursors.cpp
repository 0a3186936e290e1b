// Pointer shapes: the standard ones by their names in the cursor theme (GDK
// falls back to the X cursor font's shapes for the names of the CSS list),
// pictures of our own as cursors made from their pixels. Each is built once
// per image id.
#include <algorithm>
#include <cstdint>

#include "platform/backend/gtk/GtkContext.h"

namespace {
// Custom, and any value not listed, falls back to the theme's "default" arrow.
const char* ShapeName(TStdCursor shape) {
  switch (shape) {
    case TStdCursor::Arrow: return "default";
    case TStdCursor::IBeam: return "text";
    case TStdCursor::Wait: return "wait";
    case TStdCursor::Cross: return "crosshair";
    case TStdCursor::UpArrow: return "sb_up_arrow";
    case TStdCursor::SizeNWSE: return "nwse-resize";
    case TStdCursor::SizeNESW: return "nesw-resize";
    case TStdCursor::SizeWE: return "ew-resize";
    case TStdCursor::SizeNS: return "ns-resize";
    case TStdCursor::SizeAll: return "move";
    case TStdCursor::No: return "not-allowed";
    case TStdCursor::Hand: return "pointer";
    case TStdCursor::AppStarting: return "progress";
    case TStdCursor::Help: return "help";
    case TStdCursor::None: return "none";
    case TStdCursor::Custom: break;
  }
  return "default";
}

// Builds a cursor from row-major ARGB pixels, one 32-bit value per pixel. It returns null for a
// non-positive size or for fewer than Width*Height pixels, and CursorFor then uses "default".
GdkCursor* FromPixels(GdkDisplay* display, const TCursorImage& image) {
  if (image.Width <= 0 || image.Height <= 0 || image.Argb.size() < std::size_t(image.Width) * std::size_t(image.Height))
    return nullptr;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.Width, image.Height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  // Cairo keeps colours premultiplied by their alpha.
  std::uint8_t* bits = cairo_image_surface_get_data(s);
  // Rows can be longer than Width*4 bytes, so each row is addressed by the stride.
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < image.Height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(bits + std::ptrdiff_t(y) * stride);
    const std::uint32_t* src = &image.Argb[std::size_t(y) * std::size_t(image.Width)];
    for (int x = 0; x < image.Width; ++x) {
      std::uint32_t p = src[x];
      std::uint32_t a = p >> 24;
      // Rounds to the nearest value: c=200 and a=128 give (25600+127)/255 = 100.
      auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
      row[x] = a << 24 | mul((p >> 16) & 0xFF) << 16 | mul((p >> 8) & 0xFF) << 8 | mul(p & 0xFF);
    }
  }
  // Tells cairo that its pixels were written directly.
  cairo_surface_mark_dirty(s);
  // A hot spot outside the image is moved to its nearest edge: HotX 40 on a 32-wide image becomes
  // 31.
  int hotX = std::clamp(image.HotX, 0, image.Width - 1);
  int hotY = std::clamp(image.HotY, 0, image.Height - 1);
  GdkCursor* cursor = gdk_cursor_new_from_surface(display, s, hotX, hotY);
  cairo_surface_destroy(s);
  return cursor;
}
}  // namespace

// Caches by image id, so the first image seen with an id decides its cursor. A failed Custom
// picture gets "default" rather than a named shape, and a null result is cached too.
GdkCursor* CursorFor(TGtkContext& c, const TCursorImage& image) {
  auto it = c.Cursors.find(image.Id);
  if (it != c.Cursors.end()) return it->second;
  GdkCursor* cursor = nullptr;
  if (image.Shape == TStdCursor::Custom) cursor = FromPixels(c.Display, image);
  if (!cursor && image.Shape != TStdCursor::Custom) cursor = gdk_cursor_new_from_name(c.Display, ShapeName(image.Shape));
  if (!cursor) cursor = gdk_cursor_new_from_name(c.Display, "default");
  c.Cursors[image.Id] = cursor;
  return cursor;
}

// Drops every cached reference (skipping nulls) and empties the cache, so the next CursorFor
// builds afresh.
void FreeCursors(TGtkContext& c) {
  for (auto& [id, cursor] : c.Cursors)
    if (cursor) g_object_unref(cursor);
  c.Cursors.clear();
}
