/*
 * Tests the string list: index-checked edits and their EStringListError messages, objects that
 * move with their strings, sorted lists with duplicate modes and case rules, Name=Value access,
 * line and delimited text in both directions, change notifications around updates, and loading and
 * saving through files and streams. Lines copies a list into a vector through Strings(i) for
 * comparison. ExpectStringListError checks the message of each refusal.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/Streams.h"
#include "tests/support/TestSupport.h"

namespace {

std::vector<std::string> Lines(const TStringList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.Strings(i));
  return out;
}

void Fill(TStringList& list, std::initializer_list<const char*> items) {
  for (const char* s : items) list.Add(s);
}

using V = std::vector<std::string>;

void ExpectStringListError(const std::function<void()>& f, const std::string& message) {
  try {
    f();
    ADD_FAILURE() << "no EStringListError, expected " << message;
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message(), message);
  }
}

}  // namespace

TEST(StringList, UnsortedEditsAndIndexErrors) {
  TStringList list;
  Fill(list, {"b", "a", "B"});
  // The list is b, a, B; inserting at 1 shifts the last two down, giving b, x, a, B.
  list.Insert(1, "x");
  EXPECT_EQ(Lines(list), (V{"b", "x", "a", "B"}));
  EXPECT_EQ(list.IndexOf("A"), 2);  // case ignored by default
  list.SetCaseSensitive(true);
  EXPECT_EQ(list.IndexOf("A"), -1);
  EXPECT_EQ(list.IndexOf("B"), 3);
  // Exchange(0, 3) gives B, x, a, b; Move(0, 2) takes B out and puts it back at index 2, giving x,
  // a, B, b.
  list.Exchange(0, 3);
  list.Move(0, 2);
  EXPECT_EQ(Lines(list), (V{"x", "a", "B", "b"}));
  list.Delete(0);
  // After Delete(0) the list is a, B, b, and SetStrings replaces "a" with "z".
  list.SetStrings(0, "z");
  EXPECT_EQ(Lines(list), (V{"z", "B", "b"}));

  // With three entries, index 3 is refused for reading, deleting, objects and moves, and Insert
  // refuses 4; the last check shows no refusal changed the list.
  ExpectStringListError([&] { list.Strings(3); }, "List index out of bounds (3)");
  ExpectStringListError([&] { list.Strings(-1); }, "List index out of bounds (-1)");
  ExpectStringListError([&] { list.Delete(3); }, "List index out of bounds (3)");
  ExpectStringListError([&] { list.Insert(4, "q"); }, "List index out of bounds (4)");
  ExpectStringListError([&] { list.Objects(3); }, "List index out of bounds (3)");
  ExpectStringListError([&] { list.Move(0, 3); }, "List index out of bounds (3)");
  EXPECT_EQ(Lines(list), (V{"z", "B", "b"}));
}

TEST(StringList, ObjectsTravelWithTheirStrings) {
  TObject one, two;
  TStringList list;
  list.AddObject("one", &one);
  list.AddObject("two", &two);
  list.Add("none");
  // Exchange gives two, one, none; Move(2, 0) brings "none" to the front, and each object stays
  // with its string.
  list.Exchange(0, 1);
  list.Move(2, 0);
  EXPECT_EQ(Lines(list), (V{"none", "two", "one"}));
  EXPECT_EQ(list.Objects(0), nullptr);
  EXPECT_EQ(list.Objects(1), &two);
  EXPECT_EQ(list.Objects(2), &one);
  // Turning Sorted on reorders the existing entries, and their objects follow them.
  list.SetSorted(true);
  EXPECT_EQ(Lines(list), (V{"none", "one", "two"}));
  EXPECT_EQ(list.Objects(1), &one);
}

TEST(StringList, AssignCopiesStringsAndObjectsOnceNotified) {
  TObject one;
  TStringList source;
  source.Add("b");
  source.AddObject("a", &one);
  TStringList target;
  target.Add("old");
  target.SetSorted(true);
  int changes = 0;
  target.OnChange = [&](TObject*) { ++changes; };
  // Assign replaces "old", the sorted target puts "a" before "b", and a single OnChange covers the
  // whole assignment.
  target.Assign(&source);
  EXPECT_EQ(Lines(target), (V{"a", "b"}));
  EXPECT_EQ(target.Objects(0), &one);
  EXPECT_EQ(changes, 1);
  // Assigning a list to itself leaves it as it was; a plain TPersistent cannot be assigned and
  // raises EConvertError.
  target.Assign(&target);
  EXPECT_EQ(Lines(target), (V{"a", "b"}));
  TPersistent other;
  EXPECT_THROW(target.Assign(&other), EConvertError);
}

TEST(StringList, SortedListsAndDuplicates) {
  TStringList list;
  list.SetSorted(true);
  Fill(list, {"pear", "Apple", "fig", "apple"});
  // dupIgnore (the default) keeps the first of "Apple" and "apple", case ignored.
  EXPECT_EQ(Lines(list), (V{"Apple", "fig", "pear"}));
  // Adding a duplicate under dupIgnore adds nothing and returns the index of the existing "Apple".
  EXPECT_EQ(list.Add("APPLE"), 0);
  int index = -1;
  EXPECT_TRUE(list.Find("FIG", index));
  EXPECT_EQ(index, 1);
  // A failed Find still sets index to the insertion point: "grape" falls between "fig" and "pear",
  // at index 2.
  EXPECT_FALSE(list.Find("grape", index));
  EXPECT_EQ(index, 2);  // where it would go

  list.SetDuplicates(dupError);
  ExpectStringListError([&] { list.Add("PEAR"); }, "String list does not allow duplicates");
  list.SetDuplicates(dupAccept);
  list.Add("fig");
  EXPECT_EQ(Lines(list), (V{"Apple", "fig", "fig", "pear"}));
  EXPECT_TRUE(list.Find("fig", index));
  EXPECT_EQ(index, 1);  // the first of equal strings

  // A sorted list refuses every positional edit.
  ExpectStringListError([&] { list.Insert(0, "a"); }, "Operation not allowed on sorted list");
  ExpectStringListError([&] { list.SetStrings(0, "a"); }, "Operation not allowed on sorted list");
  ExpectStringListError([&] { list.Move(0, 1); }, "Operation not allowed on sorted list");
  EXPECT_EQ(list.Count(), 4);  // a refused move loses nothing
}

TEST(StringList, CaseSensitivityChangesTheSortedOrder) {
  TStringList list;
  list.SetDuplicates(dupAccept);
  Fill(list, {"b", "B", "a", "A"});
  list.SetSorted(true);
  EXPECT_EQ(Lines(list), (V{"a", "A", "b", "B"}));  // case ignored; equal ones keep their order
  // Switching case sensitivity re-sorts the list in byte order, where the upper-case letters come
  // first, and Find follows the new order.
  list.SetCaseSensitive(true);
  EXPECT_EQ(Lines(list), (V{"A", "B", "a", "b"}));  // byte order; Find must still work
  int index;
  EXPECT_TRUE(list.Find("a", index));
  EXPECT_EQ(index, 2);
}

TEST(StringList, CustomSortLeavesSortedListsAlone) {
  TStringList list;
  Fill(list, {"ccc", "a", "bb"});
  // byLength returns a negative, zero or positive difference, which CustomSort uses as a
  // comparator.
  auto byLength = [](TStringList* l, int i, int j) {
    return int(l->Strings(i).size()) - int(l->Strings(j).size());
  };
  list.CustomSort(byLength);
  EXPECT_EQ(Lines(list), (V{"a", "bb", "ccc"}));
  // Negating CompareStrings reverses the list's own order.
  list.CustomSort([](TStringList* l, int i, int j) { return -l->CompareStrings(l->Strings(i), l->Strings(j)); });
  EXPECT_EQ(Lines(list), (V{"ccc", "bb", "a"}));
  // Setting Sorted re-sorts the list to a, bb, ccc, and the CustomSort that follows must leave
  // that order.
  list.SetSorted(true);
  list.CustomSort(byLength);
  EXPECT_EQ(Lines(list), (V{"a", "bb", "ccc"}));
}

TEST(StringList, NamesAndValues) {
  TStringList list;
  Fill(list, {"Left=10", "plain", "Path=a=b", "empty="});
  // The name is the text before the first '=', so "Path=a=b" has the value "a=b"; a line without
  // '=' has an empty name and value, and index -1 gives "" instead of raising.
  EXPECT_EQ(list.Names(0), "Left");
  EXPECT_EQ(list.Names(1), "");
  EXPECT_EQ(list.ValueFromIndex(1), "");
  EXPECT_EQ(list.ValueFromIndex(2), "a=b");
  EXPECT_EQ(list.ValueFromIndex(-1), "");
  // Names match case-insensitively by default, and "empty=" counts as a named line with an empty
  // value.
  EXPECT_EQ(list.Values("LEFT"), "10");
  EXPECT_EQ(list.Values("path"), "a=b");
  EXPECT_EQ(list.Values("missing"), "");
  EXPECT_EQ(list.IndexOfName("Empty"), 3);
  EXPECT_EQ(list.IndexOfName("plain"), -1);

  list.SetValues("left", "20");  // replaced in place, spelled as the caller writes it
  // A name not in the list is appended at the end.
  list.SetValues("Top", "5");
  list.SetValues("Path", "");    // an empty value deletes the line
  list.SetValues("absent", "");  // and deleting nothing is fine
  EXPECT_EQ(Lines(list), (V{"left=20", "plain", "empty=", "Top=5"}));

  TStringList sorted;
  sorted.SetSorted(true);
  Fill(sorted, {"b=1", "c=2"});
  TObject tag;
  // In a sorted list, setting "B" rewrites the existing line with the caller's spelling and keeps
  // its object, while the new "a=0" goes to its sorted place instead of the end.
  sorted.SetObjects(0, &tag);
  sorted.SetValues("B", "9");
  sorted.SetValues("a", "0");
  EXPECT_EQ(Lines(sorted), (V{"a=0", "B=9", "c=2"}));
  EXPECT_EQ(sorted.Objects(1), &tag);
}

TEST(StringList, TextSplitsOnEveryLineBreak) {
  struct Case {
    const char* text;
    V lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\nb", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\n\nb", {"a", "", "b"}},
      {"a\n\r\nb", {"a", "", "b"}},
      {"\n", {""}},
      {"\r\n\r\n", {"", ""}},
  };
  // A break is \n, \r\n or a lone \r; a break at the very end adds no empty line, while a text of
  // just "\n" is one empty line.
  for (const auto& c : cases) {
    TStringList list;
    list.SetText(c.text);
    EXPECT_EQ(Lines(list), c.lines) << c.text;
  }
  TStringList list;
  Fill(list, {"one", "", "three"});
  // Text ends every line with \n, the last one too, and an empty list gives "".
  EXPECT_EQ(list.Text(), "one\n\nthree\n");
  EXPECT_EQ(TStringList().Text(), "");
}

TEST(StringList, CommaTextQuotesAsThePlatform) {
  struct Case {
    V items;
    const char* text;
  } cases[] = {
      {{}, ""},
      {{""}, "\"\""},
      {{"a", "b"}, "a,b"},
      {{"a b", "c"}, "\"a b\",c"},
      {{"x,y"}, "\"x,y\""},
      {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
      {{"a", "", "b"}, "a,,b"},
      {{"tab\there"}, "\"tab\there\""},
      {{"caf\xC3\xA9"}, "caf\xC3\xA9"},
  };
  // Each list must come back unchanged from SetCommaText; a lone empty item is written as two
  // quotes so that it survives the round trip.
  for (const auto& c : cases) {
    TStringList list;
    for (const auto& s : c.items) list.Add(s);
    EXPECT_EQ(list.CommaText(), c.text);
    TStringList back;
    back.SetCommaText(c.text);
    EXPECT_EQ(Lines(back), c.items) << c.text;
  }
}

TEST(StringList, CommaTextReadingSplitsOnBlanksOutsideQuotes) {
  struct Case {
    const char* text;
    V items;
  } cases[] = {
      {"a b,c", {"a", "b", "c"}},
      {"  a ,  b  ", {"a", "b"}},
      {"a,", {"a", ""}},
      {",a", {"", "a"}},
      {"\"a, b\" c", {"a, b", "c"}},
      {"\"unclosed, text", {"unclosed, text"}},
      {"\"ab\"cd", {"ab", "cd"}},
      {"a\tb\nc", {"a", "b", "c"}},
  };
  // Blanks outside quotes split items as commas do, surrounding blanks are dropped, a leading or
  // trailing comma makes an empty item, an unclosed quote runs to the end, and text right after a
  // closing quote starts a new item.
  for (const auto& c : cases) {
    TStringList list;
    list.SetCommaText(c.text);
    EXPECT_EQ(Lines(list), c.items) << c.text;
  }
}

TEST(StringList, DelimitedTextWithOtherCharacters) {
  TStringList list;
  list.SetDelimiter(';');
  list.SetQuoteChar('\'');
  Fill(list, {"*.png", "it's", "a;b", "x\"y"});
  // With ';' and '\'' as delimiter and quote, only items holding one of those are quoted, and the
  // double quote in x"y is an ordinary character.
  EXPECT_EQ(list.DelimitedText(), "*.png;'it''s';'a;b';x\"y");
  TStringList back;
  back.SetDelimiter(';');
  back.SetQuoteChar('\'');
  back.SetDelimitedText(list.DelimitedText());
  EXPECT_EQ(Lines(back), Lines(list));
  EXPECT_EQ(list.CommaText(), "*.png,it's,a;b,\"x\"\"y\"");  // always ',' and '"'
}

TEST(StringList, ChangeEventsFireOncePerUpdate) {
  TStringList list;
  std::string log;
  // OnChanging fires before each change and OnChange after it, both with the list as the sender.
  list.OnChanging = [&](TObject* sender) {
    EXPECT_EQ(sender, &list);
    log += "<";
  };
  list.OnChange = [&](TObject*) { log += ">"; };
  list.Add("a");
  list.Clear();
  list.Clear();  // nothing to clear: no events
  EXPECT_EQ(log, "<><>");
  log.clear();
  // Nested updates fire OnChanging once, at the first change inside them, and hold OnChange back
  // until the outermost EndUpdate.
  list.BeginUpdate();
  list.BeginUpdate();
  list.Add("x");
  list.SetText("a\nb\nc");
  list.EndUpdate();
  EXPECT_EQ(log, "<");
  list.EndUpdate();
  EXPECT_EQ(log, "<>");
  log.clear();
  list.SetSorted(true);
  list.SetDuplicates(dupError);
  EXPECT_THROW(list.SetText("x\nx"), EStringListError);
  EXPECT_EQ(log, "<><>");  // the failed SetText still ended its update
  list.Add("y");
  // A normal pair of events follows, so the failed SetText left no update open.
  EXPECT_EQ(log, "<><><>");
}

TEST(StringList, FilesAndStreams) {
  TempDir dir;
  TStringList list;
  Fill(list, {"first", "", "caf\xC3\xA9"});
  // SaveToFile ends each line with \n, the last one too.
  list.SaveToFile(dir.File("list.txt"));
  std::string data;
  ASSERT_TRUE(ReadWholeFile(dir.File("list.txt"), data));
  EXPECT_EQ(data, "first\n\ncaf\xC3\xA9\n");

  ASSERT_TRUE(WriteFileAtomically(dir.File("dos.txt"), "a\r\nb\r\n"));
  TStringList loaded;
  loaded.Add("old");
  // LoadFromFile replaces the old entries and accepts \r\n breaks.
  loaded.LoadFromFile(dir.File("dos.txt"));
  EXPECT_EQ(Lines(loaded), (V{"a", "b"}));

  TStringStream stream("skip|x\ny");
  // Position 5 is just after "skip|", so only "x\ny" is loaded.
  stream.SetPosition(5);
  loaded.LoadFromStream(stream);  // from the position on
  EXPECT_EQ(Lines(loaded), (V{"x", "y"}));
  TStringStream out;
  loaded.SaveToStream(out);
  EXPECT_EQ(out.DataString(), "x\ny\n");

  // A failed load raises EFOpenError and keeps the entries loaded before.
  EXPECT_THROW(loaded.LoadFromFile(dir.File("missing.txt")), EFOpenError);
  EXPECT_EQ(Lines(loaded), (V{"x", "y"}));
}
