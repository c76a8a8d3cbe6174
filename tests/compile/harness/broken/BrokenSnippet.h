#ifndef HARNESS_BROKEN_SNIPPET_H
#define HARNESS_BROKEN_SNIPPET_H

#include <ZeqE/Config.h>

// Deliberately wrong: the runtime has no such type.
inline ::Zeq::NoSuchType brokenValue()
{
    return 0;
}

#endif
