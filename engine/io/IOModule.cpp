/*
 * Fills the file-format registry at the IO module's start-up.
 */
#include "engine/io/IOModule.h"

#include "engine/io/FileFormats.h"

void InitializeIOModule() { RegisterBuiltInFileFormats(); }
