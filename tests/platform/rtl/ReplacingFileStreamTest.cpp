#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/ReplacingFileStream.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/TestSupport.h"

TEST(ReplacingFileStream, TheTargetChangesOnlyOnCommit) {
  TempDir dir;
  const std::string target = dir.File("picture.jpg");
  ASSERT_TRUE(WriteFileAtomically(target, "old"));
  ::chmod(target.c_str(), 0640);
  {
    TReplacingFileStream file(target);
    file.WriteBuffer("new data", 8);
    EXPECT_EQ(ListFolder(dir.Path()).size(), 2u);  // the target and the file beside it
  }
  std::string data;
  ASSERT_TRUE(ReadWholeFile(target, data));
  EXPECT_EQ(data, "old");
  EXPECT_EQ(ListFolder(dir.Path()).size(), 1u);

  {
    TReplacingFileStream file(target);
    file.WriteBuffer("new data", 8);
    file.Commit();
  }
  ASSERT_TRUE(ReadWholeFile(target, data));
  EXPECT_EQ(data, "new data");
  EXPECT_EQ(ListFolder(dir.Path()).size(), 1u);
  struct stat st;
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // the old file's permissions
}

TEST(ReplacingFileStream, AFolderThatIsNotThereRaisesWithTheTargetsName) {
  TempDir dir;
  const std::string target = dir.File("missing/picture.jpg");
  try {
    TReplacingFileStream file(target);
    FAIL() << "no exception";
  } catch (const EFCreateError& e) {
    EXPECT_NE(e.Message().find(target), std::string::npos);
  }
}
