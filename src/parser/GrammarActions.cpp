/*
 * Turns the semantic values the parser holds into definitions in the container tree of
 * currentUnit, looking names up and reporting errors on the way. A definition with a body takes
 * two steps: a begin function makes it in the active container and opens it, and an end function
 * closes it again, so the calls in between find it as their scope. The record returned by
 * openScope carries the open flag that endScope and closeAbandonedScope share. Lists and flags
 * travel between actions as small token records, and null stands for something that was not made,
 * so a failed definition lets the later steps run on without it.
 */
#include "parser/GrammarActions.h"

#include "support/StringUtil.h"

#include <algorithm>
#include <locale>
#include <sstream>

using namespace std;
using namespace Morv;
using namespace Morv::GrammarActions;

namespace
{

// Null comes back both for a null value and for a record of another type. Callers that dereference
// the result without a test therefore depend on the grammar passing the right kind of record.
template <class T> ZeqUtil::Handle<T> as(const GrammarBasePtr& value)
{
    return ZeqUtil::Handle<T>::dynamicCast(value);
}

// Asked afresh on each call, so the answer changes as soon as openScope or endScope has run.
// Functions that need the enclosing container after opening a definition must have kept it
// beforehand.
ContainerPtr scope()
{
    return currentUnit->activeContainer();
}

void error(const string& message)
{
    currentUnit->error(message);
}

// A null value, or one that is not a flag record, reads as false, so a missing qualifier needs no
// special case in the callers.
bool flagOf(const GrammarBasePtr& value)
{
    BoolTokPtr flag = as<BoolTok>(value);
    return flag && flag->value;
}

StringList stringsOf(const GrammarBasePtr& value)
{
    StringListTokPtr list = as<StringListTok>(value);
    return list ? list->value : StringList();
}

// The grammar makes an empty list record wherever a list may be absent; a
// null list only comes from a production that recovered from an error, and
// then reads as empty.
template <class Tok> ZeqUtil::Handle<Tok> listOf(const GrammarBasePtr& value)
{
    // The record made for null is tied to nothing the parser holds. A function that adds to the
    // result must return it, or the addition is lost.
    ZeqUtil::Handle<Tok> list = as<Tok>(value);
    return list ? list : ZeqUtil::Handle<Tok>(new Tok);
}

// "a" or "an" before a kind word.
string withArticle(const string& kindWord)
{
    // The emptiness test comes first because kindWord[0] names no letter of an empty word. With
    // "exception" the result is "an exception", with "struct" it is "a struct".
    bool vowel = !kindWord.empty() && string("aeiou").find(kindWord[0]) != string::npos;
    return (vowel ? "an " : "a ") + kindWord;
}

// What checkMeaningUnchanged would look up for name, when a lookup from the
// same scope has just found it: for a name without scope delimiters it
// resolves the name again and takes the first definition found, which is
// the one the lookup found first (a type lookup stops in the same scope as
// a name lookup, and takes the same definitions there). Null otherwise,
// which makes checkMeaningUnchanged look the name up itself.
ContainedPtr knownMeaning(const string& name, const ContainedPtr& found)
{
    // For "Color" the definition just found is passed on. "M::Color" contains a colon and gives
    // null, as the check would not resolve such a name to that same first definition.
    return name.find(':') == string::npos ? found : nullptr;
}

// Only the first nonmutating operation of the process gets the long hint.
bool nonmutatingHintPending = true;

} // namespace

// The texts begin with the closing quote because reportKeywordMisuse has already written the
// opening one and the keyword. A keyword `struct` in the Parameter role gives "keyword `struct'
// cannot be used as parameter name".
string GrammarActions::roleText(NameRole role)
{
    switch (role)
    {
    case NameRole::Exception:
        return "' cannot be used as exception name";
    case NameRole::Struct:
        return "' cannot be used as struct name";
    case NameRole::Class:
        return "' cannot be used as class name";
    case NameRole::Interface:
        return "' cannot be used as interface name";
    case NameRole::DataMember:
        return "' cannot be used as data member name";
    case NameRole::Operation:
        return "' cannot be used as operation name";
    case NameRole::Sequence:
        return "' cannot be used as sequence name";
    case NameRole::Dictionary:
        return "' cannot be used as dictionary name";
    case NameRole::Enumeration:
        return "' cannot be used as enumeration name";
    case NameRole::Enumerator:
        return "' cannot be used as enumerator";
    case NameRole::Parameter:
        return "' cannot be used as parameter name";
    }
    // Reached for a value outside the enumerators handled above. The switch has no default label,
    // so a compiler that checks switches over enumerations can point out a role added without a
    // text.
    return "' cannot be used as name";
}

