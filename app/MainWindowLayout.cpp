// The main window's members at their places, with the stored settings that
// give them their colours, set between BeginLoading and Loaded as reading
// the form's data would.
#include <initializer_list>

#include "app/FormBuilding.h"
#include "app/MainWindow.h"
#include "engine/io/CoreMK.h"
#include "engine/processing/Processing.h"
#include "engine/view/View.h"
#include "MxFormComps/MXCCompWdwState.h"
#include "MxFormComps/MxLabel/MxLabel.h"
#include "MxFormComps/MxPanel/MxPanel.h"
#include "officecontrols/buttons/GlassButton.h"
#include "officecontrols/trackbar/TrackBar.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/FileListBox.h"
#include "platform/controls/Menus.h"
#include "platform/controls/Timers.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/rtl/Registry.h"
#include "pngcontrols/MxPNGAdv.h"

namespace {

TMxPanel* Panel(TForm* form, TWinControl* parent, TAlign align, TRect bounds) {
  TMxPanel* p = Place<TMxPanel>(form, parent, bounds);
  p->SetAlign(align);
  return p;
}

// A flat panel without its own face: the gradient of the bar behind it shows through.
void SeeThrough(TMxPanel* p, TSides sides) {
  p->SetBorderOuter(fsFlat);
  p->SetBorderSides(sides);
  p->SetTransparent(true);
}

void Gradient(TMxPanel* p, TSides sides, TColor start) {
  p->SetBorderOuter(fsFlat);
  p->SetBorderSides(sides);
  p->SetFlatColor(0x454545);
  p->SetVisualStyle(vsGradient);
  p->SetGradientColorStyle(gcsCustom);
  p->SetGradientColorStart(start);
  p->SetGradientColorStop(clBlack);
}

TMxPNGBttn* ImageButton(TForm* form, TWinControl* parent, TRect bounds, const char* hint) {
  TMxPNGBttn* b = Place<TMxPNGBttn>(form, parent, bounds);
  b->SetParentFont(false);
  b->Font()->SetName("Tahoma");
  b->Font()->SetHeight(-11);
  b->Font()->SetColor(clWhite);
  b->SetButtonLayout(pbsImageLeft);
  b->SetButtonStyle(pbsNoFrame);
  b->SetHint(hint);
  b->SetShowHint(true);
  return b;
}

TMxVorGelasButton* GlassButton(TForm* form, TWinControl* parent, TRect bounds, const char* hint) {
  TMxVorGelasButton* b = Place<TMxVorGelasButton>(form, parent, bounds);
  b->SetBackColor(clBlack);
  b->SetParentFont(false);
  b->Font()->SetName("Tahoma");
  b->Font()->SetHeight(-11);
  b->Font()->SetColor(0xE0E0E0);
  b->SetForeColor(clYellow);
  b->SetGlowColor(clWhite);
  b->SetInnerBorderColor(0x404040);
  b->SetOuterBorderColor(0x4F4F4F);
  b->SetShineColor(clWhite);
  b->SetHint(hint);
  b->SetShowHint(true);
  return b;
}

TMenuItem* MenuItem(TComponent* owner, TMenuItem* parent, const char* caption, TNotifyEvent onClick = nullptr) {
  auto* item = new TMenuItem(owner);
  item->SetCaption(caption);
  item->OnClick = std::move(onClick);
  parent->Add(item);
  return item;
}

}  // namespace

