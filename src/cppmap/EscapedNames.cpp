#include "cppmap/EscapedNames.h"

#include "cppmap/TypeNames.h"

#include <unordered_map>

using namespace std;

namespace
{

enum Spelling
{
    Name,   // escapeName(name())
    Scoped, // escapeName(scopedName())
    Inner,  // escapeName(scopedName()) + "::", the scope prefix of what it holds
    Member, // escapeMemberName()
    SpellingCount
};

struct Names
{
    // The scoped name the entry was made for. The table is keyed by the
    // node's address, and a later tree (the next input file, the next test)
    // may put another node at the same address: an entry is used only when
    // it was made for the same scoped name, which decides every spelling.
    string scoped;
    // Each spelling is made when first asked for (bit 1 << Spelling): most
    // members and parameters are named only by their plain name, and only
    // once or twice.
    unsigned made = 0;
    string spellings[SpellingCount];
};

// Node-based, so a reference handed out stays valid while others are added.
unordered_map<const Morv::Contained*, Names> table;

const string& spellingOf(const Morv::ContainedPtr& definition, Spelling which)
{
    Names& n = table[definition.get()];
    if (n.made != 0 && n.scoped != definition->scopedName())
    {
        n.made = 0;
    }
    if (n.made == 0)
    {
        n.scoped = definition->scopedName();
    }
    const unsigned bit = 1u << which;
    if (!(n.made & bit))
    {
        if (which == Inner)
        {
            n.spellings[Inner] = spellingOf(definition, Scoped) + "::";
        }
        else
        {
            n.spellings[which] = which == Member
                                     ? Morv::escapeMemberName(definition)
                                     : Morv::escapeName(which == Name ? definition->name() : definition->scopedName());
        }
        n.made |= bit;
    }
    return n.spellings[which];
}

} // namespace

const string& Morv::escapedName(const ContainedPtr& definition)
{
    return spellingOf(definition, Name);
}

const string& Morv::escapedScopedName(const ContainedPtr& definition)
{
    return spellingOf(definition, Scoped);
}

const string& Morv::escapedMemberName(const ContainedPtr& member)
{
    return spellingOf(member, Member);
}

// A scoped name is the container's scoped name, "::" and the name, so the
// prefix is a spelling of the container, shared by everything it holds.
const string& Morv::escapedScopePrefix(const ContainedPtr& definition)
{
    static const string fileLevel = "::";
    const ContainedPtr container = ContainedPtr::dynamicCast(definition->container());
    return container ? spellingOf(container, Inner) : fileLevel;
}
