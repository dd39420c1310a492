#pragma once
// Prints the heap in use (live allocations, as the address sanitizer counts them) after 2^k
// inputs, beside libFuzzer's own "rss:" figures. The resident size of a sanitized process also
// holds the sanitizer's quarantine of freed blocks and the high-water mark of its allocator,
// which never shrink; a heap figure that stays flat while rss rises shows that nothing the
// target keeps is growing.

#include <sanitizer/allocator_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

inline void reportHeapInUse(const char* target)
{
    static std::uint64_t inputs = 0;
    ++inputs;
    if (inputs < 1024 || (inputs & (inputs - 1)) != 0)
        return;
    const double mb = double(__sanitizer_get_current_allocated_bytes()) / (1024.0 * 1024.0);
    std::fprintf(stderr, "%s: heap in use %.1f MB after %llu inputs\n", target, mb,
                 static_cast<unsigned long long>(inputs));
}
