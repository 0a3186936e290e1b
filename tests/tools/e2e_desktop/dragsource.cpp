// dragsource [--title TITLE] ITEM...: a small GTK window of another program that offers its items
// as text/uri-list when dragged from, so a drop reaches the viewer through real XDND. An item
// starting with "file:" goes as it stands (a URI of another host, say); any other is a file name,
// made absolute and turned into a file URI. The window fills 160 x 120 pixels at the top left of
// the screen; a drag started anywhere in it carries every item. It prints "began" when a drag has
// begun, "accepted" when the window under the pointer takes it, and "ended" when it has ended.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
std::vector<std::string> uris;

void OnDragDataGet(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer) {
  std::vector<gchar*> list;
  for (std::string& uri : uris) list.push_back(uri.data());
  list.push_back(nullptr);
  gtk_selection_data_set_uris(data, list.data());
}

void Say(const char* what) {
  std::printf("%s\n", what);
  std::fflush(stdout);
}

void OnActionChanged(GdkDragContext*, GdkDragAction action, gpointer) {
  if (action != 0) Say("accepted");
}

void OnDragBegin(GtkWidget*, GdkDragContext* context, gpointer) {
  g_signal_connect(context, "action-changed", G_CALLBACK(OnActionChanged), nullptr);
  Say("began");
}

void OnDragEnd(GtkWidget*, GdkDragContext*, gpointer) { Say("ended"); }

std::string UriOf(const char* item) {
  if (std::strncmp(item, "file:", 5) == 0) return item;
  gchar* absolute = g_canonicalize_filename(item, nullptr);
  gchar* uri = g_filename_to_uri(absolute, nullptr, nullptr);
  std::string result = uri ? uri : "";
  g_free(uri);
  g_free(absolute);
  return result;
}
}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  const char* title = "Drag source";
  int first = 1;
  if (argc > 2 && std::strcmp(argv[1], "--title") == 0) {
    title = argv[2];
    first = 3;
  }
  for (int i = first; i < argc; ++i) uris.push_back(UriOf(argv[i]));
  if (uris.empty()) {
    std::fprintf(stderr, "usage: dragsource [--title TITLE] FILE|URI...\n");
    return 2;
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), title);
  gtk_window_set_default_size(GTK_WINDOW(window), 160, 120);
  gtk_window_move(GTK_WINDOW(window), 0, 0);
  GtkWidget* box = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(window), box);
  gtk_container_add(GTK_CONTAINER(box), gtk_label_new("drag me"));
  static GtkTargetEntry uriList{const_cast<gchar*>("text/uri-list"), 0, 0};
  gtk_drag_source_set(box, GDK_BUTTON1_MASK, &uriList, 1, GDK_ACTION_COPY);
  g_signal_connect(box, "drag-data-get", G_CALLBACK(OnDragDataGet), nullptr);
  g_signal_connect(box, "drag-begin", G_CALLBACK(OnDragBegin), nullptr);
  g_signal_connect(box, "drag-end", G_CALLBACK(OnDragEnd), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
