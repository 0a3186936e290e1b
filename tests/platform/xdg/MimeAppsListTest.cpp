/*
 * Tests TMimeAppsList, which parses mimeapps.list text, looks up default applications and edits
 * the [Default Applications] group in place. kList mixes comments, other groups, a CRLF line and a
 * repeated default group. Each expected edit result is kList with one line replaced, so any other
 * change to the text fails the test. Lookups return the ids of the first default entry for a type.
 * Edits add, move or remove one id and keep the rest of the file byte for byte.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/xdg/MimeAppsList.h"

namespace {

// A list as desktops leave it: comments, blank lines, other groups and types, a line of
// Windows ending, and a second default group.
const std::string kList =
    "# Written by hand\n"
    "[Added Associations]\n"
    "image/png=added.desktop;\n"
    "\n"
    "[Default Applications]\n"
    "text/plain=editor.desktop;\n"
    "image/png = viewer.desktop;gimp.desktop;\n"
    "image/jpeg=viewer.desktop;\r\n"
    "# keep me\n"
    "\n"
    "[Removed Associations]\n"
    "image/png=removed.desktop;\n"
    "[Default Applications]\n"
    "image/vnd.adobe.photoshop=late.desktop;\n";

using Edit = std::function<void(TMimeAppsList&)>;

std::string Edited(const std::string& text, const Edit& edit) {
  // Parses, applies the edit and writes the text out again, so the result shows both the edit and
  // how the untouched lines survive.
  TMimeAppsList list(text);
  edit(list);
  return list.Text();
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  // Only the first occurrence is replaced.
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

}  // namespace

TEST(MimeAppsList, ReadsTheFirstDefaultEntry) {
  TMimeAppsList list(kList);
  // Spaces around '=' are accepted, and the trailing ';' adds no empty id.
  EXPECT_EQ(list.DefaultApplications("image/png"), (std::vector<std::string>{"viewer.desktop", "gimp.desktop"}));
  EXPECT_EQ(list.DefaultApplications("image/jpeg"), (std::vector<std::string>{"viewer.desktop"}));
  // A group of the same name continues it, as xdg-mime and GLib read it.
  EXPECT_EQ(list.DefaultApplications("image/vnd.adobe.photoshop"), (std::vector<std::string>{"late.desktop"}));
  EXPECT_TRUE(list.DefaultApplications("image/gif").empty());
  // An entry outside any group is not a default.
  EXPECT_TRUE(TMimeAppsList("image/png=x.desktop\n").DefaultApplications("image/png").empty());
  // Empty ids between the ';' are dropped, and an entry with no final newline or ';' is still
  // read.
  EXPECT_EQ(TMimeAppsList("[Default Applications]\nimage/png=;a.desktop;;b.desktop").DefaultApplications("image/png"),
            (std::vector<std::string>{"a.desktop", "b.desktop"}));
}

// A rewritten line loses the spaces around '=' and ends in ';', but it keeps its own line ending.
TEST(MimeAppsList, EditsChangeOneLineOnly) {
  struct Case {
    const char* What;
    Edit Change;
    std::string Expected;
  };
  const Case cases[] = {
      {"ours first", [](TMimeAppsList& l) { l.PutFirst("image/png", "ours.desktop"); },
       Replace(kList, "image/png = viewer.desktop;gimp.desktop;\n",
               "image/png=ours.desktop;viewer.desktop;gimp.desktop;\n")},
      {"moved, not doubled", [](TMimeAppsList& l) { l.PutFirst("image/png", "gimp.desktop"); },
       Replace(kList, "image/png = viewer.desktop;gimp.desktop;\n", "image/png=gimp.desktop;viewer.desktop;\n")},
      {"Windows line end kept", [](TMimeAppsList& l) { l.PutFirst("image/jpeg", "ours.desktop"); },
       Replace(kList, "image/jpeg=viewer.desktop;\r\n", "image/jpeg=ours.desktop;viewer.desktop;\r\n")},
      {"new type after the group's last entry", [](TMimeAppsList& l) { l.PutFirst("image/gif", "ours.desktop"); },
       Replace(kList, "image/jpeg=viewer.desktop;\r\n", "image/jpeg=viewer.desktop;\r\nimage/gif=ours.desktop;\n")},
      {"removed, others stay", [](TMimeAppsList& l) { l.Remove("image/png", "viewer.desktop"); },
       Replace(kList, "image/png = viewer.desktop;gimp.desktop;\n", "image/png=gimp.desktop;\n")},
      {"an emptied entry goes", [](TMimeAppsList& l) { l.Remove("image/jpeg", "viewer.desktop"); },
       Replace(kList, "image/jpeg=viewer.desktop;\r\n", "")},
      {"an id not listed changes nothing", [](TMimeAppsList& l) { l.Remove("image/png", "added.desktop"); }, kList},
      {"bound and given back", [](TMimeAppsList& l) {
         // Binding and then removing ours.desktop must restore the order; only the line's rewrite
         // without spaces around '=' remains.
         l.PutFirst("image/png", "ours.desktop");
         l.Remove("image/png", "ours.desktop");
         l.PutFirst("image/png", "viewer.desktop");
       },
       Replace(kList, "image/png = viewer.desktop;gimp.desktop;\n", "image/png=viewer.desktop;gimp.desktop;\n")},
  };
  // Each edit starts from a fresh parse of kList.
  for (const Case& c : cases) EXPECT_EQ(Edited(kList, c.Change), c.Expected) << c.What;
}

TEST(MimeAppsList, RemovingLeavesNoEntryThatNamesTheId) {
  // Had only the first entry lost it, the second would be read next and still name it.
  const std::string text =
      "[Default Applications]\nimage/png=ours.desktop;\n[Added Associations]\nimage/png=ours.desktop;\n"
      "[Default Applications]\nimage/png=ours.desktop;viewer.desktop;\n";
  // Every default entry for the type loses the id, and an entry left empty goes; the [Added
  // Associations] line that names the id stays.
  EXPECT_EQ(Edited(text, [](TMimeAppsList& l) { l.Remove("image/png", "ours.desktop"); }),
            "[Default Applications]\n[Added Associations]\nimage/png=ours.desktop;\n"
            "[Default Applications]\nimage/png=viewer.desktop;\n");
}

TEST(MimeAppsList, AddsTheGroupWhereThereIsNone) {
  const Edit bind = [](TMimeAppsList& l) { l.PutFirst("image/png", "ours.desktop"); };
  // An empty list gets a new group holding the one entry.
  EXPECT_EQ(Edited("", bind), "[Default Applications]\nimage/png=ours.desktop;\n");
  // The missing final newline is added first, then a blank line separates the new group from what
  // was there.
  EXPECT_EQ(Edited("[Added Associations]\nimage/png=a.desktop;", bind),
            "[Added Associations]\nimage/png=a.desktop;\n\n[Default Applications]\nimage/png=ours.desktop;\n");
  // A default group that already exists gets the new entry after its last one, even with no final
  // newline.
  EXPECT_EQ(Edited("[Default Applications]\ntext/plain=e.desktop;", bind),
            "[Default Applications]\ntext/plain=e.desktop;\nimage/png=ours.desktop;\n");
  // The entry goes into the empty group, ahead of the next group's header.
  EXPECT_EQ(Edited("[Default Applications]\n[Other]\n", bind),
            "[Default Applications]\nimage/png=ours.desktop;\n[Other]\n");
  // Removing the only entry keeps the group header.
  EXPECT_EQ(Edited("[Default Applications]\nimage/png=ours.desktop;", [](TMimeAppsList& l) {
              l.Remove("image/png", "ours.desktop");
            }),
            "[Default Applications]\n");
}
