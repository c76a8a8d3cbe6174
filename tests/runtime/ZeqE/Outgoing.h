#ifndef ZEQE_OUTGOING_H
#define ZEQE_OUTGOING_H

#include <ZeqE/BasicStream.h>
#include <ZeqE/Current.h>
#include <ZeqE/LocalExceptionWrapper.h>
#include <ZeqE/Reference.h>
#include <ZeqE/Request.h>

namespace ZeqInternal
{

// One synchronous request: the stub writes the parameters into os(),
// invoke() sends it and waits, and the stub reads the reply from is().
class Outgoing
{
public:
    Outgoing(RequestHandler* handler, Reference* reference, const ::std::string& operation, ::Zeq::OperationMode mode,
             const ::Zeq::Context* context)
        : _handler(handler), _reference(reference), _operation(operation), _mode(mode),
          _context(context     ? *context
                   : reference ? reference->context
                               : ::Zeq::Context())
    {
    }

    BasicStream* os() { return &_os; }
    BasicStream* is() { return &_is; }

    // False when the reply carries a user exception, which is then the
    // next thing to read from is().
    bool invoke()
    {
        _os.resetRead();
        return sendRequest(_reference, _operation, _mode, _context, _os, _is);
    }

    // Writing the parameters failed: the request cannot be sent, but it
    // never reached the server, so it may be retried.
    void abort(const ::Zeq::LocalException& ex) { throw LocalExceptionWrapper(ex, true); }

    RequestHandler* handler() const { return _handler; }
    Reference* reference() const { return _reference; }
    const ::std::string& operation() const { return _operation; }
    ::Zeq::OperationMode mode() const { return _mode; }
    const ::Zeq::Context& context() const { return _context; }

private:
    Outgoing(const Outgoing&) = delete;
    Outgoing& operator=(const Outgoing&) = delete;

    RequestHandler* _handler;
    Reference* _reference;
    ::std::string _operation;
    ::Zeq::OperationMode _mode;
    ::Zeq::Context _context;
    BasicStream _os;
    BasicStream _is;
};

} // namespace ZeqInternal

#endif
