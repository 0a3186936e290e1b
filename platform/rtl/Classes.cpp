/*
 * Gives objects their runtime class name and the default copy protocol. Assign hands the work to
 * the source's AssignTo, and the base AssignTo refuses with both class names.
 */
#include "platform/rtl/Classes.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

std::string TObject::ClassName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  // __cxa_demangle returns a malloc'd buffer, so std::free releases it; when demangling fails, the
  // mangled name is returned.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                               std::free);
  return status == 0 && name ? name.get() : mangled;
}

void TPersistent::Assign(const TPersistent* source) {
  if (source) {
    source->AssignTo(this);
  } else {
    throw EConvertError(Format("Cannot assign a %s to a %s", "nil", ClassName()));
  }
}

void TPersistent::AssignTo(TPersistent* dest) const {
  throw EConvertError(Format("Cannot assign a %s to a %s", ClassName(), dest->ClassName()));
}
