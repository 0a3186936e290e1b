// The PNG graphic class with its own chunk codec over zlib (module MxPNGGrph):
// TMXPNGObj, its chunk classes and list, and the subsystem's exceptions.
// Linking it registers TMXPNGObj with TPicture for the extension "PNG".
#pragma once

#include "pngcontrols/MxPNGGrph/AncillaryChunks.h"
#include "pngcontrols/MxPNGGrph/Chunk.h"
#include "pngcontrols/MxPNGGrph/ChunkList.h"
#include "pngcontrols/MxPNGGrph/ImageChunks.h"
#include "pngcontrols/MxPNGGrph/PNGObj.h"
#include "pngcontrols/MxPNGGrph/PngCodec.h"
#include "pngcontrols/MxPNGGrph/PngExceptions.h"
