// Operations, parameters, data members and throws lists: clashes with
// earlier and inherited names, the container's own name, locality, the
// order of in and out parameters, duplicate exceptions, and dictionary keys.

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

// module M {
//     interface A { void f(); };
//     class Base { int x; void g(); };
//     local interface L {};
//     exception Root { int r; }; exception Mid extends Root { int m; };
// };
class MemberTest : public RuleFixture
{
protected:
    void SetUp() override
    {
        RuleFixture::SetUp();
        build();
    }

public:
    // The tables below build on the fixture from outside it.
    void build()
    {
        m = unit->addModule("M");
        a = m->addClassDef("A", true, {}, false);
        a->addOperation("f", nullptr, OperationMode::Normal);
        base = m->addClassDef("Base", false, {}, false);
        base->addDataMember("x", b(BuiltinKind::Int));
        base->addOperation("g", nullptr, OperationMode::Normal);
        local = m->addClassDef("L", true, {}, true);
        root = m->addException("Root", nullptr, false);
        root->addDataMember("r", b(BuiltinKind::Int));
        mid = m->addException("Mid", root, false);
        mid->addDataMember("m", b(BuiltinKind::Int));
        ASSERT_EQ(messages(), Messages{});
    }

    TypePtr localType() { return local->declaration(); }
    TypePtr intType() { return b(BuiltinKind::Int); }

    ModulePtr m;
    ClassDefPtr a, base, local;
    ExceptionPtr root, mid;
};

// One member added after some earlier ones; made tells whether the last
// add operation returned a node.
struct MemberCase
{
    const char* what;
    function<bool(MemberTest&)> add;
    bool made;
    Messages expected;
};

void PrintTo(const MemberCase& c, ostream* os)
{
    *os << c.what;
}

class MemberRulesTest : public MemberTest, public ::testing::WithParamInterface<MemberCase>
{
};

TEST_P(MemberRulesTest, ReportsAndResult)
{
    const MemberCase& c = GetParam();
    EXPECT_EQ(c.add(*this), c.made);
    EXPECT_EQ(messages(), c.expected);
}

const MemberCase operationCases[] = {
    {"second spelling of an operation is refused with both reports",
     [](MemberTest& t)
     {
         ClassDefPtr i = t.m->addClassDef("I", true, {}, false);
         i->addOperation("f", nullptr, OperationMode::Normal);
         return bool(i->addOperation("F", nullptr, OperationMode::Normal));
     },
     false,
     {"operation `F' differs only in capitalization from operation `f'",
      "redefinition of operation `f' as operation `F'"}},
    {"operation named like a data member of the class",
     [](MemberTest& t)
     {
         ClassDefPtr c = t.m->addClassDef("C", false, {}, false);
         c->addDataMember("x", t.intType());
         return bool(c->addOperation("x", nullptr, OperationMode::Normal));
     },
     false,
     {"redefinition of data member `x' as operation `x'"}},
    {"operation named like its interface",
     [](MemberTest& t) { return bool(t.m->addClassDef("I", true, {}, false)->addOperation("I", nullptr, {})); },
     false,
     {"interface name `I' cannot be used as operation name"}},
    {"operation named like its class",
     [](MemberTest& t) { return bool(t.m->addClassDef("C", false, {}, false)->addOperation("C", nullptr, {})); },
     false,
     {"class name `C' cannot be used as operation name"}},
    {"operation differing in case from its interface",
     [](MemberTest& t) { return bool(t.m->addClassDef("I", true, {}, false)->addOperation("i", nullptr, {})); },
     true,
     {"operation `i' differs only in capitalization from enclosing interface name `I'"}},
    {"operation inherited from a base interface",
     [](MemberTest& t) { return bool(t.m->addClassDef("B", true, {t.a}, false)->addOperation("f", nullptr, {})); },
     false,
     {"operation `f' is already defined as an operation in a base interface or class"}},
    {"operation inherited through two levels",
     [](MemberTest& t)
     {
         ClassDefPtr b = t.m->addClassDef("B", true, {t.a}, false);
         return bool(t.m->addClassDef("C", true, {b}, false)->addOperation("f", nullptr, {}));
     },
     false,
     {"operation `f' is already defined as an operation in a base interface or class"}},
    {"operation named like an inherited data member",
     [](MemberTest& t) { return bool(t.m->addClassDef("D", false, {t.base}, false)->addOperation("x", nullptr, {})); },
     false,
     {"operation `x' is already defined as a data member in a base interface or class"}},
    {"operation differing in case from an inherited data member",
     [](MemberTest& t) { return bool(t.m->addClassDef("D", false, {t.base}, false)->addOperation("X", nullptr, {})); },
     true,
     {"operation `X' differs only in capitalization from data member `x', which is defined in a base "
      "interface or class"}},
    {"operation differing in case from one inherited through two levels",
     [](MemberTest& t)
     {
         ClassDefPtr b = t.m->addClassDef("B", true, {t.a}, false);
         return bool(t.m->addClassDef("C", true, {b}, false)->addOperation("F", nullptr, {}));
     },
     true,
     {"operation `F' differs only in capitalization from operation `f', which is defined in a base "
      "interface or class"}},
    {"data member two classes up, through an interface base",
     [](MemberTest& t)
     {
         ClassDefPtr d = t.m->addClassDef("D", false, {t.base}, false);
         return bool(t.m->addClassDef("E", false, {d, t.a}, false)->addOperation("x", nullptr, {}));
     },
     false,
     {"operation `x' is already defined as a data member in a base interface or class"}},
    {"name given elsewhere but not in any base",
     [](MemberTest& t)
     {
         t.m->addClassDef("Other", true, {}, false)->addOperation("h", nullptr, {});
         ClassDefPtr d = t.m->addClassDef("D", false, {t.base}, false);
         return bool(t.m->addClassDef("E", true, {t.a}, false)->addOperation("h", nullptr, {})) &&
                bool(d->addOperation("H", nullptr, {}));
     },
     true,
     {}},
    {"operation of a later base",
     [](MemberTest& t) {
         return bool(t.m->addClassDef("D", false, {t.base, t.a}, false)->addOperation("f", nullptr, {}));
     },
     false,
     {"operation `f' is already defined as an operation in a base interface or class"}},
    {"local return type in a non-local interface",
     [](MemberTest& t) { return bool(t.m->addClassDef("I", true, {}, false)->addOperation("op", t.localType(), {})); },
     true,
     {"non-local interface `I' cannot have operation `op' with local return type"}},
    {"local return type in a local interface",
     [](MemberTest& t) { return bool(t.m->addClassDef("I", true, {}, true)->addOperation("op", t.localType(), {})); },
     true,
     {}},
};

