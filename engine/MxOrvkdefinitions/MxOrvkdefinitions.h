// The engine's definitions module: its process-wide start-up values.
#pragma once

#include "engine/MxOrvkdefinitions/Definitions.h"
