#ifndef MORV_GEN_GENUTIL_H
#define MORV_GEN_GENUTIL_H

// Small pieces of generated text that several visitor families write the
// same way.

#include "parser/SyntaxTree.h"
#include "support/OutputUtil.h"

#include <string>

namespace Morv
{

// A preprocessor line inside indented code: it starts in column 0.
void writeDirective(ZeqUtilInternal::Output& out, const std::string& directive);

// The catch-all that only rethrows, compiled only for the one compiler and
// target whose exception handling needs it after the handlers before it.
// The caller has just closed the preceding catch block.
void writeGuardedCatchAll(ZeqUtilInternal::Output& out);

// A qualified name without its leading "::", as the out-of-line definitions
// in the source file name what the header declared inside its namespaces
// (M::C::f, not ::M::C::f).
std::string withoutLeadingColons(const std::string& name);

// Whether the servant's functions for the operation are const: its mode as
// written is nonmutating (the "nonmutating" metadata changes only what goes
// on the wire), or it carries "cpp:const".
bool isConstOperation(const OperationPtr& operation);

// The type of the constructor parameter that initializes a data member (of
// an exception or a class). Array and range entries mean something only
// for operation parameters and a member's declaration ignores them, so a
// constructor that honoured them would take a pair the member cannot be
// initialized from; the member's other entries still apply. The string
// default is that of the definition that declares the member: an inherited
// member is passed on to the base's constructor, which takes it as the
// base declared it.
std::string memberInTypeString(const DataMemberPtr& member);

} // namespace Morv

#endif
