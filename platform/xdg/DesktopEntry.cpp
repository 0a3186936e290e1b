/*
 * Reads and writes the text forms of desktop entry files. DesktopEntryValue scans lines for a key
 * of the [Desktop Entry] group and undoes string escapes through UnescapeString;
 * SplitExecArguments applies the Exec quoting rules, ExecProgram and ProgramFile build on it to
 * find the file a command starts, and QuoteExecArgument produces one argument in that quoting.
 * FormatDesktopEntry writes the escapes UnescapeString reads, and IsDesktopFileId checks a name
 * alone.
 */
#include "platform/xdg/DesktopEntry.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>

namespace {

constexpr std::string_view kGroup = "[Desktop Entry]";
// Characters an Exec argument may hold only inside double quotes.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";

// Only the end loses '\r', so "\r\n" line endings read like "\n".
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::string UnescapeString(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A lone backslash at the end stands as it is.
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    switch (s[++i]) {
      case 's': out += ' '; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case '\\': out += '\\'; break;
      default:  // not an escape of the string rules: both characters stand
        out += '\\';
        out += s[i];
    }
  }
  return out;
}

bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

}  // namespace

bool DesktopEntryValue(std::string_view text, std::string_view key, std::string& value) {
  bool inGroup = false;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = TrimBlanks(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Comments and blank lines are skipped inside and outside the group.
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      // The group ends at the next header; a second group of its name is not read.
      if (inGroup) return false;
      inGroup = line == kGroup;
      continue;
    }
    if (!inGroup) continue;
    std::size_t eq = line.find('=');
    // The first line with the key wins; later duplicates are never reached.
    if (eq == std::string_view::npos || TrimBlanks(line.substr(0, eq)) != key) continue;
    value = UnescapeString(TrimBlanks(line.substr(eq + 1)));
    return true;
  }
  return false;
}

bool SplitExecArguments(std::string_view exec, std::vector<std::string>& arguments) {
  arguments.clear();
  std::size_t i = 0;
  while (i < exec.size()) {
    // Runs of blanks yield no empty arguments; only a quoted "" produces one.
    if (exec[i] == ' ' || exec[i] == '\t' || exec[i] == '\n') {
      ++i;
      continue;
    }
    std::string argument;
    if (exec[i] == '"') {
      // A quoted argument ends at its closing quote, which a blank or the end must follow.
      for (++i;; ++i) {
        if (i == exec.size()) return false;
        char c = exec[i];
        if (c == '"') break;
        // Inside quotes a backslash escapes only ", `, $ and \; before anything else it is kept,
        // so "a\b" gives a\b.
        if (c == '\\' && i + 1 < exec.size() && std::string_view("\"`$\\").find(exec[i + 1]) != std::string_view::npos)
          c = exec[++i];
        argument += c;
      }
      ++i;
      // So "a"b fails rather than joining into ab.
      if (i < exec.size() && exec[i] != ' ' && exec[i] != '\t' && exec[i] != '\n') return false;
    } else {
      for (; i < exec.size() && exec[i] != ' ' && exec[i] != '\t' && exec[i] != '\n'; ++i) {
        // Any reserved character outside quotes fails the whole split, e.g. a bare $HOME or a;b.
        if (kReserved.find(exec[i]) != std::string_view::npos) return false;
        argument += exec[i];
      }
    }
    arguments.push_back(std::move(argument));
  }
  return true;
}

std::string ExecProgram(std::string_view exec) {
  std::vector<std::string> arguments;
  if (!SplitExecArguments(exec, arguments) || arguments.empty()) return {};
  std::string program;
  const std::string& first = arguments[0];
  for (std::size_t i = 0; i < first.size(); ++i) {
    program += first[i];
    // Only "%%" collapses: "app%%1" gives "app%1", while "%f" stays.
    if (first[i] == '%' && i + 1 < first.size() && first[i + 1] == '%') ++i;
  }
  return program;
}

std::string ProgramFile(const std::string& program) {
  // A name with '/' is returned without checking that it exists.
  if (program.empty() || program.find('/') != std::string::npos) return program;
  const char* path = getenv("PATH");
  // With PATH unset no folder is searched and the result is "".
  std::string_view folders = path ? path : "";
  while (!folders.empty()) {
    const std::size_t end = folders.find(':');
    std::string folder(folders.substr(0, end));
    folders.remove_prefix(end == std::string_view::npos ? folders.size() : end + 1);
    // An empty entry names the current folder, which a desktop never means here.
    if (folder.empty() || folder[0] != '/') continue;
    const std::string file = folder + "/" + program;
    struct stat st;
    // stat follows links, so a link to an executable regular file is accepted.
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(file.c_str(), X_OK) != 0) continue;
    char resolved[PATH_MAX];
    // When realpath fails the unresolved path is still returned.
    return ::realpath(file.c_str(), resolved) ? std::string(resolved) : file;
  }
  return {};
}

std::string QuoteExecArgument(std::string_view argument) {
  std::string doubled;
  for (char c : argument) {
    doubled += c;
    // Doubling comes first so a quoted '%' is doubled too: "50% off" becomes "50%% off", then for
    // its blank "\"50%% off\"".
    if (c == '%') doubled += '%';
  }
  // An empty argument falls through to a pair of quotes.
  if (!doubled.empty() && doubled.find_first_of(kReserved) == std::string::npos) return doubled;
  std::string quoted = "\"";
  for (char c : doubled) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

bool IsDesktopFileId(std::string_view id) {
  constexpr std::string_view kSuffix = ".desktop";
  // The suffix alone is no id: ".desktop" has no name before it.
  if (id.size() <= kSuffix.size() || id.substr(id.size() - kSuffix.size()) != kSuffix) return false;
  for (char c : id)
    if (IsControl(c) || std::string_view("/;=[\\").find(c) != std::string_view::npos) return false;
  return true;
}

bool FormatDesktopEntry(const std::vector<std::pair<std::string, std::string>>& keys, std::string& text) {
  std::string out = std::string(kGroup) + "\n";
  for (const auto& [key, value] : keys) {
    if (key.empty()) return false;
    for (char c : key)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
    out += key + "=";
    for (std::size_t i = 0; i < value.size(); ++i) {
      const char c = value[i];
      switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case ' ':
          // Blanks at either end would be read as part of the separator.
          out += i == 0 || i + 1 == value.size() ? "\\s" : " ";
          break;
        default:
          if (IsControl(c)) return false;
          out += c;
      }
    }
    out += "\n";
  }
  // text is replaced only on success and otherwise keeps its contents.
  text = std::move(out);
  return true;
}
