// The wide-string default carried through nested scopes, and the
// deprecation prefix.

#include "cppmap/Metadata.h"
#include "common/TreeFixture.h"
#include "cppmap/TypeNames.h"

#include <string>
#include <vector>

using namespace Morv;
using namespace MorvTest;
using namespace std;

namespace
{

// Checks two decisions read from metadata: whether strings are wide by default at a point in
// nested scopes, and whether an operation gets the deprecation prefix. The default is tested first
// through enterWideStringScope and leaveWideStringScope, which work on a stack of saved values,
// and then through a WideStringScope that a visitor carries over a parsed tree. Enters and leaves
// must pair up, because a leave restores what the matching enter saved. The prefix tests give
// deprecationPrefix an operation and a class in different combinations, and either may be null.
class MetadataQueries : public TreeFixture
{
};

TEST_F(MetadataQueries, EnteringAScopeSavesTheDefaultAndAppliesTheMark)
{
    parse(R"(
["cpp:type:wstring"] module Wide { };
["cpp:type:string"] module Narrow { };
["ami", "cpp:type:wstringx"] module Neither { };
["cpp:type:string", "cpp:type:wstring"] module Both { };
)");
    struct Case
    {
        string definition;
        bool current;
        // The default expected inside. Wide turns false into true, Narrow turns true into false,
        // and Neither returns current unchanged, since wstringx is not the exact mark. Both,
        // entered with false, gives true.
        bool inside;
    };
    const Case cases[] = {
        {"::Wide", false, true},     {"::Wide", true, true},    {"::Narrow", true, false}, {"::Narrow", false, false},
        {"::Neither", false, false}, {"::Neither", true, true}, {"::Both", false, true},
    };
    for (const Case& c : cases)
    {
        WideStringStack stack;
        EXPECT_EQ(enterWideStringScope(find<Contained>(c.definition), stack, c.current), c.inside) << c.definition;
        // An assertion rather than an expectation, because back() on an empty stack would be
        // undefined.
        ASSERT_EQ(stack.size(), 1u);
        EXPECT_EQ(stack.back(), c.current);
        EXPECT_EQ(leaveWideStringScope(stack), c.current);
        EXPECT_TRUE(stack.empty());
    }
}

TEST_F(MetadataQueries, ANullDefinitionKeepsTheDefault)
{
    // Saved values come back last in, first out: the two enters push true and then false, so the
    // leaves answer false and then true.
    WideStringStack stack;
    EXPECT_TRUE(enterWideStringScope(nullptr, stack, true));
    EXPECT_FALSE(enterWideStringScope(nullptr, stack, false));
    EXPECT_FALSE(leaveWideStringScope(stack));
    EXPECT_TRUE(leaveWideStringScope(stack));
    // An unbalanced leave answers the default of a fresh visitor.
    EXPECT_FALSE(leaveWideStringScope(stack));
}

// Walks modules, structures, exceptions and classes with one scope object,
// as the visitors do, and records how each one's first member of type
// string is spelled.
class SpellingVisitor : public ParserVisitor
{
public:
    vector<string> seen;

    bool enterModule(const ModulePtr& m) override
    {
        scope.enter(m);
        return true;
    }
    void leaveModule(const ModulePtr&) override { scope.leave(); }
    bool enterStruct(const StructPtr& s) override
    {
        scope.enter(s);
        // front() needs at least one data member, which each structure in the parsed text has.
        const DataMemberPtr m = s->dataMembers().front();
        // The member's metadata goes in beside the scope's default and wins over it: OwnMark sits
        // in a wide module, yet its marked member is spelled ::std::string.
        seen.push_back(s->scopedName() + " " + typeString(m->type(), scope.isWide(), m->metadata(), false));
        return true;
    }
    void leaveStruct(const StructPtr&) override { scope.leave(); }
    bool enterException(const ExceptionPtr& e) override
    {
        scope.enter(e);
        const DataMemberPtr m = e->dataMembers().front();
        seen.push_back(e->scopedName() + " " + typeString(m->type(), scope.isWide(), m->metadata(), false));
        return true;
    }
    void leaveException(const ExceptionPtr&) override { scope.leave(); }
    bool enterClassDef(const ClassDefPtr& c) override
    {
        scope.enter(c);
        const DataMemberPtr m = c->dataMembers().front();
        seen.push_back(c->scopedName() + " " + typeString(m->type(), scope.isWide(), m->metadata(), false));
        return true;
    }
    void leaveClassDef(const ClassDefPtr&) override { scope.leave(); }

