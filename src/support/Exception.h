/*
 * Defines the exceptions that the support code raises, all derived from one root that carries the
 * raising position. The root supplies the formatting and the cached text; a subclass adds a name
 * and, where it has one, a detail such as a reason string or an error code. Handlers can catch the
 * root, print it with operator<< or what(), or keep it beyond the handler with clone() and raise
 * it later with rethrow().
 */
#ifndef ZEQ_UTIL_EXCEPTION_H
#define ZEQ_UTIL_EXCEPTION_H

#include <exception>
#include <ostream>
#include <string>

namespace ZeqUtil
{

// Root of the support library's exceptions. An exception prints itself as
// "file:line: " (when the raising position is known), its name, and the
// detail of its class.
class Exception : public std::exception
{
public:
    Exception();
    // Only the pointer is stored, so the file name must outlive the exception and its copies, as a
    // __FILE__ literal does.
    Exception(const char* file, int line);
    ~Exception() override;

    const char* what() const noexcept override;
    virtual std::string name() const;
    virtual void print(std::ostream&) const;
    // Returns a new heap object of the same dynamic type, which the caller must delete.
    virtual Exception* clone() const;
    // Throws a copy of the object; a clone that is rethrown still has to be deleted by its owner.
    [[noreturn]] virtual void rethrow() const;

    const char* file() const { return _file; }
    int line() const { return _line; }

private:
    // Null when no position was given; _line is then 0.
    const char* _file;
    int _line;
    // Mutable because the const what() fills it on first use; empty means not built yet.
    mutable std::string _str;
};

std::ostream& operator<<(std::ostream&, const Exception&);

// Raised by Handle when a null handle is dereferenced.
class NullHandleException : public Exception
{
public:
    NullHandleException(const char* file, int line) : Exception(file, line) {}
    std::string name() const override;
    NullHandleException* clone() const override;
    [[noreturn]] void rethrow() const override;
};

class IllegalArgumentException : public Exception
{
public:
    IllegalArgumentException(const char* file, int line, const std::string& reason)
        : Exception(file, line), _reason(reason)
    {
    }
    std::string name() const override;
    void print(std::ostream&) const override;
    IllegalArgumentException* clone() const override;
    [[noreturn]] void rethrow() const override;
    const std::string& reason() const { return _reason; }

private:
    std::string _reason;
};

// Raised when a second CtrlCHandler is constructed while one exists.
class CtrlCHandlerException : public Exception
{
public:
    CtrlCHandlerException(const char* file, int line) : Exception(file, line) {}
    std::string name() const override;
    CtrlCHandlerException* clone() const override;
    [[noreturn]] void rethrow() const override;
};

enum ConversionError
{
    partialCharacter = 0,
    badEncoding = 1
};

class UTFConversionException : public Exception
{
public:
    UTFConversionException(const char* file, int line, ConversionError reason)
        : Exception(file, line), _conversionError(reason)
    {
    }
    std::string name() const override;
    void print(std::ostream&) const override;
    UTFConversionException* clone() const override;
    [[noreturn]] void rethrow() const override;
    ConversionError conversionError() const { return _conversionError; }

private:
    ConversionError _conversionError;
};

} // namespace ZeqUtil

namespace ZeqUtilInternal
{

// Reports a mistake on the command line, whereas IllegalArgumentException reports a wrong call by
// the program.
class BadOptException : public ZeqUtil::Exception
{
public:
    BadOptException(const char* file, int line, const std::string& reason)
        : ZeqUtil::Exception(file, line), reason(reason)
    {
    }
    std::string name() const override;
    void print(std::ostream&) const override;
    BadOptException* clone() const override;
    [[noreturn]] void rethrow() const override;

    std::string reason;
};

// Raised when methods are called in the wrong order, such as an option lookup before parse().
class APIException : public ZeqUtil::Exception
{
public:
    APIException(const char* file, int line, const std::string& reason)
        : ZeqUtil::Exception(file, line), reason(reason)
    {
    }
    std::string name() const override;
    void print(std::ostream&) const override;
    APIException* clone() const override;
    [[noreturn]] void rethrow() const override;

    std::string reason;
};

} // namespace ZeqUtilInternal

#endif
