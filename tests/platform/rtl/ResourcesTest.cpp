// The resource table: files built into this test program by px_resources are
// found by name (case ignored) and type, read byte for byte, and refused
// when missing or written to.
#include <gtest/gtest.h>

#include <vector>

#include "platform/rtl/Resources.h"

TEST(Resources, EmbeddedBytesComeBackExactly) {
  HRSRC r = FindResource(HInstance, "ALLBYTES", RT_RCDATA);
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(SizeofResource(HInstance, r), 256u);
  TResourceStream s(HInstance, "AllBytes", RT_RCDATA);
  EXPECT_EQ(s.Size(), 256);
  std::vector<std::uint8_t> bytes(300, 0xAA);
  EXPECT_EQ(s.Read(bytes.data(), 300), 256);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(bytes[std::size_t(i)], i) << "byte " << i;
  EXPECT_EQ(s.Read(bytes.data(), 1), 0);
  // Seeking works from every origin; positions outside the data read nothing.
  EXPECT_EQ(s.Seek(-2, soEnd), 254);
  EXPECT_EQ(s.Read(bytes.data(), 10), 2);
  EXPECT_EQ(bytes[0], 254);
  s.Seek(-10, soBeginning);
  EXPECT_EQ(s.Read(bytes.data(), 10), 0);
  s.SetPosition(3);
  s.Seek(2, soCurrent);
  s.ReadBuffer(bytes.data(), 1);
  EXPECT_EQ(bytes[0], 5);
}

TEST(Resources, AnEmptyFileIsAResourceOfNoBytes) {
  TResourceStream s(HInstance, "NOTHING", RT_RCDATA);
  EXPECT_EQ(s.Size(), 0);
  std::uint8_t b = 0;
  EXPECT_EQ(s.Read(&b, 1), 0);
}

TEST(Resources, MissingNamesOrTypesAreRefused) {
  EXPECT_EQ(FindResource(HInstance, "ALLBYTES", RT_BITMAP), nullptr);
  EXPECT_EQ(FindResource(HInstance, "NOSUCHTHING", RT_RCDATA), nullptr);
  EXPECT_EQ(SizeofResource(HInstance, nullptr), 0u);
  try {
    TResourceStream s(HInstance, "NoSuchThing", RT_RCDATA);
    FAIL() << "a missing resource opened";
  } catch (const EResNotFound& e) {
    EXPECT_EQ(e.Message(), "Resource NoSuchThing not found");
  }
}

TEST(Resources, TheStreamIsReadOnly) {
  TResourceStream s(HInstance, "ALLBYTES", RT_RCDATA);
  const std::uint8_t b = 1;
  EXPECT_THROW(s.Write(&b, 1), EStreamError);
  EXPECT_EQ(s.Memory()[1], 1);
}

TEST(Resources, ALaterRegistrationReplacesTheEarlierOne) {
  static const std::uint8_t first[] = {1, 2}, second[] = {3};
  RegisterResource("REPLACED", RT_RCDATA, first, sizeof first);
  RegisterResource("replaced", RT_RCDATA, second, sizeof second);
  HRSRC r = FindResource(HInstance, "Replaced", RT_RCDATA);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Data, second);
  EXPECT_EQ(r->Size, 1u);
}
