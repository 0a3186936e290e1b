#include "platform/backend/gtk/GtkBackend.h"

#include <gdk/gdkx.h>

#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/backend/gtk/GtkContext.h"
#include "platform/backend/gtk/KeyMap.h"
#include "platform/rtl/Environment.h"
#include "platform/rtl/Exceptions.h"

// --- The context --------------------------------------------------------------

TGtkWindow* TGtkContext::Find(TWindowId id) const {
  auto it = Windows.find(id);
  return it == Windows.end() ? nullptr : it->second.get();
}

TGtkWindow& TGtkContext::Get(TWindowId id) const {
  TGtkWindow* w = Find(id);
  if (!w) throw std::logic_error("GTK backend: unknown window");
  return *w;
}

void TGtkContext::Deliver(const std::function<void(IBackendHost&)>& call) {
  ++Deliveries;
  if (!Host || Pending) return;
  try {
    call(*Host);
  } catch (...) {
    Pending = std::current_exception();
  }
}

void TGtkContext::RethrowPending() {
  if (!Pending) return;
  std::exception_ptr e = Pending;
  Pending = nullptr;
  std::rethrow_exception(e);
}

void TGtkContext::TryGrab() {
  CaptureGrabbed = false;
  TGtkWindow* w = Find(Capture);
  if (!w || !gtk_widget_get_mapped(w->Area)) return;
  // Every pointer event goes to the grab window, in its own coordinates
  // (owner_events false), as the layer's capture expects.
  GdkGrabStatus status = gdk_seat_grab(gdk_display_get_default_seat(Display), gtk_widget_get_window(w->Area),
                                       GDK_SEAT_CAPABILITY_ALL_POINTING, FALSE, nullptr, nullptr, nullptr, nullptr);
  CaptureGrabbed = status == GDK_GRAB_SUCCESS;
}

bool TGtkContext::WindowManaged() const {
  GdkScreen* screen = gdk_display_get_default_screen(Display);
  return GDK_IS_X11_SCREEN(screen) && gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string("_NET_WM_STATE_MAXIMIZED_VERT"));
}

// Outside an input event GTK stamps the request with the last input's time, 0 before any
// input, which a manager that prevents focus stealing reads as "now" when it gets to it: on a
// busy machine that can be after the user's next key, and the box that key opens is then refused
// the keys. The server's time of the request orders it before that key and lets it through as
// "now" did.
void PresentWindow(GtkWidget* window) {
  guint32 time = gtk_get_current_event_time();
  GdkWindow* gdkWindow = gtk_widget_get_window(window);
  if (time == GDK_CURRENT_TIME && gdkWindow && GDK_IS_X11_WINDOW(gdkWindow)) time = gdk_x11_get_server_time(gdkWindow);
  gtk_window_present_with_time(GTK_WINDOW(window), time);
}

// Popups and fixed-size windows take their size from the drawing area's
// request; resizable ones from the window's size, so the user can shrink them.
void ApplyGeometry(TGtkWindow& w, const TRect& client) {
  int width = std::max(1, client.Width());
  int height = std::max(1, client.Height());
  if (w.Traits.Kind == TWindowKind::Popup || !w.Traits.Resizable) gtk_widget_set_size_request(w.Area, width, height);
  // GTK moves a shown window at once but resizes it at its next layout: the
  // window would be configured twice, first with the old size at the new
  // place. One request for both goes first; GTK's own then change nothing.
  if (gtk_widget_get_mapped(w.Window))
    gdk_window_move_resize(gtk_widget_get_window(w.Window), client.Left, client.Top, width, height);
  gtk_window_resize(GTK_WINDOW(w.Window), width, height);
  gtk_window_move(GTK_WINDOW(w.Window), client.Left, client.Top);
  w.Client = client;
}

