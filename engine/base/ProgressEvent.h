// The progress callback of the engine's long operations.
#pragma once

#include <functional>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Types.h"

// Progress in percent, raised with the sender the caller gives.
using TMXORVProgressEvent = std::function<void(TObject* Sender, Integer Percent)>;
