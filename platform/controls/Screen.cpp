/*
 * Keeps a process-wide table of cursor images behind plain numeric handles and reports monitors,
 * forms and focus through TScreen. Standard cursors and pixel cursors both enter the one table,
 * and TScreen resolves a cursor number to a handle, preferring its own overrides. Monitor data is
 * fetched again from the window backend on every query, with one made-up primary monitor when the
 * backend reports none. FocusChanged keeps the form list in most-recently-focused order, and
 * RemoveForm and ControlDestroyed drop stale pointers to forms and controls.
 */
#include "platform/controls/Screen.h"

#include <algorithm>
#include <mutex>

#include "platform/controls/Form.h"
#include "platform/controls/WindowSystem.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/graphics/text/FontEngine.h"
#include "platform/rtl/Lists.h"

TScreen* Screen = nullptr;
TMouse* Mouse = nullptr;

namespace {
// Maps each handle to its image; handles count up from 1, so 0 is never a valid cursor.
struct TCursorTable {
  std::mutex Lock;
  std::map<HCURSOR, TCursorImage> Images;
  std::uint32_t NextId = 1;
};

TCursorTable& Cursors() {
  static TCursorTable table;
  return table;
}

// Takes the next handle under the table's lock and stamps it into the image, so an image always
// knows its own handle.
HCURSOR AddCursor(TCursorImage image) {
  TCursorTable& t = Cursors();
  std::lock_guard<std::mutex> lock(t.Lock);
  HCURSOR id = t.NextId++;
  image.Id = id;
  t.Images[id] = std::move(image);
  return id;
}

// Any id not listed, IDC_ARROW included, gives the arrow shape.
TStdCursor ShapeOfId(int id) {
  switch (id) {
    case IDC_IBEAM: return TStdCursor::IBeam;
    case IDC_WAIT: return TStdCursor::Wait;
    case IDC_CROSS: return TStdCursor::Cross;
    case IDC_UPARROW: return TStdCursor::UpArrow;
    case IDC_SIZENWSE: return TStdCursor::SizeNWSE;
    case IDC_SIZENESW: return TStdCursor::SizeNESW;
    case IDC_SIZEWE: return TStdCursor::SizeWE;
    case IDC_SIZENS: return TStdCursor::SizeNS;
    case IDC_SIZEALL: return TStdCursor::SizeAll;
    case IDC_NO: return TStdCursor::No;
    case IDC_HAND: return TStdCursor::Hand;
    case IDC_APPSTARTING: return TStdCursor::AppStarting;
    case IDC_HELP: return TStdCursor::Help;
    default: return TStdCursor::Arrow;
  }
}

// The standard cursors of the class library by their numbers.
HCURSOR StandardCursor(TCursor id) {
  // Several cursor numbers share one system id (crVSplit and crSizeNS, for example), and
  // LoadCursor's cache then gives them the same handle.
  switch (id) {
    case crNone: {
      TCursorImage none;
      none.Shape = TStdCursor::None;
      // The invisible cursor is registered once, at the first request, and the same handle is
      // returned after that.
      static HCURSOR h = AddCursor(none);
      return h;
    }
    case crCross: return LoadCursor(0, IDC_CROSS);
    case crIBeam: return LoadCursor(0, IDC_IBEAM);
    case crSizeNESW: return LoadCursor(0, IDC_SIZENESW);
    case crSizeNS:
    case crVSplit: return LoadCursor(0, IDC_SIZENS);
    case crSizeNWSE: return LoadCursor(0, IDC_SIZENWSE);
    case crSizeWE:
    case crHSplit: return LoadCursor(0, IDC_SIZEWE);
    case crUpArrow: return LoadCursor(0, IDC_UPARROW);
    case crHourGlass:
    case crSQLWait: return LoadCursor(0, IDC_WAIT);
    case crNo:
    case crNoDrop: return LoadCursor(0, IDC_NO);
    case crAppStart: return LoadCursor(0, IDC_APPSTARTING);
    case crHelp: return LoadCursor(0, IDC_HELP);
    case crHandPoint: return LoadCursor(0, IDC_HAND);
    case crSizeAll: return LoadCursor(0, IDC_SIZEALL);
    default: return LoadCursor(0, IDC_ARROW);
  }
}
}  // namespace

// The first argument is ignored. Each id is registered once and cached, so repeated loads return
// an equal handle. This lock is held while AddCursor takes the table's lock, always in that order.
HCURSOR LoadCursor(std::uintptr_t, int id) {
  static std::map<int, HCURSOR> loaded;
  static std::mutex lock;
  std::lock_guard<std::mutex> guard(lock);
  auto it = loaded.find(id);
  if (it != loaded.end()) return it->second;
  TCursorImage image;
  image.Shape = ShapeOfId(id);
  HCURSOR h = AddCursor(image);
  loaded[id] = h;
  return h;
}

