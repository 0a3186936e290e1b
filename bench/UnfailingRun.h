// A reader's or writer's run inside a benchmark: it gets a progress record whose Aborting flag is
// watched, and the benchmark aborts when the run sets it, since a failure must not be timed.
#pragma once

#include <cstdlib>

#include "engine/base/ProgressEvent.h"
#include "engine/metadata/IOParams.h"

template <class Work>
void RunOrAbort(Work Run) {
  TAbortingByte aborting{0};
  TMXORVProgressRec progress;
  progress.Aborting = &aborting;
  Run(progress);
  if (aborting) std::abort();
}
