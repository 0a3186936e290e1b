/*
 * Implements a form's life, how its border maps to window styles, showing and closing, the modal
 * loop, and focus tracking. The constructor registers the form with Screen, and AfterConstruction
 * raises OnCreate. BeforeDestruction hides the form and raises OnDestroy once, and the destructor
 * unregisters the form before it destroys the window. A visibility change arrives as
 * CM_SHOWINGCHANGED, which raises OnShow or OnHide and applies Position and the window state.
 * SetFocusedControl sends CM_EXIT up from the old focused control and CM_ENTER down to the new
 * one, and stops once a handler starts another focus change.
 */
#include "platform/controls/Form.h"

#include <algorithm>

#include "platform/controls/Application.h"
#include "platform/controls/CustomControl.h"
#include "platform/controls/Keyboard.h"
#include "platform/controls/Screen.h"
#include "platform/controls/TopLevel.h"
#include "platform/controls/WinApi.h"
#include "platform/controls/WindowSystem.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/GraphicsObjects.h"

namespace {
// Counts focus changes, so a focus message whose handler moved the focus elsewhere ends the change.
int focusCount = 0;

// Returns false when the handler called SetFocusedControl itself, because that raises focusCount;
// the caller then abandons its walk and leaves the newer change in charge.
bool SendFocusMessage(TWinControl* control, UINT msg) {
  int count = focusCount;
  control->Perform(msg);
  return focusCount == count;
}
}  // namespace

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner) {
  SetControlStyle({csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks});
  left_ = 0;
  top_ = 0;
  width_ = 320;
  height_ = 240;
  SetVisible(false);
  SetParentFont(false);
  SetColor(clBtnFace);
  if (Screen) Screen->AddForm(this);
}

TCustomForm::~TCustomForm() {
  Destroying();
  // The form leaves Screen's list and Application's records before its window goes.
  if (Screen) Screen->RemoveForm(this);
  if (Application) Application->FormDestroyed(this);
  // The window and its children's windows go while this form is whole, so
  // their destroy messages may still ask the form for its placement.
  DestroyHandle();
}

void TCustomForm::AfterConstruction() { DoCreate(); }

void TCustomForm::BeforeDestruction() {
  // The flag makes OnDestroy fire at most once, however often BeforeDestruction is reached.
  if (destroyRaised_) return;
  destroyRaised_ = true;
  if (Visible() && !ComponentState().Contains(csDestroying)) Hide();
  DoDestroy();
  TWinControl::BeforeDestruction();
}

void TCustomForm::DoCreate() {
  // An exception from OnCreate goes to Application's handler; with no Application it propagates to
  // the creator.
  try {
    if (OnCreate) OnCreate(this);
  } catch (...) {
    if (!Application) throw;
    Application->HandleCurrentException(this);
  }
}

void TCustomForm::DoDestroy() {
  try {
    if (OnDestroy) OnDestroy(this);
  } catch (...) {
    if (!Application) throw;
    Application->HandleCurrentException(this);
  }
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}

void TCustomForm::DoClose(TCloseAction& action) {
  if (OnClose) OnClose(this, action);
}

