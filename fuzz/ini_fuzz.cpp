// Reads a fuzzed INI file through TIniFile: sections, keys and typed values, then one rewrite,
// which must keep the file readable. TIniFile works on files only, so each input is written to
// one file of the process, on a memory file system where there is one: the per-input cost is
// then the parser's, not the disk's (the rewrites' fsync costs nothing there).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Lists.h"

namespace {

// The input's file, removed when the process ends normally.
struct FuzzFile {
  FuzzFile() {
    struct stat st;
    const bool shm = ::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) && ::access("/dev/shm", W_OK) == 0;
    Name = (shm ? std::string("/dev/shm/") : GetTempDir()) + "ini_fuzz-" + std::to_string(::getpid()) + ".ini";
  }
  ~FuzzFile() { DeleteFile(Name); }
  std::string Name;
};

void Write(const std::string& name, const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(name.c_str(), "wb");
  if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) std::abort();
}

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
      // Every call reads the whole file again: one typed reading a key, in turn.
      switch (k % 4) {
        case 0: ini.ReadString(section, key, ""); break;
        case 1: ini.ReadInteger(section, key, 0); break;
        case 2: ini.ReadBool(section, key, false); break;
        default: ini.ReadFloat(section, key, 0.0); break;
      }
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
  static FuzzFile file;
  Write(file.Name, data, size);
  TIniFile ini(file.Name);
  Check(ini);
  return 0;
}
