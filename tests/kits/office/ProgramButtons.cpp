/*
 * Builds the program's three glass buttons and its hint component on the main window's bars,
 * setting each property as the form's stored data would and finishing each component with Loaded.
 * The bars' form becomes the application's main form before any button is made. NewGlassButton
 * gives every button the shared black-glass colours, font and hint, and the caller adds shape,
 * caption, radius and state. The slideshow button's picture is read from the resource BTFULL as
 * stored data.
 */
#include "tests/kits/office/ProgramButtons.h"

#include "platform/controls/Application.h"
#include "platform/rtl/Resources.h"

namespace {
TMxVorGelasButton* NewGlassButton(TProgramButtons& p, const char* name, TRect bounds, const char* hint) {
  auto* b = new TMxVorGelasButton(p.Bars.Form);
  // The bars are shown already: the button takes its place before its stored properties come.
  b->SetParent(p.Bars.Navigation);
  // This BeginLoading pairs with the Loaded call at the end of BuildProgramButtons, so the
  // caller's own settings also arrive while the button is loading.
  b->BeginLoading();
  b->SetName(name);
  b->SetBoundsRect(bounds);
  b->SetBackColor(clBlack);
  b->Font()->SetColor(0xE0E0E0);
  b->Font()->SetSize(8);
  b->Font()->SetName("Tahoma");
  b->SetForeColor(clYellow);
  b->SetGlowColor(clWhite);
  b->SetInnerBorderColor(0x404040);
  b->SetOuterBorderColor(0x4F4F4F);
  b->SetShineColor(clWhite);
  b->SetShowHint(true);
  b->SetHint(hint);
  return b;
}
}  // namespace

void LoadSlideshowPicture(TGDIPPicture& picture) {
  TResourceStream data(HInstance, "BTFULL", RT_RCDATA);
  // The resource bytes go in through ReadData, the stored-data path, not through a file load.
  picture.ReadData(data);
}

TProgramButtons BuildProgramButtons() {
  TProgramButtons p;
  p.Bars = BuildMainWindowBars();
  Application->SetMainForm(p.Bars.Form);

  p.Prev = NewGlassButton(p, "btprev", Bounds(149, 6, 60, 30), "Previous Image in Current Folder");
  p.Prev->SetButtonDirection(bdLeft);
  p.Prev->SetButtonShape(btsCurvedRectangle);
  p.Prev->SetCaption("Prev");
  p.Prev->SetCornerRadius(15);

  p.Full = NewGlassButton(p, "btfull", Bounds(212, 2, 39, 38), "Start/Stop Slideshow");
  p.Full->SetAllowAllUp(true);
  p.Full->SetCornerRadius(18);
  p.Full->SetEnabled(false);
  p.Full->SetGroupIndex(7);
  // The picture goes in after the button's other settings and before its Loaded.
  LoadSlideshowPicture(*p.Full->Picture());

  p.Next = NewGlassButton(p, "btnext", Bounds(253, 6, 60, 30), "Next Image in Current Folder");
  p.Next->SetButtonShape(btsCurvedRectangle);
  p.Next->SetCaption("Next");
  p.Next->SetCornerRadius(15);

  p.Hint = new TMxVorProlookHint(p.Bars.Form);
  p.Hint->BeginLoading();
  p.Hint->SetName("MxVorProlookHint1");
  p.Hint->Font()->SetName("Arial");
  p.Hint->Font()->SetHeight(-11);
  p.Hint->SetHintColorTo(0x70ECFE);
  p.Hint->SetHintHelpText("Press F1 for more help.");

  // Loaded runs only once every component, the hint included, has all its properties.
  for (TComponent* c : {static_cast<TComponent*>(p.Prev), static_cast<TComponent*>(p.Full),
                        static_cast<TComponent*>(p.Next), static_cast<TComponent*>(p.Hint)})
    c->Loaded();
  return p;
}
