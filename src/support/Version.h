#ifndef MORV_SUPPORT_VERSION_H
#define MORV_SUPPORT_VERSION_H

// The version of the runtime edition the translator writes code for, which
// is also the translator's own version. It has one source, the project
// version of the build, which hands it down as compile definitions.

namespace ZeqUtilInternal
{

// As printed by --version and in the generated files' prologue: "1.3.0".
constexpr const char* versionText = MORV_VERSION_TEXT;

// As the runtime's ZEQE_INT_VERSION encodes it: major * 10000 + minor * 100
// + patch, so 1.3.0 is 10300.
constexpr int intVersion = MORV_VERSION_MAJOR * 10000 + MORV_VERSION_MINOR * 100 + MORV_VERSION_PATCH;

} // namespace ZeqUtilInternal

#endif
