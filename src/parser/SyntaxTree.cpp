// The node classes: fields, the type protocol, kinds, names, inheritance
// queries and each node's part of the traversal.

#include "parser/SyntaxTree.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

using namespace std;
using namespace Morv;

namespace
{

// Sorted by scoped name, neighbours with equal scoped names dropped; the
// handles' own ordering compares addresses, which is not what any caller
// wants.
template <class L> void sortUnique(L& l)
{
    typedef typename L::value_type H;
    // Both comparisons read through the handles, so the list must hold no null. The sort has to
    // come first, because unique drops equal neighbours only. The list sort is stable, so of
    // several entries with one scoped name the one that stood first in the input is kept.
    l.sort([](const H& a, const H& b) { return a->scopedName() < b->scopedName(); });
    l.unique([](const H& a, const H& b) { return a->scopedName() == b->scopedName(); });
}

// Every class or interface reachable through the bases of start, each once,
// in depth-first order of the bases as written. A base met on several paths
// is walked once, so lattices of interfaces that share bases cost one visit
// per class rather than one per path.
ClassDefList reachableBases(const ClassDef* start)
{
    ClassDefList order;
    // Seeding the set with start keeps the class itself out of its own result, even if a chain of
    // bases leads back to it.
    set<const ClassDef*> seen{start};
    vector<ClassDefPtr> pending;
    // baseClasses returns a fresh copy on each call, so the list needs a name here: taking rbegin
    // and rend from two separate calls would pair iterators of two different lists.
    const ClassDefList direct = start->baseClasses();
    // Pushed in reverse, so that the base written first ends up at the back and is taken first.
    pending.assign(direct.rbegin(), direct.rend());
    while (!pending.empty())
    {
        ClassDefPtr c = pending.back();
        pending.pop_back();
        // A class is marked as seen when it is taken, not when it is pushed, so it may wait in
        // pending more than once and only its first turn counts. Marking it on the push would
        // change the order: a base shared by two classes could be listed later than a depth-first
        // walk meets it.
        if (!c || !seen.insert(c.get()).second)
        {
            continue;
        }
        order.push_back(c);
        const ClassDefList bases = c->baseClasses();
        // Say D has bases B and C, and both have base A. Pending starts as C, B; B is taken and A
        // pushed, then A is taken, then C, which pushes A again. That second A is skipped, and the
        // order is B, A, C.
        pending.insert(pending.end(), bases.rbegin(), bases.rend());
    }
    return order;
}

// Picks the entries of contents that are of node class T, by dynamic cast, and keeps their order.
// The result is a new list, so callers may splice it into another without touching the container.
template <class T> list<ZeqUtil::Handle<T>> contentsOfClass(const ContainedList& contents)
{
    list<ZeqUtil::Handle<T>> result;
    for (const ContainedPtr& c : contents)
    {
        ZeqUtil::Handle<T> t = ZeqUtil::Handle<T>::dynamicCast(c);
        if (t)
        {
            result.push_back(t);
        }
    }
    return result;
}

// Whether a sequence's element type or a dictionary's value type carries
// classes. Sequences of sequences (and dictionaries of them) are followed in
// a loop down to the first other type, so a long chain of them cannot
// exhaust the stack.
bool carriesClassesThrough(TypePtr t)
{
    for (;;)
    {
        if (!t)
        {
            return false;
        }
        // For a sequence of sequences of Object the loop steps twice through here, reaches the
        // builtin and returns its true. A missing type anywhere on the way gives false.
        SequencePtr seq = SequencePtr::dynamicCast(t);
        if (seq)
        {
            t = seq->elementType();
            continue;
        }
        DictionaryPtr dict = DictionaryPtr::dynamicCast(t);
        if (dict)
        {
            // Only the value type is followed; the key type of a dictionary has no say in the
            // answer.
            t = dict->valueType();
            continue;
        }
        return t->carriesClasses();
    }
}

// One row per built-in kind. The type protocol of Builtin is answered from this table alone, and
// kindOfKeyword searches it by keyword.
struct BuiltinFacts
{
    const char* keyword;
    const char* typeIdentifier;
    // A lower bound on the encoded bytes, not an exact size. Struct adds these up over its
    // members.
    size_t minEncodedSize;
    bool variableSize;
    bool carriesClasses;
    bool local;
};

// In the order of BuiltinKind.
const BuiltinFacts builtinTable[] = {
    {"byte", "byte", 1, false, false, false},
    {"bool", "bool", 1, false, false, false},
    {"short", "short", 2, false, false, false},
    {"int", "int", 4, false, false, false},
    {"long", "long", 8, false, false, false},
    {"float", "float", 4, false, false, false},
    {"double", "double", 8, false, false, false},
    {"string", "string", 1, true, false, false},
    {"Object", "::Zeq::Object", 4, true, true, false},
    {"Object*", "::Zeq::Object*", 2, true, false, false},
    // Local objects are never encoded; nothing asks for their size.
    {"LocalObject", "::Zeq::LocalObject", 0, false, false, true},
};

const BuiltinFacts& factsOf(BuiltinKind k)
{
    // The kind's numeric value is used as the row index with no bounds check, and kindOfKeyword
    // turns a row index back into a kind. A kind added to or moved within the enumeration needs
    // its row added or moved to the same place.
    return builtinTable[static_cast<int>(k)];
}

string classKindName(bool isInterface, bool isLocal)
{
    // Gives "class", "interface", "local class" or "local interface". ClassDecl and ClassDef share
    // it, so a declaration and its definition are worded alike.
    string s = isLocal ? "local " : "";
    return s + (isInterface ? "interface" : "class");
}

} // namespace

