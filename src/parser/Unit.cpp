// The Unit as root and owner of the tree: creation, the registry of named
// definitions, the built-in types, the tree-wide queries, destruction and
// the start of a walk.

#include "parser/SyntaxTree.h"
#include "support/StringUtil.h"

#include <iostream>

using namespace std;
using namespace Morv;
using ZeqUtilInternal::foldedChar;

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

    decltype(_registryEntries) registry;
    registry.swap(_registryEntries);
    _registrySlots.clear();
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
        for (const ContainedPtr& c : entry.definitions)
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

namespace
{

// The registry's hash: FNV-1a over the bytes of the key, which can go on
// from the hash of a prefix, then mixed so that its low bits pick a slot and
// its high half tells keys apart.
const uint64_t fnvOffset = 1469598103934665603ULL;
const uint64_t fnvPrime = 1099511628211ULL;

inline uint64_t hashOn(uint64_t h, const string& s)
{
    for (char c : s)
    {
        h = (h ^ static_cast<unsigned char>(c)) * fnvPrime;
    }
    return h;
}

inline uint64_t hashOnFolded(uint64_t h, const string& s)
{
    for (char c : s)
    {
        h = (h ^ static_cast<unsigned char>(foldedChar(c))) * fnvPrime;
    }
    return h;
}

inline uint64_t finished(uint64_t h)
{
    h ^= h >> 30;
    h *= 0xbf58476d1ce4e5b9ULL;
    h ^= h >> 27;
    h *= 0x94d049bb133111ebULL;
    h ^= h >> 31;
    return h;
}

// The hash of a registry key: prefixHash (keyPrefixHash of the part before
// name) carried on over name, folded unless names are case sensitive.
inline uint64_t keyHash(bool caseSensitive, uint64_t prefixHash, const string& name)
{
    return finished(caseSensitive ? hashOn(prefixHash, name) : hashOnFolded(prefixHash, name));
}

const uint64_t lowHalf = 0xffffffffULL;

} // namespace

uint64_t Unit::keyPrefixHash(const string& prefixKey)
{
    return hashOn(fnvOffset, prefixKey);
}

size_t Unit::registrySlot(uint64_t hash, const string& prefix, const string& name) const
{
    const size_t mask = _registrySlots.size() - 1;
    const uint64_t highHalf = hash & ~lowHalf;
    const size_t keySize = prefix.size() + name.size();
    for (size_t i = static_cast<size_t>(hash) & mask;; i = (i + 1) & mask)
    {
        const uint64_t slot = _registrySlots[i];
        if (slot == 0)
        {
            return i;
        }
        if ((slot & ~lowHalf) != highHalf)
        {
            continue;
        }
        const string& key = _registryEntries[static_cast<size_t>(slot & lowHalf) - 1].definitions.front()->scopedName();
        if (key.size() != keySize)
        {
            continue;
        }
        if (_caseSensitive)
        {
            if (key.compare(0, prefix.size(), prefix) == 0 && key.compare(prefix.size(), string::npos, name) == 0)
            {
                return i;
            }
            continue;
        }
        const char* k = key.data();
        bool same = true;
        for (size_t j = 0; j < prefix.size() && same; ++j)
        {
            same = foldedChar(k[j]) == prefix[j];
        }
        k += prefix.size();
        for (size_t j = 0; j < name.size() && same; ++j)
        {
            same = foldedChar(k[j]) == foldedChar(name[j]);
        }
        if (same)
        {
            return i;
        }
    }
}

void Unit::resizeRegistry(size_t slots)
{
    _registrySlots.assign(slots, 0);
    const size_t mask = slots - 1;
    uint64_t place = 1;
    for (const RegistryEntry& entry : _registryEntries)
    {
        size_t i = static_cast<size_t>(entry.hash) & mask;
        while (_registrySlots[i] != 0)
        {
            i = (i + 1) & mask;
        }
        _registrySlots[i] = (entry.hash & ~lowHalf) | place++;
    }
}

void Unit::reserveRegistry(size_t keys)
{
    // At most half the slots are used, so that a lookup that finds nothing
    // stops at an empty slot after few others.
    size_t slots = 64;
    while (slots < 2 * keys)
    {
        slots *= 2;
    }
    if (slots > _registrySlots.size())
    {
        resizeRegistry(slots);
    }
}

void Unit::registerContained(const ContainedPtr& contained)
{
    if (2 * (_registryEntries.size() + 1) > _registrySlots.size())
    {
        reserveRegistry(_registryEntries.size() + 1);
    }
    const string& scopedName = contained->scopedName();
    const uint64_t hash = keyHash(_caseSensitive, fnvOffset, scopedName);
    static const string noPrefix;
    const size_t i = registrySlot(hash, noPrefix, scopedName);
    if (_registrySlots[i] == 0)
    {
        _registryEntries.push_back(RegistryEntry{hash, ContainedList()});
        _registrySlots[i] = (hash & ~lowHalf) | static_cast<uint64_t>(_registryEntries.size());
    }
    _registryEntries[static_cast<size_t>(_registrySlots[i] & lowHalf) - 1].definitions.push_back(contained);
    noteTreeChange();
}

size_t Unit::CaseInsensitiveHash::operator()(const string& s) const
{
    return static_cast<size_t>(hashOnFolded(fnvOffset, s));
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
    static const string noPrefix;
    return findInScope(noPrefix, fnvOffset, scopedName);
}

const ContainedList& Unit::findInScope(const string& prefixKey, uint64_t prefixHash, const string& name) const
{
    static const ContainedList none;
    if (_registrySlots.empty())
    {
        return none;
    }
    const uint64_t hash = keyHash(_caseSensitive, prefixHash, name);
    const uint64_t slot = _registrySlots[registrySlot(hash, prefixKey, name)];
    return slot == 0 ? none : _registryEntries[static_cast<size_t>(slot & lowHalf) - 1].definitions;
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
    for (const auto& entry : _registryEntries)
    {
        for (const ContainedPtr& c : entry.definitions)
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
    for (const auto& entry : _registryEntries)
    {
        for (const ContainedPtr& c : entry.definitions)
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
