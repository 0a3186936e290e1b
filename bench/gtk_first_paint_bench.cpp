// Open to first paint: the time from starting a viewer on a 6000 x 4000 picture until its window
// shows the picture, for pixolen and its peers feh, nsxiv and eog, on the same X server in the
// same run. A viewer's time ends at the first look at the screen (a one-pixel grab, about every
// millisecond) whose pixel at the centre of its new window has the colour of the picture's
// centre. Each case runs once to warm the file cache and the viewer's settings, then five times;
// the median counts. The table at the end gives each peer's time over pixolen's.
//
// Every viewer fits the picture to its window (feh is asked to with --scale-down) and starts in a
// home folder of its own. The pictures are made with ImageMagick: a plasma cloud (to be decoded
// like a photograph) with a solid block at the centre. None of the peers opens PSD files; they
// are tried once each and the table says so.
//
// Needs an X display without a window manager; bench/run.sh starts a private Xvfb.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

// After the standard headers: Xlib's macros (None, Bool, Status) would break other names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

constexpr std::uint32_t kCentreColour = 0x20C040;  // 0xRRGGBB
constexpr double kGiveUpSeconds = 20;
constexpr double kPsdTrySeconds = 8;

using Clock = std::chrono::steady_clock;

int Run(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The pictures, made once in a temporary folder.
struct TPictures {
  std::string Folder;
  std::string Png;
  std::string Psd;
  TPictures() {
    char tmpl[] = "/tmp/pixolen-first-paint-XXXXXX";
    Folder = mkdtemp(tmpl);
    Png = Folder + "/picture.png";
    Psd = Folder + "/picture.psd";
    const std::string block = "rectangle 2400,1600 3599,2399";
    if (Run({"convert", "-size", "6000x4000", "-seed", "7", "plasma:tomato-steelblue", "-fill", "#20C040", "-draw",
             block, "-define", "png:exclude-chunks=date,time,tIME", "-strip", "PNG24:" + Png}) != 0 ||
        Run({"convert", Png, "-type", "TrueColor", Psd}) != 0) {
      std::fprintf(stderr, "gtk_first_paint_bench: ImageMagick's convert failed\n");
      std::exit(1);
    }
  }
  ~TPictures() {
    std::error_code ec;
    std::filesystem::remove_all(Folder, ec);
  }
};

TPictures& Pictures() {
  static TPictures pictures;
  return pictures;
}

struct TViewer {
  std::string Name;
  std::vector<std::string> Command;  // the picture's path is added last
};

const std::vector<TViewer>& Viewers() {
  static const std::vector<TViewer> viewers = {
      {"pixolen", {PIXOLEN_EXE}}, {"feh", {"feh", "--scale-down"}}, {"nsxiv", {"nsxiv"}}, {"eog", {"eog"}}};
  return viewers;
}

// The environment a viewer starts with: a home folder of its own, settings kept in memory.
std::vector<std::string> Environment(const std::string& viewer) {
  const std::string home = Pictures().Folder + "/home-" + viewer;
  std::filesystem::create_directories(home);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("HOME=", 0) == 0 || entry.rfind("XDG_", 0) == 0) continue;
    env.push_back(entry);
  }
  env.push_back("HOME=" + home);
  env.push_back("GSETTINGS_BACKEND=memory");
  env.push_back("NO_AT_BRIDGE=1");
  return env;
}

class TScreen {
 public:
  TScreen() : x_(XOpenDisplay(nullptr)) {}
  ~TScreen() {
    if (x_) XCloseDisplay(x_);
  }
  bool Open() const { return x_ != nullptr; }

  std::set<Window> TopLevels() {
    std::set<Window> windows;
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(x_, DefaultRootWindow(x_), &root, &parent, &children, &count)) {
      windows.insert(children, children + count);
      if (children) XFree(children);
    }
    return windows;
  }

  // True when the largest new shown window has the colour at its centre, give or take the two
  // levels a viewer's scaling may lose (feh's comes one level short).
  bool CentreShows(const std::set<Window>& before, std::uint32_t colour) {
    int best = 0;
    XWindowAttributes chosen{};
    for (Window w : TopLevels()) {
      XWindowAttributes a;
      if (before.count(w) || !XGetWindowAttributes(x_, w, &a) || a.map_state != IsViewable) continue;
      if (a.width * a.height > best) {
        best = a.width * a.height;
        chosen = a;
      }
    }
    if (best < 64 * 64) return false;
    XImage* image =
        XGetImage(x_, DefaultRootWindow(x_), chosen.x + chosen.width / 2, chosen.y + chosen.height / 2, 1, 1,
                  AllPlanes, ZPixmap);
    if (!image) return false;
    const std::uint32_t pixel = std::uint32_t(XGetPixel(image, 0, 0)) & 0xFFFFFF;
    XDestroyImage(image);
    for (int shift : {0, 8, 16}) {
      const int a = int(pixel >> shift & 0xFF), b = int(colour >> shift & 0xFF);
      if (std::abs(a - b) > 2) return false;
    }
    return true;
  }

 private:
  Display* x_;
};

