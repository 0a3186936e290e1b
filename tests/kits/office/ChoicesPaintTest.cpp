// What the program's cbProp and its two Yes/No groups look like: each glyph
// where it belongs, pixel for pixel as Pillow reads the artwork (its
// bottom-left colour showing the dialog through), the caption as the window
// system's DrawText draws the same text, the disabled caption embossed and
// the focus frame dotted around the caption; glyphs at the right repainted.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kits/office/prolookbuttons/RadioButton.h"
#include "kits/office/prolookbuttons/RadioGroup.h"
#include "platform/controls/Application.h"
#include "platform/controls/ImageList.h"
#include "platform/graphics/Gdi.h"
#include "tests/kits/framed/FramedTestSupport.h"
#include "tests/kits/office/ChoicesSupport.h"
#include "tests/kits/office/HtmlSupport.h"
#include "tests/kits/office/ProgramChoices.h"
#include "tests/support/GraphicsTestSupport.h"
#include "tests/support/HeadlessSession.h"
#include "tests/support/TestSupport.h"

namespace {
struct TGlyph {
  int Width = 0, Height = 0;
  std::vector<TColor> Pixels;  // rows from the top
  TColor At(int x, int y) const { return Pixels[std::size_t(y * Width + x)]; }
  TColor Transparent() const { return At(0, Height - 1); }
};

// The glyph artwork as Pillow decodes the files.
std::map<std::string, TGlyph> GlyphsByPillow() {
  const std::string folder = SourceDir() + "kits/office/prolookbuttons/res/";
  const std::string command =
      "/usr/bin/python3 -c \"import sys, glob, os\nfrom PIL import Image\n"
      "for f in sorted(glob.glob(sys.argv[1] + '*.bmp')):\n"
      "    im = Image.open(f).convert('RGB')\n"
      "    print(os.path.basename(f)[:-4], im.width, im.height, *[r | g << 8 | b << 16 for r, g, b in im.getdata()])\n"
      "\" " + folder;
  std::map<std::string, TGlyph> glyphs;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return glyphs;
  char name[64];
  TGlyph g;
  while (std::fscanf(p, "%63s %d %d", name, &g.Width, &g.Height) == 3) {
    g.Pixels.assign(std::size_t(g.Width * g.Height), 0);
    for (TColor& c : g.Pixels) std::fscanf(p, "%u", reinterpret_cast<unsigned*>(&c));
    glyphs[name] = g;
  }
  pclose(p);
  return glyphs;
}

// Where the glyph's own pixels show it and its transparent ones show `behind`.
void ExpectGlyph(const TBitmap& shot, int left, int top, const TGlyph& glyph, TColor behind) {
  ASSERT_GT(glyph.Width, 0);
  int wrong = 0;
  for (int y = 0; y < glyph.Height; ++y)
    for (int x = 0; x < glyph.Width; ++x) {
      const TColor want = glyph.At(x, y) == glyph.Transparent() ? behind : glyph.At(x, y);
      if (PixelColor(shot, left + x, top + y) != want && ++wrong <= 3)
        ADD_FAILURE() << "glyph pixel " << x << "," << y << ": " << std::hex << PixelColor(shot, left + x, top + y)
                      << " instead of " << want;
    }
  EXPECT_EQ(wrong, 0);
}

const TColor kFace = ColorToRGB(clBtnFace);

// A text in the dialogs' font drawn by DrawText, bottom-aligned on one line
// of the font's height, over the button face: what a caption must show.
std::unique_ptr<TBitmap> PlainText(const std::string& text, int width, int height, TColor color) {
  auto b = std::make_unique<TBitmap>(width, height, pf32bit);
  TCanvas* c = b->Canvas();
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(Rect(0, 0, width, height));
  c->Font()->SetName("Tahoma");
  c->Font()->SetHeight(-11);
  c->Font()->SetColor(color);
  SetBkMode(c, TRANSPARENT);
  TRect r = Rect(0, 0, width, c->TextHeight("gh"));
  DrawText(c, text, r, DT_BOTTOM | DT_SINGLELINE | DT_EXPANDTABS);
  return b;
}

void ExpectText(const TBitmap& shot, int left, int top, const TBitmap& text) {
  int wrong = 0;
  for (int y = 0; y < text.Height(); ++y)
    for (int x = 0; x < text.Width(); ++x)
      if (PixelColor(shot, left + x, top + y) != PixelColor(text, x, y) && ++wrong <= 3)
        ADD_FAILURE() << "caption pixel " << x << "," << y;
  EXPECT_EQ(wrong, 0);
}
}  // namespace

