// Bytes of a symbol font's code page as the characters its face draws them
// with. pango takes Unicode text, so a byte is taken through the face's byte
// table to a glyph and back through its Unicode table to a character.
#include <hb.h>
#include <pango/pangocairo.h>

#include <array>
#include <map>
#include <mutex>

#include "platform/graphics/text/FontEngine.h"
#include "platform/graphics/text/TextSystem.h"
#include "platform/rtl/SysUtils.h"

using namespace text_detail;

namespace {

constexpr hb_codepoint_t kSymbolArea = 0xF000;  // where symbol character maps keep their bytes
constexpr std::size_t kMaxTables = 64;

using TByteTable = std::array<hb_codepoint_t, 256>;

std::uint16_t BigEndian16(const std::uint8_t* p) { return std::uint16_t(p[0] << 8 | p[1]); }
std::uint32_t BigEndian32(const std::uint8_t* p) { return std::uint32_t(BigEndian16(p)) << 16 | BigEndian16(p + 2); }

// Whether the face says it holds the Symbol character set (bit 31 of the
// first code-page word of its OS/2 table).
bool DeclaresSymbolSet(hb_face_t* face) {
  hb_blob_t* blob = hb_face_reference_table(face, HB_TAG('O', 'S', '/', '2'));
  unsigned length = 0;
  const auto* os2 = reinterpret_cast<const std::uint8_t*>(hb_blob_get_data(blob, &length));
  const bool symbol = length >= 82 && (BigEndian32(os2 + 78) & 0x80000000u);
  hb_blob_destroy(blob);
  return symbol;
}

// The glyph of every byte in the Macintosh (1, 0) table of format 0 of a face
// that declares the Symbol set, where that table holds the symbol bytes; all 0
// otherwise.
TByteTable MacintoshGlyphs(hb_face_t* face) {
  TByteTable glyphs{};
  if (!DeclaresSymbolSet(face)) return glyphs;
  hb_blob_t* blob = hb_face_reference_table(face, HB_TAG('c', 'm', 'a', 'p'));
  unsigned length = 0;
  const auto* cmap = reinterpret_cast<const std::uint8_t*>(hb_blob_get_data(blob, &length));
  const unsigned count = length >= 4 ? BigEndian16(cmap + 2) : 0;
  for (unsigned i = 0; i < count && 4 + 8 * (i + 1) <= length; ++i) {
    const std::uint8_t* record = cmap + 4 + 8 * i;
    const std::uint32_t at = BigEndian32(record + 4);
    if (BigEndian16(record) != 1 || BigEndian16(record + 2) != 0) continue;
    if (at > length || length - at < 6 + 256 || BigEndian16(cmap + at) != 0) continue;
    for (unsigned b = 0; b < 256; ++b) glyphs[b] = cmap[at + 6 + b];
    break;
  }
  hb_blob_destroy(blob);
  return glyphs;
}

// For every byte, the character to draw it with in the face.
TByteTable BuildSymbolCharacters(const TFace& face) {
  TByteTable characters;
  for (unsigned b = 0; b < 256; ++b) characters[b] = b;
  PangoFont* font = LoadFont(face);
  if (!font) return characters;
  hb_font_t* hb = pango_font_get_hb_font(font);
  hb_face_t* hbFace = hb_font_get_face(hb);
  const TByteTable macintosh = MacintoshGlyphs(hbFace);
  std::map<hb_codepoint_t, hb_codepoint_t> characterOfGlyph;
  hb_set_t* unicodes = hb_set_create();
  hb_face_collect_unicodes(hbFace, unicodes);
  for (hb_codepoint_t u = HB_SET_VALUE_INVALID; hb_set_next(unicodes, &u);) {
    hb_codepoint_t glyph = 0;
    if (u <= 0xFFFF && hb_font_get_nominal_glyph(hb, u, &glyph)) characterOfGlyph.emplace(glyph, u);
  }
  hb_set_destroy(unicodes);
  for (unsigned b = 0; b < 256; ++b) {
    hb_codepoint_t glyph = 0;
    if (!hb_font_get_nominal_glyph(hb, kSymbolArea + b, &glyph)) glyph = macintosh[b];
    auto it = characterOfGlyph.find(glyph);
    if (glyph && it != characterOfGlyph.end()) characters[b] = it->second;
  }
  g_object_unref(font);
  return characters;
}

}  // namespace

namespace FontEngine {

std::string SymbolText(const TFontDesc& font, std::string_view bytes) {
  static std::map<std::string, TByteTable>* tables = new std::map<std::string, TByteTable>;
  std::lock_guard<std::mutex> guard(Lock());
  const std::string key = LowerCase(font.Name);
  auto it = tables->find(key);
  if (it == tables->end()) {
    // Names come from documents too: the tables are kept for so many faces, then built afresh.
    if (tables->size() >= kMaxTables) tables->clear();
    it = tables->emplace(key, BuildSymbolCharacters(FaceFor(font))).first;
  }
  std::u16string text;
  for (char c : bytes) text += char16_t(it->second[std::uint8_t(c)]);
  return UTF16ToUTF8(text);
}

}  // namespace FontEngine
