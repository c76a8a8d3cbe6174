// Classes, interfaces and their bases: the base checks made when a class or
// interface is defined, and the inheritance queries.

#include "RuleFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Morv;
using namespace MorvTest;
using namespace std;

namespace
{

// module M { interface Base { void f(); }; interface A extends Base { void fa(); };
//            interface B extends Base { void fb(); }; class C implements A, B {}; };
class InheritanceTest : public RuleFixture
{
protected:
    // Builds the diamond that the tests share. A base has to exist before a class can name it, so
    // Base comes first and C last. The closing assertion also drains the message list, so each
    // test starts with none pending and can compare against exact lists.
    void SetUp() override
    {
        RuleFixture::SetUp();
        m = unit->addModule("M");
        base = define("Base", true, {}, {"f"});
        a = define("A", true, {base}, {"fa"});
        bb = define("B", true, {base}, {"fb"});
        c = define("C", false, {a, bb}, {});
        ASSERT_EQ(messages(), Messages{});
    }

    // Goes through the same addClassDef call that runs the base checks, so any complaint about the
    // bases lands in messages(). Operations are added only afterwards: the base checks see what
    // the bases declare, never the new definition's own operations. Returns null when addClassDef
    // does.
    ClassDefPtr define(const string& name, bool isInterface, const ClassDefList& bases,
                       const vector<string>& operations, bool isLocal = false)
    {
        ClassDefPtr def = m->addClassDef(name, isInterface, bases, isLocal);
        if (def)
        {
            for (const string& op : operations)
            {
                // The null return type stands for void.
                def->addOperation(op, nullptr, OperationMode::Normal);
            }
        }
        return def;
    }

