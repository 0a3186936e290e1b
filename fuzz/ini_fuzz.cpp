// Reads a fuzzed INI file through TIniFile: sections, keys and typed values,
// then one rewrite, which must keep the file readable.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Lists.h"

namespace {

// The input's file, removed after each input.
struct FuzzFile {
  FuzzFile() : Name(GetTempDir() + "ini_fuzz-" + std::to_string(::getpid()) + ".ini") {}
  ~FuzzFile() { DeleteFile(Name); }
  std::string Name;
};

void Check(TIniFile& ini) {
  TStringList sections, keys, values;
  ini.ReadSections(sections);
  for (int s = 0; s < sections.Count() && s < 8; ++s) {
    const std::string& section = sections.Strings(s);
    ini.ReadSection(section, keys);
    ini.ReadSectionValues(section, values);
    ini.SectionExists(section);
    for (int k = 0; k < keys.Count() && k < 8; ++k) {
      const std::string& key = keys.Strings(k);
      if (!ini.ValueExists(section, key)) std::abort();
      ini.ReadString(section, key, "");
      ini.ReadInteger(section, key, 0);
      ini.ReadBool(section, key, false);
      ini.ReadFloat(section, key, 0.0);
    }
  }
  if (sections.Count() == 0) return;
  const std::string section = sections.Strings(0);
  try {
    ini.WriteString(section, "FuzzKey", "value");
    if (ini.ReadString(section, "FuzzKey", "") != "value") std::abort();
    ini.DeleteKey(section, "FuzzKey");
    ini.EraseSection(section);
  } catch (const EIniFileException&) {
    // A section name that cannot be written back, such as one holding a CR.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzFile file;
  if (!WriteFileAtomically(file.Name, std::string(reinterpret_cast<const char*>(data), size))) std::abort();
  TIniFile ini(file.Name);
  Check(ini);
  return 0;
}
