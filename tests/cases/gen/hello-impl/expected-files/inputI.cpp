
/*
 * Implements both operations as stubs: sayHello returns an empty string, shutdown does nothing.
 */
#include <inputI.h>

::std::string
Demo::HelloI::sayHello(const ::std::string& name,
                       const Zeq::Current& current)
{
    return ::std::string();
}

void
Demo::HelloI::shutdown(const Zeq::Current& current)
{
}
