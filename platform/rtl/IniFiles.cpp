#include "platform/rtl/IniFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/SysUtils.h"

namespace {

enum class LineKind { Other, Section, Key };

struct Line {
  std::string Text;  // as in the file, without its line break
  LineKind Kind = LineKind::Other;
  std::string Name;   // section or key name, trimmed
  std::string Value;  // key value, trimmed and unquoted
};

Line ParseLine(std::string text) {
  Line line;
  std::string trimmed = Trim(text);
  if (!trimmed.empty() && trimmed[0] == '[') {
    std::size_t close = trimmed.find(']');
    line.Kind = LineKind::Section;
    line.Name = Trim(std::string_view(trimmed).substr(1, close == std::string::npos ? std::string::npos : close - 1));
  } else if (!trimmed.empty() && trimmed[0] != ';') {
    std::size_t eq = trimmed.find('=');
    if (eq != std::string::npos) {
      line.Kind = LineKind::Key;
      line.Name = Trim(std::string_view(trimmed).substr(0, eq));
      line.Value = Trim(std::string_view(trimmed).substr(eq + 1));
      const std::string& v = line.Value;
      if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0])
        line.Value = v.substr(1, v.size() - 2);
    }
  }
  line.Text = std::move(text);
  return line;
}

// The lines of an INI file and the lookups the profile rules make in them.
class IniDocument {
 public:
  explicit IniDocument(const std::string& fileName) {
    std::string data;
    if (!ReadWholeFile(fileName, data)) return;
    std::size_t i = 0;
    while (i < data.size()) {
      std::size_t end = data.find('\n', i);
      if (end == std::string::npos) end = data.size();
      std::size_t textEnd = end > i && data[end - 1] == '\r' ? end - 1 : end;
      lines_.push_back(ParseLine(data.substr(i, textEnd - i)));
      i = end + 1;
    }
  }

  // Header line of the first section of that name; -1 when there is none.
  int FindSection(std::string_view section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i)
      if (lines_[i].Kind == LineKind::Section && SameText(lines_[i].Name, section)) return int(i);
    return -1;
  }

  // One past the last line of the section whose header is at `header`.
  int SectionEnd(int header) const {
    std::size_t i = std::size_t(header) + 1;
    while (i < lines_.size() && lines_[i].Kind != LineKind::Section) ++i;
    return int(i);
  }

  // The key's line in the first section of that name; -1 when absent.
  int FindKey(std::string_view section, std::string_view ident) const {
    int header = FindSection(section);
    if (header < 0) return -1;
    for (int i = header + 1, end = SectionEnd(header); i < end; ++i)
      if (lines_[std::size_t(i)].Kind == LineKind::Key && SameText(lines_[std::size_t(i)].Name, ident)) return i;
    return -1;
  }

  // Lines of the keys of the first section of that name, the first line of
  // each name only, in file order.
  std::vector<int> KeyLines(std::string_view section) const {
    std::vector<int> out;
    int header = FindSection(section);
    if (header < 0) return out;
    std::unordered_set<std::string> seen;
    for (int i = header + 1, end = SectionEnd(header); i < end; ++i) {
      const Line& line = lines_[std::size_t(i)];
      if (line.Kind == LineKind::Key && seen.insert(UpperCase(line.Name)).second) out.push_back(i);
    }
    return out;
  }

  std::vector<Line>& Lines() { return lines_; }
  const std::vector<Line>& Lines() const { return lines_; }

  void Save(const std::string& fileName) const {
    std::string data;
    for (const Line& line : lines_) {
      data += line.Text;
      data += '\n';
    }
    // A read-only file counts as unwritable even for a user whom the system
    // would let replace it, as the platform's read-only attribute does.
    struct stat st;
    bool readOnly = ::stat(fileName.c_str(), &st) == 0 &&
                    ((st.st_mode & 0222) == 0 || ::access(fileName.c_str(), W_OK) != 0);
    if (readOnly || !WriteFileAtomically(fileName, data)) WriteError(fileName);
  }

  [[noreturn]] static void WriteError(const std::string& fileName) {
    throw EIniFileException(Format("Unable to write to %s", fileName));
  }

 private:
  std::vector<Line> lines_;
};

// True when the header and the key line written for these names read back as
// the same section and key; a line break, or a key such as "[x]" or "a=b",
// would otherwise change the file's structure.
bool Representable(std::string_view section, std::string_view ident, std::string_view value) {
  for (std::string_view s : {section, ident, value})
    if (s.find_first_of("\r\n") != std::string_view::npos) return false;
  Line header = ParseLine("[" + std::string(section) + "]");
  Line key = ParseLine(std::string(ident) + "=" + std::string(value));
  return header.Kind == LineKind::Section && header.Name == Trim(section) && key.Kind == LineKind::Key &&
         key.Name == Trim(ident);
}

}  // namespace

