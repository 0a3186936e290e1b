/*
 * Holds one process-wide TViewModuleValues, filled on first access through ViewModule or whenever
 * InitializeViewModule runs, which rereads screen depth, DPI, the remote-session flag, MMX support
 * and system metrics, and also sets the global default DPI.
 */
#include "engine/view/ViewModule.h"

#include "engine/base/Definitions.h"
#include "engine/view/ViewSupport.h"
#include "platform/controls/WinApi.h"
#include "platform/graphics/Gdi.h"

namespace {
TViewModuleValues& Values() {
  static TViewModuleValues values;
  return values;
}
// Set only after a full read; until then each ViewModule call reads everything first.
bool initialized = false;
}  // namespace

void InitializeViewModule() {
  TViewModuleValues& v = Values();
  v.ScreenBitsPerPixel = GetDeviceCaps(nullptr, BITSPIXEL);
  v.RemoteSession = IsRemoteSession();
  v.ScreenDpiX = GetDeviceCaps(nullptr, LOGPIXELSX);
  v.ScreenDpiY = GetDeviceCaps(nullptr, LOGPIXELSY);
  DefaultDpiX = 300;
  DefaultDpiY = 300;
  v.HasMMX = CpuHasMMX();
  v.CXEdge = GetSystemMetrics(SM_CXEDGE);
  v.CYEdge = GetSystemMetrics(SM_CYEDGE);
  v.CXBorder = GetSystemMetrics(SM_CXBORDER);
  v.CYBorder = GetSystemMetrics(SM_CYBORDER);
  v.CYHScroll = GetSystemMetrics(SM_CYHSCROLL);
  v.CXVScroll = GetSystemMetrics(SM_CXVSCROLL);
  initialized = true;
}

TViewModuleValues& ViewModule() {
  if (!initialized) InitializeViewModule();
  return Values();
}