HCURSOR CreateCursorFromPixels(int width, int height, int hotX, int hotY, const std::vector<std::uint32_t>& argb) {
  TCursorImage image;
  image.Shape = TStdCursor::Custom;
  image.Width = width;
  image.Height = height;
  image.HotX = hotX;
  image.HotY = hotY;
  image.Argb = argb;
  // The pixel data is cut or zero-padded to exactly width times height entries; a negative size
  // counts as zero, for example -3 by 4 keeps no pixels.
  image.Argb.resize(std::size_t(std::max(0, width)) * std::size_t(std::max(0, height)));
  return AddCursor(std::move(image));
}

const TCursorImage& CursorImageOf(HCURSOR cursor) {
  TCursorTable& t = Cursors();
  std::lock_guard<std::mutex> lock(t.Lock);
  auto it = t.Images.find(cursor);
  // The reference stays valid after the lock is released, because entries are never removed and
  // std::map does not move its nodes.
  if (it != t.Images.end()) return it->second;
  static TCursorImage arrow;
  // An unknown handle gives one shared default-constructed image instead of failing.
  return arrow;
}

// Records the cursor and returns the one set before. The backend hears of it only when a top-level
// window lies under the pointer.
HCURSOR SetCursor(HCURSOR cursor) {
  static HCURSOR current = 0;
  HCURSOR old = current;
  current = cursor;
  TWindowSystem& ws = WindowSystem();
  if (IWindowBackend* b = ws.Backend()) {
    if (TWinControl* top = ws.TopLevelAt(ws.CursorPos()); top && top->HandleAllocated()) b->SetCursor(top->Handle(), CursorImageOf(cursor));
  }
  return old;
}

TScreen::TScreen(TComponent* owner)
    : TComponent(owner),
      hintFont_(std::make_unique<TFont>()),
      menuFont_(std::make_unique<TFont>()),
      iconFont_(std::make_unique<TFont>()) {
  hintFont_->SetColor(clInfoText);
}

TScreen::~TScreen() = default;

TStringList* TScreen::Fonts() const {
  // Asking fontconfig for every face costs a moment: done once, on first use.
  if (!fonts_) {
    fonts_ = std::make_unique<TStringList>();
    // Sorted, the list finds a face by halving: controls ask at every paint.
    fonts_->SetSorted(true);
    for (const std::string& name : FontEngine::FaceNames()) fonts_->Add(name);
  }
  return fonts_.get();
}

