// The hint info: what Assign copies (the picture's bytes included, so the copy
// stands alone) and what it leaves alone.
#include <gtest/gtest.h>

#include "kits/office/base/SystemFont.h"
#include "kits/office/hintinfo/HintInfo.h"
#include "tests/kits/office/PictureSupport.h"

namespace {
// Sets the title, two note lines, the help flag and a fixture picture, so each can be checked
// after Assign.
void Fill(TVorHintInfo& info) {
  info.SetTitle("Slideshow");
  info.Notes()->SetText("First line\r\nSecond line");
  info.SetShowHelp(true);
  TStringStream bytes(Fixture("QUAD"));
  info.Picture()->ReadData(bytes);
}

// Writes the picture out, so that equality compares its bytes, not the objects.
std::string PictureBytes(const TVorHintInfo& info) {
  TStringStream s;
  info.Picture()->WriteData(s);
  return s.DataString();
}
}  // namespace

TEST(HintInfo, AssignCopiesEverythingAndTheCopyStandsAlone) {
  TVorHintInfo source;
  Fill(source);
  TVorHintInfo copy;
  copy.Assign(&source);
  EXPECT_EQ(copy.Title(), "Slideshow");
  EXPECT_EQ(copy.Notes()->Count(), 2);
  EXPECT_EQ(copy.Notes()->Strings(1), "Second line");
  EXPECT_TRUE(copy.ShowHelp());
  EXPECT_EQ(PictureBytes(copy), Fixture("QUAD"));
  // After the source's picture and notes change, the copy must still hold the old bytes and both
  // lines, so the copy shares neither with the source.
  TStringStream other(Fixture("KEYED"));
  source.Picture()->ReadData(other);
  source.Notes()->Clear();
  EXPECT_EQ(PictureBytes(copy), Fixture("QUAD"));
  EXPECT_EQ(copy.Notes()->Count(), 2);
}

TEST(HintInfo, ItselfOrAnotherClassChangesNothing) {
  TVorHintInfo info;
  Fill(info);
  // Assigning from itself, from a string list and from null must each leave every property as Fill
  // set it.
  info.Assign(&info);
  TStringList list;
  list.Add("not a hint");
  info.Assign(&list);
  info.Assign(nullptr);
  EXPECT_EQ(info.Title(), "Slideshow");
  EXPECT_EQ(info.Notes()->Count(), 2);
  EXPECT_TRUE(info.ShowHelp());
  EXPECT_EQ(PictureBytes(info), Fixture("QUAD"));
}

TEST(HintInfo, TheSystemFaceIsTheNewerOne) {
  // The face check depends on GetLocaleInfoEx being present on the host.
  EXPECT_TRUE(HasGetLocaleInfoEx());
  EXPECT_STREQ(SystemFontFace(), "Segoe UI");
}
