/*
 * Turns a test's pointer, key, drop and window calls into events for the backend's host, then
 * pumps the host so each is handled before the call returns. Pressed mouse buttons live in
 * buttons_ and held keys in the backend's keyboard; Modifiers merges both into every event.
 * Pointer events go to the capture window if there is one, keys to the active window unless a file
 * dialog or message box runs, and a disabled window gets neither. With no host set, the cursor,
 * buttons and held keys still change but nothing is delivered.
 */
#include "platform/backend/headless/HeadlessDriver.h"

#include <stdexcept>

#include "platform/backend/VirtualKeys.h"

namespace {
// The US keyboard: which key types a character, and whether it needs Shift.
struct TCharKey {
  std::uint16_t Vk;
  bool Shift;
};

// Letters give their uppercase key code, so 'q' is key 'Q' without Shift and 'Q' is the same key
// with Shift; digits are their own codes.
TCharKey KeyForChar(char c) {
  if (c >= 'a' && c <= 'z') return {std::uint16_t(c - 'a' + 'A'), false};
  if (c >= 'A' && c <= 'Z') return {std::uint16_t(c), true};
  if (c >= '0' && c <= '9') return {std::uint16_t(c), false};
  switch (c) {
    case ' ': return {VK_SPACE, false};
    case '\r':
    case '\n': return {VK_RETURN, false};
    case '\t': return {VK_TAB, false};
    case '\b': return {VK_BACK, false};
    case ')': return {'0', true};
    case '!': return {'1', true};
    case '@': return {'2', true};
    case '#': return {'3', true};
    case '$': return {'4', true};
    case '%': return {'5', true};
    case '^': return {'6', true};
    case '&': return {'7', true};
    case '*': return {'8', true};
    case '(': return {'9', true};
    case ';': return {VK_OEM_1, false};
    case ':': return {VK_OEM_1, true};
    case '=': return {VK_OEM_PLUS, false};
    case '+': return {VK_OEM_PLUS, true};
    case ',': return {VK_OEM_COMMA, false};
    case '<': return {VK_OEM_COMMA, true};
    case '-': return {VK_OEM_MINUS, false};
    case '_': return {VK_OEM_MINUS, true};
    case '.': return {VK_OEM_PERIOD, false};
    case '>': return {VK_OEM_PERIOD, true};
    case '/': return {VK_OEM_2, false};
    case '?': return {VK_OEM_2, true};
    case '`': return {VK_OEM_3, false};
    case '~': return {VK_OEM_3, true};
    case '[': return {VK_OEM_4, false};
    case '{': return {VK_OEM_4, true};
    case '\\': return {VK_OEM_5, false};
    case '|': return {VK_OEM_5, true};
    case ']': return {VK_OEM_6, false};
    case '}': return {VK_OEM_6, true};
    case '\'': return {VK_OEM_7, false};
    case '"': return {VK_OEM_7, true};
    // Type stops here at the first character with no key, after the characters before it have
    // already been typed.
    default: throw std::invalid_argument("THeadlessDriver::Type: no key types this character");
  }
}
}  // namespace

// Example: left button down and Control held give kmLeftButton | kmControl; VK_MENU is the Alt
// key.
std::uint32_t THeadlessDriver::Modifiers() const {
  std::uint32_t m = buttons_;
  if (backend_.KeyHeld(VK_SHIFT)) m |= kmShift;
  if (backend_.KeyHeld(VK_CONTROL)) m |= kmControl;
  if (backend_.KeyHeld(VK_MENU)) m |= kmAlt;
  return m;
}

void THeadlessDriver::Send(TWindowId window, TPointerAction action, int x, int y, TPointerButton button, int delta) {
  const THeadlessBackend::TWindow* w = backend_.Window(window);
  if (!w) throw std::invalid_argument("THeadlessDriver: no such window");
  // The screen point comes from the named window even when another window holds capture, and the
  // cursor moves even if no event is delivered.
  TPoint screen{w->Client.Left + x, w->Client.Top + y};
  backend_.SetCursorPos(screen);
  // A window holding the pointer grab gets every pointer event, in its own coordinates.
  TWindowId target = backend_.CaptureWindow() ? backend_.CaptureWindow() : window;
  const THeadlessBackend::TWindow* t = backend_.Window(target);
  // The button mask changes before the event is built, so a Down already reports its own button in
  // Modifiers and an Up no longer does.
  if (action == TPointerAction::Down) {
    buttons_ |= button == TPointerButton::Left ? kmLeftButton : button == TPointerButton::Right ? kmRightButton : kmMiddleButton;
  }
  if (action == TPointerAction::Up) {
    buttons_ &= ~(button == TPointerButton::Left ? kmLeftButton : button == TPointerButton::Right ? kmRightButton : kmMiddleButton);
  }
  // A disabled window (behind a modal dialog) takes no input.
  if (t->Enabled && backend_.Host()) {
    TPointerInput in;
    in.Action = action;
    in.Button = button;
    // Example: a window with client at (100, 50) and x, y = (10, 20) put the cursor at (110, 70);
    // a capture window with client at (300, 200) then gets Pos (-190, -130).
    in.Pos = Point(screen.X - t->Client.Left, screen.Y - t->Client.Top);
    in.Delta = delta;
    in.Modifiers = Modifiers();
    backend_.Host()->PointerEvent(target, in);
  }
  Pump();
}

