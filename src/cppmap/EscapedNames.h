#ifndef MORV_CPPMAP_ESCAPED_NAMES_H
#define MORV_CPPMAP_ESCAPED_NAMES_H

// A definition's names as generated code spells them, worked out once per
// definition: every writer names a type, a base or a scope again and again
// (each member, parameter and statement that uses it), and escaping a
// scoped name splits it and looks up every component.

#include "parser/SyntaxTree.h"

#include <string>

namespace Morv
{

// escapeName(definition->name()).
const std::string& escapedName(const ContainedPtr& definition);
// escapeName(definition->scopedName()).
const std::string& escapedScopedName(const ContainedPtr& definition);
// escapeMemberName(member): decided by the name and the kind of the
// container, which never change.
const std::string& escapedMemberName(const ContainedPtr& member);
// escapeName(definition->scopePrefix()): "::M::" for a definition in module
// M, "::" at file level.
const std::string& escapedScopePrefix(const ContainedPtr& definition);

} // namespace Morv

#endif
