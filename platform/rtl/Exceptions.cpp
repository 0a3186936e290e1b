#include "platform/rtl/Exceptions.h"

#include <cstring>

void Abort() { throw EAbort("Operation aborted"); }

void OutOfMemoryError() { throw EOutOfMemory("Out of memory"); }

std::string SysErrorMessage(int error) {
  char buf[256];
  // GNU strerror_r returns the text, which may or may not live in buf.
  const char* text = strerror_r(error, buf, sizeof buf);
  return text ? text : "";
}
