/*
 * Support for the engine tests. A global gtest environment starts the engine once, before any test
 * runs. For each parameterised run, StorageTest swaps the engine's memory threshold and temporary
 * folder and restores them afterwards. The open-file helpers read the process's descriptor links
 * under /proc/self/fd and keep those that point into a given folder, so tests can see temporary
 * files that are still open after their names are gone.
 */
#include "tests/engine/support/EngineTestSupport.h"

#include <filesystem>

#include "engine/base/Memory.h"
#include "engine/EngineStartup.h"

namespace {

class EngineEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { InitializeEngine(); }
};

// Registered during static initialisation; gtest takes ownership of the environment and calls its
// SetUp before the first test.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

}  // namespace

void StorageTest::SetUp() {
  oldThreshold_ = DefaultMemoryThreshold;
  oldFolder_ = EngineTempFolder;
  // A threshold of 0 sends every new bitmap to a temporary file, and 2^40 bytes keeps them all in
  // memory.
  DefaultMemoryThreshold = GetParam() == TStorageKind::File ? 0 : Int64(1) << 40;
  EngineTempFolder = folder_.Path();
}

void StorageTest::TearDown() {
  DefaultMemoryThreshold = oldThreshold_;
  EngineTempFolder = oldFolder_;
  // This runs after the test body's objects are destroyed, so any name still in the folder is a
  // file that was never removed.
  EXPECT_TRUE(TempFiles().empty()) << "temporary files left behind";
}

std::vector<std::string> StorageTest::TempFiles() const {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder_.Path())) names.push_back(e.path().filename());
  return names;
}

std::vector<std::string> StorageTest::OpenTempFiles() const { return OpenFilesIn(folder_.Path()); }

namespace {
// Calls Visit with the descriptor's link and the file's system name for each file this process
// holds open that was made in Folder.
template <typename F>
void VisitOpenFilesIn(const std::string& Folder, F Visit) {
  std::error_code ec;
  // Resolving "Folder/." gives the same form the kernel reports for descriptor targets; if that
  // fails, the folder is used as given. The trailing "/" stops "/tmp/a" from matching "/tmp/ab".
  const std::filesystem::path real = std::filesystem::canonical(std::filesystem::path(Folder) / ".", ec);
  const std::string folder = ec ? Folder : real.string() + "/";
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    // A descriptor that closes during the scan fails read_symlink and is skipped.
    const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), ec);
    if (!ec && target.string().starts_with(folder)) Visit(entry.path(), target.string());
  }
}
}  // namespace

std::vector<std::string> OpenFilesIn(const std::string& Folder) {
  std::vector<std::string> files;
  VisitOpenFilesIn(Folder, [&](const std::filesystem::path&, const std::string& name) { files.push_back(name); });
  return files;
}

std::vector<Int64> OpenFileSizesIn(const std::string& Folder) {
  std::vector<Int64> sizes;
  VisitOpenFilesIn(Folder, [&](const std::filesystem::path& link, const std::string&) {
    std::error_code ec;
    // file_size on the /proc link follows it to the open file, so a file whose name is gone still
    // reports a size.
    const std::uintmax_t size = std::filesystem::file_size(link, ec);
    if (!ec) sizes.push_back(Int64(size));
  });
  return sizes;
}

std::string StorageName(const ::testing::TestParamInfo<TStorageKind>& info) {
  return info.param == TStorageKind::File ? "File" : "Memory";
}

void FillPattern(TMXORVBitmap& b) {
  for (Integer y = 0; y < b.Height(); ++y) {
    Byte* row = b.GetScanline(y);
    for (Integer i = 0; i < b.RowLen(); ++i) row[i] = PatternByte(y, i);
  }
  b.ReleaseAllRows();
}

std::vector<Byte> RowBytes(TMXORVBitmap& b, Integer y) {
  const Byte* row = b.GetScanline(y);
  return std::vector<Byte>(row, row + b.RowLen());
}
