// Creating container-level definitions: matches and redefinitions, the
// reserved prefix, enclosing module names, module scope, class and
// interface agreement, shared forward declarations and placeholders.

#include "RuleFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Morv;
using namespace MorvTest;
using namespace std;

namespace
{

// One definition made after some earlier ones; made tells whether the last
// add operation returned a node.
struct RuleCase
{
    const char* what;
    bool caseSensitive;
    function<bool(const UnitPtr&)> build;
    bool made;
    Messages expected;
};

void PrintTo(const RuleCase& c, ostream* os)
{
    *os << c.what;
}

class NameRulesTest : public RuleFixture, public ::testing::WithParamInterface<RuleCase>
{
};

TEST_P(NameRulesTest, ReportsAndResult)
{
    const RuleCase& c = GetParam();
    make(false, c.caseSensitive);
    EXPECT_EQ(c.build(unit), c.made);
    EXPECT_EQ(messages(), c.expected);
    EXPECT_EQ(unit->errorCount(), static_cast<int>(c.expected.size()));
}

string nameOf(const RuleCase& c)
{
    string s;
    for (const char* p = c.what; *p; ++p)
    {
        s += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    }
    return s;
}

ModulePtr mod(const UnitPtr& u)
{
    return u->addModule("M");
}

TypePtr intType(const UnitPtr& u)
{
    return u->builtin(BuiltinKind::Int);
}

const RuleCase redefinitionCases[] = {
    {"class after class",
     false,
     [](const UnitPtr& u)
     {
         mod(u)->addClassDef("C", false, {}, false);
         return bool(mod(u)->addClassDef("C", false, {}, false));
     },
     false,
     {"redefinition of class `C'"}},
    {"interface after struct",
     false,
     [](const UnitPtr& u)
     {
         mod(u)->addStruct("S", false);
         return bool(mod(u)->addClassDef("S", true, {}, false));
     },
     false,
     {"redefinition of struct `S' as interface"}},
    {"interface definition differing in case from an interface",
     false,
     [](const UnitPtr& u)
     {
         mod(u)->addClassDef("I", true, {}, false);
         return bool(mod(u)->addClassDef("i", true, {}, false));
     },
     false,
     {"interface definition `i' is capitalized inconsistently with its previous name: `I'"}},
    {"class definition differing in case from a struct",
     false,
     [](const UnitPtr& u)
     {
         mod(u)->addStruct("S", false);
         return bool(mod(u)->addClassDef("s", false, {}, false));
     },
     false,
     {"class definition `s' differs only in capitalization from struct name `S'"}},
    {"class definition differing in case, case sensitive",
     true,
     [](const UnitPtr& u)
     {
         mod(u)->addStruct("S", false);
         return bool(mod(u)->addClassDef("s", false, {}, false));
     },
     true,
     {}},
    {"forward declaration of a struct name",
     false,
     [](const UnitPtr& u)
     {
         mod(u)->addStruct("S", false);
         return bool(mod(u)->addClassDecl("S", true, false));
     },
     false,
     {"declaration of already defined `S' as interface"}},
    {"forward declaration differing in case goes on",
     false,
     [](const UnitPtr& u)
     {
         mod(u)->addStruct("S", false);
         return bool(mod(u)->addClassDecl("s", true, false));
     },
     true,
     {"class declaration `s' differs only in capitalization from struct name `S'"}},
    {"sequence after struct",
     false,
     [](const UnitPtr& u)
     {
         ModulePtr m = mod(u);
         m->addStruct("S", false);
         return bool(m->addSequence("S", intType(u), {}, false));
     },
     true,
     {"redefinition of struct `S' as sequence"}},
    {"sequence differing in case from struct",
     false,
     [](const UnitPtr& u)
     {
         ModulePtr m = mod(u);
         m->addStruct("S", false);
         return bool(m->addSequence("s", intType(u), {}, false));
     },
     true,
     {"sequence `s' differs only in capitalization from struct `S'"}},
    {"exception after exception",
     false,
     [](const UnitPtr& u)
     {
         mod(u)->addException("E", nullptr, false);
         return bool(mod(u)->addException("E", nullptr, false));
     },
     true,
     {"redefinition of exception `E' as exception"}},
    {"struct after module",
     false,
     [](const UnitPtr& u)
     {
         mod(u)->addModule("N");
         return bool(mod(u)->addStruct("N", false));
     },
     true,
     {"redefinition of module `N' as struct"}},
    {"dictionary after enumeration",
     false,
     [](const UnitPtr& u)
     {
         ModulePtr m = mod(u);
         m->addEnum("D", false);
         return bool(m->addDictionary("D", intType(u), {}, intType(u), {}, false));
     },
     true,
     {"redefinition of enumeration `D' as dictionary"}},
    {"enumeration after interface",
     false,
     [](const UnitPtr& u)
     {
         ModulePtr m = mod(u);
         m->addClassDef("I", true, {}, false);
         return bool(m->addEnum("I", false));
     },
     true,
     {"redefinition of interface `I' as enumeration"}},
    {"enumerator named like a constant",
     false,
     [](const UnitPtr& u)
     {
         ModulePtr m = mod(u);
         m->addConst("X", intType(u), {}, u->builtin(BuiltinKind::Long), "1", "1");
         return bool(m->addEnumerator("X"));
     },
     true,
     {"redefinition of constant `X' as enumerator"}},
    {"constant differing in case from an enumerator",
     false,
     [](const UnitPtr& u)
     {
         ModulePtr m = mod(u);
         m->addEnumerator("red");
         return bool(m->addConst("Red", intType(u), {}, u->builtin(BuiltinKind::Long), "1", "1"));
     },
     true,
     {"constant `Red' differs only in capitalization from enumerator `red'"}},
    {"different spellings are different names when case sensitive",
     true,
     [](const UnitPtr& u)
     {
         ModulePtr m = mod(u);
         m->addStruct("S", false);
         return bool(m->addSequence("s", intType(u), {}, false));
     },
     true,
     {}},
    {"same name in another module",
     false,
     [](const UnitPtr& u)
     {
         mod(u)->addStruct("S", false);
         return bool(u->addModule("N")->addStruct("S", false));
     },
     true,
     {}},
};

INSTANTIATE_TEST_SUITE_P(Redefinition, NameRulesTest, ::testing::ValuesIn(redefinitionCases),
                         [](const ::testing::TestParamInfo<RuleCase>& i) { return nameOf(i.param); });

const RuleCase classAgreementCases[] = {
    {"class after interface declaration",
     false,
     [](const UnitPtr& u)
     {
         mod(u)->addClassDecl("I", true, false);
         return bool(mod(u)->addClassDef("I", false, {}, false));
     },
     false,
     {"class `I' was declared as interface"}},
    {"interface after class declaration",
     false,
     [](const UnitPtr& u)
     {
         mod(u)->addClassDecl("C", false, false);
         return bool(mod(u)->addClassDef("C", true, {}, false));
     },
     false,
     {"interface `C' was declared as class"}},
    {"non-local after local declaration",
     false,
     [](const UnitPtr& u)
     {
         mod(u)->addClassDecl("I", true, true);
         return bool(mod(u)->addClassDef("I", true, {}, false));
     },
     false,
     {"non-local `I' was declared local"}},
    {"local after non-local declaration",
     false,
     [](const UnitPtr& u)
     {
         mod(u)->addClassDecl("I", true, false);
         return bool(mod(u)->addClassDef("I", true, {}, true));
     },
     false,
     {"local `I' was declared non-local"}},
    {"interface declaration after class definition",
     false,
     [](const UnitPtr& u)
     {
         mod(u)->addClassDef("C", false, {}, false);
         return bool(mod(u)->addClassDecl("C", true, false));
     },
     false,
     {"interface `C' was defined as class"}},
    {"local declaration after non-local definition",
     false,
     [](const UnitPtr& u)
     {
         mod(u)->addClassDef("I", true, {}, false);
         return bool(mod(u)->addClassDecl("I", true, true));
     },
     false,
     {"local `I' was defined non-local"}},
    {"kind is judged before locality",
     false,
     [](const UnitPtr& u)
     {
         mod(u)->addClassDecl("I", true, true);
         return bool(mod(u)->addClassDef("I", false, {}, false));
     },
     false,
     {"class `I' was declared as interface"}},
    {"agreeing declaration and definition",
     false,
     [](const UnitPtr& u)
     {
         mod(u)->addClassDecl("I", true, true);
         mod(u)->addClassDecl("I", true, true);
         return bool(mod(u)->addClassDef("I", true, {}, true));
     },
     true,
     {}},
};

INSTANTIATE_TEST_SUITE_P(ClassAgreement, NameRulesTest, ::testing::ValuesIn(classAgreementCases),
                         [](const ::testing::TestParamInfo<RuleCase>& i) { return nameOf(i.param); });

const RuleCase moduleScopeCases[] = {
    {"struct at file level is made",
     false,
     [](const UnitPtr& u) { return bool(u->addStruct("S", false)); },
     true,
     {"`S': a structure can be defined only at module scope"}},
    {"enumeration at file level is made",
     false,
     [](const UnitPtr& u) { return bool(u->addEnum("E", false)); },
     true,
     {"`E': an enumeration can be defined only at module scope"}},
    {"exception at file level is made",
     false,
     [](const UnitPtr& u) { return bool(u->addException("E", nullptr, false)); },
     true,
     {"`E': an exception can be defined only at module scope"}},
    {"sequence at file level is made",
     false,
     [](const UnitPtr& u) { return bool(u->addSequence("Q", intType(u), {}, false)); },
     true,
     {"`Q': a sequence can be defined only at module scope"}},
    {"dictionary at file level is made",
     false,
     [](const UnitPtr& u) { return bool(u->addDictionary("D", intType(u), {}, intType(u), {}, false)); },
     true,
     {"`D': a dictionary can be defined only at module scope"}},
    {"constant at file level is made",
     false,
     [](const UnitPtr& u) { return bool(u->addConst("K", intType(u), {}, u->builtin(BuiltinKind::Long), "1", "1")); },
     true,
     {"`K': a constant can be defined only at module scope"}},
    {"interface at file level is refused",
     false,
     [](const UnitPtr& u) { return bool(u->addClassDef("I", true, {}, false)); },
     false,
     {"`I': an interface can be defined only at module scope"}},
    {"class declaration at file level is refused",
     false,
     [](const UnitPtr& u) { return bool(u->addClassDecl("C", false, false)); },
     false,
     {"`C': a class can be defined only at module scope"}},
    {"enumerator at file level answers to its enumeration",
     false,
     [](const UnitPtr& u) { return bool(u->addEnumerator("A")); },
     true,
     {}},
    {"placeholder at file level is not judged",
     false,
     [](const UnitPtr& u)
     {
         return u->addStruct("S", false, NodeOrigin::Placeholder) && u->addEnum("E", false, NodeOrigin::Placeholder) &&
                u->addException("X", nullptr, false, NodeOrigin::Placeholder) &&
                u->addConst("K", u->builtin(BuiltinKind::Object), {}, nullptr, "", "", NodeOrigin::Placeholder);
     },
     true,
     {}},
    {"module at file level", false, [](const UnitPtr& u) { return bool(u->addModule("N")); }, true, {}},
};

INSTANTIATE_TEST_SUITE_P(ModuleScope, NameRulesTest, ::testing::ValuesIn(moduleScopeCases),
                         [](const ::testing::TestParamInfo<RuleCase>& i) { return nameOf(i.param); });

const RuleCase enclosingModuleCases[] = {
    {"struct named like its module is made",
     false,
     [](const UnitPtr& u) { return bool(mod(u)->addStruct("M", false)); },
     true,
     {"structure name `M' must differ from the name of its immediately enclosing module"}},
    {"interface named like its module is refused",
     false,
     [](const UnitPtr& u) { return bool(mod(u)->addClassDef("M", true, {}, false)); },
     false,
     {"interface name `M' must differ from the name of its immediately enclosing module"}},
    {"class declaration differing in case from its module is refused",
     false,
     [](const UnitPtr& u) { return bool(mod(u)->addClassDecl("m", false, false)); },
     false,
     {"class name `m' cannot differ only in capitalization from its immediately enclosing module name `M'"}},
    {"the lowered name is reported",
     false,
     [](const UnitPtr& u) { return bool(u->addModule("aBC")->addEnum("Abc", false)); },
     true,
     {"enumeration name `abc' cannot differ only in capitalization from its immediately enclosing module name "
      "`aBC'"}},
    {"outer module differing in case",
     false,
     [](const UnitPtr& u)
     {
         ModulePtr a = u->addModule("A");
         u->advanceLine();
         u->advanceLine();
         return bool(a->addModule("B")->addStruct("a", false));
     },
     true,
     {"structure name `a' cannot differ only in capitalization from enclosing module `A' (first defined at "
      "/work/r/a.zeq:1)"}},
    {"outer module of the same name",
     false,
     [](const UnitPtr& u) { return bool(u->addModule("A")->addModule("B")->addException("A", nullptr, false)); },
     true,
     {"exception name `A' must differ from the name of enclosing module `A' (first defined at /work/r/a.zeq:1)"}},
    {"the opening that encloses the definition is named",
     false,
     [](const UnitPtr& u)
     {
         u->addModule("A")->addModule("B");
         for (int i = 0; i < 4; ++i)
         {
             u->advanceLine();
         }
         return bool(
             u->addModule("A")->addModule("B")->addConst("A", intType(u), {}, u->builtin(BuiltinKind::Long), "1", "1"));
     },
     true,
     {"constant name `A' must differ from the name of enclosing module `A' (first defined at /work/r/a.zeq:5)"}},
    {"enumerator named like its module",
     false,
     [](const UnitPtr& u) { return bool(mod(u)->addEnumerator("M")); },
     true,
     {"enumerator name `M' must differ from the name of its immediately enclosing module"}},
    {"capitalization allowed when case sensitive",
     true,
     [](const UnitPtr& u)
     {
         return mod(u)->addModule("m") && u->addModule("N")->addClassDef("n", true, {}, false) &&
                u->addModule("A")->addModule("B")->addStruct("a", false);
     },
     true,
     {}},
    {"class named like its module is still refused when case sensitive",
     true,
     [](const UnitPtr& u) { return bool(mod(u)->addClassDef("M", false, {}, false)); },
     false,
     {"class name `M' must differ from the name of its immediately enclosing module"}},
};

INSTANTIATE_TEST_SUITE_P(EnclosingModule, NameRulesTest, ::testing::ValuesIn(enclosingModuleCases),
                         [](const ::testing::TestParamInfo<RuleCase>& i) { return nameOf(i.param); });

const RuleCase localCases[] = {
    {"non-local exception with local base is made",
     false,
     [](const UnitPtr& u)
     {
         ExceptionPtr base = mod(u)->addException("Base", nullptr, true);
         return bool(mod(u)->addException("E", base, false));
     },
     true,
     {"non-local exception `E' cannot have local base exception `Base'"}},
    {"placeholder exception with local base is judged too",
     false,
     [](const UnitPtr& u)
     {
         ExceptionPtr base = mod(u)->addException("Base", nullptr, true);
         return bool(mod(u)->addException("E", base, false, NodeOrigin::Placeholder));
     },
     true,
     {"non-local exception `E' cannot have local base exception `Base'"}},
    {"local exception with local base",
     false,
     [](const UnitPtr& u)
     {
         ExceptionPtr base = mod(u)->addException("Base", nullptr, true);
         return bool(mod(u)->addException("E", base, true));
     },
     true,
     {}},
    {"non-local sequence of a local type",
     false,
     [](const UnitPtr& u) { return bool(mod(u)->addSequence("Q", u->builtin(BuiltinKind::LocalObject), {}, false)); },
     true,
     {"non-local sequence `Q' cannot have local element type"}},
    {"local sequence of a local interface",
     false,
     [](const UnitPtr& u)
     {
         ClassDeclPtr l = mod(u)->addClassDecl("L", true, true);
         return bool(mod(u)->addSequence("Q", l, {}, true));
     },
     true,
     {}},
    {"non-local dictionary with local key and value",
     false,
     [](const UnitPtr& u)
     {
         EnumPtr e = mod(u)->addEnum("E", true);
         return bool(mod(u)->addDictionary("D", e, {}, u->builtin(BuiltinKind::LocalObject), {}, false));
     },
     true,
     {"non-local dictionary `D' cannot have local key type", "non-local dictionary `D' cannot have local value type"}},
    {"local dictionary with local key and value",
     false,
     [](const UnitPtr& u)
     {
         EnumPtr e = mod(u)->addEnum("E", true);
         return bool(mod(u)->addDictionary("D", e, {}, u->builtin(BuiltinKind::LocalObject), {}, true));
     },
     true,
     {}},
};

INSTANTIATE_TEST_SUITE_P(Local, NameRulesTest, ::testing::ValuesIn(localCases),
                         [](const ::testing::TestParamInfo<RuleCase>& i) { return nameOf(i.param); });

class DefinitionTest : public RuleFixture
{
};

// ----------------------------------------------------------------------
// The reserved prefix
// ----------------------------------------------------------------------

TEST_F(DefinitionTest, ReservedPrefixIsReportedByEveryAddOperation)
{
    ModulePtr m = unit->addModule("M");
    ASSERT_TRUE(m->addClassDef("ZeqThing", false, {}, false)) << "the prefix rule only reports";
    EXPECT_EQ(messages(), Messages(2, "illegal identifier `ZeqThing': `Zeq' prefix is reserved"))
        << "once by the definition, once by the declaration it makes";

    struct Case
    {
        function<bool()> add;
        string name;
    } cases[] = {
        {[&] { return bool(m->addStruct("zeqS", false)); }, "zeqS"},
        {[&] { return bool(m->addException("ZEQE", nullptr, false)); }, "ZEQE"},
        {[&] { return bool(m->addEnum("Zeqx", false)); }, "Zeqx"},
        {[&] { return bool(m->addEnumerator("zEqA")); }, "zEqA"},
        {[&] { return bool(m->addSequence("zeq", b(BuiltinKind::Int), {}, false)); }, "zeq"},
        {[&] { return bool(m->addClassDecl("ZeqI", true, false)); }, "ZeqI"},
        {[&] { return bool(m->addStruct("T", false)->addDataMember("zeqMember", b(BuiltinKind::Int))); }, "zeqMember"},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(c.add()) << c.name;
        EXPECT_EQ(messages(),
                  Messages{"illegal identifier `" + c.name + "': `" + c.name.substr(0, 3) + "' prefix is reserved"});
    }

    EXPECT_TRUE(m->addStruct("Ze", false));
    EXPECT_TRUE(m->addStruct("Zebra", false));
    EXPECT_EQ(messages(), Messages{}) << "two letters are never checked; other names pass";
}

TEST_F(DefinitionTest, ReservedPrefixAppliesOnlyToTheTranslatedFile)
{
    enterIncludedFile();
    EXPECT_TRUE(unit->addModule("M")->addClassDef("ZeqThing", false, {}, false));
    EXPECT_EQ(messages(), Messages{});

    make(true, false);
    EXPECT_TRUE(unit->addModule("M")->addClassDef("ZeqThing", false, {}, false));
    EXPECT_EQ(messages(), Messages{}) << "allowed by the switch";
}

// ----------------------------------------------------------------------
// Declarations and definitions of classes and interfaces
// ----------------------------------------------------------------------

TEST_F(DefinitionTest, RepeatedForwardDeclarationsShareOneNode)
{
    ModulePtr m = unit->addModule("M");
    ClassDeclPtr first = m->addClassDecl("C", false, false);
    ClassDeclPtr second = m->addClassDecl("C", false, false);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first == second);
    EXPECT_EQ(m->contents().size(), 1u);
    EXPECT_FALSE(first->definition());

