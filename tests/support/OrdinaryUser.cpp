/*
 * Runs test bodies in a forked child that first prepares a restricted setting. The choices are a
 * throwaway unprivileged user, a private size-limited tmpfs, an empty /proc, a seccomp filter
 * refusing unnamed files, or a supervisor that runs a step at a given open. The caller gets back
 * the child's text: the preparation's error if there was one, else the body's own. The file also
 * names the ids such tests should expect, and an object can drop the thread's DAC capabilities
 * while it lives so that file modes bind even root.
 */
#include "tests/support/OrdinaryUser.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <thread>
#include <vector>

namespace {

// These fixed ids are used only when running as root. The throwaway user is placed in the first
// two groups but never in kForeignGid.
constexpr uid_t kThrowawayUid = 61000;
constexpr gid_t kThrowawayGid = 61000, kThrowawayOtherGid = 61001, kForeignGid = 61002;

// Runs Enter (which prepares the child: ids, namespaces) and Body in a child; the child's text
// comes back through a pipe.
std::string RunInChild(const std::function<std::string()>& Enter, const std::function<std::string()>& Body) {
  int pipeEnds[2];
  // A failed pipe or fork comes back as text, like any error from the child, rather than as an
  // exception.
  if (::pipe(pipeEnds) != 0) return std::string("pipe: ") + std::strerror(errno);
  const pid_t child = ::fork();
  if (child < 0) return std::string("fork: ") + std::strerror(errno);
  // In the child, Body runs only when Enter returned empty. The text is written in full over short
  // writes, and _exit skips the exit handlers and stdio buffers copied from the parent.
  if (child == 0) {
    ::close(pipeEnds[0]);
    std::string text = Enter();
    if (text.empty()) text = Body();
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
      const ssize_t n = ::write(pipeEnds[1], p, left);
      if (n <= 0) break;
      p += n, left -= std::size_t(n);
    }
    ::_exit(0);
  }
  ::close(pipeEnds[1]);
  // Reads until end of file, retrying on EINTR. End of file comes only when the child's write end
  // closes, which is why the parent closed its own copy first.
  std::string text;
  char buffer[512];
  ssize_t n;
  while ((n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
    if (n > 0) text.append(buffer, std::size_t(n));
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // The child leaves with 0 unless it is killed, so this reports deaths by signal, with whatever
  // text had arrived.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child process failed: " + text;
  return text;
}

std::string BecomeOrdinaryUser() {
  // When not root there is nothing to change, and the body runs as the current user.
  if (::geteuid() != 0) return {};
  const gid_t groups[] = {kThrowawayGid, kThrowawayOtherGid};
  // The order is groups, then gid, then uid, because after setuid gives up root the other two
  // calls would be refused.
  if (::setgroups(2, groups) != 0 || ::setgid(kThrowawayGid) != 0 || ::setuid(kThrowawayUid) != 0)
    return std::string("cannot become an ordinary user: ") + std::strerror(errno);
  return {};
}

bool WriteTextFile(const char* Name, const std::string& Text) {
  // The id-map files take the whole text in one write, so a short write counts as failure.
  const int fd = ::open(Name, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::write(fd, Text.data(), Text.size()) == ssize_t(Text.size());
  ::close(fd);
  return ok;
}

// Enters a private mount namespace (in a user namespace of its own where this user is not root,
// so that it is root there for the mount) and mounts a tmpfs with Options at Folder; "" or
// "unavailable: ...".
std::string MountTmpfsPrivately(const std::string& Folder, const std::string& Options) {
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  // A user that is not root gets mount rights only as root of a new user namespace, mapped there
  // to its own uid and gid. setgroups has to be denied before gid_map may be written.
  if (uid != 0) {
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return std::string("unavailable: ") + std::strerror(errno);
    WriteTextFile("/proc/self/setgroups", "deny");
    if (!WriteTextFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !WriteTextFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
      return "unavailable: no id map";
  } else if (::unshare(CLONE_NEWNS) != 0) {
    return std::string("unavailable: ") + std::strerror(errno);
  }
  // Nothing mounted here reaches the rest of the system.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", Folder.c_str(), "tmpfs", 0, Options.c_str()) != 0)
    return std::string("unavailable: ") + std::strerror(errno);
  return {};
}

}  // namespace

TOrdinaryUser OrdinaryUser() {
  TOrdinaryUser user;
  // As root, these are the ids BecomeOrdinaryUser switches to; otherwise they are the caller's own
  // ids.
  if (::geteuid() == 0) {
    user.Uid = kThrowawayUid;
    user.Gid = kThrowawayGid;
    user.OtherGroup = kThrowawayOtherGid;
    user.ForeignGroup = kForeignGid;
    return user;
  }
  user.Uid = ::getuid();
  user.Gid = ::getgid();
  // getgroups(0) gives the size, and a failure counts as no groups. The second call may return
  // fewer groups than the first reported.
  std::vector<gid_t> groups(std::size_t(std::max(::getgroups(0, nullptr), 0)));
  if (!groups.empty()) groups.resize(std::size_t(std::max(::getgroups(int(groups.size()), groups.data()), 0)));
  // OtherGroup ends as the last supplementary group that differs from the primary one, and keeps
  // the struct's initial value when there is none.
  for (gid_t g : groups)
    if (g != user.Gid) user.OtherGroup = g;
  return user;
}

// Root is the only case in which OrdinaryUser gives the throwaway ids, which tests can prepare
// files for.
bool CanPrepareForOrdinaryUser() { return ::geteuid() == 0; }

std::string RunAsOrdinaryUser(const std::function<std::string()>& Body) {
  return RunInChild(BecomeOrdinaryUser, Body);
}

std::string RunWithSmallDisk(const std::string& Folder, long Bytes, const std::function<std::string()>& Body,
                             long Files) {
  // A Files of 0 leaves the inode limit to tmpfs; e.g. Bytes 4096 and Files 8 give
  // "size=4096,nr_inodes=8".
  const std::string options = "size=" + std::to_string(Bytes) + (Files ? ",nr_inodes=" + std::to_string(Files) : "");
  // The lambda holds references, but it runs in the child before RunInChild returns, so Folder and
  // options are still alive.
  return RunInChild([&] { return MountTmpfsPrivately(Folder, options); }, Body);
}

std::string RunWithoutProc(const std::function<std::string()>& Body) {
  auto enter = []() -> std::string {
    // An empty tmpfs covers /proc. The access check confirms the mount really hides the old
    // contents.
    std::string error = MountTmpfsPrivately("/proc", "size=4k");
    if (error.empty() && ::access("/proc/self", F_OK) == 0) error = "/proc/self is still there over the empty folder";
    return error;
  };
  return RunInChild(enter, Body);
}

std::string RunWithoutUnnamedFiles(const std::function<std::string()>& Body) {
  auto enter = []() -> std::string {
    // openat's flags (its third argument, whose low word comes first) holding O_TMPFILE's own
    // bit; the C library opens every file through openat.
    constexpr std::uint32_t kUnnamed = O_TMPFILE & ~O_DIRECTORY;
    // Loads the call number, and anything other than openat jumps ahead 3 to allow. For openat it
    // tests the flags against kUnnamed: a match fails the call with EOPNOTSUPP, and otherwise the
    // call is allowed.
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kUnnamed, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    // no_new_privs lets a process without privilege install a filter. The filter then binds the
    // calling thread and everything it later starts, the body included.
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
      return std::string("unavailable: ") + std::strerror(errno);
    // A probe confirms the filter is working: the O_TMPFILE open has to fail with exactly
    // EOPNOTSUPP.
    const int probe = ::open(".", O_TMPFILE | O_RDWR, 0600);
    if (probe >= 0 || errno != EOPNOTSUPP) return "unavailable: the filter did not refuse an unnamed file";
    return {};
  };
  return RunInChild(enter, Body);
}

std::string RunWithStepBeforeOpen(const std::string& Path, int Count, const std::function<void()>& Step,
                                  const std::function<std::string()>& Body) {
  auto enter = [&]() -> std::string {
    // The supervisor is started before the filter, which therefore does not apply to it: it
    // answers every open of the other threads, and its own calls (Step's among them) run freely.
    int channel[2];
    if (::pipe(channel) != 0) return std::string("pipe: ") + std::strerror(errno);
    // The thread holds copies of the values it needs and is detached. It waits on the pipe for the
    // listener, and ends at a bad descriptor or at a receive error other than EINTR or ENOENT.
    std::thread([channel, Path, Count, Step] {
      int listener = -1;
      if (::read(channel[0], &listener, sizeof listener) != ssize_t(sizeof listener) || listener < 0) return;
      int seen = 0;
      for (;;) {
        seccomp_notif request{};
        if (::ioctl(listener, SECCOMP_IOCTL_NOTIF_RECV, &request) != 0) {
          if (errno == EINTR || errno == ENOENT) continue;
          return;
        }
        // The opening thread is of this process and waits: its path can be read in place.
        const char* name = reinterpret_cast<const char*>(request.data.args[1]);
        // Step runs at the Count-th openat of exactly Path, before that open goes ahead. The
        // CONTINUE flag then lets every notified call, this one included, proceed as if it had
        // been allowed.
        if (request.data.nr == __NR_openat && name && Path == name && ++seen == Count) Step();
        seccomp_notif_resp response{};
        response.id = request.id;
        response.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
        ::ioctl(listener, SECCOMP_IOCTL_NOTIF_SEND, &response);
      }
    }).detach();
    // This filter sends each openat to the supervisor and allows every other call.
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return std::string("unavailable: ") + std::strerror(errno);
    // The new-listener flag makes the call return a notification descriptor. errno is saved before
    // the pipe write can change it.
    const int listener =
        int(::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &program));
    const int error = errno;
    // The result is sent even when negative, so the supervisor's read returns and it ends instead
    // of waiting forever.
    if (::write(channel[1], &listener, sizeof listener) != ssize_t(sizeof listener)) return "the supervisor is gone";
    if (listener < 0) return std::string("unavailable: ") + std::strerror(error);
    return {};
  };
  return RunInChild(enter, Body);
}

namespace {

// The calling thread's capability sets (pid 0 names the thread itself).
bool ThreadCapabilities(__user_cap_data_struct (&Data)[2]) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return ::syscall(SYS_capget, &header, Data) == 0;
}

bool SetThreadCapabilities(__user_cap_data_struct (&Data)[2]) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return ::syscall(SYS_capset, &header, Data) == 0;
}

}  // namespace

// Only the effective set is lowered, so the permitted set keeps both capabilities and the
// destructor can raise them again. Any failure is kept in error_ and leaves changed_ false.
TFileModesObeyed::TFileModesObeyed() {
  __user_cap_data_struct data[2]{};
  if (!ThreadCapabilities(data)) {
    error_ = std::string("capget: ") + std::strerror(errno);
    return;
  }
  savedEffective_[0] = data[0].effective;
  savedEffective_[1] = data[1].effective;
  // Both capabilities lie in the first word.
  data[0].effective &= ~(1u << CAP_DAC_OVERRIDE | 1u << CAP_DAC_READ_SEARCH);
  if (!SetThreadCapabilities(data)) {
    error_ = std::string("capset: ") + std::strerror(errno);
    return;
  }
  changed_ = true;
}

// Capabilities belong to the calling thread, so the object must end on the thread that made it.
// The current sets are read first, so only the effective words change back to their saved values.
TFileModesObeyed::~TFileModesObeyed() {
  if (!changed_) return;
  __user_cap_data_struct data[2]{};
  if (!ThreadCapabilities(data)) return;
  data[0].effective = savedEffective_[0];
  data[1].effective = savedEffective_[1];
  SetThreadCapabilities(data);
}
