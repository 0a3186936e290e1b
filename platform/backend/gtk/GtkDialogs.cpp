// The native file chooser and message boxes. Both run GTK's own modal loop;
// while they do, the host is pumped every few milliseconds so the program's
// timers, posted messages and painting go on behind them.
#include <fnmatch.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/backend/gtk/GtkContext.h"

namespace {
constexpr guint kPumpMs = 5;

class TNativeLoop {
 public:
  explicit TNativeLoop(TGtkContext& c) : c_(c) {
    ++c_.NativeLoops;
    source_ = g_timeout_add(kPumpMs, &TNativeLoop::Tick, &c_);
  }
  ~TNativeLoop() {
    g_source_remove(source_);
    --c_.NativeLoops;
  }
  TNativeLoop(const TNativeLoop&) = delete;
  TNativeLoop& operator=(const TNativeLoop&) = delete;

 private:
  static gboolean Tick(gpointer context) {
    static_cast<TGtkContext*>(context)->Deliver([](IBackendHost& host) { host.Pump(); });
    return G_SOURCE_CONTINUE;
  }
  TGtkContext& c_;
  guint source_ = 0;
};

GtkWindow* OwnerOf(TGtkContext& c, TWindowId owner) {
  TGtkWindow* w = c.Find(owner);
  return w ? GTK_WINDOW(w->Window) : nullptr;
}

// Under a window manager, a dialog that opens while its owner has the keys takes them once it
// is on the screen. A manager that prevents focus stealing decides on the map, against the
// newest input the owner saw: a key held down repeats into the owner while the dialog is on its
// way, and the dialog, stamped with the key that opened it, is refused. Brought forward with the
// server's time once mapped, it is newer than any of those repeats. Without a manager the owner
// keeps the X focus and GTK's modal grab hands the dialog its keys; focused itself, the dialog
// would leave the focus to the root window when it closes.
gboolean TakeKeysOnMap(GtkWidget* dialog, GdkEvent*, gpointer context) {
  GtkWindow* owner = gtk_window_get_transient_for(GTK_WINDOW(dialog));
  if (static_cast<TGtkContext*>(context)->WindowManaged() && owner && gtk_window_is_active(owner) &&
      !gtk_window_is_active(GTK_WINDOW(dialog)))
    PresentWindow(dialog);
  return FALSE;
}

// Holds a new dialog: if its owner destroys it while it runs, the object
// stays valid until FinishDialog. Once mapped it takes the keys from its owner.
GtkWidget* HoldDialog(TGtkContext& c, GtkWidget* dialog) {
  g_object_ref(dialog);
  g_signal_connect(dialog, "map-event", G_CALLBACK(TakeKeysOnMap), &c);
  return dialog;
}

gint RunDialog(TGtkContext& c, GtkWidget* dialog) {
  TNativeLoop loop(c);
  return gtk_dialog_run(GTK_DIALOG(dialog));
}

// The owner takes the focus back, as a window manager would give it (and
// without one nobody else does).
void FinishDialog(TGtkContext& c, GtkWidget* dialog, TWindowId owner) {
  gtk_widget_destroy(dialog);
  g_object_unref(dialog);
  if (TGtkWindow* w = c.Find(owner); w && gtk_widget_get_visible(w->Window)) PresentWindow(w->Window);
  c.RethrowPending();
}

// File patterns match names with case ignored, as the program's filters expect.
gboolean MatchPatterns(const GtkFileFilterInfo* info, gpointer data) {
  if (!info->display_name) return FALSE;
  for (const std::string& p : *static_cast<const std::vector<std::string>*>(data)) {
    if (p == "*.*" || fnmatch(p.c_str(), info->display_name, FNM_CASEFOLD) == 0) return TRUE;
  }
  return FALSE;
}

void DeletePatterns(gpointer data) { delete static_cast<std::vector<std::string>*>(data); }
}  // namespace

