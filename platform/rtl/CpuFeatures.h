// What the processor offers beyond the x86-64 baseline, asked once, for the vector kernels
// that are compiled for a wider instruction set than the program and chosen at run time.
// All false on other processors.
//
// The kernels' levels go up one by one, each with the ones before it. PIXOLEN_CPU (scalar,
// sse2, ssse3, avx2, avx512, avx512vbmi) caps the highest level any kernel uses, so that every
// path runs on one machine; it is read once, at the first question, and a value that names no
// level is reported once on stderr and ignored. Every level gives the scalar loops' bytes.
#pragma once

#include <optional>
#include <string_view>

enum class TCpuLevel { Scalar, Sse2, Ssse3, Avx2, Avx512, Avx512Vbmi };

// The level the kernels use: the processor's, capped by PIXOLEN_CPU.
TCpuLevel CpuLevel();
// The processor's own level, whatever the cap.
TCpuLevel CpuProcessorLevel();
// The level's name as PIXOLEN_CPU spells it, and the level of such a name.
const char* CpuLevelName(TCpuLevel Level);
std::optional<TCpuLevel> CpuLevelNamed(std::string_view Name);

// Each true when CpuLevel() reaches it.
// SSE2: the baseline of x86-64, used unless the cap is scalar.
bool CpuHasSse2();
bool CpuHasSsse3();
bool CpuHasAvx2();
// AVX-512 F, BW and VL: 64-byte vectors of bytes and words, and masked 16- and 32-byte stores.
bool CpuHasAvx512();
// And VBMI and VNNI: byte permutes across two vectors, byte dot products.
bool CpuHasAvx512Vbmi();

// For tests, which run every level in one process: replaces the cap (PIXOLEN_CPU's or the last
// one set) until the next call, and returns the one it replaces. Only while no kernel runs on
// another thread.
TCpuLevel SetCpuLevelCapForTests(TCpuLevel Cap);