const string& GrammarActions::nameOf(const GrammarBasePtr& value)
{
    // Static, so that the reference returned for a value that is no StringTok outlives the call; a
    // local string would leave the caller with a dangling reference.
    static const string none;
    const StringTok* name = ZeqUtil::HandleDetail::rememberedDynamicCast<StringTok>(value.get());
    return name ? name->value : none;
}

// ----- conventions shared by all bodies ---------------------------------

void GrammarActions::reportKeywordMisuse(const GrammarBasePtr& keyword, NameRole role)
{
    error("keyword `" + nameOf(keyword) + roleText(role));
}

string GrammarActions::placeholderName()
{
    // Uniqueness matters because several unnamed definitions may be made in one scope; a fixed
    // name would make the second clash with the first.
    return ZeqUtil::makeUuid();
}

void GrammarActions::reportMissingSemicolon()
{
    error("`;' missing after definition");
}

void GrammarActions::attachMetadata(const GrammarBasePtr& element, const GrammarBasePtr& metadata)
{
    ContainedPtr contained = as<Contained>(element);
    StringList strings = stringsOf(metadata);
    // Both tests are needed: the element is null when its definition failed, and setting an empty
    // list could wipe metadata the element already has.
    if (contained && !strings.empty())
    {
        contained->setMetadata(strings);
    }
}

GrammarBasePtr GrammarActions::openScope(const ContainerPtr& definition)
{
    if (!definition)
    {
        return nullptr;
    }
    // From here on scope() returns this definition, so whatever is parsed next is made inside it
    // until endScope or closeAbandonedScope runs.
    currentUnit->openContainer(definition);
    // The parser holds this record instead of the bare definition, so that the functions that may
    // close the scope see one common flag.
    OpenScopeTokPtr scope = new OpenScopeTok;
    scope->container = definition;
    scope->open = true;
    return scope;
}

GrammarBasePtr GrammarActions::endScope(const GrammarBasePtr& beginValue)
{
    OpenScopeTokPtr scope = as<OpenScopeTok>(beginValue);
    if (!scope)
    {
        return nullptr;
    }
    // On a second call with the same record the flag is already false: the definition is returned
    // again, but no container is closed. An unconditional close would shut the enclosing container
    // instead.
    if (scope->open)
    {
        currentUnit->closeContainer();
        scope->open = false;
    }
    return scope->container;
}

void GrammarActions::closeAbandonedScope(const GrammarBasePtr& value)
{
    // Values are discarded innermost first, so a scope still open is the
    // active container; anything else was closed already.
    OpenScopeTokPtr scope = as<OpenScopeTok>(value);
    // currentUnit is tested before it is used, so a value discarded while no unit is current
    // closes nothing. Comparing the active container keeps this from closing a container that
    // belongs to another definition.
    if (scope && scope->open && currentUnit && currentUnit->activeContainer() == scope->container)
    {
        currentUnit->closeContainer();
        scope->open = false;
    }
}

// ----- definition list --------------------------------------------------

void GrammarActions::addGlobalMetadata(const GrammarBasePtr& metadata)
{
    StringList strings = stringsOf(metadata);
    if (!strings.empty())
    {
        currentUnit->appendGlobalMetadata(strings);
    }
}

void GrammarActions::endDefinition(const GrammarBasePtr& definition, const GrammarBasePtr& metadata)
{
    attachMetadata(definition, metadata);
    // Runs for a null definition too: a definition that was written but could not be made still
    // counts as seen.
    currentUnit->markDefinitionSeen();
}

// ----- modules ----------------------------------------------------------

GrammarBasePtr GrammarActions::beginModule(const GrammarBasePtr& name)
{
    const string& n = nameOf(name);
    ContainerPtr s = scope();
    ModulePtr module = s->addModule(n);
    if (module)
    {
        // The check goes to s, the container the name was added to. After openScope, scope() would
        // return the new module instead, which is why the enclosing container is held in a
        // variable; the other begin functions that open a scope follow the same pattern.
        s->checkMeaningUnchanged(n, module);
    }
    // When the module was refused this is null and no container opens, so the definitions in its
    // body are made in the enclosing container.
    return openScope(module);
}

// ----- types ------------------------------------------------------------

GrammarBasePtr GrammarActions::builtinType(BuiltinKind kind)
{
    return currentUnit->builtin(kind);
}

