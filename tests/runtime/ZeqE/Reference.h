#ifndef ZEQE_REFERENCE_H
#define ZEQE_REFERENCE_H

#include <ZeqE/Current.h>
#include <ZeqE/ProxyF.h>

namespace ZeqInternal
{

// Where a proxy sends its requests and how.
class Reference : public ::ZeqUtil::Shared
{
public:
    enum Mode
    {
        ModeTwoway,
        ModeOneway,
        ModeBatchOneway,
        ModeDatagram,
        ModeBatchDatagram
    };

    Reference() : mode(ModeTwoway), secure(false), timeout(-1) {}

    Mode mode;
    bool secure;
    int timeout;
    ::Zeq::Context context;
    ::std::string adapterId;
#ifdef ZEQE_HAS_ROUTER
    ::Zeq::RouterPrx router;
#endif
#ifdef ZEQE_HAS_LOCATOR
    ::Zeq::LocatorPrx locator;
#endif
};
typedef ::ZeqUtil::Handle<Reference> ReferencePtr;

// The connection a request goes out on.
class RequestHandler : public ::ZeqUtil::Shared
{
};
typedef ::ZeqUtil::Handle<RequestHandler> RequestHandlerPtr;

} // namespace ZeqInternal

#endif