INSTANTIATE_TEST_SUITE_P(Operation, MemberRulesTest, ::testing::ValuesIn(operationCases));

const MemberCase classMemberCases[] = {
    {"data member after data member",
     [](MemberTest& t)
     {
         ClassDefPtr c = t.m->addClassDef("C", false, {}, false);
         c->addDataMember("x", t.intType());
         return bool(c->addDataMember("x", t.intType()));
     },
     false,
     {"redefinition of data member `x' as data member `x'"}},
    {"data member named like an operation",
     [](MemberTest& t)
     {
         ClassDefPtr c = t.m->addClassDef("C", false, {}, false);
         c->addOperation("f", nullptr, {});
         return bool(c->addDataMember("f", t.intType()));
     },
     false,
     {"redefinition of operation `f' as data member `f'"}},
    {"second spelling of a data member goes on",
     [](MemberTest& t)
     {
         ClassDefPtr c = t.m->addClassDef("C", false, {}, false);
         c->addDataMember("x", t.intType());
         return bool(c->addDataMember("X", t.intType()));
     },
     true,
     {"data member `X' differs only in capitalization from data member `x'"}},
    {"data member named like its class",
     [](MemberTest& t) { return bool(t.m->addClassDef("C", false, {}, false)->addDataMember("C", t.intType())); },
     false,
     {"class name `C' cannot be used as data member name"}},
    {"data member differing in case from its class",
     [](MemberTest& t) { return bool(t.m->addClassDef("C", false, {}, false)->addDataMember("c", t.intType())); },
     true,
     {"data member `c' differs only in capitalization from enclosing class name `C'"}},
    {"inherited data member",
     [](MemberTest& t) { return bool(t.m->addClassDef("D", false, {t.base}, false)->addDataMember("x", t.intType())); },
     false,
     {"data member `x' is already defined as a data member in a base interface or class"}},
    {"data member named like an inherited operation",
     [](MemberTest& t) {
         return bool(t.m->addClassDef("D", false, {t.base, t.a}, false)->addDataMember("f", t.intType()));
     },
     false,
     {"data member `f' is already defined as an operation in a base interface or class"}},
    {"data member differing in case from an inherited operation",
     [](MemberTest& t) { return bool(t.m->addClassDef("D", false, {t.base}, false)->addDataMember("G", t.intType())); },
     true,
     {"data member `G' differs only in capitalization from operation `g', which is defined in a base "
      "interface or class"}},
    {"local member of a non-local class",
     [](MemberTest& t) { return bool(t.m->addClassDef("C", false, {}, false)->addDataMember("m", t.localType())); },
     true,
     {"non-local class `C' cannot contain local member `m'"}},
    {"local member of a local class",
     [](MemberTest& t) { return bool(t.m->addClassDef("C", false, {}, true)->addDataMember("m", t.localType())); },
     true,
     {}},
};

