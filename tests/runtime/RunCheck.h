#ifndef MORV_RUNTIME_RUN_CHECK_H
#define MORV_RUNTIME_RUN_CHECK_H

// What the programs that run generated code over the stand-in share: a
// failed check is printed and counted, and the program's status says
// whether any failed; a proxy of a generated class is bound to the object
// another proxy names. Test code only, like the stand-in itself.

#include <ZeqE/ProxyF.h>

#include <cstdio>
#include <string>

namespace RunCheck
{

inline int failures = 0;

inline void check(bool ok, const std::string& what)
{
    if (!ok)
    {
        std::fprintf(stderr, "FAIL: %s\n", what.c_str());
        ++failures;
    }
}

template <typename P>::ZeqInternal::ProxyHandle<P> bind(const ::Zeq::ObjectPrx& prx)
{
    ::ZeqInternal::ProxyHandle<P> p = new P;
    p->__copyFrom(prx);
    return p;
}

} // namespace RunCheck

#endif
