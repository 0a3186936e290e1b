// INI files with the Windows profile rules. Every call reads the file afresh
// and every write rewrites it at once, so nothing is cached between calls and
// a file changed by someone else is always seen.
//
// Section and key names compare with ASCII case ignored; keys and values are
// trimmed of blanks, and a value in matching single or double quotes loses
// them. Lines starting with ';' are comments. Rewrites keep the order of keys
// and every line the reader does not understand; a new key goes to the end of
// its section, a new section to the end of the file after a blank line. A
// missing file reads as empty. Writing creates the file but not its folder;
// any write that fails raises EIniFileException "Unable to write to %s".
#pragma once

#include <string>
#include <string_view>

#include "platform/rtl/Classes.h"

class TStringList;

class TIniFile : public TObject {
 public:
  explicit TIniFile(std::string fileName) : fileName_(std::move(fileName)) {}
  const std::string& FileName() const { return fileName_; }

  std::string ReadString(std::string_view section, std::string_view ident, const std::string& def) const;
  // A section or key that would not read back as itself (a line break, a key
  // such as "[x]" or "a=b") would change the file's structure: such a write fails.
  void WriteString(std::string_view section, std::string_view ident, std::string_view value);
  // Decimal, "$" or "0x" hexadecimal; anything else gives def.
  int ReadInteger(std::string_view section, std::string_view ident, int def) const;
  void WriteInteger(std::string_view section, std::string_view ident, int value);
  // An integer, non-zero for true; def when the value is not a number.
  bool ReadBool(std::string_view section, std::string_view ident, bool def) const;
  void WriteBool(std::string_view section, std::string_view ident, bool value);  // "1" / "0"
  double ReadFloat(std::string_view section, std::string_view ident, double def) const;
  void WriteFloat(std::string_view section, std::string_view ident, double value);

  // Each of these clears strings first.
  void ReadSection(std::string_view section, TStringList& strings) const;  // key names
  void ReadSections(TStringList& strings) const;
  void ReadSectionValues(std::string_view section, TStringList& strings) const;  // "key=value"
  // True when the section has at least one key, as the profile functions tell.
  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view ident) const;
  // Removing what is not there changes nothing and writes nothing.
  void EraseSection(std::string_view section);
  void DeleteKey(std::string_view section, std::string_view ident);
  // Every write reaches the file at once; nothing is left to flush.
  void UpdateFile() {}

 private:
  std::string fileName_;
};