INSTANTIATE_TEST_SUITE_P(ClassMember, MemberRulesTest, ::testing::ValuesIn(classMemberCases));

const MemberCase exceptionMemberCases[] = {
    {"exception member after exception member",
     [](MemberTest& t)
     {
         ExceptionPtr e = t.m->addException("E", nullptr, false);
         e->addDataMember("a", t.intType());
         return bool(e->addDataMember("a", t.intType()));
     },
     false,
     {"redefinition of exception member `a'"}},
    {"second spelling of an exception member goes on",
     [](MemberTest& t)
     {
         ExceptionPtr e = t.m->addException("E", nullptr, false);
         e->addDataMember("a", t.intType());
         return bool(e->addDataMember("A", t.intType()));
     },
     true,
     {"exception member `A' differs only in capitalization from exception member `a'"}},
    {"exception member named like its exception",
     [](MemberTest& t) { return bool(t.m->addException("E", nullptr, false)->addDataMember("E", t.intType())); },
     false,
     {"exception name `E' cannot be used as exception member name"}},
    {"exception member differing in case from its exception",
     [](MemberTest& t) { return bool(t.m->addException("E", nullptr, false)->addDataMember("e", t.intType())); },
     true,
     {"exception member `e' differs only in capitalization from enclosing exception name `E'"}},
    {"member of the direct base",
     [](MemberTest& t) { return bool(t.m->addException("Leaf", t.mid, false)->addDataMember("m", t.intType())); },
     false,
     {"exception member `m' is already defined in a base exception"}},
    {"member of the root of the chain",
     [](MemberTest& t) { return bool(t.m->addException("Leaf", t.mid, false)->addDataMember("r", t.intType())); },
     false,
     {"exception member `r' is already defined in a base exception"}},
    {"member differing in case from an inherited one",
     [](MemberTest& t) { return bool(t.m->addException("Leaf", t.mid, false)->addDataMember("R", t.intType())); },
     true,
     {"exception member `R' differs only in capitalization from exception member `r', which is defined in a "
      "base exception"}},
    {"local member of a non-local exception",
     [](MemberTest& t) { return bool(t.m->addException("E", nullptr, false)->addDataMember("l", t.localType())); },
     true,
     {"non-local exception `E' cannot contain local member `l'"}},
};

INSTANTIATE_TEST_SUITE_P(ExceptionMember, MemberRulesTest, ::testing::ValuesIn(exceptionMemberCases));

const MemberCase structMemberCases[] = {
    {"struct member after struct member",
     [](MemberTest& t)
     {
         StructPtr s = t.m->addStruct("S", false);
         s->addDataMember("a", t.intType());
         return bool(s->addDataMember("a", t.intType()));
     },
     false,
     {"redefinition of struct member `a'"}},
    {"second spelling of a struct member goes on",
     [](MemberTest& t)
     {
         StructPtr s = t.m->addStruct("S", false);
         s->addDataMember("a", t.intType());
         return bool(s->addDataMember("A", t.intType()));
     },
     true,
     {"member `A' differs only in capitalization from member `a'"}},
    {"struct member named like its struct",
     [](MemberTest& t) { return bool(t.m->addStruct("S", false)->addDataMember("S", t.intType())); },
     false,
     {"struct name `S' cannot be used as member name"}},
    {"struct member differing in case from its struct",
     [](MemberTest& t) { return bool(t.m->addStruct("S", false)->addDataMember("s", t.intType())); },
     true,
     {"struct member `s' differs only in capitalization from enclosing struct name `S'"}},
    {"struct containing itself",
     [](MemberTest& t)
     {
         StructPtr s = t.m->addStruct("S", false);
         return bool(s->addDataMember("self", s));
     },
     false,
     {"struct `S' cannot contain itself"}},
    {"local member of a non-local struct",
     [](MemberTest& t) { return bool(t.m->addStruct("S", false)->addDataMember("l", t.localType())); },
     true,
     {"non-local struct `S' cannot contain local member `l'"}},
    {"local member of a local struct",
     [](MemberTest& t) { return bool(t.m->addStruct("S", true)->addDataMember("l", t.localType())); },
     true,
     {}},
};

