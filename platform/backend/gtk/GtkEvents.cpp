// The signal handlers of a window: what GTK reports, turned into the host's
// terms. Handlers that reach the host synchronously (focus, geometry,
// exposure) never touch their window record afterwards: the program may
// have destroyed the window meanwhile.
#include <cmath>
#include <string_view>

#include "platform/backend/VirtualKeys.h"
#include "platform/backend/gtk/GtkContext.h"
#include "platform/backend/gtk/KeyMap.h"
#include "platform/backend/gtk/UriList.h"

namespace {
TGtkWindow& Of(gpointer data) { return *static_cast<TGtkWindow*>(data); }

std::uint32_t ModifiersOf(guint state) {
  std::uint32_t m = 0;
  if (state & GDK_SHIFT_MASK) m |= kmShift;
  if (state & GDK_CONTROL_MASK) m |= kmControl;
  if (state & GDK_MOD1_MASK) m |= kmAlt;
  if (state & GDK_BUTTON1_MASK) m |= kmLeftButton;
  if (state & GDK_BUTTON2_MASK) m |= kmMiddleButton;
  if (state & GDK_BUTTON3_MASK) m |= kmRightButton;
  return m;
}

void SendPointer(TGtkWindow& w, TPointerAction action, TPointerButton button, double x, double y, int delta,
                 guint state) {
  if (!w.Enabled) return;
  TPointerInput in;
  in.Action = action;
  in.Button = button;
  in.Pos = Point(int(std::floor(x)), int(std::floor(y)));
  in.Delta = delta;
  in.Modifiers = ModifiersOf(state);
  const TWindowId id = w.Id;
  w.Context->Deliver([&](IBackendHost& host) { host.PointerEvent(id, in); });
}

gboolean OnMotion(GtkWidget*, GdkEventMotion* e, gpointer data) {
  SendPointer(Of(data), TPointerAction::Move, TPointerButton::Left, e->x, e->y, 0, e->state);
  return TRUE;
}

gboolean OnButton(GtkWidget*, GdkEventButton* e, gpointer data) {
  // GTK adds double- and triple-press events after the presses themselves;
  // the layer tells double clicks by their timing.
  if (e->type != GDK_BUTTON_PRESS && e->type != GDK_BUTTON_RELEASE) return TRUE;
  TPointerButton button;
  switch (e->button) {
    case 1: button = TPointerButton::Left; break;
    case 2: button = TPointerButton::Middle; break;
    case 3: button = TPointerButton::Right; break;
    default: return TRUE;
  }
  TPointerAction action = e->type == GDK_BUTTON_PRESS ? TPointerAction::Down : TPointerAction::Up;
  SendPointer(Of(data), action, button, e->x, e->y, 0, e->state);
  return TRUE;
}

gboolean OnScroll(GtkWidget*, GdkEventScroll* e, gpointer data) {
  TGtkWindow& w = Of(data);
  TGtkContext& c = *w.Context;
  int vertical = 0;
  int horizontal = 0;
  switch (e->direction) {
    case GDK_SCROLL_UP: vertical = 120; break;
    case GDK_SCROLL_DOWN: vertical = -120; break;
    case GDK_SCROLL_LEFT: horizontal = -120; break;
    case GDK_SCROLL_RIGHT: horizontal = 120; break;
    case GDK_SCROLL_SMOOTH:
      if (gdk_event_is_scroll_stop_event(reinterpret_cast<GdkEvent*>(e))) {
        c.Wheel.Reset();
        c.HWheel.Reset();
        return TRUE;
      }
      // GDK counts downwards positive; the wheel message counts away from the user.
      vertical = c.Wheel.Add(-e->delta_y);
      horizontal = c.HWheel.Add(e->delta_x);
      break;
  }
  if (vertical) SendPointer(w, TPointerAction::Wheel, TPointerButton::Left, e->x, e->y, vertical, e->state);
  if (horizontal) SendPointer(w, TPointerAction::HWheel, TPointerButton::Left, e->x, e->y, horizontal, e->state);
  return TRUE;
}

gboolean OnCrossing(GtkWidget*, GdkEventCrossing* e, gpointer data) {
  TGtkWindow& w = Of(data);
  // Crossings made by a grab starting are no movement of the pointer, and
  // while the window holds the grab it gets every event anyway.
  if (e->mode != GDK_CROSSING_NORMAL && e->mode != GDK_CROSSING_UNGRAB) return FALSE;
  if (e->detail == GDK_NOTIFY_INFERIOR) return FALSE;
  if (w.Context->Capture == w.Id && w.Context->CaptureGrabbed) return FALSE;
  TPointerAction action = e->type == GDK_ENTER_NOTIFY ? TPointerAction::Move : TPointerAction::Leave;
  SendPointer(w, action, TPointerButton::Left, e->x, e->y, 0, e->state);
  return FALSE;
}

gboolean OnKey(GtkWidget*, GdkEventKey* e, gpointer data) {
  TGtkWindow& w = Of(data);
  if (!w.Enabled) return TRUE;
  GdkKeymap* keymap = gdk_keymap_get_for_display(w.Context->Display);
  guint unshifted = 0;
  gdk_keymap_translate_keyboard_state(keymap, e->hardware_keycode, GdkModifierType(0), e->group, &unshifted, nullptr,
                                      nullptr, nullptr);
  TKeyTranslation t = TranslateKeyval(e->keyval, unshifted);
  if (!t.VirtualKey && e->group != 0) {
    // Letters of a non-Latin layout are named after the first layout's keys.
    guint first = 0;
    gdk_keymap_translate_keyboard_state(keymap, e->hardware_keycode, GdkModifierType(0), 0, &first, nullptr, nullptr,
                                        nullptr);
    t = TranslateKeyval(e->keyval, first);
  }
  TKeyInput in;
  in.Down = e->type == GDK_KEY_PRESS;
  in.VirtualKey = t.VirtualKey;
  in.Keypad = t.Keypad;
  in.RightSide = t.RightSide;
  // The event carries the state before the key: pressing NumLock turns it over.
  in.NumLock = (e->state & GDK_MOD2_MASK) != 0;
  if (in.Down && t.VirtualKey == VK_NUMLOCK) in.NumLock = !in.NumLock;
  in.Char = in.Down ? KeyCharacter(t.VirtualKey, gdk_keyval_to_unicode(e->keyval)) : 0;
  in.Modifiers = ModifiersOf(e->state);
  if (!in.VirtualKey && !in.Char) return TRUE;
  const TWindowId id = w.Id;
  w.Context->Deliver([&](IBackendHost& host) { host.KeyEvent(id, in); });
  return TRUE;
}

gboolean OnFocus(GtkWidget*, GdkEventFocus* e, gpointer data) {
  TGtkWindow& w = Of(data);
  const TWindowId id = w.Id;
  const bool active = e->in != 0;
  w.Context->Deliver([&](IBackendHost& host) { host.ActiveChanged(id, active); });
  return FALSE;
}

void Report(TGtkWindow& w, TWindowMode state) {
  const TWindowId id = w.Id;
  const TRect client = w.Client;
  w.Context->Deliver([&](IBackendHost& host) { host.Configured(id, client, state); });
}

// The state a window manager has put on the window (_NET_WM_STATE), read from the server.
TWindowMode StateOnServer(GdkWindow* window) {
  GdkAtom type;
  gint format = 0;
  gint length = 0;
  guchar* data = nullptr;
  if (!gdk_property_get(window, gdk_atom_intern_static_string("_NET_WM_STATE"), gdk_atom_intern_static_string("ATOM"),
                        0, 1024, FALSE, &type, &format, &length, &data))
    return TWindowMode::Normal;
  bool vertical = false, horizontal = false, full = false, hidden = false;
  const GdkAtom* atoms = reinterpret_cast<const GdkAtom*>(data);
  for (gint i = 0; i < length / gint(sizeof(GdkAtom)); ++i) {
    vertical |= atoms[i] == gdk_atom_intern_static_string("_NET_WM_STATE_MAXIMIZED_VERT");
    horizontal |= atoms[i] == gdk_atom_intern_static_string("_NET_WM_STATE_MAXIMIZED_HORZ");
    full |= atoms[i] == gdk_atom_intern_static_string("_NET_WM_STATE_FULLSCREEN");
    hidden |= atoms[i] == gdk_atom_intern_static_string("_NET_WM_STATE_HIDDEN");
  }
  g_free(data);
  return hidden ? TWindowMode::Minimized : (vertical && horizontal) || full ? TWindowMode::Maximized : TWindowMode::Normal;
}

gboolean OnConfigure(GtkWidget* widget, GdkEventConfigure* e, gpointer data) {
  TGtkWindow& w = Of(data);
  // Popups are placed by the program alone.
  if (w.Traits.Kind == TWindowKind::Popup) return FALSE;
  int x = 0;
  int y = 0;
  gdk_window_get_origin(gtk_widget_get_window(widget), &x, &y);
  TRect r = Bounds(x, y, e->width, e->height);
  // On the way between the normal state and one the program asked for, a manager may move the
  // window before it says the state (a window maximized as it maps goes to the work area's corner
  // first): that place is not the normal one, and goes to the layer with the other state.
  const bool between = w.Requested.has_value();
  // A manager that changes the state on its own (a maximize from the title bar) puts the state on
  // the window before it moves it: a busy program reads the move before it hears of the state.
  TWindowMode mode = between ? *w.Requested : w.State;
  if (w.State == TWindowMode::Normal && !between && w.Context->WindowManaged())
    mode = StateOnServer(gtk_widget_get_window(widget));
  if (w.State == TWindowMode::Normal && mode == TWindowMode::Normal) w.NormalClient = r;
  if (r == w.Client) return FALSE;
  w.Client = r;
  Report(w, w.State == TWindowMode::Normal ? mode : w.State);
  return FALSE;
}

gboolean OnWindowState(GtkWidget*, GdkEventWindowState* e, gpointer data) {
  TGtkWindow& w = Of(data);
  constexpr int kModes = GDK_WINDOW_STATE_ICONIFIED | GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN;
  if (!(e->changed_mask & kModes) || w.Traits.Kind == TWindowKind::Popup) return FALSE;
  w.Requested.reset();
  GdkWindowState s = e->new_window_state;
  TWindowMode mode = (s & GDK_WINDOW_STATE_ICONIFIED)                                       ? TWindowMode::Minimized
                     : (s & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN)) ? TWindowMode::Maximized
                                                                                          : TWindowMode::Normal;
  if (mode == w.State) {
    Report(w, mode);
    return FALSE;
  }
  TWindowMode old = w.State;
  w.State = mode;
  // Back to normal: to the rectangle the program set last, which may have
  // changed while the window manager held the window.
  if (mode == TWindowMode::Normal && old != TWindowMode::Normal && !(w.NormalClient == w.Client)) {
    ApplyGeometry(w, w.NormalClient);
  }
  Report(w, mode);
  return FALSE;
}

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
  TGtkWindow& w = Of(data);
  const TWindowId id = w.Id;
  w.Context->Deliver([&](IBackendHost& host) { host.CloseRequested(id); });
  return TRUE;
}

gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer data) {
  TGtkWindow& w = Of(data);
  if (w.Image) {
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, w.Image, 0, 0);
    cairo_paint(cr);
    return TRUE;
  }
  // Nothing presented yet: the layer presents the area.
  double x1 = 0;
  double y1 = 0;
  double x2 = 0;
  double y2 = 0;
  cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
  const TRect area = Rect(int(std::floor(x1)), int(std::floor(y1)), int(std::ceil(x2)), int(std::ceil(y2)));
  const TWindowId id = w.Id;
  w.Context->Deliver([&](IBackendHost& host) { host.Exposed(id, area); });
  return TRUE;
}

gboolean OnMap(GtkWidget*, GdkEvent*, gpointer data) {
  TGtkWindow& w = Of(data);
  // A grab asked for before the window could take it.
  if (w.Context->Capture == w.Id && !w.Context->CaptureGrabbed) w.Context->TryGrab();
  return FALSE;
}

gboolean OnGrabBroken(GtkWidget*, GdkEventGrabBroken* e, gpointer data) {
  TGtkWindow& w = Of(data);
  TGtkContext& c = *w.Context;
  // Our own grab replacing the implicit one of a pressed button is no loss.
  if (e->implicit || c.Capture != w.Id || !c.CaptureGrabbed) return FALSE;
  c.Capture = 0;
  c.CaptureGrabbed = false;
  const TWindowId id = w.Id;
  c.Deliver([&](IBackendHost& host) { host.CaptureLost(id); });
  return TRUE;
}

