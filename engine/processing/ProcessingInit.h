// Start-up and shutdown of the processing module.
#pragma once

#include "platform/rtl/Types.h"

// Builds the 1-bit expansion table and the built-in filters and registers the clipboard format
// "MxOrvkCore RAW FORMAT"; calling it again builds the same tables.
void InitializeProcessing();
// The number the clipboard format was registered under (0 before start-up).
Cardinal RawClipboardFormat();
