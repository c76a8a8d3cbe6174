// What every container offers: its contents, the add operations that make
// definitions inside it, name lookup outward from it, the recursive
// presence tests and its share of destruction and traversal.

#include "parser/SyntaxTree.h"
#include "support/StringUtil.h"

#include <cctype>

using namespace std;
using namespace Morv;
using ZeqUtilInternal::lowercase;

namespace
{

string withoutWhitespace(const string& s)
{
    string result;
    for (char c : s)
    {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
        {
            result += c;
        }
    }
    return result;
}

bool startsWithVowel(const string& word)
{
    return !word.empty() && string("aeiou").find(word[0]) != string::npos;
}

template <class Test> bool containsMatching(const ContainedList& contents, const Test& test)
{
    for (const ContainedPtr& c : contents)
    {
        if (test(c))
        {
            return true;
        }
        ContainerPtr inner = ContainerPtr::dynamicCast(c);
        if (inner && containsMatching(inner->contents(), test))
        {
            return true;
        }
    }
    return false;
}

} // namespace

Container::Container(const UnitPtr& unit) : SyntaxTreeBase(unit) {}

bool Container::CaseInsensitiveLess::operator()(const string& a, const string& b) const
{
    return lowercase(a) < lowercase(b);
}

void Container::destroy()
{
    for (const ContainedPtr& c : _contents)
    {
        c->destroy();
    }
    _contents.clear();
    _introducedNames.clear();
    SyntaxTreeBase::destroy();
}

void Container::visit(ParserVisitor* visitor, bool all)
{
    visitContents(visitor, all);
}

void Container::visitContents(ParserVisitor* visitor, bool all)
{
    for (const ContainedPtr& c : _contents)
    {
        if (all || c->includeLevel() == 0)
        {
            c->visit(visitor, all);
        }
    }
}

string Container::innerScopePrefix() const
{
    const Contained* self = dynamic_cast<const Contained*>(this);
    return (self ? self->scopedName() : string()) + "::";
}

ContainedList Container::contents() const
{
    return _contents;
}

ClassDefList Container::classes() const
{
    ClassDefList result;
    for (const ContainedPtr& c : _contents)
    {
        ClassDefPtr def = ClassDefPtr::dynamicCast(c);
        if (def)
        {
            result.push_back(def);
        }
    }
    return result;
}

bool Container::containsNonLocalClassDecl() const
{
    return containsMatching(_contents,
                            [](const ContainedPtr& c)
                            {
                                ClassDeclPtr d = ClassDeclPtr::dynamicCast(c);
                                return d && !d->isLocal();
                            });
}

bool Container::containsNonLocalClassDef() const
{
    return containsMatching(_contents,
                            [](const ContainedPtr& c)
                            {
                                ClassDefPtr d = ClassDefPtr::dynamicCast(c);
                                return d && !d->isLocal();
                            });
}

bool Container::containsNonLocalException() const
{
    return containsMatching(_contents,
                            [](const ContainedPtr& c)
                            {
                                ExceptionPtr e = ExceptionPtr::dynamicCast(c);
                                return e && !e->isLocal();
                            });
}

bool Container::containsClassDecl() const
{
    return containsMatching(_contents, [](const ContainedPtr& c) { return bool(ClassDeclPtr::dynamicCast(c)); });
}

bool Container::containsClassDef() const
{
    return containsMatching(_contents, [](const ContainedPtr& c) { return bool(ClassDefPtr::dynamicCast(c)); });
}

bool Container::containsConcreteClassDef() const
{
    return containsMatching(_contents,
                            [](const ContainedPtr& c)
                            {
                                ClassDefPtr d = ClassDefPtr::dynamicCast(c);
                                return d && !d->isAbstract();
                            });
}

bool Container::containsMetadata(const string& entry) const
{
    return containsMatching(_contents, [&entry](const ContainedPtr& c) { return c->hasMetadataEntry(entry); });
}

// ----------------------------------------------------------------------
// Name rules
// ----------------------------------------------------------------------

bool Container::checkReservedPrefix(const string& name) const
{
    if (_unit->currentIncludeDepth() != 0 || _unit->allowReservedPrefix() || name.size() < 3)
    {
        return true;
    }
    string prefix = name.substr(0, 3);
    if (lowercase(prefix) == "zeq")
    {
        _unit->error("illegal identifier `" + name + "': `" + prefix + "' prefix is reserved");
        return false;
    }
    return true;
}

