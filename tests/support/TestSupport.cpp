/*
 * Helpers shared by the tests: finding the test data and checkout folders from environment
 * variables with configured fallbacks, a temporary folder that removes itself, scoped changes to
 * an environment variable and to the file size limit, and starting a program with its output
 * optionally captured. Each scoped class records in its constructor exactly what it changed, and
 * its destructor undoes only that, so a change that failed is never undone.
 */
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

std::string TestDataDir() {
  const char* env = std::getenv("PIXOLEN_TESTDATA");
  // An empty variable counts as unset, so PIXOLEN_TESTDATA= still falls back to the configured
  // folder.
  std::string dir = env && *env ? env : PIXOLEN_CONFIGURED_TESTDATA;
  if (!std::filesystem::is_directory(dir)) {
    ADD_FAILURE() << "test data folder not found: '" << dir << "' (set PIXOLEN_TESTDATA)";
    // ADD_FAILURE marks the test failed but lets it go on, so callers get "" rather than a path to
    // nothing.
    return std::string();
  }
  return dir + "/";
}

std::string SourceDir() {
  const char* env = std::getenv("PIXOLEN_SOURCE");
  return std::string(env && *env ? env : PIXOLEN_CONFIGURED_SOURCE) + "/";
}

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "pixolen-test-XXXXXX").string();
  // mkdtemp fills in the six X's in place, which is why the string's own writable buffer is
  // passed.
  char* made = ::mkdtemp(tmpl.data());
  if (!made) throw std::runtime_error("mkdtemp failed");
  // The trailing '/' lets File() and callers append a name directly.
  path_ = std::string(made) + "/";
}

TempDir::~TempDir() {
  // The error_code overloads keep the destructor from throwing; whatever cannot be restored or
  // removed is left behind.
  std::error_code ec;
  // Folders made read-only by a test must be writable again to be removed.
  for (auto& e : std::filesystem::recursive_directory_iterator(path_, ec))
    std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
  // The iterator yields only entries below path_, so the top folder gets its owner bits back
  // separately.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : name_(name) {
  const char* old = std::getenv(name);
  // had_ tells an unset variable from an empty one, so the destructor unsets rather than leaving
  // "" behind.
  had_ = old != nullptr;
  if (had_) old_ = old;
  ::setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
  if (had_) ::setenv(name_.c_str(), old_.c_str(), 1);
  else ::unsetenv(name_.c_str());
}

ScopedFileSizeLimit::ScopedFileSizeLimit(unsigned long Bytes) {
  oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
  // The limit is only lowered when ignoring SIGXFSZ worked; otherwise a write past the limit could
  // kill the test process.
  signalIgnored_ = oldHandler_ != SIG_ERR;
  rlimit limit{};
  if (!signalIgnored_ || ::getrlimit(RLIMIT_FSIZE, &limit) != 0) return;
  oldSoft_ = limit.rlim_cur;
  // Only the soft limit changes; a Bytes above the hard limit makes setrlimit fail and leaves
  // active_ false.
  limit.rlim_cur = Bytes;
  active_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

ScopedFileSizeLimit::~ScopedFileSizeLimit() {
  rlimit limit{};
  // The current limit is read again so the hard limit stays as it is now and only the soft one is
  // put back.
  if (active_ && ::getrlimit(RLIMIT_FSIZE, &limit) == 0) {
    limit.rlim_cur = oldSoft_;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The handler comes back only after the limit is restored, so no write under the lowered limit
  // can raise the signal.
  if (signalIgnored_) ::signal(SIGXFSZ, oldHandler_);
}

int RunProgram(const std::vector<std::string>& argv, std::string* output) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int pipeFds[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (output) {
    if (::pipe(pipeFds) != 0) return -1;
    // In the child, standard output becomes the pipe's write end and both original ends are
    // closed, so the read end sees end of file once the child and its own children have exited.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  }
  pid_t pid;
  const int started = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (output) {
    ::close(pipeFds[1]);
    output->clear();
    char buffer[4096];
    // Reading to the end before waiting keeps a child that writes more than the pipe holds from
    // blocking forever; EINTR retries, any other error stops.
    for (ssize_t n; started == 0 && (n = ::read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
      if (n > 0) output->append(buffer, std::size_t(n));
      else if (errno != EINTR) break;
    }
    ::close(pipeFds[0]);
  }
  if (started != 0) return -1;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  // A child ended by a signal gives -1, like one that never started.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
