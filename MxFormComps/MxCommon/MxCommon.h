// MxCommon: the framed kit's colour arithmetic and colour scheme, frame
// styles and painters, rotated fonts, the frame controller and the timing the
// kit's controls share.
#pragma once

#include "MxFormComps/MxCommon/ColorHelpers.h"
#include "MxFormComps/MxCommon/FontHelpers.h"
#include "MxFormComps/MxCommon/FrameController.h"
#include "MxFormComps/MxCommon/FramePainters.h"
#include "MxFormComps/MxCommon/FrameTypes.h"
#include "MxFormComps/MxCommon/SharedTimers.h"