bool Container::checkEnclosingModuleNames(const string& name, const string& kindWord) const
{
    const Module* module = dynamic_cast<const Module*>(this);
    if (!module)
    {
        return true;
    }
    const bool caseSensitive = _unit->caseSensitive();
    const string lowered = lowercase(name);

    if (name == module->name())
    {
        _unit->error(kindWord + " name `" + name + "' must differ from the name of its immediately enclosing module");
        return false;
    }
    if (!caseSensitive && lowered == lowercase(module->name()))
    {
        _unit->error(kindWord + " name `" + lowered +
                     "' cannot differ only in capitalization from its immediately enclosing module name `" +
                     module->name() + "'");
        return false;
    }

    for (ModulePtr outer = ModulePtr::dynamicCast(module->container()); outer;
         outer = ModulePtr::dynamicCast(outer->container()))
    {
        const string where = " (first defined at " + outer->file() + ":" + outer->line() + ")";
        if (name == outer->name())
        {
            _unit->error(kindWord + " name `" + name + "' must differ from the name of enclosing module `" +
                         outer->name() + "'" + where);
            return false;
        }
        if (!caseSensitive && lowered == lowercase(outer->name()))
        {
            _unit->error(kindWord + " name `" + lowered +
                         "' cannot differ only in capitalization from enclosing module `" + outer->name() + "'" +
                         where);
            return false;
        }
    }
    return true;
}

bool Container::checkModuleScope(const string& name, const string& kindWord) const
{
    if (dynamic_cast<const Unit*>(this) && kindWord != "module")
    {
        _unit->error("`" + name + "': a" + (startsWithVowel(kindWord) ? "n" : "") + " " + kindWord +
                     " can be defined only at module scope");
        return false;
    }
    return true;
}

bool Container::checkClassConsistency(const string& name, const string& earlierWas, bool isInterface,
                                      bool earlierIsInterface, bool isLocal, bool earlierIsLocal) const
{
    string message;
    if (isInterface && !earlierIsInterface)
    {
        message = "interface `" + name + "' was " + earlierWas + " as class";
    }
    else if (!isInterface && earlierIsInterface)
    {
        message = "class `" + name + "' was " + earlierWas + " as interface";
    }
    else if (isLocal && !earlierIsLocal)
    {
        message = "local `" + name + "' was " + earlierWas + " non-local";
    }
    else if (!isLocal && earlierIsLocal)
    {
        message = "non-local `" + name + "' was " + earlierWas + " local";
    }
    if (message.empty())
    {
        return true;
    }
    _unit->error(message);
    return false;
}

// ----------------------------------------------------------------------
// Add operations
// ----------------------------------------------------------------------

ModulePtr Container::addModule(const string& name)
{
    checkReservedPrefix(name);

    ContainedList matches = _unit->findByScopedName(innerScopePrefix() + name);
    matches.sort([](const ContainedPtr& a, const ContainedPtr& b) { return a->scopedName() < b->scopedName(); });
    matches.unique([](const ContainedPtr& a, const ContainedPtr& b) { return a->scopedName() == b->scopedName(); });
    if (!matches.empty())
    {
        const ContainedPtr first = matches.front();
        const bool differsInCase = !_unit->caseSensitive() && first->name() != name;
        for (const ContainedPtr& match : matches)
        {
            ModulePtr module = ModulePtr::dynamicCast(match);
            if (module)
            {
                if (differsInCase)
                {
                    _unit->error("module `" + name + "' is capitalized inconsistently with its previous name: `" +
                                 module->name() + "'");
                    return nullptr;
                }
            }
            else if (!differsInCase)
            {
                _unit->error("redefinition of " + first->kindName() + " `" + first->name() + "' as module");
                return nullptr;
            }
            else
            {
                _unit->error("module `" + name + "' differs only in capitalization from " + first->kindName() +
                             " name `" + first->name() + "'");
                return nullptr;
            }
        }
    }

    if (!checkEnclosingModuleNames(name, "module"))
    {
        return nullptr;
    }

    // Every opening of a module is a node of its own, so that a walk sees
    // each opening with exactly the definitions written in it.
    ModulePtr module = new Module(this, name);
    _contents.push_back(module);
    return module;
}

ClassDeclPtr Container::addClassDecl(const string& name, bool isInterface, bool isLocal)
{
    ClassDefPtr knownDefinition;
    for (const ContainedPtr& match : _unit->findByScopedName(innerScopePrefix() + name))
    {
        ClassDefPtr def = ClassDefPtr::dynamicCast(match);
        if (def)
        {
            knownDefinition = def;
        }
    }

    // Repeated forward declarations in one scope share one node.
    for (const ContainedPtr& c : _contents)
    {
        ClassDeclPtr decl = ClassDeclPtr::dynamicCast(c);
        if (decl && decl->name() == name)
        {
            return decl;
        }
    }

    ClassDeclPtr decl = new ClassDecl(this, name, isInterface, isLocal);
    _contents.push_back(decl);
    decl->_definition = knownDefinition;
    return decl;
}

