// What every container offers: its contents, the recursive presence tests,
// its share of destruction and traversal, the name rules shared by every
// definition, and the add operations of the container-level definitions
// (modules, classes and interfaces, exceptions, structures, sequences,
// dictionaries, enumerations, enumerators, constants).

#include "parser/NameRules.h"
#include "parser/SyntaxTree.h"
#include "support/StringUtil.h"

using namespace std;
using namespace Morv;
using ZeqUtilInternal::foldedChar;
using ZeqUtilInternal::lowercase;
using namespace Morv::NameRules;

namespace
{

// Walks depth first and stops at the first match. A container is tested before what it holds, and
// an empty list gives false. The container on which a query is made is not tested itself, only its
// contents.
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

// The order of the lowered strings, without making them: the map compares
// keys at every lookup of a name.
bool Container::CaseInsensitiveLess::operator()(const string& a, const string& b) const
{
    const string::size_type n = a.size() < b.size() ? a.size() : b.size();
    for (string::size_type i = 0; i < n; ++i)
    {
        const unsigned char ca = static_cast<unsigned char>(foldedChar(a[i]));
        const unsigned char cb = static_cast<unsigned char>(foldedChar(b[i]));
        if (ca != cb)
        {
            return ca < cb;
        }
    }
    return a.size() < b.size();
}

void Container::destroy()
{
    // Children are destroyed while the list still holds handles to them; the list and the
    // introduced names are cleared only afterwards.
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
        // With all false, definitions whose include level is not 0 are passed over. The flag is
        // handed on, so nested containers can filter the same way.
        if (all || c->includeLevel() == 0)
        {
            c->visit(visitor, all);
        }
    }
}

const string& Container::ownScopedName() const
{
    static const string none;
    const Contained* self = ZeqUtil::HandleDetail::rememberedDynamicCast<const Contained>(this);
    return self ? self->scopedName() : none;
}

string Container::innerScopePrefix() const
{
    return ownScopedName() + "::";
}

const string& Container::innerPrefixKey() const
{
    // Never empty once made: it ends with "::".
    if (_innerPrefixKey.empty())
    {
        const string& outer = ownScopedName();
        _innerPrefixKey.reserve(outer.size() + 2);
        if (_unit && !_unit->caseSensitive())
        {
            ZeqUtilInternal::appendLowercase(_innerPrefixKey, outer);
        }
        else
        {
            _innerPrefixKey = outer;
        }
        _innerPrefixKey += "::";
        _innerPrefixHash = Unit::keyPrefixHash(_innerPrefixKey);
    }
    return _innerPrefixKey;
}

bool Container::joinsInside(const string& scopedName, const string& name) const
{
    const string& outer = ownScopedName();
    return scopedName.size() == outer.size() + 2 + name.size() && scopedName.compare(0, outer.size(), outer) == 0 &&
           scopedName.compare(outer.size(), 2, "::") == 0 &&
           scopedName.compare(outer.size() + 2, string::npos, name) == 0;
}

const ContainedList& Container::findInside(const string& name) const
{
    innerPrefixKey();
    return _unit->findInScope(_innerPrefixKey, _innerPrefixHash, name);
}

const ContainedList& Container::contents() const
{
    return _contents;
}

ClassDefList Container::classes() const
{
    // Takes only this container's own entries, in the order they were added; classes inside nested
    // modules are not collected.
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
    // The contains queries differ only in the predicate they give to containsMatching, so they
    // search nested containers too.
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
    // A defined class counts as well as a forward-declared one, because addClassDef sees to it
    // that a definition has a declaration node beside it.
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
    // Tests the metadata of the contents at each depth, not that of the container asked.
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
    if (foldedChar(name[0]) == 'z' && foldedChar(name[1]) == 'e' && foldedChar(name[2]) == 'q')
    {
        _unit->error("illegal identifier `" + name + "': `" + name.substr(0, 3) + "' prefix is reserved");
        return false;
    }
    return true;
}

