/*
 * Implements the windowed control: a control that owns child controls, a window handle registered
 * with the window system, a tab order, an alignment pass, and keyboard and mouse routing. Messages
 * for a handle arrive through a TControlWindow target into WindowProc. WndProc then filters focus
 * and mouse messages, Dispatch routes the rest to handlers, and DefaultHandler supplies fallbacks.
 * Handles are made lazily, with parents first, through HandleNeeded, CreateHandle and CreateWnd; a
 * parentless control also gets a TTopLevel record and a backend window. Showing flows down through
 * UpdateControlState and UpdateShowing. Geometry flows from SetBounds through WM_WINDOWPOSCHANGED
 * and WM_SIZE into Realign, which alignLevel_ can defer.
 */
#include "platform/controls/WinControl.h"

#include <algorithm>

#include "platform/controls/Application.h"
#include "platform/controls/Form.h"
#include "platform/controls/Keyboard.h"
#include "platform/controls/Menus.h"
#include "platform/controls/ScrollBars.h"
#include "platform/controls/TopLevel.h"
#include "platform/controls/WinApi.h"
#include "platform/controls/WindowSystem.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/rtl/SysUtils.h"

namespace {
// The window a handle names, for a windowed control.
class TControlWindow : public TWindowTarget {
 public:
  explicit TControlWindow(TWinControl* control) : control_(control) {}
  // Every message the window system delivers for this handle enters the control's WindowProc, so
  // WndProc, Dispatch and DefaultHandler all see it.
  void WindowMessage(TMessage& message) override { control_->WindowProc(message); }
  TWinControl* Control() override { return control_; }

 private:
  TWinControl* control_;
};

// Unpacks the x and y that MAKELPARAM packed, read back with GET_X_LPARAM and GET_Y_LPARAM.
TPoint PointOf(LPARAM lp) { return Point(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)); }
}  // namespace

// The window target lives as long as the control, and each handle made later registers
// target_.get(), so the target outlives every handle it serves.
TWinControl::TWinControl(TComponent* owner) : TControl(owner), target_(std::make_unique<TControlWindow>(this)) {}

TWinControl::~TWinControl() {
  // Runs before any teardown; RemoveControl and AlignControl below skip realignment while the
  // component state holds csDestroying.
  Destroying();
  if (parent_) {
    if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(this, true);
  }
  // Destroys this window and, before it, every windowed descendant's window, then detaches from
  // the parent.
  DestroyHandle();
  SetParent(nullptr);
  // Children go with their parent, whoever owns them.
  while (!controls_.empty()) {
    // Takes children from the back; RemoveControl erases each from controls_ and clears its
    // parent_, so the child's own destructor finds no parent and the loop ends when the list is
    // empty.
    TControl* child = controls_.back();
    RemoveControl(child);
    delete child;
  }
}

// --- Children ---------------------------------------------------------------

TControl* TWinControl::Controls(int index) const {
  // Valid indexes are 0 to ControlCount()-1; for example, index 3 with three children throws "List
  // index out of bounds (3)".
  if (index < 0 || index >= ControlCount()) throw EListError(Format("List index out of bounds (%d)", index));
  return controls_[std::size_t(index)];
}

void TWinControl::InsertChild(TControl* control) {
  // Appends to controls_, which is paint and hit order; a windowed child also goes to the end of
  // tabList_, so it takes the last tab position. Sets parent_ directly, with no notification.
  controls_.push_back(control);
  if (auto* w = dynamic_cast<TWinControl*>(control)) tabList_.push_back(w);
  control->parent_ = this;
}

void TWinControl::RemoveChild(TControl* control) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
  // Compared as controls: a windowed child leaving from its destructor is no longer a TWinControl.
  tabList_.erase(std::remove_if(tabList_.begin(), tabList_.end(),
                                [&](TWinControl* w) { return static_cast<TControl*>(w) == control; }),
                 tabList_.end());
  // Cleared last, after both lists have dropped the control.
  control->parent_ = nullptr;
}

void TWinControl::InsertControl(TControl* control) {
  // Both notifications carry 1 for insertion: the list-change message goes before the child is
  // added and the control-change message goes after, mirroring RemoveControl.
  Perform(CM_CONTROLLISTCHANGE, WPARAM(control), 1);
  InsertChild(control);
  // While a child is being read, inherited colour, font, hint, bidi and 3D settings are not pushed
  // and no alignment runs.
  if (!control->ComponentState().Contains(csReading)) {
    control->Perform(CM_PARENTCOLORCHANGED);
    control->Perform(CM_PARENTFONTCHANGED);
    control->Perform(CM_PARENTSHOWHINTCHANGED);
    control->Perform(CM_PARENTBIDIMODECHANGED);
    if (auto* w = dynamic_cast<TWinControl*>(control)) {
      control->Perform(CM_PARENTCTL3DCHANGED);
      // May create and show the child's handle when every ancestor is showing; a non-windowed
      // child only needs its area repainted.
      w->UpdateControlState();
    } else {
      control->Invalidate();
    }
    // Passes the new child so AlignControls places it first among controls of its alignment,
    // subject to the ordering rules there.
    AlignControl(control);
  }
  Perform(CM_CONTROLCHANGE, WPARAM(control), 1);
}

void TWinControl::RemoveControl(TControl* control) {
  // Both notifications carry 0 for removal and bracket the removal the same way InsertControl
  // does.
  Perform(CM_CONTROLCHANGE, WPARAM(control), 0);
  if (auto* w = dynamic_cast<TWinControl*>(control)) {
    // A windowed child loses form focus and its window, and showing_ is cleared so a later
    // UpdateShowing starts from hidden.
    if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(w, true);
    w->DestroyHandle();
    w->showing_ = false;
  } else {
    control->Invalidate();
  }
  // Clears mouse capture held by the leaving control, so the window system keeps no pointer to it.
  if (WindowSystem().CaptureControl() == control) WindowSystem().SetCaptureControl(nullptr);
  RemoveChild(control);
  Perform(CM_CONTROLLISTCHANGE, WPARAM(control), 0);
  // Skipped during destruction, when the remaining layout no longer matters.
  if (!ComponentState().Contains(csDestroying)) Realign();
}

bool TWinControl::ContainsControl(const TControl* control) const {
  while (control && control != this) control = control->Parent();
  // Walks the parent chain; true for this control itself, false for nullptr.
  return control == this;
}

