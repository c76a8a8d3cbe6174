#include "cppmap/EscapedNames.h"

#include "cppmap/TypeNames.h"

using namespace std;

// The spellings are made again at every use. Remembering them in a table
// keyed by the node took fewer instructions but more time: the generator
// asks for them in tree order all over a large tree, and the table's
// entries are cold by the time they are asked for again.

string Morv::escapedName(const ContainedPtr& definition)
{
    return escapeName(definition->name());
}

string Morv::escapedScopedName(const ContainedPtr& definition)
{
    return escapeName(definition->scopedName());
}

string Morv::escapedMemberName(const ContainedPtr& member)
{
    return escapeMemberName(member);
}

string Morv::escapedScopePrefix(const ContainedPtr& definition)
{
    return escapeName(definition->scopePrefix());
}
