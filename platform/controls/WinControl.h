// TWinControl: a control with a window of its own. It holds child controls
// (windowed children in a tab order as well), can take the keyboard focus,
// handles keys, aligns its children, has a non-client border (WS_BORDER,
// WS_EX_CLIENTEDGE, BorderWidth) and scroll bars, and accepts dropped files.
//
// The window (its handle) is made when the control is first shown or when
// Handle() is asked for, and is destroyed with the control or by RecreateWnd.
// A windowed control without parent is a top-level window of the backend:
// forms, hint windows, menu windows and drop-down lists. Each top-level
// window has one 32-bit surface that it and its children paint into.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/backend/Backend.h"
#include "platform/controls/Control.h"
#include "platform/controls/WindowSystem.h"

class TBitmap;
class TCanvas;
class TRegion;
struct TTopLevel;
struct TScrollBars;

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  bool IsWindowed() const override { return true; }

  // --- Children, in z-order (last on top).
  int ControlCount() const { return int(controls_.size()); }
  TControl* Controls(int index) const;
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);
  bool ContainsControl(const TControl* control) const;
  // The child under a client point: the top-most visible one, enabled unless
  // allowDisabled, windowed ones only with allowWinControls.
  TControl* ControlAtPos(TPoint pos, bool allowDisabled, bool allowWinControls = false) const;
  TWinControl* FindChildControl(const std::string& name) const;
  // Sends the message to every child until one answers non-zero.
  void Broadcast(TMessage& message);
  void NotifyControls(UINT msg);

  // --- The window.
  HWND Handle();
  bool HandleAllocated() const { return handle_ != 0; }
  void HandleNeeded();
  // The owner window of a parentless control (the form a popup belongs to).
  HWND ParentWindow() const { return parentWindow_; }
  void SetParentWindow(HWND window);
  // Visible on screen: visible itself and all its parents.
  bool Showing() const { return showing_; }
  void RecreateWnd();
  std::uint32_t WindowStyle() const { return style_; }
  std::uint32_t WindowExStyle() const { return exStyle_; }
  std::uint32_t ClassStyle() const { return classStyle_; }
  void SetWindowStyle(std::uint32_t style);
  void SetWindowExStyle(std::uint32_t exStyle);
  // The window's shape (SetWindowRgn); nullptr for the whole rectangle.
  void SetWindowRegion(const TRegion* region, bool redraw);
  const TRegion* WindowRegion() const;

  // --- Geometry.
  TRect ClientRect() const override;
  TPoint ClientOrigin() const override;
  void SetBounds(int left, int top, int width, int height) override;
  // The non-client insets the layer draws: border, client edge, BorderWidth and shown scroll bars.
  TRect NonClientInsets() const;
  // The frame and title bar the window manager draws around a form.
  virtual TRect FrameInsets() const;

  // --- Focus and tab order.
  bool CanFocus() const;
  virtual bool Focused() const;
  virtual void SetFocus();
  int TabOrder() const;
  void SetTabOrder(int value);
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool value);
  // Every focusable descendant in tab order, depth first.
  void GetTabOrderList(std::vector<TWinControl*>& list) const;
  TWinControl* FindNextControl(TWinControl* current, bool goForward, bool checkTabStop, bool checkParent) const;
  void SelectNext(TWinControl* current, bool goForward, bool checkTabStop);
  void SelectFirst();

  // --- Alignment of children.
  void DisableAlign() { ++alignLevel_; }
  void EnableAlign();
  bool AlignDisabled() const { return alignLevel_ > 0; }
  void Realign();

  // --- Look.
  bool Ctl3D() const { return ctl3D_; }
  void SetCtl3D(bool value);
  bool ParentCtl3D() const { return parentCtl3D_; }
  void SetParentCtl3D(bool value);
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int value);
  bool DoubleBuffered() const { return doubleBuffered_; }
  void SetDoubleBuffered(bool value) { doubleBuffered_ = value; }
  bool ParentBackground() const { return ControlStyle().Contains(csParentBackground); }
  void SetParentBackground(bool value);

  // --- Painting.
  void Invalidate() override;
  void Update() override;
  // Marks part of the client area (client coordinates) for repainting.
  void InvalidateRect(const TRect* rect);
  // The surface this control paints into and where its client origin lies on it.
  TBitmap* Surface();
  TPoint ClientOriginInSurface() const;
  TPoint WindowOriginInSurface() const;
  // The part of the client area (surface coordinates) that shows on screen:
  // inside every parent's client area.
  TRect VisibleClientInSurface() const;
  TRect VisibleWindowInSurface() const;
  TWinControl* TopLevel();
  // Shown on the screen: a top-level window that is shown and not minimized,
  // or a showing child of one.
  bool OnScreen() const;
  // Takes the windowed children that show out of dc's clip, as the window
  // system clips a parent's drawing; (dx, dy) turns this control's client
  // coordinates into dc's.
  void ClipChildren(TCanvas* dc, int dx, int dy) const;

  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;

  void Dispatch(TMessage& message) override;
  void DefaultHandler(TMessage& message) override;
  void WndProc(TMessage& message) override;

  // The scroll bar state of SetScrollInfo and friends (created on first use).
  TScrollBars& ScrollBarState();
  bool HasScrollBarState() const { return scrollBars_ != nullptr; }
  // Called by the scroll-bar code when a bar appears or vanishes.
  void NonClientChanged();
  TTopLevel* TopLevelData() const { return topLevel_.get(); }
  // The backend moved, resized, maximized, minimized or restored the window.
  virtual void WindowConfigured(const TRect& outer, TWindowMode mode);
  void Loaded() override;

 protected:
  virtual void CreateParams(TCreateParams& params);
  virtual void CreateWnd();
  virtual void DestroyWnd();
  virtual void CreateHandle();
  virtual void DestroyHandle();
  virtual void AlignControls(TControl* control, TRect& rect);
  virtual void AdjustClientRect(TRect& rect);
  virtual void KeyDown(std::uint16_t& key, TShiftState shift);
  virtual void KeyUp(std::uint16_t& key, TShiftState shift);
  virtual void KeyPress(char& key);
  virtual void DoEnter();
  virtual void DoExit();
  virtual void PaintWindow(TCanvas* dc);
  void PaintControls(TCanvas* dc, TControl* first);
  void PaintHandler(TCanvas* dc);
  virtual void UpdateShowing();
  void UpdateControlState();
  void SetZOrder(bool topMost) override;
  virtual void ControlsAligned() {}
  virtual void ShowingChanged() {}
  // What the backend is told about a new top-level window.
  virtual void FillWindowTraits(TWindowTraits& traits) const;
  bool IsControlMouseMsg(TMessage& message);

  bool DoKeyDown(TMessage& message);
  bool DoKeyUp(TMessage& message);
  bool DoKeyPress(TMessage& message);
  // Popup menus and the form's own shortcuts.
  virtual bool IsMenuKey(TMessage& message);

  void WMPaint(TMessage& message);
  void WMEraseBkgnd(TMessage& message);
  void WMNCPaint(TMessage& message);
  void WMSize(TMessage& message);
  void WMWindowPosChanged(TMessage& message);
  void WMContextMenuWin(TMessage& message);
  void WMSetFocus(TMessage& message);
  void WMKillFocus(TMessage& message);
  void WMKeyDown(TMessage& message);
  void WMKeyUp(TMessage& message);
  void WMChar(TMessage& message);
  void WMMouseWheel(TMessage& message);
  void CNKeyDown(TMessage& message);
  void CNKeyUp(TMessage& message);
  void CNChar(TMessage& message);
  void CNSysKeyDown(TMessage& message);
  void CNSysChar(TMessage& message);
  void CMDialogKey(TMessage& message);
  void CMDialogChar(TMessage& message);
  void CMEnter(TMessage& message);
  void CMExit(TMessage& message);
  void CMFocusChanged(TMessage& message);
  void CMShowingChanged(TMessage& message);
  void CMVisibleChanged(TMessage& message);
  void CMEnabledChanged(TMessage& message);
  void CMColorChanged(TMessage& message);
  void CMFontChanged(TMessage& message);
  void CMCtl3DChanged(TMessage& message);
  void CMParentCtl3DChanged(TMessage& message);
  void CMShowHintChanged(TMessage& message);
  void CMBiDiModeChanged(TMessage& message);
  void CMRecreateWnd(TMessage& message);

 private:
  friend class TControl;
  friend class TWindowSystem;
  void AlignControl(TControl* control);
  void InsertChild(TControl* control);
  void RemoveChild(TControl* control);
  void DestroyChildHandles();
  void CreateParamsNoHandle(TCreateParams& params);
  TRect VisibleWindowInSurfaceRaw() const;

  std::vector<TControl*> controls_;    // every child, z-order
  std::vector<TWinControl*> tabList_;  // windowed children, tab order
  HWND handle_ = 0;
  HWND parentWindow_ = 0;
  std::unique_ptr<TWindowTarget> target_;
  std::unique_ptr<TTopLevel> topLevel_;
  std::unique_ptr<TScrollBars> scrollBars_;
  std::uint32_t style_ = 0;
  std::uint32_t exStyle_ = 0;
  std::uint32_t classStyle_ = 0;
  bool showing_ = false;
  bool tabStop_ = false;
  int alignLevel_ = 0;
  bool ctl3D_ = true;
  bool parentCtl3D_ = true;
  int borderWidth_ = 0;
  bool doubleBuffered_ = false;
  bool recreating_ = false;
};
