#ifndef MORV_COMPAT_CHECKER_H
#define MORV_COMPAT_CHECKER_H

#include "compat/Finding.h"
#include "compat/SchemaVersion.h"

namespace Morv
{
namespace Compat
{

// Compares two parsed versions of a schema and lists every change that a
// rule covers, ordered by file and line. Definitions are matched by scoped
// name, members and parameters by position and name, enumerators by
// position. A definition of a file that a version only includes from
// elsewhere is compared too, and placed in that file.
FindingList compareVersions(const SchemaVersion& oldVersion, const SchemaVersion& newVersion);

} // namespace Compat
} // namespace Morv

#endif
