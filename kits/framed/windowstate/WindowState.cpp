/*
 * Restores a form's normal rectangle and window state on its first showing, and records them when
 * the form's window is destroyed. A zero-size hook window, a child of the form, forwards the
 * showing change, the window's destruction and its own posted WM_USER to the component. The
 * component and the hook point at each other, and each pointer is cleared when the other side
 * goes. Restore reads through the abstract ReadWdwState, lets OnReadWdwState adjust the values,
 * applies the options, sets the rectangle, and posts the state so StatePosted applies it
 * afterwards. Save reads the placement and writes it through SaveWdwState; the registry subclass
 * stores the values under a key.
 */
#include "kits/framed/windowstate/WindowState.h"

#include "platform/controls/Application.h"
#include "platform/controls/WinApi.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"

namespace {
// The form the component is to serve, checked before the component joins it.
TComponent* CheckedOwner(TComponent* owner) {
  // CheckedOwner runs as the base-class argument, so it finishes before TComponent's constructor
  // adds this component to the owner. Any window-state component the loop finds is therefore
  // another one. A null owner also fails the cast and throws.
  auto* form = dynamic_cast<TCustomForm*>(owner);
  if (!form) throw EKqCustomWdwState("Window state components must be placed on a form");
  for (int i = 0; i < form->ComponentCount(); ++i) {
    // The cast matches every subclass, so a registry saver and any other kind of saver both count
    // as the one allowed component.
    if (auto* other = dynamic_cast<TMxCCompCustomWdwState*>(form->Components(i))) {
      throw EKqCustomWdwState(Format("Only one window state component is permitted on a form: %s is already present on %s",
                                     other->Name(), form->Name()));
    }
  }
  return owner;
}
}  // namespace

// --- The component --------------------------------------------------------------

TMxCCompCustomWdwState::TMxCCompCustomWdwState(TComponent* owner)
    : TComponent(CheckedOwner(owner)), form_(static_cast<TCustomForm*>(owner)) {
  // The hook is owned by this component and parented to the form, so its window is created and
  // destroyed along with the form's windows.
  hook_ = new TMxCCompWdwStateHook(this);
  hook_->SetParent(form_);
}

TMxCCompCustomWdwState::~TMxCCompCustomWdwState() {
  // The hook window may outlive nothing it reports to.
  if (hook_) hook_->state_ = nullptr;
}

// The form deletes the hook window with its other children.
void TMxCCompCustomWdwState::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // Clearing hook_ keeps Restore's PostMessage and the destructor from reaching a hook that has
  // been freed.
  if (operation == opRemove && component == hook_) hook_ = nullptr;
}

void TMxCCompCustomWdwState::SetParentComponent(TComponent* component) {
  TComponent::SetParentComponent(component);
  // Only a windowed parent can host the hook; a null or non-windowed component leaves the hook
  // where it is.
  if (auto* w = dynamic_cast<TWinControl*>(component); w && hook_) hook_->SetParent(w);
}

void TMxCCompCustomWdwState::SetIgnoreState(bool value) {
  if (value) {
    options_.Include(woIgnoreState);
  } else {
    options_.Exclude(woIgnoreState);
  }
}

void TMxCCompCustomWdwState::ShowingChanged() {
  // shown_ is never reset, so hiding and showing the form again does not restore a second time.
  if (shown_) return;
  shown_ = true;
  if (autoSaveRestore_ || restorePending_) Restore();
}

void TMxCCompCustomWdwState::DoReadWdwState(int& left, int& top, int& width, int& height, int& state) {
  // kept holds the values passed in, which are the form's own. When the handler sets a value to
  // MaxInt, that value returns to the form's: setting width = MaxInt keeps the current width even
  // if the store had one. Without a handler, the stored values stand.
  const int kept[5] = {left, top, width, height, state};
  ReadWdwState(left, top, width, height, state);
  if (!OnReadWdwState) return;
  OnReadWdwState(this, left, top, width, height, state);
  int* values[5] = {&left, &top, &width, &height, &state};
  for (int i = 0; i < 5; ++i) {
    if (*values[i] == MaxInt) *values[i] = kept[i];
  }
}

