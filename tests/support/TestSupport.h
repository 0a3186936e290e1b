// Helpers shared by the test programs.
#pragma once

#include <string>
#include <vector>

// The folder of test data made by other programs (pngsuite/, psd/): $PIXOLEN_TESTDATA, else the
// one the build was configured with (tests/data unless named); fails the test when it is missing.
std::string TestDataDir();
// The checkout's folder with a trailing '/': $PIXOLEN_SOURCE (which CTest sets), else the folder
// the build was configured from.
std::string SourceDir();

// A fresh empty folder under the system's temporary folder, removed with its contents on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }  // with a trailing '/'
  std::string File(const std::string& name) const { return path_ + name; }

 private:
  std::string path_;
};

// Sets an environment variable for the life of the object, restoring the old value after.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value);
  ~ScopedEnv();

 private:
  std::string name_;
  std::string old_;
  bool had_;
};

// While it lives, no file of the process grows past Bytes: a write past it fails with EFBIG
// instead of raising SIGXFSZ, which stops a save half-way whoever runs the test (root too).
// Active() tells whether the limit took.
class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(unsigned long Bytes);
  ~ScopedFileSizeLimit();
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;
  bool Active() const { return active_; }

 private:
  bool active_ = false;
  unsigned long oldSoft_ = 0;
  bool signalIgnored_ = false;
  void (*oldHandler_)(int) = nullptr;
};

// Runs a program (looked up on PATH) with the test's environment and waits for it; its exit
// status, or -1 when it cannot be started or does not exit normally. Standard output goes to
// output when given.
int RunProgram(const std::vector<std::string>& argv, std::string* output = nullptr);