GrammarBasePtr GrammarActions::namedType(const GrammarBasePtr& name)
{
    const string& n = nameOf(name);
    ContainerPtr s = scope();
    TypeList types = s->resolveType(n);
    // Returning before the meaning check keeps a name that resolved to no type out of it; the null
    // result is what starts error recovery.
    if (types.empty())
    {
        return nullptr;
    }
    // A first type that is not a Contained casts to null, which has the same effect as a scoped
    // name: the check does its own lookup.
    s->checkMeaningUnchanged(n, knownMeaning(n, ContainedPtr::dynamicCast(types.front())));
    return types.front();
}

GrammarBasePtr GrammarActions::proxyType(const GrammarBasePtr& name)
{
    const string& n = nameOf(name);
    ContainerPtr s = scope();
    TypeList types = s->resolveType(n);
    if (types.empty())
    {
        return nullptr;
    }
    // Must be taken before the loop, which overwrites the elements of types. Afterwards front()
    // holds a Proxy and no longer the declaration the name stands for.
    const ContainedPtr meaning = knownMeaning(n, ContainedPtr::dynamicCast(types.front()));
    // The first proxy is what gets returned, yet the whole list is walked: a single entry that is
    // not a class or interface makes the name unusable and yields null.
    for (TypePtr& type : types)
    {
        ClassDeclPtr decl = ClassDeclPtr::dynamicCast(type);
        if (!decl)
        {
            error("`" + n + "' must be class or interface");
            return nullptr;
        }
        s->checkMeaningUnchanged(n, meaning);
        if (decl->isLocal())
        {
            // Reported, but the proxy is still made so that the definition
            // that uses it can be checked further.
            error("cannot create proxy for " + decl->kindName() + " `" + decl->name() + "'");
        }
        // type is a reference into the list, so this replaces the declaration by its proxy in
        // place and front() below returns a proxy.
        type = new Proxy(decl);
    }
    return types.front();
}

GrammarBasePtr GrammarActions::typeWithName(const GrammarBasePtr& type, const GrammarBasePtr& name)
{
    TypeStringTokPtr tok = new TypeStringTok;
    // Packs type and name into one value that addDataMember and addParameter take apart again. A
    // type that could not be made is stored as null.
    tok->value = make_pair(as<Type>(type), nameOf(name));
    return tok;
}

// ----- local qualifier, string lists ------------------------------------

namespace
{

// The grammar makes a flag for every qualifier that may be absent and an
// empty list for every metadata list that is; nothing changes them once
// made, so each parse shares these instead of making one per definition.
BoolTokPtr sharedFlag(bool value)
{
    BoolTokPtr flag = new BoolTok;
    flag->value = value;
    return flag;
}

const BoolTokPtr& trueFlag()
{
    static const BoolTokPtr flag = sharedFlag(true);
    return flag;
}

const BoolTokPtr& falseFlag()
{
    static const BoolTokPtr flag = sharedFlag(false);
    return flag;
}

const StringListTokPtr& sharedEmptyStringList()
{
    static const StringListTokPtr list = new StringListTok;
    return list;
}

} // namespace

GrammarBasePtr GrammarActions::makeFlag(bool value)
{
    return value ? trueFlag() : falseFlag();
}

GrammarBasePtr GrammarActions::joinStrings(const GrammarBasePtr& first, const GrammarBasePtr& rest)
{
    // Only the decoded values are joined; the text stays that of the first
    // literal as written.
    StringTokPtr tok = as<StringTok>(first);
    // Changes the record of the first literal itself and returns that same record. First "ab" and
    // rest "cd" give the value abcd; a null rest adds nothing.
    tok->value += nameOf(rest);
    return tok;
}

GrammarBasePtr GrammarActions::startStringList(const GrammarBasePtr& literal)
{
    StringListTokPtr list = new StringListTok;
    list->value.push_back(nameOf(literal));
    return list;
}

GrammarBasePtr GrammarActions::appendString(const GrammarBasePtr& list, const GrammarBasePtr& literal)
{
    StringListTokPtr strings = listOf<StringListTok>(list);
    // The shared empty list must stay empty: a literal pushed into it would turn up wherever an
    // absent metadata list is passed. It is therefore swapped for a new record, while other lists
    // are extended in place.
    if (strings == sharedEmptyStringList())
    {
        strings = new StringListTok;
    }
    strings->value.push_back(nameOf(literal));
    return strings;
}

GrammarBasePtr GrammarActions::emptyStringList()
{
    return sharedEmptyStringList();
}

// ----- constants --------------------------------------------------------

namespace
{

// Bundles what addConst needs about a value: the node it refers to, its text in normal form and
// its text as written. The node is a builtin type for a literal, an enumerator for a name, or null
// when the name gave neither.
GrammarBasePtr initializer(const SyntaxTreeBasePtr& valueNode, const string& valueText, const string& literalText)
{
    ConstDefTokPtr tok = new ConstDefTok;
    tok->valueNode = valueNode;
    tok->valueText = valueText;
    tok->literalText = literalText;
    return tok;
}

} // namespace

