#ifndef MORV_GEN_GENUTIL_H
#define MORV_GEN_GENUTIL_H

// Small pieces of generated text that several visitor families write the
// same way.

#include "parser/SyntaxTree.h"
#include "support/OutputUtil.h"

#include <string>
#include <string_view>

namespace Morv
{

// A preprocessor line inside indented code: it starts in column 0.
void writeDirective(ZeqUtilInternal::Output& out, std::string_view directive);

// The header's namespace blocks: the braces stand in column 0 on lines of
// their own and the body is not indented. A module's namespace is its
// escaped name.
void openNamespace(ZeqUtilInternal::Output& out, const std::string& name);
void openModuleNamespace(ZeqUtilInternal::Output& out, const ModulePtr& module);
void closeNamespace(ZeqUtilInternal::Output& out);

// A preprocessor line at the current indentation, as the feature guards
// inside class bodies and between definitions are laid out.
void writeIndentedDirective(ZeqUtilInternal::Output& out, std::string_view directive);

// What registers a factory with the runtime's factory table for as long as
// the program runs: the static handle of the factory object, the class's
// zeq_factory accessor returning it, a class whose static instance adds the
// factory on construction and removes it on destruction, and the symbol
// that keeps the registration linked in. The factory class itself is the
// caller's. Goes in the source file, at file level. A class's factory is
// found by its type id, an exception's by its unescaped scoped name.
void writeObjectFactoryRegistration(ZeqUtilInternal::Output& out, const ClassDefPtr& cls);
void writeExceptionFactoryRegistration(ZeqUtilInternal::Output& out, const ExceptionPtr& exception);

// The catch-all that only rethrows, compiled only for the one compiler and
// target whose exception handling needs it after the handlers before it.
// The caller has just closed the preceding catch block.
void writeGuardedCatchAll(ZeqUtilInternal::Output& out);

// A qualified name without its leading "::", as the out-of-line definitions
// in the source file name what the header declared inside its namespaces
// (M::C::f, not ::M::C::f).
std::string withoutLeadingColons(const std::string& name);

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
