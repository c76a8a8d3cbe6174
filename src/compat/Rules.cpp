/*
 * Holds the fixed table that gives each rule its printed name, its category and the reason it
 * breaks something. The rest of the program reaches a row in three ways: by id when a finding is
 * printed, by name, or by walking the whole table to list it. The table is built once at startup
 * and not changed afterwards, so the references and pointers handed out stay valid while the
 * program runs. Changing a row's category changes which findings a wire-only run reports, and with
 * them its exit status.
 */
#include "compat/Rules.h"

#include <cstddef>

namespace Morv
{
namespace Compat
{

namespace
{

// Marks a change that makes peers of the two versions misunderstand each other, in bytes or in
// meaning: PARAMETER_REORDERED belongs here although the bytes may still line up. Enumerations
// show how neighbouring rules divide the cases. Appending to 100 enumerators to get 101 keeps the
// 1-byte width and falls under ENUMERATOR_ADDED, while going from 127 to 128 moves every value
// from 1 byte to 2, which is what ENUM_WIDTH_CHANGED describes. Both are wire rules, but for
// different reasons.
const Category W = Category::Wire;
// Marks a change that leaves the encoding alone and reaches just the C++. Several rules come in
// pairs on this line: a member whose new type is encoded differently is STRUCT_MEMBER_TYPE_CHANGED
// and a wire break, while a new type name with the same encoding is STRUCT_MEMBER_TYPE_RESPELLED
// and a source break. A removed module is a source change too, because the type ids lost with it
// are reported by the rules for classes, interfaces and exceptions.
const Category S = Category::Source;

// Each reason says what the generated code writes or reads that makes the
// change break, or why it breaks only the C++.
const std::vector<Rule> rules = {
    {RuleId::ModuleRemoved, "MODULE_REMOVED", S,
     "the module's C++ namespace is gone; the type ids of its classes, interfaces and exceptions are reported by their "
     "own rules, its other definitions travel without a name"},
    {RuleId::ClassRemoved, "CLASS_REMOVED", W,
     "instances travel behind the class's type id (its scoped name): a peer that no longer knows the id cannot rebuild "
     "them, and the class's operations are no longer dispatched"},
    {RuleId::InterfaceRemoved, "INTERFACE_REMOVED", W,
     "the interface's operations are no longer dispatched, and type-id checks (zeq_isA) for its scoped name fail"},
    {RuleId::ExceptionRemoved, "EXCEPTION_REMOVED", W,
     "user exceptions travel behind their type id (the scoped name): a peer that no longer knows it sees an unknown "
     "user exception, or only a base slice"},
    {RuleId::TypeRemoved, "TYPE_REMOVED", S,
     "structures, sequences, dictionaries and enumerations travel without a name, so the bytes do not change; the C++ "
     "type is gone (a use that now encodes differently is reported where it is used)"},
    {RuleId::ConstantRemoved, "CONSTANT_REMOVED", S, "constants never travel; the C++ constant is gone"},
    {RuleId::KindChanged, "KIND_CHANGED", W,
     "the same scoped name now denotes another kind of definition, which is encoded and dispatched differently"},
    {RuleId::DefinitionMadeLocal, "DEFINITION_MADE_LOCAL", W,
     "a local definition gets no marshalling code, type id, factory or dispatch: peers can no longer exchange it"},
    {RuleId::DefinitionMadeNonlocal, "DEFINITION_MADE_NONLOCAL", S,
     "a local definition never reached the wire; its C++ now derives from other runtime bases and gains marshalling "
     "code"},
    {RuleId::LocalDefinitionChanged, "LOCAL_DEFINITION_CHANGED", S,
     "a local definition never reaches the wire; the change only alters the C++ written against it"},
    {RuleId::FileRemoved, "FILE_REMOVED", S,
     "the file's generated header and source are gone, so C++ that includes the header no longer compiles"},
    {RuleId::DefinitionMoved, "DEFINITION_MOVED", S,
     "the definition's C++ is now generated into another header; the bytes do not change"},

    {RuleId::OperationRemoved, "OPERATION_REMOVED", W,
     "requests are dispatched by operation name: an old client's call fails with operation-not-exist"},
    {RuleId::OperationModeChanged, "OPERATION_MODE_CHANGED", W,
     "the request carries the caller's operation mode and the server checks it against the mode it declares"},
    {RuleId::OperationResultChanged, "OPERATION_RESULT_CHANGED", W,
     "the reply carries the result after the out parameters, without tags: another encoding is misread"},
    {RuleId::OperationResultRespelled, "OPERATION_RESULT_RESPELLED", S,
     "the result type has another name but the same encoding, so the wire cannot tell them apart; the C++ result type "
     "changes"},
    {RuleId::ParameterAdded, "PARAMETER_ADDED", W,
     "in parameters fill the request and out parameters the reply one after another, without tags: a peer reads too "
     "few or too many"},
    {RuleId::ParameterRemoved, "PARAMETER_REMOVED", W,
     "in parameters fill the request and out parameters the reply one after another, without tags: a peer reads too "
     "few or too many"},
    {RuleId::ParameterReordered, "PARAMETER_REORDERED", W,
     "parameters are matched by position: the bytes may still line up while every value lands in another parameter "
     "(a break in meaning)"},
    {RuleId::ParameterDirectionChanged, "PARAMETER_DIRECTION_CHANGED", W,
     "in parameters travel in the request and out parameters in the reply"},
    {RuleId::ParameterTypeChanged, "PARAMETER_TYPE_CHANGED", W,
     "the parameter is encoded differently, so every value after it in the request or reply is misread"},
    {RuleId::ParameterTypeRespelled, "PARAMETER_TYPE_RESPELLED", S,
     "the parameter type has another name but the same encoding, so the wire cannot tell them apart; the C++ "
     "signature changes"},
    {RuleId::OperationExceptionAdded, "OPERATION_EXCEPTION_ADDED", W,
     "breaks in meaning, not in bytes: an old client receives the new exception as an unknown user exception"},
    {RuleId::OperationExceptionRemoved, "OPERATION_EXCEPTION_REMOVED", W,
     "breaks in meaning, not in bytes: an old server still throws the exception and a new client receives it as an "
     "unknown user exception"},

    {RuleId::BaseInterfaceRemoved, "BASE_INTERFACE_REMOVED", W,
     "the inherited operations are no longer dispatched on the derived interface or class, and the base's type id "
     "leaves its type-id list"},
    {RuleId::ClassBaseChanged, "CLASS_BASE_CHANGED", W,
     "an instance is written slice by slice along its chain of base classes, each slice behind its type id: another "
     "chain is another sequence of slices"},
    {RuleId::ClassBecameAbstract, "CLASS_BECAME_ABSTRACT", W,
     "a class with an operation or an interface base gets no object factory, so a peer can no longer rebuild the "
     "instances it receives"},
    {RuleId::ExceptionBaseChanged, "EXCEPTION_BASE_CHANGED", W,
     "an exception is written slice by slice along its chain of base exceptions: another chain is another sequence of "
     "slices"},

    {RuleId::StructMemberAdded, "STRUCT_MEMBER_ADDED", W,
     "structure members are written one after another without tags or a size: an old reader stops short, a new "
     "reader runs past the end"},
    {RuleId::StructMemberRemoved, "STRUCT_MEMBER_REMOVED", W,
     "structure members are written one after another without tags or a size: readers of the two versions read "
     "different members"},
    {RuleId::StructMemberReordered, "STRUCT_MEMBER_REORDERED", W,
     "structure members are matched by position: the bytes may still line up while every value lands in another "
     "member (a break in meaning)"},
    {RuleId::StructMemberTypeChanged, "STRUCT_MEMBER_TYPE_CHANGED", W,
     "the member is encoded differently, so it and every member after it are misread"},
    {RuleId::StructMemberTypeRespelled, "STRUCT_MEMBER_TYPE_RESPELLED", S,
     "the member type has another name but the same encoding, so the wire cannot tell them apart; the C++ member type "
     "changes"},
    {RuleId::StructMemberRenamed, "STRUCT_MEMBER_RENAMED", S, "member names never travel; the C++ member is renamed"},
    {RuleId::ClassMemberAdded, "CLASS_MEMBER_ADDED", W,
     "a class slice holds its members one after another without tags: readers of the two versions disagree on the "
     "slice"},
    {RuleId::ClassMemberRemoved, "CLASS_MEMBER_REMOVED", W,
     "a class slice holds its members one after another without tags: readers of the two versions disagree on the "
     "slice"},
    {RuleId::ClassMemberReordered, "CLASS_MEMBER_REORDERED", W,
     "class members are matched by position within their slice: the bytes may still line up while values land in "
     "other members (a break in meaning)"},
    {RuleId::ClassMemberTypeChanged, "CLASS_MEMBER_TYPE_CHANGED", W,
     "the member is encoded differently, so it and every member after it in the slice are misread"},
    {RuleId::ClassMemberTypeRespelled, "CLASS_MEMBER_TYPE_RESPELLED", S,
     "the member type has another name but the same encoding, so the wire cannot tell them apart; the C++ member type "
     "changes"},
    {RuleId::ClassMemberRenamed, "CLASS_MEMBER_RENAMED", S, "member names never travel; the C++ member is renamed"},
    {RuleId::ExceptionMemberAdded, "EXCEPTION_MEMBER_ADDED", W,
     "an exception slice holds its members one after another without tags: readers of the two versions disagree on "
     "the slice"},
    {RuleId::ExceptionMemberRemoved, "EXCEPTION_MEMBER_REMOVED", W,
     "an exception slice holds its members one after another without tags: readers of the two versions disagree on "
     "the slice"},
    {RuleId::ExceptionMemberReordered, "EXCEPTION_MEMBER_REORDERED", W,
     "exception members are matched by position within their slice: the bytes may still line up while values land in "
     "other members (a break in meaning)"},
    {RuleId::ExceptionMemberTypeChanged, "EXCEPTION_MEMBER_TYPE_CHANGED", W,
     "the member is encoded differently, so it and every member after it in the slice are misread"},
    {RuleId::ExceptionMemberTypeRespelled, "EXCEPTION_MEMBER_TYPE_RESPELLED", S,
     "the member type has another name but the same encoding, so the wire cannot tell them apart; the C++ member type "
     "changes"},
    {RuleId::ExceptionMemberRenamed, "EXCEPTION_MEMBER_RENAMED", S,
     "member names never travel; the C++ member and the constructor parameter are renamed"},

    {RuleId::EnumeratorRemoved, "ENUMERATOR_REMOVED", W,
     "an enumerator travels as its position, checked against the enumerator count: later positions shift and the "
     "last values are rejected as out of range"},
    {RuleId::EnumeratorInserted, "ENUMERATOR_INSERTED", W,
     "an enumerator travels as its position: every enumerator after the inserted one changes its value"},
    {RuleId::EnumeratorReordered, "ENUMERATOR_REORDERED", W,
     "an enumerator travels as its position: the same bytes now mean another enumerator (a break in meaning)"},
    {RuleId::EnumWidthChanged, "ENUM_WIDTH_CHANGED", W,
     "an enumeration is written in 1 byte up to 127 enumerators, 2 up to 32767, 4 beyond: every value changes its "
     "size"},
    {RuleId::EnumeratorRenamed, "ENUMERATOR_RENAMED", S,
     "enumerator names never travel (the position does); the C++ enumerator is renamed"},
    {RuleId::EnumeratorAdded, "ENUMERATOR_ADDED", W,
     "appended within the same width the old values keep their bytes, but a new peer may send the new value, which an "
     "old peer rejects as out of range; a switch over the enumeration misses it"},

    {RuleId::SequenceElementChanged, "SEQUENCE_ELEMENT_CHANGED", W,
     "a sequence is a size followed by its elements: another element encoding is misread"},
    {RuleId::SequenceElementRespelled, "SEQUENCE_ELEMENT_RESPELLED", S,
     "the element type has another name but the same encoding, so the wire cannot tell them apart; the C++ element "
     "type changes"},
    {RuleId::DictionaryKeyChanged, "DICTIONARY_KEY_CHANGED", W,
     "a dictionary is a size followed by key and value pairs: another key encoding is misread"},
    {RuleId::DictionaryKeyRespelled, "DICTIONARY_KEY_RESPELLED", S,
     "the key type has another name but the same encoding, so the wire cannot tell them apart; the C++ map type "
     "changes"},
    {RuleId::DictionaryValueChanged, "DICTIONARY_VALUE_CHANGED", W,
     "a dictionary is a size followed by key and value pairs: another value encoding is misread"},
    {RuleId::DictionaryValueRespelled, "DICTIONARY_VALUE_RESPELLED", S,
     "the value type has another name but the same encoding, so the wire cannot tell them apart; the C++ map type "
     "changes"},

    {RuleId::ConstantTypeChanged, "CONSTANT_TYPE_CHANGED", S,
     "constants never travel; the C++ constant has another type"},
    {RuleId::ConstantValueChanged, "CONSTANT_VALUE_CHANGED", S,
     "constants never travel, but code compiled against the old value keeps it: peers built from the two versions "
     "disagree on it"},
    {RuleId::MappingMetadataChanged, "MAPPING_METADATA_CHANGED", S,
     "cpp: entries and the ami, protected and deprecate directives change the generated C++ (types, containers, "
     "signatures, sections), never the bytes"},
};

} // namespace

// Hands out the table itself, not a copy, in the order of its rows, which is also the order in
// which renderRules prints them. A new row therefore shows up in `--list-rules` with no change
// there. That listing puts each rule on one line with tabs between the fields, so a name or reason
// must contain neither a tab nor a line break. The vector is filled during startup, so
// initializers of globals in other source files must not rely on it.
const std::vector<Rule>& allRules()
{
    return rules;
}

// Uses the id as an index, so the lookup takes the same time for each rule: InterfaceRemoved is
// the third row and is read from rules[2]. This needs ids that count up from 0 without gaps and
// one row for each. The index is not checked, so an id without a row would read past the end, and
// a row put in the wrong place would give findings the name and category of another rule. Add a
// new enumerator and its row at the same position.
const Rule& rule(RuleId id)
{
    // The table is in the order of the enumeration; the test of the table
    // holds it to that.
    return rules[static_cast<std::size_t>(id)];
}

// Searches the rows from the top for a name as it is printed, such as `CLASS_REMOVED`. Upper and
// lower case count, and the whole name has to match, so `class_removed` or `CLASS` finds nothing.
// The result points into the table: the caller must not delete it and has to test it for null
// before use.
const Rule* findRule(const std::string& name)
{
    for (const Rule& r : rules)
    {
        // The std::string on the left makes this a comparison of characters, not of addresses.
        if (name == r.name)
        {
            // The loop variable is a reference, so this is the address of the row itself; with a
            // copy per turn the pointer would dangle after the return.
            return &r;
        }
    }
    // Reached for an unknown name and for an empty one, since each row has a name.
    return nullptr;
}

// Gives the word for a category in the JSON output and in the rule list. They are the same words
// that runCompat accepts for `--category`, where they are spelled out again, so a change here has
// to be made there as well. The result is a string literal that nobody has to free.
const char* categoryName(Category c)
{
    // Whatever is not Wire is called source, so a third category would need its own case here or
    // it would be printed under the wrong word.
    return c == Category::Wire ? "wire" : "source";
}

} // namespace Compat
} // namespace Morv