GrammarBasePtr GrammarActions::integerInitializer(const GrammarBasePtr& literal)
{
    IntegerTokPtr tok = as<IntegerTok>(literal);
    // The two texts can differ: a token with value 16 and text 0x10 gives the value text 16 and
    // the literal text 0x10.
    return initializer(currentUnit->builtin(BuiltinKind::Long), to_string(tok->value), tok->text);
}

GrammarBasePtr GrammarActions::floatingInitializer(const GrammarBasePtr& literal)
{
    FloatingTokPtr tok = as<FloatingTok>(literal);
    // The default stream format (general, six significant digits), always
    // with a decimal point whatever locale the process runs in.
    ostringstream value;
    value.imbue(locale::classic());
    // The locale has to be set before this line, or a process locale with a decimal comma would
    // write 2,5 for 2.5. Rounding touches the value text alone: 1234567.0 becomes 1.23457e+06,
    // while tok->text keeps the digits as written.
    value << tok->value;
    return initializer(currentUnit->builtin(BuiltinKind::Double), value.str(), tok->text);
}

GrammarBasePtr GrammarActions::stringInitializer(const GrammarBasePtr& literal)
{
    StringTokPtr tok = as<StringTok>(literal);
    return initializer(currentUnit->builtin(BuiltinKind::String), tok->value, tok->text);
}

GrammarBasePtr GrammarActions::boolInitializer(const GrammarBasePtr& keyword, const char* literalText)
{
    // The value text comes from the keyword's own record and the literal text from the caller, so
    // the two may be spelled differently.
    return initializer(currentUnit->builtin(BuiltinKind::Bool), nameOf(keyword), literalText);
}

GrammarBasePtr GrammarActions::namedInitializer(const GrammarBasePtr& name)
{
    const string& n = nameOf(name);
    ContainerPtr s = scope();
    ContainedList found = s->resolveName(n);
    if (found.empty())
    {
        // The constant rules report the missing value.
        return initializer(nullptr, n, n);
    }
    // Only the first definition found is considered; enumerators further down the list do not
    // count.
    EnumeratorPtr enumerator = EnumeratorPtr::dynamicCast(found.front());
    // Reporting does not end the function: a record with a null node and the name as both texts is
    // still returned, so the constant is defined from it like one whose name was not found.
    if (!enumerator)
    {
        error("illegal initializer: `" + n + "' is " + withArticle(found.front()->kindName()));
    }
    s->checkMeaningUnchanged(n, enumerator);
    return initializer(enumerator, n, n);
}

GrammarBasePtr GrammarActions::defineConst(const GrammarBasePtr& metadata, const GrammarBasePtr& type,
                                           const GrammarBasePtr& name, const GrammarBasePtr& initializer)
{
    // The initializer must hold a ConstDefTok, since it is dereferenced without a test; the
    // initializer functions above return one on each of their paths. Inside this function the
    // parameter hides the helper of the same name.
    ConstDefTokPtr value = as<ConstDefTok>(initializer);
    return scope()->addConst(nameOf(name), as<Type>(type), stringsOf(metadata), value->valueNode, value->valueText,
                             value->literalText, NodeOrigin::Real);
}

GrammarBasePtr GrammarActions::defineUnnamedConst(const GrammarBasePtr& metadata, const GrammarBasePtr& type,
                                                  const GrammarBasePtr& initializer)
{
    error("missing constant name");
    ConstDefTokPtr value = as<ConstDefTok>(initializer);
    // The constant is made in spite of the missing name, so that its type and value still reach
    // addConst. NodeOrigin::Placeholder marks it as one that was not written under this name.
    return scope()->addConst(placeholderName(), as<Type>(type), stringsOf(metadata), value->valueNode, value->valueText,
                             value->literalText, NodeOrigin::Placeholder);
}

// ----- exceptions -------------------------------------------------------

GrammarBasePtr GrammarActions::refuseExceptionDeclaration()
{
    error("exceptions cannot be forward declared");
    return nullptr;
}

GrammarBasePtr GrammarActions::exceptionBase(const GrammarBasePtr& name)
{
    const string& n = nameOf(name);
    ContainerPtr s = scope();
    ExceptionPtr base = s->resolveException(n);
    // Unlike in namedType, the check also runs when the lookup failed, with null as the meaning.
    // The null returned then reads in beginException like an absent base, so the exception is made
    // without one.
    s->checkMeaningUnchanged(n, base ? knownMeaning(n, base) : nullptr);
    return base;
}

