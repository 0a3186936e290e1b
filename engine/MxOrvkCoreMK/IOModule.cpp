/*
 * Module start-up: InitializeIOModule registers the built-in file formats.
 */
#include "engine/MxOrvkCoreMK/IOModule.h"

#include "engine/MxOrvkCoreMK/FileFormats.h"

void InitializeIOModule() { RegisterBuiltInFileFormats(); }