ClassDefPtr Container::addClassDef(const string& name, bool isInterface, const ClassDefList& bases, bool isLocal)
{
    ContainedList matches = _unit->findByScopedName(innerScopePrefix() + name);

    ClassDefPtr def = new ClassDef(this, name, isInterface, bases, isLocal);
    _contents.push_back(def);

    for (const ContainedPtr& match : matches)
    {
        ClassDeclPtr decl = ClassDeclPtr::dynamicCast(match);
        if (decl)
        {
            decl->_definition = def;
        }
    }

    def->_declaration = addClassDecl(name, isInterface, isLocal);
    return def;
}

ExceptionPtr Container::addException(const string& name, const ExceptionPtr& base, bool isLocal, NodeOrigin)
{
    ExceptionPtr e = new Exception(this, name, base, isLocal);
    _contents.push_back(e);
    return e;
}

StructPtr Container::addStruct(const string& name, bool isLocal, NodeOrigin)
{
    StructPtr s = new Struct(this, name, isLocal);
    _contents.push_back(s);
    return s;
}

SequencePtr Container::addSequence(const string& name, const TypePtr& elementType, const StringList& elementMetadata,
                                   bool isLocal, NodeOrigin)
{
    SequencePtr s = new Sequence(this, name, elementType, elementMetadata, isLocal);
    _contents.push_back(s);
    return s;
}

DictionaryPtr Container::addDictionary(const string& name, const TypePtr& keyType, const StringList& keyMetadata,
                                       const TypePtr& valueType, const StringList& valueMetadata, bool isLocal,
                                       NodeOrigin)
{
    DictionaryPtr d = new Dictionary(this, name, keyType, keyMetadata, valueType, valueMetadata, isLocal);
    _contents.push_back(d);
    return d;
}

EnumPtr Container::addEnum(const string& name, bool isLocal, NodeOrigin)
{
    EnumPtr e = new Enum(this, name, isLocal);
    _contents.push_back(e);
    return e;
}

EnumeratorPtr Container::addEnumerator(const string& name)
{
    EnumeratorPtr e = new Enumerator(this, name);
    _contents.push_back(e);
    return e;
}

ConstPtr Container::addConst(const string& name, const TypePtr& type, const StringList& typeMetadata,
                             const SyntaxTreeBasePtr&, const string& valueText, const string& literalText, NodeOrigin)
{
    ConstPtr c = new Const(this, name, type, typeMetadata, valueText, literalText);
    _contents.push_back(c);
    return c;
}

OperationPtr ClassDef::addOperation(const string& name, const TypePtr& returnType, OperationMode mode)
{
    OperationPtr op = new Operation(this, name, returnType, mode);
    _hasOperations = true;
    _contents.push_back(op);
    return op;
}

DataMemberPtr ClassDef::addDataMember(const string& name, const TypePtr& type)
{
    DataMemberPtr m = new DataMember(this, name, type);
    _hasDataMembers = true;
    _contents.push_back(m);
    return m;
}

DataMemberPtr Exception::addDataMember(const string& name, const TypePtr& type)
{
    DataMemberPtr m = new DataMember(this, name, type);
    _contents.push_back(m);
    return m;
}

DataMemberPtr Struct::addDataMember(const string& name, const TypePtr& type)
{
    // A structure that holds itself would have no finite encoding, and the
    // size and class queries would recurse without end.
    if (type.get() && dynamic_cast<Struct*>(type.get()) == this)
    {
        _unit->error("struct `" + this->name() + "' cannot contain itself");
        return nullptr;
    }
    DataMemberPtr m = new DataMember(this, name, type);
    _contents.push_back(m);
    return m;
}

ParamDeclPtr Operation::addParameter(const string& name, const TypePtr& type, bool isOutParam)
{
    ParamDeclPtr p = new ParamDecl(this, name, type, isOutParam);
    _contents.push_back(p);
    return p;
}

void Operation::setThrowsList(const ExceptionList& exceptions)
{
    _throws = exceptions;
}

// ----------------------------------------------------------------------
// Lookup
// ----------------------------------------------------------------------

