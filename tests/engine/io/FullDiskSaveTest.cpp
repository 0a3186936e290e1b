// Saving over a file on a disk without room for the new picture: whatever the writer, the save
// says it failed, the old file stays byte for byte and no temporary file is left.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/bitmap/Bitmap.h"
#include "engine/io/CoreMK.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "tests/engine/support/CodecReference.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TestSupport.h"

namespace {

// A JPEG of about a kilobyte, made by libjpeg.
std::vector<Byte> SmallJpeg() {
  TJpegRecipe recipe;
  recipe.Width = recipe.Height = 32;
  for (int i = 0; i < 32 * 32 * 3; ++i) recipe.Rows.push_back(Byte(i * 7));
  return RefEncodeJpeg(recipe);
}

// 2000 x 1500 pixels of noise: no writer packs it into the small disk.
void FillWithNoise(TMXORVBitmap& Bitmap) {
  Bitmap.Allocate(2000, 1500, ie24RGB);
  std::uint32_t seed = 1;
  for (Integer y = 0; y < Bitmap.Height(); ++y) {
    Byte* row = Bitmap.Scanline(y);
    for (Integer x = 0; x < Bitmap.Width() * 3; ++x) row[x] = Byte((seed = seed * 1103515245 + 12345) >> 24);
  }
}

}  // namespace

TEST(FullDiskSave, EveryWriterFailsAndLeavesTheOldFile) {
  TempDir dir;
  const std::string disk = dir.File("disk/");
  ASSERT_TRUE(CreateDir(disk));
  const std::vector<Byte> old = SmallJpeg();
  ASSERT_LT(old.size(), 2000u);
  const struct {
    const char* Target;
    std::function<void(TMxOrvkCoreMK&, const std::string&)> Save;
  } saves[] = {
      // The viewer's Save as JPG.
      {"export.jpg", [](TMxOrvkCoreMK& io, const std::string& f) { io.SaveToFileJPEG(f); }},
      // Writers chosen by the name.
      {"old.jpg", [](TMxOrvkCoreMK& io, const std::string& f) { io.SaveToFile(f); }},
      {"old.png", [](TMxOrvkCoreMK& io, const std::string& f) { io.SaveToFile(f); }},
      {"old.bmp", [](TMxOrvkCoreMK& io, const std::string& f) { io.SaveToFile(f); }},
  };
  const std::string failures = RunWithSmallDisk(disk, 300 * 1024, [&] {
    std::string text;
    TMxOrvkCoreMK io(nullptr);
    FillWithNoise(*io.Bitmap());
    for (const auto& s : saves) {
      const std::string name = s.Target;
      const std::string file = disk + name;
      WriteFileBytes(file, old);
      bool raised = false;
      io.SetAborting(0);
      try {
        s.Save(io, file);
      } catch (const Exception&) {
        raised = true;
      }
      if (!raised && io.Aborting() == 0) text += name + ": reported success\n";
      if (ReadFileBytes(file) != old) text += name + ": the old file changed\n";
      const std::vector<TFolderEntry> left = ListFolder(disk);
      if (left.size() != 1) text += name + ": " + std::to_string(left.size()) + " files on the disk\n";
      DeleteFile(file);
    }
    return text;
  });
  if (failures.rfind("unavailable", 0) == 0) GTEST_SKIP() << "no small disk can be mounted here: " << failures;
  EXPECT_EQ(failures, "");
}