// ----------------------------------------------------------------------
// DefinitionContext
// ----------------------------------------------------------------------

DefinitionContext::DefinitionContext(int includeDepth) : _includeDepth(includeDepth), _definitionSeen(false) {}

DefinitionContext::~DefinitionContext() = default;

int DefinitionContext::includeDepth() const
{
    return _includeDepth;
}

const string& DefinitionContext::fileName() const
{
    return _fileName;
}

void DefinitionContext::setFileName(const string& name)
{
    _fileName = name;
}

bool DefinitionContext::definitionSeen() const
{
    return _definitionSeen;
}

void DefinitionContext::markDefinitionSeen()
{
    _definitionSeen = true;
}

StringList DefinitionContext::globalMetadata() const
{
    return _globalMetadata;
}

void DefinitionContext::setGlobalMetadata(const StringList& metadata)
{
    _globalMetadata = metadata;
}

void DefinitionContext::appendGlobalMetadata(const StringList& metadata)
{
    // Extends the list in place. Going through globalMetadata and setGlobalMetadata instead would
    // copy all earlier entries each time.
    _globalMetadata.insert(_globalMetadata.end(), metadata.begin(), metadata.end());
}

// ----------------------------------------------------------------------
// SyntaxTreeBase
// ----------------------------------------------------------------------

SyntaxTreeBase::SyntaxTreeBase(const UnitPtr& unit) : _unit(unit)
{
    // With a null unit the definition context stays null as well. Otherwise the node keeps the
    // context that is active at this moment, which ties it to the source file being read when it
    // is made.
    if (_unit)
    {
        _definitionContext = _unit->activeDefinitionContext();
    }
}

SyntaxTreeBase::~SyntaxTreeBase() = default;

void SyntaxTreeBase::destroy()
{
    // Lets go of the Unit, which breaks the cycle between the Unit and its nodes. Afterwards
    // unit() is null, which is why code such as Struct::facts and Enum::setEnumerators tests _unit
    // before using it. Overrides drop their own handles and then call their base's version.
    _unit = nullptr;
}

// Nodes that don't override this are passed over silently in a traversal. Builtin, Proxy and
// Enumerator are such nodes, and ParserVisitor has no operation for them.
void SyntaxTreeBase::visit(ParserVisitor*, bool) {}

UnitPtr SyntaxTreeBase::unit() const
{
    return _unit;
}

DefinitionContextPtr SyntaxTreeBase::definitionContext() const
{
    return _definitionContext;
}

// ----------------------------------------------------------------------
// Type, Builtin, Proxy
// ----------------------------------------------------------------------

Type::Type(const UnitPtr& unit) : SyntaxTreeBase(unit) {}

// SyntaxTreeBase is a virtual base, so the class of the finished object must initialise it itself;
// the initialiser in Type's constructor is ignored then. That is why the node constructors here
// name SyntaxTreeBase and their other virtual bases again.
Builtin::Builtin(const UnitPtr& unit, BuiltinKind kind) : SyntaxTreeBase(unit), Type(unit), _kind(kind) {}

bool Builtin::isLocal() const
{
    return factsOf(_kind).local;
}

string Builtin::typeIdentifier() const
{
    return factsOf(_kind).typeIdentifier;
}

bool Builtin::carriesClasses() const
{
    return factsOf(_kind).carriesClasses;
}

size_t Builtin::minEncodedSize() const
{
    return factsOf(_kind).minEncodedSize;
}

bool Builtin::isVariableSize() const
{
    return factsOf(_kind).variableSize;
}

BuiltinKind Builtin::kind() const
{
    return _kind;
}

string Builtin::kindKeyword() const
{
    return factsOf(_kind).keyword;
}

// On success kind is set to the matching row; on failure it is left as the caller had it, so the
// result must be checked first.
bool Builtin::kindOfKeyword(const string& text, BuiltinKind& kind)
{
    // Every name of a user type comes here first; most differ from every
    // keyword in their first letter already.
    if (text.empty())
    {
        return false;
    }
    for (size_t i = 0; i < sizeof(builtinTable) / sizeof(builtinTable[0]); ++i)
    {
        // The first-letter test only saves time; the full comparison decides. So "Object" and
        // "Object*" are told apart whatever the order of their rows, and "Int" doesn't match
        // "int".
        if (text[0] == builtinTable[i].keyword[0] && text == builtinTable[i].keyword)
        {
            kind = static_cast<BuiltinKind>(i);
            return true;
        }
    }
    return false;
}

