/*
 * Sets up the process's one fontconfig configuration and pango context, turns Windows font names
 * into installed families, and builds the faces text is measured and drawn with. System() creates
 * the shared state on first use: the configuration with its bold-Tahoma rules and the Wine font
 * directory, the cairo font map bound to it, and a context with hinted metrics. FaceFor caches a
 * TFace per lowercased name, clamped height, bold and italic. BuildFace reads the face's OS/2,
 * hhea and post tables to derive Windows-style cell metrics, then sizes the pango description to a
 * whole-pixel em. CleanText and MakeLayout then turn a caller's bytes into a layout in that face.
 */
#include "platform/graphics/text/TextSystem.h"

#include <fontconfig/fontconfig.h>
#include <hb.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <tuple>

#include "platform/rtl/SysUtils.h"

namespace text_detail {
namespace {

// Where Debian's fonts-wine keeps its faces; fontconfig does not scan it by itself.
constexpr const char* kWineFontDir = "/usr/share/wine/fonts";
// Added after every requested family, so pango has a face to fall back on when the family is not
// installed.
constexpr const char* kFallbackFamily = "DejaVu Sans";
// Larger heights are clamped, so all of them share one cache entry.
constexpr int kMaxPixelHeight = 10000;
// When the cache holds this many faces, every description is freed and the whole map is emptied
// before the next face is built.
constexpr std::size_t kMaxCachedFaces = 512;

// Wine's bold Tahoma is the regular face's outlines with bold advances, and
// bold letters only in its embedded bitmaps of 9 to 12 pixels to the em (those
// of 13, 15 and 16 are the regular face's again). Every other size is drawn
// from the outlines, made bold.
constexpr const char* kFaceFixes = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <match target="font">
    <test name="family"><string>Tahoma</string></test>
    <test name="weight" compare="more_eq"><const>bold</const></test>
    <test name="pixelsize" compare="more"><double>12.5</double></test>
    <edit name="embeddedbitmap" mode="assign"><bool>false</bool></edit>
    <edit name="embolden" mode="assign"><bool>true</bool></edit>
  </match>
  <match target="font">
    <test name="family"><string>Tahoma</string></test>
    <test name="weight" compare="more_eq"><const>bold</const></test>
    <test name="pixelsize" compare="less"><double>8.5</double></test>
    <edit name="embolden" mode="assign"><bool>true</bool></edit>
  </match>
</fontconfig>
)";

// Faces the program asks for by their Windows names, and installed faces that
// match their metrics or at least their look.
struct TAlias {
  const char* Name;
  const char* Family;
};
// Searched in order and without regard to case; a name that matches none is passed through
// FamilyFor unchanged.
constexpr TAlias kAliases[] = {
    {"MS Sans Serif", "Tahoma"},          {"MS Shell Dlg", "Tahoma"},
    {"MS Shell Dlg 2", "Tahoma"},         {"Microsoft Sans Serif", "Tahoma"},
    {"Segoe UI", "Tahoma"},               {"System", "Tahoma"},
    {"Arial", "Liberation Sans"},         {"Helvetica", "Liberation Sans"},
    {"Arial Narrow", "Liberation Sans Narrow"},
    {"Times New Roman", "Liberation Serif"}, {"Times", "Liberation Serif"},
    {"MS Serif", "Liberation Serif"},     {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},       {"Lucida Console", "Liberation Mono"},
    {"Consolas", "Liberation Mono"},      {"Verdana", "DejaVu Sans"},
    {"Lucida Sans Unicode", "DejaVu Sans"}, {"Sans Serif", "DejaVu Sans"},
};

// An empty name gets Tahoma; any other unaliased name keeps its text, with commas turned to
// spaces, so "Foo, Bar" becomes "Foo  Bar".
std::string FamilyFor(const std::string& name) {
  for (const TAlias& a : kAliases)
    if (SameText(name, a.Name)) return a.Family;
  if (name.empty()) return "Tahoma";
  // Pango splits family lists at commas; a face name never holds one.
  std::string family = name;
  std::replace(family.begin(), family.end(), ',', ' ');
  return family;
}

struct TSystem {
  std::mutex Mutex;
  FcConfig* Config = nullptr;
  PangoFontMap* FontMap = nullptr;
  PangoContext* Context = nullptr;
  std::map<std::tuple<std::string, int, bool, bool>, TFace> Faces;