TControl* TWinControl::ControlAtPos(TPoint pos, bool allowDisabled, bool allowWinControls) const {
  // Visits children back to front, so among overlapping children the last inserted wins.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    TControl* c = *it;
    if (!allowWinControls && c->IsWindowed()) continue;
    if (!c->Visible() || (!allowDisabled && !c->Enabled())) continue;
    // pos is in this control's client coordinates; for example, a child at Left 10 and Top 20 sees
    // pos (15,25) as p (5,5).
    TPoint p{pos.X - c->Left(), pos.Y - c->Top()};
    // A windowed child is hit anywhere in its full rectangle and others only in ClientRect;
    // CM_HITTEST returning nonzero makes the final decision.
    if (PtInRect(c->ClientRect(), p) || (c->IsWindowed() && PtInRect(Rect(0, 0, c->Width(), c->Height()), p))) {
      if (c->Perform(CM_HITTEST, 0, MAKELPARAM(p.X, p.Y)) != 0) return c;
    }
  }
  return nullptr;
}

TWinControl* TWinControl::FindChildControl(const std::string& name) const {
  // Only direct windowed children count; names are compared with SameText and the first match is
  // returned.
  for (TControl* c : controls_)
    if (auto* w = dynamic_cast<TWinControl*>(c); w && SameText(w->Name(), name)) return w;
  return nullptr;
}

void TWinControl::Broadcast(TMessage& message) {
  // Iterates a copy because a handler may add or remove children. Children removed meanwhile are
  // skipped, and the first nonzero Result stops the broadcast, which is how CM_DIALOGKEY and
  // CM_DIALOGCHAR report that a key was taken.
  std::vector<TControl*> snapshot = controls_;
  for (TControl* c : snapshot) {
    if (std::find(controls_.begin(), controls_.end(), c) == controls_.end()) continue;
    c->WindowProc(message);
    if (message.Result != 0) return;
  }
}

void TWinControl::NotifyControls(UINT msg) {
  // Sends the message with WParam, LParam and Result all zero.
  TMessage m{msg, 0, 0, 0};
  Broadcast(m);
}

// --- The window -------------------------------------------------------------

HWND TWinControl::Handle() {
  // Creates the window on first use.
  HandleNeeded();
  return handle_;
}

void TWinControl::HandleNeeded() {
  if (handle_) return;
  // The parent's window must exist first, since CreateParams puts it in WndParent.
  if (parent_) parent_->HandleNeeded();
  CreateHandle();
}

void TWinControl::SetParentWindow(HWND window) {
  // A host window matters only to a parentless control, whose owner is fixed in CreateWnd, so only
  // such a control with a live handle is rebuilt.
  if (parentWindow_ == window) return;
  parentWindow_ = window;
  if (!parent_ && handle_) RecreateWnd();
  UpdateControlState();
}

void TWinControl::CreateParams(TCreateParams& params) {
  // Resets every field, so an override must call this before setting its own values, or they are
  // lost.
  params = TCreateParams{};
  params.Caption = Text();
  params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (ControlStyle().Contains(csAcceptsControls)) {
    params.Style |= WS_CLIPCHILDREN;
    params.ExStyle |= WS_EX_CONTROLPARENT;
  }
  if (!Enabled()) params.Style |= WS_DISABLED;
  if (tabStop_) params.Style |= WS_TABSTOP;
  params.X = left_;
  params.Y = top_;
  params.Width = width_;
  params.Height = height_;
  // Asking for the parent's handle creates it when it is missing; CreateParamsNoHandle avoids
  // that.
  params.WndParent = parent_ ? parent_->Handle() : parentWindow_;
  params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
}

void TWinControl::CreateHandle() {
  if (handle_) return;
  CreateWnd();
  // Once the window exists, each child recomputes its anchor rules against it.
  for (TControl* c : controls_) c->UpdateAnchorRules();
}

void TWinControl::CreateWnd() {
  TCreateParams params;
  CreateParams(params);
  // A child-style window needs somewhere to live; only a form may lack both a parent and a host
  // window.
  if (!parent_ && !parentWindow_ && !dynamic_cast<TCustomForm*>(this) && (params.Style & WS_CHILD))
    throw EInvalidOperation(Format("Control '%s' has no parent window", Name()));
  // The cached styles are the values SetWindowStyle, SetTabStop and CMEnabledChanged later edit,
  // and NonClientInsets reads.
  style_ = params.Style;
  exStyle_ = params.ExStyle;
  classStyle_ = params.WindowClass.style;
  handle_ = WindowSystem().AddWindow(target_.get());
  // A parentless control is top-level: it gets a TTopLevel record and a backend window. Forms
  // become Normal windows and anything else becomes a Popup.
  if (!parent_) {
    topLevel_ = std::make_unique<TTopLevel>();
    topLevel_->Kind = dynamic_cast<TCustomForm*>(this) ? TWindowKind::Normal : TWindowKind::Popup;
    topLevel_->NormalBounds = BoundsRect();
    TWindowTraits traits;
    traits.Kind = topLevel_->Kind;
    traits.Title = Text();
    TRect f = FrameInsets();
    // The backend receives the rectangle inside FrameInsets; for example, left 100, width 300 and
    // side insets of 4 give Left 104 and Right 396.
    traits.Bounds = Rect(left_ + f.Left, top_ + f.Top, left_ + width_ - f.Right, top_ + height_ - f.Bottom);
    traits.Decorated = false;
    traits.Resizable = false;
    traits.Minimizable = false;
    traits.ShowInTaskbar = false;
    traits.Topmost = (exStyle_ & WS_EX_TOPMOST) != 0;
    // The backend owner is the top-level control that holds the host window, when the window
    // system knows one.
    if (parentWindow_) {
      if (TWinControl* owner = WindowSystem().ControlOf(parentWindow_)) {
        if (TWinControl* t = owner->TopLevel()) traits.Owner = t->handle_;
      }
    }
    // Subclasses change the undecorated, fixed-size defaults set above here, before the backend
    // window is made.
    FillWindowTraits(traits);
    WindowSystem().TopLevelCreated(this);
    WindowSystem().RequireBackend().CreateWindow(handle_, traits);
  }
  Perform(WM_CREATE);
  // A top-level window gets an initial WM_SIZE, since no WM_WINDOWPOSCHANGED produced one; WMSize
  // realigns and fires Resize.
  if (!parent_) Perform(WM_SIZE, SIZE_RESTORED, MAKELPARAM(ClientWidth(), ClientHeight()));
  Realign();
}

// Leaves the traits as CreateWnd set them.
void TWinControl::FillWindowTraits(TWindowTraits&) const {}

void TWinControl::DestroyHandle() {
  if (!handle_) return;
  // Windows are destroyed depth-first: every descendant in tabList_ goes before this one.
  DestroyChildHandles();
  DestroyWnd();
}

void TWinControl::DestroyChildHandles() {
  for (TWinControl* w : tabList_) w->DestroyHandle();
}