// The declaration must not be null: it is read in the initialisers to find the unit. The proxy
// keeps the declaration rather than the definition, so a class can be used by proxy before it is
// defined.
Proxy::Proxy(const ClassDeclPtr& decl) : SyntaxTreeBase(decl->unit()), Type(decl->unit()), _classDecl(decl) {}

bool Proxy::isLocal() const
{
    return _classDecl->isLocal();
}

string Proxy::typeIdentifier() const
{
    // The same text as ClassDecl::typeIdentifier gives for the class, with no trailing *. A caller
    // that has to tell a class from its proxy must look at the node's type, not at this text.
    return _classDecl->scopedName();
}

bool Proxy::carriesClasses() const
{
    // False even though the class named by the proxy answers true: a member of proxy type does not
    // make its structure or exception carry classes.
    return false;
}

size_t Proxy::minEncodedSize() const
{
    // Agrees with the Object* row of builtinTable; the two should change together.
    return 2;
}

bool Proxy::isVariableSize() const
{
    return true;
}

ClassDeclPtr Proxy::classDecl() const
{
    return _classDecl;
}

// ----------------------------------------------------------------------
// Contained
// ----------------------------------------------------------------------

Contained::Contained(const ContainerPtr& container, const string& name)
    : SyntaxTreeBase(container->unit()), _container(container), _name(name), _includeLevel(0)
{
    // Null when the container is not itself a named definition, as with the Unit. Then the scoped
    // name is just "::" and the name.
    const Contained* outer = ZeqUtil::HandleDetail::rememberedDynamicCast<Contained>(_container.get());
    const string::size_type outerSize = outer ? outer->scopedName().size() : 0;
    // Reserves the exact final length. For N inside ::M that is 3 + 2 + 1 = 6 characters, the
    // length of "::M::N", so the appends below don't reallocate.
    _scopedName.reserve(outerSize + 2 + _name.size());
    if (outer)
    {
        _scopedName += outer->scopedName();
    }
    _scopedName += "::";
    _scopedName += _name;

    if (_unit)
    {
        _file = _unit->currentFileText();
        _line = to_string(_unit->currentLineNumber());
        _comment = _unit->takePendingComment();
        _includeLevel = _unit->currentIncludeDepth();
        // Must stay after the scoped name is complete, because the registry is keyed by it. The
        // derived part of the node does not exist yet here, so registration must not call
        // kindCode, references or kindName, which are still pure virtual. Contained is a virtual
        // base, so this constructor runs once per node, and a node registers once, although
        // Constructed names it too.
        _unit->registerContained(this);
    }
}

ContainerPtr Contained::container() const
{
    return _container;
}

const string& Contained::name() const
{
    return _name;
}

const string& Contained::scopedName() const
{
    return _scopedName;
}

string Contained::scopePrefix() const
{
    // For "::M::N" the last "::" is at 3, and the first 5 characters, "::M::", are returned. For
    // "::M" it is at 0 and the result is "::". The constructor puts a "::" into every scoped name,
    // so the npos branch is only a guard.
    string::size_type pos = _scopedName.rfind("::");
    return pos == string::npos ? string() : _scopedName.substr(0, pos + 2);
}

string Contained::flatScopePrefix() const
{
    string s = scopePrefix();
    // Each colon is replaced by itself, so "::M::" becomes "__M__" with two underscores per
    // separator.
    replace(s.begin(), s.end(), ':', '_');
    return s;
}

const string& Contained::file() const
{
    // The function returns a reference, so a node made without a unit, which has no file record,
    // needs an empty string that outlives the call.
    static const string none;
    return _file ? _file->text : none;
}

const string& Contained::line() const
{
    return _line;
}

const string& Contained::comment() const
{
    return _comment;
}

int Contained::includeLevel() const
{
    return _includeLevel;
}

const StringList& Contained::metadata() const
{
    return _metadata;
}

void Contained::setMetadata(const StringList& metadata)
{
    _metadata = metadata;
}

bool Contained::hasMetadataEntry(const string& entry) const
{
    // Matches the whole entry exactly; metadataWithPrefix is the one for entries that carry a
    // value after a fixed beginning.
    return find(_metadata.begin(), _metadata.end(), entry) != _metadata.end();
}

bool Contained::metadataWithPrefix(const string& prefix, string& entry) const
{
    for (const string& m : _metadata)
    {
        // An entry shorter than the prefix compares unequal, and an empty prefix matches the first
        // entry there is. The first match in list order wins and is handed back whole, prefix
        // included; without a match entry is left unchanged.
        if (m.compare(0, prefix.size(), prefix) == 0)
        {
            entry = m;
            return true;
        }
    }
    return false;
}

