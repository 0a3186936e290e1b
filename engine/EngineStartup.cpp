#include "engine/EngineStartup.h"

#include <mutex>

#include "engine/MxOrvkCoreMK/IOModule.h"
#include "engine/MxOrvkCoreprosedur/ProcessingInit.h"
#include "engine/MxOrvkCoretampilvcl/ViewModule.h"
#include "engine/MxOrvkdefinitions/Definitions.h"
#include "engine/MxOrvkutilz/UtilzInit.h"

void InitializeEngine() {
  static std::once_flag once;
  std::call_once(once, [] {
    InitializeViewModule();
    InitializeProcessing();
    InitializeIOModule();
    InitializeDefinitions();
    InitializeUtilities();
  });
}
