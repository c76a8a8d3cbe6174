// The spellings of a definition's names must be exactly what escaping its
// names gives, in every tree, also when a later tree puts other definitions
// where the nodes of an earlier one were.

#include "cppmap/EscapedNames.h"
#include "common/TreeFixture.h"
#include "cppmap/TypeNames.h"

#include <string>

using namespace Morv;
using namespace MorvTest;
using namespace std;

namespace
{

class EscapedNames : public TreeFixture
{
};

struct Case
{
    const char* schema;
    const char* scopedName;
    const char* name;
    const char* scoped;
    const char* prefix;
};

const Case cases[] = {
    {"module M { struct S { int x; }; };", "::M::S", "S", "::M::S", "::M::"},
    {"module M { struct delete { int x; }; };", "::M::delete", "_cpp_delete", "::M::_cpp_delete", "::M::"},
    {"module and { module or { struct S { int x; }; }; };", "::and::or::S", "S", "::_cpp_and::_cpp_or::S",
     "::_cpp_and::_cpp_or::"},
    {"module and { module or { struct S { int x; }; }; };", "::and::or", "_cpp_or", "::_cpp_and::_cpp_or",
     "::_cpp_and::"},
    {"module M { struct S { int switch; }; };", "::M::S::switch", "_cpp_switch", "::M::S::_cpp_switch", "::M::S::"},
    {"module new { struct S { int x; }; };", "::new", "_cpp_new", "::_cpp_new", "::"},
    {"module M { interface I { void return(int goto); }; };", "::M::I::return", "_cpp_return", "::M::I::_cpp_return",
     "::M::I::"},
};

TEST_F(EscapedNames, SpellingsAreThoseOfEscaping)
{
    for (const Case& c : cases)
    {
        parse(c.schema);
        const ContainedPtr d = find<Contained>(c.scopedName);
        ASSERT_TRUE(d) << c.scopedName;
        // Asked twice: a second answer must not differ from the first.
        for (int round = 0; round < 2; ++round)
        {
            EXPECT_EQ(escapedName(d), c.name) << c.scopedName;
            EXPECT_EQ(escapedScopedName(d), c.scoped) << c.scopedName;
            EXPECT_EQ(escapedScopePrefix(d), c.prefix) << c.scopedName;
        }
    }
}

// Trees of the same shape parsed one after the other tend to reuse the
// addresses of the nodes before them; a spelling made for a node of an
// earlier tree must never be given for a node of a later one.
TEST_F(EscapedNames, LaterTreesGetTheirOwnSpellings)
{
    const char* const names[] = {"plain", "delete", "other", "while", "more"};
    for (int pass = 0; pass < 4; ++pass)
    {
        for (const char* n : names)
        {
            parse(string("module M { struct ") + n + " { int x; }; };");
            const ContainedPtr s = find<Contained>(string("::M::") + n);
            const ContainedPtr m = find<Contained>(string("::M::") + n + "::x");
            ASSERT_TRUE(s && m) << n;
            EXPECT_EQ(escapedName(s), escapeName(n));
            EXPECT_EQ(escapedScopedName(s), escapeName(s->scopedName()));
            EXPECT_EQ(escapedScopedName(m), escapeName(m->scopedName()));
            EXPECT_EQ(escapedScopePrefix(m), escapeName(m->scopePrefix()));
        }
    }
}

// The member spelling depends on the kind of the container as well as the
// name; each member keeps its own.
TEST_F(EscapedNames, MemberSpellingsAreThoseOfTheMappingOfMembers)
{
    struct MemberCase
    {
        const char* scopedName;
        const char* expected;
    };
    const MemberCase members[] = {
        {"::M::C::ProxyType", "_cpp_ProxyType"}, {"::M::C::PointerType", "_cpp_PointerType"},
        {"::M::S::ProxyType", "ProxyType"},      {"::M::L::toString", "_cpp_toString"},
        {"::M::E::toString", "toString"},        {"::M::S::switch", "_cpp_switch"},
    };
    parse("module M { class C { int ProxyType; int PointerType; }; struct S { int ProxyType; int switch; };"
          " local exception L { string toString; }; exception E { string toString; }; };");
    for (const MemberCase& c : members)
    {
        const ContainedPtr m = find<Contained>(c.scopedName);
        ASSERT_TRUE(m) << c.scopedName;
        EXPECT_EQ(escapedMemberName(m), c.expected) << c.scopedName;
        EXPECT_EQ(escapedMemberName(m), escapeMemberName(m)) << c.scopedName;
        // The plain spelling of the same node stays the plain escaping.
        EXPECT_EQ(escapedName(m), escapeName(m->name())) << c.scopedName;
    }
}

} // namespace
