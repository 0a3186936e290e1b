// Debugger output. Written to standard error when PIXOLEN_DEBUG is set, dropped otherwise.
#pragma once

#include <string_view>

void OutputDebugString(std::string_view text);
