#ifndef ZEQE_HANDLE_H
#define ZEQE_HANDLE_H

#include <ZeqE/Shared.h>

namespace ZeqInternal
{

// Handle of servant classes (everything derived from ::Zeq::Object) and of
// local objects.
template <typename T> class Handle : public ::ZeqUtil::HandleBase<T, ::ZeqUtil::Shared>
{
    typedef ::ZeqUtil::HandleBase<T, ::ZeqUtil::Shared> Base;

public:
    Handle() {}
    // Made from a pointer to T or to a class derived from it; the class
    // must be complete here.
    template <typename Y> Handle(Y* p) : Base(p, p) {}
    // Null needs no conversion, so a handle of a class that is only
    // declared can be made null (return 0; in a sample implementation).
    Handle(::ZeqUtil::NullArgument*) : Base() {}
    Handle(const Handle& r) : Base(r) {}
    template <typename Y> Handle(const Handle<Y>& r) : Base(r.get(), r.__base()) {}

    Handle& operator=(const Handle& r)
    {
        Base::operator=(r);
        return *this;
    }
    template <typename Y> Handle& operator=(Y* p)
    {
        this->reset(p, p);
        return *this;
    }
    Handle& operator=(::ZeqUtil::NullArgument*)
    {
        this->reset(0, 0);
        return *this;
    }

    template <typename Y> static Handle dynamicCast(const Handle<Y>& r) { return Handle(dynamic_cast<T*>(r.get())); }
};

// Handles compare the objects they point to; the comparison of a class is
// the operator that generated code declares next to it (found through the
// class's namespace, so a declared class is enough). Null sorts first.
template <typename T, typename U> inline bool operator==(const Handle<T>& l, const Handle<U>& r)
{
    T* lp = l.get();
    U* rp = r.get();
    if (lp && rp)
    {
        return *lp == *rp;
    }
    return !lp && !rp;
}
template <typename T, typename U> inline bool operator!=(const Handle<T>& l, const Handle<U>& r)
{
    return !(l == r);
}
template <typename T, typename U> inline bool operator<(const Handle<T>& l, const Handle<U>& r)
{
    T* lp = l.get();
    U* rp = r.get();
    if (lp && rp)
    {
        return *lp < *rp;
    }
    return !lp && rp;
}

} // namespace ZeqInternal

#endif