void TCustomForm::Activate() {
  if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate() {
  if (OnDeactivate) OnDeactivate(this);
}

void TCustomForm::Paint() {
  if (OnPaint) OnPaint(this);
}

TCanvas* TCustomForm::Canvas() {
  // The canvas is made on first use and shared with PaintWindow; Prepare runs on every request.
  if (!canvas_) canvas_ = std::make_unique<TControlCanvas>(this);
  canvas_->Prepare();
  return canvas_.get();
}

void TCustomForm::PaintWindow(TCanvas* dc) {
  // Without OnPaint nothing is drawn and no canvas is made.
  if (!OnPaint) return;
  if (!canvas_) canvas_ = std::make_unique<TControlCanvas>(this);
  TControlCanvas::TPaintScope scope(*canvas_, dc);
  Paint();
}

TMonitor* TCustomForm::Monitor() const {
  if (!Screen) return nullptr;
  return Screen->MonitorFromRect(BoundsRect());
}

// --- Border and window ------------------------------------------------------

TRect TCustomForm::FrameInsets() const {
  switch (borderStyle_) {
    case fbsNone: return TRect{};
    case fbsSingle:
    case fbsDialog: return Rect(3, 22, 3, 3);
    case fbsSizeable: return Rect(4, 23, 4, 4);
    case fbsToolWindow: return Rect(3, 18, 3, 3);
    case fbsSizeToolWin: return Rect(4, 19, 4, 4);
  }
  // Reached only for a value outside the enum.
  return TRect{};
}

void TCustomForm::SetBorderStyle(TFormBorderStyle value) {
  if (borderStyle_ == value) return;
  borderStyle_ = value;
  // Style bits are fixed when the window is made (see CreateParams), so a new window is needed;
  // Realign follows because FrameInsets depends on the border style.
  RecreateWnd();
  Realign();
}

void TCustomForm::SetBorderIcons(TBorderIcons value) {
  if (borderIcons_ == value) return;
  borderIcons_ = value;
  // The icons do not affect FrameInsets, so no realign is needed.
  RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle value) {
  if (formStyle_ == value) return;
  formStyle_ = value;
  RecreateWnd();
}

void TCustomForm::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  // A form is top-level, so the child, group and tab-stop bits inherited from TWinControl are
  // cleared and the Application window becomes its parent.
  params.Style &= ~std::uint32_t(WS_CHILD | WS_GROUP | WS_TABSTOP);
  params.WndParent = Application ? Application->Handle() : 0;
  switch (borderStyle_) {
    case fbsNone: params.Style |= WS_POPUP; break;
    case fbsSingle:
    case fbsToolWindow: params.Style |= WS_CAPTION | WS_BORDER; break;
    case fbsSizeable:
    case fbsSizeToolWin: params.Style |= WS_CAPTION | WS_THICKFRAME; break;
    case fbsDialog:
      params.Style |= WS_POPUP | WS_CAPTION;
      params.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
      break;
  }
  if (borderStyle_ == fbsToolWindow || borderStyle_ == fbsSizeToolWin) params.ExStyle |= WS_EX_TOOLWINDOW;
  // The system menu needs a border; minimize and maximize boxes are added only for fbsSingle and
  // fbsSizeable, since every other style is excluded.
  if (borderIcons_.Contains(biSystemMenu) && borderStyle_ != fbsNone) {
    params.Style |= WS_SYSMENU;
    if (borderStyle_ != fbsDialog && borderStyle_ != fbsToolWindow && borderStyle_ != fbsSizeToolWin) {
      if (borderIcons_.Contains(biMinimize)) params.Style |= WS_MINIMIZEBOX;
      if (borderIcons_.Contains(biMaximize)) params.Style |= WS_MAXIMIZEBOX;
    }
  }
  if (formStyle_ == fsStayOnTop) params.ExStyle |= WS_EX_TOPMOST;
}

void TCustomForm::FillWindowTraits(TWindowTraits& traits) const {
  traits.Kind = TWindowKind::Normal;
  traits.Decorated = borderStyle_ != fbsNone;
  traits.Resizable = borderStyle_ == fbsSizeable || borderStyle_ == fbsSizeToolWin;
  // These two read back the bits CreateParams set, so they follow the same border and icon rules.
  traits.Minimizable = (WindowStyle() & WS_MINIMIZEBOX) != 0;
  traits.Closable = (WindowStyle() & WS_SYSMENU) != 0;
  traits.Topmost = formStyle_ == fsStayOnTop;
  if (Application) traits.Icon = Application->Icon();
  TCustomForm* main = Application ? Application->MainForm() : nullptr;
  // Only the main form, or every form while there is no main form, shows in the taskbar; other
  // forms are owned by the main form's window once it exists.
  traits.ShowInTaskbar = !main || main == this;
  traits.Owner = 0;
  if (main && main != this && main->HandleAllocated()) traits.Owner = const_cast<TCustomForm*>(main)->Handle();
}

