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

    Reference() : mode(ModeTwoway), secure(false), timeout(-1), unsentRetries(0) {}

    Mode mode;
    bool secure;
    int timeout;
    ::Zeq::Context context;
    ::std::string adapterId;
    // The servant the requests go to, in this process.
    ::std::string identity;
    // Retries of requests that never left, since the last one that did.
    int unsentRetries;
#ifdef ZEQE_HAS_ROUTER
    ::Zeq::RouterPrx router;
#endif
#ifdef ZEQE_HAS_LOCATOR
    ::Zeq::LocatorPrx locator;
#endif
};
typedef ::ZeqUtil::Handle<Reference> ReferencePtr;

class BasicStream;

// Requests go to servants in this process: whatever implements this
// (an object adapter) receives each one and writes the reply.
class Loopback
{
public:
    enum Delivery
    {
        // The reply is in the reply stream: a status byte and its data.
        Delivered,
        // The request never reached the servant; it may be sent again.
        LostBeforeDispatch,
        // The servant ran but the reply was lost.
        LostAfterDispatch
    };
    // What the first byte of a reply says.
    enum ReplyStatus
    {
        ReplyOK,
        ReplyUserException,
        ReplyObjectNotExist,
        ReplyOperationNotExist,
        ReplyUnknownUserException,
        ReplyUnknownLocalException
    };

    virtual ~Loopback() {}
    virtual Delivery deliver(const ::std::string& identity, const ::std::string& operation, ::Zeq::OperationMode mode,
                             const ::Zeq::Context& context, BasicStream& request, BasicStream& reply) = 0;
};

// The loopback in use (none until an adapter installs itself).
ZEQE_API inline Loopback*& loopback()
{
    static Loopback* current = 0;
    return current;
}

// The connection a request goes out on.
class RequestHandler : public ::ZeqUtil::Shared
{
};
typedef ::ZeqUtil::Handle<RequestHandler> RequestHandlerPtr;

} // namespace ZeqInternal

#endif