namespace {
void DestroyImage(TGtkWindow& w) {
  if (w.Image) cairo_surface_destroy(w.Image);
  w.Image = nullptr;
}

// Shown unless hidden or (managed by the backend itself) minimized.
void ApplyMapping(TGtkContext& c, TGtkWindow& w) {
  bool shown = w.Visible && !(w.State == TWindowMode::Minimized && !c.WindowManaged());
  if (shown) {
    gtk_widget_show(w.Window);
  } else {
    gtk_widget_hide(w.Window);
  }
}

TRect WorkAreaAt(TGtkContext& c, const TRect& r) {
  GdkMonitor* m = gdk_display_get_monitor_at_point(c.Display, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  if (!m) m = gdk_display_get_primary_monitor(c.Display);
  if (!m) return r;
  GdkRectangle a;
  gdk_monitor_get_workarea(m, &a);
  return Bounds(a.x, a.y, a.width, a.height);
}

// The icon every window shows; a picture GDK cannot read is left out.
void SetDefaultIcon(const std::vector<std::string_view>& pngs) {
  GList* icons = nullptr;
  for (std::string_view png : pngs) {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
    if (!loader) break;
    const bool read = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(png.data()), png.size(), nullptr);
    if (gdk_pixbuf_loader_close(loader, nullptr) && read) {
      if (GdkPixbuf* icon = gdk_pixbuf_loader_get_pixbuf(loader)) icons = g_list_append(icons, g_object_ref(icon));
    }
    g_object_unref(loader);
  }
  if (!icons) return;
  gtk_window_set_default_icon_list(icons);
  g_list_free_full(icons, g_object_unref);
}

// What the window manager offers on a window. One that lacks a function names the functions it
// has and, decorated, the frame's parts that go with them: the title and the border always, a
// button only for a function it has.
void ApplyFunctions(GdkWindow* window, const TWindowTraits& traits) {
  if (traits.Resizable && traits.Minimizable && traits.Closable) return;
  int functions = GDK_FUNC_MOVE;
  int decorations = GDK_DECOR_BORDER | GDK_DECOR_TITLE;
  if (traits.Resizable) {
    functions |= GDK_FUNC_RESIZE | GDK_FUNC_MAXIMIZE;
    decorations |= GDK_DECOR_RESIZEH | GDK_DECOR_MAXIMIZE;
  }
  if (traits.Minimizable) {
    functions |= GDK_FUNC_MINIMIZE;
    decorations |= GDK_DECOR_MINIMIZE;
  }
  if (traits.Closable) {
    functions |= GDK_FUNC_CLOSE;
    decorations |= GDK_DECOR_MENU;
  }
  gdk_window_set_functions(window, GdkWMFunction(functions));
  if (traits.Decorated) gdk_window_set_decorations(window, GdkWMDecoration(decorations));
}

void DrawImage(TGtkWindow& w, const TRect& r) {
  GdkWindow* gw = gtk_widget_get_window(w.Area);
  if (!gw || !w.Image || !gtk_widget_get_mapped(w.Area)) return;
  cairo_rectangle_int_t rect{r.Left, r.Top, r.Width(), r.Height()};
  cairo_region_t* region = cairo_region_create_rectangle(&rect);
  GdkDrawingContext* dc = gdk_window_begin_draw_frame(gw, region);
  cairo_t* cr = gdk_drawing_context_get_cairo_context(dc);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, w.Image, 0, 0);
  cairo_paint(cr);
  gdk_window_end_draw_frame(gw, dc);
  cairo_region_destroy(region);
}

// What PrepareGtkEnvironment took out of the environment for GDK: the desktop's start-up
// notification id.
struct TGtkEnvironment {
  bool Prepared = false;
  std::string StartupId;
};

TGtkEnvironment& Environment() {
  static TGtkEnvironment environment;
  return environment;
}
}  // namespace

// --- The backend --------------------------------------------------------------

