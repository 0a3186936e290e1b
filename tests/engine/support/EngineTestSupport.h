// Shared fixtures of the engine tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Memory.h"
#include "engine/bitmap/Bitmap.h"
#include "tests/support/TestSupport.h"

// Keeps DefaultMemoryThreshold at a value for the life of a scope.
class ScopedThreshold {
 public:
  explicit ScopedThreshold(Int64 v) : old_(DefaultMemoryThreshold) { DefaultMemoryThreshold = v; }
  ~ScopedThreshold() { DefaultMemoryThreshold = old_; }

 private:
  Int64 old_;
};

enum class TStorageKind { Memory, File };

// Runs a test with every new bitmap kept in memory or in a temporary file (threshold 0), with
// the temporary files in a folder of the test's own that must be empty again at the end.
class StorageTest : public ::testing::TestWithParam<TStorageKind> {
 protected:
  void SetUp() override;
  void TearDown() override;
  TMXORVLocation Expected() const { return GetParam() == TStorageKind::File ? ieFile : ieMemory; }
  // The names in the temporary folder now.
  std::vector<std::string> TempFiles() const;
  // The temporary files the process holds open now (OpenFilesIn the folder).
  std::vector<std::string> OpenTempFiles() const;
  const TempDir& Folder() const { return folder_; }

 private:
  TempDir folder_;
  Int64 oldThreshold_ = 0;
  std::string oldFolder_;
};

std::string StorageName(const ::testing::TestParamInfo<TStorageKind>& info);

#define INSTANTIATE_STORAGE_TEST(Suite)                                                                     \
  INSTANTIATE_TEST_SUITE_P(Storage, Suite, ::testing::Values(TStorageKind::Memory, TStorageKind::File), \
                           StorageName)

// The files this process holds open that were made in Folder, as the system names them: the
// path they were made at, with " (deleted)" after it once that name is gone.
std::vector<std::string> OpenFilesIn(const std::string& Folder);
// Their sizes, read through the descriptors that hold them (they may have no name left).
std::vector<Int64> OpenFileSizesIn(const std::string& Folder);

// Byte i of row y of a test picture.
inline Byte PatternByte(Integer y, Integer i) { return Byte(y * 37 + i * 11 + 5); }
// Writes the pattern into every byte of every row (padding included).
void FillPattern(TMXORVBitmap& b);
// The bytes of row y (of length RowLen).
std::vector<Byte> RowBytes(TMXORVBitmap& b, Integer y);