INSTANTIATE_TEST_SUITE_P(StructMember, MemberRulesTest, ::testing::ValuesIn(structMemberCases));

OperationPtr newOperation(MemberTest& t, bool localInterface = false)
{
    return t.m->addClassDef("I", true, {}, localInterface)->addOperation("op", nullptr, OperationMode::Normal);
}

const MemberCase parameterCases[] = {
    {"parameter after parameter",
     [](MemberTest& t)
     {
         OperationPtr op = newOperation(t);
         op->addParameter("a", t.intType(), false);
         return bool(op->addParameter("a", t.intType(), false));
     },
     false,
     {"redefinition of parameter `a'"}},
    {"second spelling of a parameter goes on",
     [](MemberTest& t)
     {
         OperationPtr op = newOperation(t);
         op->addParameter("a", t.intType(), false);
         return bool(op->addParameter("A", t.intType(), false));
     },
     true,
     {"parameter `A' differs only in capitalization from parameter `a'"}},
    {"parameter named like its operation",
     [](MemberTest& t) { return bool(newOperation(t)->addParameter("op", t.intType(), false)); },
     false,
     {"operation name `op' cannot be used as parameter name"}},
    {"parameter differing in case from its operation",
     [](MemberTest& t) { return bool(newOperation(t)->addParameter("OP", t.intType(), false)); },
     true,
     {"parameter `OP' differs only in capitalization from operation name `op'"}},
    {"in parameter after an out parameter goes on",
     [](MemberTest& t)
     {
         OperationPtr op = newOperation(t);
         op->addParameter("a", t.intType(), true);
         return bool(op->addParameter("b", t.intType(), false));
     },
     true,
     {"`b': in parameters cannot follow out parameters"}},
    {"out parameters after in parameters",
     [](MemberTest& t)
     {
         OperationPtr op = newOperation(t);
         op->addParameter("a", t.intType(), false);
         op->addParameter("b", t.intType(), true);
         return bool(op->addParameter("c", t.intType(), true));
     },
     true,
     {}},
    {"local parameter in a non-local interface",
     [](MemberTest& t) { return bool(newOperation(t)->addParameter("p", t.localType(), false)); },
     true,
     {"non-local interface `I' cannot have local parameter `p' in operation `op'"}},
    {"local parameter in a local interface",
     [](MemberTest& t) { return bool(newOperation(t, true)->addParameter("p", t.localType(), false)); },
     true,
     {}},
    {"parameters of different operations may share names",
     [](MemberTest& t)
     {
         ClassDefPtr i = t.m->addClassDef("I", true, {}, false);
         i->addOperation("one", nullptr, {})->addParameter("a", t.intType(), false);
         return bool(i->addOperation("two", nullptr, {})->addParameter("a", t.intType(), false));
     },
     true,
     {}},
};

INSTANTIATE_TEST_SUITE_P(Parameter, MemberRulesTest, ::testing::ValuesIn(parameterCases));

TEST_F(MemberTest, AddedMembersAreKeptInOrder)
{
    ClassDefPtr c = m->addClassDef("C", false, {}, false);
    EXPECT_FALSE(c->hasDataMembers());
    EXPECT_FALSE(c->hasOperations());
    DataMemberPtr d = c->addDataMember("d", intType());
    OperationPtr op = c->addOperation("op", intType(), OperationMode::Idempotent);
    ASSERT_TRUE(d && op);
    EXPECT_TRUE(c->hasDataMembers());
    EXPECT_TRUE(c->hasOperations());
    EXPECT_EQ(op->mode(), OperationMode::Idempotent);
    EXPECT_TRUE(op->returnType() == intType());
    EXPECT_TRUE(op->throwsList().empty());

    op->addParameter("in", intType(), false);
    op->addParameter("out1", intType(), true);
    op->addParameter("late", intType(), false);
    EXPECT_EQ(scopedNamesOf(op->parameters()),
              (vector<string>{"::M::C::op::in", "::M::C::op::out1", "::M::C::op::late"}))
        << "a parameter reported for its position is still added";
}