  // The order matters: the fix rules and the Wine faces must be in Config before it becomes
  // current and before the font map is bound to it. The error_code makes a missing directory yield
  // no entries instead of throwing, and the lowercased extension lets ".TTF" files count too.
  TSystem() {
    Config = FcInitLoadConfigAndFonts();
    FcConfigParseAndLoadFromMemory(Config, reinterpret_cast<const FcChar8*>(kFaceFixes), FcFalse);
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(kWineFontDir, ec)) {
      std::string ext = LowerCase(e.path().extension().string());
      if (ext == ".ttf")
        FcConfigAppFontAddFile(Config, reinterpret_cast<const FcChar8*>(e.path().c_str()));
    }
    // The process's configuration from here on: pango would otherwise load the system's once
    // more, on a thread of its own that the first text waits for.
    FcConfigSetCurrent(Config);
    FontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(FontMap), Config);
    Context = pango_font_map_create_context(FontMap);
    // Whole-pixel advances, as the window system's text has.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(Context, options);
    cairo_font_options_destroy(options);
  }
};

// Function-local static initialisation is thread-safe, and the object is never destroyed.
TSystem& System() {
  // Lives for the whole process: fonts are asked for until the last paint.
  static TSystem* system = new TSystem;
  return *system;
}

// Rounds halves toward positive infinity: 2.5 gives 3, -2.5 gives -2.
int RoundHalfUp(double v) { return int(std::floor(v + 0.5)); }

// Big-endian fields of a font table, 0 beyond its end.
struct TTable {
  hb_blob_t* Blob;
  const std::uint8_t* Data = nullptr;
  unsigned Length = 0;
  TTable(hb_face_t* face, const char* tag) {
    Blob = hb_face_reference_table(face, hb_tag_from_string(tag, 4));
    Data = reinterpret_cast<const std::uint8_t*>(hb_blob_get_data(Blob, &Length));
  }
  ~TTable() { hb_blob_destroy(Blob); }
  TTable(const TTable&) = delete;
  TTable& operator=(const TTable&) = delete;
  bool Has(unsigned offset) const { return Data && offset + 2 <= Length; }
  int U16(unsigned offset) const { return Has(offset) ? (Data[offset] << 8) | Data[offset + 1] : 0; }
  // Reinterprets the 16 bits as signed, so 0xFFFF reads as -1.
  int S16(unsigned offset) const { return std::int16_t(U16(offset)); }
};

