// The transition effect table module: the 163 named effects, the routines of codes 31 to
// 163 and their region builders.
#pragma once

#include "engine/TransitionTable/EffectTable.h"
#include "engine/TransitionTable/RegionBuilders.h"
