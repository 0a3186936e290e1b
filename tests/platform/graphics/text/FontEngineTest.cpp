#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/graphics/text/FontDetails.h"
#include "platform/graphics/text/FontEngine.h"

namespace {

TFontDesc Font(const char* name, int height, bool bold = false) {
  TFontDesc f;
  f.Name = name;
  f.Height = height;
  f.Bold = bold;
  return f;
}

}  // namespace

// The text system's font configuration (the system's with Wine's faces added) is the process's
// current one: nothing else, pango's own start included, loads the system's a second time.
TEST(FontEngine, ItsFontConfigurationIsTheProcesss) {
  FontEngine::Metrics(Font("Tahoma", 13));
  FcFontSet* added = FcConfigGetFonts(FcConfigGetCurrent(), FcSetApplication);
  ASSERT_NE(added, nullptr);
  bool tahoma = false;
  for (int i = 0; i < added->nfont; ++i) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(added->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
      tahoma = tahoma || std::string(reinterpret_cast<const char*>(file)).ends_with("/tahoma.ttf");
  }
  EXPECT_TRUE(tahoma);
}

// The values the window system reports for its dialog font at 96 DPI.
TEST(FontEngine, TahomaEightPointMetrics) {
  for (int height : {-11, 13}) {
    TFontMetrics m = FontEngine::Metrics(Font("Tahoma", height));
    EXPECT_EQ(m.Height, 13) << height;
    EXPECT_EQ(m.Ascent, 11) << height;
    EXPECT_EQ(m.Descent, 2) << height;
    EXPECT_EQ(m.InternalLeading, 2) << height;
    EXPECT_EQ(m.ExternalLeading, 0) << height;
    EXPECT_GT(m.AveCharWidth, 0) << height;
    EXPECT_GE(m.MaxCharWidth, m.AveCharWidth) << height;
  }
}

TEST(FontEngine, HeightRuleCellOrCharacter) {
  for (const char* name : {"Tahoma", "Arial", "Times New Roman", "Courier New", "Verdana"}) {
    for (int h : {8, 11, 13, 16, 20, 33, 72}) {
      TFontMetrics cell = FontEngine::Metrics(Font(name, h));
      EXPECT_EQ(cell.Height, h) << name << " " << h;
      EXPECT_EQ(cell.Height, cell.Ascent + cell.Descent) << name << " " << h;
      TFontMetrics character = FontEngine::Metrics(Font(name, -h));
      EXPECT_EQ(character.Height - character.InternalLeading, h) << name << " " << -h;
      EXPECT_EQ(character.Height, character.Ascent + character.Descent) << name << " " << -h;
      EXPECT_GE(character.Height, h) << name << " " << -h;
    }
  }
}

TEST(FontEngine, BoldIsWiderAndSizesGrow) {
  const char* text = "The quick brown fox";
  for (const char* name : {"Tahoma", "Arial", "Times New Roman"}) {
    int regular = FontEngine::Extent(Font(name, -11), text).cx;
    EXPECT_GT(FontEngine::Extent(Font(name, -11, true), text).cx, regular) << name;
    EXPECT_GT(FontEngine::Extent(Font(name, -22), text).cx, regular * 3 / 2) << name;
  }
  EXPECT_EQ(FontEngine::Extent(Font("Tahoma", -11), text).cy, 13);
}

TEST(FontEngine, WindowsNamesMapToInstalledFaces) {
  // The dialog fonts share Tahoma's metrics; unknown names fall back to one face.
  TFontMetrics tahoma = FontEngine::Metrics(Font("Tahoma", -11));
  std::string sample = "Sample text 123";
  int tahomaWidth = FontEngine::Extent(Font("Tahoma", -11), sample).cx;
  for (const char* name : {"MS Sans Serif", "MS Shell Dlg 2", "Segoe UI", "tahoma"}) {
    EXPECT_EQ(FontEngine::Metrics(Font(name, -11)).Height, tahoma.Height) << name;
    EXPECT_EQ(FontEngine::Extent(Font(name, -11), sample).cx, tahomaWidth) << name;
  }
  int fallback = FontEngine::Extent(Font("No Such Face", -11), sample).cx;
  EXPECT_EQ(FontEngine::Extent(Font("Another Missing Face", -11), sample).cx, fallback);
  // Courier New is monospaced.
  TFontDesc courier = Font("Courier New", -13);
  EXPECT_EQ(FontEngine::Extent(courier, "iiii").cx, FontEngine::Extent(courier, "WWWW").cx);
}

