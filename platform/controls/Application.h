// The application object: the forms it owns and its main form, the message
// loop (Run, HandleMessage, ProcessMessages, Terminate), the exception box
// for errors that reach the loop (EAbort shows nothing), the idle event, and
// the hint manager: after HintPause ms over a control with ShowHint the
// control's hint shows in a window of HintWindowClass below the pointer, for
// HintHidePause ms; moving to another control shows its hint after
// HintShortPause. OnShowHint (and every TApplicationEvents) may change or
// refuse a hint.
//
// TControlsSession sets the layer up on a window backend: the program's main
// and every test that makes windows create one; it creates Screen, Mouse and
// Application and takes them down again. One session runs at a time.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/Backend.h"
#include "platform/controls/Components.h"
#include "platform/controls/ControlTypes.h"
#include "platform/graphics/Colors.h"
#include "platform/rtl/Exceptions.h"

class TControl;
class TCustomForm;
class THintWindow;

struct THintInfo {
  TControl* HintControl = nullptr;
  std::function<THintWindow*(TComponent* owner)> HintWindowClass;
  TPoint HintPos;       // screen point of the hint window's top-left corner
  int HintMaxWidth = 0;
  TColor HintColor = clInfoBk;
  TRect CursorRect;     // the hint ends when the pointer leaves it (control's client coordinates)
  TPoint CursorPos;     // the pointer in the control's client coordinates
  int ReshowTimeout = 0;
  int HideTimeout = 0;
  std::string HintStr;
  void* HintData = nullptr;
};

// Makes the application's hint window; the hint component of a form replaces it.
using THintWindowClass = std::function<THintWindow*(TComponent* owner)>;
template <class T>
THintWindowClass HintWindowClassOf() {
  return [](TComponent* owner) -> THintWindow* { return new T(owner); };
}

using TShowHintEvent = std::function<void(std::string& hintStr, bool& canShow, THintInfo& hintInfo)>;
using TExceptionEvent = std::function<void(TObject* sender, const Exception& e)>;
using TIdleEvent = std::function<void(TObject* sender, bool& done)>;

// The text before the first '|' of a hint; GetLongHint gives the text after it.
std::string GetShortHint(const std::string& hint);
std::string GetLongHint(const std::string& hint);

class TApplication : public TComponent {
 public:
  explicit TApplication(TComponent* owner);
  ~TApplication() override;

  void Initialize() {}
  // Creates a form owned by the application; the first one becomes the main form.
  template <class T>
  void CreateForm(T*& reference) {
    T* form = new T(this);
    reference = form;
    if (!mainForm_) mainForm_ = form;
    form->AfterConstruction();
  }
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }
  // Handles everything waiting now, painting and the timers that are due included.
  void ProcessMessages();
  // Handles one message, or runs the idle step and waits when there is none.
  void HandleMessage();

  TCustomForm* MainForm() const { return mainForm_; }
  void SetMainForm(TCustomForm* form) { mainForm_ = form; }
  bool ShowMainForm() const { return showMainForm_; }
  void SetShowMainForm(bool value) { showMainForm_ = value; }
  bool MainFormOnTaskBar() const { return true; }
  void SetMainFormOnTaskBar(bool) {}
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& value) { title_ = value; }
  // The icon every form's window shows, at its sizes (none: the desktop's own);
  // setting it gives it to the forms' windows already made as well.
  const std::vector<TIconImage>& Icon() const { return icon_; }
  void SetIcon(std::vector<TIconImage> value);
  // The application's own window (the owner of its forms).
  HWND Handle() const { return handle_; }
  std::string ExeName() const;
  void Minimize();
  void Restore();
  void BringToFront();
  bool Iconic() const;

  void HandleException(TObject* sender, const Exception& e);
  // Inside a catch block: the exception being handled, of whatever kind, as
  // HandleException handles the platform's own (a std::exception with its
  // what() text, anything else with a general one).
  void HandleCurrentException(TObject* sender);
  void ShowException(const Exception& e);
  int MessageBox(const std::string& text, const std::string& caption, UINT flags);

  // --- Hints.
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool value);
  const THintWindowClass& HintWindowClass() const { return hintWindowClass_; }
  void SetHintWindowClass(THintWindowClass value) { hintWindowClass_ = std::move(value); }
  int HintPause() const { return hintPause_; }
  void SetHintPause(int ms) { hintPause_ = ms; }
  int HintShortPause() const { return hintShortPause_; }
  void SetHintShortPause(int ms) { hintShortPause_ = ms; }
  int HintHidePause() const { return hintHidePause_; }
  void SetHintHidePause(int ms) { hintHidePause_ = ms; }
  TColor HintColor() const { return hintColor_; }
  void SetHintColor(TColor value);
  THintWindow* HintWindow() const { return hintWindow_; }
  void ActivateHint(TPoint cursorPos);
  void CancelHint();
  void HideHint();
  void HintMouseMessage(TControl* control, TMessage& message);

  // Modal loops (ShowModal, message boxes, dialogs) tell the application.
  void ModalStarted() { ++modalLevel_; }
  void ModalFinished() { --modalLevel_; }
  int ModalLevel() const { return modalLevel_; }

  TExceptionEvent OnException;
  TIdleEvent OnIdle;
  TShowHintEvent OnShowHint;
  TNotifyEvent OnMinimize;
  TNotifyEvent OnRestore;

  // The layer tells the application about forms and controls that go away.
  void FormDestroyed(TCustomForm* form);
  void ControlDestroyed(TControl* control);

 private:
  friend class TApplicationEvents;
  bool ProcessMessage();
  void Idle();
  void HintTimerExpired();
  void StartHintTimer(int ms, bool show);
  void StopHintTimer();
  void WndProc(TMessage& message);
  void DoShowHint(std::string& hintStr, bool& canShow, THintInfo& info);

  HWND handle_ = 0;
  TCustomForm* mainForm_ = nullptr;
  bool showMainForm_ = true;
  bool terminated_ = false;
  std::string title_;
  std::vector<TIconImage> icon_;
  int modalLevel_ = 0;

  bool showHint_ = false;
  THintWindowClass hintWindowClass_;
  THintWindow* hintWindow_ = nullptr;
  TControl* hintControl_ = nullptr;
  bool hintActive_ = false;
  TRect hintCursorRect_;
  int hintPause_ = 500;
  int hintShortPause_ = 50;
  int hintHidePause_ = 2500;
  TColor hintColor_ = clInfoBk;
  bool hintTimerShows_ = false;
  bool hintTimerRunning_ = false;
  std::vector<class TApplicationEvents*> events_;
};

// Hears the application's events alongside every other listener (any number
// may exist, each component on its own form).
class TApplicationEvents : public TComponent {
 public:
  explicit TApplicationEvents(TComponent* owner);
  ~TApplicationEvents() override;
  TExceptionEvent OnException;
  TIdleEvent OnIdle;
  TShowHintEvent OnShowHint;
};

extern TApplication* Application;

class TControlsSession {
 public:
  explicit TControlsSession(IWindowBackend& backend);
  ~TControlsSession();
  TControlsSession(const TControlsSession&) = delete;
  TControlsSession& operator=(const TControlsSession&) = delete;
};
