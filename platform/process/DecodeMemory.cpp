#include "DecodeMemory.h"

#include <malloc.h>

void ReuseFreedMemory()
{
    // Blocks of any size from the pool (no separate mapping per large
    // block, which would go back to the kernel as it is freed); one pool
    // for all threads, so that a block a worker freed serves the next
    // decode whichever thread runs it; and what is free at the pool's top
    // kept up to a few decodes' worth.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
}

void ReleaseFreedMemory()
{
    malloc_trim(0);
}
