// Pictures of the office-style kit to look at: glass buttons of every shape in
// every state, every background symbol, every caption layout on both text
// routes, and a plain and a rich hint.
//
//   office_gallery FOLDER   writes glass_states.png, glass_symbols.png,
//                           glass_layouts.png and rich_hints.png into FOLDER
#include <cstdio>
#include <string>
#include <vector>

#include "kits/office/buttons/GlassButton.h"
#include "kits/office/hints/ProlookHint.h"
#include "kits/office/hints/ProlookHintWindow.h"
#include "platform/controls/Form.h"
#include "platform/controls/WinApi.h"
#include "platform/rtl/Resources.h"
#include "tests/support/HeadlessSession.h"

using namespace MxVorGelasButton;

namespace {
// A grey-to-black form like the program's bottom bar, on which buttons are laid out in rows.
struct TSheet {
  TForm* Form;
  explicit TSheet(int width, int height) {
    Form = NewForm<TForm>(Application);
    Form->SetBorderStyle(fbsNone);
    Form->SetBounds(0, 0, width, height);
    Form->SetColor(0x5A5A5A);
    Form->Show();
  }
  // Every button gets the same light text, white glow and dark borders, so the rows differ only in
  // what each function sets.
  TMxVorGelasButton* Button(int x, int y, int w, int h) {
    auto* b = new TMxVorGelasButton(Form);
    b->SetParent(Form);
    b->SetBounds(x, y, w, h);
    b->Font()->SetColor(0xE0E0E0);
    b->SetGlowColor(clWhite);
    b->SetInnerBorderColor(0x404040);
    b->SetOuterBorderColor(0x4F4F4F);
    return b;
  }
};

void LoadPicture(TGDIPPicture& picture, const char* name) {
  TResourceStream data(HInstance, name, RT_RCDATA);
  picture.ReadData(data);
}

void States(THeadlessSession& s, const std::string& folder) {
  TSheet sheet(4 * 80 + 10, 4 * 50 + 10);
  // Rows: 0 uses the default shape, 1 a curved rectangle, 2 a curved rectangle pointing left, and
  // 3 a 40x40 picture button. Columns: up, down, disabled and focused.
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      TMxVorGelasButton* b = sheet.Button(10 + col * 80, 10 + row * 50, 70, 34);
      if (row == 1) b->SetButtonShape(btsCurvedRectangle);
      if (row == 2) {
        b->SetButtonShape(btsCurvedRectangle);
        b->SetButtonDirection(bdLeft);
      }
      if (row == 3) {
        b->SetWidth(40);
        b->SetHeight(40);
        // A radius of 19 on a 40x40 button makes it nearly round.
        b->SetCornerRadius(19);
        LoadPicture(*b->Picture(), "BTFULL");
      } else {
        b->SetCaption(col == 0 ? "Up" : col == 1 ? "Down" : col == 2 ? "Off" : "Focus");
        b->SetCornerRadius(12);
      }
      if (col == 1) {
        // Each row's down button gets its own group index, row + 1, so no two down buttons share a
        // group.
        b->SetGroupIndex(row + 1);
        b->SetDown(true);
      }
      if (col == 2) b->SetEnabled(false);
      if (col == 3) {
        b->SetShowFocusRect(true);
        b->SetTabStop(true);
        // Each later SetFocus takes the focus from the earlier button, so the last button in
        // column 3 ends up focused.
        b->SetFocus();
      }
    }
  }
  // Pumping lets pending paints run before the form is saved.
  s.Driver().Pump();
  s.Backend().SavePng(sheet.Form->Handle(), folder + "/glass_states.png");
}

void Symbols(THeadlessSession& s, const std::string& folder) {
  // The sheet has room for 15 buttons of 52 pixels each. Buttons are added for every symbol value
  // from 0 through bsRecord.
  TSheet sheet(15 * 52 + 10, 60);
  for (int i = 0; i <= int(bsRecord); ++i) {
    TMxVorGelasButton* b = sheet.Button(10 + i * 52, 10, 46, 40);
    b->SetBackGroundSymbol(TBackGroundSymbol(i));
  }
  s.Driver().Pump();
  s.Backend().SavePng(sheet.Form->Handle(), folder + "/glass_symbols.png");
}

void Layouts(THeadlessSession& s, const std::string& folder) {
  TSheet sheet(8 * 100 + 10, 2 * 70 + 10);
  for (int route = 0; route < 2; ++route) {
    for (int layout = 0; layout < 8; ++layout) {
      TMxVorGelasButton* b = sheet.Button(10 + layout * 100, 10 + route * 70, 90, 60);
      // Row 0 draws captions with ClearType and row 1 with no anti-aliasing, across all eight
      // layouts.
      b->SetAntiAlias(route == 0 ? aaClearType : aaNone);
      b->SetLayout(TButtonLayout(layout));
      // The literal backslash and n asks for a two-line caption.
      b->SetCaption("Slide\\nshow");
      LoadPicture(*b->Picture(), "BTFULL");
    }
  }
  s.Driver().Pump();
  s.Backend().SavePng(sheet.Form->Handle(), folder + "/glass_layouts.png");
}

// One plain and one rich hint, each shown by resting the pointer on a button.
void Hints(THeadlessSession& s, const std::string& folder) {
  TSheet sheet(300, 120);
  Application->SetMainForm(sheet.Form);
  // A hint component owned by the form, given a second gradient colour.
  auto* hints = new TMxVorProlookHint(sheet.Form);
  hints->SetHintColorTo(0x70ECFE);
  TMxVorGelasButton* plain = sheet.Button(10, 10, 60, 30);
  plain->SetCaption("Next");
  plain->SetHint("Next Image in Current Folder");
  plain->SetShowHint(true);
  TMxVorGelasButton* rich = sheet.Button(10, 60, 60, 30);
  rich->SetCaption("Slides");
  rich->SetShowHint(true);
  rich->ProlooksHint()->SetTitle("Slideshow");
  rich->ProlooksHint()->Notes()->SetText("Shows the pictures of the folder one after another.");
  rich->ProlooksHint()->SetShowHelp(true);
  LoadPicture(*rich->ProlooksHint()->Picture(), "BTFULL");
  int n = 0;
  for (TMxVorGelasButton* b : {plain, rich}) {
    // The pointer rests at the centre of each 60x30 button. Waiting HintPause plus 10 ms lets the
    // hint appear before its window is saved as hint_0.png or hint_1.png.
    s.Driver().MouseMove(sheet.Form->Handle(), b->Left() + 30, b->Top() + 15);
    s.Driver().Advance(Application->HintPause() + 10);
    s.Backend().SavePng(Application->HintWindow()->Handle(), folder + "/hint_" + std::to_string(n++) + ".png");
    // Moving to a corner away from both buttons lets the hint close before the next button is
    // hovered.
    s.Driver().MouseMove(sheet.Form->Handle(), 290, 110);
    s.Driver().Advance(10);
  }
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: office_gallery FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  THeadlessSession s;
  States(s, folder);
  Symbols(s, folder);
  Layouts(s, folder);
  Hints(s, folder);
  return 0;
}
