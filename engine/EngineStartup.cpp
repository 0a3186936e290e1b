/*
 * Wraps start-up in a function-local once_flag, so concurrent first callers wait for the single
 * run to finish and later calls skip it.
 */
#include "engine/EngineStartup.h"

#include <mutex>

#include "engine/base/Definitions.h"
#include "engine/io/IOModule.h"
#include "engine/processing/ProcessingInit.h"
#include "engine/render/UtilzInit.h"
#include "engine/view/ViewModule.h"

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
