#ifndef ZEQE_CONFIG_H
#define ZEQE_CONFIG_H

// Basic types and macros of the runtime. Generated code uses the standard
// containers and algorithms without including them itself, so they come in
// here, through every runtime header.

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <deque>
#include <iterator>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#define ZEQE_STRING_VERSION "1.3.0"
#define ZEQE_INT_VERSION 10300

#define ZEQ_INT64(n) n##LL

#define ZEQ_DECLSPEC_EXPORT __attribute__((visibility("default")))
#define ZEQ_DECLSPEC_IMPORT __attribute__((visibility("default")))

#define ZEQ_DEPRECATED_API __attribute__((deprecated))

// What a runtime built as a shared library exports. The stand-in lives in
// headers only, so a program and the libraries it loads each compile their
// own copies of it; the pieces that hold the process's state (the factory
// table, the loopback) are marked so that the dynamic linker makes one of
// each, also where everything else is built with hidden visibility.
#define ZEQE_API __attribute__((visibility("default")))

namespace Zeq
{

typedef unsigned char Byte;
typedef short Short;
typedef int Int;
typedef long long Long;
typedef float Float;
typedef double Double;

// Without wide-string support the wide type falls back to the narrow one, so
// that wide members and constants still compile (their literals are narrow
// then, see the ZEQE_HAS_WSTRING guards of generated constants).
#ifdef ZEQE_HAS_WSTRING
typedef ::std::wstring Wstring;
#else
typedef ::std::string Wstring;
#endif

} // namespace Zeq

namespace ZeqInternal
{

class BasicStream;

} // namespace ZeqInternal

#endif
