// Constants: legal types, initializers that suit the declared type, and the
// ranges of the narrow integral types.

#include "RuleFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Morv;
using namespace MorvTest;
using namespace std;

namespace
{

// module M { enum E { A, B }; enum Other { X }; struct S { int i; }; sequence<int> Q; };
class ConstTest : public RuleFixture
{
protected:
    // Builds the tree through its own calls, without a parse. The base SetUp runs first because
    // the next line already needs the unit.
    void SetUp() override
    {
        RuleFixture::SetUp();
        m = unit->addModule("M");
        e = m->addEnum("E", false);
        // Enumerators are made in the module and then handed to the enumeration, so both steps are
        // needed for A and B to count as members of E.
        e->setEnumerators({m->addEnumerator("A"), m->addEnumerator("B")});
        other = m->addEnum("Other", false);
        other->setEnumerators({m->addEnumerator("X")});
        s = m->addStruct("S", false);
        s->addDataMember("i", b(BuiltinKind::Int));
        q = m->addSequence("Q", b(BuiltinKind::Int), {}, false);
        // Messages left over from the setup would be mixed into those the tests compare, so none
        // may exist at this point.
        ASSERT_EQ(messages(), Messages{});
    }

    ModulePtr m;
    EnumPtr e, other;
    StructPtr s;
    SequencePtr q;
};

// The declared types and initializer kinds of the table below.
enum DeclaredType
{
    // The values from here to LocalObjectType are cast straight to BuiltinKind in typeOf, so they
    // must keep matching its numbering. A new type with its own node belongs after them, with its
    // own case there.
    ByteType,
    BoolType,
    ShortType,
    IntType,
    LongType,
    FloatType,
    DoubleType,
    StringType,
    ObjectType,
    ObjectProxyType,
    LocalObjectType,
    EnumE,
    StructS,
    SequenceQ,
    NoType
};

// Names what the initializer refers to, separately from its text; valueOf turns it into the node
// that addConst receives.
enum Initializer
{
    IntegerLiteral,
    FloatingLiteral,
    StringLiteral,
    BoolLiteral,
    EnumeratorA,
    EnumeratorX,
    NoValue
};

struct ConstCase
{
    DeclaredType type;
    Initializer value;
    // Passed to addConst as both value and literal.
    string text;
    // Whether a handle comes back. This is separate from the messages, since the NoType row is
    // refused without one.
    bool made;
    Messages expected;
};

// Bounds are tested on both sides: byte is unsigned and takes 0 to 255, short takes -32768 to
// 32767. Hexadecimal text is evaluated first, so 0xff passes as 255. Integer literals arrive as
// long whatever the declared type, which is why messages name `long', and a float constant refuses
// the integer 1.
const ConstCase constCases[] = {
    // Ranges of the narrow integral types; wider and other types are not
    // range checked.
    {ByteType, IntegerLiteral, "0", true, {}},
    {ByteType, IntegerLiteral, "255", true, {}},
    {ByteType, IntegerLiteral, "256", false, {"initializer `256' for constant `c' out of range for type byte"}},
    {ByteType, IntegerLiteral, "-1", false, {"initializer `-1' for constant `c' out of range for type byte"}},
    {ByteType, IntegerLiteral, "0xff", true, {}},
    {ShortType, IntegerLiteral, "-32768", true, {}},
    {ShortType, IntegerLiteral, "32767", true, {}},
    {ShortType, IntegerLiteral, "-32769", false, {"initializer `-32769' for constant `c' out of range for type short"}},
    {ShortType, IntegerLiteral, "32768", false, {"initializer `32768' for constant `c' out of range for type short"}},
    {IntType, IntegerLiteral, "-2147483648", true, {}},
    {IntType, IntegerLiteral, "2147483647", true, {}},
    {IntType,
     IntegerLiteral,
     "2147483648",
     false,
     {"initializer `2147483648' for constant `c' out of range for type int"}},
    {IntType,
     IntegerLiteral,
     "-2147483649",
     false,
     {"initializer `-2147483649' for constant `c' out of range for type int"}},
    {LongType, IntegerLiteral, "9223372036854775807", true, {}},
    {LongType, IntegerLiteral, "-9223372036854775808", true, {}},
    {DoubleType, FloatingLiteral, "1e+300", true, {}},

    // The literal kind each built-in type accepts.
    {FloatType,
     IntegerLiteral,
     "1",
     false,
     {"initializer of type `long' is incompatible with the type `float' of constant `c'"}},
    {DoubleType, FloatingLiteral, "1.5", true, {}},
    {FloatType, FloatingLiteral, "1.5", true, {}},
    {IntType,
     FloatingLiteral,
     "1.5",
     false,
     {"initializer of type `double' is incompatible with the type `int' of constant `c'"}},
    {StringType,
     IntegerLiteral,
     "1",
     false,
     {"initializer of type `long' is incompatible with the type `string' of constant `c'"}},
    {StringType, StringLiteral, "text", true, {}},
    {BoolType, BoolLiteral, "true", true, {}},
    {BoolType,
     IntegerLiteral,
     "1",
     false,
     {"initializer of type `long' is incompatible with the type `bool' of constant `c'"}},
    {ByteType,
     BoolLiteral,
     "false",
     false,
     {"initializer of type `bool' is incompatible with the type `byte' of constant `c'"}},
    {ShortType, EnumeratorA, "A", false, {"type of initializer is incompatible with the type `short' of constant `c'"}},
    {StringType,
     NoValue,
     "Nope",
     false,
     {"type of initializer is incompatible with the type `string' of constant `c'"}},

    // Enumerations.
    {EnumE, EnumeratorA, "A", true, {}},
    {EnumE, EnumeratorA, "::M::A", true, {}},
    {EnumE, EnumeratorX, "Other::X", false, {"enumerator `Other::X' is not defined in enumeration `::M::E'"}},
    {EnumE, IntegerLiteral, "1", false, {"type of initializer is incompatible with the type of constant `c'"}},
    {EnumE, NoValue, "Nope", false, {"type of initializer is incompatible with the type of constant `c'"}},

    // Illegal types; the first failing check is the only one reported.
    {StructS, IntegerLiteral, "1", false, {"constant `c' has illegal type"}},
    {SequenceQ, IntegerLiteral, "1", false, {"constant `c' has illegal type"}},
    {ObjectType, IntegerLiteral, "1", false, {"constant `c' has illegal type: `Object'"}},
    {ObjectProxyType, NoValue, "x", false, {"constant `c' has illegal type: `Object*'"}},
    {LocalObjectType, StringLiteral, "x", false, {"constant `c' has illegal type: `LocalObject'"}},
    {NoType, IntegerLiteral, "1", false, {}},
};

// Combines the fixture with the parameter interface alone, because TestWithParam would bring in a
// second Test base.
class ConstRulesTest : public ConstTest, public ::testing::WithParamInterface<ConstCase>
{
protected:
    TypePtr typeOf(DeclaredType t)
    {
        switch (t)
        {
        case EnumE:
            return e;
        case StructS:
            return s;
        case SequenceQ:
            return q;
        case NoType:
            return nullptr;
        default:
            // Reached only by the values that mirror BuiltinKind; those without a counterpart are
            // handled above.
            return b(static_cast<BuiltinKind>(t));
        }
    }