bool RunGtkFileDialog(TGtkContext& c, const TFileDialogRequest& request, TFileDialogResult& result) {
  const bool save = request.Save;
  std::string title = !request.Title.empty() ? request.Title : save ? "Save As" : "Open";
  GtkWidget* dialog = HoldDialog(c, gtk_file_chooser_dialog_new(
      title.c_str(), OwnerOf(c, request.Owner), save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN,
      "_Cancel", GTK_RESPONSE_CANCEL, save ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr));
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  gtk_file_chooser_set_select_multiple(chooser, request.MultiSelect);
  // The dialog component asks about overwriting itself.
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, FALSE);

  std::vector<GtkFileFilter*> filters;
  for (const TFileFilter& f : request.Filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, f.Description.c_str());
    gtk_file_filter_add_custom(filter, GTK_FILE_FILTER_DISPLAY_NAME, MatchPatterns,
                               new std::vector<std::string>(f.Patterns), DeletePatterns);
    gtk_file_chooser_add_filter(chooser, filter);
    filters.push_back(filter);
  }
  if (request.FilterIndex >= 1 && std::size_t(request.FilterIndex) <= filters.size())
    gtk_file_chooser_set_filter(chooser, filters[std::size_t(request.FilterIndex - 1)]);

  // A file name with a folder opens in that folder; a bare one in the initial folder.
  std::string folder = request.InitialDir;
  std::string name = request.FileName;
  if (std::size_t slash = name.rfind('/'); slash != std::string::npos) {
    if (slash > 0) folder = name.substr(0, slash);
    name = name.substr(slash + 1);
  }
  if (!folder.empty()) gtk_file_chooser_set_current_folder(chooser, folder.c_str());
  if (!name.empty()) {
    if (save) {
      gtk_file_chooser_set_current_name(chooser, name.c_str());
    } else if (!folder.empty()) {
      gtk_file_chooser_set_filename(chooser, (folder + "/" + name).c_str());
    }
  }

  const bool ok = RunDialog(c, dialog) == GTK_RESPONSE_ACCEPT;
  if (ok) {
    GSList* names = gtk_file_chooser_get_filenames(chooser);
    for (GSList* i = names; i; i = i->next) {
      result.Files.emplace_back(static_cast<const char*>(i->data));
      g_free(i->data);
    }
    g_slist_free(names);
    GtkFileFilter* current = gtk_file_chooser_get_filter(chooser);
    auto it = std::find(filters.begin(), filters.end(), current);
    if (it != filters.end()) result.FilterIndex = int(it - filters.begin()) + 1;
  }
  FinishDialog(c, dialog, request.Owner);
  return ok && !result.Files.empty();
}

TMessageAnswer RunGtkMessageBox(TGtkContext& c, const TMessageBoxRequest& request) {
  static const std::vector<TMessageAnswer> kButtons[] = {
      {TMessageAnswer::Ok},
      {TMessageAnswer::Ok, TMessageAnswer::Cancel},
      {TMessageAnswer::Abort, TMessageAnswer::Retry, TMessageAnswer::Ignore},
      {TMessageAnswer::Yes, TMessageAnswer::No, TMessageAnswer::Cancel},
      {TMessageAnswer::Yes, TMessageAnswer::No},
      {TMessageAnswer::Retry, TMessageAnswer::Cancel},
  };
  static const char* const kLabels[] = {"", "_OK", "_Cancel", "_Abort", "_Retry", "_Ignore", "_Yes", "_No"};
  const std::vector<TMessageAnswer>& buttons = kButtons[int(request.Buttons)];
  GtkMessageType type = GTK_MESSAGE_OTHER;
  switch (request.Icon) {
    case TMessageIcon::Error: type = GTK_MESSAGE_ERROR; break;
    case TMessageIcon::Question: type = GTK_MESSAGE_QUESTION; break;
    case TMessageIcon::Warning: type = GTK_MESSAGE_WARNING; break;
    case TMessageIcon::Information: type = GTK_MESSAGE_INFO; break;
    case TMessageIcon::None: break;
  }
  GtkWidget* dialog = HoldDialog(
      c, gtk_message_dialog_new(OwnerOf(c, request.Owner), GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                type, GTK_BUTTONS_NONE, "%s", request.Text.c_str()));
  gtk_window_set_title(GTK_WINDOW(dialog), request.Caption.c_str());
  for (TMessageAnswer a : buttons) gtk_dialog_add_button(GTK_DIALOG(dialog), kLabels[int(a)], int(a));
  const TMessageAnswer byDefault =
      buttons[std::size_t(std::clamp(request.DefaultButton, 0, int(buttons.size()) - 1))];
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), int(byDefault));
  // As with the system's boxes, only a box with Cancel or a lone OK can be
  // closed without choosing a button.
  const bool hasCancel = std::find(buttons.begin(), buttons.end(), TMessageAnswer::Cancel) != buttons.end();
  const bool closable = hasCancel || buttons.size() == 1;
  gtk_window_set_deletable(GTK_WINDOW(dialog), closable);
  TMessageAnswer answer = hasCancel ? TMessageAnswer::Cancel : closable ? buttons.front() : byDefault;
  for (;;) {
    gint response = RunDialog(c, dialog);
    if (response > 0) {
      answer = TMessageAnswer(response);
      break;
    }
    // Destroyed with its owner, or closed where that is allowed.
    if (closable || response == GTK_RESPONSE_NONE || c.Pending) break;
  }
  FinishDialog(c, dialog, request.Owner);
  return answer;
}
