#include "platform/rtl/Processors.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace {

std::vector<std::string> Split(const std::string& Text, char Separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(Text);
  while (std::getline(in, part, Separator)) parts.push_back(part);
  return parts;
}

bool HasToken(const std::string& List, const std::string& Token) {
  const std::vector<std::string> tokens = Split(List, ',');
  return std::find(tokens.begin(), tokens.end(), Token) != tokens.end();
}

// A path of the mount table, whose blanks and backslashes are written as \ooo.
std::string Unescaped(const std::string& Path) {
  const auto octal = [&](std::size_t At) { return At < Path.size() && Path[At] >= '0' && Path[At] <= '7'; };
  std::string out;
  for (std::size_t i = 0; i < Path.size(); ++i) {
    if (Path[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
      out += char((Path[i + 1] - '0') * 64 + (Path[i + 2] - '0') * 8 + (Path[i + 3] - '0'));
      i += 3;
    } else {
      out += Path[i];
    }
  }
  return out;
}

// A small file's text; empty when it cannot be read.
std::string Text(const std::string& File) {
  std::ifstream in(File);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  return text.str();
}

// Word as a number from Least to Most, written in decimal digits only (no sign, no blanks);
// -1 when it is not one.
Int64 Number(std::string_view Word, Int64 Least, Int64 Most) {
  if (Word.empty() || Word.find_first_not_of("0123456789") != std::string_view::npos) return -1;
  Int64 v = -1;
  const std::from_chars_result read = std::from_chars(Word.data(), Word.data() + Word.size(), v);
  return read.ec == std::errc() && v >= Least && v <= Most ? v : -1;
}

// The ranges the kernel takes, in microseconds: a period of 1 ms to 1 s, a quota of 1 ms up to
// its largest runtime (2^44 - 1).
constexpr Int64 LeastPeriod = 1000, MostPeriod = 1000000, LeastQuota = 1000, MostQuota = (Int64(1) << 44) - 1;

// Quota over period rounded up, both in the kernel's ranges; 0 (no limit) for anything else.
Integer Processors(std::string_view Quota, std::string_view Period) {
  const Int64 quota = Number(Quota, LeastQuota, MostQuota), period = Number(Period, LeastPeriod, MostPeriod);
  if (quota < 0 || period < 0) return 0;
  return Integer(std::min<Int64>(quota / period + (quota % period != 0), 1 << 20));
}

// A file's one line, its newline taken off; empty when it holds more.
std::string_view Line(std::string_view Text) {
  if (!Text.empty() && Text.back() == '\n') Text.remove_suffix(1);
  return Text.find('\n') == std::string_view::npos ? Text : std::string_view();
}

// The quota a group's folder sets: cgroup v2's "QUOTA PERIOD" ("max" for none), or v1's quota
// ("-1" for none) and period in two files. Anything the kernel would not write there (a sign,
// another blank, a value out of its ranges) sets none.
Integer FolderLimit(const std::string& Folder, bool Version2) {
  if (Version2) {
    const std::string text = Text(Folder + "/cpu.max");
    const std::string_view line = Line(text);
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos || line.substr(0, blank) == "max") return 0;
    return Processors(line.substr(0, blank), line.substr(blank + 1));
  }
  const std::string quota = Text(Folder + "/cpu.cfs_quota_us"), period = Text(Folder + "/cpu.cfs_period_us");
  return Processors(Line(quota), Line(period));
}

Integer Tighter(Integer A, Integer B) { return A == 0 ? B : B == 0 ? A : std::min(A, B); }

// The tightest quota from the group's folder up to the mount point.
Integer LimitUpFrom(std::string Folder, const std::string& MountPoint, bool Version2) {
  Integer limit = 0;
  for (;;) {
    limit = Tighter(limit, FolderLimit(Folder, Version2));
    if (Folder.size() <= MountPoint.size()) return limit;
    Folder.erase(Folder.rfind('/'));
  }
}

}  // namespace

Integer CgroupProcessorLimit(const std::string& MountInfoFile, const std::string& CgroupFile) {
  // The process's group in the v2 hierarchy ("0::PATH") and in the v1 hierarchy with "cpu".
  std::string unified, cpu;
  bool hasUnified = false, hasCpu = false;
  std::ifstream groups(CgroupFile);
  for (std::string line; std::getline(groups, line);) {
    const std::size_t first = line.find(':'), second = line.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    const std::string controllers = line.substr(first + 1, second - first - 1), path = line.substr(second + 1);
    if (line.compare(0, first, "0") == 0 && controllers.empty()) {
      unified = path;
      hasUnified = true;
    } else if (HasToken(controllers, "cpu")) {
      cpu = path;
      hasCpu = true;
    }
  }
  Integer limit = 0;
  std::ifstream mounts(MountInfoFile);
  for (std::string line; std::getline(mounts, line);) {
    // ID PARENT DEVICE ROOT MOUNTPOINT OPTIONS [OPTIONAL...] - TYPE SOURCE SUPEROPTIONS
    const std::vector<std::string> f = Split(line, ' ');
    const auto dash = std::find(f.begin(), f.end(), "-");
    if (f.size() < 5 || dash == f.end() || f.end() - dash < 4) continue;
    const std::string& type = dash[1];
    const bool version2 = type == "cgroup2" && hasUnified;
    if (!version2 && !(type == "cgroup" && hasCpu && HasToken(dash[3], "cpu"))) continue;
    const std::string root = Unescaped(f[3]), mountPoint = Unescaped(f[4]);
    const std::string& path = version2 ? unified : cpu;
    std::string below;
    if (root == "/")
      below = path == "/" ? "" : path;
    else if (path == root || path.rfind(root + "/", 0) == 0)
      below = path.substr(root.size());
    else
      continue;
    limit = Tighter(limit, LimitUpFrom(mountPoint + below, mountPoint, version2));
  }
  return limit;
}

Integer UsableProcessorCount() {
  cpu_set_t mask;
  Integer count = 0;
  if (::sched_getaffinity(0, sizeof mask, &mask) == 0) count = CPU_COUNT(&mask);
  if (count < 1) count = Integer(std::max(1u, std::thread::hardware_concurrency()));
  return std::max(1, Tighter(count, CgroupProcessorLimit("/proc/self/mountinfo", "/proc/self/cgroup")));
}
