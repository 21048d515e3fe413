#pragma once

#include <cstdint>

// The run-time library's pseudo-random generator, one state per thread: a
// 64-bit state whose low half is the classic 32-bit seed. Noise, ripples and
// rain drops draw from it, so the sequence continues from wherever the last
// user on this thread left it. A thread starts as if seeded with 1.

// Sets the low half to the seed and the high half to 0.
void SeedRandom(uint32_t seed);
// Steps the low half as seed * 22695477 + 1; returns (seed >> 16) & 0x7fff.
int ShortRandom();
// Steps the whole state as state * (346 * 2^32 + 20021) + 1; returns the
// high half & 0x7fffffff.
int LongRandom();
