// Pictures of the kit's check box, radio buttons, group boxes and radio groups
// to look at: the program's cbProp in each state and its two Yes/No groups,
// enlarged; and a sheet of the other looks (frames, caption places, columns,
// alignments, links, disabled items).
//
//   choices_gallery FOLDER   writes progressive_check.png, association_groups.png
//                            and choices_sheet.png into FOLDER
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kits/office/groupbox/GroupBox.h"
#include "kits/office/prolookbuttons/CheckBox.h"
#include "kits/office/prolookbuttons/RadioGroup.h"
#include "platform/controls/Form.h"
#include "platform/graphics/Bitmap.h"
#include "tests/kits/framed/FramedTestSupport.h"
#include "tests/kits/office/ProgramChoices.h"
#include "tests/support/GraphicsTestSupport.h"
#include "tests/support/HeadlessSession.h"

namespace {
// Each step's picture of area, enlarged by scale, one below the other.
void Sheet(THeadlessSession& s, HWND window, const TRect& area, int scale,
           const std::vector<std::function<void()>>& steps, const std::string& file) {
  // The sheet stacks one enlarged copy of area per step. For ProgressiveCheck's area of 125 by 28
  // at scale 4 with six steps, that is 500 by 672 pixels.
  TBitmap sheet(area.Width() * scale, area.Height() * scale * int(steps.size()), pf32bit);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    steps[i]();
    // Pumping lets the step's messages and repaints run before the window's picture is taken, so
    // each row shows the state its step made.
    s.Driver().Pump();
    auto shot = WindowPicture(s.Backend(), window);
    for (int y = 0; y < area.Height(); ++y)
      for (int x = 0; x < area.Width(); ++x) {
        // Each pixel of the shot becomes one scale-by-scale block of its own colour, drawn as a
        // filled rectangle.
        sheet.Canvas()->Brush()->SetColor(PixelColor(*shot, area.Left + x, area.Top + y));
        // Rows of the sheet follow the steps: with a height of 28 and scale 4, step 2's first line
        // starts at (2 * 28 + 0) * 4 = 224.
        const int top = (int(i) * area.Height() + y) * scale;
        sheet.Canvas()->FillRect(Rect(x * scale, top, (x + 1) * scale, top + scale));
      }
  }
  WritePng(sheet, file);
}

// The six rows show the check box idle, checked, hovered, pressed, released and disabled.
void ProgressiveCheck(THeadlessSession& s, const std::string& folder) {
  TProgressiveCheck p = BuildProgressiveCheck();
  TMxVorProlookCheckBox* c = p.Check;
  const HWND h = p.Form->Handle();
  Sheet(s, h, Rect(72, 138, 197, 166), 4,
        {[] {},
         [c] { c->SetChecked(true); },
         [&] { s.Driver().MouseMove(h, 80, 150); },
         [&] { s.Driver().MouseDown(h, 80, 150); },
         [&] {
           // After the release the pointer moves to 5,5, outside the area, so the row is not taken
           // with the pointer still over the box.
           s.Driver().MouseUp(h, 80, 150);
           s.Driver().MouseMove(h, 5, 5);
         },
         [c] { c->SetEnabled(false); }},
        folder + "/progressive_check.png");
}

// Four rows, 153 by 79 each at scale 4. The first sets asoPng to its first item and asoPsd to its
// second, as the dialog does when it shows. The rest are a click, a hover and a disabled asoPsd.
void AssociationGroups(THeadlessSession& s, const std::string& folder) {
  TAssociationGroups g = BuildAssociationGroups();
  const HWND h = g.Form->Handle();
  Sheet(s, h, Rect(100, 175, 253, 254), 4,
        {[&] {
           g.Png->SetItemIndex(0);
           g.Psd->SetItemIndex(1);
         },
         [&] { s.Driver().Click(h, 190, 197); },
         [&] { s.Driver().MouseMove(h, 130, 230); },
         [&] { g.Psd->SetEnabled(false); }},
        folder + "/association_groups.png");
}

// Makes a T owned and parented by form at the given bounds, and returns it for setup.
template <class T>
T* Place(TForm* form, int left, int top, int width, int height) {
  auto* c = new T(form);
  c->SetParent(form);
  c->SetBounds(left, top, width, height);
  return c;
}