void TWinControl::DestroyWnd() {
  // csDestroyingHandle is set only for the duration of WM_DESTROY, so its handlers can tell that
  // the handle is going away.
  SetControlState(ControlState() + TControlState{csDestroyingHandle});
  Perform(WM_DESTROY);
  SetControlState(ControlState() - TControlState{csDestroyingHandle});
  HWND h = handle_;
  // Focus and capture that name this handle are cleared, so the window system never keeps a dead
  // handle.
  if (WindowSystem().Focus() == h) WindowSystem().SetFocusWindow(0);
  if (WindowSystem().Capture() == h) WindowSystem().SetCaptureWindow(0);
  if (topLevel_) {
    WindowSystem().TopLevelDestroyed(this);
    // The backend may already be gone, so a null Backend() is skipped rather than required.
    if (IWindowBackend* b = WindowSystem().Backend()) b->DestroyWindow(h);
    topLevel_.reset();
  } else if (showing_) {
    // A child window's old area in the surface is repainted.
    Invalidate();
  }
  WindowSystem().RemoveWindow(h);
  handle_ = 0;
  showing_ = false;
}

void TWinControl::RecreateWnd() {
  // Only destroys the handle; UpdateControlState makes a new one when the control sits in a
  // showing chain, and otherwise HandleNeeded makes it on next use. recreating_ blocks re-entry
  // while the handle is being destroyed.
  if (!handle_ || recreating_) return;
  recreating_ = true;
  DestroyHandle();
  recreating_ = false;
  UpdateControlState();
}

// The style bits that change the frame drawn around the client area.
constexpr std::uint32_t kFrameStyles = WS_BORDER | WS_DLGFRAME;
// Client-edge and static-edge bits, which NonClientInsets counts as 2 and 1 pixels.
constexpr std::uint32_t kFrameExStyles = WS_EX_CLIENTEDGE | WS_EX_STATICEDGE;

void TWinControl::SetWindowStyle(std::uint32_t style) {
  // XOR leaves only the bits that differ; toggling WS_TABSTOP alone, for example, does not touch
  // the frame.
  std::uint32_t changed = style_ ^ style;
  style_ = style;
  if (changed & kFrameStyles) NonClientChanged();
}

void TWinControl::SetWindowExStyle(std::uint32_t exStyle) {
  std::uint32_t changed = exStyle_ ^ exStyle;
  exStyle_ = exStyle;
  if (changed & kFrameExStyles) NonClientChanged();
}

void TWinControl::SetWindowRegion(const TRegion* region, bool redraw) {
  // Creates the handle, yet only top-level windows carry a shape; for a child control the call
  // ends here.
  HandleNeeded();
  if (!topLevel_) return;
  if (region) {
    topLevel_->Region = *region;
  } else {
    topLevel_->Region.reset();
  }
  std::vector<TRect> shape;
  // A null region sends an empty rectangle list to the backend and clears the stored copy.
  if (region) shape = region->Rects();
  WindowSystem().RequireBackend().SetShape(handle_, shape);
  if (redraw) Invalidate();
}

const TRegion* TWinControl::WindowRegion() const {
  // Points into topLevel_, so it is valid until the next SetWindowRegion call or until the handle
  // is destroyed.
  return topLevel_ && topLevel_->Region ? &*topLevel_->Region : nullptr;
}

// --- Showing ----------------------------------------------------------------

void TWinControl::UpdateControlState() {
  // Checks ancestors only: any ancestor that is not showing stops the update, and the root must be
  // a form or be hosted in a parent window.
  TWinControl* c = this;
  while (c->parent_) {
    c = c->parent_;
    if (!c->showing_) return;
  }
  if (dynamic_cast<TCustomForm*>(c) || c->parentWindow_) UpdateShowing();
}

void TWinControl::UpdateShowing() {
  // A control still reading its state stays hidden even when Visible.
  bool show = Visible() && !ControlState().Contains(csReadingState);
  if (show) {
    if (!handle_) CreateHandle();
    // Children are updated from a copy of the tab list and are visited only on the way to showing,
    // each before this control's own flag changes.
    std::vector<TWinControl*> children = tabList_;
    for (TWinControl* w : children) w->UpdateShowing();
  }
  // showing_ flips before CM_SHOWINGCHANGED is sent and is restored if a handler throws, so a
  // failed show leaves the old state in place.
  if (handle_ && showing_ != show) {
    showing_ = show;
    try {
      Perform(CM_SHOWINGCHANGED);
    } catch (...) {
      showing_ = !show;
      throw;
    }
  }
}

void TWinControl::CMShowingChanged(TMessage&) {
  // A top-level window tells the backend; a child invalidates its clipped area in the top-level
  // surface, whether it was just shown or just hidden.
  if (topLevel_) {
    topLevel_->Shown = showing_;
    WindowSystem().RequireBackend().SetVisible(handle_, showing_, false);
    if (showing_) Invalidate();
  } else {
    TRect r = VisibleWindowInSurfaceRaw();
    if (TWinControl* t = TopLevel(); t && t->topLevel_) t->topLevel_->AddInvalid(r);
  }
  ShowingChanged();
}

void TWinControl::CMVisibleChanged(TMessage& message) {
  // Focus leaves a control that becomes hidden before its showing state is updated.
  if (!Visible() && parent_) {
    if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(this, false);
  }
  UpdateControlState();
  (void)message;
}

// --- Geometry ---------------------------------------------------------------

TRect TWinControl::FrameInsets() const { return TRect{}; }

// Without a handle, the insets come from the styles the control would be created with.
TRect TWinControl::NonClientInsets() const {
  std::uint32_t style = style_;
  std::uint32_t exStyle = exStyle_;
  if (!handle_) {
    TCreateParams p;
    const_cast<TWinControl*>(this)->CreateParamsNoHandle(p);
    style = p.Style;
    exStyle = p.ExStyle;
  }
  int b = 0;
  // WS_BORDER counts 1 only without WS_DLGFRAME. For example, WS_BORDER, WS_EX_CLIENTEDGE and
  // borderWidth_ 3 give 6 on each side; a visible vertical scroll bar then adds kScrollBarSize on
  // the right.
  if (style & WS_BORDER && !(style & WS_DLGFRAME)) b += 1;
  if (exStyle & WS_EX_CLIENTEDGE) b += 2;
  if (exStyle & WS_EX_STATICEDGE) b += 1;
  b += borderWidth_;
  TRect r{b, b, b, b};
  if (scrollBars_) {
    if (scrollBars_->Vert.Visible) r.Right += kScrollBarSize;
    if (scrollBars_->Horz.Visible) r.Bottom += kScrollBarSize;
  }
  return r;
}

