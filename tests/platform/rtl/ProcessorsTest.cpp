// The processors a process may use: its affinity mask, and the CPU quotas of its control groups
// read from mount tables and group lists of both cgroup versions, built in a temporary folder.
#include "platform/rtl/Processors.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {

// Missing parent folders are created first; the stream is a temporary, so it is closed and the
// text is on disk when the statement ends.
void WriteText(const std::string& Path, const std::string& Text) {
  std::filesystem::create_directories(std::filesystem::path(Path).parent_path());
  std::ofstream(Path) << Text;
}

}  // namespace

// Pinned to one processor and to three, the count follows the mask (and any quota of the
// machine's own groups); the mask is given back after.
TEST(Processors, TheAffinityMaskBoundsTheCount) {
  // The current mask serves both to list usable processor numbers and to restore it after each
  // pinned run.
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  std::vector<int> cpus;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &all)) cpus.push_back(c);
  // The quota of the process's real groups, read once; 0 or less is treated as no quota below.
  const Integer quota = CgroupProcessorLimit("/proc/self/mountinfo", "/proc/self/cgroup");
  for (const std::size_t pinned : {std::size_t(1), std::size_t(3), cpus.size()}) {
    // Sizes above the number of usable processors are skipped.
    if (pinned > cpus.size()) continue;
    SCOPED_TRACE(std::to_string(pinned) + " processors");
    cpu_set_t some;
    CPU_ZERO(&some);
    for (std::size_t i = 0; i < pinned; ++i) CPU_SET(cpus[i], &some);
    ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
    const Integer count = UsableProcessorCount();
    // The full mask is restored before comparing, so later runs and tests are not left pinned.
    EXPECT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    // For example, 3 pinned processors under a quota of 2 give 2; with no quota the count is the
    // pinned number.
    EXPECT_EQ(count, quota > 0 ? std::min(Integer(pinned), quota) : Integer(pinned));
  }
}

