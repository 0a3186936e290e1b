// Two pieces of work timed alternately in one loop, so that both meet the same
// machine: the fastest time of each and their ratio become the benchmark's
// counters OursName, PeerName and "ratio".
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

template <class Ours, class Peer>
void TimeAlternately(benchmark::State& State, const char* OursName, const char* PeerName, Ours RunOurs,
                     Peer RunPeer) {
  using TClock = std::chrono::steady_clock;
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
  State.counters[OursName] = ours;
  State.counters[PeerName] = peer;
  State.counters["ratio"] = ours / peer;
}
