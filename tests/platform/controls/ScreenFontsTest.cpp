// The screen's font list: every family fontconfig knows on this machine (asked
// through fc-list, not through our code), the faces of fonts-wine, and the
// Windows names that map to an installed face; sorted, each name once.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/controls/Screen.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/HeadlessSession.h"

namespace {
std::vector<std::string> SystemFamilies() {
  std::vector<std::string> names;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen("fc-list --format '%{family[0]}\\n'", "r"), pclose);
  if (!pipe) return names;
  char line[512];
  while (std::fgets(line, sizeof line, pipe.get())) {
    std::string name = line;
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    if (!name.empty()) names.push_back(name);
  }
  return names;
}
}  // namespace

TEST(ScreenFonts, ListsTheInstalledFacesAndTheWindowsNamesMappedToThem) {
  THeadlessSession s;
  TStringList* fonts = Screen->Fonts();
  ASSERT_GT(fonts->Count(), 0);
  const std::vector<std::string> system = SystemFamilies();
  ASSERT_FALSE(system.empty()) << "fc-list found no fonts";
  for (const std::string& family : system) EXPECT_GE(fonts->IndexOf(family), 0) << family;
  for (const char* name : {"Tahoma", "Arial", "Segoe UI", "Times New Roman", "Courier New"})
    EXPECT_GE(fonts->IndexOf(name), 0) << name;
  EXPECT_EQ(fonts->IndexOf("No Such Face 42"), -1);
  for (int i = 1; i < fonts->Count(); ++i)
    EXPECT_LT(CompareText(fonts->Strings(i - 1), fonts->Strings(i)), 0) << fonts->Strings(i);
  EXPECT_EQ(Screen->Fonts(), fonts) << "made once";
}