// The values are placement coordinates (relative to the work area); the form's
// own place is taken in the same terms, so a form with nothing stored stays put.
void TMxCCompCustomWdwState::Restore() {
  if (!shown_) {
    // ShowingChanged calls Restore again once the form first shows.
    restorePending_ = true;
    return;
  }
  restorePending_ = false;
  WINDOWPLACEMENT current;
  GetWindowPlacement(form_->Handle(), &current);
  const TRect now = current.rcNormalPosition;
  int left = now.Left, top = now.Top, width = now.Width(), height = now.Height();
  int state = form_->WindowState();
  DoReadWdwState(left, top, width, height, state);
  // woIgnoreSize is checked after the event, so it overrides a size the handler supplied as well.
  if (options_.Contains(woIgnoreSize)) {
    width = now.Width();
    height = now.Height();
  }
  if (options_.Contains(woIgnoreState)) state = 0;
  TRect work;
  // The clamp works only when the option is set and the system call succeeds. Example: work area
  // 1280 wide, width 800, left 600; 600 + 800 > 1280, so left becomes 480. A width of 1400 is cut
  // to 1280 and left becomes 0. Under woIgnoreSize a too-wide form gets left = w - width, which is
  // negative, and is then pushed to 0.
  if (options_.Contains(woFitWorkArea) && SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0)) {
    const int w = work.Width(), h = work.Height();
    if (!options_.Contains(woIgnoreSize)) {
      if (width > w) width = w;
      if (height > h) height = h;
    }
    if (left + width > w) left = w - width;
    if (left < 0) left = 0;
    if (top + height > h) top = h - height;
    if (top < 0) top = 0;
  }
  WINDOWPLACEMENT placement;
  placement.length = 44;
  placement.flags = 0;
  // The placement only shows the window in its normal rectangle. Minimising or maximising waits
  // for the posted message.
  placement.showCmd = SW_SHOW;
  placement.ptMinPosition = Point(0, 0);
  placement.ptMaxPosition = Point(0, 0);
  placement.rcNormalPosition = Rect(left, top, left + width, top + height);
  SetWindowPlacement(form_->Handle(), &placement);
  // Posting defers the state change until this message has been handled; the hook passes it on to
  // StatePosted. Without a hook, the stored state is not applied.
  if (hook_) PostMessage(hook_->Handle(), WM_USER, 0, LPARAM(state));
}

void TMxCCompCustomWdwState::StatePosted(LPARAM state) {
  // Only the low byte counts: 0 normal, 1 minimised, 2 maximised, and any other value does
  // nothing. Example: 0x102 has low byte 2, so the form is maximised.
  switch (state & 0xFF) {
    case 0: form_->SetWindowState(wsNormal); break;
    case 1:
      // Sleep blocks the calling thread for MinimizeDelay milliseconds; a value of zero or below
      // skips the wait.
      if (minimizeDelay_ > 0) Sleep(std::uint32_t(minimizeDelay_));
      // The main form is minimised through the application object rather than through its own
      // WindowState.
      if (Application && form_ == Application->MainForm()) {
        Application->Minimize();
      } else {
        form_->SetWindowState(wsMinimized);
      }
      break;
    case 2: form_->SetWindowState(wsMaximized); break;
    default: break;
  }
}

void TMxCCompCustomWdwState::Save() {
  // Without a window there is no placement to read, so nothing is written.
  if (!form_->HandleAllocated()) return;
  WINDOWPLACEMENT placement;
  GetWindowPlacement(form_->Handle(), &placement);
  const TRect r = placement.rcNormalPosition;
  // A minimised application records its main form as 1, whatever the form's own WindowState says.
  const bool iconicMain = Application && form_ == Application->MainForm() && Application->Iconic();
  SaveWdwState(r.Left, r.Top, r.Width(), r.Height(), iconicMain ? 1 : int(form_->WindowState()));
}

