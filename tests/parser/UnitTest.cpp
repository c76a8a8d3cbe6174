// The Unit: registry, built-ins, tree-wide queries, recursive presence
// tests, destruction of the cyclic tree and the module creation rules.

#include "RuleFixture.h"
#include "parser/SyntaxTree.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace Morv;
using namespace std;

namespace
{

class UnitTest : public ::testing::Test
{
protected:
    void SetUp() override { make(false, false); }

    // A test may have destroyed and dropped the unit itself, hence the null check. Otherwise
    // destroy has to run here, because the nodes refer to each other in cycles and would outlive
    // the last handle.
    void TearDown() override
    {
        if (unit)
        {
            unit->destroy();
        }
    }

    // Can be called again inside a test to start over with other flags. The old unit is destroyed
    // before its handle is overwritten, since replacing the handle alone would leave its cyclic
    // tree alive.
    void make(bool allowReservedPrefix, bool caseSensitive)
    {
        if (unit)
        {
            unit->destroy();
        }
        // One stream serves every unit the fixture makes, so old text is removed here. Without
        // this, a check for empty output would see messages from an earlier round.
        diagnostics.str("");
        unit = Unit::create(allowReservedPrefix, caseSensitive);
        unit->setDiagnosticStream(diagnostics);
        unit->startParse("/w/a.zeq");
        unit->applyLineMarker("#line 1 \"/w/a.zeq\"");
        unit->advanceLine();
    }

    BuiltinPtr b(BuiltinKind k) { return unit->builtin(k); }

