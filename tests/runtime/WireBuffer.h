#ifndef MORV_RUNTIME_WIRE_BUFFER_H
#define MORV_RUNTIME_WIRE_BUFFER_H

// Encoded bytes built piece by piece, for the programs that feed generated
// readers what a broken or hostile peer would send. Test code only, like
// the stand-in itself.

#include <ZeqE/BasicStream.h>

#include <cstddef>
#include <string>
#include <vector>

namespace RunCheck
{

typedef std::vector<::Zeq::Byte> Bytes;

struct Buffer
{
    ::ZeqInternal::BasicStream s;

    Buffer& size(::Zeq::Int n)
    {
        s.writeSize(n);
        return *this;
    }
    Buffer& integer(::Zeq::Int n)
    {
        s.write(n);
        return *this;
    }
    Buffer& byte(::Zeq::Byte n)
    {
        s.write(n);
        return *this;
    }
    Buffer& text(const std::string& t)
    {
        s.write(t);
        return *this;
    }
    Buffer& raw(std::size_t n, ::Zeq::Byte value)
    {
        s.b().insert(s.b().end(), n, value);
        return *this;
    }
    Bytes bytes() { return s.b(); }
};

} // namespace RunCheck

#endif