bool Contained::operator<(const Contained& other) const
{
    return _scopedName < other._scopedName;
}

bool Contained::operator==(const Contained& other) const
{
    return _scopedName == other._scopedName;
}

bool Contained::typeIs(const TypePtr& type, const ContainedPtr& c)
{
    // A Builtin or Proxy is not a Contained, so the cast gives null and the answer is false; a
    // proxy to a class thus doesn't count as a use of that class. Names are compared rather than
    // addresses, so a type given as a ClassDecl matches the ClassDef of the same scoped name.
    ContainedPtr named = ContainedPtr::dynamicCast(type);
    return named && c && named->scopedName() == c->scopedName();
}

// ----------------------------------------------------------------------
// Module
// ----------------------------------------------------------------------

Module::Module(const ContainerPtr& container, const string& name)
    : SyntaxTreeBase(container->unit()), Container(container->unit()), Contained(container, name)
{
}

KindCode Module::kindCode() const
{
    return KindCode::Module;
}

bool Module::references(const ContainedPtr&) const
{
    return false;
}

string Module::kindName() const
{
    return "module";
}

void Module::visit(ParserVisitor* visitor, bool all)
{
    // When the visitor refuses the module, neither its contents nor leaveModule are visited, so a
    // visitor may pair work done in enter and leave. Classes, exceptions and structures follow the
    // same pattern.
    if (visitor->enterModule(this))
    {
        visitContents(visitor, all);
        visitor->leaveModule(this);
    }
}

// ----------------------------------------------------------------------
// Constructed
// ----------------------------------------------------------------------

Constructed::Constructed(const ContainerPtr& container, const string& name, bool isLocal)
    : SyntaxTreeBase(container->unit()), Type(container->unit()), Contained(container, name), _local(isLocal)
{
}

bool Constructed::isLocal() const
{
    return _local;
}

string Constructed::typeIdentifier() const
{
    return scopedName();
}

// ----------------------------------------------------------------------
// ClassDecl
// ----------------------------------------------------------------------

ClassDecl::ClassDecl(const ContainerPtr& container, const string& name, bool isInterface, bool isLocal)
    : SyntaxTreeBase(container->unit()), Type(container->unit()), Contained(container, name),
      Constructed(container, name, isLocal), _interface(isInterface)
{
}

void ClassDecl::destroy()
{
    // A declaration and its definition hold handles to each other. ClassDef::destroy clears the
    // other direction, so neither keeps the other alive.
    _definition = nullptr;
    SyntaxTreeBase::destroy();
}

void ClassDecl::visit(ParserVisitor* visitor, bool)
{
    visitor->onClassDecl(this);
}

bool ClassDecl::carriesClasses() const
{
    return true;
}

size_t ClassDecl::minEncodedSize() const
{
    // Agrees with the Object row of builtinTable, as do the other type facts of a class.
    return 4;
}

bool ClassDecl::isVariableSize() const
{
    return true;
}

KindCode ClassDecl::kindCode() const
{
    // ClassDef returns the same code, so a kind code alone doesn't tell a declaration from a
    // definition.
    return KindCode::ClassType;
}

bool ClassDecl::references(const ContainedPtr&) const
{
    return false;
}

string ClassDecl::kindName() const
{
    return classKindName(_interface, _local);
}

ClassDefPtr ClassDecl::definition() const
{
    // Null from construction until a friend class sets it, and null again after destroy; callers
    // must be ready for a class that is declared but not defined.
    return _definition;
}

bool ClassDecl::isInterface() const
{
    return _interface;
}

// ----------------------------------------------------------------------
// ClassDef
// ----------------------------------------------------------------------

ClassDef::ClassDef(const ContainerPtr& container, const string& name, bool isInterface, const ClassDefList& bases,
                   bool isLocal)
    : SyntaxTreeBase(container->unit()), Container(container->unit()), Contained(container, name),
      _interface(isInterface), _hasDataMembers(false), _hasOperations(false), _bases(bases), _local(isLocal)
{
}

bool ClassDef::isLocal() const
{
    return _local;
}

void ClassDef::destroy()
{
    _declaration = nullptr;
    // Releasing the bases here, rather than when this node is freed, keeps a
    // long chain of derived classes from being freed by one nested call per
    // class.
    _bases.clear();
    Container::destroy();
}

void ClassDef::visit(ParserVisitor* visitor, bool all)
{
    if (visitor->enterClassDef(this))
    {
        visitContents(visitor, all);
        visitor->leaveClassDef(this);
    }
}

KindCode ClassDef::kindCode() const
{
    return KindCode::ClassType;
}

bool ClassDef::references(const ContainedPtr&) const
{
    // The bases don't count as references here; a caller that cares about them has to walk
    // baseClasses.
    return false;
}

string ClassDef::kindName() const
{
    return classKindName(_interface, _local);
}

ClassDeclPtr ClassDef::declaration() const
{
    return _declaration;
}

