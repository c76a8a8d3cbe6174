#ifndef ZEQE_LOCAL_EXCEPTION_WRAPPER_H
#define ZEQE_LOCAL_EXCEPTION_WRAPPER_H

#include <ZeqE/Exception.h>

namespace ZeqInternal
{

// Carries a local exception out of a request together with the knowledge
// whether the request may have reached the server (then only idempotent
// operations may be retried).
class LocalExceptionWrapper
{
public:
    LocalExceptionWrapper(const ::Zeq::LocalException& ex, bool retry)
        : _ex(static_cast<::Zeq::LocalException*>(ex.zeq_clone())), _retry(retry)
    {
    }

    const ::Zeq::LocalException* get() const { return _ex.get(); }
    bool retry() const { return _retry; }

private:
    ::std::shared_ptr<const ::Zeq::LocalException> _ex;
    bool _retry;
};

} // namespace ZeqInternal

#endif
