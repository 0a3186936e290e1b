// Start-up of the processing module.
#pragma once

// Builds the 1-bit expansion table; calling it again builds the same table.
void InitializeProcessing();
