#ifndef MORV_GRAMMAR_ACTIONS_H
#define MORV_GRAMMAR_ACTIONS_H

// The bodies of the grammar's actions. Each function takes the semantic
// values of the symbols it needs (as the parser holds them, possibly null)
// and returns the value of the symbol it builds. They work on the current
// parse state (Morv::currentUnit): the innermost open container is the scope
// of every definition and lookup, and diagnostics go through its error and
// warning.
//
// A function that returns a type yields null when the name could not be used
// as one; the grammar then starts error recovery (the lookup has reported
// why). Everywhere else null is an ordinary value: "nothing was made".

#include "parser/GrammarUtil.h"

#include <string>

namespace Morv
{
namespace GrammarActions
{

// Where a keyword was written in the place of a name.
enum class NameRole
{
    Exception,
    Struct,
    Class,
    Interface,
    DataMember,
    Operation,
    Sequence,
    Dictionary,
    Enumeration,
    Enumerator,
    Parameter
};

// What follows "keyword `K" in the report of a keyword used as a name.
std::string roleText(NameRole);

// The value of a StringTok (identifier, keyword, scoped name); empty for
// null. The text lives in the record, as long as the parser holds it.
const std::string& nameOf(const GrammarBasePtr&);

// The value of a mid-rule action that opened the scope of a definition's
// body. The end of the body closes the scope; when error recovery abandons
// the definition before that, the parser discards the value and
// closeAbandonedScope closes the scope, so that the definitions that follow
// do not land inside one that never got its body.
class OpenScopeTok : public GrammarBase
{
public:
    OpenScopeTok() : open(false) {}
    ContainerPtr container;
    bool open;
};
typedef ZeqUtil::Handle<OpenScopeTok> OpenScopeTokPtr;

// ----- conventions shared by all bodies ---------------------------------

// Reports the keyword in value (a StringTok) used as a name in the role.
void reportKeywordMisuse(const GrammarBasePtr& keyword, NameRole);
// A fresh unique name for a definition written without one.
std::string placeholderName();
void reportMissingSemicolon();
// Gives a Contained element the metadata list of its StringListTok, unless
// the list is empty.
void attachMetadata(const GrammarBasePtr& element, const GrammarBasePtr& metadata);
// Opens the scope of a definition just made (nothing for null) and returns
// the value of the begin action.
GrammarBasePtr openScope(const ContainerPtr& definition);
// Ends the body: closes the scope the begin action opened and returns the
// definition, or null when none was made and nothing was opened.
GrammarBasePtr endScope(const GrammarBasePtr& beginValue);
// Run by the parser for every value it discards (error recovery, an
// abandoned parse); closes the scope of a begin action whose definition
// never reached its end.
void closeAbandonedScope(const GrammarBasePtr& value);

// ----- definition list --------------------------------------------------

void addGlobalMetadata(const GrammarBasePtr& metadata);
void endDefinition(const GrammarBasePtr& definition, const GrammarBasePtr& metadata);

// ----- modules ----------------------------------------------------------

GrammarBasePtr beginModule(const GrammarBasePtr& name);

// ----- types ------------------------------------------------------------

GrammarBasePtr builtinType(BuiltinKind);
GrammarBasePtr namedType(const GrammarBasePtr& name);
GrammarBasePtr proxyType(const GrammarBasePtr& name);
GrammarBasePtr typeWithName(const GrammarBasePtr& type, const GrammarBasePtr& name);

// ----- local qualifier, string lists ------------------------------------

GrammarBasePtr makeFlag(bool);
GrammarBasePtr joinStrings(const GrammarBasePtr& first, const GrammarBasePtr& rest);
GrammarBasePtr startStringList(const GrammarBasePtr& literal);
GrammarBasePtr appendString(const GrammarBasePtr& list, const GrammarBasePtr& literal);
GrammarBasePtr emptyStringList();

// ----- constants --------------------------------------------------------

GrammarBasePtr integerInitializer(const GrammarBasePtr& literal);
GrammarBasePtr floatingInitializer(const GrammarBasePtr& literal);
GrammarBasePtr stringInitializer(const GrammarBasePtr& literal);
GrammarBasePtr boolInitializer(const GrammarBasePtr& keyword, const char* literalText);
GrammarBasePtr namedInitializer(const GrammarBasePtr& name);
GrammarBasePtr defineConst(const GrammarBasePtr& metadata, const GrammarBasePtr& type, const GrammarBasePtr& name,
                           const GrammarBasePtr& initializer);
GrammarBasePtr defineUnnamedConst(const GrammarBasePtr& metadata, const GrammarBasePtr& type,
                                  const GrammarBasePtr& initializer);

// ----- exceptions -------------------------------------------------------

GrammarBasePtr refuseExceptionDeclaration();
GrammarBasePtr exceptionBase(const GrammarBasePtr& name);
GrammarBasePtr beginException(const GrammarBasePtr& local, const GrammarBasePtr& name, const GrammarBasePtr& base);

// ----- structures -------------------------------------------------------

GrammarBasePtr refuseStructDeclaration();
GrammarBasePtr beginStruct(const GrammarBasePtr& local, const GrammarBasePtr& name);
GrammarBasePtr endStruct(const GrammarBasePtr& beginValue);

// ----- classes and interfaces -------------------------------------------

GrammarBasePtr declareClass(const GrammarBasePtr& local, const GrammarBasePtr& name);
GrammarBasePtr declareInterface(const GrammarBasePtr& local, const GrammarBasePtr& name);
GrammarBasePtr classBase(const GrammarBasePtr& name);
GrammarBasePtr emptyClassList();
GrammarBasePtr prependInterface(const GrammarBasePtr& name, const GrammarBasePtr& list);
GrammarBasePtr refuseObjectBase();
GrammarBasePtr beginClass(const GrammarBasePtr& local, const GrammarBasePtr& name, const GrammarBasePtr& base,
                          const GrammarBasePtr& interfaces);
GrammarBasePtr beginInterface(const GrammarBasePtr& local, const GrammarBasePtr& name, const GrammarBasePtr& bases);

// ----- sequences and dictionaries ---------------------------------------

GrammarBasePtr defineSequence(const GrammarBasePtr& local, const GrammarBasePtr& metadata, const GrammarBasePtr& type,
                              const GrammarBasePtr& name);
GrammarBasePtr defineDictionary(const GrammarBasePtr& local, const GrammarBasePtr& keyMetadata,
                                const GrammarBasePtr& keyType, const GrammarBasePtr& valueMetadata,
                                const GrammarBasePtr& valueType, const GrammarBasePtr& name);

// ----- enumerations -----------------------------------------------------

GrammarBasePtr beginEnum(const GrammarBasePtr& local, const GrammarBasePtr& name);
GrammarBasePtr endEnum(const GrammarBasePtr& enumeration, const GrammarBasePtr& enumerators);
GrammarBasePtr defineUnnamedEnum(const GrammarBasePtr& local, const GrammarBasePtr& enumerators);
GrammarBasePtr joinEnumerators(const GrammarBasePtr& first, const GrammarBasePtr& rest);
GrammarBasePtr addEnumerator(const GrammarBasePtr& name);
GrammarBasePtr emptyEnumeratorList();

// ----- data members -----------------------------------------------------

// The name of a member made under a keyword or a placeholder is given as
// text; only a member written with its own name gets the meaning check.
GrammarBasePtr addDataMember(const GrammarBasePtr& typeAndName);
GrammarBasePtr addDataMemberNamed(const GrammarBasePtr& type, const std::string& name);

// ----- operations -------------------------------------------------------

// The header of an operation up to its (: makes it in the enclosing class
// or interface and opens it for the parameters. A keyword as name is
// reported after the operation was made; a real name gets the meaning check
// (and, for nonmutating operations, the deprecation warning).
GrammarBasePtr beginOperation(const GrammarBasePtr& returnType, const GrammarBasePtr& name, OperationMode,
                              bool keywordAsName);
// Closes the operation's scope (once) and yields the operation, or null.
GrammarBasePtr endParameters(const GrammarBasePtr& header);
void setThrows(const GrammarBasePtr& operation, const GrammarBasePtr& exceptions);

// The deprecation warning of the keyword nonmutating: the long hint is given
// once per process.
void warnNonmutating();

// ----- parameters -------------------------------------------------------

void addParameter(const GrammarBasePtr& out, const GrammarBasePtr& metadata, const GrammarBasePtr& typeAndName);
void addParameterUnderKeyword(const GrammarBasePtr& out, const GrammarBasePtr& type, const GrammarBasePtr& keyword);
void addUnnamedParameter(const GrammarBasePtr& out, const GrammarBasePtr& type);

// ----- throws clauses ---------------------------------------------------

GrammarBasePtr emptyExceptionList();
GrammarBasePtr startExceptionList(const GrammarBasePtr& exception);
GrammarBasePtr prependException(const GrammarBasePtr& exception, const GrammarBasePtr& list);
GrammarBasePtr thrownException(const GrammarBasePtr& name);
GrammarBasePtr thrownKeyword(const GrammarBasePtr& keyword);

} // namespace GrammarActions
} // namespace Morv

#endif
