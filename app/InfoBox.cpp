#include "app/InfoBox.h"

#include "app/FormBuilding.h"
#include "app/KeyboardHook.h"
#include "app/MainWindow.h"
#include "MxFormComps/MxLabel/MxLabel.h"
#include "MxFormComps/MxPanel/MxPanel.h"
#include "platform/controls/StdCtrls.h"

Tfinfo* finfo = nullptr;

// clang-format off
const char* const kHotkeyListRtf[2] = {
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}\r\n"
    "{\\colortbl ;\\red192\\green53\\blue37;}\r\n"
    "\\pard{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-200\\li200\\f0\\fs16\r\n"
    "{\\pntext\\f1\\'B7\\tab}Start/Stop Slideshow \\cf1\\b (ENTER)\\cf0\\b0\\par\r\n"
    "{\\pntext\\f1\\'B7\\tab}Previous Image \\cf1\\b (LEFT)\\cf0\\b0\\par\r\n"
    "{\\pntext\\f1\\'B7\\tab}Next Image \\cf1\\b (RIGHT)\\cf0\\b0  or \\cf1\\b (SPACE)\\cf0\\b0\\par\r\n"
    "{\\pntext\\f1\\'B7\\tab}Jump to First Image \\cf1\\b (UP)\\cf0\\b0\\par\r\n"
    "{\\pntext\\f1\\'B7\\tab}Jump to Last Image \\cf1\\b (DOWN)\\cf0\\b0\\par\r\n"
    "{\\pntext\\f1\\'B7\\tab}Rotate View Clockwise \\cf1\\b (R)\\cf0\\b0\\par\r\n"
    "{\\pntext\\f1\\'B7\\tab}Rotate View Unclockwise \\cf1\\b (E)\\cf0\\b0\\par\r\n"
    "}\r\n",
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}\r\n"
    "{\\colortbl ;\\red192\\green53\\blue37;}\r\n"
    "\\pard{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-200\\li200\\f0\\fs16\r\n"
    "{\\pntext\\f1\\'B7\\tab}ZoomIn View \\cf1\\b ( + )\\cf0\\b0\\par\r\n"
    "{\\pntext\\f1\\'B7\\tab}ZoomOut View \\cf1\\b ( - )\\cf0\\b0\\par\r\n"
    "{\\pntext\\f1\\'B7\\tab}Actual Size View \\cf1\\b (A)\\cf0\\b0  or \\cf1 ( / )\\cf0\\par\r\n"
    "{\\pntext\\f1\\'B7\\tab}Auto Fit View \\cf1\\b (F)\\cf0\\b0  or \\cf1\\b ( * )\\cf0\\b0\\par\r\n"
    "{\\pntext\\f1\\'B7\\tab}Maximize Viewer Window \\cf1\\b (M)\\cf0\\b0\\par\r\n"
    "{\\pntext\\f1\\'B7\\tab}Restore Viewer Window \\cf1\\b (N)\\cf0\\b0\\par\r\n"
    "{\\pntext\\f1\\'B7\\tab}Close Viewer \\cf1\\b (X)\\cf0\\b0  or \\cf1\\b (ESC)\\cf0\\b0\\par\r\n"
    "}\r\n",
};
// clang-format on

namespace {

TMxLabel* Credit(Tfinfo* form, TRect bounds, const char* text) {
  auto* l = Place<TMxLabel>(form, form->MxPanel2, bounds);
  l->SetAutoSize(false);
  l->SetAlignment(taCenter);
  l->SetTransparent(true);
  l->SetCaption(text);
  return l;
}

}  // namespace

Tfinfo::Tfinfo(TComponent* owner) : TForm(owner) {
  BeginLoading();
  SetCaption("Program Info");
  SetBorderStyle(fbsSingle);
  SetBorderIcons({});
  SetPosition(poOwnerFormCenter);
  SetClientSize(390, 292);
  Font()->SetName("Tahoma");
  Font()->SetHeight(-11);

  MxPanel2 = Place<TMxPanel>(this, this, Bounds(0, 0, 390, 121));
  MxPanel2->SetAlign(alTop);
  MxPanel2->SetBorderOuter(fsLowered);
  MxPanel2->SetBorderSides({sdBottom});
  MxLabel1 = Credit(this, Bounds(58, 39, 103, 13), "PNG and PSD Viewer");
  MxLabel2 = Credit(this, Bounds(58, 54, 46, 13), "Freeware");
  MxLabel3 = Credit(this, Bounds(308, 22, 59, 13), "\xC2\xA9 Marlox");
  MxLabel3->SetParentFont(false);
  MxLabel3->Font()->SetColor(clGray);
  btn1 = Place<TButton>(this, MxPanel2, Bounds(292, 66, 75, 25));
  btn1->SetCaption("&Ok");
  btn1->OnClick = [this](TObject* s) { btn1Click(s); };

  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  FinishLoading(this);
}

void Tfinfo::FormShow(TObject*) { mainvwer->FHook->SetActive(false); }

void Tfinfo::FormClose(TObject*, TCloseAction&) { mainvwer->FHook->SetActive(true); }

void Tfinfo::btn1Click(TObject*) { Close(); }