ClassDefList ClassDef::baseClasses() const
{
    return _bases;
}

ClassDefList ClassDef::allBaseClasses() const
{
    // The class itself is not in the result. Sorting gives up the depth-first order: bases met as
    // B, A, C come back as A, B, C when they share a scope.
    ClassDefList result = reachableBases(this);
    sortUnique(result);
    return result;
}

OperationList ClassDef::operations() const
{
    return contentsOfClass<Operation>(_contents);
}

OperationList ClassDef::allOperations() const
{
    OperationList result = operations();
    for (const ClassDefPtr& base : reachableBases(this))
    {
        OperationList inherited = base->operations();
        // Splicing moves the nodes out of the temporary list, so no handles are copied.
        result.splice(result.end(), inherited);
    }
    // An operation's scoped name includes its class, so f in ::M::A and f in ::M::B are different
    // entries and both stay. The final order is by scoped name, not own operations first.
    sortUnique(result);
    return result;
}

DataMemberList ClassDef::dataMembers() const
{
    return contentsOfClass<DataMember>(_contents);
}

// The class chain (this class, its base class, that one's base class, ...)
// is walked in a loop rather than by recursion, so that a long chain cannot
// exhaust the stack.
DataMemberList ClassDef::allDataMembers() const
{
    DataMemberList result = dataMembers();
    // Only the first base is looked at, so a base that is a class has to stand first in _bases.
    // The walk ends at a class without bases or at one whose first base is an interface.
    for (const ClassDef* c = this; !c->_bases.empty() && !c->_bases.front()->isInterface();)
    {
        c = c->_bases.front().get();
        DataMemberList inherited = c->dataMembers();
        // Put in front, so the members of the outermost base come first. With A holding a, B
        // derived from A holding b, and C derived from B holding c, the list grows from c to b, c
        // to a, b, c.
        result.splice(result.begin(), inherited);
    }
    return result;
}

bool ClassDef::isAbstract() const
{
    // The step to the next class reads _bases.front(), which is valid because the body has already
    // returned when _bases is empty.
    for (const ClassDef* c = this;; c = c->_bases.front().get())
    {
        // One operation, one interface or more than one base anywhere along the chain makes the
        // class abstract. A class whose single base is an interface is caught one step later, when
        // c is that interface.
        if (c->_interface || c->_bases.size() > 1 || !c->operations().empty())
        {
            return true;
        }
        if (c->_bases.empty())
        {
            return false;
        }
    }
}

bool ClassDef::isInterface() const
{
    return _interface;
}

bool ClassDef::hasDataMembers() const
{
    return _hasDataMembers;
}

bool ClassDef::hasOperations() const
{
    return _hasOperations;
}

// ----------------------------------------------------------------------
// Exception
// ----------------------------------------------------------------------

Exception::Exception(const ContainerPtr& container, const string& name, const ExceptionPtr& base, bool isLocal)
    : SyntaxTreeBase(container->unit()), Container(container->unit()), Contained(container, name), _base(base),
      _local(isLocal)
{
}

bool Exception::isBaseOf(const ExceptionPtr& other) const
{
    // An exception is not a base of itself, and null has no bases. Comparison is by scoped name,
    // as elsewhere in the tree.
    if (!other || other->scopedName() == scopedName())
    {
        return false;
    }
    for (const ExceptionPtr& b : other->allBaseExceptions())
    {
        if (b->scopedName() == scopedName())
        {
            return true;
        }
    }
    return false;
}

bool Exception::isLocal() const
{
    return _local;
}

void Exception::destroy()
{
    _base = nullptr;
    Container::destroy();
}

void Exception::visit(ParserVisitor* visitor, bool all)
{
    if (visitor->enterException(this))
    {
        visitContents(visitor, all);
        visitor->leaveException(this);
    }
}

KindCode Exception::kindCode() const
{
    return KindCode::Exception;
}

bool Exception::references(const ContainedPtr&) const
{
    return false;
}

string Exception::kindName() const
{
    return "exception";
}

ExceptionPtr Exception::baseException() const
{
    return _base;
}

ExceptionList Exception::allBaseExceptions() const
{
    ExceptionList result;
    // Nearest base first, without the exception itself: for E3 derived from E2 derived from E1 the
    // list is E2, E1. This is the reverse of the member order in allDataMembers.
    for (ExceptionPtr b = _base; b; b = b->baseException())
    {
        result.push_back(b);
    }
    return result;
}

DataMemberList Exception::dataMembers() const
{
    return contentsOfClass<DataMember>(_contents);
}

// The base chain is walked in a loop, so a long chain cannot exhaust the
// stack.
DataMemberList Exception::allDataMembers() const
{
    DataMemberList result = dataMembers();
    for (ExceptionPtr b = _base; b; b = b->_base)
    {
        DataMemberList inherited = b->dataMembers();
        // Inserted in front, so members of the root exception come first and the exception's own
        // come last.
        result.splice(result.begin(), inherited);
    }
    return result;
}