void TCustomForm::WindowConfigured(const TRect& outer, TWindowMode mode) {
  switch (mode) {
    // The window manager reports the mode; windowState_ follows it without calling
    // ShowWindowState, which would echo the change back.
    case TWindowMode::Normal: windowState_ = wsNormal; break;
    case TWindowMode::Minimized: windowState_ = wsMinimized; break;
    case TWindowMode::Maximized: windowState_ = wsMaximized; break;
  }
  TWinControl::WindowConfigured(outer, mode);
}

void TCustomForm::SetWindowState(TWindowState value) {
  if (windowState_ == value) return;
  windowState_ = value;
  if (Showing()) ShowWindowState();
}

void TCustomForm::ShowWindowState() {
  // Indexed by windowState_, so the table must follow the order of TWindowState's values;
  // minimizing does not activate the window.
  static const int kCommands[] = {SW_SHOWNORMAL, SW_SHOWMINNOACTIVE, SW_SHOWMAXIMIZED};
  ShowWindow(Handle(), kCommands[windowState_]);
}

// --- Showing and closing ----------------------------------------------------

void TCustomForm::Show() {
  SetVisible(true);
  BringToFront();
}

// Runs only for the centring rules, then sets poDesigned so it applies once. Example:
// poOwnerFormCenter with an owner at (100, 50) sized 800x600 and a 320x240 form gives x = 240 +
// 100 = 340 and y = 180 + 50 = 230.
void TCustomForm::ApplyPosition() {
  if (!Screen) return;
  int x = left_;
  int y = top_;
  TRect desktop = Screen->DesktopRect();
  switch (position_) {
    case poScreenCenter:
    case poDesktopCenter: {
      // poScreenCenter centres on monitor 0, poDesktopCenter on the whole desktop; e.g. a
      // 1920x1080 monitor at (0, 0) puts a 320x240 form at (800, 420).
      TRect area = position_ == poScreenCenter ? Screen->Monitors(0)->BoundsRect() : desktop;
      x = area.Left + (area.Width() - width_) / 2;
      y = area.Top + (area.Height() - height_) / 2;
      break;
    }
    case poMainFormCenter:
    case poOwnerFormCenter: {
      TCustomForm* center = Application ? Application->MainForm() : nullptr;
      if (position_ == poOwnerFormCenter) {
        // The owner is used only when it is a form; otherwise the main form stays the centre.
        if (auto* f = dynamic_cast<TCustomForm*>(Owner())) center = f;
      }
      // A form cannot centre on itself, so it falls back to the screen size measured from the
      // origin.
      if (center && center != this) {
        x = (center->Width() - width_) / 2 + center->Left();
        y = (center->Height() - height_) / 2 + center->Top();
      } else {
        x = (Screen->Width() - width_) / 2;
        y = (Screen->Height() - height_) / 2;
      }
      // Only these two rules clamp, and only at the desktop's left and top edges.
      if (x < desktop.Left) x = desktop.Left;
      if (y < desktop.Top) y = desktop.Top;
      break;
    }
    default: return;
  }
  position_ = poDesigned;
  SetBounds(x, y, width_, height_);
}

void TCustomForm::CMShowingChanged(TMessage&) {
  // A nested showing change while this one runs, for instance from OnShow or OnHide, throws; TDone
  // clears the flag on every exit, including exceptions.
  if (formState_.Contains(fsShowing)) throw EInvalidOperation("Cannot change Visible in OnShow or OnHide");
  formState_.Include(fsShowing);
  struct TDone {
    TFormState& State;
    ~TDone() { State.Exclude(fsShowing); }
  } done{formState_};
  if (Showing()) {
    try {
      DoShow();
    } catch (...) {
      if (!Application) throw;
      Application->HandleCurrentException(this);
    }
    // Position is applied after OnShow, so sizes and a Position set by the handler take effect.
    ApplyPosition();
    ShowWindowState();
  } else {
    try {
      DoHide();
    } catch (...) {
      if (!Application) throw;
      Application->HandleCurrentException(this);
    }
    ShowWindow(Handle(), SW_HIDE);
  }
}