void TWinControl::CreateParamsNoHandle(TCreateParams& params) {
  // The styles a window would get, without making one (parents' handles are not needed).
  HWND savedParentWindow = parentWindow_;
  TWinControl* savedParent = parent_;
  // With both links cleared, CreateParams cannot create a parent's handle; both links are restored
  // whether it returns or throws.
  parent_ = nullptr;
  parentWindow_ = 0;
  try {
    CreateParams(params);
  } catch (...) {
    parent_ = savedParent;
    parentWindow_ = savedParentWindow;
    throw;
  }
  parent_ = savedParent;
  parentWindow_ = savedParentWindow;
}

TRect TWinControl::ClientRect() const {
  TRect f = FrameInsets();
  TRect n = NonClientInsets();
  // The client size never goes below zero; for example, width 100 with insets of 6 on each side
  // gives 88. The origin is always (0,0).
  int w = std::max(0, width_ - f.Left - f.Right - n.Left - n.Right);
  int h = std::max(0, height_ - f.Top - f.Bottom - n.Top - n.Bottom);
  return Rect(0, 0, w, h);
}

TPoint TWinControl::ClientOrigin() const {
  TRect f = FrameInsets();
  TRect n = NonClientInsets();
  // Sums left_, top_ and insets up the chain, in the coordinates of the top-level control's Left
  // and Top.
  TPoint p = parent_ ? parent_->ClientOrigin() : Point(0, 0);
  return Point(p.X + left_ + f.Left + n.Left, p.Y + top_ + f.Top + n.Top);
}

TWinControl* TWinControl::TopLevel() {
  TWinControl* c = this;
  while (c->parent_) c = c->parent_;
  // Returns this control when it has no parent.
  return c;
}

TPoint TWinControl::WindowOriginInSurface() const {
  // The surface is the top-level backend window, whose bounds exclude FrameInsets (see CreateWnd),
  // so the top-level window starts at (0,0).
  if (!parent_) return Point(0, 0);
  TPoint p = parent_->ClientOriginInSurface();
  return Point(p.X + left_, p.Y + top_);
}

TPoint TWinControl::ClientOriginInSurface() const {
  TPoint p = WindowOriginInSurface();
  TRect n = NonClientInsets();
  return Point(p.X + n.Left, p.Y + n.Top);
}

TRect TWinControl::VisibleClientInSurface() const {
  TPoint o = ClientOriginInSurface();
  TRect r = ClientRect();
  OffsetRect(r, o.X, o.Y);
  // Clipped by the client rectangle of every ancestor.
  for (const TWinControl* p = parent_; p; p = p->parent_) {
    TPoint po = p->ClientOriginInSurface();
    TRect pc = p->ClientRect();
    OffsetRect(pc, po.X, po.Y);
    IntersectRect(r, r, pc);
  }
  return r;
}

TRect TWinControl::VisibleWindowInSurfaceRaw() const {
  TPoint o = WindowOriginInSurface();
  TRect f = FrameInsets();
  // The window rectangle less frame insets, clipped by every ancestor, whatever the shown state.
  TRect r = Bounds(o.X, o.Y, width_ - f.Left - f.Right, height_ - f.Top - f.Bottom);
  for (const TWinControl* p = parent_; p; p = p->parent_) {
    TPoint po = p->ClientOriginInSurface();
    TRect pc = p->ClientRect();
    OffsetRect(pc, po.X, po.Y);
    IntersectRect(r, r, pc);
  }
  return r;
}

TRect TWinControl::VisibleWindowInSurface() const {
  // A top-level window may be shown by ShowWindow alone (a hint), its Visible left false.
  bool shown = topLevel_ ? topLevel_->Shown : showing_;
  return shown ? VisibleWindowInSurfaceRaw() : TRect{};
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
  // Leaves left_ and friends unchanged and returns before the anchor and alignment updates below.
  if (handle_ && topLevel_ && topLevel_->Mode != TWindowMode::Normal) {
    // The window manager sizes a maximised or minimised window: new bounds
    // are where it returns to.
    topLevel_->NormalBounds = Bounds(left, top, width, height);
    TRect f = FrameInsets();
    WindowSystem().RequireBackend().SetBounds(
        handle_, Rect(left + f.Left, top + f.Top, left + width - f.Right, top + height - f.Bottom));
    return;
  }
  // Skips the work when nothing changes.
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  if (handle_) {
    WINDOWPOS pos;
    pos.hwnd = handle_;
    pos.x = left;
    pos.y = top;
    pos.cx = width;
    pos.cy = height;
    // With a handle, the new values arrive through WM_WINDOWPOSCHANGED so subclasses see the
    // change; the flags mark unchanged parts, so a width-only change carries SWP_NOMOVE.
    pos.flags = SWP_NOZORDER | SWP_NOACTIVATE;
    if (left == left_ && top == top_) pos.flags |= SWP_NOMOVE;
    if (width == width_ && height == height_) pos.flags |= SWP_NOSIZE;
    if (topLevel_) {
      topLevel_->NormalBounds = Bounds(left, top, width, height);
    } else if (showing_) {
      // The old area is invalidated here, and WMWindowPosChanged invalidates the new one.
      Invalidate();
    }
    Perform(WM_WINDOWPOSCHANGED, 0, LPARAM(&pos));
  } else {
    if (topLevel_) topLevel_->NormalBounds = Bounds(left, top, width, height);
    bool sized = width != width_ || height != height_;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    // Without a handle, the fields change directly and children realign only if the size changed.
    if (sized) Realign();
  }
  UpdateAnchorRules();
  // The parent's alignment may depend on this control's new bounds.
  RequestAlign();
}

void TWinControl::WMWindowPosChanged(TMessage& message) {
  auto* pos = reinterpret_cast<WINDOWPOS*>(message.LParam);
  if (!pos) return;
  // Applies only the parts the flags do not mark as unchanged.
  bool moved = !(pos->flags & SWP_NOMOVE);
  bool sized = !(pos->flags & SWP_NOSIZE);
  if (moved) {
    left_ = pos->x;
    top_ = pos->y;
  }
  if (sized) {
    width_ = pos->cx;
    height_ = pos->cy;
  }
  if (topLevel_) {
    if (sized && topLevel_->Surface) {
      Invalidate();
    }
    // A change that came through WindowConfigured is not sent back to the backend; other changes
    // update its bounds, inset by FrameInsets.
    if (!topLevel_->Configuring) {
      TRect f = FrameInsets();
      WindowSystem().RequireBackend().SetBounds(
          handle_, Rect(left_ + f.Left, top_ + f.Top, left_ + width_ - f.Right, top_ + height_ - f.Bottom));
    }
  } else if (showing_) {
    Invalidate();
  }
  // WM_MOVE carries the client origin; the WM_SIZE kind follows the top-level mode.
  if (moved) Perform(WM_MOVE, 0, MAKELPARAM(ClientOrigin().X, ClientOrigin().Y));
  if (sized) {
    WPARAM kind = SIZE_RESTORED;
    if (topLevel_ && topLevel_->Mode == TWindowMode::Maximized) kind = SIZE_MAXIMIZED;
    if (topLevel_ && topLevel_->Mode == TWindowMode::Minimized) kind = SIZE_MINIMIZED;
    Perform(WM_SIZE, kind, MAKELPARAM(ClientWidth(), ClientHeight()));
  }
}

