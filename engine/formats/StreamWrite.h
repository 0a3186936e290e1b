// Writes of the format writers that turn a short write into a failed save.
#pragma once

#include "engine/base/ProgressEvent.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Types.h"

// Writes Length bytes; when fewer go through, *Aborting becomes 1 (it is never cleared here).
void WriteToStreamChecked(TStream& Stream, TAbortingByte* Aborting, const void* Data, Int64 Length);
