#include "platform/dynload/SharedLibrary.h"

#include <dlfcn.h>

#include <string>

#include "platform/rtl/Exceptions.h"

namespace {
std::string Reason(const char* Fallback) {
  const char* why = dlerror();
  return why ? why : Fallback;
}
}  // namespace

void* TSharedLibrary::Function(const char* Name) {
  std::lock_guard<std::mutex> hold(lock_);
  // Local: the library's names must not stand in for the program's definitions of them.
  if (!handle_) handle_ = dlopen(soName_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) throw Exception("The library " + soName_ + " cannot be loaded: " + Reason("not found"));
  // From the library itself, never the program's definition of the same name.
  dlerror();
  void* address = dlsym(handle_, Name);
  if (!address) throw Exception("The library " + soName_ + " cannot be loaded: " + Reason(Name));
  return address;
}