bool Exception::carriesClasses() const
{
    // Inherited members count too, and the first one found ends the search. Raw pointers are
    // enough here, since each exception keeps its base alive.
    for (const Exception* e = this; e; e = e->_base.get())
    {
        for (const DataMemberPtr& m : e->dataMembers())
        {
            TypePtr t = m->type();
            if (t && t->carriesClasses())
            {
                return true;
            }
        }
    }
    return false;
}

// ----------------------------------------------------------------------
// Struct
// ----------------------------------------------------------------------

Struct::Struct(const ContainerPtr& container, const string& name, bool isLocal)
    : SyntaxTreeBase(container->unit()), Container(container->unit()), Type(container->unit()),
      Contained(container, name), Constructed(container, name, isLocal)
{
}

void Struct::visit(ParserVisitor* visitor, bool all)
{
    if (visitor->enterStruct(this))
    {
        visitContents(visitor, all);
        visitor->leaveStruct(this);
    }
}

// Works out the three type facts of the structure in one pass over its members and keeps them
// until the unit's tree version moves on. The three public queries each read one field, so asking
// for all of them costs one walk.
const Struct::Facts& Struct::facts() const
{
    // Without a unit there is no version to compare. Zero then stands for unknown, and the test
    // below refuses to reuse facts stored under it, so they are worked out anew on each call.
    const uint64_t version = _unit ? _unit->treeVersion() : 0;
    if ((_factsKnown && _factsVersion == version && version != 0) || _factsInProgress)
    {
        // In progress: a structure that reaches itself (which the add
        // operations refuse, but a tree can be wired by hand) sees the
        // members counted so far instead of recursing without end.
        return _facts;
    }

    _factsInProgress = true;
    Facts f;
    for (const DataMemberPtr& m : dataMembers())
    {
        TypePtr t = m->type();
        if (!t)
        {
            // A member without a type adds nothing, and a structure without members ends with size
            // 0 and both flags false.
            continue;
        }
        // Saturates rather than wrapping: a deep nest of structures can
        // describe more bytes than a size_t counts.
        const size_t size = t->minEncodedSize();
        // The test subtracts instead of adding so that it cannot wrap itself. Members int, string
        // and byte give 4 + 1 + 1 = 6, and the string makes the structure variable in size.
        f.minEncodedSize = size > SIZE_MAX - f.minEncodedSize ? SIZE_MAX : f.minEncodedSize + size;
        f.carriesClasses = f.carriesClasses || t->carriesClasses();
        f.variableSize = f.variableSize || t->isVariableSize();
    }
    // The facts are gathered in a local and stored together with the version read before the walk,
    // so facts and version stay a matching pair.
    _facts = f;
    _factsVersion = version;
    _factsKnown = true;
    _factsInProgress = false;
    return _facts;
}

bool Struct::carriesClasses() const
{
    return facts().carriesClasses;
}

size_t Struct::minEncodedSize() const
{
    return facts().minEncodedSize;
}

bool Struct::isVariableSize() const
{
    return facts().variableSize;
}

KindCode Struct::kindCode() const
{
    return KindCode::Struct;
}

bool Struct::references(const ContainedPtr&) const
{
    return false;
}

string Struct::kindName() const
{
    return "struct";
}

DataMemberList Struct::dataMembers() const
{
    return contentsOfClass<DataMember>(_contents);
}

// ----------------------------------------------------------------------
// Sequence
// ----------------------------------------------------------------------

Sequence::Sequence(const ContainerPtr& container, const string& name, const TypePtr& elementType,
                   const StringList& elementMetadata, bool isLocal)
    : SyntaxTreeBase(container->unit()), Type(container->unit()), Contained(container, name),
      Constructed(container, name, isLocal), _elementType(elementType), _elementMetadata(elementMetadata)
{
}

void Sequence::destroy()
{
    // As for the bases of a class: a long chain of sequences of sequences is
    // then freed one node at a time.
    _elementType = nullptr;
    SyntaxTreeBase::destroy();
}

void Sequence::visit(ParserVisitor* visitor, bool)
{
    visitor->onSequence(this);
}

bool Sequence::carriesClasses() const
{
    return carriesClassesThrough(_elementType);
}

size_t Sequence::minEncodedSize() const
{
    // The element type's size is not added in, because a sequence may be empty.
    return 1;
}

bool Sequence::isVariableSize() const
{
    return true;
}

KindCode Sequence::kindCode() const
{
    return KindCode::Sequence;
}

bool Sequence::references(const ContainedPtr& c) const
{
    // Looks one level deep: a sequence of a sequence of S references the inner sequence, not S.
    return typeIs(_elementType, c);
}

string Sequence::kindName() const
{
    return "sequence";
}

TypePtr Sequence::elementType() const
{
    return _elementType;
}

StringList Sequence::elementMetadata() const
{
    return _elementMetadata;
}

// ----------------------------------------------------------------------
// Dictionary
// ----------------------------------------------------------------------

