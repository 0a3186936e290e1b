// The program's main block, run by main once it has a window backend.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// How the desktop knows the program: the instance and class of its windows
// (the desktop entry's StartupWMClass is the class) and its icon.
inline constexpr const char* kProgramName = "pixolen";
inline constexpr const char* kProgramClass = "Pixolen";

// Starts the engine and the application and creates the forms (the main
// window's FormCreate opens the command line's image), without running the
// loop; end-to-end and unit tests start the program this way.
void StartProgram();
// StartProgram, then the message loop until the program ends.
void ProgramMain();
// The program's icon as PNG files, smallest first: those of its sizes built into the executable.
std::vector<std::string_view> ProgramIconPngs();