void THeadlessDriver::MouseMove(TWindowId window, int x, int y) { Send(window, TPointerAction::Move, x, y, TPointerButton::Left, 0); }

void THeadlessDriver::MouseDown(TWindowId window, int x, int y, TPointerButton button) {
  Send(window, TPointerAction::Down, x, y, button, 0);
}

void THeadlessDriver::MouseUp(TWindowId window, int x, int y, TPointerButton button) {
  Send(window, TPointerAction::Up, x, y, button, 0);
}

void THeadlessDriver::Click(TWindowId window, int x, int y, TPointerButton button) {
  MouseMove(window, x, y);
  MouseDown(window, x, y, button);
  MouseUp(window, x, y, button);
}

void THeadlessDriver::DoubleClick(TWindowId window, int x, int y) {
  Click(window, x, y);
  MouseDown(window, x, y);
  MouseUp(window, x, y);
}

// The steps use integer division: from x 0 to 10 in 4 steps the moves go to 2, 5, 7 and 10, so the
// last move lands on (x2, y2) before the release.
void THeadlessDriver::Drag(TWindowId window, int x1, int y1, int x2, int y2, int steps) {
  MouseMove(window, x1, y1);
  MouseDown(window, x1, y1);
  for (int i = 1; i <= steps; ++i)
    MouseMove(window, x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps);
  MouseUp(window, x2, y2);
}

void THeadlessDriver::Wheel(TWindowId window, int x, int y, int delta) {
  Send(window, TPointerAction::Wheel, x, y, TPointerButton::Left, delta);
}

// Unlike Send, this leaves the cursor alone, ignores capture and the window's enabled state, and
// sends no position.
void THeadlessDriver::MouseLeave(TWindowId window) {
  if (backend_.Host()) {
    TPointerInput in;
    in.Action = TPointerAction::Leave;
    in.Modifiers = Modifiers();
    backend_.Host()->PointerEvent(window, in);
  }
  Pump();
}

// Returns 0 for keys that type nothing. Keypad digits and the decimal point type only with NumLock
// on, while the keypad operators and Enter type regardless and ignore Shift. Letters are lowercase
// unless Shift is held; no Caps Lock state is kept.
std::uint32_t THeadlessDriver::CharOf(std::uint16_t vk, bool keypad) const {
  bool shift = backend_.KeyHeld(VK_SHIFT);
  if (keypad) {
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return numLock_ ? std::uint32_t('0' + (vk - VK_NUMPAD0)) : 0;
    switch (vk) {
      case VK_DECIMAL: return numLock_ ? '.' : 0;
      case VK_ADD: return '+';
      case VK_SUBTRACT: return '-';
      case VK_MULTIPLY: return '*';
      case VK_DIVIDE: return '/';
      case VK_RETURN: return '\r';
      default: return 0;
    }
  }
  if (vk >= 'A' && vk <= 'Z') return shift ? vk : std::uint32_t(vk - 'A' + 'a');
  // Example: Shift with key '5' indexes the string at 5 and gives '%'.
  if (vk >= '0' && vk <= '9') return shift ? std::uint32_t(")!@#$%^&*("[vk - '0']) : vk;
  switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_TAB: return '\t';
    case VK_BACK: return '\b';
    case VK_ESCAPE: return 27;
    case VK_OEM_1: return shift ? ':' : ';';
    case VK_OEM_PLUS: return shift ? '+' : '=';
    case VK_OEM_COMMA: return shift ? '<' : ',';
    case VK_OEM_MINUS: return shift ? '_' : '-';
    case VK_OEM_PERIOD: return shift ? '>' : '.';
    case VK_OEM_2: return shift ? '?' : '/';
    case VK_OEM_3: return shift ? '~' : '`';
    case VK_OEM_4: return shift ? '{' : '[';
    case VK_OEM_5: return shift ? '|' : '\\';
    case VK_OEM_6: return shift ? '}' : ']';
    case VK_OEM_7: return shift ? '"' : '\'';
    default: return 0;
  }
}

