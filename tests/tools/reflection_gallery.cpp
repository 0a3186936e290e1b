// Pictures of the reflection controls and the RTF label to look at: the info
// box's controls as the program sets them, its hotkey lists enlarged, and a
// sheet of reflection labels (Reflection 0, 100, 255 and -100, centred and
// right-aligned text, an opaque label, an anchor) with reflection images.
//
//   reflection_gallery FOLDER   writes info_box.png, hotkeys.png and
//                               reflections.png into FOLDER
#include <cstdio>
#include <memory>
#include <string>

#include "platform/controls/Form.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/Resources.h"
#include "tests/kits/framed/FramedTestSupport.h"
#include "tests/kits/office/ProgramInfoBox.h"
#include "tests/support/GraphicsTestSupport.h"
#include "tests/support/HeadlessSession.h"

namespace {
// Builds the program's info box and pumps pending messages so it is painted before the whole
// window is captured. It then draws the info box's first two hotkey controls, each enlarged three
// times, side by side onto one sheet.
void InfoBox(THeadlessSession& s, const std::string& folder) {
  TProgramInfoBox box = BuildProgramInfoBox();
  s.Driver().Pump();
  const HWND h = box.Form->Handle();
  WritePng(*WindowPicture(s.Backend(), h), folder + "/info_box.png");
  // The sheet has room for two 185-pixel-wide pictures at 3x (555 each) plus a 12-pixel gap, so it
  // is 1122 by 357.
  TBitmap sheet(2 * 185 * 3 + 12, 119 * 3, pf32bit);
  // Fills the sheet with white so any part not covered by an enlarged picture shows white.
  sheet.Canvas()->Brush()->SetColor(clWhite);
  sheet.Canvas()->FillRect(Rect(0, 0, sheet.Width(), sheet.Height()));
  for (int i = 0; i < 2; ++i) {
    auto big = EnlargedWindowPicture(s.Backend(), h, box.Keys[i]->BoundsRect(), 3);
    // The second picture starts at x = 555 + 12 = 567.
    sheet.Canvas()->Draw(i * (185 * 3 + 12), 0, big.get());
  }
  WritePng(sheet, folder + "/hotkeys.png");
  box.Form->Free();
}

// Creates a 185x40 reflective label owned and parented by the form, with a fixed Tahoma font and
// colour. Its HTML text goes in as a one-line string list.
TMxVorReflLabel* Label(TForm* f, int x, int y, const std::string& html, int reflection) {
  auto* l = new TMxVorReflLabel(f);
  l->SetParent(f);
  l->SetBounds(x, y, 185, 40);
  l->Font()->SetName("Tahoma");
  l->Font()->SetHeight(-16);
  l->Font()->SetColor(0x7F3F00);
  l->SetReflection(reflection);
  TStringList text;
  text.Add(html);
  l->SetHTMLText(&text);
  return l;
}

// The left column steps the reflection through 0, 100, 255 and -100, one label every 50 pixels.
// The right column keeps reflection 60 and varies alignment, opacity, axis and an anchor.
void Reflections(THeadlessSession& s, const std::string& folder) {
  auto* f = NewForm<TForm>(Application);
  f->SetClientSize(420, 300);
  f->SetColor(0xE8E0D8);
  Label(f, 10, 10, "Reflection 0", 0);
  Label(f, 10, 60, "Reflection 100", 100);
  Label(f, 10, 110, "Reflection 255", 255);
  Label(f, 10, 160, "Reflection -100", -100);
  Label(f, 220, 10, "<P align=\"center\">Centred</P>", 60);
  // The align attribute is written in a different case and with spaces around the equals sign,
  // unlike the label above.
  Label(f, 220, 60, "<P ALIGN = \"Right\">Right</P>", 60);
  TMxVorReflLabel* opaque = Label(f, 220, 110, "Opaque, axis -2", 60);
  opaque->SetTransparent(false);
  opaque->SetColor(0xC0FFFF);
  opaque->SetReflectionAxis(-2);
  Label(f, 220, 160, "<a href=\"https://example.org/\">An anchor</a>", 60);
  // Four images at x = 10, 70, 130 and 190 with reflection 0, 80, 160 and 240. Each image opens
  // its own stream on the same resource.
  for (int i = 0; i < 4; ++i) {
    auto* image = new TMxVorReflImage(f);
    image->SetParent(f);
    image->SetBounds(10 + i * 60, 220, 40, 70);
    image->SetReflection(i * 80);
    TResourceStream picture(HInstance, "PROGRAMPNG", RT_RCDATA);
    image->Picture()->LoadFromStream(picture);
  }
  f->Show();
  s.Driver().Pump();
  // The 420x300 client area is captured at twice its size, giving 840x600.
  WritePng(*EnlargedWindowPicture(s.Backend(), f->Handle(), Rect(0, 0, 420, 300), 2), folder + "/reflections.png");
}
}  // namespace

// Returns 2 when no folder, or more than one argument, is given. Both pictures are made in one
// headless session.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: reflection_gallery FOLDER\n");
    return 2;
  }
  THeadlessSession s;
  InfoBox(s, argv[1]);
  Reflections(s, argv[1]);
  return 0;
}
