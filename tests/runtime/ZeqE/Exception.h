#ifndef ZEQE_EXCEPTION_H
#define ZEQE_EXCEPTION_H

#include <ZeqE/Config.h>

namespace Zeq
{

// Root of all exceptions the runtime and generated code throw. Every
// concrete exception names itself, copies itself and rethrows itself by its
// own type, so a caught exception can be kept and thrown again later.
class Exception
{
public:
    Exception() : _file(0), _line(0) {}
    Exception(const char* file, int line) : _file(file), _line(line) {}
    virtual ~Exception() {}

    virtual ::std::string zeq_name() const = 0;
    virtual Exception* zeq_clone() const = 0;
    virtual void zeq_throw() const = 0;

    const char* zeq_file() const { return _file; }
    int zeq_line() const { return _line; }

private:
    const char* _file;
    int _line;
};

// Exceptions defined in Morv that cross the wire.
class UserException : public Exception
{
public:
    virtual void __write(::ZeqInternal::BasicStream*) const = 0;
    virtual void __read(::ZeqInternal::BasicStream*, bool) = 0;
    virtual bool __usesClasses() const { return false; }
};

// Exceptions raised in this process only; they record where they were made.
class LocalException : public Exception
{
public:
    LocalException(const char* file, int line) : Exception(file, line) {}
};

} // namespace Zeq

#endif
