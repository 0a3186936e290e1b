/*
 * Starts the desktop opener as a child process, gives numbers to clipboard format names, and keeps
 * a process-wide table of dropped file lists keyed by handle. CreateDropHandle adds an entry when
 * a drop arrives, the DragQuery functions read it under the table's mutex, and DragFinish removes
 * it. DragAcceptFiles keeps the per-window style bit and tells the backend one answer per
 * top-level window.
 */
#include "platform/controls/Shell.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/controls/ControlTypes.h"
#include "platform/controls/TopLevel.h"
#include "platform/controls/WinControl.h"
#include "platform/controls/WindowSystem.h"
#include "platform/rtl/Environment.h"
#include "platform/rtl/SysUtils.h"

// Spawns xdg-open directly, found through PATH, with no shell in between. A failed spawn maps
// ENOMEM to SE_ERR_OOM, EACCES to SE_ERR_ACCESSDENIED and any other error to SE_ERR_FNF. The 42
// returned on success is above 32, the range that means the opener was started.
HINSTANCE ShellExecute(HWND, const std::string& operation, const std::string& file, const std::string&,
                       const std::string&, int) {
  if (!operation.empty() && !SameText(operation, "open")) return SE_ERR_NOASSOC;
  if (file.empty()) return SE_ERR_FNF;
  std::string target = file[0] == '-' ? "./" + file : file;
  std::string program = "xdg-open";
  char* argv[] = {program.data(), target.data(), nullptr};
  // The opener and what it starts get the user's environment, not what the program set for itself.
  std::vector<char*> environment = EnvironmentForPrograms();
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environment.data());
  if (rc != 0) return rc == ENOMEM ? SE_ERR_OOM : rc == EACCES ? SE_ERR_ACCESSDENIED : SE_ERR_FNF;
  // The opener runs on its own; a waiter collects it when it ends.
  std::thread([pid] {
    int status = 0;
    // The wait is retried after EINTR, so an interrupted wait still reaps the child instead of
    // leaving it as a zombie.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return 42;
}

// Names are uppercased to make the keys, so "Rich Text" and "RICH TEXT" share one id. The first
// new name gets 0xC000 and the next 0xC001. An empty name gets 0 and never enters the table.
UINT RegisterClipboardFormat(const std::string& name) {
  static std::mutex lock;
  static std::map<std::string, UINT> formats;
  if (name.empty()) return 0;
  std::lock_guard<std::mutex> guard(lock);
  std::string key = UpperCase(name);
  auto it = formats.find(key);
  if (it != formats.end()) return it->second;
  UINT id = 0xC000 + UINT(formats.size());
  formats[key] = id;
  return id;
}

namespace {
struct TDrop {
  std::vector<std::string> Files;
  TPoint Point;
};

struct TDropTable {
  std::mutex Lock;
  std::map<HDROP, TDrop> Drops;
  // Handles start at 1 and only count up, so 0 is never a valid drop.
  HDROP Next = 1;
};

TDropTable& Drops() {
  static TDropTable table;
  return table;
}
}  // namespace

HDROP CreateDropHandle(const std::vector<std::string>& files, TPoint point) {
  TDropTable& t = Drops();
  std::lock_guard<std::mutex> lock(t.Lock);
  HDROP h = t.Next++;
  t.Drops[h] = TDrop{files, point};
  return h;
}

// With a buffer, the return value is the number of characters copied, not the length of the name.
// Example: a 7-character name with size 4 copies 3 characters plus the ending 0 and returns 3.
UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size) {
  TDropTable& t = Drops();
  std::lock_guard<std::mutex> lock(t.Lock);
  auto it = t.Drops.find(drop);
  if (it == t.Drops.end()) return 0;
  const auto& files = it->second.Files;
  if (index == 0xFFFFFFFFu) return UINT(files.size());
  if (index >= files.size()) return 0;
  const std::string& name = files[index];
  if (!buffer) return UINT(name.size());
  if (size == 0) return 0;
  UINT n = std::min<UINT>(UINT(name.size()), size - 1);
  name.copy(buffer, n);
  buffer[n] = 0;
  return n;
}

// Asks for the length first, then copies with one extra place for the ending 0, so no character is
// cut.
std::string DragQueryFileName(HDROP drop, UINT index) {
  UINT n = DragQueryFile(drop, index, nullptr, 0);
  std::string s(n, '\0');
  if (n) DragQueryFile(drop, index, s.data(), n + 1);
  return s;
}

bool DragQueryPoint(HDROP drop, TPoint* point) {
  TDropTable& t = Drops();
  std::lock_guard<std::mutex> lock(t.Lock);
  auto it = t.Drops.find(drop);
  if (it == t.Drops.end()) return false;
  if (point) *point = it->second.Point;
  return true;
}

void DragFinish(HDROP drop) {
  TDropTable& t = Drops();
  std::lock_guard<std::mutex> lock(t.Lock);
  t.Drops.erase(drop);
}

// The style bit is set even when the top-level window has no backend side yet; in that case the
// backend is told nothing.
void DragAcceptFiles(HWND window, bool accept) {
  TWinControl* c = WindowSystem().ControlOf(window);
  if (!c) return;
  std::uint32_t ex = c->WindowExStyle();
  c->SetWindowExStyle(accept ? (ex | WS_EX_ACCEPTFILES) : (ex & ~std::uint32_t(WS_EX_ACCEPTFILES)));
  TWinControl* top = c->TopLevel();
  if (!top->TopLevelData() || !WindowSystem().Backend()) return;
  // The window system asks per top-level window; any accepting window in it will do.
  bool any = false;
  // Walks depth-first over the whole tree of windowed controls, counting only windows whose handle
  // already exists.
  std::vector<TWinControl*> stack{top};
  while (!stack.empty()) {
    TWinControl* w = stack.back();
    stack.pop_back();
    if (w->HandleAllocated() && (w->WindowExStyle() & WS_EX_ACCEPTFILES)) any = true;
    for (int i = 0; i < w->ControlCount(); ++i)
      if (auto* child = dynamic_cast<TWinControl*>(w->Controls(i))) stack.push_back(child);
  }
  WindowSystem().Backend()->AcceptFiles(top->Handle(), any);
}
