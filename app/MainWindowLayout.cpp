// The main window's members at their places, with the stored settings that
// give them their colours, shapes and pictures, set between BeginLoading and
// Loaded as reading the form's data would. The context menu is
// MainWindowMenu.cpp.
#include "app/AppResources.h"
#include "app/FormBuilding.h"
#include "app/MainWindow.h"
#include "app/SliderLook.h"
#include "engine/io/CoreMK.h"
#include "engine/processing/Processing.h"
#include "engine/view/View.h"
#include "kits/framed/label/Label.h"
#include "kits/framed/panel/Panel.h"
#include "kits/framed/windowstate/WindowState.h"
#include "kits/office/buttons/GlassButton.h"
#include "kits/office/hints/ProlookHint.h"
#include "kits/office/menus/PopupMenu.h"
#include "kits/office/trackbar/TrackBar.h"
#include "kits/png/imagebutton/ImageButton.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/FileListBox.h"
#include "platform/controls/Timers.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/rtl/Registry.h"

namespace {

// Places the panel and then aligns it; the bounds still fix the size alignment leaves free, such
// as the width of an alLeft or alRight panel.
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

// A flat panel whose face runs as a gradient from start down to black, with a border only on the
// given sides.
void Gradient(TMxPanel* p, TSides sides, TColor start) {
  p->SetBorderOuter(fsFlat);
  p->SetBorderSides(sides);
  p->SetFlatColor(0x454545);
  p->SetVisualStyle(vsGradient);
  p->SetGradientColorStyle(gcsCustom);
  p->SetGradientColorStart(start);
  p->SetGradientColorStop(clBlack);
}

// picture names the button's artwork: NAME when it is up, NAME_OVER under the pointer and pressed.
TMxPNGBttn* ImageButton(TForm* form, TWinControl* parent, TRect bounds, const char* hint, const char* picture) {
  // The _OVER picture serves both the hover and the pressed face: "BTNEW" loads BTNEW, then
  // BTNEW_OVER twice.
  TMxPNGBttn* b = Place<TMxPNGBttn>(form, parent, bounds);
  b->SetParentFont(false);
  StoreFont(b->Font(), "Tahoma", -11, clWhite);
  b->SetButtonLayout(pbsImageLeft);
  b->SetButtonStyle(pbsNoFrame);
  b->SetHint(hint);
  b->SetShowHint(true);
  LoadAppPicture(*b->ImageNormal(), picture);
  const std::string over = std::string(picture) + "_OVER";
  LoadAppPicture(*b->ImageOver(), over);
  LoadAppPicture(*b->ImageDown(), over);
  return b;
}

// Only colours, font and hint are shared here; each caller gives its glass button a caption or a
// picture and a shape.
TMxVorGelasButton* GlassButton(TForm* form, TWinControl* parent, TRect bounds, const char* hint) {
  TMxVorGelasButton* b = Place<TMxVorGelasButton>(form, parent, bounds);
  b->SetBackColor(clBlack);
  b->SetParentFont(false);
  StoreFont(b->Font(), "Tahoma", -11, 0xE0E0E0);
  b->SetForeColor(clYellow);
  b->SetGlowColor(clWhite);
  b->SetInnerBorderColor(0x404040);
  b->SetOuterBorderColor(0x4F4F4F);
  b->SetShineColor(clWhite);
  b->SetHint(hint);
  b->SetShowHint(true);
  return b;
}

}  // namespace

// The strip's parts add up to the form's width: 11 + 466 + 74 + 46 + 11 = 608, with pnloaded
// (alClient) taking what the fixed-width panels leave.
void Tmainvwer::CreateTitleStrip() {
  MxPanel1 = Panel(this, this, alTop, Bounds(0, 0, 608, 28));
  Gradient(MxPanel1, {sdBottom}, 0x8C8C8C);
  MxPanel2 = Panel(this, MxPanel1, alLeft, Bounds(0, 0, 11, 27));
  SeeThrough(MxPanel2, {});
  MxPanel2->SetColor(0x868686);
  MxPanel5 = Panel(this, MxPanel1, alRight, Bounds(597, 0, 11, 27));
  SeeThrough(MxPanel5, {});
  MxPanel5->SetColor(0x868686);
  // The bounds of the right-aligned panels put them right to left: MxPanel5 at 597, MxPanel3 at
  // 551, MxPanel4 at 477.
  MxPanel3 = Panel(this, MxPanel1, alRight, Bounds(551, 0, 46, 27));
  SeeThrough(MxPanel3, {sdLeft});
  MxPanel3->SetBorderShadow(0x828282);
  MxPanel3->SetFlatColor(0x696969);
  MxPanel3->SetFlatColorAdjustment(5);
  goBttn = ImageButton(this, MxPanel3, Bounds(6, 3, 34, 19), "Visit Homepage", "GOBTTN");
  goBttn->SetCursor(crHandPoint);
  goBttn->OnClick = [this](TObject* s) { goBttnClick(s); };
  MxPanel4 = Panel(this, MxPanel1, alRight, Bounds(477, 0, 74, 27));
  SeeThrough(MxPanel4, {sdLeft});
  MxPanel4->SetFlatColor(0x696969);
  MxPanel4->SetFlatColorAdjustment(5);
  // zstat has a fixed 45-pixel box with centred text (AutoSize off), so the read-out stays in
  // place as its text changes length.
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
  // Names are shown as they are.
  pnloaded->SetShowAccelChar(false);
  pnloaded->SetParentFont(false);
  pnloaded->Font()->SetColor(0xE0E0E0);
}

