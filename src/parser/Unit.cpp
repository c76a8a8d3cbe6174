// The Unit as root and owner of the tree: creation, the registry of named
// definitions, the built-in types, the tree-wide queries, destruction and
// the start of a walk.

#include "parser/SyntaxTree.h"
#include "support/StringUtil.h"

#include <iostream>

using namespace std;
using namespace Morv;

UnitPtr Unit::create(bool allowReservedPrefix, bool caseSensitive)
{
    UnitPtr unit = new Unit(allowReservedPrefix, caseSensitive);
    unit->_unit = unit;
    return unit;
}

Unit::Unit(bool allowReservedPrefix, bool caseSensitive)
    : SyntaxTreeBase(nullptr), Container(nullptr), _allowReservedPrefix(allowReservedPrefix),
      _caseSensitive(caseSensitive), _currentLine(1), _currentIncludeDepth(0), _errors(0), _diagnostics(&cout),
      _treeVersion(1)
{
}

void Unit::destroy()
{
    // Releasing the unit's handle to itself must not free it while this
    // function still runs, even when the caller holds no handle.
    UnitPtr self = this;

    decltype(_registry) registry;
    registry.swap(_registry);
    _builtins.clear();

    // A parse that ended by an exception leaves the unit on its own
    // container stack; that cycle goes too.
    _containerStack.clear();
    _definitionContextStack.clear();
    _writtenNames.clear();

    Container::destroy();

    // Every registered node is also in some container's contents, so this
    // finds nothing to do in a tree built by the add operations; it keeps a
    // node that was registered but never appended from holding the unit.
    for (auto& entry : registry)
    {
        for (const ContainedPtr& c : entry.second)
        {
            c->destroy();
        }
    }
}

void Unit::visit(ParserVisitor* visitor, bool all)
{
    UnitPtr self = this;
    if (visitor->enterUnit(self))
    {
        visitContents(visitor, all);
        visitor->leaveUnit(self);
    }
}

bool Unit::allowReservedPrefix() const
{
    return _allowReservedPrefix;
}

bool Unit::caseSensitive() const
{
    return _caseSensitive;
}

string Unit::registryKey(const string& scopedName) const
{
    return _caseSensitive ? scopedName : ZeqUtilInternal::lowercase(scopedName);
}

void Unit::registerContained(const ContainedPtr& contained)
{
    const string& scopedName = contained->scopedName();
    _registry.try_emplace(_caseSensitive ? scopedName : findKey(scopedName)).first->second.push_back(contained);
    noteTreeChange();
}

const string& Unit::findKey(const string& scopedName) const
{
    _lookupKey.clear();
    ZeqUtilInternal::appendLowercase(_lookupKey, scopedName);
    return _lookupKey;
}

size_t Unit::CaseInsensitiveHash::operator()(const string& s) const
{
    // FNV-1a over the lowered bytes.
    size_t h = static_cast<size_t>(1469598103934665603ULL);
    for (char c : s)
    {
        const unsigned char b = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        h = (h ^ b) * static_cast<size_t>(1099511628211ULL);
    }
    return h;
}

bool Unit::CaseInsensitiveEqual::operator()(const string& a, const string& b) const
{
    return ZeqUtilInternal::equalIgnoringCase(a, b);
}

void Unit::noteMemberName(const string& name)
{
    _memberNames.insert(name);
}

bool Unit::memberNameSeen(const string& name) const
{
    return _memberNames.count(name) != 0;
}

uint64_t Unit::treeVersion() const
{
    return _treeVersion;
}

void Unit::noteTreeChange()
{
    ++_treeVersion;
}

const ContainedList& Unit::findByScopedName(const string& scopedName) const
{
    static const ContainedList none;
    auto it = _registry.find(registryKey(scopedName));
    return it == _registry.end() ? none : it->second;
}

const ContainedList& Unit::findInScope(const string& prefixKey, const string& name) const
{
    static const ContainedList none;
    _lookupKey = prefixKey;
    if (_caseSensitive)
    {
        _lookupKey += name;
    }
    else
    {
        ZeqUtilInternal::appendLowercase(_lookupKey, name);
    }
    auto it = _registry.find(_lookupKey);
    return it == _registry.end() ? none : it->second;
}

BuiltinPtr Unit::builtin(BuiltinKind kind)
{
    auto it = _builtins.find(kind);
    if (it != _builtins.end())
    {
        return it->second;
    }
    BuiltinPtr b = new Builtin(this, kind);
    _builtins[kind] = b;
    return b;
}

StringList Unit::includedFiles() const
{
    return _includedFiles;
}

bool Unit::needsProxySupport() const
{
    if (_builtins.count(BuiltinKind::ObjectProxy))
    {
        return true;
    }
    for (const auto& entry : _registry)
    {
        for (const ContainedPtr& c : entry.second)
        {
            ClassDeclPtr decl = ClassDeclPtr::dynamicCast(c);
            if (decl && !decl->isLocal())
            {
                return true;
            }
        }
    }
    return false;
}

bool Unit::hasNonLocalTypes() const
{
    if (_builtins.count(BuiltinKind::Object) || _builtins.count(BuiltinKind::ObjectProxy))
    {
        return true;
    }
    for (const auto& entry : _registry)
    {
        for (const ContainedPtr& c : entry.second)
        {
            ConstructedPtr constructed = ConstructedPtr::dynamicCast(c);
            if (constructed && !constructed->isLocal())
            {
                return true;
            }
            ExceptionPtr exception = ExceptionPtr::dynamicCast(c);
            if (exception && !exception->isLocal())
            {
                return true;
            }
        }
    }
    return false;
}
