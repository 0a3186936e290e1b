/*
 * Tests the desktop entry helpers. QuoteExecArgument quotes a program path for an Exec key,
 * FormatDesktopEntry writes a [Desktop Entry] group with escaped values, and DesktopEntryValue
 * reads one key back from that group. SplitExecArguments and ExecProgram parse an Exec value, and
 * IsDesktopFileId checks file ids. A shared list of awkward paths is written, read back and split.
 * Each path is then launched with gio through a small shell script that records its own path and
 * arguments, so GLib's parsing is held against the quoting. Tables fix the group selection, escape
 * decoding and the refusal of bad input.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/rtl/Files.h"
#include "platform/xdg/DesktopEntry.h"
#include "tests/support/Deadline.h"
#include "tests/support/TestSupport.h"

namespace {

// An Exec value as it is read back from a written desktop file.
std::string WrittenAndRead(const std::string& exec) {
  std::string text, value;
  // The value goes through key-file escaping on write and its undoing on read, so the result is
  // the Exec string a launcher would see.
  EXPECT_TRUE(FormatDesktopEntry({{"Type", "Application"}, {"Exec", exec}}, text));
  EXPECT_TRUE(DesktopEntryValue(text, "Exec", value)) << text;
  return value;
}

// Program paths that each hold a character the Exec rules treat specially.
const std::vector<std::string> kAwkwardPaths = {
    "/opt/my apps/viewer",   "/opt/q\"uote/viewer", "/opt/it's/viewer", "/opt/$HOME/viewer",
    "/opt/back\\slash/v",    "/opt/tick`id`/v",      "/opt/50%/viewer",  "/opt/a\tb/viewer",
    "/opt/star*?(x)/viewer", "/opt/end\\",           "/opt/~/a;b&c|d<e>f#g/v"};

}  // namespace

TEST(DesktopEntry, PlainProgramsGoUnquoted) {
  // A quoted Exec is skipped by xdg-mime's generic lookup, so nothing is quoted without need.
  EXPECT_EQ(QuoteExecArgument("/usr/bin/pixolen"), "/usr/bin/pixolen");
  EXPECT_EQ(QuoteExecArgument("/opt/Pixolen-1.0/bin/pixolen_x+y=z,w"), "/opt/Pixolen-1.0/bin/pixolen_x+y=z,w");
  // A '%' is doubled to "%%" but does not need quotes.
  EXPECT_EQ(QuoteExecArgument("/opt/50%/v"), "/opt/50%%/v");
  // A space forces double quotes around the whole argument.
  EXPECT_EQ(QuoteExecArgument("/opt/my apps/v"), "\"/opt/my apps/v\"");
  // An empty argument becomes "", so it still counts as one argument.
  EXPECT_EQ(QuoteExecArgument(""), "\"\"");
}

TEST(DesktopEntry, ExecRoundTripsThroughTheFile) {
  for (const std::string& path : kAwkwardPaths) {
    // The %f field code follows the quoted program as a separate argument.
    const std::string exec = QuoteExecArgument(path) + " %f";
    const std::string read = WrittenAndRead(exec);
    EXPECT_EQ(read, exec) << path;
    // ExecProgram must undo both the quoting and the "%%" doubling to give the exact path back.
    EXPECT_EQ(ExecProgram(read), path);
    std::vector<std::string> arguments;
    ASSERT_TRUE(SplitExecArguments(read, arguments)) << read;
    // Exactly two arguments shows that every special character, tabs and spaces included, stayed
    // inside the program argument.
    ASSERT_EQ(arguments.size(), 2u) << read;
    EXPECT_EQ(arguments[1], "%f");
  }
}

// GLib's desktop-file launcher reads the Exec key as every GNOME program does: a program
// written at each awkward path must be run from its exact path with the file as one argument.
TEST(DesktopEntry, GlibRunsTheQuotedProgram) {
  // The temporary directory holds each script and the record file.
  TempDir dir;
  const std::string record = dir.File("record");
  for (const std::string& suffix : kAwkwardPaths) {
    // GLib looks for the program before it undoes "%%", so a '%' in a path defeats it.
    if (suffix.find('%') != std::string::npos) continue;
    // Each awkward suffix becomes a real file, so gio has to find and run that exact path.
    const std::string program = dir.Path() + "p" + suffix;
    ASSERT_TRUE(ForceDirectories(ExtractFileDir(program))) << program;
    // The script prints $0 and each argument on its own line to a temporary file and then renames
    // it, so the record appears whole or not at all.
    ASSERT_TRUE(WriteFileAtomically(program, "#!/bin/sh\nfor a in \"$0\" \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                                 record + ".tmp' && mv '" + record + ".tmp' '" + record + "'\n"));
    // 0755 lets the script run through its shebang line.
    ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
    std::string text;
    ASSERT_TRUE(FormatDesktopEntry(
        {{"Type", "Application"}, {"Name", "Recorder"}, {"Exec", QuoteExecArgument(program) + " %f"}}, text));
    ASSERT_TRUE(WriteFileAtomically(dir.File("recorder.desktop"), text));
    // Removes the previous path's record, so the wait below cannot find a stale one.
    DeleteFile(record);
    // The file path holds a space, so it checks that %f passes it as a single argument.
    ASSERT_EQ(RunProgram({"gio", "launch", dir.File("recorder.desktop"), "/pictures/a b.png"}), 0) << text;
    // gio leaves the program running on its own.
    std::string recorded;
    // WaitUntil keeps retrying the read; because of the rename, a read that succeeds sees the full
    // record.
    EXPECT_TRUE(WaitUntil([&] { return ReadWholeFile(record, recorded); })) << text;
    // $0 must equal the program path exactly, which shows GLib ran the file at the awkward path.
    EXPECT_EQ(recorded, program + "\n/pictures/a b.png\n") << text;
  }
}

TEST(DesktopEntry, ReadsTheDesktopEntryGroupOnly) {
  struct Case {
    const char* Text;
    bool Found;
    const char* Value;
  };
  // The cases cover comments, spaces around the key and the value, a CRLF line end, localised
  // keys, each escape (the unknown \q kept as it is), keys in other groups, a key before any
  // group, a commented-out key, and empty text.
  const Case cases[] = {
      {"[Desktop Entry]\nExec=a %f\n", true, "a %f"},
      {"# c\n[Desktop Entry]\nName=x\n  Exec  =  a b  \r\n", true, "a b"},
      {"[Desktop Entry]\nExec[de]=localised\nExec=plain\n", true, "plain"},
      {"[Desktop Entry]\nExec=\\sa\\tb\\nc\\\\d\\re\\qf\n", true, " a\tb\nc\\d\re\\qf"},
      {"[Desktop Entry]\nName=x\n[Desktop Action new]\nExec=action\n", false, ""},
      {"[Other]\nExec=other\n[Desktop Entry]\nExec=mine\n", true, "mine"},
      {"Exec=before any group\n", false, ""},
      {"[Desktop Entry]\n#Exec=commented\n", false, ""},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    // value is checked only when the key is found, so a miss may leave it as it is.
    std::string value = "untouched";
    EXPECT_EQ(DesktopEntryValue(c.Text, "Exec", value), c.Found) << c.Text;
    if (c.Found) {
      EXPECT_EQ(value, c.Value) << c.Text;
    }
  }
}

TEST(DesktopEntry, SplitsExecByTheQuotingRules) {
  struct Case {
    const char* Exec;
    bool Ok;
    std::vector<std::string> Arguments;
  };
  const Case cases[] = {
      {"viewer --new-window %U", true, {"viewer", "--new-window", "%U"}},
      {"\"/a b/v\" \"x\\\"y\\`z\\$w\\\\v\" %%", true, {"/a b/v", "x\"y`z$w\\v", "%%"}},
      {"\"\" x", true, {"", "x"}},
      {"  spaced   out  ", true, {"spaced", "out"}},
      {"\"open %f", false, {}},
      {"\"a\"b", false, {}},
      {"sh -c 'x'", false, {}},
      {"a$b", false, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments;
    EXPECT_EQ(SplitExecArguments(c.Exec, arguments), c.Ok) << c.Exec;
    if (c.Ok) {
      EXPECT_EQ(arguments, c.Arguments) << c.Exec;
    }
  }
  // ExecProgram undoes "%%" in the first argument and returns empty when the Exec is empty or
  // cannot be split.
  EXPECT_EQ(ExecProgram("\"/opt/100%%/v\" %f"), "/opt/100%/v");
  EXPECT_EQ(ExecProgram("\"open %f"), "");
  EXPECT_EQ(ExecProgram(""), "");
}

TEST(DesktopEntry, DesktopFileIds) {
  // Dots, '-' and spaces in the name are accepted, as long as something comes before a final
  // ".desktop".
  for (const char* id : {"viewer.desktop", "org.gnome.eog.desktop", "vendor-app.desktop", "a b.desktop"})
    EXPECT_TRUE(IsDesktopFileId(id)) << id;
  // Refused: nothing before ".desktop", other endings, path separators, the key-file characters ;
  // = [ and \, and control characters.
  for (const char* id : {"", ".desktop", "viewer", "viewer.desktop.bak", "../x.desktop", "a/b.desktop",
                         "a;b.desktop", "a=b.desktop", "[a.desktop", "a\\b.desktop", "a\tb.desktop", "a\nb.desktop"})
    EXPECT_FALSE(IsDesktopFileId(id)) << id;
}

TEST(DesktopEntry, WritesOnlyWhatReadsBack) {
  std::string text = "untouched";
  EXPECT_TRUE(FormatDesktopEntry({{"Name", " padded "}, {"Icon", "/a\\b"}}, text));
  // Leading and trailing spaces become \s and a backslash is doubled, so the value reads back
  // unchanged.
  EXPECT_EQ(text, "[Desktop Entry]\nName=\\spadded\\s\nIcon=/a\\\\b\n");
  std::string value;
  ASSERT_TRUE(DesktopEntryValue(text, "Name", value));
  EXPECT_EQ(value, " padded ");
  // A control character has no escape; a key must be a plain name.
  text = "untouched";
  EXPECT_FALSE(FormatDesktopEntry({{"Name", std::string("bell\a")}}, text));
  EXPECT_FALSE(FormatDesktopEntry({{"Na me", "x"}}, text));
  EXPECT_FALSE(FormatDesktopEntry({{"Name[de]", "x"}}, text));
  // A call that fails leaves text as it was.
  EXPECT_EQ(text, "untouched");
}
