#ifndef ZEQE_OBJECT_ADAPTER_H
#define ZEQE_OBJECT_ADAPTER_H

// Servants of this process by identity: while an adapter exists, proxies
// bound to one of its identities reach that servant through the generated
// dispatch functions, over the same bytes a connection would carry. Only
// the programs of the tests use it; generated code never names it.

#include <ZeqE/Incoming.h>
#include <ZeqE/Object.h>
#include <ZeqE/Proxy.h>
#include <ZeqE/Reference.h>

namespace ZeqInternal
{

class ObjectAdapter : public Loopback
{
public:
    ObjectAdapter() : failBeforeDispatch(0), failAfterDispatch(0), deliveries(0), _previous(loopback())
    {
        loopback() = this;
    }
    ~ObjectAdapter() { loopback() = _previous; }

    ::Zeq::ObjectPrx add(const ::Zeq::ObjectPtr& servant, const ::std::string& identity)
    {
        _servants[identity] = servant;
        return ::ZeqProxy::Zeq::Object::__fromIdentity(identity);
    }
    void remove(const ::std::string& identity) { _servants.erase(identity); }

    virtual Delivery deliver(const ::std::string& identity, const ::std::string& operation, ::Zeq::OperationMode mode,
                             const ::Zeq::Context& context, BasicStream& request, BasicStream& reply)
    {
        if (failBeforeDispatch > 0)
        {
            --failBeforeDispatch;
            return LostBeforeDispatch;
        }
        ++deliveries;
        lastMode = mode;
        lastContext = context;
        dispatch(identity, operation, mode, context, request, reply);
        if (failAfterDispatch > 0)
        {
            --failAfterDispatch;
            return LostAfterDispatch;
        }
        return Delivered;
    }

    // Test hooks: the next requests are lost before or after they reach
    // their servant.
    int failBeforeDispatch;
    int failAfterDispatch;
    // What the adapter saw.
    int deliveries;
    ::Zeq::OperationMode lastMode = ::Zeq::Normal;
    ::Zeq::Context lastContext;

private:
    ObjectAdapter(const ObjectAdapter&) = delete;
    ObjectAdapter& operator=(const ObjectAdapter&) = delete;

    void dispatch(const ::std::string& identity, const ::std::string& operation, ::Zeq::OperationMode mode,
                  const ::Zeq::Context& context, BasicStream& request, BasicStream& reply)
    {
        ::std::map<::std::string, ::Zeq::ObjectPtr>::const_iterator p = _servants.find(identity);
        if (p == _servants.end())
        {
            reply.write(static_cast<::Zeq::Byte>(ReplyObjectNotExist));
            return;
        }
        Incoming in;
        in.is()->b() = request.b();
        ::Zeq::Current current;
        current.id.name = identity;
        current.operation = operation;
        current.mode = mode;
        current.ctx = context;
        // The status goes in front of what the dispatch function wrote.
        BasicStream status;
        try
        {
            ::Zeq::DispatchStatus result = p->second->__dispatch(in, current);
            status.write(static_cast<::Zeq::Byte>(result == ::Zeq::DispatchOK ? ReplyOK : ReplyUserException));
        }
        catch (const ::Zeq::ObjectNotExistException&)
        {
            status.write(static_cast<::Zeq::Byte>(ReplyObjectNotExist));
            in.os()->b().clear();
        }
        catch (const ::Zeq::OperationNotExistException&)
        {
            status.write(static_cast<::Zeq::Byte>(ReplyOperationNotExist));
            in.os()->b().clear();
        }
        catch (const ::Zeq::UserException& ex)
        {
            status.write(static_cast<::Zeq::Byte>(ReplyUnknownUserException));
            status.write(ex.zeq_name(), false);
            in.os()->b().clear();
        }
        catch (const ::Zeq::LocalException& ex)
        {
            status.write(static_cast<::Zeq::Byte>(ReplyUnknownLocalException));
            status.write(ex.zeq_name(), false);
            in.os()->b().clear();
        }
        reply.b() = status.b();
        reply.b().insert(reply.b().end(), in.os()->b().begin(), in.os()->b().end());
    }

    ::std::map<::std::string, ::Zeq::ObjectPtr> _servants;
    Loopback* _previous;
};

} // namespace ZeqInternal

#endif