    WideStringScope scope;
};

TEST_F(MetadataQueries, TheDefaultHoldsForEverythingInsideUntilAnInnerScopeSetsAnother)
{
    parse(R"(
["cpp:type:wstring"] module A
{
    ["cpp:type:string"] module B
    {
        struct InB { string s; };
        ["cpp:type:wstring"] exception WideInB { string s; };
        struct NextInB { string s; };
    };
    struct InAAfterB { string s; };
    struct OwnMark { ["cpp:type:string"] string s; };
};
module P
{
    ["cpp:type:wstring"] struct Marked { string s; };
    struct Next { string s; };
    ["cpp:type:wstring"] class K { string s; };
    struct AfterClass { string s; };
};
)");
    SpellingVisitor v;
    unit->visit(&v, false);
    // In module A the default goes to true, in B to false, and in WideInB to true again. Leaving
    // WideInB brings back false for NextInB, and leaving B brings back true for InAAfterB. P
    // starts from false, and the marks on Marked and K end with them.
    const vector<string> expected = {
        "::A::B::InB ::std::string",     "::A::B::WideInB ::Zeq::Wstring", "::A::B::NextInB ::std::string",
        "::A::InAAfterB ::Zeq::Wstring", "::A::OwnMark ::std::string",     "::P::Marked ::Zeq::Wstring",
        "::P::Next ::std::string",       "::P::K ::Zeq::Wstring",          "::P::AfterClass ::std::string",
    };
    EXPECT_EQ(v.seen, expected);
    // Every scope left again: the default of the file level.
    EXPECT_FALSE(v.scope.isWide());
}

TEST_F(MetadataQueries, DeprecationPrefix)
{
    parse(R"(
module M
{
    interface I
    {
        ["deprecate:use other"] void a();
        ["deprecate"] void b();
        ["deprecated"] void c();
        void d();
        ["Deprecate"] void e();
        ["xdeprecate", "ami"] void f();
        ["ami", "deprecate"] void g();
    };
    ["deprecate"] interface J
    {
        void h();
        ["deprecate:also"] void i();
    };
    ["deprecat"] interface K
    {
        void kk();
    };
};
)");
    const ClassDefPtr i = find<ClassDef>("::M::I");
    const ClassDefPtr j = find<ClassDef>("::M::J");
    const ClassDefPtr k = find<ClassDef>("::M::K");
    struct Case
    {
        string operation;
        ClassDefPtr cls;
        string expected;
    };
    const string dp = "ZEQ_DEPRECATED_API ";
    // The mark is matched by its beginning and by case: deprecate, deprecate:use other and
    // deprecated count, also as the second entry, while Deprecate, xdeprecate and deprecat do not.
    // A class's mark reaches an operation only through the second argument: J::h has no prefix
    // with a null class, and the unmarked I::d gets one when J is passed.
    const Case cases[] = {
        {"::M::I::a", i, dp},       {"::M::I::b", i, dp},  {"::M::I::c", i, dp},       {"::M::I::d", i, ""},
        {"::M::I::e", i, ""},       {"::M::I::f", i, ""},  {"::M::I::g", i, dp},       {"::M::J::h", j, dp},
        {"::M::J::i", j, dp},       {"::M::K::kk", k, ""}, {"::M::I::a", nullptr, dp}, {"::M::I::d", nullptr, ""},
        {"::M::J::h", nullptr, ""}, {"::M::I::d", j, dp},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(deprecationPrefix(find<Operation>(c.operation), c.cls), c.expected)
            << c.operation << " in " << (c.cls ? c.cls->scopedName() : string("no class"));
    }
    EXPECT_EQ(deprecationPrefix(nullptr, j), dp);
    EXPECT_EQ(deprecationPrefix(nullptr, nullptr), "");
}

} // namespace
