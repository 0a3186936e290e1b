#include "engine/base/Definitions.h"

#include <memory>

// Constant-initialised to the start-up values, so code that runs before start-up sees them too.
Integer GrayWeightRed = 21;
Integer GrayWeightGreen = 71;
Integer GrayWeightBlue = 8;
Integer DefaultDpiX = 300;
Integer DefaultDpiY = 300;

namespace {
std::unique_ptr<TCriticalSection> engineLock;
}

TCriticalSection& EngineCriticalSection() { return *engineLock; }

void InitializeDefinitions() {
  if (!engineLock) engineLock = std::make_unique<TCriticalSection>();
  GrayWeightRed = 21;
  GrayWeightGreen = 71;
  GrayWeightBlue = 8;
}
