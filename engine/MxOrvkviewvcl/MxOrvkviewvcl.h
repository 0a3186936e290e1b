// The base view module.
#pragma once

#include "engine/MxOrvkviewvcl/BaseView.h"
