// The engine's work beside a peer doing the same (a bare library, memcpy), alternately in one
// loop so that both meet the same machine; the fastest time of each and their ratio become the
// benchmark's counters "engine_ms", PeerName and "ratio".
#pragma once

#include <benchmark/benchmark.h>

#include "bench/AlternateTiming.h"
#include "engine/EngineStartup.h"

template <class Ours, class Peer>
void CompareWithPeer(benchmark::State& State, const char* PeerName, Ours RunOurs, Peer RunPeer) {
  InitializeEngine();
  TimeAlternately(State, "engine_ms", PeerName, RunOurs, RunPeer);
}