bool Container::checkEnclosingModuleNames(const string& name, const string& kindWord) const
{
    const Module* module = ZeqUtil::HandleDetail::rememberedDynamicCast<const Module>(this);
    if (!module)
    {
        return true;
    }
    const bool caseSensitive = _unit->caseSensitive();

    if (name == module->name())
    {
        _unit->error(kindWord + " name `" + name + "' must differ from the name of its immediately enclosing module");
        return false;
    }
    if (!caseSensitive && equalIgnoringCase(name, module->name()))
    {
        _unit->error(kindWord + " name `" + lowercase(name) +
                     "' cannot differ only in capitalization from its immediately enclosing module name `" +
                     module->name() + "'");
        return false;
    }

    for (const Module* outer = ZeqUtil::HandleDetail::rememberedDynamicCast<Module>(module->container().get()); outer;
         outer = ZeqUtil::HandleDetail::rememberedDynamicCast<Module>(outer->container().get()))
    {
        const auto where = [outer] { return " (first defined at " + outer->file() + ":" + outer->line() + ")"; };
        if (name == outer->name())
        {
            _unit->error(kindWord + " name `" + name + "' must differ from the name of enclosing module `" +
                         outer->name() + "'" + where());
            return false;
        }
        if (!caseSensitive && equalIgnoringCase(name, outer->name()))
        {
            _unit->error(kindWord + " name `" + lowercase(name) +
                         "' cannot differ only in capitalization from enclosing module `" + outer->name() + "'" +
                         where());
            return false;
        }
    }
    return true;
}

bool Container::checkModuleScope(const string& name, const string& kindWord) const
{
    if (ZeqUtil::HandleDetail::rememberedDynamicCast<const Unit>(this) && kindWord != "module")
    {
        _unit->error("`" + name + "': " + article(kindWord) + " " + kindWord + " can be defined only at module scope");
        return false;
    }
    return true;
}

// Kind is compared before locality and at most one error is reported: a local interface declared
// earlier as a non-local class yields only the message about class and interface.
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
// Matches
// ----------------------------------------------------------------------

const ContainedList& Container::matchesOf(const string& name) const
{
    return findInside(name);
}

bool Container::differsInCase(const ContainedPtr& firstMatch, const string& name) const
{
    // In a case-sensitive unit this is always false. Callers pass the front of a non-empty match
    // list and so judge by the first match.
    return !_unit->caseSensitive() && firstMatch->name() != name;
}

void Container::checkNewDefinition(const string& name, const string& kindWord, const string& messageWord,
                                   bool moduleScopeOnly)
{
    checkReservedPrefix(name);

    const ContainedList& matches = matchesOf(name);
    if (!matches.empty())
    {
        const ContainedPtr& first = matches.front();
        if (!differsInCase(first, name))
        {
            _unit->error("redefinition of " + first->kindName() + " `" + first->name() + "' as " + messageWord);
        }
        else
        {
            _unit->error(messageWord + " `" + name + "' differs only in capitalization from " + first->kindName() +
                         " `" + first->name() + "'");
        }
    }

    checkEnclosingModuleNames(name, kindWord);
    if (moduleScopeOnly)
    {
        checkModuleScope(name, kindWord);
    }
}

// ----------------------------------------------------------------------
// Modules, classes and interfaces
// ----------------------------------------------------------------------

