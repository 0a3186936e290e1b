/*
 * Writes debug text to standard error only when PIXOLEN_DEBUG was set at the first call.
 */
#include "platform/rtl/Debug.h"

#include <cstdio>
#include <cstdlib>

void OutputDebugString(std::string_view text) {
  static const bool enabled = std::getenv("PIXOLEN_DEBUG") != nullptr;
  if (!enabled) return;
  std::fprintf(stderr, "%.*s\n", int(text.size()), text.data());
}
