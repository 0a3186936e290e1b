// The window-state saver (module MXCCompWdwState): a component on a form
// that puts the form back where it was (position, size and state) on its
// first showing and records where it is when its window is destroyed.
// TMxCCompCustomWdwState holds the logic; TMxCCompRegWdwState keeps the five
// values as REG_DWORD values "Left", "Top", "Width", "Height" and "State"
// (0 normal, 1 minimised, 2 maximised) in the registry. A hidden child
// window, TMxCCompWdwStateHook, brings it the form's window events.
#pragma once

#include <functional>
#include <string>

#include "platform/controls/Form.h"
#include "platform/rtl/Registry.h"

PX_DECLARE_EXCEPTION(EKqCustomWdwState, Exception);

enum TMxCCompWdwStateOption { woIgnoreState, woIgnoreSize, woFitWorkArea };
using TMxCCompWdwStateOptions = TSet<TMxCCompWdwStateOption, 8>;
using TMxCCompWdwStateReadEvent =
    std::function<void(TObject* sender, int& left, int& top, int& width, int& height, int& state)>;
using TMxCCompWdwStateGetRegData = std::function<void(HKEY& rootKey, std::string& subKey)>;

class TMxCCompWdwStateHook;

class TMxCCompCustomWdwState : public TComponent {
 public:
  // The owner must be a form without a window-state component of its own
  // (EKqCustomWdwState otherwise, before the component joins the form).
  explicit TMxCCompCustomWdwState(TComponent* owner);
  ~TMxCCompCustomWdwState() override;

  bool AutoSaveRestore() const { return autoSaveRestore_; }
  void SetAutoSaveRestore(bool value) { autoSaveRestore_ = value; }
  bool IgnoreState() const { return options_.Contains(woIgnoreState); }
  void SetIgnoreState(bool value);
  // Milliseconds to wait before minimising a form restored as minimised.
  int MinimizeDelay() const { return minimizeDelay_; }
  void SetMinimizeDelay(int value) { minimizeDelay_ = value; }
  TMxCCompWdwStateOptions Options() const { return options_; }
  void SetOptions(TMxCCompWdwStateOptions value) { options_ = value; }

  // May change the values read; a value left at MaxInt keeps the form's own.
  TMxCCompWdwStateReadEvent OnReadWdwState;

  TCustomForm* Form() const { return form_; }
  TMxCCompWdwStateHook* HookWindow() const { return hook_; }
  // Before the form's first showing only marks a restore as pending.
  void Restore();
  void Save();
  // Makes the form the parent of the hook window.
  void SetParentComponent(TComponent* component) override;

 protected:
  virtual void ReadWdwState(int& left, int& top, int& width, int& height, int& state) = 0;
  virtual void DoReadWdwState(int& left, int& top, int& width, int& height, int& state);
  virtual void SaveWdwState(int left, int top, int width, int height, int state) = 0;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TMxCCompWdwStateHook;
  void ShowingChanged();
  void WindowDestroyed();
  void StatePosted(LPARAM state);

  TCustomForm* form_;
  TMxCCompWdwStateHook* hook_ = nullptr;
  bool autoSaveRestore_ = false;
  TMxCCompWdwStateOptions options_;
  int minimizeDelay_ = 100;
  bool shown_ = false;
  bool restorePending_ = false;
};

class TMxCCompRegWdwState : public TMxCCompCustomWdwState {
 public:
  explicit TMxCCompRegWdwState(TComponent* owner);

  HKEY RootKey() const { return rootKey_; }
  void SetRootKey(HKEY value) { rootKey_ = value; }
  const std::string& SubKey() const { return subKey_; }
  // An empty value becomes "\Software\<program file>\Window\<form name>".
  void SetSubKey(const std::string& value);

  // May change the root and key before each read or write.
  TMxCCompWdwStateGetRegData OnGetRegData;

  void GetRegData(HKEY& rootKey, std::string& subKey) const;

 protected:
  void ReadWdwState(int& left, int& top, int& width, int& height, int& state) override;
  void SaveWdwState(int left, int top, int width, int height, int state) override;

 private:
  HKEY rootKey_ = HKEY_CURRENT_USER;
  std::string subKey_;
};

// The saver's window in the form: it hears the form show and its window go.
class TMxCCompWdwStateHook : public TWinControl {
 public:
  explicit TMxCCompWdwStateHook(TMxCCompCustomWdwState* owner);
  void Dispatch(TMessage& message) override;

 private:
  friend class TMxCCompCustomWdwState;
  TMxCCompCustomWdwState* state_;
};