TFace BuildFace(const TFontDesc& font, int height) {
  TFace face;
  face.Desc = pango_font_description_new();
  std::string families = FamilyFor(font.Name) + "," + kFallbackFamily;
  pango_font_description_set_family(face.Desc, families.c_str());
  pango_font_description_set_weight(face.Desc, font.Bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(face.Desc, font.Italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  // A provisional size, used only to load a font whose tables can be read; the real size is set
  // once the em is known.
  pango_font_description_set_absolute_size(face.Desc, 16.0 * PANGO_SCALE);

  int upem = 2048, winAscent = 0, winDescent = 0, hheaAscent = 0, hheaDescent = 0, lineGap = 0;
  int avgWidth = 0, maxAdvance = 0, underlinePos = 0, underlineSize = 0, strikePos = 0, strikeSize = 0;
  if (PangoFont* loaded = pango_context_load_font(System().Context, face.Desc)) {
    hb_face_t* hbFace = hb_font_get_face(pango_font_get_hb_font(loaded));
    // An upem of at least 16 keeps the divisions by it below from blowing up on a broken or empty
    // head table.
    upem = std::max(16u, hb_face_get_upem(hbFace));
    TTable os2(hbFace, "OS/2"), hhea(hbFace, "hhea"), post(hbFace, "post");
    hheaAscent = hhea.S16(4);
    hheaDescent = hhea.S16(6);
    lineGap = hhea.S16(8);
    maxAdvance = hhea.U16(10);
    winAscent = os2.U16(74);
    winDescent = os2.U16(76);
    avgWidth = os2.S16(2);
    strikeSize = os2.S16(26);
    strikePos = os2.S16(28);
    underlinePos = post.S16(8);
    underlineSize = post.S16(10);
    g_object_unref(loaded);
  }
  // Falls back from the OS/2 Windows metrics to hhea, whose descender is negative and so is
  // negated; failing both, it uses 80/20 of the em, for example 1638 and 409 at upem 2048.
  if (winAscent + winDescent <= 0) {
    winAscent = std::max(hheaAscent, 0);
    winDescent = std::max(-hheaDescent, 0);
  }
  if (winAscent + winDescent <= 0) {
    winAscent = upem * 4 / 5;
    winDescent = upem / 5;
  }

  // Below 0 the height is the em (character) height, above 0 the cell height.
  double scale;
  TFontMetrics& m = face.Metrics;
  // For a cell height the descent takes what is left, so the two always sum to height exactly:
  // height 16 with win metrics 1854 + 434 gives ascent round(12.97) = 13 and descent 3. A height
  // of 0 is treated as a 12-pixel em.
  if (height > 0) {
    scale = double(height) / (winAscent + winDescent);
    m.Ascent = RoundHalfUp(winAscent * scale);
    m.Descent = height - m.Ascent;
  } else {
    scale = double(height < 0 ? -height : 12) / upem;
    m.Ascent = RoundHalfUp(winAscent * scale);
    m.Descent = RoundHalfUp(winDescent * scale);
  }
  // The em is the cell scale rounded to whole pixels, at least 1; at height -11 and upem 2048 it
  // is 11.
  int em = std::max(1, RoundHalfUp(upem * scale));
  // Glyphs are drawn at a whole em; widths and strokes follow that size.
  double glyphScale = double(em) / upem;
  m.Height = m.Ascent + m.Descent;
  m.InternalLeading = m.Height - em;
  // hheaAscent - hheaDescent is the hhea span, since its descender is negative; only the part of
  // lineGap beyond the difference between the win span and the hhea span becomes external leading.
  int extra = lineGap - ((winAscent + winDescent) - (hheaAscent - hheaDescent));
  m.ExternalLeading = std::max(0, RoundHalfUp(std::max(0, extra) * scale));
  m.AveCharWidth = RoundHalfUp(avgWidth * glyphScale);
  m.MaxCharWidth = RoundHalfUp(maxAdvance * glyphScale);
  if (underlineSize > 0) {
    face.UnderlineThickness = std::max(1, RoundHalfUp(underlineSize * glyphScale));
    // The post underline position is negative below the baseline, so it is negated into an offset
    // below it, at least 1 pixel.
    face.UnderlineOffset = std::max(1, RoundHalfUp(-underlinePos * glyphScale));
  }
  if (strikeSize > 0) {
    face.StrikeThickness = std::max(1, RoundHalfUp(strikeSize * glyphScale));
    face.StrikeOffset = std::max(1, RoundHalfUp(strikePos * glyphScale));
  } else {
    // With no strike-out size in OS/2 the offset is a third of the ascent, and the thickness stays
    // at its default.
    face.StrikeOffset = std::max(1, m.Ascent / 3);
  }
  // Must come before the "x" measurement below, so that the fallback width is taken at the final
  // em size.
  pango_font_description_set_absolute_size(face.Desc, double(em) * PANGO_SCALE);
  if (m.AveCharWidth <= 0) {
    PangoLayout* layout = MakeLayout(face, "x");
    int w = 0;
    pango_layout_get_pixel_size(layout, &w, nullptr);
    g_object_unref(layout);
    m.AveCharWidth = std::max(1, w);
  }
  // Keeps the maximum width from falling below the average when hhea reports none.
  m.MaxCharWidth = std::max(m.MaxCharWidth, m.AveCharWidth);
  return face;
}

// Plain UTF-8 encoding by range: 0xE9 becomes C3 A9 and 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::mutex& Lock() { return System().Mutex; }

std::vector<std::string> FamilyNames() {
  TSystem& s = System();
  std::vector<std::string> names;
  // The application set includes the Wine faces added in the constructor.
  for (FcSetName which : {FcSetSystem, FcSetApplication}) {
    FcFontSet* set = FcConfigGetFonts(s.Config, which);
    for (int i = 0; set && i < set->nfont; ++i) {
      FcChar8* family = nullptr;
      if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family)
        names.emplace_back(reinterpret_cast<const char*>(family));
    }
  }
  auto installed = [&](const std::string& family) {
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return SameText(n, family); });
  };
  std::vector<std::string> aliases;
  // A Windows name is offered only when the family it maps to is installed.
  for (const TAlias& a : kAliases)
    if (installed(a.Family)) aliases.emplace_back(a.Name);
  names.insert(names.end(), aliases.begin(), aliases.end());
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
  auto same = [](const std::string& a, const std::string& b) { return SameText(a, b); };
  // std::unique drops only adjacent repeats, so the sort must bring names that differ only in case
  // next to each other.
  names.erase(std::unique(names.begin(), names.end(), same), names.end());
  return names;
}