void TWinControl::WMSize(TMessage& message) {
  DefaultHandler(message);
  // Children realign before Resize, and Resize is held back while loading.
  Realign();
  if (!ComponentState().Contains(csLoading)) Resize();
}

void TWinControl::NonClientChanged() {
  // A frame change alters the client area: repaint and send WM_SIZE so children realign. Without a
  // handle there is nothing to do, since ClientRect already reads the create-time styles.
  if (handle_) {
    if (showing_ || topLevel_) Invalidate();
    Perform(WM_SIZE, SIZE_RESTORED, MAKELPARAM(ClientWidth(), ClientHeight()));
  }
}

void TWinControl::WindowConfigured(const TRect& outer, TWindowMode mode) {
  if (!topLevel_) return;
  // Configuring stays true for the whole update and is cleared on both the normal and the
  // exception path.
  topLevel_->Configuring = true;
  try {
    topLevel_->Mode = mode;
    WINDOWPOS pos;
    pos.hwnd = handle_;
    pos.x = outer.Left;
    pos.y = outer.Top;
    pos.cx = outer.Width();
    pos.cy = outer.Height();
    pos.flags = SWP_NOZORDER | SWP_NOACTIVATE;
    if (outer.Left == left_ && outer.Top == top_) pos.flags |= SWP_NOMOVE;
    if (outer.Width() == width_ && outer.Height() == height_) pos.flags |= SWP_NOSIZE;
    // Only normal-mode rectangles become the bounds to return to.
    if (mode == TWindowMode::Normal) topLevel_->NormalBounds = outer;
    // Sent only if position or size differs; for example, the same position with a new width sends
    // it with SWP_NOMOVE.
    if ((pos.flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE))
      Perform(WM_WINDOWPOSCHANGED, 0, LPARAM(&pos));
  } catch (...) {
    topLevel_->Configuring = false;
    throw;
  }
  topLevel_->Configuring = false;
}

// --- Alignment --------------------------------------------------------------

void TWinControl::EnableAlign() {
  // Alignment requested while disabled runs once the outermost EnableAlign brings the level back
  // to 0.
  if (--alignLevel_ == 0 && ControlState().Contains(csAlignmentNeeded)) Realign();
}

void TWinControl::Realign() { AlignControl(nullptr); }

void TWinControl::AlignControl(TControl* control) {
  // Loading skips alignment here; Loaded calls Realign afterwards.
  if (ComponentState().Contains(csDestroying) || ComponentState().Contains(csLoading)) return;
  if (alignLevel_ != 0) {
    SetControlState(ControlState() + TControlState{csAlignmentNeeded});
    return;
  }
  // Holding the level above zero turns nested requests made during the pass into the
  // csAlignmentNeeded flag. That flag is cleared before EnableAlign, so those requests start no
  // second pass.
  DisableAlign();
  try {
    TRect r = ClientRect();
    AlignControls(control, r);
  } catch (...) {
    SetControlState(ControlState() - TControlState{csAlignmentNeeded});
    EnableAlign();
    throw;
  }
  SetControlState(ControlState() - TControlState{csAlignmentNeeded});
  EnableAlign();
}

// Keeps the rectangle as given.
void TWinControl::AdjustClientRect(TRect&) {}

void TWinControl::AlignControls(TControl* control, TRect& rect) {
  bool work = false;
  for (TControl* c : controls_)
    if (c->Align() != alNone || c->Anchors() != kDefaultAnchors) work = true;
  // Does nothing when no child is aligned or has non-default anchors.
  if (!work) return;
  AdjustClientRect(rect);
  TRect client = ClientRect();

  // Orders controls within one alignment by position: top-aligned by Top, bottom-aligned from the
  // lowest bottom edge inward, and likewise for left and right.
  auto insertBefore = [](TControl* c1, TControl* c2, TAlign a) {
    switch (a) {
      case alTop: return c1->Top() < c2->Top();
      case alBottom: return c1->Top() + c1->Height() >= c2->Top() + c2->Height();
      case alLeft: return c1->Left() < c2->Left();
      case alRight: return c1->Left() + c1->Width() >= c2->Left() + c2->Width();
      default: return false;
    }
  };

  auto position = [&](TControl* c, TAlign a) {
    if (a == alNone) {
      TRect r = c->BoundsRect();
      // Non-aligned children are moved only when their anchors yield a different rectangle.
      c->AnchorTo(client.Width(), client.Height(), r);
      if (r != c->BoundsRect()) {
        c->anchorMoving_ = true;
        c->SetBounds(r.Left, r.Top, r.Width(), r.Height());
        c->anchorMoving_ = false;
      }
      return;
    }
    // rect shrinks as edge controls take space. For example, in a 200x100 client, an alTop control
    // of height 30 gets (0,0,200,30) and an alBottom control of height 20 gets top 80. An alClient
    // control then gets 200x50 at (0,30).
    int w = rect.Width();
    // A negative remaining width or height falls back to the control's own size.
    if (w < 0 || a == alLeft || a == alRight) w = c->Width();
    int h = rect.Height();
    if (h < 0 || a == alTop || a == alBottom) h = c->Height();
    int l = rect.Left;
    int t = rect.Top;
    switch (a) {
      case alTop: rect.Top += h; break;
      case alBottom:
        rect.Bottom -= h;
        t = rect.Bottom;
        break;
      case alLeft: rect.Left += w; break;
      case alRight:
        rect.Right -= w;
        l = rect.Right;
        break;
      default: break;
    }
    c->anchorMoving_ = true;
    c->SetBounds(l, t, w, h);
    c->anchorMoving_ = false;
    // A control that did not take the size it was given moves the edge back.
    if (c->Width() != w || c->Height() != h) {
      switch (a) {
        case alTop: rect.Top -= h - c->Height(); break;
        case alBottom: rect.Bottom += h - c->Height(); break;
        case alLeft: rect.Left -= w - c->Width(); break;
        case alRight: rect.Right += w - c->Width(); break;
        case alClient:
          rect.Right += w - c->Width();
          rect.Bottom += h - c->Height();
          break;
        default: break;
      }
    }
  };

  // Edges come before alClient, which gets what is left, and non-aligned children are anchored
  // last.
  for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient, alNone}) {
    std::vector<TControl*> list;
    // The given control starts the list, so it wins ties with equal Top or Left; visibility is
    // ignored only for alNone.
    if (control && (a == alNone || control->Visible()) && control->Align() == a) list.push_back(control);
    for (TControl* c : controls_) {
      if (c == control || c->Align() != a || (a != alNone && !c->Visible())) continue;
      std::size_t j = 0;
      while (j < list.size() && !insertBefore(c, list[j], a)) ++j;
      list.insert(list.begin() + std::ptrdiff_t(j), c);
    }
    for (TControl* c : list) position(c, a);
  }
  ControlsAligned();
}