// Every window is drawn by the layer's own rasterizer, so GDK's probe of OpenGL when it opens
// the display (it loads the GL stack with its shader compiler) buys nothing: GDK_GL tells it
// so, unless the user set GDK_GL. GDK takes the desktop's start-up notification id out of the
// environment when it opens the display; it is taken out here instead and handed to GDK then.
void PrepareGtkEnvironment() {
  TGtkEnvironment& e = Environment();
  if (e.Prepared) return;
  e.Prepared = true;
  SetOwnEnvironmentVariable("GDK_GL", "disable");
  const char* startupId = getenv("DESKTOP_STARTUP_ID");
  if (startupId && *startupId) e.StartupId = TakeEnvironmentVariable("DESKTOP_STARTUP_ID");
}

TGtkBackend::TGtkBackend(const TGtkProgram& program) : context_(std::make_unique<TGtkContext>()) {
  // Menus and hints are placed in screen coordinates, which only X offers.
  // Said once: GDK keeps a copy of the list each time and frees none.
  static const bool x11Only = (gdk_set_allowed_backends("x11"), true);
  (void)x11Only;
  // The instance name before GTK starts, which takes the class from it unless told.
  if (!program.Name.empty()) g_set_prgname(program.Name.c_str());
  PrepareGtkEnvironment();
  if (!gtk_init_check(nullptr, nullptr)) throw Exception("Cannot open the display");
  if (!program.Class.empty()) gdk_set_program_class(program.Class.c_str());
  context_->Display = gdk_display_get_default();
  // What GDK would have read from the environment: the first window it maps ends the desktop's
  // start-up notification.
  const std::string startupId = std::exchange(Environment().StartupId, std::string());
  if (!startupId.empty() && g_utf8_validate(startupId.c_str(), -1, nullptr))
    gdk_x11_display_set_startup_notification_id(context_->Display, startupId.c_str());
  SetDefaultIcon(program.IconPngs);
}

TGtkBackend::~TGtkBackend() {
  TGtkContext& c = *context_;
  if (c.Capture) ReleaseCapture();
  for (auto& [id, w] : c.Windows) {
    gtk_widget_destroy(w->Window);
    DestroyImage(*w);
  }
  c.Windows.clear();
  FreeCursors(c);
  gdk_display_flush(c.Display);
}

void TGtkBackend::SetHost(IBackendHost* host) { context_->Host = host; }

void TGtkBackend::CreateWindow(TWindowId window, const TWindowTraits& traits) {
  TGtkContext& c = *context_;
  auto w = std::make_unique<TGtkWindow>();
  w->Context = &c;
  w->Id = window;
  w->Traits = traits;
  w->Client = traits.Bounds;
  w->NormalClient = traits.Bounds;
  bool popup = traits.Kind == TWindowKind::Popup;
  GtkWindow* gw = GTK_WINDOW(gtk_window_new(popup ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL));
  w->Window = GTK_WIDGET(gw);
  w->Area = gtk_drawing_area_new();
  gtk_container_add(GTK_CONTAINER(gw), w->Area);
  gtk_widget_show(w->Area);
  gtk_window_set_title(gw, traits.Title.c_str());
  // Positions name the client area, inside any frame the window manager adds.
  gtk_window_set_gravity(gw, GDK_GRAVITY_STATIC);
  if (popup) {
    gtk_window_set_type_hint(gw, GDK_WINDOW_TYPE_HINT_POPUP_MENU);
    gtk_window_set_accept_focus(gw, FALSE);
    gtk_window_set_focus_on_map(gw, FALSE);
  } else {
    gtk_window_set_decorated(gw, traits.Decorated);
    gtk_window_set_resizable(gw, traits.Resizable);
    gtk_window_set_skip_taskbar_hint(gw, !traits.ShowInTaskbar);
    if (!traits.Icon.empty()) ApplyIcon(gw, traits.Icon);
  }
  gtk_window_set_keep_above(gw, traits.Topmost);
  if (TGtkWindow* owner = c.Find(traits.Owner)) gtk_window_set_transient_for(gw, GTK_WINDOW(owner->Window));
  ApplyGeometry(*w, traits.Bounds);
  ConnectWindowSignals(*w);
  gtk_widget_realize(w->Area);
  if (!popup) ApplyFunctions(gtk_widget_get_window(w->Window), traits);
  c.Windows[window] = std::move(w);
}

