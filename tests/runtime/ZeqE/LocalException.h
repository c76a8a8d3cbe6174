#ifndef ZEQE_LOCAL_EXCEPTION_H
#define ZEQE_LOCAL_EXCEPTION_H

// The local exceptions the runtime itself raises, and the wrapper the
// proxies use to tell the retry logic whether a failed request may be
// repeated.

#include <ZeqE/Current.h>
#include <ZeqE/Exception.h>
#include <ZeqE/LocalExceptionWrapper.h>

namespace Zeq
{

// The reply carried a user exception that the operation does not declare.
class UnknownUserException : public LocalException
{
public:
    UnknownUserException(const char* file, int line) : LocalException(file, line) {}
    UnknownUserException(const char* file, int line, const ::std::string& unknownName)
        : LocalException(file, line), unknown(unknownName)
    {
    }

    virtual ::std::string zeq_name() const { return "Zeq::UnknownUserException"; }
    virtual Exception* zeq_clone() const { return new UnknownUserException(*this); }
    virtual void zeq_throw() const { throw *this; }

    ::std::string unknown;
};

// The target has no such operation (or no such object or facet).
class RequestFailedException : public LocalException
{
public:
    RequestFailedException(const char* file, int line, const Identity& ident, const ::std::string& fac,
                           const ::std::string& op)
        : LocalException(file, line), id(ident), facet(fac), operation(op)
    {
    }

    Identity id;
    ::std::string facet;
    ::std::string operation;
};

class OperationNotExistException : public RequestFailedException
{
public:
    OperationNotExistException(const char* file, int line, const Identity& ident, const ::std::string& fac,
                               const ::std::string& op)
        : RequestFailedException(file, line, ident, fac, op)
    {
    }

    virtual ::std::string zeq_name() const { return "Zeq::OperationNotExistException"; }
    virtual Exception* zeq_clone() const { return new OperationNotExistException(*this); }
    virtual void zeq_throw() const { throw *this; }
};

// No servant is bound to the identity the request names.
class ObjectNotExistException : public RequestFailedException
{
public:
    ObjectNotExistException(const char* file, int line, const Identity& ident, const ::std::string& fac,
                            const ::std::string& op)
        : RequestFailedException(file, line, ident, fac, op)
    {
    }
    virtual ::std::string zeq_name() const { return "Zeq::ObjectNotExistException"; }
    virtual Exception* zeq_clone() const { return new ObjectNotExistException(*this); }
    virtual void zeq_throw() const { throw *this; }
};

// The servant raised a local exception; only its name comes back.
class UnknownLocalException : public LocalException
{
public:
    UnknownLocalException(const char* file, int line, const ::std::string& unknownName)
        : LocalException(file, line), unknown(unknownName)
    {
    }
    virtual ::std::string zeq_name() const { return "Zeq::UnknownLocalException"; }
    virtual Exception* zeq_clone() const { return new UnknownLocalException(*this); }
    virtual void zeq_throw() const { throw *this; }

    ::std::string unknown;
};

// The connection broke while a request was on its way or its reply was.
class ConnectionLostException : public LocalException
{
public:
    ConnectionLostException(const char* file, int line) : LocalException(file, line) {}
    virtual ::std::string zeq_name() const { return "Zeq::ConnectionLostException"; }
    virtual Exception* zeq_clone() const { return new ConnectionLostException(*this); }
    virtual void zeq_throw() const { throw *this; }
};

// A class instance arrived whose type is not the one the member declares.
class UnexpectedObjectException : public LocalException
{
public:
    UnexpectedObjectException(const char* file, int line, const ::std::string& expectedType,
                              const ::std::string& actualType)
        : LocalException(file, line), expected(expectedType), type(actualType)
    {
    }

    virtual ::std::string zeq_name() const { return "Zeq::UnexpectedObjectException"; }
    virtual Exception* zeq_clone() const { return new UnexpectedObjectException(*this); }
    virtual void zeq_throw() const { throw *this; }

    ::std::string expected;
    ::std::string type;
};

// The stream holds data that does not decode as the reader expects.
class MarshalException : public LocalException
{
public:
    MarshalException(const char* file, int line, const ::std::string& why) : LocalException(file, line), reason(why) {}

    virtual ::std::string zeq_name() const { return "Zeq::MarshalException"; }
    virtual Exception* zeq_clone() const { return new MarshalException(*this); }
    virtual void zeq_throw() const { throw *this; }

    ::std::string reason;
};

} // namespace Zeq

namespace ZeqInternal
{

namespace Ex
{

[[noreturn]] inline void throwUOE(const ::std::string& expectedType, const ::std::string& actualType)
{
    throw ::Zeq::UnexpectedObjectException(__FILE__, __LINE__, expectedType, actualType);
}

} // namespace Ex

} // namespace ZeqInternal

#endif