void Tmainvwer::CreateBottomBar() {
  // The bar sits below the view: a client height of 428 minus 51 puts its top at 377.
  pnbbar = Panel(this, this, alBottom, Bounds(0, 377, 608, 51));
  Gradient(pnbbar, {sdTop}, 0x8B8B8B);
  pnbbar->OnClick = [this](TObject* s) { pnbbarClick(s); };
  pnbbar->OnMouseLeave = [this](TObject* s) { pnbbarMouseLeave(s); };
  // pnnav is not aligned; it keeps its 465-pixel width at left 71 inside the bar, and every button
  // below has a fixed place within it.
  pnnav = Panel(this, pnbbar, alNone, Bounds(71, 4, 465, 40));
  SeeThrough(pnnav, {});
  pnnav->SetColor(0x868686);
  pnnav->OnClick = [this](TObject* s) { pnnavClick(s); };
  btNew = ImageButton(this, pnnav, Bounds(7, 2, 34, 37), "Open Image", "BTNEW");
  btjpg = ImageButton(this, pnnav, Bounds(42, 2, 34, 37), "Save as JPG", "BTJPG");
  btopt = ImageButton(this, pnnav, Bounds(76, 2, 34, 37), "Options", "BTOPT");
  btinfo = ImageButton(this, pnnav, Bounds(109, 2, 34, 37), "Program Info", "BTINFO");
  btprev = GlassButton(this, pnnav, Bounds(149, 6, 60, 30), "Previous Image in Current Folder");
  btprev->SetButtonShape(btsCurvedRectangle);
  btprev->SetButtonDirection(bdLeft);
  btprev->SetCornerRadius(15);
  btprev->SetCaption("Prev");
  btprev->OnClick = [this](TObject* s) { btprevClick(s); };
  // AllowAllUp with a group index makes btfull a toggle that may be up. It starts disabled, and
  // StopSlideshow puts it back up.
  btfull = GlassButton(this, pnnav, Bounds(212, 2, 39, 38), "Start/Stop Slideshow");
  btfull->SetAllowAllUp(true);
  btfull->SetGroupIndex(7);
  btfull->SetCornerRadius(18);
  LoadAppPicture(*btfull->Picture(), "BTFULL");
  btfull->SetEnabled(false);
  btfull->OnClick = [this](TObject* s) { btfullClick(s); };
  btnext = GlassButton(this, pnnav, Bounds(253, 6, 60, 30), "Next Image in Current Folder");
  btnext->SetButtonShape(btsCurvedRectangle);
  btnext->SetCornerRadius(15);
  btnext->SetCaption("Next");
  btnext->OnClick = [this](TObject* s) { btnextClick(s); };
  // btaczs and btfitzs share one place and UpdateViewInfo shows exactly one of them; with Actual
  // Size hidden here, Fit is the one shown at the start.
  btaczs = ImageButton(this, pnnav, Bounds(319, 2, 35, 37), "Actual Size", "BTACZS");
  btaczs->SetVisible(false);
  btfitzs = ImageButton(this, pnnav, Bounds(319, 2, 35, 37), "Fit Viewer", "BTFITZS");
  btzoom = ImageButton(this, pnnav, Bounds(352, 2, 53, 37), "Zoom", "BTZOOM");
  btrotleft = ImageButton(this, pnnav, Bounds(403, 2, 32, 37), "Rotate View Counterclockwise", "BTROTLEFT");
  btrotright = ImageButton(this, pnnav, Bounds(430, 2, 32, 37), "Rotate View Clockwise", "BTROTRIGHT");
  btNew->OnClick = [this](TObject* s) { btNewClick(s); };
  btjpg->OnClick = [this](TObject* s) { btjpgClick(s); };
  btopt->OnClick = [this](TObject* s) { btoptClick(s); };
  btinfo->OnClick = [this](TObject* s) { btinfoClick(s); };
  btaczs->OnClick = [this](TObject* s) { btaczsClick(s); };
  btfitzs->OnClick = [this](TObject* s) { btfitzsClick(s); };
  btzoom->OnClick = [this](TObject* s) { btzoomClick(s); };
  btrotleft->OnClick = [this](TObject* s) { btrotleftClick(s); };
  btrotright->OnClick = [this](TObject* s) { btrotrightClick(s); };
  // The slider panel covers the zoom buttons' area (319 to 457) and stays hidden until btzoomClick
  // shows it; pnjuumExit and pnjuumMouseLeave answer it losing focus or the pointer.
  pnjuum = Panel(this, pnnav, alNone, Bounds(319, 8, 138, 27));
  pnjuum->SetBorderOuter(fsFlatRounded);
  pnjuum->SetColor(0x868686);
  pnjuum->SetVisible(false);
  pnjuum->OnExit = [this](TObject* s) { pnjuumExit(s); };
  pnjuum->OnMouseLeave = [this](TObject* s) { pnjuumMouseLeave(s); };
  CreateZoomSlider();
}

