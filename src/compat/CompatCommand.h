#ifndef MORV_COMPAT_COMPAT_COMMAND_H
#define MORV_COMPAT_COMPAT_COMMAND_H

namespace Morv
{
namespace Compat
{

// The morv-compat command: options, both versions, the comparison, the
// output. Returns the exit status: 2 for a usage error or a version that
// does not parse, 1 when a finding of the selected category exists, 0
// otherwise.
int runCompat(int argc, char* argv[]);

} // namespace Compat
} // namespace Morv

#endif