ModulePtr Container::addModule(const string& name)
{
    checkReservedPrefix(name);

    // Each spelling once, in byte order, so that a reopening is judged
    // against the same first match whatever order the openings came in.
    ContainedList matches = matchesOf(name);
    sortUniqueByScopedName(matches);
    if (!matches.empty())
    {
        const ContainedPtr first = matches.front();
        // Computed once, from the first match, and applied to every match in the loop. If "Foo"
        // exists and "foo" is opened, the first match is Foo, so the opening is refused.
        const bool caseDiffers = differsInCase(first, name);
        for (const ContainedPtr& match : matches)
        {
            // A module match with the same spelling is a reopening and leads on to the next match;
            // everything else in this loop ends in refusal.
            if (ModulePtr::dynamicCast(match))
            {
                if (caseDiffers)
                {
                    _unit->error("module `" + name + "' is capitalized inconsistently with its previous name: `" +
                                 match->name() + "'");
                    return nullptr;
                }
            }
            else if (!caseDiffers)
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

    // Unlike in checkNewDefinition, a clash here prevents the node from being made, and
    // beginModule then opens no scope.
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
    checkReservedPrefix(name);
    const string kindWord = classWord(isInterface);

    ClassDefPtr knownDefinition;
    const ContainedList& matches = matchesOf(name);
    for (const ContainedPtr& match : matches)
    {
        ClassDefPtr def = ClassDefPtr::dynamicCast(match);
        if (def)
        {
            if (!checkClassConsistency(name, "defined", isInterface, def->isInterface(), isLocal, def->isLocal()))
            {
                return nullptr;
            }
            knownDefinition = def;
            continue;
        }
        ClassDeclPtr decl = ClassDeclPtr::dynamicCast(match);
        if (decl)
        {
            if (!checkClassConsistency(name, "declared", isInterface, decl->isInterface(), isLocal, decl->isLocal()))
            {
                return nullptr;
            }
            continue;
        }
        const ContainedPtr& first = matches.front();
        if (!differsInCase(first, name))
        {
            _unit->error("declaration of already defined `" + name + "' as " + kindWord);
            return nullptr;
        }
        _unit->error("class declaration `" + name + "' differs only in capitalization from " + first->kindName() +
                     " name `" + first->name() + "'");
    }

    if (!checkEnclosingModuleNames(name, kindWord) || !checkModuleScope(name, kindWord))
    {
        return nullptr;
    }

    // Repeated forward declarations in one scope share one node. A
    // declaration among this container's contents with this exact name is
    // registered under the same key, so the matches hold it; looking there
    // keeps large scopes from being scanned once per declaration.
    for (const ContainedPtr& match : matches)
    {
        ClassDeclPtr decl = ClassDeclPtr::dynamicCast(match);
        if (decl && decl->name() == name && decl->container().get() == this)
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
    checkReservedPrefix(name);
    const string kindWord = classWord(isInterface);

    const ContainedList& matches = matchesOf(name);
    for (const ContainedPtr& match : matches)
    {
        ClassDeclPtr decl = ClassDeclPtr::dynamicCast(match);
        if (decl)
        {
            if (!checkClassConsistency(name, "declared", isInterface, decl->isInterface(), isLocal, decl->isLocal()))
            {
                return nullptr;
            }
            continue;
        }
        const ContainedPtr& first = matches.front();
        if (ClassDefPtr::dynamicCast(match))
        {
            if (differsInCase(first, name))
            {
                _unit->error(kindWord + " definition `" + name +
                             "' is capitalized inconsistently with its previous name: `" + match->name() + "'");
            }
            else
            {
                _unit->error("redefinition of " + kindWord + " `" + name + "'");
            }
            return nullptr;
        }
        if (!differsInCase(first, name))
        {
            _unit->error("redefinition of " + first->kindName() + " `" + first->name() + "' as " + kindWord);
        }
        else
        {
            _unit->error(kindWord + " definition `" + name + "' differs only in capitalization from " +
                         first->kindName() + " name `" + first->name() + "'");
        }
        return nullptr;
    }

    if (!checkEnclosingModuleNames(name, kindWord) || !checkModuleScope(name, kindWord))
    {
        return nullptr;
    }

    ClassDef::checkBases(name, isInterface, isLocal, bases, _unit);

    ClassDefPtr def = new ClassDef(this, name, isInterface, bases, isLocal);
    _contents.push_back(def);

    // Only declarations are left among the matches: any other kind of
    // definition refused the new one above.
    for (const ContainedPtr& match : matches)
    {
        ClassDeclPtr decl = ClassDeclPtr::dynamicCast(match);
        if (decl)
        {
            decl->_definition = def;
        }
    }

    // Every definition also has a declaration, the node through which the
    // class is used as a type. The declaration's own run of the rules finds
    // the definition just made among its matches and links to it.
    def->_declaration = addClassDecl(name, isInterface, isLocal);
    return def;
}

// ----------------------------------------------------------------------
// The other container-level definitions
// ----------------------------------------------------------------------

ExceptionPtr Container::addException(const string& name, const ExceptionPtr& base, bool isLocal, NodeOrigin origin)
{
    checkNewDefinition(name, "exception", "exception", origin == NodeOrigin::Real);
    // Only one direction is refused; a local exception may have a non-local base. A null base
    // means none was given or it did not resolve, and is accepted.
    if (!isLocal && base && base->isLocal())
    {
        _unit->error("non-local exception `" + name + "' cannot have local base exception `" + base->name() + "'");
    }

    return appended(_contents, ExceptionPtr(new Exception(this, name, base, isLocal)));
}

StructPtr Container::addStruct(const string& name, bool isLocal, NodeOrigin origin)
{
    // The two words serve different messages: "structure" in the scope and enclosing-name errors,
    // "struct" in redefinition errors.
    checkNewDefinition(name, "structure", "struct", origin == NodeOrigin::Real);

    return appended(_contents, StructPtr(new Struct(this, name, isLocal)));
}

SequencePtr Container::addSequence(const string& name, const TypePtr& elementType, const StringList& elementMetadata,
                                   bool isLocal, NodeOrigin origin)
{
    checkNewDefinition(name, "sequence", "sequence", origin == NodeOrigin::Real);
    // elementType is null when its name did not resolve; the sequence is then still added.
    if (!isLocal && elementType && elementType->isLocal())
    {
        _unit->error("non-local sequence `" + name + "' cannot have local element type");
    }

    return appended(_contents, SequencePtr(new Sequence(this, name, elementType, elementMetadata, isLocal)));
}

DictionaryPtr Container::addDictionary(const string& name, const TypePtr& keyType, const StringList& keyMetadata,
                                       const TypePtr& valueType, const StringList& valueMetadata, bool isLocal,
                                       NodeOrigin origin)
{
    checkNewDefinition(name, "dictionary", "dictionary", origin == NodeOrigin::Real);
    if (origin == NodeOrigin::Real)
    {
        bool sequenceSeen = false;
        // An illegal key refuses the dictionary altogether, unlike the locality errors below,
        // which are reported while the node is still added. sequenceSeen is filled in by the call
        // and matters only for a legal key.
        if (!Dictionary::isLegalKeyType(keyType, sequenceSeen))
        {
            _unit->error("dictionary `" + name + "' uses an illegal key type");
            return nullptr;
        }
        if (sequenceSeen)
        {
            _unit->warning("use of sequences in dictionary keys has been deprecated");
        }
    }
    if (!isLocal)
    {
        if (keyType && keyType->isLocal())
        {
            _unit->error("non-local dictionary `" + name + "' cannot have local key type");
        }
        if (valueType && valueType->isLocal())
        {
            _unit->error("non-local dictionary `" + name + "' cannot have local value type");
        }
    }

    return appended(_contents,
                    DictionaryPtr(new Dictionary(this, name, keyType, keyMetadata, valueType, valueMetadata, isLocal)));
}

EnumPtr Container::addEnum(const string& name, bool isLocal, NodeOrigin origin)
{
    // No enumerators are passed here; endEnum or defineUnnamedEnum sets them once the list has
    // been parsed.
    checkNewDefinition(name, "enumeration", "enumeration", origin == NodeOrigin::Real);

    return appended(_contents, EnumPtr(new Enum(this, name, isLocal)));
}

EnumeratorPtr Container::addEnumerator(const string& name)
{
    // The enumeration's own definition has already answered for the scope
    // its enumerators share.
    checkNewDefinition(name, "enumerator", "enumerator", false);

    return appended(_contents, EnumeratorPtr(new Enumerator(this, name)));
}

ConstPtr Container::addConst(const string& name, const TypePtr& type, const StringList& typeMetadata,
                             const SyntaxTreeBasePtr& valueNode, const string& valueText, const string& literalText,
                             NodeOrigin origin)
{
    checkNewDefinition(name, "constant", "constant", origin == NodeOrigin::Real);

    // A placeholder constant only keeps the parse going after a reported
    // syntax error; judging its type and value would add noise.
    if (origin == NodeOrigin::Real)
    {
        // The order matters: compatibility assumes a type that passed the legality check, and the
        // range check assumes an integer literal for the narrow types. For a byte constant with
        // the value 300 the first two pass, the range check fails and nothing is added to the
        // contents.
        if (!Const::isLegalConstType(name, type, _unit) ||
            !Const::isCompatibleInitializer(name, type, valueNode, valueText, _unit) ||
            !Const::isInRange(name, type, valueText, _unit))
        {
            return nullptr;
        }
    }

    return appended(_contents, ConstPtr(new Const(this, name, type, typeMetadata, valueText, literalText)));
}
