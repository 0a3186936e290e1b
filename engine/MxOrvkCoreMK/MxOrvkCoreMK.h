// The IO module: the row colour conversion of the readers and writers.
#pragma once

#include "engine/MxOrvkCoreMK/RowColorSpace.h"
