// Drives the program through the headless backend as a user would: pointer,
// wheel, keys, drops, moves and resizes of windows, and the passing of time.
// Coordinates are client coordinates of the window named (a form's handle is
// its window id). Every action is delivered and then pumped, so the program
// has handled it when the call returns; inside a modal loop queue actions with
// THeadlessBackend::WhenIdle instead.
//
// The driver presses the keys of the backend's keyboard: held modifiers are
// reported with every event, a key pressed again while held is an auto-repeat,
// and NumLock (on by default) decides what the keypad keys give.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend/headless/HeadlessBackend.h"

class THeadlessDriver {
 public:
  explicit THeadlessDriver(THeadlessBackend& backend) : backend_(backend) {}

  void MouseMove(TWindowId window, int x, int y);
  void MouseDown(TWindowId window, int x, int y, TPointerButton button = TPointerButton::Left);
  void MouseUp(TWindowId window, int x, int y, TPointerButton button = TPointerButton::Left);
  // Move, press and release at one point.
  void Click(TWindowId window, int x, int y, TPointerButton button = TPointerButton::Left);
  void DoubleClick(TWindowId window, int x, int y);
  // Press at (x1, y1), move in steps to (x2, y2), release there.
  void Drag(TWindowId window, int x1, int y1, int x2, int y2, int steps = 4);
  // One wheel message; delta in 120ths of a notch, positive away from the user.
  void Wheel(TWindowId window, int x, int y, int delta);
  // The pointer leaves the window for the desktop.
  void MouseLeave(TWindowId window);

  // Keys go to the active window; while a file dialog or message box runs they go to it, and
  // after ActivateOtherProgram to that program. KeyDown of a key already held is an auto-repeat.
  void KeyDown(std::uint16_t vk);
  void KeyUp(std::uint16_t vk);
  void Key(std::uint16_t vk);  // down and up
  // A keypad key by its NumLock-on code (VK_NUMPAD0..9, VK_DECIMAL, VK_ADD, ...).
  void KeypadDown(std::uint16_t vk);
  void KeypadUp(std::uint16_t vk);
  void Keypad(std::uint16_t vk);
  // Types printable ASCII text, pressing Shift where a character needs it.
  void Type(const std::string& text);
  void SetNumLock(bool on) { numLock_ = on; }
  bool NumLock() const { return numLock_; }

  void Drop(TWindowId window, int x, int y, const std::vector<std::string>& files);
  // The user or the window manager changes a window.
  void Resize(TWindowId window, int clientWidth, int clientHeight);
  void Move(TWindowId window, int clientLeft, int clientTop);
  void SetState(TWindowId window, TWindowMode state);
  void Close(TWindowId window);
  void Activate(TWindowId window);
  // Another program's window takes the keyboard, until a window is activated again.
  void ActivateOtherProgram();

  // Fake time: moves the clock, running every timer at its due time.
  void Advance(std::uint64_t ms);
  void Pump();

  // The presented pixel at client (x, y) of the window as a colour value
  // 0x00BBGGRR; -1 outside the presented area.
  std::int64_t Pixel(TWindowId window, int x, int y) const;
  THeadlessBackend& Backend() { return backend_; }

 private:
  void Send(TWindowId window, TPointerAction action, int x, int y, TPointerButton button, int delta);
  void SendKey(std::uint16_t vk, bool down, bool keypad);
  std::uint32_t Modifiers() const;
  std::uint32_t CharOf(std::uint16_t vk, bool keypad) const;

  THeadlessBackend& backend_;
  std::uint32_t buttons_ = 0;
  bool numLock_ = true;
};
