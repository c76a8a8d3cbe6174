/*
 * Turns an exception into text, and lets code that holds only a base reference copy it or throw it
 * again with its full type. what() builds the text on first use through the virtual print(), which
 * calls the virtual name(), and keeps it in the object. The print() overrides call
 * Exception::print first and then append their own detail, giving for example "a.cpp:12:
 * ZeqUtil::IllegalArgumentException: reason". A concrete class needs its own name(), clone() and
 * rethrow(), since each of them stands for one exact type.
 */
#include "support/Exception.h"
#include "support/StaticMutex.h"

#include <sstream>

using namespace std;

namespace
{
// Shared by all exception objects, so that two threads asking for a text cannot fill the same _str
// at once.
ZeqUtil::StaticMutex textMutex;
}

ZeqUtil::Exception::Exception() : _file(nullptr), _line(0) {}

ZeqUtil::Exception::Exception(const char* file, int line) : _file(file), _line(line) {}

ZeqUtil::Exception::~Exception() = default;

const char* ZeqUtil::Exception::what() const noexcept
{
    try
    {
        // print() runs with this lock held, so an override of print() or name() must not call
        // what().
        lock_guard<StaticMutex> lock(textMutex);
        // A filled _str is not built again, which keeps pointers returned by earlier calls valid.
        if (_str.empty())
        {
            ostringstream os;
            print(os);
            _str = os.str();
        }
        return _str.c_str();
    }
    catch (...)
    {
        // Building the text can run out of memory; an exception leaving this noexcept method would
        // end the process.
        return "";
    }
}

string ZeqUtil::Exception::name() const { return "ZeqUtil::Exception"; }

void ZeqUtil::Exception::print(ostream& out) const
{
    // A null file name must not reach the stream, so without a full position the text starts with
    // the name.
    if (_file && _line > 0)
    {
        out << _file << ':' << _line << ": ";
    }
    out << name();
}

ZeqUtil::Exception* ZeqUtil::Exception::clone() const { return new Exception(*this); }

// throw copies by static type, so a class that inherited this instead of overriding it would be
// sliced to Exception.
void ZeqUtil::Exception::rethrow() const { throw *this; }

ostream& ZeqUtil::operator<<(ostream& out, const Exception& ex)
{
    ex.print(out);
    return out;
}

string ZeqUtil::NullHandleException::name() const { return "ZeqUtil::NullHandleException"; }
ZeqUtil::NullHandleException* ZeqUtil::NullHandleException::clone() const { return new NullHandleException(*this); }
void ZeqUtil::NullHandleException::rethrow() const { throw *this; }

string ZeqUtil::IllegalArgumentException::name() const { return "ZeqUtil::IllegalArgumentException"; }
void ZeqUtil::IllegalArgumentException::print(ostream& out) const
{
    Exception::print(out);
    out << ": " << _reason;
}
ZeqUtil::IllegalArgumentException* ZeqUtil::IllegalArgumentException::clone() const
{
    return new IllegalArgumentException(*this);
}
void ZeqUtil::IllegalArgumentException::rethrow() const { throw *this; }

string ZeqUtil::CtrlCHandlerException::name() const { return "ZeqUtil::CtrlCHandlerException"; }
ZeqUtil::CtrlCHandlerException* ZeqUtil::CtrlCHandlerException::clone() const
{
    return new CtrlCHandlerException(*this);
}
void ZeqUtil::CtrlCHandlerException::rethrow() const { throw *this; }

string ZeqUtil::UTFConversionException::name() const { return "ZeqUtil::UTFConversionException"; }
void ZeqUtil::UTFConversionException::print(ostream& out) const
{
    Exception::print(out);
    // Any value other than partialCharacter is reported as bad encoding.
    out << (_conversionError == partialCharacter ? ": partial character" : ": bad encoding");
}
ZeqUtil::UTFConversionException* ZeqUtil::UTFConversionException::clone() const
{
    return new UTFConversionException(*this);
}
void ZeqUtil::UTFConversionException::rethrow() const { throw *this; }

string ZeqUtilInternal::BadOptException::name() const { return "ZeqUtilInternal::BadOptException"; }
void ZeqUtilInternal::BadOptException::print(ostream& out) const
{
    Exception::print(out);
    // An empty reason leaves out the colon too, so the text ends with the name.
    if (!reason.empty())
    {
        out << ": " << reason;
    }
}
ZeqUtilInternal::BadOptException* ZeqUtilInternal::BadOptException::clone() const
{
    return new BadOptException(*this);
}
void ZeqUtilInternal::BadOptException::rethrow() const { throw *this; }

string ZeqUtilInternal::APIException::name() const { return "ZeqUtilInternal::APIException"; }
void ZeqUtilInternal::APIException::print(ostream& out) const
{
    Exception::print(out);
    if (!reason.empty())
    {
        out << ": " << reason;
    }
}
ZeqUtilInternal::APIException* ZeqUtilInternal::APIException::clone() const { return new APIException(*this); }
void ZeqUtilInternal::APIException::rethrow() const { throw *this; }