    ClassDefPtr def = m->addClassDef("C", false, {}, false);
    ASSERT_TRUE(def);
    EXPECT_TRUE(def->declaration() == first) << "the definition's declaration is the forward one of its scope";
    EXPECT_TRUE(first->definition() == def);
    EXPECT_TRUE(m->addClassDecl("C", false, false) == first) << "a declaration after the definition, too";
    EXPECT_EQ(m->contents().size(), 2u);
    EXPECT_EQ(messages(), Messages{});
}

TEST_F(DefinitionTest, DefinitionLinksDeclarationsOfEveryOpening)
{
    ClassDeclPtr early = unit->addModule("M")->addClassDecl("I", true, false);
    ModulePtr reopened = unit->addModule("M");
    ClassDefPtr def = reopened->addClassDef("I", true, {}, false);
    ASSERT_TRUE(def);
    EXPECT_TRUE(early->definition() == def);
    ClassDeclPtr own = def->declaration();
    ASSERT_TRUE(own);
    EXPECT_FALSE(own == early) << "each opening holds its own declaration";
    EXPECT_TRUE(own->definition() == def);
    EXPECT_TRUE(own->container() == ContainerPtr(reopened));

    ClassDeclPtr late = unit->addModule("M")->addClassDecl("I", true, false);
    ASSERT_TRUE(late);
    EXPECT_TRUE(late->definition() == def) << "a later declaration learns of the definition";
    EXPECT_EQ(messages(), Messages{});
}

TEST_F(DefinitionTest, RefusedDefinitionsAreNotMade)
{
    ModulePtr m = unit->addModule("M");
    m->addStruct("S", false);
    const size_t before = m->contents().size();
    EXPECT_FALSE(m->addClassDef("S", false, {}, false));
    EXPECT_FALSE(m->addClassDecl("S", false, false));
    EXPECT_EQ(m->contents().size(), before);
    EXPECT_EQ(unit->findByScopedName("::M::S").size(), 1u) << "nothing registered either";
}

TEST_F(DefinitionTest, DefinitionMadeInSpiteOfAnErrorIsAppendedAndRegistered)
{
    ModulePtr m = unit->addModule("M");
    m->addStruct("S", false);
    SequencePtr q = m->addSequence("S", b(BuiltinKind::Int), {}, false);
    ASSERT_TRUE(q);
    EXPECT_TRUE(m->contents().back() == q);
    EXPECT_EQ(unit->findByScopedName("::M::S").size(), 2u);
    EXPECT_EQ(unit->errorCount(), 1);
}

} // namespace
