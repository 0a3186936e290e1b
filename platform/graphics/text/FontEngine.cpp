#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/graphics/text/FontDetails.h"
#include "platform/graphics/text/FontEngine.h"
#include "platform/graphics/text/TextSystem.h"

using namespace text_detail;

namespace {

// Masks larger than this are not drawn: no screen shows them.
constexpr long long kMaxMaskPixels = 1LL << 24;

// Advance of every clean byte that starts a cluster, in pango units.
std::vector<long long> ClusterWidths(PangoLayout* layout, std::size_t size) {
  std::vector<long long> widths(size + 1, 0);
  PangoLayoutIter* it = pango_layout_get_iter(layout);
  do {
    PangoLayoutRun* run = pango_layout_iter_get_run_readonly(it);
    if (!run) continue;
    for (int g = 0; g < run->glyphs->num_glyphs; ++g) {
      std::size_t at = std::size_t(run->item->offset + run->glyphs->log_clusters[g]);
      if (at < size) widths[at] += run->glyphs->glyphs[g].geometry.width;
    }
  } while (pango_layout_iter_next_run(it));
  pango_layout_iter_free(it);
  return widths;
}

std::vector<int> AdvancesLocked(const TFace& face, std::string_view text) {
  std::vector<int> pos(text.size() + 1, 0);
  TCleanText clean = CleanText(text);
  if (clean.Text.empty()) return pos;
  PangoLayout* layout = MakeLayout(face, clean.Text);
  std::vector<long long> cleanWidths = ClusterWidths(layout, clean.Text.size());
  g_object_unref(layout);
  std::vector<long long> widths(text.size(), 0);
  for (std::size_t i = 0; i < clean.Text.size(); ++i) widths[clean.Source[i]] += cleanWidths[i];
  long long sum = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    sum += widths[i];
    pos[i + 1] = PANGO_PIXELS(sum);
  }
  return pos;
}

// Texts measured in one face are kept up to this many; then measuring starts afresh.
constexpr std::size_t kMaxCachedAdvances = 256;

const std::vector<int>& CachedAdvances(const TFace& face, std::string_view text) {
  auto it = face.Advances.find(std::string(text));
  if (it != face.Advances.end()) return it->second;
  if (face.Advances.size() >= kMaxCachedAdvances) face.Advances.clear();
  return face.Advances.emplace(std::string(text), AdvancesLocked(face, text)).first->second;
}

// The mask turned by the escapement about the text's reference point.
TGlyphMask Rotate(const TGlyphMask& src, int escapement) {
  int tenths = ((escapement % 3600) + 3600) % 3600;
  double c, s;
  switch (tenths) {
    case 900: c = 0, s = 1; break;
    case 1800: c = -1, s = 0; break;
    case 2700: c = 0, s = -1; break;
    default: {
      double a = tenths * std::numbers::pi / 1800.0;
      c = std::cos(a);
      s = std::sin(a);
    }
  }
  // Counter-clockwise on a screen whose y axis points down.
  auto mapX = [&](double x, double y) { return x * c + y * s; };
  auto mapY = [&](double x, double y) { return -x * s + y * c; };
  double xs[2] = {double(src.OriginX), double(src.OriginX + src.Width)};
  double ys[2] = {double(src.OriginY), double(src.OriginY + src.Height)};
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  for (double x : {xs[0], xs[1]})
    for (double y : ys) {
      minX = std::min(minX, mapX(x, y));
      maxX = std::max(maxX, mapX(x, y));
      minY = std::min(minY, mapY(x, y));
      maxY = std::max(maxY, mapY(x, y));
    }
  TGlyphMask out;
  out.OriginX = int(std::floor(minX + 1e-9));
  out.OriginY = int(std::floor(minY + 1e-9));
  out.Width = int(std::ceil(maxX - 1e-9)) - out.OriginX;
  out.Height = int(std::ceil(maxY - 1e-9)) - out.OriginY;
  if (out.Width <= 0 || out.Height <= 0 || (long long)out.Width * out.Height > kMaxMaskPixels) return {};

  int srcStride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, src.Width);
  std::vector<std::uint8_t> srcRows(std::size_t(srcStride) * src.Height);
  for (int y = 0; y < src.Height; ++y)
    std::memcpy(&srcRows[std::size_t(y) * srcStride], &src.Coverage[std::size_t(y) * src.Width], src.Width);
  cairo_surface_t* from = cairo_image_surface_create_for_data(srcRows.data(), CAIRO_FORMAT_A8, src.Width,
                                                              src.Height, srcStride);
  cairo_surface_t* to = cairo_image_surface_create(CAIRO_FORMAT_A8, out.Width, out.Height);
  cairo_t* cr = cairo_create(to);
  cairo_matrix_t m;
  cairo_matrix_init(&m, c, -s, s, c, -out.OriginX, -out.OriginY);
  cairo_set_matrix(cr, &m);
  cairo_set_source_surface(cr, from, src.OriginX, src.OriginY);
  bool quarter = tenths % 900 == 0;
  cairo_pattern_set_filter(cairo_get_source(cr), quarter ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_BILINEAR);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(to);
  out.Coverage.resize(std::size_t(out.Width) * out.Height);
  const std::uint8_t* data = cairo_image_surface_get_data(to);
  int stride = cairo_image_surface_get_stride(to);
  for (int y = 0; y < out.Height; ++y)
    std::memcpy(&out.Coverage[std::size_t(y) * out.Width], data + std::size_t(y) * stride, out.Width);
  cairo_surface_destroy(to);
  cairo_surface_destroy(from);
  return out;
}

}  // namespace

