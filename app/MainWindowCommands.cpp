// The commands on the shown picture and the window (zoom, rotation, the slideshow key, window
// state, exit, the home page) and the key map the keyboard hook feeds.
#include "app/HomePage.h"
#include "app/InfoBox.h"
#include "app/KeyboardHook.h"
#include "app/MainWindow.h"
#include "engine/processing/Processing.h"
#include "engine/view/View.h"
#include "kits/framed/label/Label.h"
#include "kits/framed/panel/Panel.h"
#include "kits/office/trackbar/TrackBar.h"
#include "kits/png/imagebutton/ImageButton.h"
#include "platform/backend/VirtualKeys.h"
#include "platform/controls/Application.h"
#include "platform/controls/Shell.h"

// Does nothing without a picture; otherwise the view takes the zoom and then the read-out and the
// Fit/Actual Size pair follow it. For example, SetZoom(100) leaves the Fit button showing.
void Tmainvwer::SetZoom(double zoom) {
  if (!ImageShown) return;
  tampil->SetZoomPercent(zoom);
  UpdateZoomLabel();
  UpdateViewInfo();
}

void Tmainvwer::Zoom201Click(TObject*) { SetZoom(25); }
void Tmainvwer::Zoom501Click(TObject*) { SetZoom(50); }
void Tmainvwer::Zoom751Click(TObject*) { SetZoom(75); }
void Tmainvwer::Zoom1501Click(TObject*) { SetZoom(150); }
void Tmainvwer::Zoom2001Click(TObject*) { SetZoom(200); }
void Tmainvwer::Zoom4001Click(TObject*) { SetZoom(300); }

void Tmainvwer::btaczsClick(TObject*) {
  if (!ImageShown) return;
  tampil->SetAutoFit(false);
  SetZoom(100);
}

// AutoFit is on only for FitToClient and the read-out, then off again, so the fitted zoom stays a
// plain value like the one btaczsClick sets. If the fit lands on exactly 100 %, the Fit button
// stays shown.
void Tmainvwer::btfitzsClick(TObject*) {
  if (!ImageShown) return;
  tampil->SetAutoFit(true);
  tampil->FitToClient();
  UpdateZoomLabel();
  UpdateViewInfo();
  tampil->SetAutoFit(false);
}

void Tmainvwer::btzoomClick(TObject*) { pnjuum->Show(); }

// The slider runs from 10 to 500 (CreateZoomSlider), so its position is taken directly as a
// percent; without a picture SetZoom drops it.
void Tmainvwer::trbjuumChange(TObject*) { SetZoom(trbjuum->Position()); }

// NewZoom is only read here: the view's zoom is not set by this method, only the read-out and the
// button pair.
void Tmainvwer::ShowProposedZoom(double zoom) {
  // The view ignores a zoom of 0 % or less: the one it keeps is shown.
  const double shown = zoom > 0 ? zoom : tampil->Zoom();
  zstat->SetCaption(ZoomLabelText(shown));
  ShowViewInfo(shown);
}

void Tmainvwer::tampilZoomIn(TObject*, double& NewZoom) { ShowProposedZoom(NewZoom); }
void Tmainvwer::tampilZoomOut(TObject*, double& NewZoom) { ShowProposedZoom(NewZoom); }

// Positive angles turn counterclockwise, as the buttons' hints read (btrotleft 90, btrotright
// -90). Rezoom then refits a picture that is not at 100 %.
void Tmainvwer::Rotate(double angle) {
  if (!ImageShown) return;
  tampil->ProcComponent()->Rotate(angle, true, 0, TColor(-1));
  Rezoom();
}

void Tmainvwer::btrotleftClick(TObject*) { Rotate(90); }
void Tmainvwer::btrotrightClick(TObject*) { Rotate(-90); }

void Tmainvwer::Exit1Click(TObject*) { Application->Terminate(); }

void Tmainvwer::goBttnClick(TObject*) { OpenHomePage(); }

void Tmainvwer::btinfoClick(TObject*) { finfo->ShowModal(); }

void Tmainvwer::OpenHomePage() { ShellExecute(Application->Handle(), "open", HomePageAddress(), "", "", 0); }

void Tmainvwer::KeyHookPreExecute(THook*, THookMsg& Msg) {
  // In a key message's lParam, bit 30 marks a key that was already down (an auto-repeat) and bit
  // 31 a release; with either set, the key goes on unconsumed.
  constexpr LPARAM kRepeatOrRelease = LPARAM(1) << 30 | LPARAM(1) << 31;
  if (Msg.LParam & kRepeatOrRelease) return;
  // Consumed whatever the key, with or without a command: no control of the thread sees it.
  Msg.Result = 1;
  switch (Msg.WParam) {
    case VK_RIGHT:
    case VK_SPACE: btnextClick(this); break;
    case VK_LEFT: btprevClick(this); break;
    case VK_UP: JumptoFirst1Click(this); break;
    case VK_DOWN: JumptoLast1Click(this); break;
    case 'X':
    case VK_ESCAPE: Application->Terminate(); break;
    case 'M': SetWindowState(wsMaximized); break;
    case 'N': SetWindowState(wsNormal); break;
    case 'R': btrotrightClick(this); break;
    case 'E': btrotleftClick(this); break;
    // 'A' works only while the Actual Size button shows, that is at any zoom but exactly 100 %;
    // 'F' works only while Fit shows, at exactly 100 %.
    case 'A':
    case VK_DIVIDE:
      if (btaczs->Visible()) btaczsClick(this);
      break;
    case 'F':
    case VK_MULTIPLY:
      if (btfitzs->Visible()) btfitzsClick(this);
      break;
    case VK_RETURN:
      if (ImageShown) ToggleSlideshow();
      break;
    // Minus is guarded at above 20 so a step never goes below 10 (25 becomes 15, 20 stays), while
    // plus has no ceiling. Both do nothing without a picture, through SetZoom.
    case VK_ADD: SetZoom(tampil->Zoom() + 10); break;
    case VK_SUBTRACT:
      if (tampil->Zoom() > 20) SetZoom(tampil->Zoom() - 10);
      break;
    default: break;
  }
}