TEST(FontEngine, AdvancesAddUpWithoutKerning) {
  TFontDesc f = Font("Arial", -20);
  for (const char* pair : {"AV", "To", "Wa", "fi", "LT"}) {
    std::string s = pair;
    EXPECT_EQ(FontEngine::Extent(f, s).cx,
              FontEngine::Extent(f, s.substr(0, 1)).cx + FontEngine::Extent(f, s.substr(1)).cx)
        << pair;
  }
  std::string text = "Gr\xC3\xBC\xC3\x9F" "e, \xE2\x82\xAC";  // "Grüße, €"
  std::vector<int> pos = FontEngine::Advances(f, text);
  ASSERT_EQ(pos.size(), text.size() + 1);
  EXPECT_EQ(pos.front(), 0);
  EXPECT_EQ(pos.back(), FontEngine::Extent(f, text).cx);
  EXPECT_TRUE(std::is_sorted(pos.begin(), pos.end()));
  EXPECT_EQ(pos[2], FontEngine::Extent(f, "Gr").cx);
  EXPECT_EQ(pos[4] - pos[2], FontEngine::Extent(f, "\xC3\xBC").cx);
}

TEST(FontEngine, ControlCharactersAndBadBytesAreSafe) {
  TFontDesc f = Font("Tahoma", -11);
  EXPECT_EQ(FontEngine::Extent(f, "ab\r\n\x01").cx, FontEngine::Extent(f, "ab").cx);
  EXPECT_EQ(FontEngine::Extent(f, "").cx, 0);
  EXPECT_EQ(FontEngine::Extent(f, "").cy, 13);
  for (std::string bad : {std::string("\xFF\xFE"), std::string("a\xC3"), std::string("\xE2\x82"),
                          std::string("\xED\xA0\x80"), std::string("\xC0\x80z"), std::string(3, '\0')}) {
    std::vector<int> pos = FontEngine::Advances(f, bad);
    EXPECT_EQ(pos.size(), bad.size() + 1);
    EXPECT_EQ(pos.back(), FontEngine::Extent(f, bad).cx);
    FontEngine::Render(f, bad);
  }
}

TEST(FontEngine, RenderPlacesTheCellAtTheReferencePoint) {
  TFontDesc f = Font("Tahoma", -16);
  TSize extent = FontEngine::Extent(f, "HHHH");
  TGlyphMask mask = FontEngine::Render(f, "HHHH");
  ASSERT_GT(mask.Width, 0);
  ASSERT_EQ(mask.Coverage.size(), std::size_t(mask.Width) * mask.Height);
  // Ink rows and columns, in cell coordinates.
  int top = 1 << 20, bottom = -1, left = 1 << 20, right = -1;
  for (int y = 0; y < mask.Height; ++y)
    for (int x = 0; x < mask.Width; ++x)
      if (mask.Coverage[std::size_t(y) * mask.Width + x] > 0) {
        top = std::min(top, y + mask.OriginY);
        bottom = std::max(bottom, y + mask.OriginY);
        left = std::min(left, x + mask.OriginX);
        right = std::max(right, x + mask.OriginX);
      }
  TFontMetrics m = FontEngine::Metrics(f);
  // Capitals stand on the baseline and stay inside the cell.
  EXPECT_EQ(bottom, m.Ascent - 1);
  EXPECT_GE(top, m.InternalLeading - 1);
  EXPECT_GE(left, 0);
  EXPECT_LE(right, extent.cx);
}

