/*
 * Asks the kernel to back a block's pages ahead of use; both requests are hints whose failure is
 * ignored.
 */
#include "LargeBlock.h"

#include <sys/mman.h>

#include <cstdint>

void PrefaultLargeBlock(void* block, std::size_t from, std::size_t to)
{
    const std::uintptr_t page = 4096;
    // Rounded inwards, so pages shared with neighbouring data are left out.
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(block) + from + page - 1) / page * page;
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(block) + to) / page * page;
    if (end <= begin + 16 * page)
        return;
    const std::uintptr_t huge = 2 << 20;
    const std::uintptr_t hugeBegin = (begin + huge - 1) / huge * huge;
    const std::uintptr_t hugeEnd = end / huge * huge;
    // Must precede the populate call, which would otherwise fill the range with small pages.
    if (hugeEnd > hugeBegin)
        madvise(reinterpret_cast<void*>(hugeBegin), hugeEnd - hugeBegin, MADV_HUGEPAGE);
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
}
