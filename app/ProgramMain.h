// The program's main block, run by main once it has a window backend.
#pragma once

// Starts the engine and the application and creates the forms (the main
// window's FormCreate opens the command line's image), without running the
// loop; end-to-end and unit tests start the program this way.
void StartProgram();
// StartProgram, then the message loop until the program ends.
void ProgramMain();
