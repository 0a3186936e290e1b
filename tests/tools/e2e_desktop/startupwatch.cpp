// Prints the startup-notification messages sent on the X display, one a line, as they
// arrive ("new: ID=... ", "remove: ID=..."): a launcher's and a program's side of the
// startup sequence a desktop shows as a busy cursor or a task-bar entry.
#include <X11/Xlib.h>

#include <cstdio>
#include <map>
#include <string>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "startupwatch: cannot open the display\n");
    return 1;
  }
  const Atom begin = XInternAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
  const Atom more = XInternAtom(display, "_NET_STARTUP_INFO", False);
  // The messages go to the root window with PropertyChangeMask.
  XSelectInput(display, DefaultRootWindow(display), PropertyChangeMask);
  XSync(display, False);
  std::printf("watching\n");
  std::fflush(stdout);
  // A message comes in pieces of 20 bytes from one sender window, ended by a zero byte.
  std::map<Window, std::string> pending;
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != ClientMessage || event.xclient.format != 8) continue;
    const XClientMessageEvent& m = event.xclient;
    if (m.message_type != begin && m.message_type != more) continue;
    std::string& text = pending[m.window];
    if (m.message_type == begin) text.clear();
    for (int i = 0; i < 20; ++i) {
      if (m.data.b[i] == 0) {
        std::printf("%s\n", text.c_str());
        std::fflush(stdout);
        pending.erase(m.window);
        break;
      }
      text += m.data.b[i];
    }
  }
}
