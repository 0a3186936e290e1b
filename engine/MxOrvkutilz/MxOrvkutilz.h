// The engine's utilities module: the engine bitmap with its storage, pixel access and alpha
// channel, the mask, the DIB and work bitmaps, the block allocator and the free utility routines.
#pragma once

#include "engine/MxOrvkutilz/BaseBitmap.h"
#include "engine/MxOrvkutilz/BitUtils.h"
#include "engine/MxOrvkutilz/Bitmap.h"
#include "engine/MxOrvkutilz/ColorSpaces.h"
#include "engine/MxOrvkutilz/DibBitmap.h"
#include "engine/MxOrvkutilz/Encoders.h"
#include "engine/MxOrvkutilz/FileBuffer.h"
#include "engine/MxOrvkutilz/FileUtils.h"
#include "engine/MxOrvkutilz/LabelBox.h"
#include "engine/MxOrvkutilz/Mask.h"
#include "engine/MxOrvkutilz/MathUtils.h"
#include "engine/MxOrvkutilz/Memory.h"
#include "engine/MxOrvkutilz/MessageTable.h"
#include "engine/MxOrvkutilz/PixelFormat.h"
#include "engine/MxOrvkutilz/StreamWrite.h"
#include "engine/MxOrvkutilz/TBitmapUtils.h"
#include "engine/MxOrvkutilz/UtilzInit.h"
#include "engine/MxOrvkutilz/WorkBitmap.h"
