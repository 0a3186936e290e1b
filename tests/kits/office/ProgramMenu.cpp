/*
 * Builds the viewer's context menu and its styler on a borderless form of their own, which becomes
 * the application's main form. A client-aligned grey panel stands for the view and carries the
 * menu as its popup. Every item except a separator appends its caption to m.Clicked when clicked.
 * The handlers hold a reference to m, so m must not move.
 */
#include "tests/kits/office/ProgramMenu.h"

#include "app/MainWindow.h"
#include "platform/controls/Application.h"

TVorMenuProlooksStyler* BuildMenstay(TComponent* owner) {
  TVorMenuProlooksStyler* s = CreateMenstay(owner);
  s->SetName("menstay");
  s->Loaded();
  return s;
}

void BuildProgramMenu(TProgramMenu& m, int left, int top, int width, int height) {
  m.Form = NewForm<TForm>(Application);
  Application->SetMainForm(m.Form);
  m.Form->SetCaption("Pixolen menu");
  m.Form->SetBorderStyle(fbsNone);
  m.Form->SetBounds(left, top, width, height);
  m.View = new TPanel(m.Form);
  m.View->SetParent(m.Form);
  m.View->SetAlign(alClient);
  m.View->SetBevelOuter(bvNone);
  m.View->SetColor(clGray);
  m.Menstay = BuildMenstay(m.Form);
  m.Popu = new TVorPopupMenu(m.Form);
  m.Popu->SetName("popu");
  // Animation, styler and items are all set between BeginLoading and the Loaded call below.
  m.Popu->BeginLoading();
  m.Popu->SetMenuAnimation(TMenuAnimation{maNone});
  m.Popu->SetMenuStyler(m.Menstay);
  // Only the zoom percentages pass manual, which gives them maManual auto-hotkeys.
  auto add = [&m](TMenuItem* parent, const char* caption, bool manual = false) {
    auto* item = new TMenuItem(m.Form);
    item->SetCaption(caption);
    if (manual) item->SetAutoHotkeys(maManual);
    // A separator ("-") gets no handler, so it never logs a click.
    if (item->Caption() != "-") item->OnClick = [&m, item](TObject*) { m.Clicked.push_back(item->Caption()); };
    parent->Add(item);
    return item;
  };
  TMenuItem* root = m.Popu->Items();
  add(root, "Jump to &First");
  add(root, "Jump to &Last");
  add(root, "-");
  m.Zoom = add(root, "&Zoom");
  add(m.Zoom, "Best &Fit");
  for (const char* zoom : {"Zoom 25%", "Zoom 50%", "Zoom 75%", "Actual Size", "Zoom 150%", "Zoom 200%", "Zoom 300%"})
    add(m.Zoom, zoom, true);
  add(root, "-");
  add(root, "Rotate View &Clockwise");
  add(root, "Rotate View Counterclock&wise");
  add(root, "-");
  add(root, "Save As &JPG");
  add(root, "-");
  add(root, "E&xit");
  m.Popu->Loaded();
  // The panel gets the menu only after the menu's Loaded.
  m.View->SetPopupMenu(m.Popu);
  m.Form->Show();
}
