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
// wide string is spelled (Embedded: ::Zeq::Wstring, Full: ::std::wstring);
// the generator selects Embedded once and keeps it.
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
// and an empty last component. Components are the texts between
// consecutive "::" and the rest after the last one, so any text before the
// first "::" is not a component; a text without "::" is its own only
// component.
std::vector<std::string> scopeComponents(const std::string& scopedName);

// escapeIdentifier applied to a plain name, or to every component of a
// scoped name (one that starts with ':').
std::string escapeName(const std::string& nameOrScopedName);

// The C++ name of a data member or an operation in the class the mapping
// writes for the definition that holds it. Keywords are escaped as by
// escapeIdentifier; so is a name that would clash with one the mapping
// itself declares in that class: the ProxyType and PointerType typedefs of
// every servant class, the toString of a local exception. The same name
// anywhere else (a structure member, a member of a non-local exception)
// stays as written.
std::string escapeMemberName(const ContainedPtr& member);

// The value of the first "cpp:" entry that means something at this place:
// "cpp:type:X" gives X; with inParam, "cpp:range..." gives the text after
// "cpp:", and "cpp:array"/"cpp:range" give array/range; without inParam,
// "cpp:class" gives class. Empty when nothing applies.
std::string cppMetadataValue(const StringList& metadata, bool inParam);

// cppMetadataValue with the entries "cpp:class", "cpp:type:string" and
// "cpp:type:wstring" left out: the value that a sequence honours at a place.
// None of them names a container ("cpp:type:wstring" on a sequence of
// strings is accepted but speaks of the elements), and taking one for a
// container type would spell "class&" or "wstring::const_iterator". Every
// type string and the marshalling of sequences use it, so they all agree.
std::string sequenceMetadataValue(const StringList& metadata, bool inParam);

// The metadata with which an element, key or value type is spelled, in the
// typedef of its sequence or dictionary and in the pointers of an array
// parameter. The stream statements for elements, keys and values are
// written without metadata, so a sequence in one of those places keeps its
// plain typedef: a container, array or range entry there would give it a
// type that those statements do not handle.
StringList elementSpellingMetadata(const TypePtr& type, const StringList& metadata);

// Whether the innermost enclosing module that says so asks for wide strings
// ("cpp:type:wstring") rather than narrow ones ("cpp:type:string").
bool inWideStringModule(const SequencePtr& sequence);

// A structure is always spelled as the structure itself: "cpp:class" on a
// structure is ignored by the whole mapping (metadata validation says so),
// so no type string and no marshalling statement ever treats one as a
// class handle.
std::string typeString(const TypePtr& type, bool useWide, const StringList& metadata, bool inParam);
std::string inTypeString(const TypePtr& type, bool useWide, const StringList& metadata);
std::string outTypeString(const TypePtr& type, bool useWide, const StringList& metadata);
// "void" for a null type.
std::string returnTypeString(const TypePtr& type, bool useWide, const StringList& metadata);

std::string operationModeString(OperationMode mode);

} // namespace Morv

#endif
