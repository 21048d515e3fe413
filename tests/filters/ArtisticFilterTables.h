#pragma once

#include "tests/filters/FilterTables.h"

// The tile, lens, fractal, drop, paint, grid, video and edge routines with
// the argument sets worth running.
void AddArtisticFilterCalls(std::vector<FilterCall>& calls);
