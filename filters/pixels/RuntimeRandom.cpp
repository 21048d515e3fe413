/*
 * Keeps one 64-bit state per thread that both step functions share, so a draw from either changes
 * what the other returns next.
 */
#include "filters/pixels/RuntimeRandom.h"

namespace {

thread_local uint64_t state = 1;

} // namespace

void SeedRandom(uint32_t seed) { state = seed; }

int ShortRandom()
{
  const uint32_t low = static_cast<uint32_t>(state) * 22695477u + 1u;
  state = (state & 0xffffffff00000000ull) | low;
  return static_cast<int>((low >> 16) & 0x7fffu);
}

int LongRandom()
{
  state = state * ((346ull << 32) + 20021ull) + 1ull;
  return static_cast<int>((state >> 32) & 0x7fffffffu);
}