std::string TIniFile::ReadString(std::string_view section, std::string_view ident, const std::string& def) const {
  IniDocument doc(fileName_);
  int i = doc.FindKey(section, ident);
  return i < 0 ? def : doc.Lines()[std::size_t(i)].Value;
}

void TIniFile::WriteString(std::string_view section, std::string_view ident, std::string_view value) {
  if (!Representable(section, ident, value)) IniDocument::WriteError(fileName_);
  IniDocument doc(fileName_);
  std::vector<Line>& lines = doc.Lines();
  int header = doc.FindSection(section);
  int key = doc.FindKey(section, ident);
  if (key >= 0) {
    Line& line = lines[std::size_t(key)];
    line = ParseLine(line.Name + "=" + std::string(value));
  } else if (header >= 0) {
    // After the section's last non-blank line, so blank lines before the next header stay there.
    int at = header + 1;
    for (int i = header + 1, end = doc.SectionEnd(header); i < end; ++i)
      if (!Trim(lines[std::size_t(i)].Text).empty()) at = i + 1;
    lines.insert(lines.begin() + at, ParseLine(std::string(ident) + "=" + std::string(value)));
  } else {
    if (!lines.empty() && !Trim(lines.back().Text).empty()) lines.push_back(ParseLine(""));
    lines.push_back(ParseLine("[" + std::string(section) + "]"));
    lines.push_back(ParseLine(std::string(ident) + "=" + std::string(value)));
  }
  doc.Save(fileName_);
}

int TIniFile::ReadInteger(std::string_view section, std::string_view ident, int def) const {
  return StrToIntDef(ReadString(section, ident, ""), def);
}

void TIniFile::WriteInteger(std::string_view section, std::string_view ident, int value) {
  WriteString(section, ident, IntToStr(value));
}

bool TIniFile::ReadBool(std::string_view section, std::string_view ident, bool def) const {
  return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TIniFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
  WriteString(section, ident, value ? "1" : "0");
}

double TIniFile::ReadFloat(std::string_view section, std::string_view ident, double def) const {
  return StrToFloatDef(ReadString(section, ident, ""), def);
}

void TIniFile::WriteFloat(std::string_view section, std::string_view ident, double value) {
  WriteString(section, ident, FloatToStr(value));
}

void TIniFile::ReadSection(std::string_view section, TStringList& strings) const {
  IniDocument doc(fileName_);
  TStringListUpdate update(strings);
  strings.Clear();
  for (int i : doc.KeyLines(section)) strings.Add(doc.Lines()[std::size_t(i)].Name);
}

void TIniFile::ReadSections(TStringList& strings) const {
  IniDocument doc(fileName_);
  TStringListUpdate update(strings);
  strings.Clear();
  std::unordered_set<std::string> seen;
  for (const Line& line : doc.Lines())
    if (line.Kind == LineKind::Section && seen.insert(UpperCase(line.Name)).second) strings.Add(line.Name);
}

void TIniFile::ReadSectionValues(std::string_view section, TStringList& strings) const {
  IniDocument doc(fileName_);
  TStringListUpdate update(strings);
  strings.Clear();
  for (int i : doc.KeyLines(section)) {
    const Line& line = doc.Lines()[std::size_t(i)];
    strings.Add(line.Name + "=" + line.Value);
  }
}

bool TIniFile::SectionExists(std::string_view section) const {
  return !IniDocument(fileName_).KeyLines(section).empty();
}

bool TIniFile::ValueExists(std::string_view section, std::string_view ident) const {
  return IniDocument(fileName_).FindKey(section, ident) >= 0;
}

void TIniFile::EraseSection(std::string_view section) {
  IniDocument doc(fileName_);
  std::vector<Line>& lines = doc.Lines();
  std::vector<Line> kept;
  bool inSection = false;
  for (Line& line : lines) {
    if (line.Kind == LineKind::Section) inSection = SameText(line.Name, section);
    if (!inSection) kept.push_back(std::move(line));
  }
  if (kept.size() == lines.size()) return;
  lines.swap(kept);
  doc.Save(fileName_);
}

void TIniFile::DeleteKey(std::string_view section, std::string_view ident) {
  IniDocument doc(fileName_);
  int header = doc.FindSection(section);
  if (header < 0) return;
  std::vector<Line>& lines = doc.Lines();
  auto first = lines.begin() + header + 1;
  auto last = lines.begin() + doc.SectionEnd(header);
  auto kept = std::remove_if(first, last, [&](const Line& line) {
    return line.Kind == LineKind::Key && SameText(line.Name, ident);
  });
  if (kept == last) return;
  lines.erase(kept, last);
  doc.Save(fileName_);
}
