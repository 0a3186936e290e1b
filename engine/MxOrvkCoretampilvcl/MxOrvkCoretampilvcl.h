// The view control module: the view, its layers, background painter and cursors.
#pragma once

#include "engine/MxOrvkCoretampilvcl/Background.h"
#include "engine/MxOrvkCoretampilvcl/Layer.h"
#include "engine/MxOrvkCoretampilvcl/View.h"
#include "engine/MxOrvkCoretampilvcl/ViewCursors.h"
#include "engine/MxOrvkCoretampilvcl/ViewModule.h"
#include "engine/MxOrvkCoretampilvcl/ViewTypes.h"
