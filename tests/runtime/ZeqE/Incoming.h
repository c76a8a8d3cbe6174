#ifndef ZEQE_INCOMING_H
#define ZEQE_INCOMING_H

#include <ZeqE/BasicStream.h>

namespace ZeqInternal
{

// A request being dispatched: its parameters to read and its reply to write.
class Incoming
{
public:
    BasicStream* is() { return &_is; }
    BasicStream* os() { return &_os; }

private:
    BasicStream _is;
    BasicStream _os;
};

} // namespace ZeqInternal

#endif