    // A literal is represented by the built-in type of its kind, and an enumerator by its own
    // node. Null stands for an initializer that refers to nothing.
    SyntaxTreeBasePtr valueOf(Initializer v)
    {
        switch (v)
        {
        case IntegerLiteral:
            return b(BuiltinKind::Long);
        case FloatingLiteral:
            return b(BuiltinKind::Double);
        case StringLiteral:
            return b(BuiltinKind::String);
        case BoolLiteral:
            return b(BuiltinKind::Bool);
        case EnumeratorA:
            return e->enumerators().front();
        case EnumeratorX:
            // X belongs to Other, which makes it a real enumerator of the wrong enumeration for a
            // constant of type E.
            return other->enumerators().front();
        default:
            return nullptr;
        }
    }
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ConstCase. The type and initializer print as numbers, counted from zero in their enumerations.
void PrintTo(const ConstCase& c, ostream* os)
{
    *os << "type " << c.type << ", initializer " << c.value << " `" << c.text << "'";
}

TEST_P(ConstRulesTest, Real)
{
    const ConstCase& c = GetParam();
    ConstPtr k = m->addConst("c", typeOf(c.type), {}, valueOf(c.value), c.text, c.text);
    EXPECT_EQ(bool(k), c.made);
    EXPECT_EQ(messages(), c.expected);
    if (k)
    {
        EXPECT_EQ(k->value(), c.text);
        // A constant that is made goes to the end of the module's contents.
        EXPECT_TRUE(m->contents().back() == k);
    }
    else
    {
        EXPECT_TRUE(unit->findByScopedName("::M::c").empty()) << "a refused constant is not made at all";
    }
}

// A placeholder constant only keeps the parse going; its type and value
// are never judged.
TEST_P(ConstRulesTest, PlaceholderSkipsTheChecks)
{
    const ConstCase& c = GetParam();
    // Takes the same rows, including those refused above; only the origin argument differs, and
    // each must now give a constant without a message.
    ConstPtr k = m->addConst("c", typeOf(c.type), {}, valueOf(c.value), c.text, c.text, NodeOrigin::Placeholder);
    EXPECT_TRUE(k);
    EXPECT_EQ(messages(), Messages{});
}

// Runs both TEST_P bodies once for each row of the table.
INSTANTIATE_TEST_SUITE_P(Const, ConstRulesTest, ::testing::ValuesIn(constCases));

TEST_F(ConstTest, ValueAndLiteralAreKeptApart)
{
    // The value and the literal are separate arguments that are stored as given, so 16 does not
    // replace the spelling 0x10. The metadata here is that of the type.
    ConstPtr k = m->addConst("k", b(BuiltinKind::Long), {"cpp:x"}, b(BuiltinKind::Long), "16", "0x10");
    ASSERT_TRUE(k);
    EXPECT_EQ(k->value(), "16");
    EXPECT_EQ(k->literal(), "0x10");
    EXPECT_EQ(k->typeMetadata(), StringList{"cpp:x"});
    EXPECT_TRUE(k->type() == TypePtr(b(BuiltinKind::Long)));
}

TEST_F(ConstTest, NameRulesComeBeforeTheTypeChecks)
{
    m->addStruct("T", false);
    // T is already a struct and S is no legal constant type, so both rules fail. The name clash
    // does not end the checks, and its message comes first.
    EXPECT_FALSE(m->addConst("T", s, {}, b(BuiltinKind::Long), "1", "1"));
    EXPECT_EQ(messages(), (Messages{"redefinition of struct `T' as constant", "constant `T' has illegal type"}));
}

} // namespace
