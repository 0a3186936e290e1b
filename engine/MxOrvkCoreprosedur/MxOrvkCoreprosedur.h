// The processing module. So far it holds the engine's shared numeric, colour and bit helpers.
#pragma once

#include "engine/MxOrvkCoreprosedur/BitRun.h"
#include "engine/MxOrvkCoreprosedur/NumericHelpers.h"
