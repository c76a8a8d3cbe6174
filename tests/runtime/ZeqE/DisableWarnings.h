#ifndef ZEQE_DISABLE_WARNINGS_H
#define ZEQE_DISABLE_WARNINGS_H

// Included by the generated sources of the runtime's own definitions. The
// compilers this stand-in is built with need nothing switched off; the
// header exists so those sources find it.

#endif
