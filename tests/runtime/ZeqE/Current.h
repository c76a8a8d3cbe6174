#ifndef ZEQE_CURRENT_H
#define ZEQE_CURRENT_H

#include <ZeqE/Config.h>

namespace Zeq
{

enum OperationMode
{
    Normal,
    Nonmutating,
    Idempotent
};

typedef ::std::map<::std::string, ::std::string> Context;

struct Identity
{
    ::std::string name;
    ::std::string category;
};

// What a servant learns about the request it is dispatching.
struct Current
{
    Current() : mode(Normal) {}

    Identity id;
    ::std::string facet;
    ::std::string operation;
    OperationMode mode;
    Context ctx;
};

} // namespace Zeq

#endif
