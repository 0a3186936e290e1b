// The menu stylers: the parts' defaults, the presets (what each writes and
// what it leaves), the program's styler as its stored data loads it, copying,
// the glyphs from the program's resources, the background picture rendered
// ahead, and following the desktop's visual style.
#include <gtest/gtest.h>

#include "kits/office/menus/MenuGraphicsHelpers.h"
#include "kits/office/menus/ProlooksStyler.h"
#include "platform/controls/Form.h"
#include "platform/controls/Screen.h"
#include "tests/kits/office/ProgramMenu.h"
#include "tests/support/GraphicsTestSupport.h"
#include "tests/support/HeadlessSession.h"

using VorMenus::gdHorizontal;
using VorMenus::gdVertical;

// A plain TCustomVorMenuStyler keeps each part's own defaults, with the notes font two points
// below the screen's menu font, while a TVorMenuProlooksStyler already holds the 03Biru style
// after construction, and its border, icon bar and separator colours differ from those defaults.
TEST(MenuStyler, AMenusOwnStylerKeepsThePartDefaultsAndAPresetStylerStartsAt03Biru) {
  THeadlessSession s;
  TCustomVorMenuStyler plain(nullptr);
  EXPECT_EQ(plain.MenuBorderColor(), TColor(0x7C7C94));
  EXPECT_EQ(plain.IconBar()->Color(), TColor(0xFFF9F9));
  EXPECT_EQ(plain.IconBar()->Size(), 24);
  EXPECT_EQ(plain.SelectedItem()->Color(), TColor(0xC2EEFF));
  EXPECT_EQ(plain.Separator()->Color(), TColor(0x8F6D6E));
  EXPECT_EQ(plain.Separator()->Width(), 1);
  EXPECT_EQ(plain.Background()->Color(), TColor(0xFFFAFD));
  EXPECT_EQ(plain.AntiAlias(), aaNone);
  EXPECT_TRUE(plain.UseSystemFont());
  EXPECT_EQ(plain.NotesFont()->Size(), Screen->MenuFont()->Size() - 2);
  EXPECT_EQ(plain.NotesFont()->Color(), clGray);
  EXPECT_EQ(plain.SideBar()->Font()->Size(), 14);
  EXPECT_FALSE(plain.SideBar()->Visible());

  TVorMenuProlooksStyler styler(nullptr);
  EXPECT_EQ(styler.Style(), osProlooks03Biru);
  EXPECT_EQ(styler.MenuBorderColor(), TColor(0x962D00));
  EXPECT_EQ(styler.IconBar()->ColorTo(), TColor(0xE4AD87));
  EXPECT_EQ(styler.Separator()->Color(), TColor(0xCB8C6A));
}

TEST(MenuStyler, TheIconColumnIsAtLeast16WideAndIndexedColoursRefuseOtherIndexes) {
  THeadlessSession s;
  TCustomVorMenuStyler styler(nullptr);
  // Sizes below 16 are raised to 16, and larger ones are kept as given.
  styler.IconBar()->SetSize(10);
  EXPECT_EQ(styler.IconBar()->Size(), 16);
  styler.IconBar()->SetSize(30);
  EXPECT_EQ(styler.IconBar()->Size(), 30);
  // The icon bar and the selected item refuse indexes 2 and -1, while the root item takes index 3
  // but refuses 4, and its unset third colour reads clNone.
  EXPECT_THROW(styler.IconBar()->GetColor(2), EInvalidPropertyIndex);
  EXPECT_THROW(styler.IconBar()->SetCheckColor(-1, clRed), EInvalidPropertyIndex);
  EXPECT_THROW(styler.SelectedItem()->GetRadioColor(2), EInvalidPropertyIndex);
  EXPECT_THROW(styler.RootItem()->SetHoverColor(4, clRed), EInvalidPropertyIndex);
  EXPECT_EQ(styler.RootItem()->GetSelectedColor(3), clNone);
}