void TCustomForm::Close() {
  // Inside ShowModal, Close only sets mrCancel; the loop then calls CloseModal, which runs
  // CloseQuery and OnClose.
  if (formState_.Contains(fsModal)) {
    modalResult_ = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  // OnClose may change the default caHide: caNone cancels the close, caMinimize minimizes, and
  // caFree (any other value) releases the form. Closing the main form terminates the application
  // whatever the action.
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone) return;
  if (Application && Application->MainForm() == this) {
    Application->Terminate();
  } else if (action == caHide) {
    Hide();
  } else if (action == caMinimize) {
    SetWindowState(wsMinimized);
  } else {
    Release();
  }
}

bool TCustomForm::CloseQuery() {
  bool result = true;
  if (OnCloseQuery) OnCloseQuery(this, result);
  return result;
}

void TCustomForm::CloseModal() {
  try {
    // If CloseQuery refuses or OnClose answers caNone, modalResult_ goes back to mrNone and the
    // modal loop keeps running; caFree posts the release, so the form outlives the loop.
    TCloseAction action = caNone;
    if (CloseQuery()) {
      action = caHide;
      DoClose(action);
    }
    if (action == caNone) modalResult_ = mrNone;
    if (action == caFree) Release();
  } catch (...) {
    modalResult_ = mrNone;
    if (!Application) throw;
    Application->HandleCurrentException(this);
  }
}

void TCustomForm::MarkModal(bool modal) {
  // Marking needs the window, so one is forced; unmarking does nothing when no handle exists.
  if (modal) HandleNeeded();
  if (HandleAllocated() && TopLevelData()) WindowSystem().RequireBackend().SetModal(Handle(), modal);
}

TModalResult TCustomForm::ShowModal() {
  if (Visible() || !Enabled() || formState_.Contains(fsModal))
    throw EInvalidOperation("Cannot make a visible window modal");
  // Mouse capture is cancelled so no control in another window keeps tracking the mouse.
  if (HWND capture = GetCapture()) SendMessage(capture, WM_CANCELMODE, 0, 0);
  ReleaseCapture();
  formState_.Include(fsModal);
  HWND previousActive = GetActiveWindow();
  // The other forms take no input while this one is up.
  std::vector<HWND> disabled;
  // Only forms that are both visible and enabled are disabled and remembered, so forms that were
  // already disabled stay disabled afterwards.
  for (TWinControl* t : WindowSystem().TopLevels()) {
    if (t == this || !dynamic_cast<TCustomForm*>(t) || !t->HandleAllocated()) continue;
    HWND h = t->Handle();
    if (IsWindowVisible(h) && IsWindowEnabled(h)) {
      EnableWindow(h, false);
      disabled.push_back(h);
    }
  }
  if (Application) Application->ModalStarted();
  TModalResult result = mrNone;
  try {
    MarkModal(true);
    Show();
    try {
      Perform(CM_ACTIVATE);
      modalResult_ = mrNone;
      // Each pass handles one message; termination ends the loop with mrCancel, and a set result
      // goes through CloseModal, which may reset it to mrNone to go on.
      do {
        Application->HandleMessage();
        if (Application->Terminated()) {
          modalResult_ = mrCancel;
        } else if (modalResult_ != mrNone) {
          CloseModal();
        }
      } while (modalResult_ == mrNone);
      result = modalResult_;
      Perform(CM_DEACTIVATE);
    } catch (...) {
      Hide();
      throw;
    }
    Hide();
  } catch (...) {
    MarkModal(false);
    for (HWND h : disabled) EnableWindow(h, true);
    if (Application) Application->ModalFinished();
    formState_.Exclude(fsModal);
    throw;
  }
  MarkModal(false);
  for (HWND h : disabled) EnableWindow(h, true);
  // The window that was active before gets the foreground again, provided it still exists and is
  // not this form's own window.
  if (previousActive && IsWindow(previousActive) && previousActive != (HandleAllocated() ? Handle() : 0)) SetForegroundWindow(previousActive);
  if (Application) Application->ModalFinished();
  formState_.Exclude(fsModal);
  return result;
}

