// The IO module: the IO component with its parameter record, the file-format registry and
// content detection, the worker threads and the row colour conversion of the readers and writers.
#pragma once

#include "engine/MxOrvkCoreMK/CoreMK.h"
#include "engine/MxOrvkCoreMK/ExifFields.h"
#include "engine/MxOrvkCoreMK/FileFormats.h"
#include "engine/MxOrvkCoreMK/FormatDetection.h"
#include "engine/MxOrvkCoreMK/IOModule.h"
#include "engine/MxOrvkCoreMK/IOParams.h"
#include "engine/MxOrvkCoreMK/IOParamsOptions.h"
#include "engine/MxOrvkCoreMK/IOThread.h"
#include "engine/MxOrvkCoreMK/RowColorSpace.h"
#include "engine/MxOrvkCoreMK/ViewLink.h"