TypeList Container::resolveType(const string& name, bool report)
{
    BuiltinKind kind;
    if (Builtin::kindOfKeyword(withoutWhitespace(name), kind))
    {
        return TypeList{_unit->builtin(kind)};
    }
    return resolveUserType(name, report);
}

TypeList Container::resolveUserType(const string& name, bool report)
{
    const string s = withoutWhitespace(name);
    if (s.size() >= 2 && s[0] == ':')
    {
        return _unit->resolveUserType(s.substr(2), report);
    }

    const string scoped = innerScopePrefix() + s;
    const ContainedList candidates = _unit->findByScopedName(scoped);
    TypeList result;
    for (const ContainedPtr& candidate : candidates)
    {
        // A class or interface is used as a type through its declaration.
        if (ClassDefPtr::dynamicCast(candidate))
        {
            continue;
        }
        if (report && !_unit->caseSensitive() && candidates.front()->scopedName() != scoped)
        {
            _unit->error(candidate->kindName() + " name `" + name +
                         "' is capitalized inconsistently with its previous name: `" +
                         candidates.front()->scopedName() + "'");
        }
        if (ExceptionPtr::dynamicCast(candidate))
        {
            if (report)
            {
                _unit->error("`" + s + "' is an exception, which cannot be used as a type");
            }
            return TypeList();
        }
        TypePtr type = TypePtr::dynamicCast(candidate);
        if (!type)
        {
            if (report)
            {
                _unit->error("`" + s + "' is not a type");
            }
            return TypeList();
        }
        result.push_back(type);
    }
    if (!result.empty())
    {
        return result;
    }

    Contained* self = dynamic_cast<Contained*>(this);
    if (self)
    {
        return self->container()->resolveUserType(s, report);
    }
    if (report)
    {
        _unit->error("`" + s + "' is not defined");
    }
    return TypeList();
}

ContainedList Container::resolveName(const string& name, bool report)
{
    const string s = withoutWhitespace(name);
    if (s.size() >= 2 && s[0] == ':')
    {
        return _unit->resolveName(s.substr(2), report);
    }

    const string scoped = innerScopePrefix() + s;
    ContainedList result;
    for (const ContainedPtr& candidate : _unit->findByScopedName(scoped))
    {
        if (ClassDefPtr::dynamicCast(candidate))
        {
            continue;
        }
        if (report && !_unit->caseSensitive() && candidate->scopedName() != scoped)
        {
            _unit->error(candidate->kindName() + " name `" + name +
                         "' is capitalized inconsistently with its previous name: `" + candidate->scopedName() + "'");
        }
        result.push_back(candidate);
    }
    if (!result.empty())
    {
        return result;
    }

    Contained* self = dynamic_cast<Contained*>(this);
    if (self)
    {
        return self->container()->resolveName(s, report);
    }
    if (report)
    {
        _unit->error("`" + s + "' is not defined");
    }
    return ContainedList();
}

ExceptionPtr Container::resolveException(const string& name, bool report)
{
    const ContainedList found = resolveName(name, report);
    if (found.empty())
    {
        return nullptr;
    }
    for (const ContainedPtr& c : found)
    {
        if (!ExceptionPtr::dynamicCast(c))
        {
            if (report)
            {
                _unit->error("`" + name + "' is not an exception");
            }
            return nullptr;
        }
    }
    return ExceptionPtr::dynamicCast(found.front());
}

bool Container::checkMeaningUnchanged(const string& name, const ContainedPtr& definition)
{
    if (!name.empty() && name[0] == ':')
    {
        return true;
    }

    const string::size_type sep = name.find("::");
    const string first = name.substr(0, sep);

    ContainedPtr meaning = definition;
    if (!meaning)
    {
        ContainedList found = resolveName(first, false);
        if (found.empty())
        {
            return true;
        }
        meaning = found.front();
    }
    else
    {
        // The definition stands for the whole name; walk up to the one the
        // first component names.
        for (string::size_type pos = name.find("::"); pos != string::npos; pos = name.find("::", pos + 2))
        {
            ContainedPtr outer = ContainedPtr::dynamicCast(meaning->container());
            if (!outer)
            {
                break;
            }
            meaning = outer;
        }
    }

    auto it = _introducedNames.find(first);
    if (it == _introducedNames.end())
    {
        _introducedNames[first] = meaning;
        return true;
    }
    if (!_unit->caseSensitive())
    {
        const ContainedPtr& recorded = it->second;
        const bool same = recorded && meaning && recorded->scopedName() == meaning->scopedName();
        if (!same)
        {
            _unit->error("`" + first + "' has changed meaning");
            return false;
        }
    }
    return true;
}
