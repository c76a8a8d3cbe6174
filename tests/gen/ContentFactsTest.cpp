// The table of what the unit and each module hold: every answer is the one
// of the container's own recursive query, whichever container is asked
// first, for the unit and for every module at any depth.

#include "gen/ContentFacts.h"
#include "common/TreeFixture.h"

#include <string>
#include <vector>

using namespace Morv;
using namespace MorvTest;
using namespace std;

namespace
{

struct FactsCase
{
    const char* name;
    const char* text;
};

void PrintTo(const FactsCase& c, ostream* os)
{
    *os << c.name;
}

class ContentFactsAnswers : public TreeFixture, public ::testing::WithParamInterface<FactsCase>
{
protected:
    // The unit and its modules at every depth, outermost first.
    vector<const Container*> containers()
    {
        vector<const Container*> r{unit.get()};
        for (size_t i = 0; i < r.size(); ++i)
        {
            for (const ContainedPtr& c : r[i]->contents())
            {
                if (ModulePtr m = ModulePtr::dynamicCast(c))
                {
                    r.push_back(m.get());
                }
            }
        }
        return r;
    }

    static void expectSame(const ContentFacts& f, const Container* c, const string& where)
    {
        EXPECT_EQ(f.classDecl, c->containsClassDecl()) << where;
        EXPECT_EQ(f.nonLocalClassDecl, c->containsNonLocalClassDecl()) << where;
        EXPECT_EQ(f.classDef, c->containsClassDef()) << where;
        EXPECT_EQ(f.nonLocalClassDef, c->containsNonLocalClassDef()) << where;
        EXPECT_EQ(f.concreteClassDef, c->containsConcreteClassDef()) << where;
        EXPECT_EQ(f.nonLocalException, c->containsNonLocalException()) << where;
        EXPECT_EQ(f.amiMetadata, c->containsMetadata("ami")) << where;
    }
};

TEST_P(ContentFactsAnswers, AsTheRecursiveQueries)
{
    parse(GetParam().text);
    const vector<const Container*> all = containers();

    // Outermost first: inner modules are answered from the walk of the unit.
    ContentFactsTable outerFirst;
    for (size_t i = 0; i < all.size(); ++i)
    {
        expectSame(outerFirst.of(all[i]), all[i], "outer first, container " + to_string(i));
    }
    // Innermost first: the unit's walk reuses what its modules answered.
    ContentFactsTable innerFirst;
    for (size_t i = all.size(); i-- > 0;)
    {
        expectSame(innerFirst.of(all[i]), all[i], "inner first, container " + to_string(i));
    }
}

const FactsCase factsCases[] = {
    {"Empty", "module M {};\n"},
    {"TypesOnly", "module M { struct S { int x; }; sequence<int> L; enum E { a, b }; };\n"},
    {"LocalExceptionOnly", "module M { local exception X {}; };\n"},
    {"NonLocalExceptionDeep", "module A { module B { exception X { int c; }; }; module C { struct S { int x; }; }; };\n"},
    {"LocalClassDeclaredOnly", "module M { local class C; };\n"},
    {"InterfaceIsAbstract", "module M { interface I { void f(); }; };\n"},
    {"ConcreteClassBesideLocalInterface",
     "module M { local interface L { void f(); }; module N { class C { int x; }; }; };\n"},
    {"AbstractClassOnly", "module M { class C { void f(); }; };\n"},
    {"AmiOnAnOperation", "module M { module N { interface I { [\"ami\"] void f(); }; }; module O {}; };\n"},
    {"AmiOnAnInterface", "module M { [\"ami\"] interface I { void f(); }; };\n"},
    {"EverythingSomewhere",
     "module A { class C; exception X {}; };\n"
     "module B { module D { [\"ami\"] class E { int x; void f(); }; class F { int y; }; }; };\n"
     "module A { local class G { int z; }; };\n"},
};

INSTANTIATE_TEST_SUITE_P(Schemas, ContentFactsAnswers, ::testing::ValuesIn(factsCases),
                         [](const ::testing::TestParamInfo<FactsCase>& i) { return string(i.param.name); });

} // namespace
