#ifndef ZEQE_REQUEST_H
#define ZEQE_REQUEST_H

#include <ZeqE/BasicStream.h>
#include <ZeqE/Current.h>
#include <ZeqE/LocalException.h>
#include <ZeqE/LocalExceptionWrapper.h>
#include <ZeqE/Reference.h>

namespace ZeqInternal
{

// Sends one request through the loopback and leaves the reply in is,
// positioned after the status. True for a result, false for a user
// exception (the next thing to read). The other answers of the server are
// thrown as they are; a request that was lost is thrown wrapped, saying
// whether it may have reached the servant.
inline bool sendRequest(Reference* reference, const ::std::string& operation, ::Zeq::OperationMode mode,
                        const ::Zeq::Context& context, BasicStream& os, BasicStream& is)
{
    Loopback* loop = loopback();
    if (!loop || !reference)
    {
        throw LocalExceptionWrapper(::Zeq::ConnectionLostException(__FILE__, __LINE__), true);
    }
    BasicStream reply;
    switch (loop->deliver(reference->identity, operation, mode, context, os, reply))
    {
    case Loopback::Delivered:
        break;
    case Loopback::LostBeforeDispatch:
        throw LocalExceptionWrapper(::Zeq::ConnectionLostException(__FILE__, __LINE__), true);
    case Loopback::LostAfterDispatch:
        throw LocalExceptionWrapper(::Zeq::ConnectionLostException(__FILE__, __LINE__), false);
    }
    reference->unsentRetries = 0;
    is = BasicStream();
    is.b() = reply.b();
    ::Zeq::Byte status;
    is.read(status);
    ::Zeq::Identity id;
    id.name = reference->identity;
    ::std::string name;
    switch (status)
    {
    case Loopback::ReplyOK:
        return true;
    case Loopback::ReplyUserException:
        return false;
    case Loopback::ReplyObjectNotExist:
        throw ::Zeq::ObjectNotExistException(__FILE__, __LINE__, id, "", operation);
    case Loopback::ReplyOperationNotExist:
        throw ::Zeq::OperationNotExistException(__FILE__, __LINE__, id, "", operation);
    case Loopback::ReplyUnknownUserException:
        is.read(name, false);
        throw ::Zeq::UnknownUserException(__FILE__, __LINE__, name);
    case Loopback::ReplyUnknownLocalException:
        is.read(name, false);
        throw ::Zeq::UnknownLocalException(__FILE__, __LINE__, name);
    default:
        throw ::Zeq::MarshalException(__FILE__, __LINE__, "unknown reply status");
    }
}

} // namespace ZeqInternal

#endif
