// The one dispatch over type kinds: every kind of type node reaches the
// overload for its own class, and a null type the null overload.

#include "cppmap/TypeDispatch.h"
#include "common/TreeFixture.h"
#include "cppmap/TypeLookup.h"

#include <string>

using namespace Morv;
using namespace MorvTest;
using namespace std;

namespace
{

// Checks that typeKind and visitType agree about the class of a type node. The test parses one
// module that declares the user-defined kinds, looks each key up with typeOf in the fixture's
// unit, and compares both the reported kind and the text returned by the overload that was picked.
// A null type goes through the same two functions at the end.
class TypeDispatch : public TreeFixture
{
};

TEST_F(TypeDispatch, EveryKindReachesItsOwnOverload)
{
    parse(R"(
module M
{
    class C;
    interface I { };
    struct S { int x; };
    sequence<int> Seq;
    dictionary<int, string> Dict;
    enum E { a };
};
)");
    struct Case
    {
        string key;
        TypeKind kind;
        string overload;
    };
    const Case cases[] = {
        {"builtin:int", TypeKind::Builtin, "builtin"},
        {"builtin:Object*", TypeKind::Builtin, "builtin"},
        // A declaration only, and the declaration of a definition.
        {"::M::C", TypeKind::ClassDecl, "class"},
        {"::M::I", TypeKind::ClassDecl, "class"},
        {"proxy:::M::I", TypeKind::Proxy, "proxy"},
        {"::M::S", TypeKind::Struct, "struct"},
        {"::M::Seq", TypeKind::Sequence, "sequence"},
        {"::M::Dict", TypeKind::Dictionary, "dictionary"},
        {"::M::E", TypeKind::Enum, "enum"},
    };
    // An overload gives its word only for a non-null pointer. If the right overload were reached
    // with a null pointer, the empty string would fail the comparison.
    const auto which = Overloaded{
        [](const BuiltinPtr& p) { return p ? string("builtin") : string(); },
        [](const ClassDeclPtr& p) { return p ? string("class") : string(); },
        [](const ProxyPtr& p) { return p ? string("proxy") : string(); },
        [](const StructPtr& p) { return p ? string("struct") : string(); },
        [](const SequencePtr& p) { return p ? string("sequence") : string(); },
        [](const DictionaryPtr& p) { return p ? string("dictionary") : string(); },
        [](const EnumPtr& p) { return p ? string("enum") : string(); },
        [](nullptr_t) { return string("none"); },
    };
    for (const Case& c : cases)
    {
        const TypePtr type = typeOf(unit, c.key);
        // Ends the test at a key that was not found, since a null type would go on to the "none"
        // overload and blur the cause.
        ASSERT_TRUE(type) << c.key;
        EXPECT_EQ(typeKind(type), c.kind) << c.key;
        EXPECT_EQ(visitType(type, which), c.overload) << c.key;
    }
    EXPECT_EQ(typeKind(nullptr), TypeKind::None);
    EXPECT_EQ(visitType(nullptr, which), "none");
}

} // namespace