TEST(FontEngine, EscapementTurnsCounterClockwise) {
  TFontDesc f = Font("Tahoma", -16);
  TSize extent = FontEngine::Extent(f, "Rotated");
  struct Case {
    int escapement;
    bool wantRight, wantUp;  // where the text runs from its reference point
  } cases[] = {{0, true, false}, {900, false, true}, {1800, false, false}, {2700, false, false}, {-900, false, false}};
  for (const Case& c : cases) {
    f.Escapement = c.escapement;
    TGlyphMask mask = FontEngine::Render(f, "Rotated");
    ASSERT_GT(mask.Width, 0) << c.escapement;
    bool vertical = c.escapement % 1800 != 0;
    int along = vertical ? mask.Height : mask.Width;
    int across = vertical ? mask.Width : mask.Height;
    EXPECT_NEAR(along, extent.cx, 4) << c.escapement;
    EXPECT_LE(across, extent.cy + 3) << c.escapement;
    if (c.escapement == 900) {
      EXPECT_LE(mask.OriginY + mask.Height, 1);  // runs upwards
      EXPECT_GE(mask.OriginX, -1);               // the cell lies to the right
    }
    if (c.escapement == 2700 || c.escapement == -900) {
      EXPECT_GE(mask.OriginY, -1);               // runs downwards
      EXPECT_LE(mask.OriginX + mask.Width, 1);   // the cell lies to the left
    }
    if (c.escapement == 1800) {
      EXPECT_LE(mask.OriginX + mask.Width, 1);
      EXPECT_LE(mask.OriginY + mask.Height, 1);
    }
  }
}

TEST(FontEngine, HardEdgesUnderlineAndHugeSizes) {
  TFontDesc f = Font("Tahoma", -13);
  f.Antialiased = false;
  TGlyphMask hard = FontEngine::Render(f, "Sharp edges");
  EXPECT_TRUE(std::all_of(hard.Coverage.begin(), hard.Coverage.end(), [](int c) { return c == 0 || c == 255; }));
  f.Antialiased = true;
  f.Underline = true;
  TGlyphMask underlined = FontEngine::Render(f, "ooo");
  TFontMetrics m = FontEngine::Metrics(f);
  // The underline fills a full row below the baseline across the advance.
  int width = FontEngine::Extent(f, "ooo").cx;
  bool fullRow = false;
  for (int y = 0; y < underlined.Height; ++y) {
    if (y + underlined.OriginY <= m.Ascent) continue;
    int covered = 0;
    for (int x = 0; x < underlined.Width; ++x) covered += underlined.Coverage[std::size_t(y) * underlined.Width + x] > 200;
    fullRow |= covered >= width;
  }
  EXPECT_TRUE(fullRow);
  TGlyphMask none = FontEngine::Render(f, "");
  EXPECT_EQ(none.Width, 0);
  EXPECT_TRUE(none.Coverage.empty());
  TFontDesc huge = Font("Tahoma", -2000000000);
  EXPECT_GT(FontEngine::Metrics(huge).Height, 1000);
  TGlyphMask big = FontEngine::Render(huge, std::string(200, 'W'));
  EXPECT_LE(big.Coverage.size(), std::size_t(1) << 24);
}

// Bytes of the Symbol face's code page: $B7 is its bullet, a filled dot as
// wide as it is high (Wine's face maps it to no character of that name, so
// the face's byte table must be read); faces without the Symbol set take
// bytes as Latin-1.
TEST(FontEngine, SymbolBytesDrawTheSymbolFacesGlyphs) {
  const TFontDesc symbol = Font("Symbol", -30);
  const TGlyphMask bullet = FontEngine::Render(symbol, FontEngine::SymbolText(symbol, "\xB7"));
  int left = bullet.Width, right = -1, top = bullet.Height, bottom = -1, inked = 0;
  for (int y = 0; y < bullet.Height; ++y)
    for (int x = 0; x < bullet.Width; ++x)
      if (bullet.Coverage[std::size_t(y * bullet.Width + x)] > 128) {
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        ++inked;
      }
  ASSERT_GE(right, left);
  const int w = right - left + 1, h = bottom - top + 1;
  EXPECT_LE(std::abs(w - h), 1);
  EXPECT_GE(inked * 10, w * h * 7) << "filled";
  EXPECT_EQ(FontEngine::SymbolText(Font("Tahoma", -11), "A\xB7"), "A\xC2\xB7");
}