GrammarBasePtr GrammarActions::beginException(const GrammarBasePtr& local, const GrammarBasePtr& name,
                                              const GrammarBasePtr& base)
{
    const string& n = nameOf(name);
    ContainerPtr s = scope();
    ExceptionPtr exception = s->addException(n, as<Exception>(base), flagOf(local), NodeOrigin::Real);
    if (exception)
    {
        s->checkMeaningUnchanged(n, exception);
    }
    // Null when the exception was refused; its members then find whatever container was active
    // before as their scope.
    return openScope(exception);
}

// ----- structures -------------------------------------------------------

GrammarBasePtr GrammarActions::refuseStructDeclaration()
{
    error("structs cannot be forward declared");
    return nullptr;
}

GrammarBasePtr GrammarActions::beginStruct(const GrammarBasePtr& local, const GrammarBasePtr& name)
{
    const string& n = nameOf(name);
    ContainerPtr s = scope();
    StructPtr structure = s->addStruct(n, flagOf(local), NodeOrigin::Real);
    if (structure)
    {
        s->checkMeaningUnchanged(n, structure);
    }
    return openScope(structure);
}

GrammarBasePtr GrammarActions::endStruct(const GrammarBasePtr& beginValue)
{
    GrammarBasePtr structure = endScope(beginValue);
    StructPtr st = as<Struct>(structure);
    // Can be tested only now, as the members are added while the body is parsed. The search is for
    // data members, so other contents do not count, and an empty body is reported because none_of
    // is true for an empty range. A refused struct is null and gives no message.
    if (st && none_of(st->contents().begin(), st->contents().end(),
                      [](const ContainedPtr& c) { return bool(DataMemberPtr::dynamicCast(c)); }))
    {
        error("struct `" + st->name() + "' must have at least one member");
    }
    return structure;
}

// ----- classes and interfaces -------------------------------------------

GrammarBasePtr GrammarActions::declareClass(const GrammarBasePtr& local, const GrammarBasePtr& name)
{
    // The argument before the local flag tells a class (false) from an interface (true);
    // addClassDef uses the same order.
    return scope()->addClassDecl(nameOf(name), false, flagOf(local));
}

GrammarBasePtr GrammarActions::declareInterface(const GrammarBasePtr& local, const GrammarBasePtr& name)
{
    const string& n = nameOf(name);
    ContainerPtr s = scope();
    ClassDeclPtr decl = s->addClassDecl(n, true, flagOf(local));
    s->checkMeaningUnchanged(n, decl);
    return decl;
}

namespace
{

// The definition of a base named after extends or implements, or null after
// reporting why it cannot be one. The type itself was looked up (and any
// failure reported) by the caller.
ClassDefPtr baseDefinition(const string& name, const TypeList& types, bool wantInterface)
{
    // types must not be empty, because front() is used without a test; classBase and
    // prependInterface both return or skip before calling with an empty list.
    ClassDeclPtr decl = ClassDeclPtr::dynamicCast(types.front());
    if (!decl || decl->isInterface() != wantInterface)
    {
        error("`" + name + (wantInterface ? "' is not an interface" : "' is not a class"));
        return nullptr;
    }
    // A forward declaration resolves as a type but has no definition yet, and a base is passed on
    // as a ClassDef. Hence a class must be defined, not merely declared, before it can be
    // inherited from.
    ClassDefPtr definition = decl->definition();
    if (!definition)
    {
        error("`" + name + "' has been declared but not defined");
        return nullptr;
    }
    // Comes last, so a name that was rejected as a base does not reach the check.
    scope()->checkMeaningUnchanged(name, knownMeaning(name, decl));
    return definition;
}

} // namespace

GrammarBasePtr GrammarActions::classBase(const GrammarBasePtr& name)
{
    const string& n = nameOf(name);
    TypeList types = scope()->resolveType(n);
    if (types.empty())
    {
        // beginClass cannot tell this null from a missing base clause, so the class is still made,
        // without a base class.
        return nullptr;
    }
    return baseDefinition(n, types, false);
}

GrammarBasePtr GrammarActions::emptyClassList()
{
    // A new record each time, unlike emptyStringList, because prependInterface adds to the list it
    // is given.
    return new ClassListTok;
}

GrammarBasePtr GrammarActions::prependInterface(const GrammarBasePtr& name, const GrammarBasePtr& list)
{
    // The rest of the list was reduced first; a base that fails is left out
    // and the others keep their written order.
    ClassListTokPtr bases = listOf<ClassListTok>(list);
    const string& n = nameOf(name);
    TypeList types = scope()->resolveType(n);
    if (!types.empty())
    {
        ClassDefPtr definition = baseDefinition(n, types, true);
        if (definition)
        {
            // The list grows from its end: for A, B, C it holds C, then B C, then A B C, so adding
            // at the front restores the written order.
            bases->value.push_front(definition);
        }
    }
    return bases;
}