TEST(MenuStylerPresets, ThePresetIndexChoosesAStyleByItsLowSevenBits) {
  THeadlessSession s;
  struct TCase {
    int Index;
    TProlooksStyle Style;
  };
  // ApplyStylePreset keeps only the index's low seven bits, so 137 becomes 137 - 128 = 9 and gives
  // the same style as 9; indexes 3 and 6 both give the XP style.
  const TCase cases[] = {{0, osProlooks03Biru},  {1, osProlooks03Perak}, {2, osProlooks03Ijoan}, {3, osProlooksXP},
                         {4, osProlooks07Biru},  {5, osProlooks07Hitam}, {6, osProlooksXP},       {7, osWhidbey},
                         {8, osProlooks07Hitam}, {9, osProlooks07Perak}, {10, osProlooks07Hitam}, {137, osProlooks07Perak}};
  for (const TCase& c : cases) {
    // A fresh styler for each index, so no earlier preset carries over.
    TVorMenuProlooksStyler styler(nullptr);
    // Because the style starts as 07Hitam, the test shows for 5, 8 and 10 only that the style ends
    // as 07Hitam.
    styler.SetStyle(osProlooks07Hitam);
    // The preset goes through the IStylePreset interface rather than SetStyle.
    IStylePreset* preset = &styler;
    preset->ApplyStylePreset(std::uint8_t(c.Index));
    EXPECT_EQ(styler.Style(), c.Style) << c.Index;
  }
}

TEST(MenuStylerPresets, EachStyleWritesItsColoursAndLeavesTheRest) {
  THeadlessSession s;
  constexpr TColor kMark = TColor(0x123456);
  // Everything a preset may write, and more, set to one mark.
  auto mark = [](TVorMenuProlooksStyler& st) {
    st.SetMenuBorderColor(kMark);
    st.IconBar()->SetRadioColor(kMark);
    st.IconBar()->SetRadioBorder(kMark);
    st.IconBar()->SetSeparatorColor(kMark);
    st.Separator()->SetColorTo(kMark);
    st.Background()->SetColorTo(kMark);
    st.ButtonAppearance()->SetDownColor(kMark);
    st.ButtonAppearance()->SetHoverBorderColor(kMark);
    st.RootItem()->SetSelectedColor(2, kMark);
    st.RootItem()->SetSelectedTextColor(kMark);
    st.RootItem()->SetGradientDirection(gdVertical);
    st.SelectedItem()->SetGradientDirection(gdHorizontal);
    st.Separator()->SetWidth(3);
    st.Separator()->SetMargin(7);
    st.Separator()->SetGradientType(gtLeft);
    st.IconBar()->SetSize(30);
    st.Font()->SetName("Verdana");
    st.SideBar()->SetVisible(true);
    st.SetAntiAlias(aaAntiAlias);
    st.SetUseSystemFont(false);
  };
  struct TCase {
    TProlooksStyle Style;
    TColor Border, IconRadio, IconSeparator, SeparatorTo, BackgroundTo, ButtonDown, RootSelectedMirror, RootText;
    VorMenus::TGradientDirection RootDirection;
  };
  // Each row gives what SetStyle leaves in ten fields after all of them were marked; kMark in a
  // row means that preset does not write the field, so osCustom writes none of them, and only
  // osWhidbey sets the root item's selected text colour.
  const TCase cases[] = {
      {osProlooks03Biru, 0x962D00, 0x6FC0FF, kMark, clNone, 0xF6F6F6, 0x4E91FE, clNone, kMark, gdHorizontal},
      {osProlooksXP, clGray, kMark, kMark, clNone, clWindow, 0xB59284, clNone, kMark, gdVertical},
      {osProlooks07Hitam, clSilver, 0x6FC0FF, 0xC5C5C5, clNone, 0xF6F6F6, 0xCCCAC9, 0x0E72F1, kMark, gdVertical},
      {osProlooks07Perak, 0x868686, 0x6FC0FF, 0xC5C5C5, clNone, 0xFAFAFA, 0xCCCAC9, 0x0E72F1, kMark, gdHorizontal},
      {osVista, 0x979797, 0xF4EFE6, 0xC5C5C5, clWhite, clNone, 0xCCCAC9, 0xE1D0C9, kMark, gdVertical},
      {osWhidbey, 0x7A868A, kMark, kMark, clNone, 0xF9FCFC, kMark, kMark, clBlack, gdVertical},
      {osCustom, kMark, kMark, kMark, kMark, kMark, kMark, kMark, kMark, gdVertical},
  };
  for (const TCase& c : cases) {
    TVorMenuProlooksStyler st(nullptr);
    mark(st);
    st.SetStyle(c.Style);
    const std::string name = "style " + std::to_string(int(c.Style));
    // SetStyle records the style it applied, osCustom included.
    EXPECT_EQ(st.Style(), c.Style);
    EXPECT_EQ(st.MenuBorderColor(), c.Border) << name;
    EXPECT_EQ(st.IconBar()->RadioColor(), c.IconRadio) << name;
    EXPECT_EQ(st.IconBar()->SeparatorColor(), c.IconSeparator) << name;
    EXPECT_EQ(st.Separator()->ColorTo(), c.SeparatorTo) << name;
    EXPECT_EQ(st.Background()->ColorTo(), c.BackgroundTo) << name;
    EXPECT_EQ(st.ButtonAppearance()->DownColor(), c.ButtonDown) << name;
    EXPECT_EQ(st.RootItem()->GetSelectedColor(2), c.RootSelectedMirror) << name;
    EXPECT_EQ(st.RootItem()->SelectedTextColor(), c.RootText) << name;
    EXPECT_EQ(st.RootItem()->GradientDirection(), c.RootDirection) << name;
    // What no preset touches.
    EXPECT_EQ(st.SelectedItem()->GradientDirection(), gdHorizontal) << name;
    EXPECT_EQ(st.Separator()->Width(), 3) << name;
    EXPECT_EQ(st.Separator()->Margin(), 7) << name;
    EXPECT_EQ(st.Separator()->GradientType(), gtLeft) << name;
    EXPECT_EQ(st.IconBar()->Size(), 30) << name;
    EXPECT_EQ(st.Font()->Name(), "Verdana") << name;
    EXPECT_TRUE(st.SideBar()->Visible()) << name;
    EXPECT_EQ(st.AntiAlias(), aaAntiAlias) << name;
    EXPECT_FALSE(st.UseSystemFont()) << name;
  }
}