void OnDragData(GtkWidget*, GdkDragContext*, gint x, gint y, GtkSelectionData* data, guint, guint time, gpointer user) {
  TGtkWindow& w = Of(user);
  if (!w.AcceptsFiles || !w.Enabled) return;
  const gint length = gtk_selection_data_get_length(data);
  const guchar* bytes = gtk_selection_data_get_data(data);
  if (length <= 0 || !bytes) return;
  std::string_view list(reinterpret_cast<const char*>(bytes), std::size_t(length));
  std::vector<std::string> files = LocalFilesFromUriList(list, g_get_host_name());
  if (files.empty()) return;
  // The program takes one file from a drop: the first.
  files.resize(1);
  // The user dropped it here to work with it: the window comes forward and takes the keys, as
  // a click would give them (a manager that prevents focus stealing lets the drop's time pass).
  gtk_window_present_with_time(GTK_WINDOW(w.Window), time);
  const TWindowId id = w.Id;
  const TPoint pos = Point(x, y);
  w.Context->Deliver([&](IBackendHost& host) { host.FilesDropped(id, pos, files); });
}
}  // namespace

void ConnectWindowSignals(TGtkWindow& w) {
  gtk_widget_add_events(w.Area, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                    GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK | GDK_ENTER_NOTIFY_MASK |
                                    GDK_LEAVE_NOTIFY_MASK);
  gtk_widget_add_events(w.Window,
                        GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK | GDK_STRUCTURE_MASK | GDK_FOCUS_CHANGE_MASK);
  g_signal_connect(w.Area, "motion-notify-event", G_CALLBACK(OnMotion), &w);
  g_signal_connect(w.Area, "button-press-event", G_CALLBACK(OnButton), &w);
  g_signal_connect(w.Area, "button-release-event", G_CALLBACK(OnButton), &w);
  g_signal_connect(w.Area, "scroll-event", G_CALLBACK(OnScroll), &w);
  g_signal_connect(w.Area, "enter-notify-event", G_CALLBACK(OnCrossing), &w);
  g_signal_connect(w.Area, "leave-notify-event", G_CALLBACK(OnCrossing), &w);
  g_signal_connect(w.Area, "draw", G_CALLBACK(OnDraw), &w);
  g_signal_connect(w.Area, "grab-broken-event", G_CALLBACK(OnGrabBroken), &w);
  g_signal_connect(w.Area, "drag-data-received", G_CALLBACK(OnDragData), &w);
  g_signal_connect(w.Window, "key-press-event", G_CALLBACK(OnKey), &w);
  g_signal_connect(w.Window, "key-release-event", G_CALLBACK(OnKey), &w);
  g_signal_connect(w.Window, "focus-in-event", G_CALLBACK(OnFocus), &w);
  g_signal_connect(w.Window, "focus-out-event", G_CALLBACK(OnFocus), &w);
  g_signal_connect(w.Window, "configure-event", G_CALLBACK(OnConfigure), &w);
  g_signal_connect(w.Window, "window-state-event", G_CALLBACK(OnWindowState), &w);
  g_signal_connect(w.Window, "delete-event", G_CALLBACK(OnDelete), &w);
  g_signal_connect(w.Window, "map-event", G_CALLBACK(OnMap), &w);
}
