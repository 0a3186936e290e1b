/*
 * Keeps the one backend pointer in an atomic; the release store and the acquire load hand it whole
 * to any thread.
 */
#include "platform/backend/Backend.h"

#include <atomic>

namespace {
std::atomic<IWindowBackend*> current{nullptr};
}

IWindowBackend* WindowBackend() { return current.load(std::memory_order_acquire); }

void SetWindowBackend(IWindowBackend* backend) { current.store(backend, std::memory_order_release); }
