#ifndef ZEQE_PROXY_HANDLE_H
#define ZEQE_PROXY_HANDLE_H

#include <ZeqE/Shared.h>

namespace ZeqInternal
{

// Handle of proxy classes (all derived from ::ZeqProxy::Zeq::Object, which
// is counted through ::ZeqUtil::Shared). The handle of a proxy class that
// is only declared can still be copied and destroyed.
template <typename T> class ProxyHandle : public ::ZeqUtil::HandleBase<T, ::ZeqUtil::Shared>
{
    typedef ::ZeqUtil::HandleBase<T, ::ZeqUtil::Shared> Base;

public:
    ProxyHandle() {}
    // Made from a pointer to T or to a class derived from it; the class
    // must be complete here.
    template <typename Y> ProxyHandle(Y* p) : Base(p, p) {}
    // Null needs no conversion, so a handle of a class that is only
    // declared can be made null (return 0; in a sample implementation).
    ProxyHandle(::ZeqUtil::NullArgument*) : Base() {}
    ProxyHandle(const ProxyHandle& r) : Base(r) {}
    template <typename Y> ProxyHandle(const ProxyHandle<Y>& r) : Base(r.get(), r.__base()) {}

    ProxyHandle& operator=(const ProxyHandle& r)
    {
        Base::operator=(r);
        return *this;
    }
    template <typename Y> ProxyHandle& operator=(Y* p)
    {
        this->reset(p, p);
        return *this;
    }
    ProxyHandle& operator=(::ZeqUtil::NullArgument*)
    {
        this->reset(0, 0);
        return *this;
    }

    template <typename Y> static ProxyHandle dynamicCast(const ProxyHandle<Y>& r)
    {
        return ProxyHandle(dynamic_cast<T*>(r.get()));
    }
    template <typename Y> static ProxyHandle uncheckedCast(const ProxyHandle<Y>& r) { return dynamicCast(r); }
};

// Proxies compare by identity: two handles are equal when they share one
// proxy object.
template <typename T, typename U> inline bool operator==(const ProxyHandle<T>& l, const ProxyHandle<U>& r)
{
    return l.__base() == r.__base();
}
template <typename T, typename U> inline bool operator!=(const ProxyHandle<T>& l, const ProxyHandle<U>& r)
{
    return !(l == r);
}
template <typename T, typename U> inline bool operator<(const ProxyHandle<T>& l, const ProxyHandle<U>& r)
{
    return ::std::less<const ::ZeqUtil::Shared*>()(l.__base(), r.__base());
}

} // namespace ZeqInternal

#endif
