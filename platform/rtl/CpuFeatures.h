// What the processor offers beyond the x86-64 baseline, asked once, for the vector kernels
// that are compiled for a wider instruction set than the program and chosen at run time.
// All false on other processors.
#pragma once

bool CpuHasSsse3();
bool CpuHasAvx2();
// AVX-512 F, BW and VL: 64-byte vectors of bytes and words, and masked 16- and 32-byte stores.
bool CpuHasAvx512();
// And VBMI and VNNI: byte permutes across two vectors, byte dot products.
bool CpuHasAvx512Vbmi();