Dictionary::Dictionary(const ContainerPtr& container, const string& name, const TypePtr& keyType,
                       const StringList& keyMetadata, const TypePtr& valueType, const StringList& valueMetadata,
                       bool isLocal)
    : SyntaxTreeBase(container->unit()), Type(container->unit()), Contained(container, name),
      Constructed(container, name, isLocal), _keyType(keyType), _valueType(valueType), _keyMetadata(keyMetadata),
      _valueMetadata(valueMetadata)
{
}

void Dictionary::destroy()
{
    // Both handles go, so a dictionary whose value type is another dictionary doesn't keep a chain
    // of nodes alive.
    _keyType = nullptr;
    _valueType = nullptr;
    SyntaxTreeBase::destroy();
}

void Dictionary::visit(ParserVisitor* visitor, bool)
{
    visitor->onDictionary(this);
}

bool Dictionary::carriesClasses() const
{
    return carriesClassesThrough(_valueType);
}

size_t Dictionary::minEncodedSize() const
{
    return 1;
}

bool Dictionary::isVariableSize() const
{
    return true;
}

KindCode Dictionary::kindCode() const
{
    return KindCode::Dictionary;
}

bool Dictionary::references(const ContainedPtr& c) const
{
    // Either side is enough, unlike carriesClasses, which asks about the value type only.
    return typeIs(_keyType, c) || typeIs(_valueType, c);
}

string Dictionary::kindName() const
{
    return "dictionary";
}

TypePtr Dictionary::keyType() const
{
    return _keyType;
}

TypePtr Dictionary::valueType() const
{
    return _valueType;
}

StringList Dictionary::keyMetadata() const
{
    return _keyMetadata;
}

StringList Dictionary::valueMetadata() const
{
    return _valueMetadata;
}

// ----------------------------------------------------------------------
// Enum and Enumerator
// ----------------------------------------------------------------------

Enum::Enum(const ContainerPtr& container, const string& name, bool isLocal)
    : SyntaxTreeBase(container->unit()), Type(container->unit()), Contained(container, name),
      Constructed(container, name, isLocal)
{
}

void Enum::destroy()
{
    // The enumeration holds its enumerators and each enumerator holds the enumeration. Enumerator
    // has no destroy of its own, so the cycle is broken on this side.
    _enumerators.clear();
    SyntaxTreeBase::destroy();
}

void Enum::visit(ParserVisitor* visitor, bool)
{
    visitor->onEnum(this);
}

bool Enum::carriesClasses() const
{
    return false;
}

size_t Enum::minEncodedSize() const
{
    // The size follows from the number of enumerators: 127 still fit in 1 byte, 128 to 32767 take
    // 2, and 32768 or more take 4. An enumeration whose list is not yet set reports 1.
    size_t n = _enumerators.size();
    if (n <= 127)
    {
        return 1;
    }
    if (n <= 32767)
    {
        return 2;
    }
    return 4;
}

bool Enum::isVariableSize() const
{
    return false;
}

KindCode Enum::kindCode() const
{
    return KindCode::Enum;
}

bool Enum::references(const ContainedPtr&) const
{
    return false;
}

string Enum::kindName() const
{
    return "enumeration";
}

EnumeratorList Enum::enumerators() const
{
    return _enumerators;
}

void Enum::setEnumerators(const EnumeratorList& enumerators)
{
    // Replaces the whole list instead of adding to it, so the caller passes all enumerators at
    // once.
    _enumerators = enumerators;
    if (_unit)
    {
        _unit->noteTreeChange(); // the encoded size may change with the count
    }
    for (const EnumeratorPtr& e : _enumerators)
    {
        if (e)
        {
            // The enumerator's constructor leaves this link null, so Enumerator::enumeration has
            // an answer only once the list is set. Null entries are kept in the list but skipped
            // here.
            e->_enumeration = this;
        }
    }
}

Enumerator::Enumerator(const ContainerPtr& container, const string& name)
    : SyntaxTreeBase(container->unit()), Contained(container, name)
{
}

KindCode Enumerator::kindCode() const
{
    return KindCode::Enumerator;
}

bool Enumerator::references(const ContainedPtr&) const
{
    return false;
}

string Enumerator::kindName() const
{
    return "enumerator";
}

EnumPtr Enumerator::enumeration() const
{
    return _enumeration;
}

// ----------------------------------------------------------------------
// Const
// ----------------------------------------------------------------------

Const::Const(const ContainerPtr& container, const string& name, const TypePtr& type, const StringList& typeMetadata,
             const string& value, const string& literal)
    : SyntaxTreeBase(container->unit()), Contained(container, name), _type(type), _typeMetadata(typeMetadata),
      _value(value), _literal(literal)
{
}

void Const::visit(ParserVisitor* visitor, bool)
{
    visitor->onConst(this);
}

KindCode Const::kindCode() const
{
    return KindCode::Const;
}