TEST(MenuStylerPresets, TheProgramsStylerTakesItsStoredValuesOverThe07HitamPreset) {
  THeadlessSession s;
  // The unique_ptr takes ownership of the styler BuildMenstay returns; each check picks a field
  // where the stored value and the preset's value differ, so it shows which of the two won.
  std::unique_ptr<TVorMenuProlooksStyler> menstay(BuildMenstay(nullptr));
  EXPECT_EQ(menstay->Style(), osProlooks07Hitam);
  EXPECT_EQ(menstay->IconBar()->Color(), clSilver) << "stored, not the preset's $EEEEE9";
  EXPECT_EQ(menstay->IconBar()->ColorTo(), TColor(0xD2D2D2));
  EXPECT_EQ(menstay->IconBar()->SeparatorColor(), TColor(0xC5C5C5));
  EXPECT_EQ(menstay->SelectedItem()->ColorTo(), TColor(0xD8D8D8));
  EXPECT_EQ(menstay->SelectedItem()->ColorMirror(), clSilver);
  EXPECT_EQ(menstay->SelectedItem()->BorderColor(), TColor(0xB6B6B6));
  EXPECT_EQ(menstay->SelectedItem()->CheckColor(), TColor(0x3E80FE)) << "the preset's, not stored";
  EXPECT_EQ(menstay->MenuBorderColor(), clSilver);
  EXPECT_EQ(menstay->Background()->ColorTo(), TColor(0xF6F6F6));
  EXPECT_EQ(menstay->Font()->Name(), "Tahoma");
  EXPECT_EQ(menstay->Font()->Height(), -12);
  EXPECT_EQ(menstay->NotesFont()->Name(), "Segoe UI");
  EXPECT_EQ(menstay->AntiAlias(), aaNone);
  EXPECT_TRUE(menstay->UseSystemFont()) << "so the menu text is the screen's menu font";
  EXPECT_FALSE(menstay->SideBar()->Visible());
}

