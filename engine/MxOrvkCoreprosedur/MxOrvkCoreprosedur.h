// The processing module: resampling, colour reduction and conversions, DIB import and export,
// bitmap copies, and the engine's shared numeric, colour and bit helpers.
#pragma once

#include "engine/MxOrvkCoreprosedur/BitRun.h"
#include "engine/MxOrvkCoreprosedur/BitmapOps.h"
#include "engine/MxOrvkCoreprosedur/ColorReduction.h"
#include "engine/MxOrvkCoreprosedur/DibTransfer.h"
#include "engine/MxOrvkCoreprosedur/GaussianBlur.h"
#include "engine/MxOrvkCoreprosedur/HSL.h"
#include "engine/MxOrvkCoreprosedur/NumericHelpers.h"
#include "engine/MxOrvkCoreprosedur/ProcessingInit.h"
#include "engine/MxOrvkCoreprosedur/ProgressEvent.h"
#include "engine/MxOrvkCoreprosedur/Resample.h"
#include "engine/MxOrvkCoreprosedur/ResampleFilter.h"
#include "engine/MxOrvkCoreprosedur/TBitmapCopies.h"
#include "engine/MxOrvkCoreprosedur/YUV.h"