TEST(Processors, TheTightestQuotaOfTheGroupAndTheGroupsAboveIt) {
  TempDir dir;
  // The v1 folder's name holds a blank, which the mount line writes as "\040" like the kernel
  // does, so the reader must undo that escape to find the files.
  const std::string v2 = dir.File("unified"), v1 = dir.File("cpu dir");
  const std::string v2Mount = "30 20 0:27 / " + v2 + " rw - cgroup2 cgroup2 rw\n";
  const std::string v1Mount = "31 20 0:28 / " + dir.File("cpu\\040dir") + " rw - cgroup cgroup rw,cpu,cpuacct\n";
  // Counts are quota over period, rounded up: 250000 / 100000 = 2.5 gives 3, 50000 / 100000 gives
  // 1. A parent's quota of 1 beats the child's 3; "max" and -1 mean none, and 0 means no limit.
  // With the mount's root at "/a", group "/a/b" lives at the mount point plus "/b", and a group
  // outside that root is not found. Only a v1 hierarchy mounted with the cpu controller counts.
  const struct {
    const char* Name;
    std::string MountInfo, Groups;
    std::vector<std::pair<std::string, std::string>> Files;
    Integer Expected;
  } cases[] = {
      {"v2: the group's own quota, rounded up", v2Mount, "0::/a/b\n", {{v2 + "/a/b/cpu.max", "250000 100000\n"}}, 3},
      {"v2: a tighter quota above",
       v2Mount,
       "0::/a/b\n",
       {{v2 + "/a/b/cpu.max", "250000 100000\n"}, {v2 + "/a/cpu.max", "100000 100000\n"}},
       1},
      {"v2: no quota", v2Mount, "0::/a/b\n", {{v2 + "/a/b/cpu.max", "max 100000\n"}}, 0},
      {"v2: the mount shows a group below the hierarchy's root",
       "30 20 0:27 /a " + v2 + " rw - cgroup2 cgroup2 rw\n",
       "0::/a/b\n",
       {{v2 + "/b/cpu.max", "50000 100000\n"}},
       1},
      {"v2: the process's group is not under the mount",
       "30 20 0:27 /elsewhere " + v2 + " rw - cgroup2 cgroup2 rw\n",
       "0::/a/b\n",
       {{v2 + "/b/cpu.max", "50000 100000\n"}},
       0},
      {"v1: quota over period, in a folder whose name holds a blank",
       v1Mount,
       "4:memory:/x\n3:cpu,cpuacct:/g\n0::/\n",
       {{v1 + "/g/cpu.cfs_quota_us", "150000\n"}, {v1 + "/g/cpu.cfs_period_us", "100000\n"}},
       2},
      {"v1: quota -1 is none",
       v1Mount,
       "3:cpu,cpuacct:/g\n",
       {{v1 + "/g/cpu.cfs_quota_us", "-1\n"}, {v1 + "/g/cpu.cfs_period_us", "100000\n"}},
       0},
      {"both versions: the tighter",
       v2Mount + v1Mount,
       "3:cpu,cpuacct:/g\n0::/a\n",
       {{v1 + "/g/cpu.cfs_quota_us", "400000\n"},
        {v1 + "/g/cpu.cfs_period_us", "100000\n"},
        {v2 + "/a/cpu.max", "300000 100000\n"}},
       3},
      {"a v1 hierarchy without the cpu controller",
       "31 20 0:28 / " + v1 + " rw - cgroup cgroup rw,memory\n",
       "4:memory:/g\n",
       {{v1 + "/g/cpu.cfs_quota_us", "100000\n"}, {v1 + "/g/cpu.cfs_period_us", "100000\n"}},
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Both trees are removed first so one case's files never leak into the next.
    std::filesystem::remove_all(v2);
    std::filesystem::remove_all(v1);
    for (const auto& [path, text] : c.Files) WriteText(path, text);
    WriteText(dir.File("mountinfo"), c.MountInfo);
    WriteText(dir.File("cgroup"), c.Groups);
    // The two tables are read from the given paths instead of those under /proc.
    EXPECT_EQ(CgroupProcessorLimit(dir.File("mountinfo"), dir.File("cgroup")), c.Expected);
  }
  // Missing tables set no limit.
  EXPECT_EQ(CgroupProcessorLimit(dir.File("missing"), dir.File("missing too")), 0);
}

// A quota file holding what the kernel never writes there sets no limit: values out of 64 bits or
// of the kernel's ranges (a period of 1 ms to 1 s, a quota of 1 ms to 2^44 - 1 microseconds),
// signs, other blanks, other numerals. The largest quota the kernel takes still gives a count.
TEST(Processors, AQuotaTheKernelWouldNotWriteSetsNoLimit) {
  // Each rejected value must give 0. 17592186044415 over 1000 is about 17.6 billion, yet 1 << 20
  // is expected, so the count is capped there; "1000 1000" gives 1.
  TempDir dir;
  const std::string v2 = dir.File("unified"), v1 = dir.File("cpu");
  // Both hierarchies stay mounted for every case; the group list written below names only the
  // version whose files the case fills, so each case tests one version alone.
  WriteText(dir.File("mountinfo"), "30 20 0:27 / " + v2 + " rw - cgroup2 cgroup2 rw\n31 20 0:28 / " + v1 +
                                       " rw - cgroup cgroup rw,cpu,cpuacct\n");
  const struct {
    const char* Name;
    std::string CpuMax, Quota, Period;  // cgroup v2's cpu.max, or v1's two files
    Integer Expected;
  } cases[] = {
      {"v2: the largest quota of 64 bits", "9223372036854775807 100000\n", "", "", 0},
      {"v2: the largest quota of 64 bits over the longest period", "9223372036854775807 1000000\n", "", "", 0},
      {"v2: a quota past 64 bits", "99999999999999999999 100000\n", "", "", 0},
      {"v2: a quota with a sign", "+200000 100000\n", "", "", 0},
      {"v2: a period with a sign", "200000 +100000\n", "", "", 0},
      {"v2: a negative quota", "-200000 100000\n", "", "", 0},
      {"v2: a blank before the quota", " 200000 100000\n", "", "", 0},
      {"v2: two blanks between", "200000  100000\n", "", "", 0},
      {"v2: a tab between", "200000\t100000\n", "", "", 0},
      {"v2: a third value", "200000 100000 1\n", "", "", 0},
      {"v2: a second line", "200000 100000\n100000 100000\n", "", "", 0},
      {"v2: a hexadecimal quota", "0x30d40 100000\n", "", "", 0},
      {"v2: a period of 0", "200000 0\n", "", "", 0},
      {"v2: a period below 1 ms", "200000 999\n", "", "", 0},
      {"v2: a period above 1 s", "2000000 1000001\n", "", "", 0},
      {"v2: a quota below 1 ms", "999 100000\n", "", "", 0},
      {"v2: a quota past the kernel's largest", "17592186044416 1000\n", "", "", 0},
      {"v2: the kernel's largest quota over its shortest period", "17592186044415 1000\n", "", "", 1 << 20},
      {"v2: its shortest quota and period", "1000 1000\n", "", "", 1},
      {"v2: without a newline", "200000 100000", "", "", 2},
      {"v1: the largest quota of 64 bits", "", "9223372036854775807\n", "100000\n", 0},
      {"v1: a quota with a sign", "", "+150000\n", "100000\n", 0},
      {"v1: a quota below -1", "", "-2\n", "100000\n", 0},
      {"v1: a period past 64 bits", "", "150000\n", "18446744073709551616\n", 0},
      {"v1: a period with a fraction", "", "150000\n", "100000.0\n", 0},
      {"v1: a quota of two values", "", "150000 1\n", "100000\n", 0},
      {"v1: quota over period", "", "150000\n", "100000\n", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::filesystem::remove_all(v2);
    std::filesystem::remove_all(v1);
    // A non-empty CpuMax selects v2; otherwise the two v1 files are written, an empty string
    // becoming an empty file.
    if (!c.CpuMax.empty()) {
      WriteText(v2 + "/g/cpu.max", c.CpuMax);
      WriteText(dir.File("cgroup"), "0::/g\n");
    } else {
      WriteText(v1 + "/g/cpu.cfs_quota_us", c.Quota);
      WriteText(v1 + "/g/cpu.cfs_period_us", c.Period);
      WriteText(dir.File("cgroup"), "3:cpu,cpuacct:/g\n");
    }
    EXPECT_EQ(CgroupProcessorLimit(dir.File("mountinfo"), dir.File("cgroup")), c.Expected);
  }
}