TCustomForm* TScreen::Forms(int index) const {
  if (index < 0 || index >= FormCount()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return forms_[std::size_t(index)];
}

void TScreen::AddForm(TCustomForm* form) { forms_.push_back(form); }

void TScreen::RemoveForm(TCustomForm* form) {
  forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
  if (activeForm_ == form) activeForm_ = nullptr;
  if (focusedForm_ == form) focusedForm_ = nullptr;
  if (activeControl_ && GetParentForm(activeControl_) == form) activeControl_ = nullptr;
}

void TScreen::ControlDestroyed(TControl* control) {
  if (static_cast<TControl*>(activeControl_) == control) activeControl_ = nullptr;
}

void TScreen::FocusChanged(TCustomForm* form, TWinControl* control) {
  bool formChanged = activeForm_ != form;
  bool controlChanged = activeControl_ != control;
  activeForm_ = form;
  activeControl_ = control;
  // The form moves to the front of the list, so Forms(0) is the form focused most recently. Both
  // events fire only after the new state is stored, the control event first.
  forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
  forms_.insert(forms_.begin(), form);
  if (controlChanged && OnActiveControlChange) OnActiveControlChange(this);
  if (formChanged && OnActiveFormChange) OnActiveFormChange(this);
}

void TScreen::SetCursor(TCursor value) {
  // Setting the same cursor again does not make the window system update the cursor.
  if (cursor_ == value) return;
  cursor_ = value;
  WindowSystem().UpdateCursor();
}

HCURSOR TScreen::Cursors(TCursor id) const {
  auto it = cursors_.find(id);
  if (it != cursors_.end()) return it->second;
  // Overrides stored by SetCursors come before the built-in cursors.
  return StandardCursor(id);
}

void TScreen::SetCursors(TCursor id, HCURSOR cursor) {
  // Setting handle 0 removes the override, so the standard cursor for that number applies again.
  if (cursor) {
    cursors_[id] = cursor;
  } else {
    cursors_.erase(id);
  }
}

const TCursorImage& TScreen::CursorImage(TCursor id) const { return CursorImageOf(Cursors(id)); }

void TScreen::RefreshMonitors() const {
  std::vector<TMonitorInfo> infos;
  if (IWindowBackend* b = WindowSystem().Backend()) infos = b->Monitors();
  if (infos.empty()) {
    TMonitorInfo m;
    m.Bounds = Rect(0, 0, 1024, 768);
    m.WorkArea = m.Bounds;
    m.Primary = true;
    infos.push_back(m);
  }
  while (monitors_.size() < infos.size()) monitors_.push_back(std::make_unique<TMonitor>());
  monitors_.resize(infos.size());
  for (std::size_t i = 0; i < infos.size(); ++i) {
    monitors_[i]->num_ = int(i);
    monitors_[i]->bounds_ = infos[i].Bounds;
    monitors_[i]->workArea_ = infos[i].WorkArea;
    monitors_[i]->primary_ = infos[i].Primary;
  }
}

int TScreen::MonitorCount() const {
  RefreshMonitors();
  return int(monitors_.size());
}

TMonitor* TScreen::Monitors(int index) const {
  RefreshMonitors();
  if (index < 0 || index >= int(monitors_.size())) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return monitors_[std::size_t(index)].get();
}

TMonitor* TScreen::PrimaryMonitor() const {
  RefreshMonitors();
  for (auto& m : monitors_)
    if (m->primary_) return m.get();
  // RefreshMonitors always leaves at least one monitor, so front() exists.
  return monitors_.front().get();
}

TMonitor* TScreen::MonitorFromPoint(TPoint point, TMonitorDefaultTo whenNone) const {
  RefreshMonitors();
  for (auto& m : monitors_)
    if (PtInRect(m->bounds_, point)) return m.get();
  if (whenNone == mdNull) return nullptr;
  if (whenNone == mdPrimary) return PrimaryMonitor();
  TMonitor* best = nullptr;
  long long bestDistance = 0;
  for (auto& m : monitors_) {
    // Right and Bottom are exclusive, so this is the distance to the nearest pixel inside: with
    // Left 0 and Right 1024, x 1030 gives dx 7 and x 1024 gives dx 1. Squared distances are
    // compared; a tie keeps the earlier monitor.
    long long dx = point.X < m->bounds_.Left ? m->bounds_.Left - point.X : point.X >= m->bounds_.Right ? point.X - m->bounds_.Right + 1 : 0;
    long long dy = point.Y < m->bounds_.Top ? m->bounds_.Top - point.Y : point.Y >= m->bounds_.Bottom ? point.Y - m->bounds_.Bottom + 1 : 0;
    long long d = dx * dx + dy * dy;
    if (!best || d < bestDistance) {
      best = m.get();
      bestDistance = d;
    }
  }
  return best;
}

TMonitor* TScreen::MonitorFromRect(const TRect& rect, TMonitorDefaultTo whenNone) const {
  RefreshMonitors();
  TMonitor* best = nullptr;
  long long bestArea = 0;
  for (auto& m : monitors_) {
    TRect r;
    if (!IntersectRect(r, rect, m->bounds_)) continue;
    // The monitor with the largest overlap wins, and a tie keeps the earlier one. A rectangle
    // touching no monitor is judged by its centre instead; for example, Left 100 and Right 300
    // give x 200.
    long long area = (long long)r.Width() * r.Height();
    if (area > bestArea) {
      best = m.get();
      bestArea = area;
    }
  }
  if (best) return best;
  return MonitorFromPoint(Point((rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2), whenNone);
}

TMonitor* TScreen::MonitorFromWindow(HWND window, TMonitorDefaultTo whenNone) const {
  TWinControl* c = WindowSystem().ControlOf(window);
  // An unknown window gives the primary monitor unless mdNull asks for nullptr.
  if (!c) return whenNone == mdNull ? nullptr : PrimaryMonitor();
  TPoint o = c->ClientToScreen(Point(0, 0));
  return MonitorFromRect(Bounds(o.X, o.Y, c->Width(), c->Height()), whenNone);
}

int TScreen::Width() const { return PrimaryMonitor()->Width(); }
int TScreen::Height() const { return PrimaryMonitor()->Height(); }

TRect TScreen::DesktopRect() const {
  RefreshMonitors();
  // The union starts from the first monitor, so a desktop with gaps still gives one bounding
  // rectangle.
  TRect r = monitors_.front()->bounds_;
  for (auto& m : monitors_) UnionRect(r, r, m->bounds_);
  return r;
}

TRect TScreen::WorkAreaRect() const { return PrimaryMonitor()->WorkareaRect(); }

TPoint TMouse::CursorPos() const { return WindowSystem().CursorPos(); }
HWND TMouse::Capture() const { return WindowSystem().Capture(); }
