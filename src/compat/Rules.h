#ifndef MORV_COMPAT_RULES_H
#define MORV_COMPAT_RULES_H

#include <string>
#include <vector>

namespace Morv
{
namespace Compat
{

// WIRE: an old and a new peer, in either role, can no longer exchange a
// request, a reply, a user exception or a class instance they could before.
// SOURCE: C++ written against the old generated code no longer compiles or
// changes meaning. Every WIRE finding is also a SOURCE finding.
enum class Category
{
    Wire,
    Source
};

// The rules in the order --list-rules prints them. The ids are stable: CI
// configurations and the wire tests name them.
enum class RuleId
{
    ModuleRemoved,
    ClassRemoved,
    InterfaceRemoved,
    ExceptionRemoved,
    TypeRemoved,
    ConstantRemoved,
    KindChanged,
    DefinitionMadeLocal,
    DefinitionMadeNonlocal,
    LocalDefinitionChanged,
    FileRemoved,
    DefinitionMoved,

    OperationRemoved,
    OperationModeChanged,
    OperationResultChanged,
    OperationResultRespelled,
    ParameterAdded,
    ParameterRemoved,
    ParameterReordered,
    ParameterDirectionChanged,
    ParameterTypeChanged,
    ParameterTypeRespelled,
    OperationExceptionAdded,
    OperationExceptionRemoved,

    BaseInterfaceRemoved,
    ClassBaseChanged,
    ClassBecameAbstract,
    ExceptionBaseChanged,

    StructMemberAdded,
    StructMemberRemoved,
    StructMemberReordered,
    StructMemberTypeChanged,
    StructMemberTypeRespelled,
    StructMemberRenamed,
    ClassMemberAdded,
    ClassMemberRemoved,
    ClassMemberReordered,
    ClassMemberTypeChanged,
    ClassMemberTypeRespelled,
    ClassMemberRenamed,
    ExceptionMemberAdded,
    ExceptionMemberRemoved,
    ExceptionMemberReordered,
    ExceptionMemberTypeChanged,
    ExceptionMemberTypeRespelled,
    ExceptionMemberRenamed,

    EnumeratorRemoved,
    EnumeratorInserted,
    EnumeratorReordered,
    EnumWidthChanged,
    EnumeratorRenamed,
    EnumeratorAdded,

    SequenceElementChanged,
    SequenceElementRespelled,
    DictionaryKeyChanged,
    DictionaryKeyRespelled,
    DictionaryValueChanged,
    DictionaryValueRespelled,

    ConstantTypeChanged,
    ConstantValueChanged,
    MappingMetadataChanged,
};

struct Rule
{
    RuleId id;
    const char* name; // UPPER_SNAKE, as printed
    Category category;
    const char* reason; // one line
};

const std::vector<Rule>& allRules();
const Rule& rule(RuleId);
// Null when no rule has this name.
const Rule* findRule(const std::string& name);

const char* categoryName(Category); // "wire" or "source"

} // namespace Compat
} // namespace Morv

#endif
