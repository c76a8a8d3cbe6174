#ifndef ZEQ_UTIL_STATIC_MUTEX_H
#define ZEQ_UTIL_STATIC_MUTEX_H

#include <atomic>
#include <mutex>

namespace ZeqUtil
{

// A process-wide mutex usable from static storage before and during static
// initialization: the real mutex is created on first use and published with a
// compare-and-exchange, so that two threads racing on first use agree on one.
class StaticMutex
{
public:
    constexpr StaticMutex() = default;
    StaticMutex(const StaticMutex&) = delete;
    StaticMutex& operator=(const StaticMutex&) = delete;

    void lock() { get()->lock(); }
    void unlock() { get()->unlock(); }

private:
    std::mutex* get()
    {
        std::mutex* m = _mutex.load(std::memory_order_acquire);
        if (!m)
        {
            std::mutex* created = new std::mutex;
            if (_mutex.compare_exchange_strong(m, created, std::memory_order_acq_rel))
            {
                m = created;
            }
            else
            {
                delete created; // another thread won; m now holds its mutex
            }
        }
        return m;
    }

    // Deliberately never freed: static destructors may still take the lock.
    std::atomic<std::mutex*> _mutex{nullptr};
};

} // namespace ZeqUtil

#endif