void TGtkBackend::DestroyWindow(TWindowId window) {
  TGtkContext& c = *context_;
  auto it = c.Windows.find(window);
  if (it == c.Windows.end()) return;
  if (c.Capture == window) ReleaseCapture();
  std::unique_ptr<TGtkWindow> w = std::move(it->second);
  c.Windows.erase(it);
  gtk_widget_destroy(w->Window);
  DestroyImage(*w);
}

void TGtkBackend::SetTitle(TWindowId window, const std::string& title) {
  gtk_window_set_title(GTK_WINDOW(context_->Get(window).Window), title.c_str());
}

void TGtkBackend::SetIcon(TWindowId window, const std::vector<TIconImage>& icon) {
  TGtkWindow& w = context_->Get(window);
  if (w.Traits.Kind == TWindowKind::Normal) ApplyIcon(GTK_WINDOW(w.Window), icon);
}

void TGtkBackend::SetBounds(TWindowId window, const TRect& client) {
  TGtkWindow& w = context_->Get(window);
  w.NormalClient = client;
  if (w.State == TWindowMode::Normal) ApplyGeometry(w, client);
}

void TGtkBackend::SetState(TWindowId window, TWindowMode state) {
  TGtkContext& c = *context_;
  TGtkWindow& w = c.Get(window);
  if (w.State == state || w.Traits.Kind == TWindowKind::Popup) return;
  GtkWindow* gw = GTK_WINDOW(w.Window);
  if (c.WindowManaged()) {
    // The window manager carries it out and reports through window-state-event.
    w.Requested = state;
    if (w.State == TWindowMode::Minimized) gtk_window_deiconify(gw);
    if (state == TWindowMode::Maximized) gtk_window_maximize(gw);
    if (state == TWindowMode::Minimized) gtk_window_iconify(gw);
    if (state == TWindowMode::Normal && w.State == TWindowMode::Maximized) gtk_window_unmaximize(gw);
    return;
  }
  w.State = state;
  if (state == TWindowMode::Maximized) ApplyGeometry(w, WorkAreaAt(c, w.NormalClient));
  if (state == TWindowMode::Normal) ApplyGeometry(w, w.NormalClient);
  ApplyMapping(c, w);
  TRect client = w.Client;
  c.Deliver([&](IBackendHost& host) { host.Configured(window, client, state); });
  c.RethrowPending();
}

void TGtkBackend::SetVisible(TWindowId window, bool visible, bool activate) {
  TGtkContext& c = *context_;
  TGtkWindow& w = c.Get(window);
  w.Visible = visible;
  if (!visible && c.Capture == window) ReleaseCapture();
  bool normal = w.Traits.Kind == TWindowKind::Normal;
  if (normal) gtk_window_set_focus_on_map(GTK_WINDOW(w.Window), activate);
  ApplyMapping(c, w);
  if (visible && activate && normal) PresentWindow(w.Window);
}

void TGtkBackend::SetEnabled(TWindowId window, bool enabled) { context_->Get(window).Enabled = enabled; }

void TGtkBackend::SetModal(TWindowId window, bool modal) {
  // _NET_WM_STATE_MODAL, without GTK's own grab: the layer routes input itself.
  gdk_window_set_modal_hint(gtk_widget_get_window(context_->Get(window).Window), modal);
}

void TGtkBackend::Activate(TWindowId window) {
  TGtkWindow& w = context_->Get(window);
  if (w.Traits.Kind != TWindowKind::Normal || !gtk_widget_get_visible(w.Window)) return;
  PresentWindow(w.Window);
}