TEST(ChoicesPaint, TheProgressiveCheckBoxInEachState) {
  const auto glyphs = GlyphsByPillow();
  ASSERT_EQ(glyphs.size(), 12u) << "the twelve glyphs through Pillow";
  THeadlessSession s;
  TProgressiveCheck p = BuildProgressiveCheck();
  const HWND h = p.Form->Handle();
  TMxVorProlookCheckBox* c = p.Check;
  // The box at (76, 142): glyph 4 down at its left, caption from 16 + 1 across and 4 down.
  const int gx = 76, gy = 146, tx = 76 + 17, ty = 146;
  auto text = PlainText("Progressive JPEG", 100, 16, clBlack);
  struct TStep {
    const char* Name;
    std::function<void()> Act;
    const char* Glyph;
  };
  const TStep steps[] = {
      {"unchecked", [] {}, "checkU"},
      {"checked", [c] { c->SetChecked(true); }, "checkC"},
      {"hot", [&] { s.Driver().MouseMove(h, 150, 152); }, "checkCH"},
      {"down", [&] { s.Driver().MouseDown(h, 150, 152); }, "checkCD"},
      {"released: unchecked, hot", [&] { s.Driver().MouseUp(h, 150, 152); }, "checkUH"},
      {"left", [&] { s.Driver().MouseMove(h, 5, 5); }, "checkU"},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Name);
    step.Act();
    s.Driver().Pump();
    auto shot = WindowPicture(s.Backend(), h);
    ExpectGlyph(*shot, gx, gy, glyphs.at(step.Glyph), kFace);
    if (!c->Focused()) ExpectText(*shot, tx, ty, *text);
  }

  // Focused (since the click): a dotted black frame 3 wider than the caption.
  auto shot = WindowPicture(s.Backend(), h);
  const int frameRight = 76 + 16 + text->Canvas()->TextWidth("Progressive JPEG") + 2 + 3;
  for (int x = 92; x < frameRight; ++x)
    EXPECT_EQ(PixelColor(*shot, x, ty), (x - 92) % 2 == 0 ? ColorToRGB(clBlack) : kFace) << x;

  c->SetEnabled(false);
  s.Driver().Pump();
  shot = WindowPicture(s.Backend(), h);
  ExpectGlyph(*shot, gx, gy, glyphs.at("checkU"), kFace);
  int grey = 0, white = 0, other = 0;
  for (int y = ty; y < ty + 16; ++y)
    for (int x = tx; x < tx + 100; ++x) {
      const TColor px = PixelColor(*shot, x, y);
      grey += px == ColorToRGB(clGray);
      white += px == ColorToRGB(clWhite);
      other += px == ColorToRGB(clBlack);
    }
  EXPECT_GT(grey, 20);
  EXPECT_GT(white, 20) << "the raised copy";
  EXPECT_EQ(other, 0) << "no black ink when disabled";
}

TEST(ChoicesPaint, TheTwoYesNoGroups) {
  const auto glyphs = GlyphsByPillow();
  ASSERT_EQ(glyphs.size(), 12u);
  THeadlessSession s;
  TAssociationGroups g = BuildAssociationGroups();
  g.Png->SetItemIndex(0);
  g.Psd->SetItemIndex(1);
  s.Driver().Pump();
  auto shot = WindowPicture(s.Backend(), g.Form->Handle());
  auto yes = PlainText("Yes", 40, 16, clBlack), no = PlainText("No", 40, 16, clBlack);
  struct TItem {
    int GroupTop, Left;
    const char* Glyph;
    const TBitmap* Caption;
  };
  // Items 8 down in the group, at 8 and 75 across; glyph 4 further down, caption 18 + 1 across.
  const TItem items[] = {{179, 8, "radioC", yes.get()}, {179, 75, "radioU", no.get()},
                         {212, 8, "radioU", yes.get()}, {212, 75, "radioC", no.get()}};
  for (const TItem& i : items) {
    SCOPED_TRACE(std::to_string(i.GroupTop) + "," + std::to_string(i.Left));
    const int x = 104 + i.Left, y = i.GroupTop + 8;
    ExpectGlyph(*shot, x, y + 4, glyphs.at(i.Glyph), kFace);
    ExpectText(*shot, x + 19, y + 4, *i.Caption);
  }
}

