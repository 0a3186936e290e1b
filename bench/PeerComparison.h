// The engine's work beside a peer doing the same (a bare library, memcpy), alternately in one
// loop so that both meet the same machine; the fastest time of each and their ratio become the
// benchmark's counters "engine_ms", PeerName and "ratio".
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "engine/EngineStartup.h"

template <class Ours, class Peer>
void CompareWithPeer(benchmark::State& State, const char* PeerName, Ours RunOurs, Peer RunPeer) {
  using TClock = std::chrono::steady_clock;
  InitializeEngine();
  RunOurs();  // warm up: files, tables, allocations
  RunPeer();
  double ours = 1e300, peer = 1e300;
  for (auto _ : State) {
    const auto t0 = TClock::now();
    RunPeer();
    const auto t1 = TClock::now();
    RunOurs();
    const auto t2 = TClock::now();
    peer = std::min(peer, std::chrono::duration<double, std::milli>(t1 - t0).count());
    ours = std::min(ours, std::chrono::duration<double, std::milli>(t2 - t1).count());
  }
  State.counters["engine_ms"] = ours;
  State.counters[PeerName] = peer;
  State.counters["ratio"] = ours / peer;
}
