/*
 * Checks TRegStore, the in-memory key tree behind the registry: its text form, a parse that must
 * rebuild an equal store, path normalization, and key lookup that ignores case and keeps the first
 * spelling.
 */
#include <gtest/gtest.h>

#include "platform/rtl/RegistryStore.h"

// Every key gets a "[path]" header after a blank line, the root as "[]" and "Software" as an
// implied parent, sorted without regard to case so "A" precedes "b". The four integer bytes are
// taken low byte first, giving dword:8000002a.
TEST(RegistryStore, WritesTheDocumentedTextForm) {
  TRegStore store;
  store.FindKey("")->SetValue("", rdString, "at the root");
  TRegStoreKey& key = store.CreateKey("Software\\b");
  key.SetValue("", rdString, "def");
  key.SetValue("n", rdInteger, std::string("\x2a\x00\x00\x80", 4));
  key.SetValue("e", rdExpandString, "%HOME%");
  key.SetValue("x", rdBinary, std::string("\x00\xff", 2));
  store.CreateKey("software\\A");  // joins the existing "Software"
  EXPECT_EQ(store.Serialize(),
            "; Pixolen registry store\n"
            "\n[]\n@=\"at the root\"\n"
            "\n[Software]\n"
            "\n[Software\\A]\n"
            "\n[Software\\b]\n@=\"def\"\n\"n\"=dword:8000002a\n\"e\"=expand:\"%HOME%\"\n\"x\"=hex:00,ff\n");
}

TEST(RegistryStore, AwkwardNamesSurviveARoundTrip) {
  TRegStore store;
  // Brackets, percent signs, control characters, non-ASCII bytes, quotes, backslashes and an
  // embedded NUL must all come back unchanged.
  TRegStoreKey& key = store.CreateKey("we]ird%\\tab\there\\line\nbreak\\\x7f\\caf\xC3\xA9");
  key.SetValue("quote\"back\\slash", rdString, std::string("nul\0and\r\n", 10));
  key.SetValue("empty", rdBinary, "");
  key.SetValue("=", rdString, "");
  store.CreateKey("\\\\lead\\\\double\\");
  TRegStore back;
  back.Parse(store.Serialize());
  EXPECT_EQ(back, store) << store.Serialize();
  EXPECT_NE(back.FindKey("lead\\double"), nullptr);
  EXPECT_EQ(TRegStore::NormalizePath("\\\\a\\\\b\\"), "a\\b");
}

// Subkey lists hold only direct children, sorted; "A B" is a separate key. Deleting a key removes
// its subtree, but the root cannot be deleted.
TEST(RegistryStore, KeysAndSubkeys) {
  TRegStore store;
  store.CreateKey("A\\B\\C");
  store.CreateKey("A B");
  store.CreateKey("a\\b2");
  EXPECT_EQ(store.SubKeyNames(""), (std::vector<std::string>{"A", "A B"}));
  EXPECT_EQ(store.SubKeyNames("a"), (std::vector<std::string>{"B", "b2"}));
  EXPECT_TRUE(store.HasSubKeys(""));
  EXPECT_TRUE(store.HasSubKeys("A\\B"));
  EXPECT_FALSE(store.HasSubKeys("A\\B\\C"));
  EXPECT_FALSE(store.HasSubKeys("A B"));
  EXPECT_TRUE(store.DeleteKey("A\\B"));
  EXPECT_EQ(store.FindKey("A\\B\\C"), nullptr);
  EXPECT_NE(store.FindKey("A B"), nullptr);
  EXPECT_FALSE(store.DeleteKey(""));
  EXPECT_NE(store.FindKey(""), nullptr);
}