void Stop(pid_t pid) {
  kill(pid, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    usleep(10000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// Seconds until the viewer showed the picture; a negative value when it did not within limit.
double OpenToFirstPaint(const TViewer& viewer, const std::string& picture, double limit) {
  TScreen screen;
  if (!screen.Open()) return -1;
  const std::set<Window> before = screen.TopLevels();
  std::vector<std::string> argv = viewer.Command;
  argv.push_back(picture);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> env = Environment(viewer.Name);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  const Clock::time_point start = Clock::now();
  pid_t pid;
  const int spawned = posix_spawnp(&pid, args[0], &quiet, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&quiet);
  if (spawned != 0) return -1;
  double seconds = -1;
  const timespec pause{0, 1000000};
  for (;;) {
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    if (screen.CentreShows(before, kCentreColour)) {
      seconds = elapsed;
      break;
    }
    if (elapsed > limit || waitpid(pid, nullptr, WNOHANG) == pid) break;
    nanosleep(&pause, nullptr);
  }
  Stop(pid);
  return seconds;
}

void FirstPaint(benchmark::State& state, const TViewer& viewer, bool psd) {
  const std::string picture = psd ? Pictures().Psd : Pictures().Png;
  const double limit = psd && viewer.Name != "pixolen" ? kPsdTrySeconds : kGiveUpSeconds;
  for (auto _ : state) {
    const double seconds = OpenToFirstPaint(viewer, picture, limit);
    if (seconds < 0) {
      state.SkipWithError(psd ? "does not show PSD files" : "did not show the picture");
      break;
    }
    state.SetIterationTime(seconds);
  }
}

// Keeps the median of every case for the table.
class TTableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      // A case run once has no aggregates: its one time stands for the median.
      if (r.error_occurred) skipped_[r.run_name.function_name] = true;
      else if (r.aggregate_name == "median" || r.aggregate_name.empty())
        medians_[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintTable() const {
    std::printf("\nOpen to first paint, 6000 x 4000, median of 5 (ms; ratio = the peer's time / pixolen's)\n");
    std::printf("%-8s %10s %8s %10s %8s\n", "viewer", "PNG", "ratio", "PSD", "ratio");
    for (const TViewer& v : Viewers()) {
      std::printf("%-8s", v.Name.c_str());
      for (const char* format : {"png", "psd"}) {
        const std::string name = "FirstPaint/" + v.Name + "/" + format;
        const std::string ours = std::string("FirstPaint/pixolen/") + format;
        auto m = medians_.find(name), p = medians_.find(ours);
        if (m == medians_.end()) {
          std::printf(" %10s %8s", skipped_.count(name) ? "no" : "-", "");
        } else if (p == medians_.end() || v.Name == "pixolen") {
          std::printf(" %10.0f %8s", m->second, "");
        } else {
          std::printf(" %10.0f %8.2f", m->second, m->second / p->second);
        }
      }
      std::printf("\n");
    }
    std::printf("(\"no\": the viewer did not show the picture within %.0f s: it does not open PSD files)\n",
                kPsdTrySeconds);
  }

 private:
  std::map<std::string, double> medians_;
  std::map<std::string, bool> skipped_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!TScreen().Open()) {
    std::fprintf(stderr, "gtk_first_paint_bench: needs an X display\n");
    return 1;
  }
  for (const TViewer& v : Viewers()) {
    // One unmeasured start: the file in the cache, the viewer's first-run settings written.
    OpenToFirstPaint(v, Pictures().Png, kGiveUpSeconds);
    for (bool psd : {false, true}) {
      auto* b = benchmark::RegisterBenchmark(("FirstPaint/" + v.Name + (psd ? "/psd" : "/png")).c_str(),
                                             [&v, psd](benchmark::State& s) { FirstPaint(s, v, psd); });
      b->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
      if (psd && v.Name != "pixolen") continue;
      b->Repetitions(5)->ReportAggregatesOnly(true);
    }
  }
  TTableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintTable();
  benchmark::Shutdown();
  return 0;
}