// Bold letters carry clearly more ink than regular ones at every size: Wine's
// bold Tahoma has the regular face's outlines, and bold letters only in its
// bitmaps of 9 to 12 pixels to the em.
TEST(FontEngine, BoldTahomaIsHeavierAtEverySize) {
  const auto ink = [](const TGlyphMask& m) {
    long sum = 0;
    for (std::uint8_t c : m.Coverage) sum += c;
    return sum;
  };
  for (int h = 7; h <= 18; ++h) {
    const long regular = ink(FontEngine::Render(Font("Tahoma", -h), "Marlox Pixolen v1.0"));
    const long bold = ink(FontEngine::Render(Font("Tahoma", -h, true), "Marlox Pixolen v1.0"));
    EXPECT_GT(bold * 10, regular * 12) << "height " << -h << ": " << bold << " against " << regular;
  }
}

namespace {

// The part of a mask inside r (from the reference point), as a mask of its own.
TGlyphMask Cut(const TGlyphMask& m, const TRect& r) {
  TRect part;
  if (!IntersectRect(part, Bounds(m.OriginX, m.OriginY, m.Width, m.Height), r)) return {};
  TGlyphMask out{part.Left, part.Top, part.Width(), part.Height(), {}};
  for (int y = part.Top; y < part.Bottom; ++y) {
    const auto row = m.Coverage.begin() + std::ptrdiff_t(y - m.OriginY) * m.Width;
    out.Coverage.insert(out.Coverage.end(), row + (part.Left - m.OriginX), row + (part.Right - m.OriginX));
  }
  return out;
}

::testing::AssertionResult SameMask(const TGlyphMask& a, const TGlyphMask& b) {
  if (a.OriginX != b.OriginX || a.OriginY != b.OriginY || a.Width != b.Width || a.Height != b.Height)
    return ::testing::AssertionFailure() << "box (" << a.OriginX << ", " << a.OriginY << ") " << a.Width << " x "
                                         << a.Height << " against (" << b.OriginX << ", " << b.OriginY << ") "
                                         << b.Width << " x " << b.Height;
  for (std::size_t i = 0; i < a.Coverage.size(); ++i)
    if (a.Coverage[i] != b.Coverage[i])
      return ::testing::AssertionFailure() << "pixel (" << a.OriginX + int(i % std::size_t(a.Width)) << ", "
                                           << a.OriginY + int(i / std::size_t(a.Width)) << ") " << int(a.Coverage[i]) << " " << int(b.Coverage[i]);
  return ::testing::AssertionSuccess();
}

// Whether any pixel of the mask inside r is inked.
bool InkedIn(const TGlyphMask& m, const TRect& r) {
  const TGlyphMask part = Cut(m, r);
  return std::any_of(part.Coverage.begin(), part.Coverage.end(), [](std::uint8_t c) { return c != 0; });
}

}  // namespace

// A line wider than the largest surface cairo makes (32767 pixels) draws whole,
// straight or turned a quarter: the window title of a picture deep in folders
// is such a line.
TEST(FontEngineLongLines, WiderThanOneSurfaceDrawsWhole) {
  TFontDesc f = Font("Tahoma", -11);
  const std::string text = std::string(3400, 'W') + "end";
  const int advance = FontEngine::Extent(f, text).cx;
  ASSERT_GT(advance, 32767);
  for (int escapement : {0, 900, 2700}) {
    f.Escapement = escapement;
    const TGlyphMask mask = FontEngine::Render(f, text);
    ASSERT_EQ(mask.Coverage.size(), std::size_t(mask.Width) * std::size_t(mask.Height)) << escapement;
    EXPECT_NEAR(escapement ? mask.Height : mask.Width, advance, 4) << escapement;
    // Ink at both ends and on both sides of the first piece's edge.
    const TRect ends[] = {{0, -100, 40, 100}, {advance - 40, -100, advance, 100}, {32700, -100, 32800, 100}};
    for (TRect along : ends) {
      if (escapement == 900) along = {along.Top, -along.Right, along.Bottom, -along.Left};
      if (escapement == 2700) along = {-along.Bottom, along.Left, -along.Top, along.Right};
      EXPECT_TRUE(InkedIn(mask, along)) << escapement << " at " << along.Left << ", " << along.Top;
    }
  }
}

