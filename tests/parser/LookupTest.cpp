// Name and type lookup from a container outward, the capitalization
// reports, and the rule that a name keeps its first meaning within a scope.

#include "RuleFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Morv;
using namespace MorvTest;
using namespace std;

namespace
{

// module M { struct S { int i; }; exception E {}; interface I {}; const int K = 1; };
// struct T at file level.
class LookupTest : public RuleFixture
{
protected:
    void SetUp() override
    {
        RuleFixture::SetUp();
        build();
    }

    void build()
    {
        m = unit->addModule("M");
        s = m->addStruct("S", false);
        s->addDataMember("i", b(BuiltinKind::Int));
        e = m->addException("E", nullptr, false);
        i = m->addClassDef("I", true, {}, false);
        m->addConst("K", b(BuiltinKind::Int), {}, b(BuiltinKind::Long), "1", "1");
        t = unit->addStruct("T", false);
        messages(); // the file-level structure's report
        errorsBefore = unit->errorCount();
    }

    ContainerPtr from(const string& where)
    {
        return where == "unit" ? ContainerPtr(unit) : where == "M" ? ContainerPtr(m) : ContainerPtr(i);
    }

    ModulePtr m;
    StructPtr s, t;
    ExceptionPtr e;
    ClassDefPtr i;
    int errorsBefore = 0;
};

TEST_F(LookupTest, ResolveType)
{
    struct Case
    {
        const char* from; // "unit", "M" or "I"
        string name;
        string found; // type identifier of the only result, empty when none
        Messages expected;
    } cases[] = {
        {"I", "S", "::M::S", {}},
        {"unit", "M::S", "::M::S", {}},
        {"I", "::M::S", "::M::S", {}},
        {"M", " M :: S ", "::M::S", {}},
        {"M", "::S", "", {"`S' is not defined"}},
        {"M", "T", "::T", {}},
        {"I", "::T", "::T", {}},
        {"I", "int", "int", {}},
        {"unit", "Object*", "::Zeq::Object*", {}},
        {"unit", "Object *", "::Zeq::Object*", {}},
        {"M", "LocalObject", "::Zeq::LocalObject", {}},
        {"M", "I", "::M::I", {}},
        {"M", "s", "::M::S", {"struct name `s' is capitalized inconsistently with its previous name: `::M::S'"}},
        {"unit",
         "m::s",
         "::M::S",
         {"struct name `m::s' is capitalized inconsistently with its previous name: `::M::S'"}},
        {"unit", "M", "", {"`M' is not a type"}},
        {"M", "K", "", {"`K' is not a type"}},
        {"M", "E", "", {"`E' is an exception, which cannot be used as a type"}},
        {"I", "Nope", "", {"`Nope' is not defined"}},
        {"M", "::Nope", "", {"`Nope' is not defined"}},
        {"M", "S::i", "", {"`S::i' is not a type"}},
        {"M", "::", "", {"`' is not defined"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TypeList found = from(c.from)->resolveType(c.name);
        if (c.found.empty())
        {
            EXPECT_TRUE(found.empty());
        }
        else
        {
            ASSERT_EQ(found.size(), 1u);
            EXPECT_EQ(found.front()->typeIdentifier(), c.found);
        }
        EXPECT_EQ(messages(), c.expected);

        from(c.from)->resolveType(c.name, false);
        EXPECT_EQ(messages(), Messages{}) << "nothing is reported without the report flag";
    }
}

TEST_F(LookupTest, BuiltinKeywordsMatchWithExactCase)
{
    EXPECT_TRUE(m->resolveType("Int", false).empty());
    EXPECT_TRUE(m->resolveType("object", false).empty());
    EXPECT_TRUE(unit->findByScopedName("::int").empty()) << "built-in types are never registered";
}

TEST_F(LookupTest, CaseSensitiveLookupDoesNotFold)
{
    make(false, true);
    build();
    EXPECT_TRUE(m->resolveType("s", false).empty());
    EXPECT_EQ(m->resolveType("s").size(), 0u);
    EXPECT_EQ(messages(), Messages{"`s' is not defined"});
    EXPECT_EQ(m->resolveType("S").size(), 1u);
}

TEST_F(LookupTest, ResolveNameAndException)
{
    ContainedList k = i->resolveName("K");
    ASSERT_EQ(k.size(), 1u);
    EXPECT_EQ(k.front()->scopedName(), "::M::K");
    EXPECT_TRUE(i->resolveName("I").front() == i->declaration()) << "definitions are found through declarations";
    EXPECT_EQ(m->resolveName("S::i").front()->kindName(), "data member") << "no type check for names";

    EXPECT_TRUE(i->resolveException("E") == e);
    EXPECT_TRUE(i->resolveException("::M::E") == e);
    EXPECT_EQ(messages(), Messages{});

    EXPECT_FALSE(i->resolveException("S"));
    EXPECT_EQ(messages(), Messages{"`S' is not an exception"});
    EXPECT_FALSE(i->resolveException("Nope"));
    EXPECT_EQ(messages(), Messages{"`Nope' is not defined"});
    EXPECT_FALSE(i->resolveException("Nope", false));
    EXPECT_FALSE(i->resolveException("S", false));
    EXPECT_EQ(messages(), Messages{});
}

TEST_F(LookupTest, CapitalizationIsReportedButStillResolves)
{
    ContainedList found = i->resolveName("k");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front()->scopedName(), "::M::K");
    EXPECT_EQ(messages(), Messages{"constant name `k' is capitalized inconsistently with its previous name: `::M::K'"});

    EXPECT_TRUE(m->resolveException("e") == e);
    EXPECT_EQ(messages(),
              Messages{"exception name `e' is capitalized inconsistently with its previous name: `::M::E'"});

    // A forward declaration and its definition: the definition is skipped,
    // the declaration reports.
    ModulePtr n = unit->addModule("N");
    n->addClassDecl("C", false, false);
    n->addClassDef("C", false, {}, false);
    messages();
    TypeList c = n->resolveType("c");
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(messages(), Messages{"class name `c' is capitalized inconsistently with its previous name: `::N::C'"});
}

// The search fails in every enclosing scope before the file level reports,
// once.
TEST_F(LookupTest, UnknownNameIsReportedOnceFromTheFileLevel)
{
    ContainerPtr deep = unit->addModule("A")
                            ->addModule("B")
                            ->addClassDef("C", true, {}, false)
                            ->addOperation("op", nullptr, OperationMode::Normal);
    EXPECT_TRUE(deep->resolveType("Nope").empty());
    EXPECT_TRUE(deep->resolveName("X::Nope").empty());
    EXPECT_EQ(messages(), (Messages{"`Nope' is not defined", "`X::Nope' is not defined"}));
    EXPECT_EQ(deep->resolveType("S", false).size(), 0u);
    EXPECT_EQ(deep->resolveType("M::S", false).size(), 1u);
}

TEST_F(LookupTest, InnerDefinitionHidesOuterOne)
{
    ModulePtr inner = m->addModule("Inner");
    StructPtr hidden = inner->addStruct("T", false);
    EXPECT_TRUE(inner->resolveType("T").front() == TypePtr(hidden));
    EXPECT_TRUE(m->resolveType("T").front() == TypePtr(t));
    EXPECT_TRUE(inner->resolveType("::T").front() == TypePtr(t));
}

// ----------------------------------------------------------------------
// A name keeps its meaning within a scope
// ----------------------------------------------------------------------

TEST_F(LookupTest, NameKeepsItsMeaningWithinAScope)
{
    // In module N, a name first meaning ::T and then a new N::T.
    ModulePtr n = unit->addModule("N");
    EXPECT_TRUE(n->checkMeaningUnchanged("T", nullptr));
    StructPtr local = n->addStruct("T", false);
    EXPECT_FALSE(n->checkMeaningUnchanged("T", local));
    EXPECT_EQ(messages(), Messages{"`T' has changed meaning"});

    EXPECT_FALSE(n->checkMeaningUnchanged("t", local)) << "keys fold case";
    EXPECT_EQ(messages(), Messages{"`t' has changed meaning"});
    EXPECT_TRUE(n->checkMeaningUnchanged("::T", nullptr)) << "absolute names introduce nothing";
    EXPECT_TRUE(n->checkMeaningUnchanged("::N::T", local));
    EXPECT_EQ(messages(), Messages{});
}

TEST_F(LookupTest, QualifiedNameRecordsItsFirstComponent)
{
    // M::S resolved to S stands for M; a later M that means the same module
    // is fine, one that means something else is not.
    EXPECT_TRUE(unit->checkMeaningUnchanged("M::S", s));
    EXPECT_TRUE(unit->checkMeaningUnchanged("M", m));
    EXPECT_TRUE(unit->checkMeaningUnchanged("M::I", i->declaration()));

    ModulePtr other = unit->addModule("Other");
    ModulePtr innerM = other->addModule("Inner");
    EXPECT_TRUE(other->checkMeaningUnchanged("M::S", s)) << "first use in Other";
    EXPECT_FALSE(other->checkMeaningUnchanged("M", innerM));
    EXPECT_EQ(messages(), Messages{"`M' has changed meaning"});

    // Without a definition, the first component is looked up quietly.
    EXPECT_TRUE(unit->checkMeaningUnchanged("T", nullptr));
    EXPECT_TRUE(unit->checkMeaningUnchanged("Nope", nullptr)) << "unresolvable names introduce nothing";
    EXPECT_TRUE(unit->checkMeaningUnchanged("Nope", nullptr));
    EXPECT_EQ(messages(), Messages{});
}

TEST_F(LookupTest, UsesAreRecordedInTheContainerTheyAreWrittenIn)
{
    // module N { struct U { T a; }; struct T {...}; }: the use of T inside U
    // is recorded in U, so the definition of N::T does not conflict with it.
    ModulePtr n = unit->addModule("N");
    StructPtr u = n->addStruct("U", false);
    EXPECT_TRUE(u->checkMeaningUnchanged("T", nullptr));
    EXPECT_TRUE(n->checkMeaningUnchanged("T", n->addStruct("T", false)));
    EXPECT_FALSE(u->checkMeaningUnchanged("T", n->resolveName("T").front()));
    EXPECT_EQ(messages(), Messages{"`T' has changed meaning"});
}

TEST_F(LookupTest, MeaningRuleNeverFiresWhenCaseSensitive)
{
    make(false, true);
    build();
    ModulePtr n = unit->addModule("N");
    EXPECT_TRUE(n->checkMeaningUnchanged("T", t));
    EXPECT_TRUE(n->checkMeaningUnchanged("T", n->addStruct("T", false)));
    EXPECT_EQ(messages(), Messages{});
}

} // namespace
