#ifndef ZEQ_UTIL_HANDLE_H
#define ZEQ_UTIL_HANDLE_H

#include "support/Exception.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>

namespace ZeqUtil
{

namespace HandleDetail
{

// dynamic_cast<T*>(p), remembered by the vtable pointer of the object p
// points to. That pointer tells the object's class, where p's part lies in
// it and, while a constructor runs, that constructor's view of the object;
// so one vtable pointer always gives the same answer at the same distance
// from p. The syntax tree's classes all inherit virtually, where the
// library's cast walks the class graph and compares type names, and the
// tree is tested with chains of casts everywhere: the look-up is a small
// fraction of that walk. A miss, or another vtable in the same slot, just
// does the real cast.
template <class T, class Y> T* rememberedDynamicCast(Y* p)
{
    if (!p)
    {
        return nullptr;
    }
    struct Entry
    {
        const void* vtable;
        std::ptrdiff_t distance;
        bool found;
    };
    static thread_local Entry remembered[64];

    const void* vtable;
    std::memcpy(&vtable, static_cast<const void*>(p), sizeof vtable);
    const std::uintptr_t bits = reinterpret_cast<std::uintptr_t>(vtable);
    Entry& e = remembered[((bits >> 3) ^ (bits >> 9)) & 63];
    const char* from = reinterpret_cast<const char*>(p);
    if (e.vtable == vtable)
    {
        return e.found ? reinterpret_cast<T*>(const_cast<char*>(from + e.distance)) : nullptr;
    }
    T* result = dynamic_cast<T*>(p);
    e.vtable = vtable;
    e.found = result != nullptr;
    e.distance = result ? reinterpret_cast<const char*>(result) - from : 0;
    return result;
}

} // namespace HandleDetail

// Smart pointer over an intrusively counted object (SimpleShared or Shared).
// Dereferencing a null handle raises NullHandleException.
template <typename T> class Handle
{
public:
    typedef T element_type;

    Handle(T* p = nullptr) : _ptr(p)
    {
        if (_ptr)
        {
            _ptr->__incRef();
        }
    }

    template <typename Y> Handle(const Handle<Y>& r) : _ptr(r.get())
    {
        if (_ptr)
        {
            _ptr->__incRef();
        }
    }

    // Needed beside the template above, which never serves as copy constructor; the implicit one
    // would copy the pointer without counting it.
    Handle(const Handle& r) : _ptr(r._ptr)
    {
        if (_ptr)
        {
            _ptr->__incRef();
        }
    }

    // The reference changes hands, so the count stays the same and r is left null.
    Handle(Handle&& r) noexcept : _ptr(r._ptr) { r._ptr = nullptr; }

    ~Handle()
    {
        if (_ptr)
        {
            _ptr->__decRef();
        }
    }

    Handle& operator=(T* p)
    {
        if (_ptr != p)
        {
            if (p)
            {
                // Taken before the old object is released, because that object may hold the last
                // other reference to p.
                p->__incRef();
            }
            T* old = _ptr;
            // Stored before the release, so that a destructor which reaches this handle finds the
            // new pointer.
            _ptr = p;
            if (old)
            {
                old->__decRef();
            }
        }
        return *this;
    }

    Handle& operator=(const Handle& r) { return *this = r._ptr; }

    template <typename Y> Handle& operator=(const Handle<Y>& r) { return *this = r.get(); }

    Handle& operator=(Handle&& r) noexcept
    {
        // Without this test a self-move would null the handle and then drop its reference.
        if (this != &r)
        {
            T* old = _ptr;
            _ptr = r._ptr;
            r._ptr = nullptr;
            if (old)
            {
                old->__decRef();
            }
        }
        return *this;
    }

    T* get() const { return _ptr; }

    T* operator->() const
    {
        if (!_ptr)
        {
            throw NullHandleException(__FILE__, __LINE__);
        }
        return _ptr;
    }

    T& operator*() const
    {
        if (!_ptr)
        {
            throw NullHandleException(__FILE__, __LINE__);
        }
        return *_ptr;
    }

    explicit operator bool() const { return _ptr != nullptr; }

    void swap(Handle& other) noexcept { std::swap(_ptr, other._ptr); }

    // Down-conversion with a run-time type test: null when the object is of
    // another class.
    template <class Y> static Handle dynamicCast(const Handle<Y>& r)
    {
        return Handle(HandleDetail::rememberedDynamicCast<T>(r.get()));
    }

    template <class Y> static Handle dynamicCast(Y* p) { return Handle(HandleDetail::rememberedDynamicCast<T>(p)); }

private:
    T* _ptr;
};

template <typename T, typename U> inline bool operator==(const Handle<T>& a, const Handle<U>& b)
{
    return a.get() == b.get();
}

template <typename T, typename U> inline bool operator!=(const Handle<T>& a, const Handle<U>& b)
{
    return a.get() != b.get();
}

template <typename T, typename U> inline bool operator<(const Handle<T>& a, const Handle<U>& b)
{
    // std::less orders unrelated pointers consistently, which the built-in < does not promise, so
    // handles can serve as keys in ordered containers.
    return std::less<const void*>()(static_cast<const void*>(a.get()), static_cast<const void*>(b.get()));
}

template <typename T> inline bool operator==(const Handle<T>& a, std::nullptr_t)
{
    return !a;
}
template <typename T> inline bool operator!=(const Handle<T>& a, std::nullptr_t)
{
    return static_cast<bool>(a);
}

} // namespace ZeqUtil

#endif
