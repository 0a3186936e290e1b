#include "platform/controls/Hooks.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/rtl/Threads.h"

namespace {
struct THookEntry {
  HHOOK Id;
  int Type;
  DWORD Thread;
  HOOKPROC Proc;
  bool Removed = false;
};

// Chains per thread, newest last. An unhooked entry is only marked while a
// chain runs, so a hook that removes itself still reaches the older ones; the
// marked entries go when no chain runs any more.
struct THookTable {
  std::mutex Lock;
  std::map<DWORD, std::vector<std::shared_ptr<THookEntry>>> Chains;
  HHOOK NextId = 1;
  int Running = 0;
};

void Purge(THookTable& t) {
  for (auto& [thread, chain] : t.Chains)
    chain.erase(std::remove_if(chain.begin(), chain.end(), [](const auto& e) { return e->Removed; }), chain.end());
}

THookTable& Table() {
  static THookTable table;
  return table;
}

// The entry that runs after `from` on the chain: the next older live one.
std::shared_ptr<THookEntry> NextOlder(DWORD thread, int type, HHOOK from) {
  THookTable& t = Table();
  std::lock_guard<std::mutex> lock(t.Lock);
  auto it = t.Chains.find(thread);
  if (it == t.Chains.end()) return nullptr;
  auto& chain = it->second;
  int i = int(chain.size()) - 1;
  if (from) {
    while (i >= 0 && chain[std::size_t(i)]->Id != from) --i;
    --i;
  }
  for (; i >= 0; --i) {
    const auto& e = chain[std::size_t(i)];
    if (!e->Removed && e->Type == type) return e;
  }
  return nullptr;
}
}  // namespace

HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, std::uintptr_t, DWORD threadId) {
  if (idHook != WH_KEYBOARD || !proc) return 0;
  THookTable& t = Table();
  std::lock_guard<std::mutex> lock(t.Lock);
  auto e = std::make_shared<THookEntry>();
  e->Id = t.NextId++;
  e->Type = idHook;
  e->Thread = threadId ? threadId : GetCurrentThreadId();
  e->Proc = std::move(proc);
  t.Chains[e->Thread].push_back(e);
  return e->Id;
}

bool UnhookWindowsHookEx(HHOOK hook) {
  THookTable& t = Table();
  std::lock_guard<std::mutex> lock(t.Lock);
  for (auto& [thread, chain] : t.Chains) {
    auto it = std::find_if(chain.begin(), chain.end(), [&](const auto& e) { return e->Id == hook && !e->Removed; });
    if (it != chain.end()) {
      (*it)->Removed = true;
      if (t.Running == 0) Purge(t);
      return true;
    }
  }
  return false;
}

namespace {
// The hook running on this thread: CallNextHookEx goes on from it, whatever
// handle the caller passes, as the window system does.
thread_local std::shared_ptr<THookEntry> running;

LRESULT RunHook(const std::shared_ptr<THookEntry>& e, int code, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<THookEntry> outer = running;
  running = e;
  struct TRestore {
    std::shared_ptr<THookEntry>& Slot;
    std::shared_ptr<THookEntry> Old;
    ~TRestore() { Slot = Old; }
  } restore{running, outer};
  return e->Proc(code, wParam, lParam);
}
}  // namespace

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  DWORD thread = GetCurrentThreadId();
  int type = WH_KEYBOARD;
  HHOOK from = hook;
  if (running) {
    from = running->Id;
    type = running->Type;
  } else {
    THookTable& t = Table();
    std::lock_guard<std::mutex> lock(t.Lock);
    for (auto& [th, chain] : t.Chains)
      for (auto& e : chain)
        if (e->Id == hook) {
          thread = e->Thread;
          type = e->Type;
        }
  }
  // Without a running hook or a known handle there is nothing after it.
  if (!from) return 0;
  std::shared_ptr<THookEntry> next = NextOlder(thread, type, from);
  return next ? RunHook(next, code, wParam, lParam) : 0;
}

LRESULT CallHookChain(int idHook, int code, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<THookEntry> first = NextOlder(GetCurrentThreadId(), idHook, 0);
  if (!first) return 0;
  THookTable& t = Table();
  {
    std::lock_guard<std::mutex> lock(t.Lock);
    ++t.Running;
  }
  struct TDone {
    THookTable& T;
    ~TDone() {
      std::lock_guard<std::mutex> lock(T.Lock);
      if (--T.Running == 0) Purge(T);
    }
  } done{t};
  return RunHook(first, code, wParam, lParam);
}