void OtherLooks(THeadlessSession& s, const std::string& folder) {
  // One borderless 560 by 330 form holds every look, taken in a single picture.
  TForm* f = NewForm<TForm>(Application);
  f->SetBorderStyle(fbsNone);
  f->SetBounds(0, 0, 560, 330);
  f->SetColor(clBtnFace);
  f->Font()->SetName("Tahoma");
  f->Font()->SetHeight(-11);
  struct TFrame {
    const char* Caption;
    MxVorGroupBox::TBorderStyle Style;
    bool Ctl3D, Round;
    TCaptionPosition Position;
  };
  // Six frames, one per caption position, mixing border style, 3-D and round edges. The last has
  // no caption.
  const TFrame frames[] = {
      {"Single", MxVorGroupBox::bsSingle, true, false, cpTopLeft},
      {"Double 3-D", MxVorGroupBox::bsDouble, true, false, cpTopCenter},
      {"Double flat", MxVorGroupBox::bsDouble, false, false, cpTopRight},
      {"Round", MxVorGroupBox::bsSingle, true, true, cpBottomLeft},
      {"Round double", MxVorGroupBox::bsDouble, true, true, cpBottomCenter},
      {"", MxVorGroupBox::bsSingle, true, false, cpBottomRight},
  };
  for (int i = 0; i < 6; ++i) {
    // Three per row: i % 3 picks the column and i / 3 the row. For example, i = 4 lands at 130,
    // 80.
    auto* b = Place<TMxVorGroupBox>(f, 10 + (i % 3) * 120, 10 + (i / 3) * 70, 110, 60);
    b->SetCaption(frames[i].Caption);
    b->SetBorderStyle(frames[i].Style);
    b->SetCtl3D(frames[i].Ctl3D);
    b->SetRoundEdges(frames[i].Round);
    b->SetCaptionPosition(frames[i].Position);
    // Odd frames get a navy border and even ones silver.
    b->SetBorderColor(i % 2 ? clNavy : clSilver);
  }
  auto* group = Place<TCustomMxVorProlookRadioGroup>(f, 380, 10, 170, 90);
  group->SetCaption("Three in two columns");
  // The captions use markup for bold and coloured text.
  for (const char* item : {"<B>First</B>", "Second", "<FONT color=\"clRed\">Third</FONT>"}) group->Items()->Add(item);
  group->SetColumns(2);
  // Reports the item at index 1 ("Second") as disabled and every other item as enabled.
  group->OnIsEnabled = [](TObject*, int index, bool& enabled) { enabled = index != 1; };
  group->SetItemIndex(2);
  auto* right = Place<TMxVorProlookCheckBox>(f, 10, 160, 180, 20);
  right->SetCaption("Box at the right");
  right->SetAlignment(taRightJustify);
  right->SetChecked(true);
  auto* link = Place<TMxVorProlookCheckBox>(f, 200, 160, 220, 20);
  link->SetCaption("See <A href=\"https://example.org/\">the page</A> first");
  auto* grayed = Place<TMxVorProlookCheckBox>(f, 10, 190, 180, 20);
  grayed->SetCaption("Grayed shows unchecked");
  grayed->SetState(cbGrayed);
  auto* cut = Place<TMxVorProlookCheckBox>(f, 200, 190, 120, 20);
  cut->SetCaption("A caption too long for its box");
  cut->SetEllipsis(true);
  // Three radio buttons in group 1, at lefts 10, 140 and 270, one for each vertical placement of
  // the glyph. Only the middle one is checked.
  const TTextLayout layouts[] = {tlTop, tlCenter, tlBottom};
  for (int i = 0; i < 3; ++i) {
    auto* r = Place<TMxVorProlookRadioButton>(f, 10 + i * 130, 230, 120, 40);
    r->SetCaption(i == 0 ? "Top" : i == 1 ? "Centre" : "Bottom");
    r->SetButtonVertAlign(layouts[i]);
    r->SetGroupIndex(1);
    if (i == 1) r->SetChecked(true);
  }
  auto* focused = Place<TMxVorProlookRadioButton>(f, 10, 290, 160, 20);
  focused->SetCaption("Focused radio button");
  auto* off = Place<TMxVorProlookRadioButton>(f, 200, 290, 160, 20);
  off->SetCaption("Disabled radio button");
  off->SetChecked(true);
  off->SetEnabled(false);
  f->Show();
  // Focus is given after Show, so the picture includes the focused look.
  focused->SetFocus();
  s.Driver().Pump();
  WritePng(*WindowPicture(s.Backend(), f->Handle()), folder + "/choices_sheet.png");
}
}  // namespace

// Each gallery runs in its own THeadlessSession, scoped so that one session ends before the next
// begins. A wrong argument count exits with 2.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: choices_gallery FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  {
    THeadlessSession s;
    ProgressiveCheck(s, folder);
  }
  {
    THeadlessSession s;
    AssociationGroups(s, folder);
  }
  {
    THeadlessSession s;
    OtherLooks(s, folder);
  }
  return 0;
}