TEST(ChoicesPaint, GlyphsAtTheRightAreRepaintedWhenTheStateChanges) {
  const auto glyphs = GlyphsByPillow();
  ASSERT_EQ(glyphs.size(), 12u);
  THeadlessSession s;
  TForm* form = NewForm<TForm>(Application);
  form->SetBorderStyle(fbsNone);
  form->SetBounds(0, 0, 220, 70);
  form->SetColor(clBtnFace);
  TMxVorProlookRadioButton* radios[2];
  for (int i = 0; i < 2; ++i) {
    radios[i] = new TMxVorProlookRadioButton(form);
    radios[i]->SetParent(form);
    radios[i]->SetBounds(10, 10 + 30 * i, 100, 20);
    radios[i]->SetAlignment(taRightJustify);
  }
  auto* box = new TMxVorProlookCheckBox(form);
  box->SetParent(form);
  box->SetBounds(120, 10, 80, 20);
  box->SetAlignment(taRightJustify);
  form->Show();
  radios[0]->SetChecked(true);
  s.Driver().Pump();
  // Only the glyph's strip is repainted, and it must be the one at the right.
  radios[1]->SetChecked(true);
  box->SetState(cbChecked);
  s.Driver().Pump();
  auto shot = WindowPicture(s.Backend(), form->Handle());
  ExpectGlyph(*shot, 10 + 100 - 12 - 1, 14, glyphs.at("radioU"), kFace);
  ExpectGlyph(*shot, 10 + 100 - 12 - 1, 44, glyphs.at("radioC"), kFace);
  ExpectGlyph(*shot, 120 + 80 - 13 - 1, 14, glyphs.at("checkC"), kFace);
}

// Pictures in captions come from the control's image list ("IDX:") or picture
// container (by name; a group hands its own to its items), and a deleted list
// or container is forgotten: painting afterwards shows nothing of it.
TEST(ChoicesPaint, CaptionPicturesComeFromTheControlsSourcesAndGoWithThem) {
  THeadlessSession s;
  TForm* form = ChoicesForm(260, 90);
  auto* images = new TImageList(form);
  images->SetWidth(10);
  images->SetHeight(10);
  TBitmap red(10, 10, pf32bit);
  red.Canvas()->Brush()->SetColor(clRed);
  red.Canvas()->FillRect(Rect(0, 0, 10, 10));
  images->Add(&red, nullptr);
  auto* box = new TMxVorProlookCheckBox(form);
  box->SetParent(form);
  box->SetBounds(10, 10, 200, 20);
  box->SetCaption("<IMG src=\"IDX:0\"> red");
  box->SetImages(images);
  auto container = FixtureContainer();
  auto* group = new TCustomMxVorProlookRadioGroup(form);
  group->SetParent(form);
  group->SetBounds(10, 40, 200, 40);
  group->SetCaption("");
  group->SetBorderStyle(MxVorGroupBox::bsNone);
  group->Items()->Add("<IMG src=\"pic\"> pictured");
  group->SetMxVorPictureContainer(container.get());
  s.Driver().Pump();

  // The list's image is red; three.gif's first frame a red and black checker.
  auto isRed = [](TColor c) { return c == TColor(clRed); };
  TAdvGroupButton* item = group->Buttons(0);
  EXPECT_EQ(CountPixels(*ControlPicture(s.Backend(), box), isRed), 100);
  EXPECT_GT(CountPixels(*ControlPicture(s.Backend(), item), isRed), 0);

  images->Free();
  container.reset();
  EXPECT_EQ(box->Images(), nullptr);
  EXPECT_EQ(group->MxVorPictureContainer(), nullptr);
  EXPECT_EQ(item->MxVorPictureContainer(), nullptr);
  box->Invalidate();
  item->Invalidate();
  group->SetWidth(210);  // laid out again: the items take the group's (empty) container
  s.Driver().Pump();
  EXPECT_EQ(CountPixels(*ControlPicture(s.Backend(), box), isRed), 0);
  EXPECT_EQ(CountPixels(*ControlPicture(s.Backend(), item), isRed), 0);
}
