#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <tuple>
#include <utility>

#include "platform/graphics/text/FontDetails.h"
#include "platform/graphics/text/FontEngine.h"
#include "platform/graphics/text/GlyphMasks.h"
#include "platform/graphics/text/TextSystem.h"

using namespace text_detail;

namespace {

// Masks larger than this are not drawn: no screen shows them.
constexpr long long kMaxMaskPixels = 1LL << 24;
// Pango places glyphs in int units of 1/1024 pixel: a line longer than this
// is laid out only from the letters a window needs.
constexpr int kMaxLaidOutPixels = 1 << 20;

// Pango units in whole pixels, rounded as pango rounds them (its own macro
// takes them as int, which a long line's sums overflow).
int Pixels(long long units) {
  static_assert(PANGO_SCALE == 1 << 10);
  return int(std::clamp<long long>((units + PANGO_SCALE / 2) >> 10, std::numeric_limits<int>::min(),
                                   std::numeric_limits<int>::max()));
}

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
    pos[i + 1] = Pixels(sum);
  }
  return pos;
}

// Texts measured in one face are kept up to this many; then measuring starts afresh.
constexpr std::size_t kMaxCachedAdvances = 256;

const std::vector<int>& CachedAdvances(const TFace& face, std::string_view text) {
  auto it = face.Advances.find(text);
  if (it != face.Advances.end()) return it->second;
  if (face.Advances.size() >= kMaxCachedAdvances) face.Advances.clear();
  return face.Advances.emplace(std::string(text), AdvancesLocked(face, text)).first->second;
}

// The bytes [from, to) of text, cut at character starts, whose cells reach
// into [left, right) of its line; at holds the line's advances.
std::pair<std::size_t, std::size_t> LettersWithin(std::string_view text, const std::vector<int>& at, long long left,
                                                  long long right) {
  std::size_t from = 0, to = text.size();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((std::uint8_t(text[i]) & 0xC0) == 0x80) continue;
    if (at[i] <= left) from = i;
    if (at[i] >= right) {
      to = i;
      break;
    }
  }
  return {from, to};
}

// The line laid out in the face from x along it to x + advance, and the box its
// mask covers (empty when nothing shows); the caller unrefs the layout.
TLineDrawing LayOut(const TFace& face, const TFontDesc& font, const std::string& clean, int x, int advance,
                    TRect& box) {
  TLineDrawing line;
  line.X = x;
  line.Advance = advance;
  line.Layout = MakeLayout(face, clean);
  PangoRectangle ink, logical;
  pango_layout_get_extents(line.Layout, &ink, &logical);
  const TFontMetrics& m = face.Metrics;
  // The baseline lies Ascent below the top of the cell.
  line.Top = m.Ascent - double(pango_layout_get_baseline(line.Layout)) / PANGO_SCALE;

  double x0 = x + double(ink.x) / PANGO_SCALE, x1 = x + (double(ink.x) + ink.width) / PANGO_SCALE;
  double y0 = line.Top + double(ink.y) / PANGO_SCALE, y1 = line.Top + (double(ink.y) + ink.height) / PANGO_SCALE;
  if (font.Underline) line.Bars.push_back({m.Ascent + face.UnderlineOffset, face.UnderlineThickness});
  if (font.StrikeOut) line.Bars.push_back({m.Ascent - face.StrikeOffset, face.StrikeThickness});
  for (const TLineDrawing::TBar& b : line.Bars) {
    x0 = std::min(x0, double(x));
    x1 = std::max(x1, double(x) + line.Advance);
    y0 = std::min(y0, double(b.Top));
    y1 = std::max(y1, double(b.Top + b.Height));
  }
  box = x1 > x0 && y1 > y0 ? TRect{int(std::floor(x0)) - 1, int(std::floor(y0)) - 1, int(std::ceil(x1)) + 1,
                                   int(std::ceil(y1)) + 1}
                           : TRect{};
  return line;
}

// The part of box inside the window (all of it without one), when it is not
// empty and small enough to draw.
bool Visible(const TRect& box, const TRect* window, TRect& part) {
  if (!IntersectRect(part, box, window ? *window : box)) return false;
  return (long long)part.Width() * part.Height() <= kMaxMaskPixels;
}

// The text's mask inside the window (all of it without one).
TGlyphMask RenderVisible(const TFontDesc& font, std::string_view text, const TRect* window) {
  std::unique_lock<std::mutex> guard(Lock());
  const TFace& face = FaceFor(font);
  const bool turned = font.Escapement % 3600 != 0;
  const TTurn turn(font.Escapement);
  // The advances measured for the text give where its letters lie, so the layout need not sum them again.
  const std::vector<int>& at = CachedAdvances(face, text);
  std::size_t from = 0, to = text.size();
  if (at.back() > kMaxLaidOutPixels) {
    if (!window) return {};
    // Ink reaches no further than this beyond a letter's cell.
    const int margin = 2 * face.Metrics.Height;
    const TRect along = turned ? turn.Source(*window) : *window;
    std::tie(from, to) = LettersWithin(text, at, (long long)along.Left - margin, (long long)along.Right + margin);
  }
  TCleanText clean = CleanText(text.substr(from, to - from));
  if (clean.Text.empty()) return {};
  TRect box;
  const TLineDrawing line = LayOut(face, font, clean.Text, at[from], at[to] - at[from], box);
  TRect part, need;
  TGlyphMask mask;
  if (!turned && Visible(box, window, part)) mask = RasterizeLine(line, part);
  if (turned && Visible(turn.Bounds(box), window, part) && Visible(turn.Source(part), &box, need))
    mask = RasterizeLine(line, need);
  g_object_unref(line.Layout);
  guard.unlock();

  if (turned && !mask.Coverage.empty()) mask = turn.Apply(mask, part);
  if (!font.Antialiased)
    for (std::uint8_t& c : mask.Coverage) c = c >= 128 ? 255 : 0;
  return mask;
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

TGlyphMask Render(const TFontDesc& font, std::string_view text) { return RenderVisible(font, text, nullptr); }

TGlyphMask Render(const TFontDesc& font, std::string_view text, TPoint ref, const TRect& visible) {
  const auto from = [](int v, int origin) {
    return int(std::clamp<long long>((long long)v - origin, std::numeric_limits<int>::min(),
                                     std::numeric_limits<int>::max()));
  };
  const TRect window{from(visible.Left, ref.X), from(visible.Top, ref.Y), from(visible.Right, ref.X),
                     from(visible.Bottom, ref.Y)};
  return RenderVisible(font, text, &window);
}

}  // namespace FontEngine