// Posting CM_RELEASE defers Free until the messages already queued have been handled.
void TCustomForm::Release() { PostMessage(Handle(), CM_RELEASE, 0, 0); }

void TCustomForm::CMRelease(TMessage&) { Free(); }

void TCustomForm::WMClose(TMessage&) { Close(); }

// --- Activation and focus ---------------------------------------------------

void TCustomForm::WMActivate(TMessage& message) {
  active_ = message.WParam != WA_INACTIVE;
  if (!active_) return;
  // On activation with no active control, one is picked with FindNextControl before focusing.
  if (!activeControl_) activeControl_ = FindNextControl(nullptr, true, true, false);
  SetWindowFocus();
}

void TCustomForm::SetWindowFocus() {
  // Falls back to the form's own window when the active control cannot focus. If that window
  // already has the focus, no focus message will follow, so the bookkeeping is updated here
  // instead.
  HWND target = activeControl_ && activeControl_->CanFocus() ? activeControl_->Handle() : Handle();
  if (GetFocus() == target) {
    if (TWinControl* c = FindControl(target)) SetFocusedControl(c);
  } else {
    ::SetFocus(target);
  }
}

void TCustomForm::CMActivate(TMessage&) { Activate(); }
void TCustomForm::CMDeactivate(TMessage&) { Deactivate(); }

void TCustomForm::SetActiveControl(TWinControl* control) {
  if (activeControl_ == control) return;
  bool loading = ComponentState().Contains(csLoading);
  // While loading, the control need not be focusable yet; it must still belong to this form and
  // not be the form itself.
  if (control && (control == this || GetParentForm(control) != this || !(loading || control->CanFocus())))
    throw EInvalidOperation("Cannot focus a disabled or invisible window");
  activeControl_ = control;
  if (!loading && active_) SetWindowFocus();
}

