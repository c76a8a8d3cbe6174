#ifndef ZEQE_PROXY_H
#define ZEQE_PROXY_H

#include <ZeqE/Current.h>
#include <ZeqE/Exception.h>
#include <ZeqE/LocalException.h>
#include <ZeqE/LocalExceptionWrapper.h>
#include <ZeqE/ProxyF.h>
#include <ZeqE/Reference.h>

namespace ZeqProxy
{
namespace Zeq
{

// Base of every proxy class. The factory operations return a new proxy of
// the same most-derived class (through __newInstance) with a changed copy
// of the reference; generated proxies narrow the result to their own type.
class Object : public ::ZeqUtil::Shared
{
public:
    virtual ~Object() {}

    ::Zeq::ObjectPrx zeq_context(const ::Zeq::Context& context) const
    {
        ::ZeqInternal::ReferencePtr r = copyReference();
        r->context = context;
        return withReference(r);
    }
    ::Zeq::ObjectPrx zeq_secure(bool secure) const
    {
        ::ZeqInternal::ReferencePtr r = copyReference();
        r->secure = secure;
        return withReference(r);
    }
#ifdef ZEQE_HAS_ROUTER
    ::Zeq::ObjectPrx zeq_router(const ::Zeq::RouterPrx& router) const
    {
        ::ZeqInternal::ReferencePtr r = copyReference();
        r->router = router;
        return withReference(r);
    }
#endif
#ifdef ZEQE_HAS_LOCATOR
    ::Zeq::ObjectPrx zeq_locator(const ::Zeq::LocatorPrx& locator) const
    {
        ::ZeqInternal::ReferencePtr r = copyReference();
        r->locator = locator;
        return withReference(r);
    }
    ::Zeq::ObjectPrx zeq_adapterId(const ::std::string& id) const
    {
        ::ZeqInternal::ReferencePtr r = copyReference();
        r->adapterId = id;
        return withReference(r);
    }
#endif
    ::Zeq::ObjectPrx zeq_twoway() const
    {
        return withMode(::ZeqInternal::Reference::ModeTwoway);
    }
    ::Zeq::ObjectPrx zeq_oneway() const
    {
        return withMode(::ZeqInternal::Reference::ModeOneway);
    }
    ::Zeq::ObjectPrx zeq_batchOneway() const
    {
        return withMode(::ZeqInternal::Reference::ModeBatchOneway);
    }
    ::Zeq::ObjectPrx zeq_datagram() const
    {
        return withMode(::ZeqInternal::Reference::ModeDatagram);
    }
    ::Zeq::ObjectPrx zeq_batchDatagram() const
    {
        return withMode(::ZeqInternal::Reference::ModeBatchDatagram);
    }
    ::Zeq::ObjectPrx zeq_timeout(int timeout) const
    {
        ::ZeqInternal::ReferencePtr r = copyReference();
        r->timeout = timeout;
        return withReference(r);
    }

    static const ::std::string& zeq_staticId()
    {
        static const ::std::string id = "::Zeq::Object";
        return id;
    }

    // Used by the generated stubs and callbacks.
    void __copyFrom(const ::Zeq::ObjectPrx& from)
    {
        _reference = from ? from->_reference : ::ZeqInternal::ReferencePtr();
    }
    // Operations with results, out parameters or exceptions need a reply.
    void __checkTwowayOnly(const ::std::string& name) const
    {
        if (_reference && _reference->mode != ::ZeqInternal::Reference::ModeTwoway)
        {
            throw TwowayOnlyException(__FILE__, __LINE__, name);
        }
    }
    ::ZeqInternal::RequestHandlerPtr __getRequestHandler()
    {
        if (!_handler)
        {
            _handler = new ::ZeqInternal::RequestHandler;
        }
        return _handler;
    }
    // These return to let the stub retry the request, or throw. An answer
    // of the server is final. Otherwise a request that never left is
    // retried, and one that may have reached the servant only when the
    // operation may run twice; each call is retried once.
    void __handleException(const ::ZeqInternal::RequestHandlerPtr&, const ::Zeq::LocalException& ex, int& cnt)
    {
        _handler = 0;
        if (isFinal(ex) || ++cnt > retryLimit)
        {
            ex.zeq_throw();
        }
    }
    void __handleExceptionWrapper(const ::ZeqInternal::RequestHandlerPtr&,
                                  const ::ZeqInternal::LocalExceptionWrapper& ex)
    {
        _handler = 0;
        // The strict variant has no counter of the call; the reference
        // counts the retries since the last request that was delivered.
        if (!ex.retry() || isFinal(*ex.get()) || !_reference || ++_reference->unsentRetries > retryLimit)
        {
            if (_reference)
            {
                _reference->unsentRetries = 0;
            }
            ex.get()->zeq_throw();
        }
    }
    void __handleExceptionWrapperRelaxed(const ::ZeqInternal::RequestHandlerPtr& handler,
                                         const ::ZeqInternal::LocalExceptionWrapper& ex, int& cnt)
    {
        __handleException(handler, *ex.get(), cnt);
    }

    // The identity of the servant the proxy is bound to.
    const ::std::string& __identity() const
    {
        static const ::std::string none;
        return _reference ? _reference->identity : none;
    }
    ::ZeqInternal::Reference* __reference() const
    {
        return _reference.get();
    }
    static ::Zeq::ObjectPrx __fromIdentity(const ::std::string& identity)
    {
        Object* p = new Object;
        p->_reference->identity = identity;
        return p;
    }

protected:
    Object() : _reference(new ::ZeqInternal::Reference) {}

    virtual Object* __newInstance() const
    {
        return new Object;
    }

    ::ZeqInternal::ReferencePtr _reference;

private:
    class TwowayOnlyException : public ::Zeq::LocalException
    {
    public:
        TwowayOnlyException(const char* file, int line, const ::std::string& op)
            : ::Zeq::LocalException(file, line), operation(op)
        {
        }
        virtual ::std::string zeq_name() const { return "Zeq::TwowayOnlyException"; }
        virtual ::Zeq::Exception* zeq_clone() const { return new TwowayOnlyException(*this); }
        virtual void zeq_throw() const { throw *this; }

        ::std::string operation;
    };

    static const int retryLimit = 1;

    static bool isFinal(const ::Zeq::LocalException& ex)
    {
        return dynamic_cast<const ::Zeq::RequestFailedException*>(&ex) ||
               dynamic_cast<const ::Zeq::UnknownUserException*>(&ex) ||
               dynamic_cast<const ::Zeq::UnknownLocalException*>(&ex) || dynamic_cast<const TwowayOnlyException*>(&ex);
    }

    ::ZeqInternal::ReferencePtr copyReference() const
    {
        return _reference ? new ::ZeqInternal::Reference(*_reference) : new ::ZeqInternal::Reference;
    }
    ::Zeq::ObjectPrx withReference(const ::ZeqInternal::ReferencePtr& r) const
    {
        Object* p = __newInstance();
        p->_reference = r;
        return p;
    }
    ::Zeq::ObjectPrx withMode(::ZeqInternal::Reference::Mode mode) const
    {
        ::ZeqInternal::ReferencePtr r = copyReference();
        r->mode = mode;
        return withReference(r);
    }

    ::ZeqInternal::RequestHandlerPtr _handler;
};

#ifdef ZEQE_HAS_ROUTER
class Router : virtual public Object
{
};
#endif
#ifdef ZEQE_HAS_LOCATOR
class Locator : virtual public Object
{
};
#endif

} // namespace Zeq
} // namespace ZeqProxy

#endif
