// The program's command line as the platform gives it: ParamStr(0) is the
// program's own file, ParamStr(1) to ParamStr(ParamCount()) its arguments.
// main hands its arguments over once with SetCommandLine.
#pragma once

#include <string>

void SetCommandLine(int argc, const char* const* argv);
// The number of arguments after the program's name.
int ParamCount();
// "" for an index out of range.
std::string ParamStr(int index);
