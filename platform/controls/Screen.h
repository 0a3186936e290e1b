// The screen: its monitors and their work areas, the forms of the program and
// the active one, the pointer shapes registered by number and the screen-wide
// pointer, the standard fonts, and 96 pixels per inch. Mouse gives the pointer
// position and the wheel settings.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/backend/Backend.h"
#include "platform/controls/Components.h"
#include "platform/controls/ControlTypes.h"

class TCustomForm;
class TFont;
class TStringList;

// A pointer shape known to the layer.
using HCURSOR = std::uint32_t;
enum : int {
  IDC_ARROW = 32512,
  IDC_IBEAM = 32513,
  IDC_WAIT = 32514,
  IDC_CROSS = 32515,
  IDC_UPARROW = 32516,
  IDC_SIZENWSE = 32642,
  IDC_SIZENESW = 32643,
  IDC_SIZEWE = 32644,
  IDC_SIZENS = 32645,
  IDC_SIZEALL = 32646,
  IDC_NO = 32648,
  IDC_HAND = 32649,
  IDC_APPSTARTING = 32650,
  IDC_HELP = 32651,
};
// A standard shape by its IDC_* number (the instance is ignored).
HCURSOR LoadCursor(std::uintptr_t instance, int id);
// A shape of the program's own: pixels 0xAARRGGBB, rows top-down.
HCURSOR CreateCursorFromPixels(int width, int height, int hotX, int hotY, const std::vector<std::uint32_t>& argb);
const TCursorImage& CursorImageOf(HCURSOR cursor);
// Shows the shape now on the window under the pointer; returns the one shown before.
HCURSOR SetCursor(HCURSOR cursor);

class TMonitor : public TObject {
 public:
  HWND Handle() const { return HWND(num_ + 1); }
  int MonitorNum() const { return num_; }
  int Left() const { return bounds_.Left; }
  int Top() const { return bounds_.Top; }
  int Width() const { return bounds_.Width(); }
  int Height() const { return bounds_.Height(); }
  TRect BoundsRect() const { return bounds_; }
  TRect WorkareaRect() const { return workArea_; }
  bool Primary() const { return primary_; }

 private:
  friend class TScreen;
  int num_ = 0;
  TRect bounds_;
  TRect workArea_;
  bool primary_ = false;
};

enum TMonitorDefaultTo { mdNearest, mdNull, mdPrimary };

class TScreen : public TComponent {
 public:
  explicit TScreen(TComponent* owner);
  ~TScreen() override;

  int FormCount() const { return int(forms_.size()); }
  TCustomForm* Forms(int index) const;
  TCustomForm* ActiveForm() const { return activeForm_; }
  TCustomForm* ActiveCustomForm() const { return activeForm_; }
  TWinControl* ActiveControl() const { return activeControl_; }

  // The screen-wide pointer (crHourGlass while busy); crDefault lets each control choose.
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor value);
  HCURSOR Cursors(TCursor id) const;
  void SetCursors(TCursor id, HCURSOR cursor);
  const TCursorImage& CursorImage(TCursor id) const;

  int MonitorCount() const;
  TMonitor* Monitors(int index) const;
  TMonitor* MonitorFromPoint(TPoint point, TMonitorDefaultTo whenNone = mdNearest) const;
  TMonitor* MonitorFromRect(const TRect& rect, TMonitorDefaultTo whenNone = mdNearest) const;
  TMonitor* MonitorFromWindow(HWND window, TMonitorDefaultTo whenNone = mdNearest) const;
  TMonitor* PrimaryMonitor() const;
  // The primary monitor's size.
  int Width() const;
  int Height() const;
  TRect DesktopRect() const;
  int DesktopLeft() const { return DesktopRect().Left; }
  int DesktopTop() const { return DesktopRect().Top; }
  int DesktopWidth() const { return DesktopRect().Width(); }
  int DesktopHeight() const { return DesktopRect().Height(); }
  // The primary monitor's work area.
  TRect WorkAreaRect() const;
  int WorkAreaLeft() const { return WorkAreaRect().Left; }
  int WorkAreaTop() const { return WorkAreaRect().Top; }
  int WorkAreaWidth() const { return WorkAreaRect().Width(); }
  int WorkAreaHeight() const { return WorkAreaRect().Height(); }
  int PixelsPerInch() const { return 96; }

  TFont* HintFont() const { return hintFont_.get(); }
  TFont* MenuFont() const { return menuFont_.get(); }
  TFont* IconFont() const { return iconFont_.get(); }
  // The face names fonts may ask for, sorted: every installed family and the
  // Windows names mapped to one. Each is drawn with an outline face.
  TStringList* Fonts() const;

  TNotifyEvent OnActiveFormChange;
  TNotifyEvent OnActiveControlChange;

  // Kept by the forms.
  void AddForm(TCustomForm* form);
  void RemoveForm(TCustomForm* form);
  void FocusChanged(TCustomForm* form, TWinControl* control);
  TCustomForm* FocusedForm() const { return focusedForm_; }
  void ControlDestroyed(TControl* control);
  void SetFocusedForm(TCustomForm* form) { focusedForm_ = form; }

 private:
  void RefreshMonitors() const;

  std::vector<TCustomForm*> forms_;
  TCustomForm* activeForm_ = nullptr;
  TCustomForm* focusedForm_ = nullptr;
  TWinControl* activeControl_ = nullptr;
  TCursor cursor_ = crDefault;
  std::map<TCursor, HCURSOR> cursors_;
  mutable std::vector<std::unique_ptr<TMonitor>> monitors_;
  std::unique_ptr<TFont> hintFont_;
  std::unique_ptr<TFont> menuFont_;
  std::unique_ptr<TFont> iconFont_;
  mutable std::unique_ptr<TStringList> fonts_;
};

class TMouse {
 public:
  TPoint CursorPos() const;
  HWND Capture() const;
  bool MousePresent() const { return true; }
  bool WheelPresent() const { return true; }
  int WheelScrollLines() const { return 3; }
};

extern TScreen* Screen;
extern TMouse* Mouse;
