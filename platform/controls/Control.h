// TControl: a component with a place on a parent, a size, visibility,
// colours, a font, a caption and a hint, that handles messages. Messages go
// through WindowProc (WndProc unless replaced), which hands them to Dispatch:
// each class overrides Dispatch with a switch of its message handlers and
// passes what it does not handle to its base class's Dispatch, ending in
// DefaultHandler. A handler that wants the inherited handling calls its base
// class's Dispatch with the same message.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/controls/Components.h"
#include "platform/controls/ControlTypes.h"
#include "platform/graphics/Colors.h"

class TFont;
class TCanvas;
class TPopupMenu;
class TCustomForm;
class TBasicAction;
class TControl;
class TControlActionLink;

// Makes the action link a control class uses (ControlActionLinkClassOf in ActionLinks.h).
using TControlActionLinkClass = std::unique_ptr<TControlActionLink> (*)(TControl* client);

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  // --- Place in the tree.
  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* parent);
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* component) override;

  // --- Geometry, in the parent's client coordinates (screen coordinates for a
  // control without parent).
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  virtual void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const { return Rect(left_, top_, left_ + width_, top_ + height_); }
  void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }
  // The client area in the control's own coordinates.
  virtual TRect ClientRect() const;
  int ClientWidth() const { return ClientRect().Width(); }
  int ClientHeight() const { return ClientRect().Height(); }
  void SetClientWidth(int v);
  void SetClientHeight(int v);
  void SetClientSize(int width, int height);
  // The screen position of the client area's top-left corner.
  virtual TPoint ClientOrigin() const;
  TPoint ClientToScreen(TPoint p) const;
  TPoint ScreenToClient(TPoint p) const;
  TAlign Align() const { return align_; }
  void SetAlign(TAlign value);
  TAnchors Anchors() const { return anchors_; }
  void SetAnchors(TAnchors value);

  // --- State and look.
  bool Visible() const { return visible_; }
  void SetVisible(bool value);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool value);
  TColor Color() const { return color_; }
  void SetColor(TColor value);
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool value);
  TFont* Font() const { return font_.get(); }
  void SetFont(const TFont* value);
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool value);
  // The caption of buttons and labels is the control's text.
  const std::string& Caption() const { return text_; }
  void SetCaption(const std::string& value) { SetText(value); }
  const std::string& Text() const { return text_; }
  void SetText(const std::string& value);
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& value) { hint_ = value; }
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool value);
  bool ParentShowHint() const { return parentShowHint_; }
  void SetParentShowHint(bool value);
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor value);
  TPopupMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(TPopupMenu* menu);
  TBiDiMode BiDiMode() const { return biDiMode_; }
  void SetBiDiMode(TBiDiMode value);
  bool ParentBiDiMode() const { return parentBiDiMode_; }
  void SetParentBiDiMode(bool value);
  bool UseRightToLeftAlignment() const { return biDiMode_ == bdRightToLeft; }
  bool UseRightToLeftReading() const { return biDiMode_ != bdLeftToRight; }
  bool UseRightToLeftScrollBar() const { return biDiMode_ != bdLeftToRight && biDiMode_ != bdRightToLeftReadingOnly; }
  TControlStyle ControlStyle() const { return controlStyle_; }
  void SetControlStyle(TControlStyle value) { controlStyle_ = value; }
  TControlState ControlState() const { return controlState_; }
  void SetControlState(TControlState value) { controlState_ = value; }
  bool MouseCapture() const;
  void SetMouseCapture(bool value);
  // True for controls that have a window of their own.
  virtual bool IsWindowed() const { return false; }

  // --- Messages.
  LRESULT Perform(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
  // The window procedure; replace it to subclass the control (keep the old one to chain).
  std::function<void(TMessage&)> WindowProc;
  virtual void WndProc(TMessage& message);
  virtual void Dispatch(TMessage& message);
  virtual void DefaultHandler(TMessage& message);

  // --- Painting and order.
  virtual void Invalidate();
  // Paints at once what is invalid.
  virtual void Update();
  void Repaint();
  void Refresh() { Repaint(); }
  void BringToFront() { SetZOrder(true); }
  void SendToBack() { SetZOrder(false); }

  // OnClick, or without one the linked action.
  virtual void Click();
  virtual void DblClick();

  // --- The action the control follows (caption, enabled, hint, visible; its execution on a click).
  TBasicAction* Action() const;
  void SetAction(TBasicAction* value);
  TControlActionLink* ActionLink() const { return actionLink_.get(); }

  void Loaded() override;
  void SetName(const std::string& name) override;

  // --- Events.
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TNotifyEvent OnResize;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TMouseWheelEvent OnMouseWheel;
  TMouseWheelUpDownEvent OnMouseWheelDown;
  TMouseWheelUpDownEvent OnMouseWheelUp;
  TContextPopupEvent OnContextPopup;

 protected:
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos);
  virtual bool DoMouseWheelDown(TShiftState shift, TPoint mousePos);
  virtual bool DoMouseWheelUp(TShiftState shift, TPoint mousePos);
  virtual void DoContextPopup(TPoint mousePos, bool& handled);
  virtual TPopupMenu* GetPopupMenu() const { return popupMenu_; }
  virtual void Resize();
  virtual void SetZOrder(bool topMost);
  virtual void VisibleChanging() {}
  // Asks the parent to realign its children.
  virtual void RequestAlign();
  // Called when the font changed (by the control or its parent).
  virtual void FontChanged();
  void Notification(TComponent* component, TOperation operation) override;
  void Changed() { Perform(CM_CHANGED, 0, LPARAM(this)); }
  virtual TControlActionLinkClass GetActionLinkClass() const;
  // Takes the action's properties; with checkDefaults only those the control left at their defaults.
  virtual void ActionChange(TObject* sender, bool checkDefaults);

  // Message handlers of the class library's control.
  void WMMouseButton(TMessage& message, TMouseButton button, bool down, bool dbl);
  void WMMouseMove(TMessage& message);
  void WMContextMenu(TMessage& message);
  void CMMouseWheel(TMessage& message);
  void CMMouseEnter(TMessage& message);
  void CMMouseLeave(TMessage& message);
  void CMVisibleChanged(TMessage& message);
  void CMEnabledChanged(TMessage& message);
  void CMColorChanged(TMessage& message);
  void CMFontChanged(TMessage& message);
  void CMParentColorChanged(TMessage& message);
  void CMParentFontChanged(TMessage& message);
  void CMParentShowHintChanged(TMessage& message);
  void CMParentBiDiModeChanged(TMessage& message);
  void CMHitTest(TMessage& message);

  // Sets the fields and moves the control in the window system without asking anyone.
  void UpdateBoundsRect(const TRect& r);

  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;

 private:
  friend class TWinControl;
  void SendCancelMode();

  TWinControl* parent_ = nullptr;
  TAlign align_ = alNone;
  TAnchors anchors_ = kDefaultAnchors;
  // Distance of the right and bottom edges from the parent's client edges, kept for anchoring.
  TPoint anchorRest_;
  bool anchorRestValid_ = false;
  bool anchorMoving_ = false;
  bool visible_ = true;
  bool enabled_ = true;
  TColor color_ = clWindow;
  bool parentColor_ = true;
  std::unique_ptr<TFont> font_;
  bool parentFont_ = true;
  bool settingParentFont_ = false;
  std::string text_;
  std::string hint_;
  bool showHint_ = false;
  bool parentShowHint_ = true;
  TCursor cursor_ = crDefault;
  TPopupMenu* popupMenu_ = nullptr;
  TBiDiMode biDiMode_ = bdLeftToRight;
  bool parentBiDiMode_ = true;
  TControlStyle controlStyle_{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  TControlState controlState_;
  int wheelAccumulator_ = 0;
  std::unique_ptr<TControlActionLink> actionLink_;

 public:
  // The anchoring rule's memory, kept by the parent's alignment.
  void UpdateAnchorRules();
  void AnchorTo(int parentClientWidth, int parentClientHeight, TRect& r);
};

// The form a control lies on (its top-most parent when that is a form), or nullptr.
TCustomForm* GetParentForm(const TControl* control);
// As GetParentForm, raising EInvalidOperation "Control '%s' has no parent window" when there is none.
TCustomForm* ValidParentForm(const TControl* control);
