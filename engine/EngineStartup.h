// Start-up of the image engine's modules in their fixed order.
#pragma once

// Initialises the view module, the processing module, the IO module, the definitions module,
// then the utilities module. Runs once per process; further calls return at once, so tests and
// the program may both call it.
void InitializeEngine();