TEST(MenuStyler, CopiesComeFromStylersAndPartsOfTheirOwnClassOnly) {
  THeadlessSession s;
  TVorMenuProlooksStyler source(nullptr);
  source.SetStyle(osVista);
  // These values are set after the preset, so Assign must carry them across as well.
  source.Separator()->SetWidth(4);
  source.IconBar()->SetSize(40);
  source.Font()->SetName("Verdana");
  source.SetUseSystemFont(false);
  source.SideBar()->SetCaption("Pixolen");
  TCustomVorMenuStyler target(nullptr);
  // Assign takes a TVorMenuProlooksStyler into a TCustomVorMenuStyler: the parts, including
  // osVista's preset colours and the side bar caption, come across along with the font and the
  // system-font flag, while MenuBorderColor keeps the target's own default.
  target.Assign(&source);
  EXPECT_EQ(target.IconBar()->Color(), source.IconBar()->Color());
  EXPECT_EQ(target.IconBar()->Size(), 40);
  EXPECT_EQ(target.SelectedItem()->ColorTo(), TColor(0xF3EBDA));
  EXPECT_EQ(target.Separator()->ColorTo(), clWhite);
  EXPECT_EQ(target.Separator()->Width(), 4);
  EXPECT_EQ(target.Background()->ColorTo(), clNone);
  EXPECT_EQ(target.SideBar()->Caption(), "Pixolen");
  EXPECT_EQ(target.Font()->Name(), "Verdana");
  EXPECT_FALSE(target.UseSystemFont());
  EXPECT_EQ(target.MenuBorderColor(), TColor(0x7C7C94)) << "the border colour is not a part";

  TFont font;
  // Assigning an unrelated class throws EConvertError, whose message names the source class and
  // then the target class.
  try {
    source.Assign(&font);
    FAIL() << "a font is no styler";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a TFont to a TVorMenuProlooksStyler");
  }

  TSeparator a, b;
  a.SetWidth(5);
  a.SetGradientType(gtRight);
  a.SetGradientWidth(12);
  a.SetMargin(6);
  a.SetColor(clRed);
  a.SetColorTo(clBlue);
  a.SetGradientDirection(gdVertical);
  // A lone part copies each of its seven properties and refuses a font, as the styler does.
  b.Assign(&a);
  EXPECT_EQ(b.Width(), 5);
  EXPECT_EQ(b.GradientType(), gtRight);
  EXPECT_EQ(b.GradientWidth(), 12);
  EXPECT_EQ(b.Margin(), 6);
  EXPECT_EQ(b.Color(), clRed);
  EXPECT_EQ(b.ColorTo(), clBlue);
  EXPECT_EQ(b.GradientDirection(), gdVertical);
  EXPECT_THROW(b.Assign(&font), EConvertError);
}

TEST(MenuStyler, TheGlyphsComeFromTheProgramsResources) {
  THeadlessSession s;
  TCustomVorMenuStyler styler(nullptr);
  // Expected glyph masks, one string per row, with '#' where the pixel is black: the submenu arrow
  // is 4 x 7, and the check and radio marks sit in 16 x 16 squares.
  const std::vector<std::string> subMenu{"#...", "##..", "###.", "####", "###.", "##..", "#..."};
  const std::vector<std::string> check{
      "................", "................", "................", "................",
      "...........#....", "..........##....", ".........###....", "....#...###.....",
      "....##.###......", "....#####.......", ".....###........", "......#.........",
      "................", "................", "................", "................"};
  const std::vector<std::string> radio{
      "................", "................", "................", "................",
      "................", "......####......", ".....######.....", ".....######.....",
      ".....######.....", ".....######.....", "......####......", "................",
      "................", "................", "................", "................"};
  TMenuGlyphs& g = *styler.Glyphs();
  EXPECT_EQ(Mask(*g.SubMenu(), clBlack), subMenu);
  EXPECT_EQ(Mask(*g.Check(), clBlack), check);
  EXPECT_EQ(Mask(*g.Radio(), clBlack), radio);
  // Every built-in glyph loads as a monochrome, transparent bitmap.
  for (TBitmap* glyph : {g.SubMenu(), g.Check(), g.Radio()}) {
    EXPECT_TRUE(glyph->Monochrome());
    EXPECT_TRUE(glyph->Transparent());
  }
  TBitmap mine(3, 3, pf24bit);
  // The replacement keeps its own size, 3 pixels wide.
  g.SetCheck(&mine);
  EXPECT_EQ(g.Check()->Width(), 3);
  EXPECT_TRUE(g.Check()->Transparent()) << "a glyph set later is transparent too";
}

