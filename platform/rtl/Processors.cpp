#include "platform/rtl/Processors.h"

#include <sched.h>

#include <algorithm>
#include <fstream>
#include <sstream>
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

// The numbers of a small file, blank-separated; empty when it cannot be read.
std::vector<std::string> Words(const std::string& File) {
  std::ifstream in(File);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

Int64 Number(const std::string& Word) {
  try {
    std::size_t used = 0;
    const long long v = std::stoll(Word, &used);
    return used == Word.size() ? v : -1;
  } catch (const std::exception&) {
    return -1;
  }
}

// Quota over period rounded up; 0 for none.
Integer Processors(Int64 Quota, Int64 Period) {
  if (Quota <= 0 || Period <= 0) return 0;
  return Integer(std::clamp<Int64>((Quota + Period - 1) / Period, 1, 1 << 20));
}

// The quota a group's folder sets: cgroup v2's "QUOTA PERIOD" ("max" for none), or v1's two files.
Integer FolderLimit(const std::string& Folder, bool Version2) {
  if (Version2) {
    const std::vector<std::string> w = Words(Folder + "/cpu.max");
    return w.size() == 2 ? Processors(Number(w[0]), Number(w[1])) : 0;
  }
  const std::vector<std::string> quota = Words(Folder + "/cpu.cfs_quota_us");
  const std::vector<std::string> period = Words(Folder + "/cpu.cfs_period_us");
  return quota.size() == 1 && period.size() == 1 ? Processors(Number(quota[0]), Number(period[0])) : 0;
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