void TCustomForm::FocusControl(TWinControl* control) {
  // When the form is inactive SetActiveControl moves no focus, so it is moved here after checking
  // that the form can take it.
  bool wasActive = active_;
  SetActiveControl(control);
  if (!wasActive) {
    if (!Visible() || !Enabled()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
    SetWindowFocus();
  }
}

bool TCustomForm::SetFocusedControl(TWinControl* control) {
  // The new count marks this change, so any outer walk stops at its next SendFocusMessage.
  ++focusCount;
  activeControl_ = control != this ? control : nullptr;
  if (Screen) Screen->FocusChanged(this, control);
  // csFocusing blocks re-entry for the same control; activeControl_ and Screen are updated even
  // then, and TDone clears the flag on every exit.
  if (control->ControlState().Contains(csFocusing)) return false;
  control->SetControlState(control->ControlState() + TControlState{csFocusing});
  struct TDone {
    TWinControl* Control;
    ~TDone() { Control->SetControlState(Control->ControlState() - TControlState{csFocusing}); }
  } done{control};
  // Form-level activation comes first: the previously focused form gets CM_DEACTIVATE, then this
  // form gets CM_ACTIVATE.
  if (Screen && Screen->FocusedForm() != this) {
    if (TCustomForm* old = Screen->FocusedForm()) {
      Screen->SetFocusedForm(nullptr);
      if (!SendFocusMessage(old, CM_DEACTIVATE)) return false;
    }
    Screen->SetFocusedForm(this);
    if (!SendFocusMessage(this, CM_ACTIVATE)) return false;
  }
  // Example: moving from Edit1 on Panel1 to Edit2 on Panel2 sends CM_EXIT to Edit1, then Panel1,
  // reaching the form; then CM_ENTER to Panel2, then Edit2. focusedControl_ moves before each
  // message is sent.
  if (!focusedControl_) focusedControl_ = this;
  if (focusedControl_ != control) {
    while (focusedControl_ && !focusedControl_->ContainsControl(control)) {
      TWinControl* leaving = focusedControl_;
      focusedControl_ = focusedControl_->Parent();
      if (!SendFocusMessage(leaving, CM_EXIT)) return false;
    }
    while (focusedControl_ != control) {
      TWinControl* entering = control;
      while (entering->Parent() != focusedControl_) entering = entering->Parent();
      focusedControl_ = entering;
      if (!SendFocusMessage(entering, CM_ENTER)) return false;
    }
    // The newly focused control travels in LParam.
    Perform(CM_FOCUSCHANGED, 0, LPARAM(control));
  }
  return true;
}

void TCustomForm::DefocusControl(TWinControl* control, bool removing) {
  // Cutting the focus path back to the parent keeps focusedControl_ out of a subtree that is
  // leaving; a cleared active control hands the focus to the form's window.
  if (removing && control->ContainsControl(focusedControl_)) focusedControl_ = control->Parent();
  if (control->ContainsControl(activeControl_)) {
    activeControl_ = nullptr;
    if (active_ && !ComponentState().Contains(csDestroying) && HandleAllocated()) SetWindowFocus();
  }
}

void TCustomForm::SendCancelMode(TControl* sender) {
  // The sender travels in LParam to the active control.
  if (active_ && activeControl_) activeControl_->Perform(CM_CANCELMODE, 0, LPARAM(sender));
}

bool TCustomForm::IsShortCut(TMessage&) { return false; }

void TCustomForm::MouseWheelHandler(TMessage& message) {
  // The wheel goes to the focused control, or to the form when nothing inside it has the focus.
  if (focusedControl_ && focusedControl_ != this) {
    message.Result = focusedControl_->Perform(CM_MOUSEWHEEL, message.WParam, message.LParam);
  } else {
    message.Result = Perform(CM_MOUSEWHEEL, message.WParam, message.LParam);
  }
}

void TCustomForm::CMDialogKey(TMessage& message) {
  // A negative key state means the key is down; with Alt down nothing is handled here. Tab without
  // Ctrl moves through the tab order, backwards with Shift; Ctrl+Tab goes to the base class.
  if (GetKeyState(VK_MENU) >= 0) {
    switch (message.WParam) {
      case VK_TAB:
        if (GetKeyState(VK_CONTROL) >= 0) {
          SelectNext(activeControl_, GetKeyState(VK_SHIFT) >= 0, true);
          message.Result = 1;
          return;
        }
        break;
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN:
        // Arrows move among the active control's siblings; they are consumed even when nothing
        // moves.
        if (activeControl_ && activeControl_->Parent()) {
          activeControl_->Parent()->SelectNext(activeControl_, message.WParam == VK_RIGHT || message.WParam == VK_DOWN,
                                               false);
          message.Result = 1;
        }
        return;
      default: break;
    }
  }
  TWinControl::CMDialogKey(message);
}

void TCustomForm::WMSize(TMessage& message) {
  switch (message.WParam) {
    case SIZE_RESTORED:
      // SIZE_RESTORED while the form is hidden keeps windowState_, so a state set before showing
      // survives.
      if (Showing()) windowState_ = wsNormal;
      break;
    case SIZE_MINIMIZED: windowState_ = wsMinimized; break;
    case SIZE_MAXIMIZED: windowState_ = wsMaximized; break;
    default: break;
  }
  TWinControl::WMSize(message);
}

// The messages handled here go no further unless their handlers call the base class themselves.
void TCustomForm::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case CM_SHOWINGCHANGED: CMShowingChanged(message); return;
    case WM_ACTIVATE: WMActivate(message); return;
    case WM_CLOSE: WMClose(message); return;
    case WM_SIZE: WMSize(message); return;
    case CM_ACTIVATE: CMActivate(message); return;
    case CM_DEACTIVATE: CMDeactivate(message); return;
    case CM_DIALOGKEY: CMDialogKey(message); return;
    case CM_RELEASE: CMRelease(message); return;
    default: TWinControl::Dispatch(message);
  }
}
