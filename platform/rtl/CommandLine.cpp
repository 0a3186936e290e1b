/*
 * Keeps main's arguments, without the program name, in a function-local list that ParamCount and
 * ParamStr read.
 */
#include "platform/rtl/CommandLine.h"

#include "platform/rtl/Files.h"

namespace {
std::vector<std::string>& Arguments() {
  static std::vector<std::string> arguments;
  return arguments;
}
}  // namespace

void SetCommandLine(int argc, const char* const* argv) {
  // With argc 0 both ends are argv, an empty range.
  Arguments().assign(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
}

int ParamCount() { return int(Arguments().size()); }

std::string ParamStr(int index) {
  if (index == 0) return ExecutableFileName();
  if (index < 1 || index > ParamCount()) return {};
  return Arguments()[std::size_t(index - 1)];
}
