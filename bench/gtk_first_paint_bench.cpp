// Open to first paint: the time from starting a viewer on a 6000 x 4000 picture until its window
// shows the picture, for pixolen and its peers feh, nsxiv and eog, on the same X server in the
// same run. A viewer's time ends at the first look at the screen (a one-pixel grab, about every
// millisecond) whose pixel at the centre of its new window has the colour of the picture's
// centre (FirstPaint/VIEWER/png: the finished picture). The viewer is stopped there; its peak
// resident memory until then is the counter peak_rss_MB. Each viewer runs once to warm the file
// cache and its settings, then each case five times; the median counts.
//
// For pixolen two more times: FirstPicture/pixolen/png ends at the first grab that shows any of
// the picture: the centre has left the empty view's grey toward the picture's centre colour (a
// frame of the opening transition counts); EmptyWindow/pixolen starts it without a picture and
// ends when its window shows the empty view's grey. The table at the end sets them beside the
// peers' first paint.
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
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// After the standard headers: Xlib's macros (None, Bool, Status) would break other names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

constexpr std::uint32_t kCentreColour = 0x20C040;  // 0xRRGGBB
// pixolen's view before a picture: the background of its first-run settings.
constexpr std::uint32_t kEmptyViewColour = 0x808080;
// Levels a viewer's scaling and blending may lose (feh's comes one level short).
constexpr int kTolerance = 2;
constexpr double kGiveUpSeconds = 20;
constexpr double kPsdTrySeconds = 8;
constexpr int kRepetitions = 5;
// pixolen's opening transition.
constexpr double kTransitionMs = 300;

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

  // The pixel at the centre of the largest new shown window, as 0xRRGGBB; -1 while there is none.
  std::int64_t CentrePixel(const std::set<Window>& before) {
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
    if (best < 64 * 64) return -1;
    XImage* image =
        XGetImage(x_, DefaultRootWindow(x_), chosen.x + chosen.width / 2, chosen.y + chosen.height / 2, 1, 1,
                  AllPlanes, ZPixmap);
    if (!image) return -1;
    const std::uint32_t pixel = std::uint32_t(XGetPixel(image, 0, 0)) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
  }

 private:
  Display* x_;
};

int Channel(std::uint32_t colour, int shift) { return int(colour >> shift & 0xFF); }

bool Near(std::uint32_t pixel, std::uint32_t colour) {
  for (int shift : {0, 8, 16})
    if (std::abs(Channel(pixel, shift) - Channel(colour, shift)) > kTolerance) return false;
  return true;
}

// A blend of the empty view and the picture's centre that is not the empty view any more.
bool OnTheWayToCentre(std::uint32_t pixel) {
  for (int shift : {0, 8, 16}) {
    const int c = Channel(pixel, shift), a = Channel(kEmptyViewColour, shift), b = Channel(kCentreColour, shift);
    if (c < std::min(a, b) - kTolerance || c > std::max(a, b) + kTolerance) return false;
  }
  return !Near(pixel, kEmptyViewColour);
}

// What ends a measurement.
enum class TMark { EmptyView, AnyOfThePicture, FinishedPicture };

bool Reached(TMark mark, std::int64_t pixel) {
  if (pixel < 0) return false;
  switch (mark) {
    case TMark::EmptyView: return Near(std::uint32_t(pixel), kEmptyViewColour);
    case TMark::AnyOfThePicture: return OnTheWayToCentre(std::uint32_t(pixel)) || Near(std::uint32_t(pixel), kCentreColour);
    case TMark::FinishedPicture: return Near(std::uint32_t(pixel), kCentreColour);
  }
  return false;
}

// Stops the viewer; its peak resident memory in MB.
double Stop(pid_t pid) {
  kill(pid, SIGTERM);
  rusage usage{};
  bool ended = false;
  for (int i = 0; i < 200 && !ended; ++i) {
    ended = wait4(pid, nullptr, WNOHANG, &usage) == pid;
    if (!ended) usleep(10000);
  }
  if (!ended) {
    kill(pid, SIGKILL);
    wait4(pid, nullptr, 0, &usage);
  }
  return double(usage.ru_maxrss) / 1024;
}

struct TOutcome {
  double Seconds = -1;  // negative when the mark was not reached within the limit
  double PeakMB = 0;
};

// Starts the viewer on picture (none when empty) and waits for mark on its new window.
TOutcome OpenTo(const TViewer& viewer, const std::string& picture, TMark mark, double limit) {
  TOutcome outcome;
  TScreen screen;
  if (!screen.Open()) return outcome;
  const std::set<Window> before = screen.TopLevels();
  std::vector<std::string> argv = viewer.Command;
  if (!picture.empty()) argv.push_back(picture);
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
  if (spawned != 0) return outcome;
  const timespec pause{0, 1000000};
  for (;;) {
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    if (Reached(mark, screen.CentrePixel(before))) {
      outcome.Seconds = elapsed;
      break;
    }
    if (elapsed > limit || waitpid(pid, nullptr, WNOHANG) == pid) break;
    nanosleep(&pause, nullptr);
  }
  outcome.PeakMB = Stop(pid);
  return outcome;
}

