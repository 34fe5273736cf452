#pragma once
#include <cstddef>

// Fills in the pages of bytes [from, to) of a freshly allocated large block
// in one call instead of one fault at a time as the block is written, and
// as huge pages where the range covers whole ones: filling a block of tens
// of megabytes (a list of a million paths, the coefficients of a
// progressive picture) page by page costs a fault and a TLB miss each,
// several times the writing itself on a virtual machine. A range too small
// to be worth it is left alone; where the system gives neither, nothing
// happens.
void PrefaultLargeBlock(void* block, std::size_t from, std::size_t to);