namespace FontEngine {

TFontMetrics Metrics(const TFontDesc& font) {
  std::lock_guard<std::mutex> guard(Lock());
  return FaceFor(font).Metrics;
}

TFontLineMetrics LineMetrics(const TFontDesc& font) {
  std::lock_guard<std::mutex> guard(Lock());
  const TFace& face = FaceFor(font);
  return {face.UnderlineOffset, face.UnderlineThickness};
}

std::vector<int> Advances(const TFontDesc& font, std::string_view text) {
  std::lock_guard<std::mutex> guard(Lock());
  return CachedAdvances(FaceFor(font), text);
}

TSize Extent(const TFontDesc& font, std::string_view text) {
  std::lock_guard<std::mutex> guard(Lock());
  const TFace& face = FaceFor(font);
  return {CachedAdvances(face, text).back(), face.Metrics.Height};
}

std::vector<std::string> FaceNames() {
  std::lock_guard<std::mutex> guard(Lock());
  return FamilyNames();
}

TGlyphMask Render(const TFontDesc& font, std::string_view text) {
  std::unique_lock<std::mutex> guard(Lock());
  const TFace& face = FaceFor(font);
  TCleanText clean = CleanText(text);
  if (clean.Text.empty()) return {};
  PangoLayout* layout = MakeLayout(face, clean.Text);
  PangoRectangle ink, logical;
  pango_layout_get_extents(layout, &ink, &logical);
  long long advance = 0;
  for (long long w : ClusterWidths(layout, clean.Text.size())) advance += w;
  int width = PANGO_PIXELS(advance);
  const TFontMetrics& m = face.Metrics;
  // The baseline lies Ascent below the top of the cell.
  double top = m.Ascent - double(pango_layout_get_baseline(layout)) / PANGO_SCALE;

  double x0 = double(ink.x) / PANGO_SCALE, x1 = double(ink.x + ink.width) / PANGO_SCALE;
  double y0 = top + double(ink.y) / PANGO_SCALE, y1 = top + double(ink.y + ink.height) / PANGO_SCALE;
  struct TBar {
    int Top, Height;
  };
  std::vector<TBar> bars;
  if (font.Underline) bars.push_back({m.Ascent + face.UnderlineOffset, face.UnderlineThickness});
  if (font.StrikeOut) bars.push_back({m.Ascent - face.StrikeOffset, face.StrikeThickness});
  for (const TBar& b : bars) {
    x0 = std::min(x0, 0.0);
    x1 = std::max(x1, double(width));
    y0 = std::min(y0, double(b.Top));
    y1 = std::max(y1, double(b.Top + b.Height));
  }
  if (x1 <= x0 || y1 <= y0) {
    g_object_unref(layout);
    return {};
  }
  TGlyphMask mask;
  mask.OriginX = int(std::floor(x0)) - 1;
  mask.OriginY = int(std::floor(y0)) - 1;
  mask.Width = int(std::ceil(x1)) + 1 - mask.OriginX;
  mask.Height = int(std::ceil(y1)) + 1 - mask.OriginY;
  if ((long long)mask.Width * mask.Height > kMaxMaskPixels) {
    g_object_unref(layout);
    return {};
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, mask.Width, mask.Height);
  cairo_t* cr = cairo_create(surface);
  cairo_translate(cr, -mask.OriginX, -mask.OriginY);
  cairo_move_to(cr, 0, top);
  pango_cairo_show_layout(cr, layout);
  for (const TBar& b : bars) cairo_rectangle(cr, 0, b.Top, width, b.Height);
  cairo_fill(cr);
  cairo_destroy(cr);
  g_object_unref(layout);
  guard.unlock();

  cairo_surface_flush(surface);
  const std::uint8_t* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  mask.Coverage.resize(std::size_t(mask.Width) * mask.Height);
  for (int y = 0; y < mask.Height; ++y)
    std::memcpy(&mask.Coverage[std::size_t(y) * mask.Width], data + std::size_t(y) * stride, mask.Width);
  cairo_surface_destroy(surface);

  if (font.Escapement % 3600 != 0) mask = Rotate(mask, font.Escapement);
  if (!font.Antialiased)
    for (std::uint8_t& c : mask.Coverage) c = c >= 128 ? 255 : 0;
  return mask;
}

}  // namespace FontEngine
