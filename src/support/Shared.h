#ifndef ZEQ_UTIL_SHARED_H
#define ZEQ_UTIL_SHARED_H

#include <atomic>

namespace ZeqUtil
{

// Intrusive reference count for objects used on one thread only (syntax-tree
// nodes, token records, definition contexts). The no-delete flag is set just
// before the object deletes itself, so that handles released by its own
// destructor cannot delete it a second time.
class SimpleShared
{
public:
    SimpleShared() = default;
    SimpleShared(const SimpleShared&) : _ref(0), _noDelete(false) {}
    SimpleShared& operator=(const SimpleShared&) { return *this; }
    virtual ~SimpleShared() = default;

    void __incRef() { ++_ref; }
    void __decRef()
    {
        if (--_ref == 0 && !_noDelete)
        {
            _noDelete = true;
            delete this;
        }
    }
    int __getRef() const { return _ref; }
    void __setNoDelete(bool b) { _noDelete = b; }

private:
    int _ref = 0;
    bool _noDelete = false;
};

// Reference count that may be changed from several threads.
class Shared
{
public:
    Shared() = default;
    Shared(const Shared&) : _ref(0), _noDelete(false) {}
    Shared& operator=(const Shared&) { return *this; }
    virtual ~Shared() = default;

    virtual void __incRef() { _ref.fetch_add(1, std::memory_order_relaxed); }
    virtual void __decRef()
    {
        if (_ref.fetch_sub(1, std::memory_order_acq_rel) == 1 && !_noDelete.exchange(true))
        {
            delete this;
        }
    }
    virtual int __getRef() const { return _ref.load(std::memory_order_acquire); }
    virtual void __setNoDelete(bool b) { _noDelete = b; }

private:
    std::atomic<int> _ref{0};
    std::atomic<bool> _noDelete{false};
};

} // namespace ZeqUtil

#endif
