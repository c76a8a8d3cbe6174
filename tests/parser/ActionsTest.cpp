// The parse actions seen through the tree they build: values the messages
// do not show (constant texts, base and list orders, placeholders, where
// members and metadata go) and the container stack after syntax errors.

#include "parser/ParserEntry.h"
#include "parser/SyntaxTree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

using namespace Morv;
using namespace std;

namespace
{

// Runs the grammar over the text the way a parse does and keeps the tree
// for inspection.
class ActionsTest : public ::testing::Test
{
protected:
    // Runs after each test body, also when a failed ASSERT has left it early, so the last tree is
    // always torn down.
    void TearDown() override { reset(); }

    // Called from parse as well, so one test can parse many inputs in turn. With no unit yet, as
    // on the first parse, it does nothing. Handles fetched from an earlier parse refer to a
    // destroyed tree, which is why the tests look their definitions up again after each parse.
    void reset()
    {
        if (unit)
        {
            // The global is a plain pointer to the object that unit holds, so it is cleared first
            // and does not point at a tree that is being torn down.
            currentUnit = nullptr;
            // Must come before the handle is emptied, since the call goes through it.
            unit->destroy();
            unit = nullptr;
        }
    }

    // The diagnostics of the run, without the "t.zeq:LINE: " prefixes.
    vector<string> parse(const string& input)
    {
        reset();
        // Local to this call, while the unit lives on until the next reset. The messages are
        // therefore copied out into the returned vector before the function ends.
        ostringstream diagnostics;
        unit = Unit::create(false, false);
        unit->setDiagnosticStream(diagnostics);
        currentUnit = unit.get();
        // The parse state as a parse sets it up, without the scanner's line
        // markers: the context is named directly, and the stacks are left as
        // the grammar leaves them.
        unit->startParse("t.zeq");
        unit->activeDefinitionContext()->setFileName("t.zeq");

        // The grammar reads from a C stream, so the text goes through a temporary file, which the
        // C library deletes when it is closed.
        FILE* f = tmpfile();
        if (!f)
        {
            // The fatal assertion macros return without a value and cannot be used in a function
            // that returns a vector, so the failure is recorded and the function returns by hand.
            ADD_FAILURE() << "no temporary file";
            return {};
        }
        // The length is passed explicitly, so the file holds just the input's bytes with no
        // terminator after them.
        fwrite(input.data(), 1, input.size(), f);
        // Puts the read position back at the start. A stream that was written to also needs a
        // repositioning or a flush before it may be read.
        rewind(f);
        // Kept in the fixture because parse returns the messages; a test that cares about the
        // result reads it afterwards.
        grammarResult = runGrammar(f, false);
        fclose(f);

        vector<string> messages;
        istringstream in(diagnostics.str());
        string line;
        while (getline(in, line))
        {
            // Cuts at the first colon followed by a space. In "t.zeq:1: syntax error" the colon
            // after the file name is followed by a digit, so the cut falls after the line number
            // and leaves "syntax error". Later colons stay in the message, as in "previous name:
            // `::M::T'". A line without such a colon is kept whole.
            string::size_type colon = line.find(": ");
            messages.push_back(colon == string::npos ? line : line.substr(colon + 2));
        }
        return messages;
    }

    // Looks only at the first entry registered under the name. The handle is null both when
    // nothing is found and when that first entry is of another kind than T, so a test for null
    // also checks the kind.
    template <class T> ZeqUtil::Handle<T> find(const string& scopedName)
    {
        ContainedList found = unit->findByScopedName(scopedName);
        return found.empty() ? ZeqUtil::Handle<T>() : ZeqUtil::Handle<T>::dynamicCast(found.front());
    }

    // Keeps the order of the list, so comparing the result checks order and length as well as the
    // names.
    template <class L> static vector<string> names(const L& list)
    {
        vector<string> result;
        for (const auto& element : list)
        {
            result.push_back(element->name());
        }
        return result;
    }

