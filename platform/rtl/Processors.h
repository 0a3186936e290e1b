// How many processors this process may use: the processors its affinity mask allows (taskset,
// sched_setaffinity, a cpuset), and no more than its control groups' CPU quota gives it
// (cgroup v2 cpu.max, cgroup v1 cpu.cfs_quota_us over cpu.cfs_period_us), asked afresh at every
// call, since both may change while the program runs. A quota file holding what the kernel would
// not write there (a sign, another blank, a value out of the kernel's ranges) sets no limit.
#pragma once

#include <string>

#include "platform/rtl/Types.h"

// At least 1.
Integer UsableProcessorCount();

// The tightest CPU quota, rounded up to whole processors, of the process's control groups and
// the groups above them up to each hierarchy's mount, read from a mount table and a group list
// in the forms of /proc/self/mountinfo and /proc/self/cgroup; 0 when no group sets one.
Integer CgroupProcessorLimit(const std::string& MountInfoFile, const std::string& CgroupFile);
