#ifndef ZEQE_SHARED_H
#define ZEQE_SHARED_H

#include <ZeqE/Config.h>

namespace ZeqUtil
{

// Reference-counted base of everything the runtime hands out through
// handles. The count is not atomic: the embedded runtime is single-threaded.
class Shared
{
public:
    Shared() : _ref(0) {}
    // A copy is a new object: it starts without references.
    Shared(const Shared&) : _ref(0) {}
    Shared& operator=(const Shared&) { return *this; }
    virtual ~Shared() {}

    void __incRef() { ++_ref; }
    void __decRef()
    {
        assert(_ref > 0);
        if (--_ref == 0)
        {
            delete this;
        }
    }
    int __getRef() const { return _ref; }

private:
    int _ref;
};

// The parameter type through which handles accept a null pointer constant
// (0 or nullptr) without converting a pointer of the handle's class.
struct NullArgument;

// Common part of the handle templates. It keeps, next to the typed pointer,
// a pointer to the counted base B taken when the handle is made from a raw
// pointer (a conversion that needs the complete class). Copying, assigning and destroying go through that base only, so
// a handle of a class that is merely declared (generated headers name handles of forward-declared classes) can be
// copied and destroyed.
template <typename T, typename B> class HandleBase
{
public:
    typedef T element_type;

    T* get() const { return _ptr; }
    T* operator->() const
    {
        assert(_ptr);
        return _ptr;
    }
    T& operator*() const
    {
        assert(_ptr);
        return *_ptr;
    }
    explicit operator bool() const { return _ptr != 0; }

    // The counted base; the handle templates use it to share a count
    // between handles of related types.
    B* __base() const { return _base; }

protected:
    HandleBase() : _ptr(0), _base(0) {}
    HandleBase(T* p, B* base) : _ptr(p), _base(base)
    {
        if (_base)
        {
            _base->__incRef();
        }
    }
    HandleBase(const HandleBase& r) : _ptr(r._ptr), _base(r._base)
    {
        if (_base)
        {
            _base->__incRef();
        }
    }
    ~HandleBase()
    {
        if (_base)
        {
            _base->__decRef();
        }
    }

    void reset(T* p, B* base)
    {
        if (base)
        {
            base->__incRef();
        }
        B* old = _base;
        _ptr = p;
        _base = base;
        if (old)
        {
            old->__decRef();
        }
    }

    HandleBase& operator=(const HandleBase& r)
    {
        reset(r._ptr, r._base);
        return *this;
    }

private:
    T* _ptr;
    B* _base;
};

// Handle of runtime-internal and application objects derived from Shared.
template <typename T> class Handle : public HandleBase<T, Shared>
{
public:
    Handle() {}
    Handle(T* p) : HandleBase<T, Shared>(p, p) {}
    Handle(const Handle& r) : HandleBase<T, Shared>(r) {}
    template <typename Y> Handle(const Handle<Y>& r) : HandleBase<T, Shared>(r.get(), r.__base()) {}

    Handle& operator=(const Handle& r)
    {
        HandleBase<T, Shared>::operator=(r);
        return *this;
    }
    Handle& operator=(T* p)
    {
        this->reset(p, p);
        return *this;
    }

    template <typename Y> static Handle dynamicCast(const Handle<Y>& r) { return Handle(dynamic_cast<T*>(r.get())); }
};

template <typename T, typename U> inline bool operator==(const Handle<T>& l, const Handle<U>& r)
{
    return l.get() == r.get();
}
template <typename T, typename U> inline bool operator!=(const Handle<T>& l, const Handle<U>& r)
{
    return !(l == r);
}
template <typename T, typename U> inline bool operator<(const Handle<T>& l, const Handle<U>& r)
{
    return ::std::less<const void*>()(l.get(), r.get());
}

} // namespace ZeqUtil

#endif