TEST_F(MemberTest, CaseSensitiveMembersReportNoCapitalization)
{
    make(false, true);
    build();
    ClassDefPtr i = m->addClassDef("I", true, {}, false);
    EXPECT_TRUE(i->addOperation("f", nullptr, {}));
    EXPECT_TRUE(i->addOperation("F", nullptr, {})) << "a second operation";
    EXPECT_TRUE(i->addOperation("i", nullptr, {}));
    ExceptionPtr e = m->addException("E", nullptr, false);
    EXPECT_TRUE(e->addDataMember("e", intType()));
    ExceptionPtr leaf = m->addException("Leaf", mid, false);
    EXPECT_TRUE(leaf->addDataMember("R", intType()));
    StructPtr s = m->addStruct("S", false);
    EXPECT_TRUE(s->addDataMember("s", intType()));
    EXPECT_TRUE(m->addClassDef("D", false, {base}, false)->addOperation("X", nullptr, {}));
    OperationPtr op = i->addOperation("op", nullptr, {});
    EXPECT_TRUE(op->addParameter("OP", intType(), false));
    EXPECT_EQ(messages(), Messages{});
}

// ----------------------------------------------------------------------
// Throws lists
// ----------------------------------------------------------------------

TEST_F(MemberTest, ThrowsListDuplicatesAndLocalExceptions)
{
    ExceptionPtr e = m->addException("E", nullptr, false);
    ExceptionPtr f = m->addException("F", nullptr, false);
    ExceptionPtr elsewhere = unit->addModule("N")->addException("E", nullptr, false);
    ExceptionPtr l = m->addException("LocalE", nullptr, true);
    messages();

    struct Case
    {
        ExceptionList list;
        bool localInterface;
        Messages expected;
    } cases[] = {
        {{e, f}, false, {}},
        {{e, f, e}, false, {"operation `op' has a throws clause with a duplicate exception: `E'"}},
        {{e, e, e}, false, {"operation `op' has a throws clause with duplicate exceptions: `E', `E'"}},
        {{f, e, f, e}, false, {"operation `op' has a throws clause with duplicate exceptions: `E', `F'"}},
        {{e, elsewhere}, false, {}},
        {{l, e}, false, {"non-local interface `I' cannot have operation `op' throwing local exception `LocalE'"}},
        {{l, l},
         false,
         {"operation `op' has a throws clause with a duplicate exception: `LocalE'",
          "non-local interface `I' cannot have operation `op' throwing local exception `LocalE'",
          "non-local interface `I' cannot have operation `op' throwing local exception `LocalE'"}},
        {{l}, true, {}},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(n);
        ClassDefPtr i = unit->addModule("T" + to_string(n++))->addClassDef("I", true, {}, c.localInterface);
        OperationPtr op = i->addOperation("op", nullptr, {});
        op->setThrowsList(c.list);
        EXPECT_EQ(messages(), c.expected);
        EXPECT_EQ(scopedNamesOf(op->throwsList()), scopedNamesOf(c.list)) << "kept as written";
    }
}

// ----------------------------------------------------------------------
// Dictionary keys
// ----------------------------------------------------------------------

