// Resolution of names as written: from the container where a name is used
// outward to the file level, through the unit's registry; and the rule that
// a name keeps within a scope the meaning it had when first used there.

#include "parser/SyntaxTree.h"

using namespace std;
using namespace Morv;

namespace
{

bool isWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The name without whitespace; the name itself, not a copy, when it holds
// none (names as the grammar makes them never do). storage keeps a copy
// that was needed.
const string& withoutWhitespace(const string& s, string& storage)
{
    string::size_type i = 0;
    while (i < s.size() && !isWhitespace(s[i]))
    {
        ++i;
    }
    if (i == s.size())
    {
        return s;
    }
    // Keeps the clean prefix and filters only the rest: for "A :: B" the prefix is "A" and the
    // result "A::B". The result refers to s or to storage, so both must outlive its use.
    storage.assign(s, 0, i);
    for (; i < s.size(); ++i)
    {
        if (!isWhitespace(s[i]))
        {
            storage += s[i];
        }
    }
    return storage;
}

} // namespace

// ----------------------------------------------------------------------

TypeList Container::resolveType(const string& name, bool report)
{
    // Builtin keywords are tried before any scope is searched, so a user definition cannot hide
    // one. The name is passed on as written, because capitalization errors quote it in that form.
    string storage;
    BuiltinKind kind;
    if (Builtin::kindOfKeyword(withoutWhitespace(name, storage), kind))
    {
        return TypeList{_unit->builtin(kind)};
    }
    return resolveUserType(name, report);
}

TypeList Container::resolveUserType(const string& name, bool report)
{
    string storage;
    const string& s = withoutWhitespace(name, storage);
    // A leading colon marks an absolute name: two characters are dropped and the search starts at
    // the unit, so "::M::T" is looked up there as "M::T".
    if (s.size() >= 2 && s[0] == ':')
    {
        return _unit->resolveUserType(s.substr(2), report);
    }

    // Nothing below adds a definition, so the registry's list can be walked
    // where it is.
    const ContainedList& candidates = findInside(s);
    TypeList result;
    for (const ContainedPtr& candidate : candidates)
    {
        // A class or interface is used as a type through its declaration.
        if (ClassDefPtr::dynamicCast(candidate))
        {
            // When class definitions are the only matches here, the result stays empty and the
            // search moves outward as if nothing had matched.
            continue;
        }
        // Spelling is judged against the first candidate, even when that one is a class definition
        // the loop skipped.
        if (report && !_unit->caseSensitive() && !joinsInside(candidates.front()->scopedName(), s))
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
            // An unsuitable match ends the search with an empty list instead of trying outer
            // scopes, so an inner name hides an outer one even when it is no type. Types already
            // collected are dropped.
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

    // A container that is not itself contained is the outermost, and there the search ends. Each
    // inner level returns its container's answer directly, so "not defined" is reported once, at
    // the end of the chain.
    Contained* self = ZeqUtil::HandleDetail::rememberedDynamicCast<Contained>(this);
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

// Follows the same outward path as resolveUserType but accepts definitions of other kinds,
// exceptions included, and leaves it to the caller to judge them. Class definitions are skipped
// here too.
ContainedList Container::resolveName(const string& name, bool report)
{
    string storage;
    const string& s = withoutWhitespace(name, storage);
    if (s.size() >= 2 && s[0] == ':')
    {
        return _unit->resolveName(s.substr(2), report);
    }

    ContainedList result;
    for (const ContainedPtr& candidate : findInside(s))
    {
        if (ClassDefPtr::dynamicCast(candidate))
        {
            continue;
        }
        // Each candidate is compared with its own scoped name, unlike in resolveUserType, where
        // the first one stands for all.
        if (report && !_unit->caseSensitive() && !joinsInside(candidate->scopedName(), s))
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

    Contained* self = ZeqUtil::HandleDetail::rememberedDynamicCast<Contained>(this);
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
    // An empty result needs no message here, since resolveName has already reported it if asked
    // to.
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
    // The loop has shown every match to be an exception, so this cast succeeds; with several
    // matches the first is taken.
    return ExceptionPtr::dynamicCast(found.front());
}

// Remembers for this container what the first component of a name meant at its first use, and
// compares later uses with that. Absolute names are exempt, as they do not depend on the scope
// they are written in.
bool Container::checkMeaningUnchanged(const string& name, const ContainedPtr& definition)
{
    if (!name.empty() && name[0] == ':')
    {
        return true;
    }

    const string::size_type sep = name.find("::");
    string storage;
    if (sep != string::npos)
    {
        storage = name.substr(0, sep);
    }
    const string& first = sep == string::npos ? name : storage;

    ContainedPtr meaning = definition;
    if (!meaning)
    {
        // Without a definition the first component is resolved silently. If it names nothing,
        // nothing is recorded, so a later use can still set its meaning.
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
        for (string::size_type pos = sep; pos != string::npos; pos = name.find("::", pos + 2))
        {
            ContainedPtr outer = ContainedPtr::dynamicCast(meaning->container());
            if (!outer)
            {
                break;
            }
            meaning = outer;
        }
    }

    // One search serves both the test and the insertion: lower_bound gives the first key not
    // ordered before this one, which is either an equal key or the place for the new entry.
    // Equality follows the map's own ordering.
    auto it = _introducedNames.lower_bound(first);
    if (it == _introducedNames.end() || _introducedNames.key_comp()(first, it->first))
    {
        _introducedNames.emplace_hint(it, first, meaning);
        return true;
    }
    if (!_unit->caseSensitive())
    {
        const ContainedPtr& recorded = it->second;
        // Scoped names are compared, not handles, so separate definition objects with one scoped
        // name count as the same meaning. The recorded entry is left as it was after a mismatch,
        // so later uses are still measured against the first.
        const bool same = recorded && meaning && recorded->scopedName() == meaning->scopedName();
        if (!same)
        {
            _unit->error("`" + first + "' has changed meaning");
            return false;
        }
    }
    return true;
}
