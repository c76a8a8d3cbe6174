#ifndef ZEQE_OUTGOING_ASYNC_H
#define ZEQE_OUTGOING_ASYNC_H

#include <ZeqE/BasicStream.h>
#include <ZeqE/Current.h>
#include <ZeqE/Exception.h>
#include <ZeqE/Proxy.h>
#include <ZeqE/Request.h>

#ifdef ZEQE_HAS_AMI

namespace ZeqInternal
{

// Base of the generated callback classes of asynchronous calls: __invoke
// prepares and sends the request, __response decodes the reply and calls
// the application back. The callback keeps itself alive while a request
// is outstanding.
class OutgoingAsync : public ::ZeqUtil::Shared
{
public:
    OutgoingAsync() : __os(&_os), __is(&_is) {}
    virtual ~OutgoingAsync() {}

    virtual void zeq_exception(const ::Zeq::Exception&) = 0;

protected:
    void __acquireCallback(const ::Zeq::ObjectPrx& proxy)
    {
        _proxy = proxy;
        _self = this;
    }
    void __prepare(const ::Zeq::ObjectPrx& proxy, const ::std::string& operation, ::Zeq::OperationMode mode,
                   const ::Zeq::Context* context)
    {
        _proxy = proxy;
        _operation = operation;
        _mode = mode;
        _context = context                         ? *context
                   : proxy && proxy->__reference() ? proxy->__reference()->context
                                                   : ::Zeq::Context();
        _os = BasicStream();
    }
    // The loopback answers at once, so the callback runs before __send
    // returns. A lost request is not retried: the callback learns of it.
    bool __send()
    {
        bool ok;
        try
        {
            ok = sendRequest(_proxy ? _proxy->__reference() : 0, _operation, _mode, _context, _os, _is);
        }
        catch (const LocalExceptionWrapper& ex)
        {
            __finished(*ex.get());
            return false;
        }
        catch (const ::Zeq::LocalException& ex)
        {
            __finished(ex);
            return false;
        }
        __response(ok);
        return true;
    }
    void __releaseCallback()
    {
        _proxy = 0;
        ::ZeqUtil::Handle<OutgoingAsync> self = _self;
        _self = 0;
    }
    void __releaseCallback(const ::Zeq::LocalException& ex)
    {
        zeq_exception(ex);
        __releaseCallback();
    }
    void __exception(const ::Zeq::Exception& ex)
    {
        zeq_exception(ex);
        __releaseCallback();
    }
    void __finished(const ::Zeq::LocalException& ex)
    {
        zeq_exception(ex);
        __releaseCallback();
    }

    virtual void __response(bool ok) = 0;

    BasicStream* __os;
    BasicStream* __is;

private:
    OutgoingAsync(const OutgoingAsync&) = delete;
    OutgoingAsync& operator=(const OutgoingAsync&) = delete;

    BasicStream _os;
    BasicStream _is;
    ::Zeq::ObjectPrx _proxy;
    ::ZeqUtil::Handle<OutgoingAsync> _self;
    ::std::string _operation;
    ::Zeq::OperationMode _mode = ::Zeq::Normal;
    ::Zeq::Context _context;
};

} // namespace ZeqInternal

#endif

#endif
