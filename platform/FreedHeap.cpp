/*
 * Trims the C library heap, asking for no padding at its top.
 */
#include "platform/FreedHeap.h"

#include <malloc.h>

void ReleaseFreedHeap() { malloc_trim(0); }