bool Const::references(const ContainedPtr& c) const
{
    return typeIs(_type, c);
}

string Const::kindName() const
{
    return "constant";
}

TypePtr Const::type() const
{
    return _type;
}

StringList Const::typeMetadata() const
{
    return _typeMetadata;
}

string Const::value() const
{
    return _value;
}

string Const::literal() const
{
    return _literal;
}

// ----------------------------------------------------------------------
// Operation
// ----------------------------------------------------------------------

Operation::Operation(const ContainerPtr& container, const string& name, const TypePtr& returnType, OperationMode mode)
    : SyntaxTreeBase(container->unit()), Contained(container, name), Container(container->unit()),
      _returnType(returnType), _mode(mode)
{
}

void Operation::visit(ParserVisitor* visitor, bool)
{
    // An operation is a container, but its contents are not visited and there is no leave call. A
    // visitor that wants the parameters takes them from parameters() inside onOperation.
    visitor->onOperation(this);
}

KindCode Operation::kindCode() const
{
    return KindCode::Operation;
}

bool Operation::references(const ContainedPtr& c) const
{
    // Covers the return type and the thrown exceptions. Parameters are definitions of their own
    // and answer through ParamDecl::references.
    if (typeIs(_returnType, c))
    {
        return true;
    }
    for (const ExceptionPtr& e : _throws)
    {
        if (e && c && e->scopedName() == c->scopedName())
        {
            return true;
        }
    }
    return false;
}

string Operation::kindName() const
{
    return "operation";
}

TypePtr Operation::returnType() const
{
    return _returnType;
}

OperationMode Operation::mode() const
{
    return _mode;
}

OperationMode Operation::effectiveMode() const
{
    // The metadata entry matters only for an idempotent operation; on a Normal one it changes
    // nothing. Use mode() for what was declared and this for how the operation is to be treated.
    if (_mode == OperationMode::Idempotent && hasMetadataEntry("nonmutating"))
    {
        return OperationMode::Nonmutating;
    }
    return _mode;
}

ParamDeclList Operation::parameters() const
{
    return contentsOfClass<ParamDecl>(_contents);
}

ExceptionList Operation::throwsList() const
{
    return _throws;
}

bool Operation::inParamsCarryClasses() const
{
    for (const ParamDeclPtr& p : parameters())
    {
        TypePtr t = p->type();
        // A parameter with no type is passed over, and out parameters are left to
        // outputsCarryClasses, so between them the two methods ask about each parameter once.
        if (!p->isOutParam() && t && t->carriesClasses())
        {
            return true;
        }
    }
    return false;
}

bool Operation::outputsCarryClasses() const
{
    // A null return type means the operation returns nothing. The exceptions in the throws list
    // are not examined here, although hasOutputs counts them.
    if (_returnType && _returnType->carriesClasses())
    {
        return true;
    }
    for (const ParamDeclPtr& p : parameters())
    {
        TypePtr t = p->type();
        if (p->isOutParam() && t && t->carriesClasses())
        {
            return true;
        }
    }
    return false;
}

bool Operation::hasOutputs() const
{
    // A throws list alone is enough: an operation with no return type and no out parameters still
    // has outputs if it can throw a declared exception.
    if (_returnType || !_throws.empty())
    {
        return true;
    }
    for (const ParamDeclPtr& p : parameters())
    {
        if (p->isOutParam())
        {
            return true;
        }
    }
    return false;
}

// ----------------------------------------------------------------------
// ParamDecl and DataMember
// ----------------------------------------------------------------------

ParamDecl::ParamDecl(const ContainerPtr& container, const string& name, const TypePtr& type, bool isOutParam)
    : SyntaxTreeBase(container->unit()), Contained(container, name), _type(type), _isOutParam(isOutParam)
{
}

void ParamDecl::visit(ParserVisitor* visitor, bool)
{
    visitor->onParamDecl(this);
}

KindCode ParamDecl::kindCode() const
{
    // DataMember returns the same code; the two are told apart by node class or by kindName.
    return KindCode::DataOrParam;
}

bool ParamDecl::references(const ContainedPtr& c) const
{
    return typeIs(_type, c);
}

string ParamDecl::kindName() const
{
    return "parameter declaration";
}

TypePtr ParamDecl::type() const
{
    return _type;
}

bool ParamDecl::isOutParam() const
{
    return _isOutParam;
}

DataMember::DataMember(const ContainerPtr& container, const string& name, const TypePtr& type)
    : SyntaxTreeBase(container->unit()), Contained(container, name), _type(type)
{
}

void DataMember::visit(ParserVisitor* visitor, bool)
{
    visitor->onDataMember(this);
}

KindCode DataMember::kindCode() const
{
    return KindCode::DataOrParam;
}

bool DataMember::references(const ContainedPtr& c) const
{
    return typeIs(_type, c);
}

string DataMember::kindName() const
{
    return "data member";
}

TypePtr DataMember::type() const
{
    return _type;
}