// One unmeasured start of each viewer before its first case: the file in the cache, the
// viewer's first-run settings written.
void WarmUp(const TViewer& viewer) {
  static std::set<std::string> warm;
  if (warm.insert(viewer.Name).second) OpenTo(viewer, Pictures().Png, TMark::FinishedPicture, kGiveUpSeconds);
}

void Measure(benchmark::State& state, const TViewer& viewer, const std::string& picture, TMark mark, double limit,
             const char* failure) {
  WarmUp(viewer);
  for (auto _ : state) {
    const TOutcome outcome = OpenTo(viewer, picture, mark, limit);
    if (outcome.Seconds < 0) {
      state.SkipWithError(failure);
      break;
    }
    state.SetIterationTime(outcome.Seconds);
    state.counters["peak_rss_MB"] = outcome.PeakMB;
  }
}

void FirstPaint(benchmark::State& state, const TViewer& viewer, bool psd) {
  const double limit = psd && viewer.Name != "pixolen" ? kPsdTrySeconds : kGiveUpSeconds;
  Measure(state, viewer, psd ? Pictures().Psd : Pictures().Png, TMark::FinishedPicture, limit,
          psd ? "does not show PSD files" : "did not show the picture");
}

// Keeps the median of every case for the table.
class TTableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      // A case run once has no aggregates: its one time stands for the median.
      if (r.error_occurred) {
        skipped_[r.run_name.function_name] = true;
      } else if (r.aggregate_name == "median" || r.aggregate_name.empty()) {
        medians_[r.run_name.function_name] = r.GetAdjustedRealTime();
        auto peak = r.counters.find("peak_rss_MB");
        if (peak != r.counters.end()) peaks_[r.run_name.function_name] = peak->second;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintTable() const {
    std::printf("\nOpen to first paint, 6000 x 4000, median of 5 (ms; ratio = the peer's time / pixolen's)\n");
    std::printf("%-8s %10s %8s %10s %8s %12s\n", "viewer", "PNG", "ratio", "PSD", "ratio", "peak MB PNG");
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
      auto peak = peaks_.find("FirstPaint/" + v.Name + "/png");
      if (peak != peaks_.end()) std::printf(" %12.0f", peak->second);
      std::printf("\n");
    }
    std::printf("(\"no\": the viewer did not show the picture within %.0f s: it does not open PSD files)\n",
                kPsdTrySeconds);
    std::printf("\npixolen beside the peers' first paint (PNG; ratio = pixolen's time / the peer's)\n");
    PrintAgainstPeers("first picture", "FirstPicture/pixolen/png", 0);
    PrintAgainstPeers("finished picture", "FirstPaint/pixolen/png", kTransitionMs);
    auto empty = medians_.find("EmptyWindow/pixolen");
    if (empty != medians_.end()) std::printf("%-17s %6.0f ms  (start without a picture)\n", "empty window", empty->second);
  }

 private:
  // ours against each peer's first paint plus allowance milliseconds.
  void PrintAgainstPeers(const char* what, const std::string& ours, double allowance) const {
    auto o = medians_.find(ours);
    if (o == medians_.end()) return;
    std::printf("%-17s %6.0f ms", what, o->second);
    for (const char* peer : {"feh", "nsxiv"}) {
      auto p = medians_.find(std::string("FirstPaint/") + peer + "/png");
      if (p == medians_.end()) continue;
      if (allowance > 0)
        std::printf("  %s + %.0f ms: %.2f", peer, allowance, o->second / (p->second + allowance));
      else
        std::printf("  %s: %.2f", peer, o->second / p->second);
    }
    std::printf("\n");
  }

  std::map<std::string, double> medians_;
  std::map<std::string, double> peaks_;
  std::map<std::string, bool> skipped_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!TScreen().Open()) {
    std::fprintf(stderr, "gtk_first_paint_bench: needs an X display\n");
    return 1;
  }
  const auto add = [](const std::string& name, std::function<void(benchmark::State&)> run, int repetitions) {
    auto* b = benchmark::RegisterBenchmark(name.c_str(), std::move(run));
    b->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    if (repetitions > 1) b->Repetitions(repetitions)->ReportAggregatesOnly(true);
  };
  const TViewer& pixolen = Viewers().front();
  add("EmptyWindow/pixolen",
      [&pixolen](benchmark::State& s) {
        Measure(s, pixolen, "", TMark::EmptyView, kGiveUpSeconds, "did not show its window");
      },
      kRepetitions);
  add("FirstPicture/pixolen/png",
      [&pixolen](benchmark::State& s) {
        Measure(s, pixolen, Pictures().Png, TMark::AnyOfThePicture, kGiveUpSeconds, "did not show the picture");
      },
      kRepetitions);
  for (const TViewer& v : Viewers()) {
    for (bool psd : {false, true})
      add("FirstPaint/" + v.Name + (psd ? "/psd" : "/png"), [&v, psd](benchmark::State& s) { FirstPaint(s, v, psd); },
          psd && v.Name != "pixolen" ? 1 : kRepetitions);
  }
  TTableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintTable();
  benchmark::Shutdown();
  return 0;
}