// The part of a line inside a window holds the pixels the whole line has
// there: a line just narrow enough for one surface against its windows, and a
// longer one made of pieces against windows cut elsewhere; turned lines too.
TEST(FontEngineLongLines, WindowsHoldTheWholeLinesPixels) {
  // Letters for a line just under one surface's width, and for one over it.
  const int under = 32600 / FontEngine::Extent(Font("Tahoma", -11), "W").cx, over = 3400;
  struct Case {
    int Count, Escapement;
  } cases[] = {{under, 0}, {over, 0}, {under, 900}, {over, 1800}, {450, 300}, {450, 2250}};
  for (const Case& c : cases) {
    TFontDesc f = Font("Tahoma", -11);
    f.Underline = true;
    f.Escapement = c.Escapement;
    const std::string text = std::string(std::size_t(c.Count), 'W') + " end";
    const TGlyphMask whole = FontEngine::Render(f, text);
    ASSERT_FALSE(whole.Coverage.empty()) << c.Escapement;
    const TRect box = Bounds(whole.OriginX, whole.OriginY, whole.Width, whole.Height);
    if (c.Count == under) {
      EXPECT_LT(std::max(box.Width(), box.Height()), 32767);
    }
    // Windows across the box's long side, each reaching past its short one.
    const bool tall = box.Height() > box.Width();
    const int from = tall ? box.Top : box.Left, to = tall ? box.Bottom : box.Right;
    for (int cut : {from + 1, from + (to - from) / 3, from + (to - from) / 2 + 7, to - 20}) {
      const int end = std::min(to, cut + 1777);
      const TRect window =
          tall ? TRect{box.Left - 5, cut, box.Right + 5, end} : TRect{cut, box.Top - 5, end, box.Bottom + 5};
      EXPECT_TRUE(SameMask(FontEngine::Render(f, text, {0, 0}, window), Cut(whole, window)))
          << c.Count << " letters at " << c.Escapement << ", window from " << cut;
    }
  }
}

// However long a line, the part inside a window draws, as a short line with
// the same end draws it; a line too large for one mask shows only there. The
// longer line lies beyond what pango can place (2^31 of its 1/1024 pixels).
TEST(FontEngineLongLines, AWindowShowsPartOfAnyLine) {
  struct Case {
    int Height, Letters;
  } cases[] = {{-11, 170000}, {-200, 30000}};
  for (const Case& c : cases) {
    const TFontDesc f = Font("Tahoma", c.Height);
    const std::string text = std::string(std::size_t(c.Letters), 'W') + " end", tail = "W end";
    const int advance = FontEngine::Extent(f, text).cx;
    if (c.Height == -200) {
      EXPECT_GT(advance, 1 << 21);
    }
    EXPECT_TRUE(FontEngine::Render(f, text).Coverage.empty()) << c.Height;
    const TRect window{advance - FontEngine::Extent(f, " end").cx - 3, -20, advance + 20, 300};
    const TGlyphMask end = FontEngine::Render(f, text, {0, 0}, window);
    EXPECT_EQ(end.OriginX, window.Left) << c.Height;
    EXPECT_TRUE(InkedIn(end, window)) << c.Height;
    // The short line starts where the long one's last W does.
    const int shift = advance - FontEngine::Extent(f, tail).cx;
    TGlyphMask same =
        FontEngine::Render(f, tail, {0, 0}, {window.Left - shift, window.Top, window.Right - shift, window.Bottom});
    same.OriginX += shift;
    EXPECT_TRUE(SameMask(end, same)) << c.Height;
    EXPECT_TRUE(FontEngine::Render(f, text, {0, 0}, {0, 400, 500, 500}).Coverage.empty()) << c.Height;
  }
}