void Tmainvwer::CreateContextMenu() {
  popu = new TPopupMenu(this);
  TMenuItem* root = popu->Items();
  const auto handler = [this](void (Tmainvwer::*method)(TObject*)) {
    return [this, method](TObject* sender) { (this->*method)(sender); };
  };
  MenuItem(this, root, "Jump to &First", handler(&Tmainvwer::JumptoFirst1Click));
  MenuItem(this, root, "Jump to &Last", handler(&Tmainvwer::JumptoLast1Click));
  MenuItem(this, root, "-");
  TMenuItem* zoom = MenuItem(this, root, "&Zoom");
  MenuItem(this, zoom, "Best &Fit", handler(&Tmainvwer::btfitzsClick));
  const std::pair<const char*, void (Tmainvwer::*)(TObject*)> steps[] = {
      {"Zoom 25%", &Tmainvwer::Zoom201Click},     {"Zoom 50%", &Tmainvwer::Zoom501Click},
      {"Zoom 75%", &Tmainvwer::Zoom751Click},     {"Actual Size", &Tmainvwer::btaczsClick},
      {"Zoom 150%", &Tmainvwer::Zoom1501Click},   {"Zoom 200%", &Tmainvwer::Zoom2001Click},
      {"Zoom 300%", &Tmainvwer::Zoom4001Click}};
  for (const auto& [caption, method] : steps) MenuItem(this, zoom, caption, handler(method))->SetAutoHotkeys(maManual);
  MenuItem(this, root, "-");
  MenuItem(this, root, "Rotate View &Clockwise", handler(&Tmainvwer::btrotrightClick));
  MenuItem(this, root, "Rotate View Counterclock&wise", handler(&Tmainvwer::btrotleftClick));
  MenuItem(this, root, "-");
  MenuItem(this, root, "Save As &JPG", handler(&Tmainvwer::btjpgClick));
  MenuItem(this, root, "-");
  MenuItem(this, root, "E&xit", handler(&Tmainvwer::Exit1Click));
}