    ModulePtr m;
    ClassDefPtr base, a, bb, c;
};

TEST_F(InheritanceTest, AllBaseClassesAreSortedAndUnique)
{
    // C reaches Base through both A and B, yet it is listed once. The order is by scoped name, so
    // ::M::B precedes ::M::Base. baseClasses() gives the direct bases alone, and a definition is
    // not among its own bases.
    EXPECT_EQ(scopedNamesOf(c->allBaseClasses()), (vector<string>{"::M::A", "::M::B", "::M::Base"}));
    EXPECT_EQ(scopedNamesOf(c->baseClasses()), (vector<string>{"::M::A", "::M::B"}));
    EXPECT_TRUE(base->allBaseClasses().empty());
}

TEST_F(InheritanceTest, AllOperationsAreGroupedByDefiningClass)
{
    // Added in reverse alphabetical order on purpose: allOperations() sorts by scoped name and
    // gives y before z, while operations() keeps the order of declaration, z before y.
    c->addOperation("z", nullptr, OperationMode::Normal);
    c->addOperation("y", nullptr, OperationMode::Normal);
    EXPECT_EQ(scopedNamesOf(c->allOperations()),
              (vector<string>{"::M::A::fa", "::M::B::fb", "::M::Base::f", "::M::C::y", "::M::C::z"}));
    EXPECT_EQ(scopedNamesOf(c->operations()), (vector<string>{"::M::C::z", "::M::C::y"}));
}

TEST_F(InheritanceTest, DataMembersComeFromTheClassChainOnly)
{
    ClassDefPtr root = define("Root", false, {}, {});
    root->addDataMember("r", b(BuiltinKind::Int));
    // Mid has a base class and an interface. Its members come out base first, Root::r before
    // Mid::m, and A adds nothing to the list.
    ClassDefPtr mid = define("Mid", false, {root, a}, {});
    mid->addDataMember("m", b(BuiltinKind::Int));
    // Here the first base is an interface, so there is no base class to inherit members from and
    // only Leaf's own member is expected.
    ClassDefPtr viaInterface = define("Leaf", false, {a}, {});
    viaInterface->addDataMember("l", b(BuiltinKind::Int));

    EXPECT_EQ(scopedNamesOf(mid->allDataMembers()), (vector<string>{"::M::Root::r", "::M::Mid::m"}));
    EXPECT_EQ(scopedNamesOf(viaInterface->allDataMembers()), (vector<string>{"::M::Leaf::l"}));
    EXPECT_TRUE(root->hasDataMembers());
    EXPECT_FALSE(root->hasOperations());
}

TEST_F(InheritanceTest, Abstractness)
{
    ClassDefPtr plain = define("Plain", false, {}, {});
    ClassDefPtr derivedPlain = define("DerivedPlain", false, {plain}, {});
    ClassDefPtr withOp = define("WithOp", false, {}, {"op"});
    ClassDefPtr derivedWithOp = define("DerivedWithOp", false, {withOp}, {});
    ClassDefPtr single = define("Single", false, {a}, {});
    ClassDefPtr classAndInterface = define("Two", false, {plain, a}, {});
    // A class counts as abstract through an operation of its own (WithOp), an inherited one
    // (DerivedWithOp), or bases that are interfaces with operations (C, Single, Two). Plain and
    // DerivedPlain have neither operations nor interfaces anywhere above them, so they alone are
    // concrete.
    struct Case
    {
        ClassDefPtr def;
        bool abstract;
    } cases[] = {{base, true},          {c, true},      {plain, false},           {derivedPlain, false}, {withOp, true},
                 {derivedWithOp, true}, {single, true}, {classAndInterface, true}};
    for (const Case& k : cases)
    {
        EXPECT_EQ(k.def->isAbstract(), k.abstract) << k.def->name();
    }
}

// Each interface extends the two before it, so there are exponentially
// many paths to the first ones; every query must visit each base once.
TEST_F(InheritanceTest, LatticeOfSharedBases)
{
    vector<ClassDefPtr> chain{define("L0", true, {}, {"op0"}), define("L1", true, {}, {"op1"})};
    // The number of paths down to L1 grows like the Fibonacci numbers: one from L2, two from L3,
    // three from L4, and more than six trillion from L63. A walk that follows every path would
    // never finish.
    for (int i = 2; i < 64; ++i)
    {
        const string n = to_string(i);
        chain.push_back(define("L" + n, true, {chain[i - 1], chain[i - 2]}, {"op" + n}));
    }
    const ClassDefPtr& top = chain.back();
    // The top is L63, with L0 to L62 above it: 63 bases, and 64 operations once its own op63 is
    // counted.
    EXPECT_EQ(top->allBaseClasses().size(), 63u);
    EXPECT_EQ(top->allOperations().size(), 64u);
    EXPECT_TRUE(top->isAbstract());
    // The clash lies at the far end of the lattice, so addOperation has to search all inherited
    // operations before it refuses and returns null. Since messages() was not read before this,
    // the single expected message also shows that building the lattice reported nothing.
    EXPECT_FALSE(top->addOperation("op0", nullptr, OperationMode::Normal));
    EXPECT_EQ(messages(), Messages{"operation `op0' is already defined as an operation in a base interface or class"});
    ClassDef::checkBases("N", true, false, {top, chain[10]}, unit);
    EXPECT_EQ(messages(), Messages{}) << "the second base is reached through the first as well";
}

// Operations inherited under one name along unrelated paths are ambiguous;
// the same operation reached along several paths is not.
TEST_F(InheritanceTest, AmbiguousOperationsFromUnrelatedBases)
{
    ClassDefPtr x = define("X", true, {}, {"f"});
    ClassDefPtr y = define("Y", true, {}, {"f"});
    ClassDefPtr z = define("Z", true, {}, {"f", "g"});
    ClassDefPtr upper = define("Upper", true, {}, {"F"});
    ClassDefPtr withG = define("WithG", true, {}, {"g"});
    ClassDefPtr viaSecondBase = define("ViaSecond", true, {base, withG}, {});
    ClassDefPtr plainClass = define("PlainClass", false, {}, {"f"});
    ClassDefPtr withAB = define("WithAB", true, {}, {"a", "b"});
    ClassDefPtr withB = define("WithB", true, {}, {"b"});
    ClassDefPtr withA = define("WithA", true, {}, {"a"});
    // Discards whatever the definitions above reported, so the first case starts from an empty
    // list.
    messages();

    // Begins with the quote that closes the operation name, so each row only has to supply the
    // text up to that name.
    const string same = "' from two or more unrelated base interfaces";
    // Some rows depend on how bases are split into paths. ViaSecond gives two, Base and then
    // WithG, so against Z the clash on f is reported before the one on g. With WithAB, WithB and
    // WithA, the pair WithAB/WithB is compared before WithAB/WithA, so b is reported before a.
    // Names are remembered with case folded: after f and F clash, the f of Y stays silent.
    struct Case
    {
        const char* what;
        ClassDefList bases;
        Messages expected;
    } cases[] = {
        {"two bases with f", {x, y}, {"ambiguous multiple inheritance: `N' inherits operation `f" + same}},
        {"reported once however many bases repeat it",
         {x, y, z},
         {"ambiguous multiple inheritance: `N' inherits operation `f" + same}},
        {"diamond", {a, bb}, {}},
        {"base and a class derived from it", {base, a}, {}},
        {"base class and interface",
         {plainClass, x},
         {"ambiguous multiple inheritance: `N' inherits operation `f" + same}},
        {"second base of a base starts a path of its own",
         {viaSecondBase, z},
         {"ambiguous multiple inheritance: `N' inherits operation `f" + same,
          "ambiguous multiple inheritance: `N' inherits operation `g" + same}},
        {"differ only in capitalization",
         {x, upper},
         {"ambiguous multiple inheritance: `N' inherits operations `f' and `F', which differ only in "
          "capitalization, from unrelated base interfaces"}},
        {"a name reported in another spelling is not reported again",
         {x, upper, y},
         {"ambiguous multiple inheritance: `N' inherits operations `f' and `F', which differ only in "
          "capitalization, from unrelated base interfaces"}},
        {"reports follow the pairs of paths, then the names within a pair",
         {withAB, withB, withA},
         {"ambiguous multiple inheritance: `N' inherits operation `b" + same,
          "ambiguous multiple inheritance: `N' inherits operation `a" + same}},
        {"one base", {x}, {}},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        // Runs the checks on their own, without defining N, so every case can reuse the name.
        ClassDef::checkBases("N", true, false, k.bases, unit);
        EXPECT_EQ(messages(), k.expected);
    }
}

// Chains of bases far longer than anyone writes must not be walked by one
// nested call per link.
TEST_F(InheritanceTest, LongChainsOfBasesAreWalkedInLoops)
{
    // Each of the three chains keeps what the queries look for at its far end: operation f in I0,
    // member x in K0 and an Object member in E0. A walk that stops early therefore gives a wrong
    // answer.
    ClassDefPtr lastInterface = define("I0", true, {}, {"f"});
    ClassDefPtr lastClass = define("K0", false, {}, {});
    lastClass->addDataMember("x", b(BuiltinKind::Int));
    ExceptionPtr lastException = m->addException("E0", nullptr, false, NodeOrigin::Real);
    lastException->addDataMember("o", b(BuiltinKind::Object));
    for (int i = 1; i < longChain; ++i)
    {
        const string n = to_string(i);
        lastInterface = define("I" + n, true, {lastInterface}, {});
        lastClass = define("K" + n, false, {lastClass}, {});
        lastException = m->addException("E" + n, lastException, false, NodeOrigin::Real);
    }
    // Unrelated to the chain and repeating f, so the ambiguity shows up only if the check gets all
    // the way to I0.
    ClassDefPtr other = define("J", true, {}, {"f"});
    ASSERT_EQ(messages(), Messages{});

    // Both flags start as the opposite of what is expected below, so a query that never ran would
    // fail the test.
    bool abstract = true;
    bool carries = false;
    vector<string> classMembers, exceptionMembers;
    // With little stack available, one nested call per link would overflow it. The lambda only
    // stores results, and the expectations are checked once it has returned.
    onSmallStack(
        [&]
        {
            ClassDef::checkBases("N", true, false, {lastInterface, other}, unit);
            abstract = lastClass->isAbstract();
            classMembers = scopedNamesOf(lastClass->allDataMembers());
            exceptionMembers = scopedNamesOf(lastException->allDataMembers());
            carries = lastException->carriesClasses();
        });
    EXPECT_EQ(messages(), Messages{"ambiguous multiple inheritance: `N' inherits operation `f' from two or more "
                                   "unrelated base interfaces"});
    EXPECT_FALSE(abstract);
    EXPECT_EQ(classMembers, vector<string>{"::M::K0::x"});
    EXPECT_EQ(exceptionMembers, vector<string>{"::M::E0::o"});
    EXPECT_TRUE(carries);
}

TEST_F(InheritanceTest, CaseSensitiveBasesMayDifferInCapitalization)
{
    make(false, true);
    // define() adds to m, so m must point to a module of the unit as it is after make(). The
    // handles from SetUp belong to the earlier hierarchy and are not used here.
    m = unit->addModule("M");
    ClassDefPtr lower = define("X", true, {}, {"f"});
    ClassDefPtr upper = define("Y", true, {}, {"F"});
    // With case folding, the same pair f and F is reported as differing only in capitalization;
    // here they are simply two operations.
    EXPECT_TRUE(define("N", true, {lower, upper}, {}));
    EXPECT_EQ(messages(), Messages{});
}

TEST_F(InheritanceTest, AmbiguousClassIsStillDefined)
{
    ClassDefPtr x = define("X", true, {}, {"f"});
    ClassDefPtr y = define("Y", true, {}, {"f"});
    // An ambiguity is reported but does not stop the definition: N is returned with both bases, in
    // the order given.
    ClassDefPtr n = define("N", true, {x, y}, {});
    ASSERT_TRUE(n);
    EXPECT_EQ(scopedNamesOf(n->baseClasses()), (vector<string>{"::M::X", "::M::Y"}));
    EXPECT_EQ(messages().size(), 1u);
}

TEST_F(InheritanceTest, BasesMustAgreeInLocality)
{
    ClassDefPtr localInterface = define("L", true, {}, {}, true);
    ClassDefPtr localClass = define("LC", false, {}, {}, true);
    ClassDefPtr plainClass = define("PC", false, {}, {});
    messages();
    // The derived type and each base must be both local or both non-local. Every offending base
    // gets its own message, in base order, and the wording follows the kind of that base: LC is
    // called a base class and L a base interface. The last two rows agree in locality and report
    // nothing.
    struct Case
    {
        bool isInterface, isLocal;
        ClassDefList bases;
        Messages expected;
    } cases[] = {
        {true, false, {localInterface}, {"non-local interface `N' cannot have local base interface `L'"}},
        {true, true, {a}, {"local interface `N' cannot have non-local base interface `A'"}},
        {false,
         false,
         {localClass, localInterface},
         {"non-local class `N' cannot have local base class `LC'",
          "non-local class `N' cannot have local base interface `L'"}},
        {false, true, {plainClass}, {"local class `N' cannot have non-local base class `PC'"}},
        {true, true, {localInterface}, {}},
        {false, false, {plainClass, a}, {}},
    };
    for (const Case& k : cases)
    {
        ClassDef::checkBases("N", k.isInterface, k.isLocal, k.bases, unit);
        EXPECT_EQ(messages(), k.expected);
    }
}

} // namespace