TEST(MenuStyler, TheBackgroundPictureRenderedAheadFollowsItsPictureAndPlacement) {
  THeadlessSession s;
  TCustomVorMenuStyler styler(nullptr);
  // Pictures whose bottom-left pixel (their transparent colour) is white.
  TBitmap red(4, 4, pf24bit), blue(4, 4, pf24bit);
  for (auto [picture, colour] : {std::pair{&red, clRed}, std::pair{&blue, clBlue}}) {
    picture->Canvas()->Brush()->SetColor(colour);
    picture->Canvas()->FillRect(Rect(0, 0, 4, 4));
    picture->Canvas()->SetPixels(0, 3, clWhite);
  }
  TBackground& back = *styler.Background();
  back.Image()->SetGraphic(&red);
  back.SetPosition(bpTopLeft);
  // Pixel (1, 1) lies inside the 4 x 4 picture placed at the top-left corner of the 20 x 10 cache.
  EXPECT_EQ(PixelColor(*styler.BackgroundCache(20, 10), 1, 1), clRed);
  // The same size again: a new picture and a new place still show.
  back.Image()->SetGraphic(&blue);
  EXPECT_EQ(PixelColor(*styler.BackgroundCache(20, 10), 1, 1), clBlue);
  // At bpBottomRight the picture moves to the cache's bottom-right corner, taking in (18, 8) and
  // leaving (1, 1); the size is still 20 x 10, so the change of place alone must cause the new
  // render.
  back.SetPosition(bpBottomRight);
  TBitmap* cache = styler.BackgroundCache(20, 10);
  EXPECT_EQ(PixelColor(*cache, 18, 8), clBlue);
  EXPECT_NE(PixelColor(*cache, 1, 1), clBlue);
  EXPECT_EQ(cache, styler.BackgroundCache(20, 10)) << "one bitmap serves every paint";
}

TEST(MenuStyler, WithAutoThemeAdaptTheStyleFollowsTheDesktopsVisualStyle) {
  THeadlessSession s;
  auto* form = NewForm<TForm>(Application);
  auto* styler = new TVorMenuProlooksStyler(form);
  EXPECT_EQ(styler->Notifier()->Parent(), form) << "the first windowed owner holds the notifier";
  styler->SetStyle(osProlooks07Hitam);
  // Perform delivers WM_THEMECHANGED straight to the notifier, and with AutoThemeAdapt off the
  // style stays as it was set.
  styler->Notifier()->Perform(WM_THEMECHANGED, 0, 0);
  EXPECT_EQ(styler->Style(), osProlooks07Hitam) << "not adapting";
  styler->SetAutoThemeAdapt(true);
  styler->Notifier()->Perform(WM_THEMECHANGED, 0, 0);
  EXPECT_EQ(styler->Style(), osProlooksXP) << "no visual style here: the XP colours";
  styler->SetStyle(osVista);
  // Loaded after BeginLoading also adapts, so osVista gives way to the XP style that the theme
  // check picks here.
  styler->BeginLoading();
  styler->Loaded();
  EXPECT_EQ(styler->Style(), osProlooksXP) << "loading adapts too";
}
