#ifndef MORV_CPPMAP_MAPPING_RULES_H
#define MORV_CPPMAP_MAPPING_RULES_H

#include "parser/SyntaxTree.h"

#include <string>
#include <vector>

namespace Morv
{

// A definition of the main file that has no C++ form: its name is valid
// Morv, but C++ would see it next to a name that the mapping or the C
// library declares in the same scope.
struct MappingClash
{
    ContainedPtr definition;
    std::string message;
};

// The clashes of the main file's definitions, in the order of the tree. The
// names are refused rather than escaped: an escape would have to reach
// every place that spells a class or a module, in this file and in every
// file that includes it, while a refusal can never produce code that does
// not compile.
std::vector<MappingClash> mappingClashes(const UnitPtr& unit);

// Whether the C library declares a function or variable of this name at
// global scope.
bool isGlobalLibraryName(const std::string& name);

} // namespace Morv

#endif