void Tmainvwer::CreateMembers() {
  BeginLoading();
  SetCaption("Marlox Pixolen 1.0");
  SetClientSize(608, 428);
  SetColor(clBtnFace);
  Font()->SetName("Tahoma");
  Font()->SetHeight(-11);

  MxPanel1 = Panel(this, this, alTop, Bounds(0, 0, 608, 28));
  Gradient(MxPanel1, {sdBottom}, 0x8C8C8C);
  MxPanel2 = Panel(this, MxPanel1, alLeft, Bounds(0, 0, 11, 27));
  SeeThrough(MxPanel2, {});
  MxPanel2->SetColor(0x868686);
  MxPanel5 = Panel(this, MxPanel1, alRight, Bounds(597, 0, 11, 27));
  SeeThrough(MxPanel5, {});
  MxPanel5->SetColor(0x868686);
  MxPanel3 = Panel(this, MxPanel1, alRight, Bounds(551, 0, 46, 27));
  SeeThrough(MxPanel3, {sdLeft});
  MxPanel3->SetBorderShadow(0x828282);
  MxPanel3->SetFlatColor(0x696969);
  MxPanel3->SetFlatColorAdjustment(5);
  goBttn = ImageButton(this, MxPanel3, Bounds(6, 3, 34, 19), "Visit Homepage");
  goBttn->SetCursor(crHandPoint);
  goBttn->OnClick = [this](TObject* s) { goBttnClick(s); };
  MxPanel4 = Panel(this, MxPanel1, alRight, Bounds(477, 0, 74, 27));
  SeeThrough(MxPanel4, {sdLeft});
  MxPanel4->SetFlatColor(0x696969);
  MxPanel4->SetFlatColorAdjustment(5);
  zstat = Place<TMxLabel>(this, MxPanel4, Bounds(18, 7, 45, 13));
  zstat->SetHint("Current Zoom");
  zstat->SetShowHint(true);
  zstat->SetAlignment(taCenter);
  zstat->SetAutoSize(false);
  zstat->SetParentFont(false);
  zstat->Font()->SetColor(0xE0E0E0);
  zstat->SetTransparent(true);
  pnloaded = Panel(this, MxPanel1, alClient, Bounds(11, 0, 466, 27));
  SeeThrough(pnloaded, {});
  pnloaded->SetColor(0x868686);
  pnloaded->SetHint("Current Filename");
  pnloaded->SetShowHint(true);
  pnloaded->SetAlignment(taLeftJustify);
  pnloaded->SetParentFont(false);
  pnloaded->Font()->SetColor(0xE0E0E0);

  pnbbar = Panel(this, this, alBottom, Bounds(0, 377, 608, 51));
  Gradient(pnbbar, {sdTop}, 0x8B8B8B);
  pnbbar->OnClick = [this](TObject* s) { pnbbarClick(s); };
  pnbbar->OnMouseLeave = [this](TObject* s) { pnbbarMouseLeave(s); };
  pnnav = Panel(this, pnbbar, alNone, Bounds(71, 4, 465, 40));
  SeeThrough(pnnav, {});
  pnnav->SetColor(0x868686);
  pnnav->OnClick = [this](TObject* s) { pnnavClick(s); };
  btNew = ImageButton(this, pnnav, Bounds(7, 2, 34, 37), "Open Image");
  btjpg = ImageButton(this, pnnav, Bounds(42, 2, 34, 37), "Save as JPG");
  btopt = ImageButton(this, pnnav, Bounds(76, 2, 34, 37), "Options");
  btinfo = ImageButton(this, pnnav, Bounds(109, 2, 34, 37), "Program Info");
  btprev = GlassButton(this, pnnav, Bounds(149, 6, 60, 30), "Previous Image in Current Folder");
  btprev->SetButtonShape(btsCurvedRectangle);
  btprev->SetButtonDirection(bdLeft);
  btprev->SetCornerRadius(15);
  btprev->SetCaption("Prev");
  btprev->OnClick = [this](TObject* s) { btprevClick(s); };
  btfull = GlassButton(this, pnnav, Bounds(212, 2, 39, 38), "Start/Stop Slideshow");
  btfull->SetAllowAllUp(true);
  btfull->SetGroupIndex(7);
  btfull->SetCornerRadius(18);
  btfull->SetEnabled(false);
  btfull->OnClick = [this](TObject* s) { btfullClick(s); };
  btnext = GlassButton(this, pnnav, Bounds(253, 6, 60, 30), "Next Image in Current Folder");
  btnext->SetButtonShape(btsCurvedRectangle);
  btnext->SetCornerRadius(15);
  btnext->SetCaption("Next");
  btnext->OnClick = [this](TObject* s) { btnextClick(s); };
  btaczs = ImageButton(this, pnnav, Bounds(319, 2, 35, 37), "Actual Size");
  btaczs->SetVisible(false);
  btfitzs = ImageButton(this, pnnav, Bounds(319, 2, 35, 37), "Fit Viewer");
  btzoom = ImageButton(this, pnnav, Bounds(352, 2, 53, 37), "Zoom");
  btrotleft = ImageButton(this, pnnav, Bounds(403, 2, 32, 37), "Rotate View Counterclockwise");
  btrotright = ImageButton(this, pnnav, Bounds(430, 2, 32, 37), "Rotate View Clockwise");
  btNew->OnClick = [this](TObject* s) { btNewClick(s); };
  btjpg->OnClick = [this](TObject* s) { btjpgClick(s); };
  btopt->OnClick = [this](TObject* s) { btoptClick(s); };
  btaczs->OnClick = [this](TObject* s) { btaczsClick(s); };
  btfitzs->OnClick = [this](TObject* s) { btfitzsClick(s); };
  btzoom->OnClick = [this](TObject* s) { btzoomClick(s); };
  btrotleft->OnClick = [this](TObject* s) { btrotleftClick(s); };
  btrotright->OnClick = [this](TObject* s) { btrotrightClick(s); };
  pnjuum = Panel(this, pnnav, alNone, Bounds(319, 8, 138, 27));
  pnjuum->SetBorderOuter(fsFlatRounded);
  pnjuum->SetColor(0x868686);
  pnjuum->SetVisible(false);
  pnjuum->OnExit = [this](TObject* s) { pnjuumExit(s); };
  pnjuum->OnMouseLeave = [this](TObject* s) { pnjuumMouseLeave(s); };
  trbjuum = Place<TVorTrackBar>(this, pnjuum, Bounds(4, 0, 130, 25));
  trbjuum->SetMax(500);
  trbjuum->SetMin(10);
  trbjuum->SetPageSize(0);
  trbjuum->SetPosition(85);
  trbjuum->SetDirection(VorTrackBar::gdHorizontal);
  trbjuum->SetTrackHint(false);
  trbjuum->TickMark()->SetStyle(tsNone);
  trbjuum->OnChange = [this](TObject* s) { trbjuumChange(s); };

  MxPanel7 = Panel(this, this, alClient, Bounds(0, 28, 608, 349));
  MxPanel7->SetBorderOuter(fsNone);
  MxPanel7->SetColor(0x868686);
  MxPanel7->SetFlatColor(0x454545);
  tampil = Place<TMxOrvkCore>(this, MxPanel7, Bounds(0, 0, 608, 349));
  tampil->SetAlign(alClient);
  tampil->SetBackground(clGray);
  tampil->SetBorderStyle(bsNone);
  tampil->SetZoomFilter(rfFastLinear);
  tampil->SetMouseInteract(TMXORVMouseInteract{miScroll});
  tampil->SetSelectionBase(iesbBitmap);
  tampil->SetFlatScrollBars(true);
  tampil->SetCursor(crDefault);
  // Transparent parts of a picture show the background, not whatever colour lies under them.
  tampil->SetEnableAlphaChannel(true);
  tampil->SetEnabled(false);
  tampil->SetOrvantaVersion("Orvanta Enterprise");
  CreateContextMenu();
  tampil->SetPopupMenu(popu);
  tampil->OnZoomIn = [this](TObject* s, double& zoom) { tampilZoomIn(s, zoom); };
  tampil->OnZoomOut = [this](TObject* s, double& zoom) { tampilZoomOut(s, zoom); };
  PailLis = Place<TFileListBox>(this, tampil, Bounds(40, 296, 17, 17));
  PailLis->SetVisible(false);
  PailLis->SetMask("*.psd;*.png");
  PailLis->SetFileType(TFileType{ftReadOnly, ftNormal});

  MxRegWdwState = new TMxCCompRegWdwState(this);
  MxRegWdwState->BeginLoading();
  MxRegWdwState->SetAutoSaveRestore(true);
  MxRegWdwState->SetRootKey(HKEY_CURRENT_USER);
  MxRegWdwState->SetSubKey("Software\\Marlox\\Freeware\\Pixolen 1.0\\Main Window");
  dlgodi = new TOpenDialog(this);
  dlgodi->SetFilter("PNG & PSD|*.png;*.psd");
  dlgodi->SetTitle("Open PNG and PSD File");
  dlgsadi = new TSaveDialog(this);
  dlgsadi->SetFilter("JPEG Image (*.jpg)|*.jpg");
  dlgsadi->SetDefaultExt("*.jpg");
  dlgsadi->SetTitle("Save as JPEG Image");
  TOpenOptions saveOptions = dlgsadi->Options();
  dlgsadi->SetOptions(saveOptions.Include(ofOverwritePrompt));
  tmre = new TTimer(this);
  tmre->SetEnabled(false);
  tmre->SetInterval(4000);
  tmre->OnTimer = [this](TObject* s) { tmreTimer(s); };
  MxOrvkCoreMK1 = new TMxOrvkCoreMK(this);
  MxOrvkCoreprosedur1 = new TMxOrvkCoreprosedur(this);
  TFont previewFont;
  previewFont.SetName("Tahoma");
  previewFont.SetHeight(-11);
  MxOrvkCoreMK1->SetPreviewFont(&previewFont);
  MxOrvkCoreprosedur1->SetPreviewFont(&previewFont);

  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnResize = [this](TObject* s) { FormResize(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  FinishLoading(this);
}
