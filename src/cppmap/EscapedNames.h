#ifndef MORV_CPPMAP_ESCAPED_NAMES_H
#define MORV_CPPMAP_ESCAPED_NAMES_H

// A definition's names as generated code spells them: the one place where
// the writers turn a definition into its escaped name, scoped name, member
// name or scope prefix.

#include "parser/SyntaxTree.h"

#include <string>

namespace Morv
{

// escapeName(definition->name()).
std::string escapedName(const ContainedPtr& definition);
// escapeName(definition->scopedName()).
std::string escapedScopedName(const ContainedPtr& definition);
// escapeMemberName(member).
std::string escapedMemberName(const ContainedPtr& member);
// escapeName(definition->scopePrefix()): "::M::" for a definition in module
// M, "::" at file level.
std::string escapedScopePrefix(const ContainedPtr& definition);

} // namespace Morv

#endif