    UnitPtr unit;
    ostringstream diagnostics;
};

// Keeps the order and any duplicates of the list, so comparing the result also checks the order of
// the nodes.
vector<string> scopedNames(const ContainedList& l)
{
    vector<string> r;
    for (const ContainedPtr& c : l)
    {
        r.push_back(c->scopedName());
    }
    return r;
}

TEST_F(UnitTest, RegistryKeyFoldsCaseUnlessCaseSensitive)
{
    for (bool caseSensitive : {false, true})
    {
        make(false, caseSensitive);
        ModulePtr m = unit->addModule("M");
        StructPtr foo = m->addStruct("Foo", false);
        m->addSequence("foo", b(BuiltinKind::Int), {}, false);
        // Foo and foo share one key when case is folded, so a lookup finds the struct and the
        // sequence: 2. With case sensitivity they have separate keys and the exact spelling finds
        // only the struct: 1.
        const size_t expected = caseSensitive ? 1u : 2u;
        EXPECT_EQ(unit->findByScopedName("::M::Foo").size(), expected) << caseSensitive;
        // Neither the module nor the member is spelled this way, so a case sensitive unit finds
        // nothing, while folding still reaches both nodes.
        EXPECT_EQ(unit->findByScopedName("::m::FOO").size(), caseSensitive ? 0u : 2u);
        EXPECT_TRUE(unit->findByScopedName("::M::Foo").front() == foo) << "registry keeps construction order";
    }
}

// The registry starts small and grows as definitions come; after many
// growths every name is still found, in every spelling unless names are case
// sensitive, from the unit and from inside its container, and a name that
// only shares a prefix or a hash neighbourhood with others is not.
TEST_F(UnitTest, RegistryFindsEveryNameAfterGrowing)
{
    for (bool caseSensitive : {false, true})
    {
        make(false, caseSensitive);
        // Each round registers a module, a struct and a sequence under distinct names, which makes
        // 9000 keys per unit.
        const int count = 3000;
        vector<ModulePtr> modules;
        vector<StructPtr> structs;
        for (int i = 0; i < count; ++i)
        {
            ModulePtr m = unit->addModule("M" + to_string(i));
            structs.push_back(m->addStruct("S", false));
            m->addSequence("Seq", b(BuiltinKind::Int), {}, false);
            modules.push_back(m);
        }
        // Stops early if a rule complained, because the lookups below rely on every definition
        // having been accepted.
        ASSERT_TRUE(diagnostics.str().empty()) << diagnostics.str();
        for (int i = 0; i < count; ++i)
        {
            const string n = to_string(i);
            SCOPED_TRACE((caseSensitive ? "case sensitive, module " : "module ") + n);
            // Binding the result to a const reference is valid even when the call returns a
            // temporary, whose life is then extended to the end of this round.
            const ContainedList& exact = unit->findByScopedName("::M" + n + "::S");
            ASSERT_EQ(exact.size(), 1u);
            EXPECT_TRUE(exact.front() == structs[i]);
            EXPECT_EQ(unit->findByScopedName("::m" + n + "::s").size(), caseSensitive ? 0u : 1u);
            EXPECT_EQ(unit->findByScopedName("::M" + n + "::SEQ").size(), caseSensitive ? 0u : 1u);
            EXPECT_EQ(unit->findByScopedName("::M" + n + "::Seq").size(), 1u);
            // S2 extends the existing name S, and the next lookup ends in a bare separator after
            // an existing module. Neither may match by prefix.
            EXPECT_TRUE(unit->findByScopedName("::M" + n + "::S2").empty());
            EXPECT_TRUE(unit->findByScopedName("::M" + n + "::").empty());
            EXPECT_EQ(unit->findByScopedName("::M" + n).size(), 1u);

            // The relative name S exists in all 3000 modules, so the search has to start from this
            // module and return its own struct, not merely one with the right name.
            const TypeList found = modules[i]->resolveType("S", false);
            ASSERT_EQ(found.size(), 1u);
            EXPECT_TRUE(TypePtr(structs[i]) == found.front());
        }
        // The modules are numbered 0 to 2999, so M3000 is the first name that was not made.
        EXPECT_TRUE(unit->findByScopedName("::M" + to_string(count) + "::S").empty());
    }
}

TEST_F(UnitTest, ReopenedModuleAddsNodesToOneEntry)
{
    ModulePtr first = unit->addModule("M");
    ModulePtr second = unit->addModule("M");
    ModulePtr third = unit->addModule("M");
    // Reopening makes a new node each time instead of returning the earlier one. All three stay in
    // the unit's contents and are found together under a single name.
    EXPECT_FALSE(first == second);
    EXPECT_EQ(unit->findByScopedName("::m").size(), 3u);
    EXPECT_EQ(unit->contents().size(), 3u);
    EXPECT_TRUE(diagnostics.str().empty());
}

TEST_F(UnitTest, FindByScopedNameReturnsACopy)
{
    unit->addModule("M");
    ContainedList found = unit->findByScopedName("::M");
    // Emptying the caller's list must leave the registry entry intact, which the second lookup
    // confirms.
    found.clear();
    EXPECT_EQ(unit->findByScopedName("::M").size(), 1u);
    EXPECT_TRUE(unit->findByScopedName("::Nope").empty());
}

TEST_F(UnitTest, OneBuiltinNodePerKind)
{
    BuiltinPtr i = b(BuiltinKind::Int);
    EXPECT_TRUE(b(BuiltinKind::Int) == i);
    EXPECT_FALSE(b(BuiltinKind::Long) == i);
    EXPECT_TRUE(i->unit() == unit);
    EXPECT_TRUE(unit->findByScopedName("::int").empty()) << "built-ins are not registered";
}

// Asking for a built-in is enough to make the unit count it as used, so the bare calls to b below
// are the actual test steps and their results can be dropped.
TEST_F(UnitTest, NeedsProxySupport)
{
    ModulePtr m = unit->addModule("M");
    m->addClassDef("L", true, {}, true);
    m->addClassDecl("LD", false, true);
    EXPECT_FALSE(unit->needsProxySupport()) << "local interfaces only";
    b(BuiltinKind::Object);
    EXPECT_FALSE(unit->needsProxySupport());
    b(BuiltinKind::ObjectProxy);
    EXPECT_TRUE(unit->needsProxySupport());

    // Starts over because the proxy built-in stays with the old unit and would hide the effect of
    // the class declaration. A non-local declaration without a definition is sufficient.
    make(false, false);
    unit->addModule("M")->addClassDecl("I", true, false);
    EXPECT_TRUE(unit->needsProxySupport());
}

TEST_F(UnitTest, HasNonLocalTypes)
{
    struct Case
    {
        const char* what;
        // A plain function pointer accepts only lambdas without captures, so the unit and the
        // module are passed in as arguments.
        void (*build)(const UnitPtr&, const ModulePtr&);
        bool expected;
    } cases[] = {
        {"nothing", [](const UnitPtr&, const ModulePtr&) {}, false},
        {"local types only",
         [](const UnitPtr& u, const ModulePtr& m)
         {
             m->addStruct("S", true);
             m->addSequence("Q", u->builtin(BuiltinKind::Int), {}, true);
             m->addException("E", nullptr, true);
             m->addClassDef("C", false, {}, true);
             // A constant takes no local flag. It must not make the unit non-local by itself.
             m->addConst("K", u->builtin(BuiltinKind::Int), {}, nullptr, "1", "1");
         },
         false},
        {"non-local enumeration", [](const UnitPtr&, const ModulePtr& m) { m->addEnum("E", false); }, true},
        {"non-local exception", [](const UnitPtr&, const ModulePtr& m) { m->addException("E", nullptr, false); }, true},
        {"non-local class declaration", [](const UnitPtr&, const ModulePtr& m) { m->addClassDecl("C", false, false); },
         true},
        {"Object", [](const UnitPtr& u, const ModulePtr&) { u->builtin(BuiltinKind::Object); }, true},
        {"Object*", [](const UnitPtr& u, const ModulePtr&) { u->builtin(BuiltinKind::ObjectProxy); }, true},
        {"other built-ins",
         [](const UnitPtr& u, const ModulePtr&)
         {
             u->builtin(BuiltinKind::String);
             u->builtin(BuiltinKind::LocalObject);
         },
         false},
    };
    for (const Case& c : cases)
    {
        // Each row needs its own unit, since one non-local type or built-in left from an earlier
        // row would turn every later answer to true.
        make(false, false);
        c.build(unit, unit->addModule("M"));
        EXPECT_EQ(unit->hasNonLocalTypes(), c.expected) << c.what;
    }
}

TEST_F(UnitTest, RecursivePresenceTests)
{
    // The definitions go two modules deep, so the queries on the unit can find them only by
    // descending through Outer into Inner.
    ModulePtr outer = unit->addModule("Outer");
    ModulePtr inner = outer->addModule("Inner");
    EXPECT_FALSE(unit->containsClassDef());
    EXPECT_FALSE(unit->containsNonLocalClassDef());

    // A local class satisfies the general queries but not the non-local ones. The same tree is
    // then extended step by step, so each later check depends on what was added before it.
    inner->addClassDef("L", false, {}, true);
    EXPECT_TRUE(unit->containsClassDef());
    EXPECT_TRUE(unit->containsClassDecl()) << "the declaration made with the definition";
    EXPECT_FALSE(unit->containsNonLocalClassDef());
    EXPECT_FALSE(unit->containsNonLocalClassDecl());
    EXPECT_TRUE(unit->containsConcreteClassDef());

    ClassDefPtr c = inner->addClassDef("C", false, {}, false);
    EXPECT_TRUE(unit->containsNonLocalClassDef());
    EXPECT_TRUE(unit->containsNonLocalClassDecl());
    EXPECT_FALSE(unit->containsNonLocalException());

    OperationPtr op = c->addOperation("op", nullptr, OperationMode::Normal);
    op->addParameter("p", b(BuiltinKind::Int), false)->setMetadata({"ami"});
    EXPECT_TRUE(unit->containsMetadata("ami")) << "found on a parameter inside an operation";
    // Metadata is compared as a whole string, so am does not match the stored ami.
    EXPECT_FALSE(unit->containsMetadata("am"));
    EXPECT_TRUE(outer->containsMetadata("ami"));
    EXPECT_FALSE(c->containsMetadata("other"));

    inner->addException("X", nullptr, true);
    EXPECT_FALSE(unit->containsNonLocalException());
    // The only non-local exception sits in a second top-level module, so the search must go on
    // after the first module yields nothing.
    ExceptionPtr e = unit->addModule("Later")->addException("E", nullptr, false);
    EXPECT_TRUE(unit->containsNonLocalException());
}

TEST_F(UnitTest, ConcreteClassTestSkipsAbstractClasses)
{
    ModulePtr m = unit->addModule("M");
    m->addClassDef("I", true, {}, false);
    // Not declared as an interface, yet it counts as abstract once it has an operation of its own.
    // D, which has none, is what finally makes the query true.
    ClassDefPtr withOp = m->addClassDef("C", false, {}, false);
    withOp->addOperation("op", nullptr, OperationMode::Normal);
    EXPECT_TRUE(unit->containsClassDef());
    EXPECT_FALSE(unit->containsConcreteClassDef());
    m->addClassDef("D", false, {}, false);
    EXPECT_TRUE(unit->containsConcreteClassDef());
}

TEST_F(UnitTest, ClassesListsDirectDefinitionsOnly)
{
    ModulePtr m = unit->addModule("M");
    m->addClassDecl("F", false, false);
    m->addClassDef("A", false, {}, false);
    m->addModule("N")->addClassDef("Deep", false, {}, false);
    m->addClassDef("B", true, {}, false);
    // The expected list leaves out the declaration F and the nested class Deep, but includes B,
    // which is an interface. The order is that of construction.
    ClassDefList defs = m->classes();
    ContainedList asContained(defs.begin(), defs.end());
    EXPECT_EQ(scopedNames(asContained), (vector<string>{"::M::A", "::M::B"}));
}

// The tree is full of cycles; after destroy, dropping the last outside
// handle must free every node. Every node made while a definition context
// is active holds that context, so its count tells whether any node is
// still alive (the sanitizer build reports anything that leaks as well).
TEST_F(UnitTest, DestroyFreesTheWholeTree)
{
    ModulePtr m = unit->addModule("M");
    ClassDeclPtr fwd = m->addClassDecl("I", true, false);
    ClassDefPtr i = m->addClassDef("I", true, {}, false);
    OperationPtr op = i->addOperation("op", new Proxy(fwd), OperationMode::Normal);
    ExceptionPtr base = m->addException("Base", nullptr, false);
    ExceptionPtr derived = m->addException("Derived", base, false);
    op->setThrowsList({derived});
    op->addParameter("p", b(BuiltinKind::Object), true);
    EnumPtr e = m->addEnum("E", false);
    EnumeratorPtr enumeratorA = m->addEnumerator("A");
    e->setEnumerators({enumeratorA, m->addEnumerator("B")});
    StructPtr s = m->addStruct("S", false);
    s->addDataMember("e", e);
    m->addSequence("Q", s, {}, false);
    m->addDictionary("D", b(BuiltinKind::String), {}, i->declaration(), {}, false);
    ASSERT_TRUE(m->addConst("K", e, {}, enumeratorA, "A", "A"));
    // This handle and the others below have to be cleared before the final count. One that stays
    // would keep its node alive, and with it that node's hold on the definition context.
    enumeratorA = nullptr;
    // Links the rules add: bases, names introduced into scopes, a
    // declaration in a later opening linked to the definition.
    ClassDefPtr j = m->addClassDef("J", true, {i}, false);
    ASSERT_TRUE(j);
    j->checkMeaningUnchanged("I", i->declaration());
    j->checkMeaningUnchanged("M::I", i->declaration()); // J now holds its own module
    m->checkMeaningUnchanged("J", j);
    ASSERT_TRUE(unit->addModule("M")->addClassDecl("J", true, false)->definition() == j);
    j = nullptr;
    // Leaves a container open on purpose, so that destroy also has to let go of the active
    // container; the check after it expects null.
    unit->openContainer(m);

    DefinitionContextPtr context = unit->activeDefinitionContext();
    ASSERT_TRUE(context);
    // Used only in the failure message, to show how many holders there were before the tree was
    // freed.
    const int before = context->__getRef();

    m = nullptr;
    fwd = nullptr;
    i = nullptr;
    op = nullptr;
    base = nullptr;
    derived = nullptr;
    e = nullptr;
    s = nullptr;

    // Destroy breaks the cycles while the unit itself lives on through this handle, which is why
    // it can still be queried on the next two lines. Dropping the handle afterwards also makes
    // TearDown skip its own call.
    unit->destroy();
    EXPECT_EQ(unit->activeContainer(), nullptr);
    EXPECT_EQ(unit->activeDefinitionContext(), nullptr);
    unit = nullptr;
    // The remaining reference is the local context handle. A higher count means that at least one
    // holder survived.
    EXPECT_EQ(context->__getRef(), 1) << "nodes still alive; the count was " << before;
}

// Long chains of types that refer to the one before (sequences of
// sequences, dictionaries of dictionaries, classes derived from classes,
// exceptions derived from exceptions, structures holding structures) must be
// freed without one nested call per link.
TEST_F(UnitTest, DestroyFreesLongChainsWithoutNesting)
{
    ModulePtr m = unit->addModule("M");
    TypePtr sequence = b(BuiltinKind::Int);
    TypePtr dictionary = b(BuiltinKind::Int);
    TypePtr structure = b(BuiltinKind::Int);
    ClassDefPtr derived;
    ExceptionPtr exception;
    for (int i = 0; i < MorvTest::longChain; ++i)
    {
        const string n = to_string(i);
        sequence = m->addSequence("Q" + n, sequence, {}, false);
        // The previous dictionary serves as both key and value, so each link of this chain is held
        // twice by its successor.
        dictionary = m->addDictionary("D" + n, dictionary, {}, dictionary, {}, false, NodeOrigin::Placeholder);
        // In the first round there is no previous class, so the base list is left empty instead of
        // holding a null handle.
        derived = m->addClassDef("C" + n, false, derived ? ClassDefList{derived} : ClassDefList{}, false);
        exception = m->addException("E" + n, exception, false);
        StructPtr s = m->addStruct("S" + n, false);
        s->addDataMember("m", structure);
        structure = s;
    }
    // A rejected definition would break a chain and weaken the test, so no message at all is
    // accepted here.
    ASSERT_EQ(diagnostics.str(), "");
    DefinitionContextPtr context = unit->activeDefinitionContext();
    // Releases the local ends of the chains while the unit still owns the tree. The freeing is
    // thereby left to the callback below.
    m = nullptr;
    sequence = dictionary = structure = nullptr;
    derived = nullptr;
    exception = nullptr;

    MorvTest::onSmallStack(
        [this]
        {
            // Both steps belong inside the callback, since nodes may be freed by destroy itself or
            // only when the last handle to the unit goes.
            unit->destroy();
            unit = nullptr;
        });
    EXPECT_FALSE(unit);
    EXPECT_EQ(context->__getRef(), 1) << "nodes still alive";
}

TEST_F(UnitTest, DestroyAfterAFinishedParseAlsoFreesTheTree)
{
    // The nodes are reached through temporaries that end with this statement, so there are no
    // local handles to clear before the count.
    unit->addModule("M")->addStruct("S", false)->addDataMember("x", b(BuiltinKind::Int));
    DefinitionContextPtr context = unit->activeDefinitionContext();
    EXPECT_EQ(unit->finishParse(0), 0);
    unit->destroy();
    unit = nullptr;
    EXPECT_EQ(context->__getRef(), 1);
}

// ----------------------------------------------------------------------
// Modules
// ----------------------------------------------------------------------

struct ModuleCase
{
    const char* what;
    bool allowReservedPrefix;
    bool caseSensitive;
    // Returns the result of the last addModule, which is null when that module was refused.
    ModulePtr (*build)(const UnitPtr&);
    bool made; // whether the last addModule made a module
    string messages;
};

// Does not build on UnitTest, because the two flags passed to Unit::create differ from row to row.
class ModuleRulesTest : public ::testing::TestWithParam<ModuleCase>
{
};

TEST_P(ModuleRulesTest, ReportsAndResult)
{
    const ModuleCase& c = GetParam();
    UnitPtr unit = Unit::create(c.allowReservedPrefix, c.caseSensitive);
    ostringstream out;
    unit->setDiagnosticStream(out);
    unit->startParse("/w/a.zeq");
    unit->applyLineMarker("#line 1 \"/w/a.zeq\"");
    unit->advanceLine();
    // The returned handle is a temporary and is gone before destroy runs. Both checks are
    // non-fatal, so destroy is reached even when a row fails.
    EXPECT_EQ(bool(c.build(unit)), c.made);
    EXPECT_EQ(out.str(), c.messages);
    unit->destroy();
}

// Messages are compared in full, including file, line and final newline; an empty string means
// that nothing may be reported. The reserved prefix is quoted as the user spelled it, so zEQ is
// named instead of Zeq.
const ModuleCase moduleCases[] = {
    {"nested same name", false, false, [](const UnitPtr& u) { return u->addModule("M")->addModule("M"); }, false,
     "/w/a.zeq:1: module name `M' must differ from the name of its immediately enclosing module\n"},
    {"nested differing in case", false, false, [](const UnitPtr& u) { return u->addModule("M")->addModule("m"); },
     false,
     "/w/a.zeq:1: module name `m' cannot differ only in capitalization from its immediately enclosing module "
     "name `M'\n"},
    {"nested differing in case, case sensitive", false, true,
     [](const UnitPtr& u) { return u->addModule("M")->addModule("m"); }, true, ""},
    {"same name as an outer module", false, false,
     [](const UnitPtr& u)
     {
         ModulePtr a = u->addModule("A");
         u->advanceLine();
         return a->addModule("B")->addModule("A");
     },
     false,
     "/w/a.zeq:2: module name `A' must differ from the name of enclosing module `A' (first defined at "
     "/w/a.zeq:1)\n"},
    {"outer module differing in case", false, false,
     [](const UnitPtr& u) { return u->addModule("A")->addModule("B")->addModule("a"); }, false,
     "/w/a.zeq:1: module name `a' cannot differ only in capitalization from enclosing module `A' (first defined "
     "at /w/a.zeq:1)\n"},
    {"reopened any number of times", false, false,
     [](const UnitPtr& u)
     {
         ModulePtr m;
         for (int i = 0; i < 4; ++i)
         {
             m = u->addModule("M");
         }
         return m;
     },
     true, ""},
    {"reopened with another capitalization", false, false,
     [](const UnitPtr& u)
     {
         u->addModule("M");
         return u->addModule("m");
     },
     false, "/w/a.zeq:1: module `m' is capitalized inconsistently with its previous name: `M'\n"},
    {"reopened with another capitalization, case sensitive", false, true,
     [](const UnitPtr& u)
     {
         // With case sensitivity M and m are unrelated names, so the second call makes a separate
         // module without a message.
         u->addModule("M");
         return u->addModule("m");
     },
     true, ""},
    {"redefinition of another kind", false, false,
     [](const UnitPtr& u)
     {
         // The struct is made in one opening of M and the module is attempted in another, so the
         // conflict has to be found across all openings, not just in the contents of the current
         // one.
         u->addModule("M")->addStruct("S", false);
         return u->addModule("M")->addModule("S");
     },
     false, "/w/a.zeq:1: redefinition of struct `S' as module\n"},
    {"another kind differing in case", false, false,
     [](const UnitPtr& u)
     {
         u->addModule("M")->addStruct("S", false);
         return u->addModule("M")->addModule("s");
     },
     false, "/w/a.zeq:1: module `s' differs only in capitalization from struct name `S'\n"},
    {"reserved prefix", false, false, [](const UnitPtr& u) { return u->addModule("ZeqThing"); }, true,
     "/w/a.zeq:1: illegal identifier `ZeqThing': `Zeq' prefix is reserved\n"},
    {"reserved prefix in any case", false, false, [](const UnitPtr& u) { return u->addModule("zEQ"); }, true,
     "/w/a.zeq:1: illegal identifier `zEQ': `zEQ' prefix is reserved\n"},
    {"reserved prefix allowed", true, false, [](const UnitPtr& u) { return u->addModule("ZeqThing"); }, true, ""},
    {"two letters are never checked", false, false, [](const UnitPtr& u) { return u->addModule("Ze"); }, true, ""},
    {"reserved prefix in an included file", false, false,
     [](const UnitPtr& u)
     {
         // The marker switches the current file away from the one given to startParse. The prefix
         // that is reported in the top-level file passes silently here.
         u->applyLineMarker("#line 1 \"/w/inc.zeq\"");
         return u->addModule("ZeqThing");
     },
     true, ""},
};

// Each row runs as a test of its own, so one failing rule does not keep the others from being
// checked.
INSTANTIATE_TEST_SUITE_P(Unit, ModuleRulesTest, ::testing::ValuesIn(moduleCases));

TEST_F(UnitTest, FailedModuleIsNotMade)
{
    ModulePtr m = unit->addModule("M");
    // A refused module yields a null handle, is not left behind in the contents of its parent and
    // adds exactly one to the error count.
    EXPECT_FALSE(m->addModule("M"));
    EXPECT_TRUE(m->contents().empty());
    EXPECT_EQ(unit->errorCount(), 1);
}

} // namespace
