// Process-wide values every view reads, taken once at start-up.
#pragma once

#include "platform/rtl/Types.h"

struct TViewModuleValues {
  Integer ScreenBitsPerPixel = 32;
  bool RemoteSession = false;
  Integer ScreenDpiX = 96;
  Integer ScreenDpiY = 96;
  bool HasMMX = false;
  Integer CXEdge = 2, CYEdge = 2, CXBorder = 1, CYBorder = 1, CYHScroll = 16, CXVScroll = 16;
};

// Reads the screen, the session and the system metrics, and sets the engine's default
// resolution to 300 x 300 DPI; again on every call.
void InitializeViewModule();
// The values read by the last InitializeViewModule (read at once when it never ran).
TViewModuleValues& ViewModule();