const TFace& FaceFor(const TFontDesc& font) {
  TSystem& s = System();
  int height = std::clamp(font.Height, -kMaxPixelHeight, kMaxPixelHeight);
  // The lowercased name lets "Arial" and "ARIAL" share one face.
  auto key = std::make_tuple(LowerCase(font.Name), height, font.Bold, font.Italic);
  auto it = s.Faces.find(key);
  if (it != s.Faces.end()) return it->second;
  if (s.Faces.size() >= kMaxCachedFaces) {
    for (auto& [k, face] : s.Faces) pango_font_description_free(face.Desc);
    s.Faces.clear();
  }
  // The face is built only on a miss, and only while the caller holds Lock().
  return s.Faces.emplace(key, BuildFace(font, height)).first->second;
}

TCleanText CleanText(std::string_view text) {
  TCleanText out;
  out.Text.reserve(text.size());
  out.Source.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    std::uint8_t b = std::uint8_t(text[i]);
    std::uint32_t c = 0xFFFD;
    std::size_t len = 1;
    if (b < 0x80) {
      c = b;
    } else {
      // The lead byte picks the sequence length; continuation bytes and C0/C1 get 0 and become
      // U+FFFD.
      std::size_t need = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
      if (need && i + need <= text.size()) {
        // Keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
        std::uint32_t v = b & (0xFF >> (need + 1));
        bool ok = true;
        for (std::size_t k = 1; k < need && ok; ++k) {
          std::uint8_t t = std::uint8_t(text[i + k]);
          ok = (t & 0xC0) == 0x80;
          v = (v << 6) | (t & 0x3F);
        }
        // Two-byte forms are always shortest because C0 and C1 leads were already refused; three-
        // and four-byte forms must reach 0x800 and 0x10000.
        bool shortest = (need == 3 && v >= 0x800) || (need == 4 && v >= 0x10000) || need == 2;
        if (ok && shortest && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) {
          c = v;
          // A rejected sequence consumes only its lead byte, so the bytes after it are decoded
          // again on their own.
          len = need;
        }
      }
    }
    // C0 controls, DEL and C1 controls are dropped, tabs and line feeds included.
    bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);
    if (!control) {
      std::size_t before = out.Text.size();
      AppendUtf8(out.Text, c);
      // Every output byte records the offset of the input character it came from: "a\xFF" gives
      // Text "a" plus EF BF BD and Source {0, 1, 1, 1}.
      out.Source.insert(out.Source.end(), out.Text.size() - before, std::uint32_t(i));
    }
    i += len;
  }
  return out;
}

PangoFont* LoadFont(const TFace& face) { return pango_context_load_font(System().Context, face.Desc); }

PangoLayout* MakeLayout(const TFace& face, const std::string& clean) {
  PangoLayout* layout = pango_layout_new(System().Context);
  // Single-paragraph mode keeps the layout on one line.
  pango_layout_set_single_paragraph_mode(layout, TRUE);
  pango_layout_set_font_description(layout, face.Desc);
  // The window system neither kerns nor joins letters into ligatures.
  PangoAttrList* attrs = pango_attr_list_new();
  pango_attr_list_insert(attrs, pango_attr_font_features_new("-kern,-liga,-clig"));
  // The layout takes its own reference to the list, so the local one is released right away.
  pango_layout_set_attributes(layout, attrs);
  pango_attr_list_unref(attrs);
  pango_layout_set_text(layout, clean.data(), int(clean.size()));
  return layout;
}

}  // namespace text_detail