void THeadlessDriver::SendKey(std::uint16_t vk, bool down, bool keypad) {
  TKeyInput in;
  in.Down = down;
  in.VirtualKey = vk;
  in.Keypad = keypad;
  in.NumLock = numLock_;
  // Only a press carries a character; a release always carries 0.
  in.Char = down ? CharOf(vk, keypad) : 0;
  // The key is held or released before Modifiers is read, so a Shift press already reports kmShift
  // and a Shift release does not.
  backend_.HoldKey(vk, keypad, down);
  in.Modifiers = Modifiers();
  // Target 0 (a file dialog or message box running, or no active window) means no window gets the
  // event, yet the key still stays held.
  TWindowId target = backend_.NativeDialogShown() ? 0 : backend_.ActiveWindow();
  const THeadlessBackend::TWindow* w = target ? backend_.Window(target) : nullptr;
  if (w && w->Enabled && backend_.Host()) backend_.Host()->KeyEvent(target, in);
  Pump();
}

void THeadlessDriver::KeyDown(std::uint16_t vk) { SendKey(vk, true, false); }
void THeadlessDriver::KeyUp(std::uint16_t vk) { SendKey(vk, false, false); }

void THeadlessDriver::Key(std::uint16_t vk) {
  KeyDown(vk);
  KeyUp(vk);
}

void THeadlessDriver::KeypadDown(std::uint16_t vk) { SendKey(vk, true, true); }
void THeadlessDriver::KeypadUp(std::uint16_t vk) { SendKey(vk, false, true); }

void THeadlessDriver::Keypad(std::uint16_t vk) {
  KeypadDown(vk);
  KeypadUp(vk);
}

// Shift is set to what each character needs and put back after it, so Shift's held state is the
// same after Type as before. Example "aB" with Shift up: key 'A' alone, then Shift down, key 'B',
// Shift up. Typing 'a' while Shift is held releases Shift around the key and presses it again.
void THeadlessDriver::Type(const std::string& text) {
  for (char c : text) {
    TCharKey k = KeyForChar(c);
    bool pressShift = k.Shift && !backend_.KeyHeld(VK_SHIFT);
    bool releaseShift = !k.Shift && backend_.KeyHeld(VK_SHIFT);
    if (pressShift) KeyDown(VK_SHIFT);
    if (releaseShift) KeyUp(VK_SHIFT);
    Key(k.Vk);
    if (pressShift) KeyUp(VK_SHIFT);
    if (releaseShift) KeyDown(VK_SHIFT);
  }
}

void THeadlessDriver::Drop(TWindowId window, int x, int y, const std::vector<std::string>& files) {
  if (backend_.Host()) backend_.Host()->FilesDropped(window, Point(x, y), files);
  Pump();
}

// The backend's geometry changes first, keeping the client's top-left; then the host hears
// Configured with the new rectangle and the window's current state.
void THeadlessDriver::Resize(TWindowId window, int clientWidth, int clientHeight) {
  const THeadlessBackend::TWindow* w = backend_.Window(window);
  if (!w) throw std::invalid_argument("THeadlessDriver: no such window");
  TRect r = Bounds(w->Client.Left, w->Client.Top, clientWidth, clientHeight);
  backend_.SetBounds(window, r);
  if (backend_.Host()) backend_.Host()->Configured(window, r, w->State);
  Pump();
}

void THeadlessDriver::Move(TWindowId window, int clientLeft, int clientTop) {
  const THeadlessBackend::TWindow* w = backend_.Window(window);
  if (!w) throw std::invalid_argument("THeadlessDriver: no such window");
  TRect r = Bounds(clientLeft, clientTop, w->Client.Width(), w->Client.Height());
  backend_.SetBounds(window, r);
  if (backend_.Host()) backend_.Host()->Configured(window, r, w->State);
  Pump();
}

// Unlike Resize and Move, this makes no Configured call of its own before pumping.
void THeadlessDriver::SetState(TWindowId window, TWindowMode state) {
  backend_.SetState(window, state);
  Pump();
}

void THeadlessDriver::Close(TWindowId window) {
  if (backend_.Host()) backend_.Host()->CloseRequested(window);
  Pump();
}

void THeadlessDriver::Activate(TWindowId window) {
  backend_.Activate(window);
  Pump();
}

void THeadlessDriver::ActivateOtherProgram() {
  backend_.ActivateOtherProgram();
  Pump();
}

// Unlike the other actions, this does not pump afterwards.
void THeadlessDriver::Advance(std::uint64_t ms) {
  if (backend_.Host()) backend_.Host()->AdvanceTime(ms);
}

void THeadlessDriver::Pump() {
  if (backend_.Host()) backend_.Host()->Pump();
}

// Example: a stored 0x00112233 comes back as 0x00332211. Returns -1 for an unknown window or a
// point outside the last presented size; the signed 64-bit result keeps -1 apart from every
// colour.
std::int64_t THeadlessDriver::Pixel(TWindowId window, int x, int y) const {
  const THeadlessBackend::TWindow* w = backend_.Window(window);
  if (!w || x < 0 || y < 0 || x >= w->Width || y >= w->Height) return -1;
  std::uint32_t p = w->Pixels[std::size_t(y) * std::size_t(w->Width) + std::size_t(x)];
  // The surface holds blue, green, red; colour values put red in the low byte.
  return std::int64_t(((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16));
}
