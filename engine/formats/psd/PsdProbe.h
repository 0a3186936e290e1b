// Recognises a PSD file by its header.
#pragma once

#include "platform/rtl/Streams.h"
#include "platform/rtl/Types.h"

// True when the 26 header bytes hold "8BPS", version 1, 1 to 24 channels, a depth of 1 to 16 and
// a colour mode of at most 9; fewer than 26 bytes is false. The position is put back.
bool ProbePsd(TStream& Stream);
