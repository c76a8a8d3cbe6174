#ifndef ZEQE_PROXY_F_H
#define ZEQE_PROXY_F_H

// Forward declarations of the proxy side.

#include <ZeqE/ProxyHandle.h>

namespace ZeqProxy
{
namespace Zeq
{

class Object;
#ifdef ZEQE_HAS_ROUTER
class Router;
#endif
#ifdef ZEQE_HAS_LOCATOR
class Locator;
#endif

} // namespace Zeq
} // namespace ZeqProxy

namespace ZeqInternal
{

inline ::ZeqProxy::Zeq::Object* upCast(::ZeqProxy::Zeq::Object* p)
{
    return p;
}

} // namespace ZeqInternal

namespace Zeq
{

typedef ::ZeqInternal::ProxyHandle<::ZeqProxy::Zeq::Object> ObjectPrx;
#ifdef ZEQE_HAS_ROUTER
typedef ::ZeqInternal::ProxyHandle<::ZeqProxy::Zeq::Router> RouterPrx;
#endif
#ifdef ZEQE_HAS_LOCATOR
typedef ::ZeqInternal::ProxyHandle<::ZeqProxy::Zeq::Locator> LocatorPrx;
#endif

} // namespace Zeq

#endif
