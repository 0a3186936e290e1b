// Desktop entry files by the Desktop Entry rules: reading a key of the
// "Desktop Entry" group, the Exec key's quoting, desktop file ids, and
// writing a small entry. Values are UTF-8 text; nothing here runs a command.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The value of key in the [Desktop Entry] group, with the string escapes
// (\s \n \t \r \\) undone; false when the group or the key is missing.
// Blanks around '=' are ignored; "Name[de]" is another key than "Name".
bool DesktopEntryValue(std::string_view text, std::string_view key, std::string& value);

// An Exec value (string escapes already undone) split into its arguments:
// quoted arguments lose their quotes and backslashes, field codes ("%f",
// "%%") stay as they stand. False for a quote left open or a reserved
// character outside quotes.
bool SplitExecArguments(std::string_view exec, std::vector<std::string>& arguments);
// The program an Exec value runs: its first argument, unquoted, with "%%" made "%";
// "" when the value does not split.
std::string ExecProgram(std::string_view exec);
// The file a program name of an Exec value starts: a name with a '/' as it
// stands, a bare name looked up in the folders of $PATH, in order (the first
// executable file, its links resolved); "" when no folder holds it.
std::string ProgramFile(const std::string& program);
// One argument as Exec holds it: '%' doubled, then quoted when it holds a
// reserved character (blank, quotes, '\', '$', '*', ...) or is empty.
std::string QuoteExecArgument(std::string_view argument);

// A file name a desktop file may be known by: ends in ".desktop" after a
// name, and holds none of '/', ';', '=', '[', '\' or control characters.
bool IsDesktopFileId(std::string_view id);

// The text of a [Desktop Entry] group with the keys in their order, each
// value written with the string escapes; false when a key or value holds a
// character that cannot be written (a control character other than newline,
// tab and carriage return; a key of anything but letters, digits and '-').
bool FormatDesktopEntry(const std::vector<std::pair<std::string, std::string>>& keys, std::string& text);
