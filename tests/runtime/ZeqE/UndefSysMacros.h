#ifndef ZEQE_UNDEF_SYS_MACROS_H
#define ZEQE_UNDEF_SYS_MACROS_H

// System headers define macros with names that Morv definitions may use
// (a member called major, for example); generated headers include this
// after the system headers so those names reach the compiler as written.

#ifdef major
#undef major
#endif
#ifdef minor
#undef minor
#endif
#ifdef min
#undef min
#endif
#ifdef max
#undef max
#endif

#endif
