// Process-wide values of the image engine that every gray conversion and the
// engine's callers share. They are set once by InitializeDefinitions (through
// InitializeEngine) and nothing changes them afterwards.
#pragma once

#include "platform/rtl/Threads.h"
#include "platform/rtl/Types.h"

// Percentages of red, green and blue in a gray level; they sum to 100.
extern Integer GrayWeightRed;
extern Integer GrayWeightGreen;
extern Integer GrayWeightBlue;

// The engine's default resolution in DPI, the readers' fallback; 300 each (the view module's
// start-up sets the same values).
extern Integer DefaultDpiX;
extern Integer DefaultDpiY;

// The engine's one process-wide lock; it exists after InitializeDefinitions.
TCriticalSection& EngineCriticalSection();

// Sets the start-up values above; calling it again sets the same values.
void InitializeDefinitions();