void TGtkBackend::SetShape(TWindowId window, const std::vector<TRect>& shape) {
  TGtkWindow& w = context_->Get(window);
  cairo_region_t* region = nullptr;
  if (!shape.empty()) {
    region = cairo_region_create();
    for (const TRect& r : shape) {
      if (IsRectEmpty(r)) continue;
      cairo_rectangle_int_t rect{r.Left, r.Top, r.Width(), r.Height()};
      cairo_region_union_rectangle(region, &rect);
    }
  }
  gtk_widget_shape_combine_region(w.Window, region);
  gtk_widget_input_shape_combine_region(w.Window, region);
  if (region) cairo_region_destroy(region);
  // GDK hands a top-level window's shape to the X server only as it paints the window in its
  // frame cycle, which Present bypasses, and a shape that only takes away gives it nothing to
  // paint: a window shaped after its first paint would stay whole on the screen. A redraw from
  // the image last presented carries the shape at the next frame.
  gtk_widget_queue_draw(w.Area);
}

void TGtkBackend::Present(TWindowId window, const TPixels& surface, const TRect& area) {
  TGtkWindow& w = context_->Get(window);
  if (surface.Width <= 0 || surface.Height <= 0 || !surface.Bits) return;
  if (!w.Image || cairo_image_surface_get_width(w.Image) != surface.Width ||
      cairo_image_surface_get_height(w.Image) != surface.Height) {
    DestroyImage(w);
    w.Image = gdk_window_create_similar_image_surface(gtk_widget_get_window(w.Area), CAIRO_FORMAT_RGB24,
                                                      surface.Width, surface.Height, 1);
    if (cairo_surface_status(w.Image) != CAIRO_STATUS_SUCCESS) {
      DestroyImage(w);
      return;
    }
  }
  TRect r;
  if (!IntersectRect(r, area, Rect(0, 0, surface.Width, surface.Height))) return;
  // The one copy: rows into the memory the X server reads from. The image
  // is flushed first, which waits until the server has read the last frame.
  cairo_surface_flush(w.Image);
  std::uint8_t* dst = cairo_image_surface_get_data(w.Image);
  const std::ptrdiff_t dstStride = cairo_image_surface_get_stride(w.Image);
  const std::size_t rowBytes = std::size_t(r.Width()) * 4;
  for (int y = r.Top; y < r.Bottom; ++y) {
    std::memcpy(dst + y * dstStride + std::ptrdiff_t(r.Left) * 4,
                surface.Bits + std::ptrdiff_t(y) * surface.Stride + std::ptrdiff_t(r.Left) * 4, rowBytes);
  }
  cairo_surface_mark_dirty_rectangle(w.Image, r.Left, r.Top, r.Width(), r.Height());
  DrawImage(w, r);
  gdk_display_flush(context_->Display);
}

void TGtkBackend::SetCursor(TWindowId window, const TCursorImage& cursor) {
  TGtkWindow& w = context_->Get(window);
  gdk_window_set_cursor(gtk_widget_get_window(w.Area), CursorFor(*context_, cursor));
}

void TGtkBackend::SetCapture(TWindowId window) {
  TGtkContext& c = *context_;
  if (!c.Find(window)) return;
  if (c.Capture == window && c.CaptureGrabbed) return;
  c.Capture = window;
  c.TryGrab();
}

void TGtkBackend::ReleaseCapture() {
  TGtkContext& c = *context_;
  if (c.CaptureGrabbed) gdk_seat_ungrab(gdk_display_get_default_seat(c.Display));
  c.Capture = 0;
  c.CaptureGrabbed = false;
}

void TGtkBackend::AcceptFiles(TWindowId window, bool accept) {
  TGtkWindow& w = context_->Get(window);
  if (w.AcceptsFiles == accept) return;
  w.AcceptsFiles = accept;
  if (accept) {
    static GtkTargetEntry uriList{const_cast<gchar*>("text/uri-list"), 0, 0};
    // No highlight: GTK would draw it over our pixels.
    gtk_drag_dest_set(w.Area, GtkDestDefaults(GTK_DEST_DEFAULT_MOTION | GTK_DEST_DEFAULT_DROP), &uriList, 1,
                      GdkDragAction(GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK));
  } else {
    gtk_drag_dest_unset(w.Area);
  }
}

