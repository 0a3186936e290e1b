/*
 * Sets a GTK window's icon from 32-bit ARGB images by copying each usable image, in vector order,
 * into an RGBA pixbuf and handing the resulting list to the window.
 */
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/backend/gtk/GtkContext.h"

void ApplyIcon(GtkWindow* window, const std::vector<TIconImage>& icon) {
  GList* list = nullptr;
  for (const TIconImage& image : icon) {
    // Images with a non-positive side or fewer pixels than Width*Height are skipped; for example,
    // 16x16 needs at least 256 entries.
    if (image.Width <= 0 || image.Height <= 0 ||
        image.Argb.size() < std::size_t(image.Width) * std::size_t(image.Height))
      continue;
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, image.Width, image.Height);
    if (!pixbuf) continue;
    // A pixbuf holds red, green, blue and alpha bytes, not premultiplied.
    guchar* bits = gdk_pixbuf_get_pixels(pixbuf);
    // A pixbuf row can be longer than 4*Width bytes, so rows are addressed through the rowstride.
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    for (int y = 0; y < image.Height; ++y) {
      guchar* row = bits + std::ptrdiff_t(y) * stride;
      const std::uint32_t* src = &image.Argb[std::size_t(y) * std::size_t(image.Width)];
      for (int x = 0; x < image.Width; ++x) {
        const std::uint32_t p = src[x];
        // 0xAARRGGBB is split into R, G, B, A bytes: 0x80FF0000 becomes 255, 0, 0, 128.
        row[4 * x] = guchar(p >> 16);
        row[4 * x + 1] = guchar(p >> 8);
        row[4 * x + 2] = guchar(p);
        row[4 * x + 3] = guchar(p >> 24);
      }
    }
    list = g_list_append(list, pixbuf);
  }
  // The window gets the list before this function's pixbuf references and the list itself are
  // released.
  gtk_window_set_icon_list(window, list);
  g_list_free_full(list, g_object_unref);
}