GrammarBasePtr GrammarActions::refuseObjectBase()
{
    error("illegal inheritance from type Object");
    // An empty list instead of null or a failure lets the definition that follows be made, with no
    // bases taken from this clause.
    return new ClassListTok;
}

GrammarBasePtr GrammarActions::beginClass(const GrammarBasePtr& local, const GrammarBasePtr& name,
                                          const GrammarBasePtr& base, const GrammarBasePtr& interfaces)
{
    // A copy, so putting the base class in front leaves the parser's list record unchanged.
    ClassDefList bases = listOf<ClassListTok>(interfaces)->value;
    ClassDefPtr baseClass = as<ClassDef>(base);
    if (baseClass)
    {
        bases.push_front(baseClass);
    }
    const string& n = nameOf(name);
    ContainerPtr s = scope();
    ClassDefPtr definition = s->addClassDef(n, false, bases, flagOf(local));
    if (definition)
    {
        s->checkMeaningUnchanged(n, definition);
    }
    return openScope(definition);
}

GrammarBasePtr GrammarActions::beginInterface(const GrammarBasePtr& local, const GrammarBasePtr& name,
                                              const GrammarBasePtr& bases)
{
    const string& n = nameOf(name);
    ContainerPtr s = scope();
    ClassDefPtr definition = s->addClassDef(n, true, listOf<ClassListTok>(bases)->value, flagOf(local));
    if (definition)
    {
        s->checkMeaningUnchanged(n, definition);
    }
    return openScope(definition);
}

// ----- sequences and dictionaries ---------------------------------------

GrammarBasePtr GrammarActions::defineSequence(const GrammarBasePtr& local, const GrammarBasePtr& metadata,
                                              const GrammarBasePtr& type, const GrammarBasePtr& name)
{
    return scope()->addSequence(nameOf(name), as<Type>(type), stringsOf(metadata), flagOf(local), NodeOrigin::Real);
}

GrammarBasePtr GrammarActions::defineDictionary(const GrammarBasePtr& local, const GrammarBasePtr& keyMetadata,
                                                const GrammarBasePtr& keyType, const GrammarBasePtr& valueMetadata,
                                                const GrammarBasePtr& valueType, const GrammarBasePtr& name)
{
    // Key and value keep separate metadata lists, which are handed over at creation and are
    // distinct from the list attachMetadata sets on a definition as a whole.
    return scope()->addDictionary(nameOf(name), as<Type>(keyType), stringsOf(keyMetadata), as<Type>(valueType),
                                  stringsOf(valueMetadata), flagOf(local), NodeOrigin::Real);
}

// ----- enumerations -----------------------------------------------------

GrammarBasePtr GrammarActions::beginEnum(const GrammarBasePtr& local, const GrammarBasePtr& name)
{
    // No scope is opened: the enumerators belong to the enclosing one.
    const string& n = nameOf(name);
    ContainerPtr s = scope();
    EnumPtr enumeration = s->addEnum(n, flagOf(local), NodeOrigin::Real);
    s->checkMeaningUnchanged(n, enumeration);
    // The enum itself is the value here, not an OpenScopeTok, so endEnum casts it directly and has
    // no scope to close.
    return enumeration;
}

GrammarBasePtr GrammarActions::endEnum(const GrammarBasePtr& enumeration, const GrammarBasePtr& enumerators)
{
    EnumPtr en = as<Enum>(enumeration);
    if (en)
    {
        EnumeratorList list = listOf<EnumeratorListTok>(enumerators)->value;
        // Also true when enumerators were written but none could be made, since addEnumerator
        // leaves failures out of its list.
        if (list.empty())
        {
            error("enum `" + en->name() + "' must have at least one enumerator");
        }
        // addEnumerator has already put the enumerators into the enclosing scope while the body
        // was parsed; this step links them to their enum.
        en->setEnumerators(list);
    }
    return enumeration;
}

GrammarBasePtr GrammarActions::defineUnnamedEnum(const GrammarBasePtr& local, const GrammarBasePtr& enumerators)
{
    error("missing enumeration name");
    EnumPtr en = scope()->addEnum(placeholderName(), flagOf(local), NodeOrigin::Placeholder);
    if (en)
    {
        // An empty list is not reported here, unlike in endEnum; the missing name is the one error
        // given.
        en->setEnumerators(listOf<EnumeratorListTok>(enumerators)->value);
    }
    return en;
}