// Saving happens while the window goes, often inside the form's destructor:
// a store that cannot be written loses the values rather than the program.
void TMxCCompCustomWdwState::WindowDestroyed() {
  // Saving happens only with AutoSaveRestore set.
  if (!autoSaveRestore_) return;
  try {
    Save();
  } catch (const Exception&) {
  }
}

// --- The registry saver ---------------------------------------------------------

TMxCCompRegWdwState::TMxCCompRegWdwState(TComponent* owner) : TMxCCompCustomWdwState(owner) { SetSubKey(""); }

void TMxCCompRegWdwState::SetSubKey(const std::string& value) {
  if (!value.empty()) {
    subKey_ = value;
    return;
  }
  // Example: ExeName "C:\Apps\Demo.exe" and form "MainForm" give
  // "\Software\Demo.exe\Window\MainForm". Without Application the program part is empty.
  const std::string program = Application ? ExtractFileName(Application->ExeName()) : std::string();
  subKey_ = Format("\\Software\\%s\\Window\\%s", program, Form()->Name());
}

void TMxCCompRegWdwState::GetRegData(HKEY& rootKey, std::string& subKey) const {
  rootKey = rootKey_;
  subKey = subKey_;
  // The handler receives copies, so its changes last for this one read or write and leave rootKey_
  // and subKey_ unchanged.
  if (OnGetRegData) OnGetRegData(rootKey, subKey);
}

// Only integer values count: a value of another type is left out, as an absent one is.
void TMxCCompRegWdwState::ReadWdwState(int& left, int& top, int& width, int& height, int& state) {
  HKEY root;
  std::string key;
  GetRegData(root, key);
  // The key is opened read-only and never created, so a missing key leaves all five values as they
  // were passed in.
  TRegistry reg(KEY_READ);
  reg.SetRootKey(root);
  if (!reg.OpenKey(key, false)) return;
  const std::pair<const char*, int*> values[] = {
      {"Left", &left}, {"Top", &top}, {"Width", &width}, {"Height", &height}, {"State", &state}};
  for (const auto& [name, value] : values) {
    if (reg.GetDataType(name) == rdInteger) *value = reg.ReadInteger(name);
  }
}

void TMxCCompRegWdwState::SaveWdwState(int left, int top, int width, int height, int state) {
  HKEY root;
  std::string key;
  GetRegData(root, key);
  TRegistry reg;
  reg.SetRootKey(root);
  // The key is created when absent; if it cannot be opened, nothing is written and no error is
  // reported.
  if (!reg.OpenKey(key, true)) return;
  reg.WriteInteger("Left", left);
  reg.WriteInteger("Top", top);
  reg.WriteInteger("Width", width);
  reg.WriteInteger("Height", height);
  reg.WriteInteger("State", state);
}

// --- The hook window ------------------------------------------------------------

TMxCCompWdwStateHook::TMxCCompWdwStateHook(TMxCCompCustomWdwState* owner) : TWinControl(owner), state_(owner) {
  // The hook has zero size and never shows anything.
  SetBounds(0, 0, 0, 0);
}

void TMxCCompWdwStateHook::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case CM_SHOWINGCHANGED:
      // The base class handles the showing change first, and only then is the restore run.
      TWinControl::Dispatch(message);
      if (state_) state_->ShowingChanged();
      return;
    case WM_DESTROY:
      // Saving runs before the base class handles the destruction, while the window can still
      // report its placement.
      if (state_) state_->WindowDestroyed();
      TWinControl::Dispatch(message);
      return;
    case WM_USER:
      TWinControl::Dispatch(message);
      // WM_USER here is the state that Restore posted; state_ is null once the component has gone.
      if (state_) state_->StatePosted(message.LParam);
      return;
    default: TWinControl::Dispatch(message);
  }
}