TEST_F(MemberTest, LegalKeyTypes)
{
    EnumPtr en = m->addEnum("En", false);
    SequencePtr bytes = m->addSequence("Bytes", b(BuiltinKind::Byte), {}, false);
    SequencePtr floats = m->addSequence("Floats", b(BuiltinKind::Float), {}, false);
    SequencePtr nested = m->addSequence("Nested", bytes, {}, false);
    StructPtr plain = m->addStruct("Plain", false);
    plain->addDataMember("i", intType());
    plain->addDataMember("s", b(BuiltinKind::String));
    StructPtr withFloat = m->addStruct("WithFloat", false);
    withFloat->addDataMember("i", intType());
    withFloat->addDataMember("f", b(BuiltinKind::Float));
    StructPtr withSequence = m->addStruct("WithSequence", false);
    withSequence->addDataMember("q", bytes);
    StructPtr outer = m->addStruct("Outer", false);
    outer->addDataMember("p", plain);
    StructPtr floatFirst = m->addStruct("FloatFirst", false);
    floatFirst->addDataMember("f", b(BuiltinKind::Float));
    floatFirst->addDataMember("q", bytes);
    StructPtr sequenceFirst = m->addStruct("SequenceFirst", false);
    sequenceFirst->addDataMember("q", bytes);
    sequenceFirst->addDataMember("f", b(BuiltinKind::Float));
    DictionaryPtr dict = m->addDictionary("Dict", intType(), {}, intType(), {}, false);
    ProxyPtr proxy = new Proxy(a->declaration());

    struct Case
    {
        string what;
        TypePtr type;
        bool legal, sequenceSeen;
    } cases[] = {
        {"byte", b(BuiltinKind::Byte), true, false},
        {"bool", b(BuiltinKind::Bool), true, false},
        {"short", b(BuiltinKind::Short), true, false},
        {"int", b(BuiltinKind::Int), true, false},
        {"long", b(BuiltinKind::Long), true, false},
        {"string", b(BuiltinKind::String), true, false},
        {"float", b(BuiltinKind::Float), false, false},
        {"double", b(BuiltinKind::Double), false, false},
        {"Object", b(BuiltinKind::Object), false, false},
        {"Object*", b(BuiltinKind::ObjectProxy), false, false},
        {"LocalObject", b(BuiltinKind::LocalObject), false, false},
        {"enumeration", en, true, false},
        {"sequence of byte", bytes, true, true},
        {"sequence of float", floats, false, true},
        {"sequence of sequence", nested, true, true},
        {"struct of int and string", plain, true, false},
        {"struct with a float member", withFloat, false, false},
        {"struct with a sequence member", withSequence, true, true},
        {"struct of a struct", outer, true, false},
        {"the first illegal member ends the judgement", floatFirst, false, false},
        {"members before the first illegal one are judged", sequenceFirst, false, true},
        {"dictionary", dict, false, false},
        {"class", base->declaration(), false, false},
        {"proxy", proxy, false, false},
        {"nothing", nullptr, false, false},
    };
    for (const Case& c : cases)
    {
        bool sequenceSeen = false;
        EXPECT_EQ(Dictionary::isLegalKeyType(c.type, sequenceSeen), c.legal) << c.what;
        EXPECT_EQ(sequenceSeen, c.sequenceSeen) << c.what;
    }
    EXPECT_EQ(messages(), Messages{});
}

// Key types nested far deeper than anyone writes must not be judged by one
// nested call per level.
TEST_F(MemberTest, LongChainsOfKeyTypesAreJudgedInALoop)
{
    TypePtr sequences = b(BuiltinKind::Byte);
    TypePtr structs = b(BuiltinKind::Byte);
    TypePtr badAtTheBottom = b(BuiltinKind::Float);
    for (int i = 0; i < longChain; ++i)
    {
        const string n = to_string(i);
        sequences = m->addSequence("Q" + n, sequences, {}, false);
        badAtTheBottom = m->addSequence("F" + n, badAtTheBottom, {}, false);
        StructPtr s = m->addStruct("S" + n, false);
        s->addDataMember("m", structs);
        structs = s;
    }
    ASSERT_EQ(messages(), Messages{});

    bool legal[3];
    bool seen[3] = {false, false, false};
    onSmallStack(
        [&]
        {
            legal[0] = Dictionary::isLegalKeyType(sequences, seen[0]);
            legal[1] = Dictionary::isLegalKeyType(structs, seen[1]);
            legal[2] = Dictionary::isLegalKeyType(badAtTheBottom, seen[2]);
        });
    EXPECT_TRUE(legal[0]);
    EXPECT_TRUE(seen[0]);
    EXPECT_TRUE(legal[1]);
    EXPECT_FALSE(seen[1]);
    EXPECT_FALSE(legal[2]);
    EXPECT_TRUE(seen[2]);
}

TEST_F(MemberTest, DictionaryKeyRules)
{
    SequencePtr bytes = m->addSequence("Bytes", b(BuiltinKind::Byte), {}, false);
    messages();

    EXPECT_FALSE(m->addDictionary("D", b(BuiltinKind::Float), {}, intType(), {}, false));
    EXPECT_EQ(messages(), Messages{"dictionary `D' uses an illegal key type"});
    EXPECT_TRUE(unit->findByScopedName("::M::D").empty());

    const int errors = unit->errorCount();
    EXPECT_TRUE(m->addDictionary("D", bytes, {}, intType(), {}, false));
    EXPECT_EQ(messages(), Messages{"warning: use of sequences in dictionary keys has been deprecated"});
    EXPECT_EQ(unit->errorCount(), errors) << "the deprecation is only a warning";

    EXPECT_TRUE(m->addDictionary("P", b(BuiltinKind::Double), {}, intType(), {}, false, NodeOrigin::Placeholder));
    EXPECT_TRUE(m->addDictionary("P2", bytes, {}, intType(), {}, false, NodeOrigin::Placeholder));
    EXPECT_EQ(messages(), Messages{}) << "a placeholder's key is not judged";
}

} // namespace
