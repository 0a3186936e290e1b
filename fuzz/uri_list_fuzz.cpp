// Reads a fuzzed text/uri-list as a drop delivers it: every file taken must
// be an absolute path without NUL bytes.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/backend/gtk/UriList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view list(reinterpret_cast<const char*>(data), size);
  for (const std::string& file : LocalFilesFromUriList(list, "fuzzhost")) {
    if (file.empty() || file.front() != '/' || file.find('\0') != std::string::npos) std::abort();
  }
  return 0;
}
