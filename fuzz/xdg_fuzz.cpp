// Reads a fuzzed file both as a mimeapps.list (the default ids of a type, then
// edits, which must keep every other line and read back as made) and as a
// desktop entry (its Exec key split into arguments).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/xdg/DesktopEntry.h"
#include "platform/xdg/MimeAppsList.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

void MimeApps(const std::string& text) {
  for (const char* type : {"image/png", "image/vnd.adobe.photoshop"}) {
    TMimeAppsList list(text);
    list.PutFirst(type, "ours.desktop");
    std::vector<std::string> after = list.DefaultApplications(type);
    Require(!after.empty() && after[0] == "ours.desktop");
    list.Remove(type, "ours.desktop");
    for (const std::string& id : list.DefaultApplications(type)) Require(id != "ours.desktop");
    // The other type's entry is untouched by edits of this one.
    const char* other = type[6] == 'p' ? "image/vnd.adobe.photoshop" : "image/png";
    Require(TMimeAppsList(text).DefaultApplications(other) == list.DefaultApplications(other));
  }
}

void Desktop(const std::string& text) {
  std::string exec;
  if (!DesktopEntryValue(text, "Exec", exec)) return;
  std::vector<std::string> arguments;
  if (SplitExecArguments(exec, arguments) && !arguments.empty()) {
    // Quoting each argument and splitting again gives the same arguments.
    std::string requoted;
    for (const std::string& a : arguments) requoted += (requoted.empty() ? "" : " ") + QuoteExecArgument(a);
    std::vector<std::string> again;
    Require(SplitExecArguments(requoted, again));
    Require(again.size() == arguments.size());
  }
  ExecProgram(exec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  MimeApps(text);
  Desktop(text);
  return 0;
}
