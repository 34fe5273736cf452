#pragma once

// How the C library's allocator serves a program that decodes large
// pictures one after another, on several threads.
//
// Every progressive JPEG decode has libjpeg allocate a buffer for all the
// picture's coefficients (about 70 MB for 24 megapixels) and free it at the
// end. By default such a block comes straight from the kernel and goes back
// to it: each decode then pays for faulting in and clearing fresh pages,
// which costs as much as the decode itself. Kept for reuse, the next decode
// takes the same pages warm.

// Keeps freed memory in one pool that every thread shares, for the next
// allocation, rather than giving it back to the kernel at once. Call once
// at start, before any other thread runs.
void ReuseFreedMemory();

// Gives the memory kept for reuse back to the kernel: for a program that
// has had nothing to decode for a while.
void ReleaseFreedMemory();