std::vector<TMonitorInfo> TGtkBackend::Monitors() {
  std::vector<TMonitorInfo> out;
  GdkDisplay* d = context_->Display;
  int n = gdk_display_get_n_monitors(d);
  GdkMonitor* primary = gdk_display_get_primary_monitor(d);
  for (int i = 0; i < n; ++i) {
    GdkMonitor* m = gdk_display_get_monitor(d, i);
    GdkRectangle g;
    GdkRectangle a;
    gdk_monitor_get_geometry(m, &g);
    gdk_monitor_get_workarea(m, &a);
    TMonitorInfo info;
    info.Bounds = Bounds(g.x, g.y, g.width, g.height);
    info.WorkArea = Bounds(a.x, a.y, a.width, a.height);
    info.Primary = primary ? m == primary : i == 0;
    out.push_back(info);
  }
  return out;
}

TPoint TGtkBackend::CursorPos() {
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(context_->Display));
  int x = 0;
  int y = 0;
  if (pointer) gdk_device_get_position(pointer, nullptr, &x, &y);
  return Point(x, y);
}

std::vector<TKeyInput> TGtkBackend::HeldKeys() {
  // The server's key map: a bit per key code, set while the key is down.
  char down[32];
  XQueryKeymap(gdk_x11_display_get_xdisplay(context_->Display), down);
  GdkKeymap* keymap = gdk_keymap_get_for_display(context_->Display);
  std::vector<TKeyInput> held;
  for (guint code = 0; code < 256; ++code) {
    if (!(down[code / 8] >> (code % 8) & 1)) continue;
    // Named as a key event names the key: by its symbol without modifiers.
    guint keyval = 0;
    if (!gdk_keymap_translate_keyboard_state(keymap, code, GdkModifierType(0), 0, &keyval, nullptr, nullptr,
                                             nullptr))
      continue;
    const TKeyTranslation t = TranslateKeyval(keyval, keyval);
    if (!t.VirtualKey) continue;
    TKeyInput key;
    key.VirtualKey = t.VirtualKey;
    key.Keypad = t.Keypad;
    key.RightSide = t.RightSide;
    held.push_back(key);
  }
  return held;
}

bool TGtkBackend::RunFileDialog(const TFileDialogRequest& request, TFileDialogResult& result) {
  return RunGtkFileDialog(*context_, request, result);
}

TMessageAnswer TGtkBackend::RunMessageBox(const TMessageBoxRequest& request) {
  return RunGtkMessageBox(*context_, request);
}

void TGtkBackend::Beep() { gdk_display_beep(context_->Display); }

void TGtkBackend::WaitForEvents(int timeoutMs) {
  TGtkContext& c = *context_;
  const std::uint64_t deliveries = c.Deliveries;
  if (c.Woken.exchange(false)) return;
  bool expired = false;
  GSource* timer = nullptr;
  if (timeoutMs >= 0) {
    // GLib rounds a wait up to the next millisecond: timers are never early.
    timer = g_timeout_source_new(guint(timeoutMs));
    g_source_set_callback(
        timer,
        [](gpointer flag) -> gboolean {
          *static_cast<bool*>(flag) = true;
          return G_SOURCE_REMOVE;
        },
        &expired, nullptr);
    g_source_attach(timer, nullptr);
  }
  while (c.Deliveries == deliveries && !expired && !c.Woken.load() && !c.Pending) g_main_context_iteration(nullptr, TRUE);
  if (timer) {
    g_source_destroy(timer);
    g_source_unref(timer);
  }
  c.Woken.store(false);
  c.RethrowPending();
}

void TGtkBackend::Wake() {
  context_->Woken.store(true);
  g_main_context_wakeup(nullptr);
}

void TGtkBackend::PollEvents() {
  TGtkContext& c = *context_;
  // A native dialog's loop delivers the events itself.
  if (c.Polling || c.NativeLoops) return;
  c.Polling = true;
  // Bounded: a source that is always ready cannot keep the program here.
  for (int i = 0; i < 64 && !c.Pending && g_main_context_iteration(nullptr, FALSE); ++i) {
  }
  c.Polling = false;
  c.RethrowPending();
}

void TGtkBackend::Sync() { gdk_display_sync(context_->Display); }
