// Start-up of the IO module.
#pragma once

// Fills the file-format registry with its built-in rows; calling it again refills it.
void InitializeIOModule();