void Tmainvwer::CreateZoomSlider() {
  trbjuum = Place<TVorTrackBar>(this, pnjuum, Bounds(4, 0, 130, 25));
  trbjuum->SetMax(500);
  trbjuum->SetMin(10);
  trbjuum->SetPageSize(0);
  // Position 85 is set before OnChange is attached, so building the slider never calls
  // trbjuumChange.
  trbjuum->SetPosition(85);
  StoreSliderLook(trbjuum);
  trbjuum->Slider()->SetBorderColor(clSilver);
  trbjuum->TickMark()->SetColor(clSilver);
  trbjuum->TickMark()->SetStyle(tsNone);
  trbjuum->TrackLabel()->Font()->SetColor(clGray);
  trbjuum->OnChange = [this](TObject* s) { trbjuumChange(s); };
}

void Tmainvwer::CreateView() {
  // The view takes the client height left between the 28-pixel strip and the 51-pixel bar: 428 -
  // 28 - 51 = 349.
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
  // The view starts disabled; LoadPicture enables it when a picture is loaded.
  tampil->SetEnabled(false);
  tampil->SetOrvantaVersion("Orvanta Enterprise");
  // The menu has to exist before the view is given it as its popup.
  CreateContextMenu();
  tampil->SetPopupMenu(popu);
  tampil->OnZoomIn = [this](TObject* s, double& zoom) { tampilZoomIn(s, zoom); };
  tampil->OnZoomOut = [this](TObject* s, double& zoom) { tampilZoomOut(s, zoom); };
  // PailLis is never shown. Its mask matches the Open dialog's filter, so it lists only the kinds
  // of file that dialog offers.
  PailLis = Place<TFileListBox>(this, tampil, Bounds(40, 296, 17, 17));
  PailLis->SetVisible(false);
  PailLis->SetMask("*.psd;*.png");
  PailLis->SetFileType(TFileType{ftReadOnly, ftNormal});
}

void Tmainvwer::CreateMembers() {
  // Everything up to FinishLoading is set as reading the form's data would set it.
  BeginLoading();
  SetCaption("Marlox Pixolen 1.0");
  SetClientSize(608, 428);
  SetColor(clBtnFace);
  Font()->SetName("Tahoma");
  Font()->SetHeight(-11);

  CreateTitleStrip();
  CreateBottomBar();
  CreateView();

  // This component and the hint component are begun loading here and not ended in this method;
  // they run with the form's FinishLoading.
  MxRegWdwState = new TMxCCompRegWdwState(this);
  MxRegWdwState->BeginLoading();
  MxRegWdwState->SetAutoSaveRestore(true);
  MxRegWdwState->SetRootKey(HKEY_CURRENT_USER);
  MxRegWdwState->SetSubKey("Software\\Marlox\\Freeware\\Pixolen 1.0\\Main Window");
  MxVorProlookHint1 = new TMxVorProlookHint(this);
  MxVorProlookHint1->BeginLoading();
  MxVorProlookHint1->Font()->SetName("Arial");
  MxVorProlookHint1->Font()->SetHeight(-11);
  MxVorProlookHint1->SetHintColorTo(0x70ECFE);
  MxVorProlookHint1->SetHintHelpText("Press F1 for more help.");
  dlgodi = new TOpenDialog(this);
  dlgodi->SetFilter("PNG & PSD|*.png;*.psd");
  dlgodi->SetTitle("Open PNG and PSD File");
  dlgsadi = new TSaveDialog(this);
  dlgsadi->SetFilter("JPEG Image (*.jpg)|*.jpg");
  dlgsadi->SetDefaultExt("*.jpg");
  dlgsadi->SetTitle("Save as JPEG Image");
  TOpenOptions saveOptions = dlgsadi->Options();
  // ofOverwritePrompt is added to the dialog's existing options, so choosing an existing file asks
  // before it is replaced.
  dlgsadi->SetOptions(saveOptions.Include(ofOverwritePrompt));
  tmre = new TTimer(this);
  tmre->SetEnabled(false);
  // The timer stays off until a slideshow starts; while on, each 4000 ms tick calls tmreTimer.
  tmre->SetInterval(4000);
  tmre->OnTimer = [this](TObject* s) { tmreTimer(s); };
  MxOrvkCoreMK1 = new TMxOrvkCoreMK(this);
  MxOrvkCoreprosedur1 = new TMxOrvkCoreprosedur(this);
  // One font value, Tahoma at height -11, is handed to both processing components.
  TFont previewFont;
  previewFont.SetName("Tahoma");
  previewFont.SetHeight(-11);
  MxOrvkCoreMK1->SetPreviewFont(&previewFont);
  MxOrvkCoreprosedur1->SetPreviewFont(&previewFont);

  // The form's own events are attached last, once every member exists, so FormCreate, FormResize
  // and FormShow can reach any of them.
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnResize = [this](TObject* s) { FormResize(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  FinishLoading(this);
}