// --- Focus and tab order ----------------------------------------------------

bool TWinControl::CanFocus() const {
  TCustomForm* form = GetParentForm(this);
  // Needs a parent form, and every control from this one up to the root must be visible and
  // enabled.
  if (!form) return false;
  for (const TWinControl* c = this; c; c = c->parent_) {
    if (!c->Visible() || !c->Enabled()) return false;
  }
  return true;
}

// False without a handle.
bool TWinControl::Focused() const { return handle_ != 0 && WindowSystem().Focus() == handle_; }

void TWinControl::SetFocus() {
  if (TCustomForm* form = GetParentForm(this)) {
    form->FocusControl(this);
  } else if (parentWindow_) {
    // A control hosted in a parent window with no form focuses its own handle directly, creating
    // it when needed.
    WindowSystem().SetFocusWindow(Handle());
  } else {
    ValidParentForm(this);
  }
}

int TWinControl::TabOrder() const {
  // The index in the parent's tab list, or -1 with no parent.
  if (!parent_) return -1;
  auto& list = parent_->tabList_;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : int(it - list.begin());
}

void TWinControl::SetTabOrder(int value) {
  if (!parent_) return;
  auto& list = parent_->tabList_;
  int current = TabOrder();
  if (current < 0) return;
  int count = int(list.size());
  // Out-of-range values mean last; for example, 5 among three controls becomes 2. The index
  // applies to the list after this control is removed.
  if (value < 0 || value >= count) value = count - 1;
  if (value == current) return;
  list.erase(list.begin() + current);
  list.insert(list.begin() + value, this);
}

