#ifndef MORV_CPPMAP_TYPE_NAMES_H
#define MORV_CPPMAP_TYPE_NAMES_H

// How Morv names and types are spelled in generated C++: keyword escaping
// and the four type strings, one for each place a type is used (a value, an
// in parameter, an out parameter, a result). Free functions without state,
// apart from the process-wide feature profile.

#include "parser/SyntaxTree.h"

#include <string>
#include <vector>

namespace Morv
{

// The runtime edition the generated code is written for. It decides how a
// wide string is spelled; the generator selects Embedded once and keeps it.
enum class FeatureProfile
{
    Embedded,
    Full
};

void setFeatureProfile(FeatureProfile);
FeatureProfile featureProfile();

// A C++ keyword gets the prefix "_cpp_"; any other name is returned as it is.
std::string escapeIdentifier(const std::string& name);

// The components of a scoped name: "::A::B" gives A and B; "::A::" gives A
// and an empty last component.
std::vector<std::string> scopeComponents(const std::string& scopedName);

// escapeIdentifier applied to a plain name, or to every component of a
// scoped name (one that starts with ':').
std::string escapeName(const std::string& nameOrScopedName);

// The value of the first "cpp:" entry that means something at this place:
// "cpp:type:X" gives X; with inParam, "cpp:range..." gives the text after
// "cpp:", and "cpp:array"/"cpp:range" give array/range; without inParam,
// "cpp:class" gives class. Empty when nothing applies.
std::string cppMetadataValue(const StringList& metadata, bool inParam);

// Whether the innermost enclosing module that says so asks for wide strings
// ("cpp:type:wstring") rather than narrow ones ("cpp:type:string").
bool inWideStringModule(const SequencePtr& sequence);

std::string typeString(const TypePtr& type, bool useWide, const StringList& metadata, bool inParam);
std::string inTypeString(const TypePtr& type, bool useWide, const StringList& metadata);
std::string outTypeString(const TypePtr& type, bool useWide, const StringList& metadata);
// "void" for a null type.
std::string returnTypeString(const TypePtr& type, bool useWide, const StringList& metadata);

std::string operationModeString(OperationMode mode);

} // namespace Morv

#endif