GrammarBasePtr GrammarActions::joinEnumerators(const GrammarBasePtr& first, const GrammarBasePtr& rest)
{
    EnumeratorListTokPtr list = listOf<EnumeratorListTok>(first);
    EnumeratorListTokPtr tail = as<EnumeratorListTok>(rest);
    if (tail)
    {
        // splice moves the elements instead of copying them: [a] and [b, c] give [a, b, c] and
        // leave rest empty, so rest must not be read for its enumerators afterwards. The two
        // records must be different ones.
        list->value.splice(list->value.end(), tail->value);
    }
    return list;
}

// Yields a list even for a single enumerator, so that joinEnumerators can join both sides in the
// same way. A refused enumerator gives an empty list.
GrammarBasePtr GrammarActions::addEnumerator(const GrammarBasePtr& name)
{
    EnumeratorListTokPtr list = new EnumeratorListTok;
    EnumeratorPtr enumerator = scope()->addEnumerator(nameOf(name));
    if (enumerator)
    {
        list->value.push_back(enumerator);
    }
    return list;
}

GrammarBasePtr GrammarActions::emptyEnumeratorList()
{
    return new EnumeratorListTok;
}

// ----- data members -----------------------------------------------------

GrammarBasePtr GrammarActions::addDataMemberNamed(const GrammarBasePtr& type, const string& name)
{
    // The grammar allows data members only in the bodies of classes,
    // structures and exceptions; any other scope (a body whose definition
    // failed) takes nothing.
    ContainerPtr s = scope();
    TypePtr t = as<Type>(type);
    if (ClassDefPtr c = ClassDefPtr::dynamicCast(s))
    {
        return c->addDataMember(name, t);
    }
    if (StructPtr st = StructPtr::dynamicCast(s))
    {
        return st->addDataMember(name, t);
    }
    if (ExceptionPtr e = ExceptionPtr::dynamicCast(s))
    {
        return e->addDataMember(name, t);
    }
    return nullptr;
}

GrammarBasePtr GrammarActions::addDataMember(const GrammarBasePtr& typeAndName)
{
    TypeStringTokPtr tok = as<TypeStringTok>(typeAndName);
    const string& n = tok->value.second;
    // Adding a member opens no scope, so scope() on the next line is still the container the
    // member went into. The name refers into the record held by tok and stays valid throughout.
    GrammarBasePtr member = addDataMemberNamed(tok->value.first, n);
    scope()->checkMeaningUnchanged(n, ContainedPtr::dynamicCast(member));
    return member;
}

// ----- operations -------------------------------------------------------

GrammarBasePtr GrammarActions::beginOperation(const GrammarBasePtr& returnType, const GrammarBasePtr& name,
                                              OperationMode mode, bool keywordAsName)
{
    ClassDefPtr c = ClassDefPtr::dynamicCast(scope());
    // With no class around it the header becomes null, and the later steps follow suit:
    // endParameters returns null and setThrows does nothing. The same holds when addOperation
    // refuses below.
    if (!c)
    {
        return nullptr;
    }
    const string& n = nameOf(name);
    OperationPtr op = c->addOperation(n, as<Type>(returnType), mode);
    if (!op)
    {
        return nullptr;
    }
    if (!keywordAsName)
    {
        // Done on the class before the operation opens, as the name belongs to the class. A
        // keyword used as a name skips the check and is reported below.
        c->checkMeaningUnchanged(n, op);
    }
    GrammarBasePtr header = openScope(op);
    if (keywordAsName)
    {
        reportKeywordMisuse(name, NameRole::Operation);
    }
    else if (mode == OperationMode::Nonmutating)
    {
        warnNonmutating();
    }
    return header;
}

GrammarBasePtr GrammarActions::endParameters(const GrammarBasePtr& header)
{
    // Both ends of the parameter list come here: the ) of a good list, and
    // the ) that ends recovery after the header. Recovery also lands there
    // from an error in the throws clause, after the good end closed the
    // scope already, so the header's record makes sure it closes only once.
    return endScope(header);
}

void GrammarActions::setThrows(const GrammarBasePtr& operation, const GrammarBasePtr& exceptions)
{
    OperationPtr op = as<Operation>(operation);
    if (op)
    {
        // The operation's own scope is already closed, so the operation is reached through its
        // value and not through scope(). A null list sets an empty throws list.
        op->setThrowsList(listOf<ExceptionListTok>(exceptions)->value);
    }
}

