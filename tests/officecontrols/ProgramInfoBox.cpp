/*
 * Builds the program info box's form for tests: a header panel holding the picture, the title and
 * the homepage link, then a hotkeys heading and two RTF labels filled from resources. Every
 * control is created and configured inside BeginLoading. Loaded is called only after all of them
 * exist, the form first and then each control in creation order, and the form is shown last. The
 * caller receives pointers to all of them in TProgramInfoBox.
 */
#include "tests/officecontrols/ProgramInfoBox.h"

#include "platform/controls/Application.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Streams.h"

std::string HotkeyListRtf(int list) {
  // List 0 selects HOTKEYS1 and any other value selects HOTKEYS2.
  TResourceStream rtf(HInstance, list == 0 ? "HOTKEYS1" : "HOTKEYS2", RT_RCDATA);
  return std::string(reinterpret_cast<const char*>(rtf.Memory()), std::size_t(rtf.Size()));
}

namespace {
// Leaves the label in its loading state; the caller must call Loaded later. The HTML is passed as
// a one-line string list.
TMxVorReflLabel* NewLabel(TForm* form, TWinControl* parent, const char* name, TRect bounds, const std::string& html) {
  auto* l = new TMxVorReflLabel(form);
  l->BeginLoading();
  l->SetParent(parent);
  l->SetName(name);
  l->SetBoundsRect(bounds);
  l->SetReflectionAxis(-5);
  TStringList text;
  text.Add(html);
  l->SetHTMLText(&text);
  return l;
}

// Shared heading style, bold Tahoma -13 with Reflection 150, applied to the title and the hotkeys
// heading.
void Heading(TMxVorReflLabel* l, TColor color) {
  l->Font()->SetName("Tahoma");
  l->Font()->SetHeight(-13);
  l->Font()->SetStyle(TFontStyles{fsBold});
  l->Font()->SetColor(color);
  l->SetReflection(150);
}
}  // namespace

TProgramInfoBox BuildProgramInfoBox(const std::string& homePage) {
  TProgramInfoBox box;
  box.Form = NewForm<TForm>(Application);
  TForm* f = box.Form;
  f->BeginLoading();
  f->SetName("finfo");
  f->SetCaption("Program Info");
  f->SetBorderStyle(fbsSingle);
  f->SetClientSize(390, 292);
  f->SetColor(clBtnFace);
  f->Font()->SetName("Tahoma");
  f->Font()->SetHeight(-11);

  box.Header = new TMxPanel(f);
  box.Header->BeginLoading();
  box.Header->SetParent(f);
  box.Header->SetName("MxPanel2");
  box.Header->SetBounds(0, 0, 390, 121);
  box.Header->SetAlign(alTop);
  box.Header->SetBorderOuter(fsLowered);
  box.Header->SetBorderSides({sdBottom});

  box.Picture = new TMxVorReflImage(f);
  box.Picture->BeginLoading();
  box.Picture->SetParent(box.Header);
  box.Picture->SetName("MxVorReflImage1");
  box.Picture->SetBounds(18, 21, 32, 52);
  box.Picture->SetReflectionAxis(-2);
  TResourceStream picture(HInstance, "PROGRAMPNG", RT_RCDATA);
  box.Picture->Picture()->ReadData(picture);

  box.Title = NewLabel(f, box.Header, "MxVorReflLabel1", Bounds(58, 20, 185, 25), "Marlox Pixolen v1.0");
  Heading(box.Title, clWindowText);
  // homePage is placed into the href attribute as given, without escaping.
  box.Homepage = NewLabel(f, box.Header, "MxVorReflLabel2", Bounds(57, 73, 57, 25),
                          "<a href=\"" + homePage + "\" title=\"Marlox Freeware\">Homepage</a>");
  box.Homepage->Font()->SetName("Tahoma");
  box.Homepage->Font()->SetHeight(-11);
  box.Homepage->Font()->SetStyle({});
  box.Homepage->SetReflection(500);
  box.Homepage->SetURLColor(0xA00000);
  box.Homepage->SetHint("Marlox Freeware");
  box.Homepage->SetShowHint(true);
  box.HotkeysHeading = NewLabel(f, f, "MxVorReflLabel3", Bounds(18, 134, 185, 25), "Program's Hotkeys Info :");
  Heading(box.HotkeysHeading, 0xBD4B06);

  for (int i = 0; i < 2; ++i) {
    auto* k = new TMxVorRTFLabel(f);
    k->BeginLoading();
    k->SetParent(f);
    k->SetName(i == 0 ? "MxVorRTFLabel1" : "MxVorRTFLabel2");
    // List 0 sits at x 18 and list 1 at x 209, both 165 pixels down.
    k->SetBounds(i == 0 ? 18 : 209, 165, 185, 119);
    k->SetWordWrap(false);
    k->SetRichText(HotkeyListRtf(i));
    box.Keys[i] = k;
  }

  // Loaded is deferred until every control exists and has its parent, so no control finishes
  // loading before its siblings are in place.
  f->Loaded();
  box.Header->Loaded();
  box.Picture->Loaded();
  box.Title->Loaded();
  box.Homepage->Loaded();
  box.HotkeysHeading->Loaded();
  box.Keys[0]->Loaded();
  box.Keys[1]->Loaded();
  f->Show();
  return box;
}