    // The length is checked first; the loop then only has to tell dash positions from digit
    // positions.
    static bool isPlaceholder(const string& name)
    {
        // The text of a fresh UUID: 8-4-4-4-12 lowercase hexadecimal digits.
        if (name.size() != 36)
        {
            return false;
        }
        for (string::size_type i = 0; i < name.size(); ++i)
        {
            // The offsets follow from the group lengths: 8 digits put the first dash at 8, and
            // each group of 4 plus its dash moves on by 5, to 13, 18 and 23. The last 12 digits
            // fill 24 to 35, which makes 36 characters.
            bool dash = i == 8 || i == 13 || i == 18 || i == 23;
            // Fails on a dash in a digit position, on a missing dash, and on a character that is
            // no hexadecimal digit. The cast is needed because isxdigit is undefined for negative
            // char values.
            if (dash != (name[i] == '-') || (!dash && !isxdigit(static_cast<unsigned char>(name[i]))))
            {
                return false;
            }
        }
        return true;
    }

    // Holds the tree of the latest parse, which find searches and the next reset destroys.
    UnitPtr unit;
    // Stays at -1 until a grammar has run, so it cannot be mistaken for the 0 that a completed run
    // gives.
    int grammarResult = -1;
};

// Expected lists with several elements stand in parentheses inside the EXPECT macros, because the
// preprocessor splits macro arguments at commas between braces. A list with one message needs
// none.
typedef vector<string> Messages;

// Each constant carries two texts: the value, brought into a normal form, and the literal, which
// stays as it was written.
TEST_F(ActionsTest, ConstantTexts)
{
    struct Case
    {
        const char* declaration; // type, name c, initializer
        const char* value;
        const char* literal;
    };
    // Integers come out in decimal, so 0x10 gives 16, octal 010 gives 8, and a plus sign goes.
    // Floating-point values are shown with six significant digits: 3.1415927 becomes 3.14159 and
    // 1234567.0 becomes 1.23457e+06. The string's value has a real tab, while its literal keeps
    // the quotes and the backslash. Enumerators keep their spelling in both texts, qualified or
    // not.
    const Case cases[] = {
        {"int c = 5", "5", "5"},
        {"long c = 0x10", "16", "0x10"},
        {"long c = 010", "8", "010"},
        {"long c = -5", "-5", "-5"},
        {"long c = +7", "7", "+7"},
        {"long c = -9223372036854775808", "-9223372036854775808", "-9223372036854775808"},
        {"double c = 3.1415927", "3.14159", "3.1415927"},
        {"double c = 1.5", "1.5", "1.5"},
        {"double c = 0.0001", "0.0001", "0.0001"},
        {"double c = 1e10", "1e+10", "1e10"},
        {"double c = 100000.0", "100000", "100000.0"},
        {"double c = 1234567.0", "1.23457e+06", "1234567.0"},
        {"float c = 1.5f", "1.5", "1.5f"},
        {"string c = \"a\\tb\"", "a\tb", "\"a\\tb\""},
        {"bool c = true", "true", "true"},
        {"bool c = false", "false", "false"},
        {"E c = B", "B", "B"},
        {"E c = ::M::B", "::M::B", "::M::B"},
    };
    for (const Case& c : cases)
    {
        // Each input defines E, so that the enumerator rows have something to refer to. The
        // appended text closes the constant and then the module.
        Messages messages = parse(string("module M { enum E { A, B }; const ") + c.declaration + "; };");
        EXPECT_EQ(messages, Messages()) << c.declaration;
        ConstPtr constant = find<Const>("::M::c");
        // Ends the whole test on a null handle, since the lines below go through it. The other
        // checks let the remaining rows run.
        ASSERT_TRUE(constant) << c.declaration;
        EXPECT_EQ(constant->value(), c.value) << c.declaration;
        EXPECT_EQ(constant->literal(), c.literal) << c.declaration;
    }
}

TEST_F(ActionsTest, ConstantWithoutNameGetsAPlaceholder)
{
    EXPECT_EQ(parse("module M { const int = 3; };"), Messages{"missing constant name"});
    // The generated name is not known beforehand, so the constant is reached through the module's
    // contents and not by its scoped name.
    ContainedList contents = find<Module>("::M")->contents();
    ASSERT_EQ(contents.size(), 1u);
    ConstPtr constant = ConstPtr::dynamicCast(contents.front());
    ASSERT_TRUE(constant);
    EXPECT_TRUE(isPlaceholder(constant->name())) << constant->name();
    EXPECT_EQ(constant->value(), "3");
}

TEST_F(ActionsTest, BaseLists)
{
    // The module is left open here; its closing brace is added after the definition of X.
    const char* const bases = "module M { interface I {}; interface J {}; interface K {}; class B {};\n";
    struct Case
    {
        const char* definition; // of X, after I, J, K (interfaces) and B (class)
        vector<string> bases;
        Messages messages;
    };
    // For a class, the base class comes first and the interfaces follow in written order, not in
    // order of declaration: "implements K, I" gives K, I. A failed base class does not take the
    // interfaces with it, so "extends J implements I" still leaves I.
    const Case cases[] = {
        {"class X extends B implements I, J {};", {"B", "I", "J"}, {}},
        {"class X implements K, I {};", {"K", "I"}, {}},
        {"interface X extends J, I, K {};", {"J", "I", "K"}, {}},
        // A base that fails is left out; the rest keep their order.
        {"interface X extends I, Nope, K {};", {"I", "K"}, {"`Nope' is not defined"}},
        {"interface X extends I, B {};", {"I"}, {"`B' is not an interface"}},
        {"interface X extends I, Object {};", {"I"}, {"illegal inheritance from type Object"}},
        {"interface X extends Object {};", {}, {"illegal inheritance from type Object"}},
        {"class X extends I {};", {}, {"`I' is not a class"}},
        {"class X extends J implements I {};", {"I"}, {"`J' is not a class"}},
        {"class X implements B {};", {}, {"`B' is not an interface"}},
        {"class D; class X extends D {};", {}, {"`D' has been declared but not defined"}},
        {"interface D; interface X extends D, I {};", {"I"}, {"`D' has been declared but not defined"}},
    };
    for (const Case& c : cases)
    {
        Messages messages = parse(string(bases) + c.definition + " };");
        EXPECT_EQ(messages, c.messages) << c.definition;
        ClassDefPtr x = find<ClassDef>("::M::X");
        if (!x)
        {
            // The registry holds the declaration first for forward-declared
            // names; the definition is reached through it.
            ClassDeclPtr decl = find<ClassDecl>("::M::X");
            // Null when neither lookup found X, which the assertion below then reports with the
            // definition's text.
            x = decl ? decl->definition() : nullptr;
        }
        ASSERT_TRUE(x) << c.definition;
        EXPECT_EQ(names(x->baseClasses()), c.bases) << c.definition;
    }
}

TEST_F(ActionsTest, EnumeratorsBelongToTheEnclosingScope)
{
    // The empty entry between the commas and the comma before the brace are both accepted without
    // a message and produce no enumerators.
    EXPECT_EQ(parse("module M { enum E { A, , B, }; };"), Messages());
    EnumPtr e = find<Enum>("::M::E");
    ASSERT_TRUE(e);
    EXPECT_EQ(names(e->enumerators()), (vector<string>{"A", "B"}));
    // An enumerator links to its enumeration, but its container is the module around it, so its
    // scoped name is ::M::A and not ::M::E::A.
    for (const EnumeratorPtr& en : e->enumerators())
    {
        EXPECT_EQ(en->enumeration(), e);
        EXPECT_EQ(en->container(), ContainerPtr(find<Module>("::M")));
    }
    // The enumeration is made before its enumerators are read.
    EXPECT_EQ(names(find<Module>("::M")->contents()), (vector<string>{"E", "A", "B"}));

    EXPECT_EQ(parse("module M { enum { A, B }; };"), Messages{"missing enumeration name"});
    ContainedList contents = find<Module>("::M")->contents();
    // The enumeration and its two enumerators, all directly in the module. Without a name the
    // enumeration comes last, after A and B, whereas the named one above comes first.
    ASSERT_EQ(contents.size(), 3u);
    EnumPtr unnamed = EnumPtr::dynamicCast(contents.back());
    ASSERT_TRUE(unnamed);
    EXPECT_TRUE(isPlaceholder(unnamed->name()));
    EXPECT_EQ(names(unnamed->enumerators()), (vector<string>{"A", "B"}));

    // A keyword stands for no enumerator at all.
    EXPECT_EQ(parse("module M { enum E { A, module, B }; };"),
              Messages{"keyword `module' cannot be used as enumerator"});
    EXPECT_EQ(names(find<Enum>("::M::E")->enumerators()), (vector<string>{"A", "B"}));
}

TEST_F(ActionsTest, DefinitionsUnderKeywordsOrPlaceholders)
{
    struct Case
    {
        const char* body; // inside module M
        const char* scopedName;
        Messages messages;
    };
    // Each row gives one message, and the definition is made all the same with the keyword as its
    // name. This differs from an enumerator, which is left out when its name is a keyword.
    const Case cases[] = {
        {"sequence<int> module;", "::M::module", {"keyword `module' cannot be used as sequence name"}},
        {"dictionary<int, int> class;", "::M::class", {"keyword `class' cannot be used as dictionary name"}},
        {"enum out { A };", "::M::out", {"keyword `out' cannot be used as enumeration name"}},
        {"struct void { int a; };", "::M::void", {"keyword `void' cannot be used as struct name"}},
        {"exception throws { };", "::M::throws", {"keyword `throws' cannot be used as exception name"}},
        {"class extends { };", "::M::extends", {"keyword `extends' cannot be used as class name"}},
        {"interface local { };", "::M::local", {"keyword `local' cannot be used as interface name"}},
        {"struct S { int string; };", "::M::S::string", {"keyword `string' cannot be used as data member name"}},
        {"interface I { void idempotent(); };",
         "::M::I::idempotent",
         {"keyword `idempotent' cannot be used as operation name"}},
        {"interface I { void op(int module); };",
         "::M::I::op::module",
         {"keyword `module' cannot be used as parameter name"}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(parse(string("module M { ") + c.body + " };"), c.messages) << c.body;
        // Asks for Contained, so only the presence of something under that name is checked, not
        // its kind.
        EXPECT_TRUE(find<Contained>(c.scopedName)) << c.body;
    }
}

TEST_F(ActionsTest, MembersWithoutNames)
{
    // The structure has its member, so it does not also report being empty.
    EXPECT_EQ(parse("module M { struct S { int; }; };"), Messages{"missing data member name"});
    DataMemberList members = find<Struct>("::M::S")->dataMembers();
    ASSERT_EQ(members.size(), 1u);
    EXPECT_TRUE(isPlaceholder(members.front()->name()));

    // One message is given for each nameless parameter, and both are still made, so the count and
    // the out flags below match the input.
    EXPECT_EQ(parse("module M { interface I { void op(int, out string); }; };"),
              (Messages{"missing parameter name", "missing parameter name"}));
    ParamDeclList params = find<Operation>("::M::I::op")->parameters();
    ASSERT_EQ(params.size(), 2u);
    EXPECT_TRUE(isPlaceholder(params.front()->name()));
    EXPECT_FALSE(params.front()->isOutParam());
    EXPECT_TRUE(params.back()->isOutParam());
}

TEST_F(ActionsTest, Operations)
{
    // The leading comma in the parentheses of set is an empty entry: it gives neither a message
    // nor a parameter, so set ends up with one parameter.
    EXPECT_EQ(parse("module M { exception X {}; exception Y {};\n"
                    "interface I { void op(int a, out string b) throws Y, X; idempotent long get();\n"
                    "string set(, out [\"m\"] long c); }; };"),
              Messages());
    OperationPtr op = find<Operation>("::M::I::op");
    ASSERT_TRUE(op);
    EXPECT_EQ(op->mode(), OperationMode::Normal);
    // A void operation has a null return type.
    EXPECT_FALSE(op->returnType());
    ParamDeclList params = op->parameters();
    EXPECT_EQ(names(params), (vector<string>{"a", "b"}));
    EXPECT_FALSE(params.front()->isOutParam());
    EXPECT_TRUE(params.back()->isOutParam());
    // The order is that of the clause, although X is defined before Y.
    EXPECT_EQ(names(op->throwsList()), (vector<string>{"Y", "X"}));

    OperationPtr get = find<Operation>("::M::I::get");
    ASSERT_TRUE(get);
    EXPECT_EQ(get->mode(), OperationMode::Idempotent);
    // The built-in type is requested from the same unit as the tree and converted to TypePtr, so
    // that both sides compare as handles of one type.
    EXPECT_EQ(get->returnType(), TypePtr(unit->builtin(BuiltinKind::Long)));
    EXPECT_TRUE(get->throwsList().empty());

    ParamDeclList setParams = find<Operation>("::M::I::set")->parameters();
    ASSERT_EQ(setParams.size(), 1u);
    EXPECT_EQ(setParams.front()->metadata(), StringList{"m"});
}

TEST_F(ActionsTest, ThrowsClauses)
{
    // A name that is no exception is replaced by a placeholder exception
    // made in the class, so the list keeps its length and order.
    EXPECT_EQ(parse("module M { exception E {}; interface I { void op() throws E, Nope, module; }; };"),
              (Messages{"`Nope' is not defined", "keyword `module' cannot be used as exception name"}));
    ExceptionList thrown = find<Operation>("::M::I::op")->throwsList();
    ASSERT_EQ(thrown.size(), 3u);
    EXPECT_EQ(thrown.front()->name(), "E");
    // Starts at the second element, since the first is the real exception E. The other two stand
    // for Nope and the keyword.
    for (auto it = next(thrown.begin()); it != thrown.end(); ++it)
    {
        EXPECT_TRUE(isPlaceholder((*it)->name()));
        EXPECT_EQ((*it)->container(), ContainerPtr(find<ClassDef>("::M::I")));
    }

    // A damaged parameter list keeps what came before the damage and the
    // throws clause after it.
    EXPECT_EQ(parse("module M { exception E {}; interface I { void op(int a, ; b) throws E; }; };"),
              Messages{"syntax error"});
    OperationPtr op = find<Operation>("::M::I::op");
    ASSERT_TRUE(op);
    EXPECT_EQ(names(op->parameters()), vector<string>{"a"});
    EXPECT_EQ(names(op->throwsList()), vector<string>{"E"});
}

TEST_F(ActionsTest, OperationThatIsNotMadeDropsItsParts)
{
    // The second f also has a keyword as a parameter name, a nameless parameter and a repeated
    // exception, yet only the redefinition is reported.
    EXPECT_EQ(parse("module M { exception E {}; interface I { void f(); void f(int module, int) throws E, E; }; };"),
              Messages{"redefinition of operation `f' as operation `f'"});
    // The first f is the one that stays. Its empty lists show that nothing from the rejected
    // operation was attached to it.
    ClassDefPtr i = find<ClassDef>("::M::I");
    ASSERT_EQ(i->operations().size(), 1u);
    EXPECT_TRUE(i->operations().front()->parameters().empty());
    EXPECT_TRUE(i->operations().front()->throwsList().empty());
}

TEST_F(ActionsTest, ProxyTypes)
{
    // C is declared but never defined, and a proxy to it is still accepted without a message.
    EXPECT_EQ(parse("module M { interface I {}; local interface L {}; class C; local class D {};\n"
                    "local struct S { I* pi; L* pl; C* pc; D* pd; Object* po; }; };"),
              (Messages{"cannot create proxy for local interface `L'", "cannot create proxy for local class `D'"}));
    DataMemberList members = find<Struct>("::M::S")->dataMembers();
    ASSERT_EQ(members.size(), 5u);
    vector<string> pointees;
    for (const DataMemberPtr& m : members)
    {
        // The cast is null for Object*, which is a built-in type and no Proxy. Five members
        // therefore give four pointees, and the last member is checked separately.
        ProxyPtr proxy = ProxyPtr::dynamicCast(m->type());
        if (proxy)
        {
            pointees.push_back(proxy->classDecl()->scopedName());
        }
    }
    // The proxies of local classes are still made, so the members exist.
    EXPECT_EQ(pointees, (vector<string>{"::M::I", "::M::L", "::M::C", "::M::D"}));
    EXPECT_EQ(members.back()->type(), TypePtr(unit->builtin(BuiltinKind::ObjectProxy)));
}

TEST_F(ActionsTest, UnusableTypeSkipsToTheNextSemicolon)
{
    // The member with the bad type is dropped, the next one is made.
    EXPECT_EQ(parse("module M { struct T { int a; }; struct S { T* p; Nope n; int i; }; };"),
              (Messages{"`T' must be class or interface", "`Nope' is not defined"}));
    EXPECT_EQ(names(find<Struct>("::M::S")->dataMembers()), vector<string>{"i"});
}

TEST_F(ActionsTest, Metadata)
{
    // Both b and Q stand directly before a closing brace without a semicolon, which gives the two
    // messages.
    EXPECT_EQ(parse("[\"d\"] module M { [\"s\", \"t\" \"u\"] struct S { [\"m\"] int a; [\"n\"] int b }; [\"q\"] "
                    "sequence<int> Q };"),
              (Messages{"`;' missing after definition", "`;' missing after definition"}));
    // A definition that ends its list without ; keeps no metadata.
    EXPECT_EQ(find<Module>("::M")->metadata(), StringList{"d"});
    // Adjacent literals in a list join into one string.
    EXPECT_EQ(find<Struct>("::M::S")->metadata(), (StringList{"s", "tu"}));
    EXPECT_EQ(find<DataMember>("::M::S::a")->metadata(), StringList{"m"});
    EXPECT_TRUE(find<DataMember>("::M::S::b")->metadata().empty());
    EXPECT_TRUE(find<Sequence>("::M::Q")->metadata().empty());

    // Metadata of a parameter named by a keyword is dropped with the name.
    EXPECT_EQ(parse("module M { interface I { void op([\"p\"] int module); }; };"),
              Messages{"keyword `module' cannot be used as parameter name"});
    EXPECT_TRUE(find<ParamDecl>("::M::I::op::module")->metadata().empty());

    // Metadata written inside the angle brackets belongs to the element, key or value, and each
    // has a list of its own, apart from the metadata of the definition.
    EXPECT_EQ(parse("module M { sequence<[\"e\"] int> Q; dictionary<[\"k\"] string, [\"v\"] long> D; };"), Messages());
    EXPECT_EQ(find<Sequence>("::M::Q")->elementMetadata(), StringList{"e"});
    EXPECT_EQ(find<Dictionary>("::M::D")->keyMetadata(), StringList{"k"});
    EXPECT_EQ(find<Dictionary>("::M::D")->valueMetadata(), StringList{"v"});
}

// Whatever goes wrong, the container stack ends where it began and every
// definition lands in the scope it was written in.
TEST_F(ActionsTest, ScopesStayInStepWithTheInput)
{
    struct Case
    {
        const char* what;
        const char* input;
        vector<string> madeAt; // scoped names that must exist afterwards
        Messages messages;
    };
    // Most inputs put a sound definition after the damage, and its scoped name shows the depth
    // reached: in "module A { module B ? ; struct S ...", a scope left open for B would keep S
    // from being ::A::S. In the first row no scope is opened for the rejected module X, so Y lands
    // in M. In the operations row, parameter a of g was read before the damage and is kept.
    const Case cases[] = {
        {"module redefining another kind: its body goes to the enclosing scope",
         "module M { struct X { int a; }; module X { struct Y { int b; }; }; struct Z { int c; }; };",
         {"::M::Y", "::M::Z"},
         {"redefinition of struct `X' as module"}},
        {"class defined twice: its members are dropped",
         "module M { class C {}; class C { int x; }; struct Z { int c; }; };",
         {"::M::Z"},
         {"redefinition of class `C'"}},
        {"operations, also with a damaged parameter list or made twice",
         "module M { interface I { void f(); void g(int a, ;); void f(int b); }; struct S { int a; }; };",
         {"::M::S", "::M::I::g::a"},
         {"syntax error", "redefinition of operation `f' as operation `f'"}},
        // Recovery from an error in a throws clause goes back to just after
        // the header and ends at the next ), so the operation's scope, closed
        // at its own ), must not be closed once more.
        {"throws clause that goes wrong",
         "module M { exception E {}; interface I { void op() throws ; void g(int x); }; struct S { int a; }; };",
         {"::M::S"},
         {"syntax error"}},
        {"module head without a body", "module A ? ;\nmodule B { };", {"::B"}, {"syntax error"}},
        {"exception head without a body",
         "module M { exception E extends F ? ; struct S { int a; }; };",
         {"::M::S"},
         {"`F' is not defined", "syntax error"}},
        {"class head without a body",
         "module M { interface I {}; class C implements I ? ; struct S { int a; }; };",
         {"::M::S"},
         {"syntax error"}},
        {"interface head without a body",
         "module M { interface I {}; interface J extends I ? ; struct S { int a; }; };",
         {"::M::S"},
         {"syntax error"}},
        {"nested heads without bodies",
         "module A { module B ? ; struct S { int a; }; };\nmodule C {};",
         {"::A::S", "::C"},
         {"syntax error"}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(parse(c.input), c.messages) << c.what;
        // The run is expected to end with 0 also for the rows with syntax errors, meaning that the
        // grammar recovered and read on to the end.
        EXPECT_EQ(grammarResult, 0) << c.what;
        // The unit itself is the outermost container, so a scope closed too rarely would leave
        // another container here.
        EXPECT_EQ(unit->activeContainer(), ContainerPtr(unit)) << c.what;
        for (const string& name : c.madeAt)
        {
            EXPECT_TRUE(find<Contained>(name)) << c.what << ": " << name;
        }
    }
}

// Every way a name can be used records what it meant in the scope it was
// used in, and a later definition there under that name must not mean
// something else.
TEST_F(ActionsTest, EveryUseOfANameRecordsItsMeaning)
{
    struct Case
    {
        const char* what;
        const char* input;
        Messages messages;
    };
    // The first row: sequence<T> in N finds M's T and records that meaning in N, so the struct T
    // that follows there is reported. Repeated uses still give one message. A qualified name
    // records its first component, so O::T makes a later O conflict. An absolute name records
    // nothing, so N may define its own T. A thrown exception is recorded in the interface I, which
    // leaves N free to define E.
    const Case cases[] = {
        {"type of an element",
         "module M { struct T { int x; }; module N { sequence<T> S; struct T { int y; }; }; };",
         {"`T' has changed meaning"}},
        {"type used several times",
         "module M { struct T { int x; }; module N { sequence<T> S; sequence<T> R; dictionary<T, T> D; "
         "struct T { int y; }; }; };",
         {"`T' has changed meaning"}},
        {"types used in a structure of their own",
         "module M { struct T { int x; }; module N { sequence<T> S; dictionary<string, T> D; "
         "struct U { T a; T b; }; }; };",
         {}},
        {"type in another capitalization",
         "module M { struct T { int x; }; module N { sequence<t> S; struct T { int y; }; }; };",
         {"struct name `t' is capitalized inconsistently with its previous name: `::M::T'", "`T' has changed meaning"}},
        {"first component of a qualified type",
         "module M { module O { struct T { int x; }; }; module N { sequence<O::T> S; "
         "module O { struct V { int w; }; }; }; };",
         {"`O' has changed meaning"}},
        {"absolute type name",
         "module M { struct T { int x; }; module N { sequence<::M::T> S; struct T { int y; }; "
         "sequence<T> R; }; };",
         {}},
        {"escaped names of built-in types", "module M { sequence<\\Object> S; sequence<\\int> R; };", {}},
        {"proxy",
         "module M { interface I {}; module N { sequence<I*> S; interface I {}; }; };",
         {"`I' has changed meaning"}},
        {"base class",
         "module M { class B {}; module N { class C extends B {}; class B {}; }; };",
         {"`B' has changed meaning"}},
        {"base interface",
         "module M { interface I {}; module N { interface J extends I {}; interface I {}; }; };",
         {"`I' has changed meaning"}},
        {"second base interface",
         "module M { interface I {}; interface J {}; module N { interface K extends J, I {}; interface J {}; }; };",
         {"`J' has changed meaning"}},
        {"base exception",
         "module M { exception E {}; module N { exception F extends E {}; exception E {}; }; };",
         {"`E' has changed meaning"}},
        {"thrown exception, recorded in the interface",
         "module M { exception E {}; module N { interface I { void op() throws E; }; exception E {}; }; };",
         {}},
        {"qualified base exception",
         "module M { exception E {}; module N { exception F extends E {}; }; exception G extends N::F {}; };",
         {}},
        {"enumerator as initializer",
         "module M { enum C { a, b }; module N { const C k = a; enum a { z }; }; };",
         {"`a' has changed meaning"}},
    };
    for (const Case& c : cases)
    {
        // The complete list is compared, so a row with no messages requires a silent parse, and an
        // additional message fails the other rows too.
        EXPECT_EQ(parse(c.input), c.messages) << c.what;
    }
}

} // namespace
