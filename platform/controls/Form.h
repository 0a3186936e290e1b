// Forms: the top-level windows of the program. A form has a caption, a border
// style with its icons, a position rule applied at its first showing, a
// window state (its normal rectangle kept while maximized or minimized), key
// preview, an active control that gets the focus when the form is activated,
// and the events of its life. ShowModal runs a nested loop with the other
// forms disabled until ModalResult is set.
//
// A form built in code creates its components in its constructor; because the
// base class's constructor runs first, OnCreate is raised by
// AfterConstruction, which Application->CreateForm and NewForm call.
#pragma once

#include <memory>

#include "platform/controls/WinControl.h"

class TControlCanvas;
class TMonitor;

enum TFormStateItem { fsCreating, fsVisible, fsShowing, fsModal, fsCreatedMDIChild, fsActivated };
using TFormState = TSet<TFormStateItem, 8>;

class TCustomForm : public TWinControl {
 public:
  explicit TCustomForm(TComponent* owner);
  ~TCustomForm() override;
  // Raises OnCreate.
  virtual void AfterConstruction();
  // Hides the form and raises OnDestroy.
  void BeforeDestruction() override;

  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle value);
  TBorderIcons BorderIcons() const { return borderIcons_; }
  void SetBorderIcons(TBorderIcons value);
  TPosition Position() const { return position_; }
  void SetPosition(TPosition value) { position_ = value; }
  TWindowState WindowState() const { return windowState_; }
  void SetWindowState(TWindowState value);
  TFormStyle FormStyle() const { return formStyle_; }
  void SetFormStyle(TFormStyle value);
  bool KeyPreview() const { return keyPreview_; }
  void SetKeyPreview(bool value) { keyPreview_ = value; }
  TWinControl* ActiveControl() const { return activeControl_; }
  void SetActiveControl(TWinControl* control);
  bool Active() const { return active_; }
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult value) { modalResult_ = value; }
  TFormState FormState() const { return formState_; }
  TCanvas* Canvas();
  // The monitor holding most of the form.
  TMonitor* Monitor() const;

  void Show();
  void Hide() { SetVisible(false); }
  void Close();
  virtual bool CloseQuery();
  TModalResult ShowModal();
  // Frees the form once the messages queued before have been handled.
  void Release();

  void FocusControl(TWinControl* control);
  bool SetFocusedControl(TWinControl* control);
  // A control that leaves (removing) or can no longer take the focus stops being the active control.
  void DefocusControl(TWinControl* control, bool removing);
  void SendCancelMode(TControl* sender);
  virtual bool IsShortCut(TMessage& message);
  virtual void MouseWheelHandler(TMessage& message);
  TRect FrameInsets() const override;
  void WindowConfigured(const TRect& outer, TWindowMode mode) override;

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TNotifyEvent OnPaint;

  void Dispatch(TMessage& message) override;

 protected:
  virtual void DoCreate();
  virtual void DoDestroy();
  virtual void DoShow();
  virtual void DoHide();
  virtual void DoClose(TCloseAction& action);
  virtual void Activate();
  virtual void Deactivate();
  virtual void Paint();
  void PaintWindow(TCanvas* dc) override;
  void CreateParams(TCreateParams& params) override;
  void FillWindowTraits(TWindowTraits& traits) const override;

  void CMShowingChanged(TMessage& message);
  void WMActivate(TMessage& message);
  void WMClose(TMessage& message);
  void WMSize(TMessage& message);
  void CMActivate(TMessage& message);
  void CMDeactivate(TMessage& message);
  void CMDialogKey(TMessage& message);
  void CMRelease(TMessage& message);

 private:
  friend class TWinControl;
  void CloseModal();
  // Tells the window manager the form's window is a modal dialog (or no longer one).
  void MarkModal(bool modal);
  void SetWindowFocus();
  void ApplyPosition();
  void ShowWindowState();

  TFormBorderStyle borderStyle_ = fbsSizeable;
  TBorderIcons borderIcons_{biSystemMenu, biMinimize, biMaximize};
  TPosition position_ = poDesigned;
  TWindowState windowState_ = wsNormal;
  TFormStyle formStyle_ = fsNormal;
  bool keyPreview_ = false;
  TWinControl* activeControl_ = nullptr;
  TWinControl* focusedControl_ = nullptr;
  bool active_ = false;
  TModalResult modalResult_ = mrNone;
  TFormState formState_;
  std::unique_ptr<TControlCanvas> canvas_;
  bool destroyRaised_ = false;
};

class TForm : public TCustomForm {
 public:
  using TCustomForm::TCustomForm;
};

// Creates a form and raises its OnCreate, as making a form does.
template <class T, class... Args>
T* NewForm(Args&&... args) {
  T* form = new T(std::forward<Args>(args)...);
  form->AfterConstruction();
  return form;
}