void TWinControl::SetTabStop(bool value) {
  if (tabStop_ == value) return;
  tabStop_ = value;
  // Without a handle, CreateParams reads tabStop_ directly.
  if (handle_) style_ = value ? (style_ | WS_TABSTOP) : (style_ & ~std::uint32_t(WS_TABSTOP));
  Perform(CM_TABSTOPCHANGED);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const {
  // Depth-first pre-order: each windowed child is followed by its own descendants.
  for (TWinControl* w : tabList_) {
    list.push_back(w);
    w->GetTabOrderList(list);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward, bool checkTabStop,
                                          bool checkParent) const {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  int count = int(list.size());
  int start = -1;
  if (current) {
    auto it = std::find(list.begin(), list.end(), current);
    if (it != list.end()) start = int(it - list.begin());
  }
  // Without a known current control, a forward search starts so that index 0 is checked first, and
  // a backward search so that the last entry is.
  if (start < 0) start = goForward ? count - 1 : 0;
  int i = start;
  do {
    // Wraps around and visits each entry once, ending at start; for example, with three entries
    // and start 1 going forward, it checks 2, then 0, then 1.
    i = goForward ? (i + 1) % count : (i - 1 + count) % count;
    TWinControl* c = list[std::size_t(i)];
    if (c != current && c->CanFocus() && (!checkTabStop || c->TabStop()) && (!checkParent || c->parent_ == this))
      return c;
  } while (i != start);
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool goForward, bool checkTabStop) {
  // Without the tab-stop check, only direct children qualify.
  TWinControl* next = FindNextControl(current, goForward, checkTabStop, !checkTabStop);
  if (next) next->SetFocus();
}

void TWinControl::SelectFirst() {
  TCustomForm* form = GetParentForm(this);
  if (!form) return;
  // Prefers a tab stop and falls back to any control that can take focus.
  TWinControl* c = FindNextControl(nullptr, true, true, false);
  if (!c) c = FindNextControl(nullptr, true, false, false);
  if (c) c->SetFocus();
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

void TWinControl::CMEnter(TMessage&) { DoEnter(); }
void TWinControl::CMExit(TMessage&) { DoExit(); }

void TWinControl::CMFocusChanged(TMessage& message) { Broadcast(message); }

void TWinControl::WMSetFocus(TMessage& message) { DefaultHandler(message); }

void TWinControl::WMKillFocus(TMessage& message) { DefaultHandler(message); }

// --- Keys -------------------------------------------------------------------

bool TWinControl::IsMenuKey(TMessage& message) {
  // Popup menus from this control up the parent chain are tried before the form's shortcuts.
  for (TControl* c = this; c; c = c->Parent()) {
    TPopupMenu* menu = c->GetPopupMenu();
    if (menu && menu->IsShortCut(message)) return true;
  }
  if (TCustomForm* form = GetParentForm(this); form && form->IsShortCut(message)) return true;
  return false;
}

void TWinControl::CNKeyDown(TMessage& message) {
  // Result 1 means the key was taken here; each early return keeps it. The chain runs through menu
  // shortcuts, CM_CHILDKEY, and then dialog navigation.
  message.Result = 1;
  if (IsMenuKey(message)) return;
  if (Perform(CM_CHILDKEY, message.WParam, LPARAM(this)) != 0) return;
  LRESULT mask = 0;
  switch (message.WParam) {
    case VK_TAB: mask = DLGC_WANTTAB; break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: mask = DLGC_WANTARROWS; break;
    case VK_RETURN:
    case VK_EXECUTE:
    case VK_ESCAPE:
    case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
    default: break;
  }
  // Tab, arrows, Return and Escape go to the form as dialog keys unless the control claims them
  // through CM_WANTSPECIALKEY or its WM_GETDLGCODE mask.
  if (mask != 0 && Perform(CM_WANTSPECIALKEY, message.WParam, message.LParam) == 0 &&
      (Perform(WM_GETDLGCODE) & mask) == 0) {
    if (TCustomForm* form = GetParentForm(this); form && form->Perform(CM_DIALOGKEY, message.WParam, message.LParam) != 0)
      return;
  }
  message.Result = 0;
}

void TWinControl::CNKeyUp(TMessage& message) { message.Result = 0; }

void TWinControl::CNChar(TMessage& message) {
  message.Result = 1;
  // Characters go to the form as dialog characters unless WM_GETDLGCODE includes DLGC_WANTCHARS.
  if ((Perform(WM_GETDLGCODE) & DLGC_WANTCHARS) == 0) {
    if (TCustomForm* form = GetParentForm(this); form && form->Perform(CM_DIALOGCHAR, message.WParam, message.LParam) != 0)
      return;
  }
  message.Result = 0;
}

void TWinControl::CNSysKeyDown(TMessage& message) {
  message.Result = 1;
  if (IsMenuKey(message)) return;
  message.Result = 0;
}

void TWinControl::CNSysChar(TMessage& message) {
  message.Result = 1;
  // Space is never offered as a dialog character.
  if (message.WParam != VK_SPACE) {
    if (TCustomForm* form = GetParentForm(this); form && form->Perform(CM_DIALOGCHAR, message.WParam, message.LParam) != 0)
      return;
  }
  message.Result = 0;
}

bool TWinControl::DoKeyDown(TMessage& message) {
  TCustomForm* form = GetParentForm(this);
  // With KeyPreview, the form sees the key first, and a key it consumes never reaches this
  // control.
  if (form && form != this && form->KeyPreview() && form->DoKeyDown(message)) return true;
  if (!ControlStyle().Contains(csNoStdEvents)) {
    std::uint16_t key = std::uint16_t(message.WParam);
    KeyDown(key, KeyDataToShiftState(message.LParam));
    // Handlers may change the key; it is written back so later handling sees the change, and key 0
    // means consumed.
    message.WParam = key;
    if (key == 0) return true;
  }
  return false;
}

bool TWinControl::DoKeyUp(TMessage& message) {
  TCustomForm* form = GetParentForm(this);
  if (form && form != this && form->KeyPreview() && form->DoKeyUp(message)) return true;
  if (!ControlStyle().Contains(csNoStdEvents)) {
    std::uint16_t key = std::uint16_t(message.WParam);
    KeyUp(key, KeyDataToShiftState(message.LParam));
    message.WParam = key;
    if (key == 0) return true;
  }
  return false;
}

bool TWinControl::DoKeyPress(TMessage& message) {
  TCustomForm* form = GetParentForm(this);
  if (form && form != this && form->KeyPreview() && form->DoKeyPress(message)) return true;
  if (!ControlStyle().Contains(csNoStdEvents)) {
    char ch = char(message.WParam);
    KeyPress(ch);
    // The character goes back through an unsigned byte, so chars above 127 stay positive in
    // WParam.
    message.WParam = WPARAM(std::uint8_t(ch));
    if (ch == 0) return true;
  }
  return false;
}

void TWinControl::KeyDown(std::uint16_t& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyUp(std::uint16_t& key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TWinControl::KeyPress(char& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

void TWinControl::WMKeyDown(TMessage& message) {
  // The default handler runs only for keys not consumed.
  if (!DoKeyDown(message)) DefaultHandler(message);
}

void TWinControl::WMKeyUp(TMessage& message) {
  if (!DoKeyUp(message)) DefaultHandler(message);
}

void TWinControl::WMChar(TMessage& message) {
  if (!DoKeyPress(message)) DefaultHandler(message);
}

// Stops at the first child that sets Result.
void TWinControl::CMDialogKey(TMessage& message) { Broadcast(message); }
void TWinControl::CMDialogChar(TMessage& message) { Broadcast(message); }

void TWinControl::WMMouseWheel(TMessage& message) {
  TCustomForm* form = GetParentForm(this);
  // A control inside a form lets the form's MouseWheelHandler decide; the form itself asks through
  // CM_MOUSEWHEEL. A zero Result falls back to default handling.
  if (form && form != this) {
    form->MouseWheelHandler(message);
  } else {
    message.Result = Perform(CM_MOUSEWHEEL, message.WParam, message.LParam);
  }
  if (message.Result == 0) DefaultHandler(message);
}

// --- Look -------------------------------------------------------------------

void TWinControl::SetCtl3D(bool value) {
  if (ctl3D_ == value) return;
  ctl3D_ = value;
  // An explicit value stops inheriting from the parent.
  parentCtl3D_ = false;
  Perform(CM_CTL3DCHANGED);
}

void TWinControl::SetParentCtl3D(bool value) {
  if (parentCtl3D_ == value) return;
  parentCtl3D_ = value;
  // Skipped while reading.
  if (parent_ && !ComponentState().Contains(csReading)) Perform(CM_PARENTCTL3DCHANGED);
}

void TWinControl::CMCtl3DChanged(TMessage&) { NotifyControls(CM_PARENTCTL3DCHANGED); }

void TWinControl::CMParentCtl3DChanged(TMessage&) {
  if (!parentCtl3D_ || !parent_) return;
  SetCtl3D(parent_->Ctl3D());
  // SetCtl3D cleared the flag just above, so it is set again to keep inheriting.
  parentCtl3D_ = true;
}

void TWinControl::SetBorderWidth(int value) {
  if (borderWidth_ == value) return;
  borderWidth_ = value;
  // The border changes the non-client insets and so the client area; children realign to it.
  NonClientChanged();
  Realign();
}

void TWinControl::SetParentBackground(bool value) {
  if (ParentBackground() == value) return;
  TControlStyle s = ControlStyle();
  if (value) {
    s.Include(csParentBackground);
  } else {
    s.Exclude(csParentBackground);
  }
  SetControlStyle(s);
  Invalidate();
}

void TWinControl::CMEnabledChanged(TMessage&) {
  if (!Enabled() && parent_) {
    if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(this, false);
  }
  if (handle_) {
    // Only the cached style changes; without a handle, CreateParams reads Enabled().
    style_ = Enabled() ? (style_ & ~std::uint32_t(WS_DISABLED)) : (style_ | WS_DISABLED);
    Perform(WM_ENABLE, WPARAM(Enabled()), 0);
  }
  Invalidate();
}

void TWinControl::CMColorChanged(TMessage&) {
  Invalidate();
  NotifyControls(CM_PARENTCOLORCHANGED);
}

void TWinControl::CMFontChanged(TMessage&) {
  Invalidate();
  NotifyControls(CM_PARENTFONTCHANGED);
}

void TWinControl::CMShowHintChanged(TMessage&) { NotifyControls(CM_PARENTSHOWHINTCHANGED); }

void TWinControl::CMBiDiModeChanged(TMessage&) {
  NotifyControls(CM_PARENTBIDIMODECHANGED);
  Invalidate();
}

void TWinControl::CMRecreateWnd(TMessage&) { RecreateWnd(); }

void TWinControl::SetZOrder(bool topMost) {
  if (!parent_) {
    // A parentless control can only be brought forward, by activating its backend window; sending
    // it back does nothing.
    if (topMost && handle_ && topLevel_) WindowSystem().RequireBackend().Activate(handle_);
    return;
  }
  TControl::SetZOrder(topMost);
}

void TWinControl::Loaded() {
  TControl::Loaded();
  // Alignment skipped during loading runs here.
  Realign();
}

// --- Dispatch ---------------------------------------------------------------

void TWinControl::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_SETFOCUS:
      // Focus is dropped when the form refuses this control; loss of focus is ignored while
      // csFocusing is set.
      if (TCustomForm* form = GetParentForm(this); form && !form->SetFocusedControl(this)) return;
      break;
    case WM_KILLFOCUS:
      if (ControlState().Contains(csFocusing)) return;
      break;
    default:
      // Mouse messages other than wheel messages first go to a child found by IsControlMouseMsg;
      // this window's default handling runs only when that child leaves Result at 0.
      if (message.Msg >= WM_MOUSEFIRST && message.Msg <= WM_MOUSELAST && message.Msg != WM_MOUSEWHEEL &&
          message.Msg != WM_MOUSEHWHEEL) {
        if (IsControlMouseMsg(message)) {
          if (message.Result == 0 && handle_) DefaultHandler(message);
          return;
        }
      }
      break;
  }
  TControl::WndProc(message);
}

bool TWinControl::IsControlMouseMsg(TMessage& message) {
  TControl* control = nullptr;
  // While this window holds capture, only a capture control that is a direct child receives the
  // message; otherwise the child under the point does.
  if (handle_ && WindowSystem().Capture() == handle_) {
    TControl* cc = WindowSystem().CaptureControl();
    if (cc && cc->Parent() == this) control = cc;
  } else {
    control = ControlAtPos(PointOf(message.LParam), false);
  }
  if (!control) return false;
  TPoint p = PointOf(message.LParam);
  // Coordinates are made relative to the child; for example, (50,40) for a child at (10,10)
  // becomes (40,30).
  message.Result = control->Perform(message.Msg, message.WParam, MAKELPARAM(p.X - control->Left(), p.Y - control->Top()));
  return true;
}

void TWinControl::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case WM_PAINT: WMPaint(message); return;
    case WM_ERASEBKGND: WMEraseBkgnd(message); return;
    case WM_NCPAINT: WMNCPaint(message); return;
    case WM_SIZE: WMSize(message); return;
    case WM_WINDOWPOSCHANGED: WMWindowPosChanged(message); return;
    case WM_SETFOCUS: WMSetFocus(message); return;
    case WM_KILLFOCUS: WMKillFocus(message); return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: WMKeyDown(message); return;
    case WM_KEYUP:
    case WM_SYSKEYUP: WMKeyUp(message); return;
    case WM_CHAR: WMChar(message); return;
    case WM_MOUSEWHEEL: WMMouseWheel(message); return;
    case WM_CONTEXTMENU: WMContextMenuWin(message); return;
    case CN_KEYDOWN: CNKeyDown(message); return;
    case CN_KEYUP: CNKeyUp(message); return;
    case CN_CHAR: CNChar(message); return;
    case CN_SYSKEYDOWN: CNSysKeyDown(message); return;
    case CN_SYSCHAR: CNSysChar(message); return;
    case CM_DIALOGKEY: CMDialogKey(message); return;
    case CM_DIALOGCHAR: CMDialogChar(message); return;
    case CM_ENTER: CMEnter(message); return;
    case CM_EXIT: CMExit(message); return;
    case CM_FOCUSCHANGED: CMFocusChanged(message); return;
    case CM_SHOWINGCHANGED: CMShowingChanged(message); return;
    case CM_VISIBLECHANGED: CMVisibleChanged(message); return;
    case CM_ENABLEDCHANGED: CMEnabledChanged(message); return;
    case CM_COLORCHANGED: CMColorChanged(message); return;
    case CM_FONTCHANGED: CMFontChanged(message); return;
    case CM_CTL3DCHANGED: CMCtl3DChanged(message); return;
    case CM_PARENTCTL3DCHANGED: CMParentCtl3DChanged(message); return;
    case CM_SHOWHINTCHANGED: CMShowHintChanged(message); return;
    case CM_BIDIMODECHANGED: CMBiDiModeChanged(message); return;
    case CM_RECREATEWND: CMRecreateWnd(message); return;
    case WM_COMMAND:
      // A control's notification comes back to it as CN_COMMAND.
      if (TWinControl* c = FindControl(HWND(message.LParam)); c && c != this) {
        // The reply from CN_COMMAND becomes the result of WM_COMMAND.
        message.Result = c->Perform(CN_COMMAND, message.WParam, message.LParam);
        return;
      }
      DefaultHandler(message);
      return;
    default: TControl::Dispatch(message);
  }
}

void TWinControl::WMContextMenuWin(TMessage& message) {
  // Ends at once if a result is already set.
  if (message.Result != 0) return;
  TPoint screen = PointOf(message.LParam);
  // For the point (-1,-1) no child lookup is made; otherwise the child under the point gets the
  // first try before TControl's handling.
  if (!(screen.X == -1 && screen.Y == -1)) {
    if (TControl* c = ControlAtPos(ScreenToClient(screen), false)) message.Result = c->Perform(WM_CONTEXTMENU, 0, message.LParam);
  }
  if (message.Result == 0) TControl::WMContextMenu(message);
}

void TWinControl::DefaultHandler(TMessage& message) {
  switch (message.Msg) {
    case WM_SETTEXT:
      TControl::DefaultHandler(message);
      // Top-level windows keep the backend title in step with the text.
      if (topLevel_ && handle_) WindowSystem().RequireBackend().SetTitle(handle_, Text());
      return;
    case WM_RBUTTONUP: {
      // A right-button release becomes WM_CONTEXTMENU in screen coordinates.
      TPoint s = ClientToScreen(PointOf(message.LParam));
      Perform(WM_CONTEXTMENU, WPARAM(handle_), MAKELPARAM(s.X, s.Y));
      return;
    }
    case WM_CONTEXTMENU:
      // An unhandled context menu request bubbles up to the parent.
      if (parent_ && message.Result == 0) message.Result = parent_->Perform(WM_CONTEXTMENU, message.WParam, message.LParam);
      return;
    case WM_SYSKEYDOWN:
      // Bit 29 of the key data is the Alt flag, so Alt+F4 posts WM_CLOSE to the top-level window.
      if (message.WParam == VK_F4 && ((std::uintptr_t(message.LParam) >> 29) & 1)) {
        if (TWinControl* t = TopLevel(); t && t->handle_) WindowSystem().Post(t->handle_, WM_CLOSE, 0, 0);
      }
      return;
    // The whole window counts as client area.
    case WM_NCHITTEST: message.Result = HTCLIENT; return;
    default: TControl::DefaultHandler(message);
  }
}