void GrammarActions::warnNonmutating()
{
    string message = "the keyword 'nonmutating' is deprecated";
    if (nonmutatingHintPending)
    {
        message += ";\n"
                   "You should use instead 'idempotent' plus:\n"
                   " - Torpa metadata ([\"torpa:read\"], [\"torpa:write\"]) if you implement your objects with a "
                   "Torpa evictor\n"
                   " - [\"nonmutating\"], if you need to maintain compatibility with operations that expect "
                   "'Nonmutating' as operation-mode. With this metadata, the generated code sends "
                   "'Nonmutating' instead of 'Idempotent'\n"
                   " - [\"cpp:const\"], to get a const member function on the generated C++ servant base class";
        // Nothing sets the flag back, so when one process parses several units, the later ones get
        // just the short message.
        nonmutatingHintPending = false;
    }
    currentUnit->warning(message);
}

// ----- parameters -------------------------------------------------------

namespace
{

// Parameters go only into an operation: when the header made none, the
// scope is the class (or whatever encloses it) and the parameter is dropped
// without a word.
OperationPtr parameterScope()
{
    return OperationPtr::dynamicCast(scope());
}

} // namespace

void GrammarActions::addParameter(const GrammarBasePtr& out, const GrammarBasePtr& metadata,
                                  const GrammarBasePtr& typeAndName)
{
    OperationPtr op = parameterScope();
    if (!op)
    {
        return;
    }
    TypeStringTokPtr tok = as<TypeStringTok>(typeAndName);
    const string& n = tok->value.second;
    ParamDeclPtr param = op->addParameter(n, tok->value.first, flagOf(out));
    // Checked in the operation's scope, where the parameter lives, and also when addParameter
    // returned null; the metadata below does need a parameter.
    op->checkMeaningUnchanged(n, param);
    StringList strings = stringsOf(metadata);
    if (param && !strings.empty())
    {
        param->setMetadata(strings);
    }
}

void GrammarActions::addParameterUnderKeyword(const GrammarBasePtr& out, const GrammarBasePtr& type,
                                              const GrammarBasePtr& keyword)
{
    OperationPtr op = parameterScope();
    if (!op)
    {
        return;
    }
    // The parameter is made under the keyword before the misuse is reported, so the operation is
    // still given a parameter for this position. Without an operation the early return drops the
    // report as well.
    op->addParameter(nameOf(keyword), as<Type>(type), flagOf(out));
    reportKeywordMisuse(keyword, NameRole::Parameter);
}

void GrammarActions::addUnnamedParameter(const GrammarBasePtr& out, const GrammarBasePtr& type)
{
    OperationPtr op = parameterScope();
    if (!op)
    {
        return;
    }
    // A unique name lets an operation take several unnamed parameters without a clash, and those
    // that follow keep their written positions.
    op->addParameter(placeholderName(), as<Type>(type), flagOf(out));
    error("missing parameter name");
}

// ----- throws clauses ---------------------------------------------------

GrammarBasePtr GrammarActions::emptyExceptionList()
{
    return new ExceptionListTok;
}

GrammarBasePtr GrammarActions::startExceptionList(const GrammarBasePtr& exception)
{
    // Shares the null test of prependException: an exception that was not made starts an empty
    // list instead of one with a null entry.
    return prependException(exception, new ExceptionListTok);
}

GrammarBasePtr GrammarActions::prependException(const GrammarBasePtr& exception, const GrammarBasePtr& list)
{
    ExceptionListTokPtr exceptions = listOf<ExceptionListTok>(list);
    ExceptionPtr x = as<Exception>(exception);
    if (x)
    {
        // As with interfaces, the later names are already in the list, so A goes in front of B to
        // keep the order A, B.
        exceptions->value.push_front(x);
    }
    return exceptions;
}

GrammarBasePtr GrammarActions::thrownException(const GrammarBasePtr& name)
{
    // The scope is the class or interface: the operation's own scope closed
    // with its parameter list.
    const string& n = nameOf(name);
    ContainerPtr s = scope();
    ExceptionPtr x = s->resolveException(n);
    if (!x)
    {
        // A new exception under a unique name takes the place of one that was not found, so the
        // throws clause keeps an entry for it. It has no base and is not local.
        x = s->addException(placeholderName(), nullptr, false, NodeOrigin::Placeholder);
    }
    s->checkMeaningUnchanged(n, x);
    return x;
}

GrammarBasePtr GrammarActions::thrownKeyword(const GrammarBasePtr& keyword)
{
    reportKeywordMisuse(keyword, NameRole::Exception);
    // The keyword is not looked up. An exception with a unique name fills its place in the throws
    // list, as in thrownException after a failed lookup.
    return scope()->addException(placeholderName(), nullptr, false, NodeOrigin::Placeholder);
}
