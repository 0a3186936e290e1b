// The GDI+ object layer: graphics on a drawing target, paths, regions,
// brushes, pens, fonts, string formats and images.
#pragma once

#include "platform/gdiplus/GPBrushes.h"
#include "platform/gdiplus/GPGraphics.h"
#include "platform/gdiplus/GPImage.h"
#include "platform/gdiplus/GPPath.h"
#include "platform/gdiplus/GPPen.h"
#include "platform/gdiplus/GPRegion.h"
#include "platform/gdiplus/GPText.h"
#include "platform/gdiplus/GPTypes.h"
