#ifndef MORV_RUNTIME_COUNTING_HEAP_H
#define MORV_RUNTIME_COUNTING_HEAP_H

// Replaces the global operator new and delete with versions that count
// the bytes allocated and not freed yet, and their peak, and that fail an
// allocation taking the live total past a limit: for the programs that
// measure what a reader allocates for the bytes it is given. It defines
// the replacement functions, so only one source of a program includes it.
// Test code only, like the stand-in itself.

#include <cstddef>
#include <cstdlib>
#include <new>

namespace RunCheck
{

inline std::size_t liveBytes = 0;
inline std::size_t peakBytes = 0;
inline std::size_t limitBytes = static_cast<std::size_t>(-1);

namespace CountingHeap
{

// A header in front of every block keeps its size.
inline constexpr std::size_t headerSize = alignof(std::max_align_t);

inline void* allocate(std::size_t n)
{
    if (n > limitBytes || liveBytes > limitBytes - n)
    {
        throw std::bad_alloc();
    }
    void* block = std::malloc(n + headerSize);
    if (!block)
    {
        throw std::bad_alloc();
    }
    *static_cast<std::size_t*>(block) = n;
    liveBytes += n;
    if (liveBytes > peakBytes)
    {
        peakBytes = liveBytes;
    }
    return static_cast<char*>(block) + headerSize;
}

inline void release(void* p) noexcept
{
    if (p)
    {
        void* block = static_cast<char*>(p) - headerSize;
        liveBytes -= *static_cast<std::size_t*>(block);
        std::free(block);
    }
}

} // namespace CountingHeap

} // namespace RunCheck

void* operator new(std::size_t n)
{
    return RunCheck::CountingHeap::allocate(n);
}
void* operator new[](std::size_t n)
{
    return RunCheck::CountingHeap::allocate(n);
}
void operator delete(void* p) noexcept
{
    RunCheck::CountingHeap::release(p);
}
void operator delete[](void* p) noexcept
{
    RunCheck::CountingHeap::release(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    RunCheck::CountingHeap::release(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    RunCheck::CountingHeap::release(p);
}

#endif
