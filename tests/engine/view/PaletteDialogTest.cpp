/*
 * Drives the palette dialog in a headless session and checks what it draws and selects. SetPalette
 * fills a grid of 16-pixel swatches, 32 to a row, so entry i sits at column i % 32 and row i / 32.
 * Moving the mouse or calling TrackSwatch sets HighlightIndex, which starts at -1. A click or
 * PickSwatch then takes the highlighted entry as SelectedColor and ends Execute with success.
 * Escape ends it with a cancel.
 */
#include <gtest/gtest.h>

#include "engine/view/PaletteDialog.h"
#include "platform/controls/Application.h"
#include "platform/controls/WinApi.h"
#include "tests/support/HeadlessSession.h"

namespace {
// 40 entries: one full row of 32 and 8 on the second row.
std::vector<TRGB> Palette() {
  std::vector<TRGB> p(40);
  // Every channel stays within a byte: at i = 39 the values are 234, 21 and 117, and each index
  // gets its own colour.
  for (int i = 0; i < 40; ++i) p[i] = TRGB{Byte(i * 6), Byte(255 - i * 6), Byte(i * 3)};
  return p;
}
}  // namespace

TEST(PaletteDialog, ShowsSwatchesAndPicksTheOneUnderTheMouse) {
  THeadlessSession s;
  const auto palette = Palette();
  auto* d = NewForm<TMxOrvkCorePaletteDialog>(Application);
  d->SetPalette(palette.data(), Integer(palette.size()));
  EXPECT_EQ(d->Caption(), "Palette");
  EXPECT_EQ(d->Width(), 520);
  EXPECT_EQ(d->HighlightIndex(), -1);

  std::int64_t inside = -1, frameBefore = -1, frameAfter = -1, secondRow = -1;
  // The callback is queued before Execute, so the probes run while the dialog is shown modally and
  // its window has a handle.
  s.Backend().WhenIdle([&] {
    const TWindowId w = d->Handle();
    // 16 * 3 + 8 is the middle column of swatch 3 in the first row.
    inside = s.Driver().Pixel(w, 16 * 3 + 8, 8);        // swatch 3
    // One pixel in from the swatch's left side lies on its frame, not its fill.
    frameBefore = s.Driver().Pixel(w, 16 * 3 + 1, 8);   // its left edge, white while not highlighted
    // Row 1, column 5 is entry 32 + 5 = 37.
    secondRow = s.Driver().Pixel(w, 16 * 5 + 8, 16 + 8);  // swatch 37
    s.Driver().MouseMove(w, 16 * 3 + 8, 8);
    frameAfter = s.Driver().Pixel(w, 16 * 3 + 1, 8);
    // The click comes after the mouse move has highlighted swatch 3, so it picks that swatch and
    // closes the dialog with success.
    s.Driver().Click(w, 16 * 3 + 8, 8);
  });
  EXPECT_TRUE(d->Execute());
  EXPECT_EQ(inside, std::int64_t(TRGBToColor(palette[3])));
  EXPECT_EQ(secondRow, std::int64_t(TRGBToColor(palette[37])));
  EXPECT_EQ(frameBefore, std::int64_t(0xFFFFFF));
  EXPECT_EQ(frameAfter, 0);
  EXPECT_EQ(d->HighlightIndex(), 3);
  EXPECT_EQ(d->SelectedColor(), TRGBToColor(palette[3]));
}

TEST(PaletteDialog, TrackingIgnoresPointsOutsideThePalette) {
  THeadlessSession s;
  const auto palette = Palette();
  auto* d = NewForm<TMxOrvkCorePaletteDialog>(Application);
  d->SetPalette(palette.data(), Integer(palette.size()));
  // Index -1 marks a point with no entry, so the test expects the previous highlight to remain.
  struct Case { int x, y, index; };  // index -1: no entry there, the highlight stays
  // Division truncates toward zero: (0, 0) still maps to swatch 0.
  const Case cases[] = {{0, 0, 0}, {16 * 7 + 2, 17, 39}, {16 * 8 + 2, 17, -1}, {17, 100, -1}, {-20, 5, -1}};
  int expected = -1;
  for (const Case& c : cases) {
    // Two examples: (16 * 7 + 2, 17) is column 7 of row 1, which is 39. (16 * 8 + 2, 17) would be
    // 40, one past the last entry.
    d->TrackSwatch(c.x, c.y);
    // The expected value only moves on valid cases, because points without an entry must not
    // change the highlight.
    if (c.index >= 0) expected = c.index;
    EXPECT_EQ(d->HighlightIndex(), expected) << c.x << "," << c.y;
  }
}

TEST(PaletteDialog, ClickWithoutHighlightDoesNothingAndEscCancels) {
  THeadlessSession s;
  const auto palette = Palette();
  auto* d = NewForm<TMxOrvkCorePaletteDialog>(Application);
  d->SetPalette(palette.data(), Integer(palette.size()));
  // No swatch is highlighted yet (HighlightIndex is -1), so picking leaves ModalResult unset.
  d->PickSwatch();
  EXPECT_EQ(d->ModalResult(), mrNone);
  s.Backend().WhenIdle([&] { s.Driver().Key(VK_ESCAPE); });
  EXPECT_FALSE(d->Execute());
}
