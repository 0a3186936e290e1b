// The progress callback of the engine's long operations.
#pragma once

#include <atomic>
#include <functional>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Types.h"

// Progress in percent, raised with the sender the caller gives.
using TMXORVProgressEvent = std::function<void(TObject* Sender, Integer Percent)>;

// The aborting byte of an IO operation: its readers and writers set it on a worker thread while
// the caller may set it too (an OnProgress handler, WaitForIOThreads), so it is atomic.
using TAbortingByte = std::atomic<Byte>;
