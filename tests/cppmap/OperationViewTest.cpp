// What the proxy, servant, callback and sample writers read about an
// operation: both forms of every parameter, the lists they are arranged
// in, and the asynchronous, const and deprecation decisions.

#include "cppmap/OperationView.h"
#include "common/TreeFixture.h"

#include <string>
#include <vector>

using namespace Morv;
using namespace MorvTest;
using namespace std;

namespace
{

class OperationViews : public TreeFixture
{
};

const char* const schema = R"(
module M
{
    struct S { int x; };
    interface I
    {
        string op(int a, string c, out S b, out string delete);
        void none();
        ["ami"] void asyncOne(int a);
        ["cpp:const"] void marked();
        ["deprecate"] void old();
        idempotent void relaxed();
    };
    ["ami"] interface A { void any(); };
    ["ami"] local interface L { void never(); };
};
)";

TEST_F(OperationViews, ParametersCarryBothFormsAndTheListsKeepTheirOrder)
{
    parse(schema);
    const OperationView v(find<Operation>("::M::I::op"), false);

    ASSERT_EQ(v.parameters.size(), 4u);
    // An out parameter is declared in its out form, but the callback of an
    // asynchronous call receives it in its in form.
    EXPECT_EQ(v.parameters[2].inType, "const ::M::S&");
    EXPECT_EQ(v.parameters[2].outType, "::M::S&");
    EXPECT_EQ(v.parameters[3].name, "_cpp_delete");

    const vector<string> signature = {"::Zeq::Int", "const ::std::string&", "::M::S&", "::std::string&"};
    EXPECT_EQ(v.signatureTypes, signature);
    const vector<string> declarations = {"::Zeq::Int a", "const ::std::string& c", "::M::S& b",
                                         "::std::string& _cpp_delete"};
    EXPECT_EQ(v.signatureDeclarations, declarations);
    EXPECT_EQ(v.argumentNames, (vector<string>{"a", "c", "b", "_cpp_delete"}));
    EXPECT_EQ(v.inTypes, (vector<string>{"::Zeq::Int", "const ::std::string&"}));
    EXPECT_EQ(v.inDeclarations, (vector<string>{"::Zeq::Int a", "const ::std::string& c"}));
    EXPECT_EQ(v.inArgumentNames, (vector<string>{"a", "c"}));
    EXPECT_EQ(v.responseTypes, (vector<string>{"const ::std::string&", "const ::M::S&", "const ::std::string&"}));
    EXPECT_EQ(v.responseArgumentNames, (vector<string>{"__ret", "b", "_cpp_delete"}));
    EXPECT_EQ(v.inParams.size(), 2u);
    EXPECT_EQ(v.outParams.size(), 2u);
    EXPECT_EQ(v.resultType, "::std::string");
    EXPECT_EQ(v.resultInType, "const ::std::string&");
}

TEST_F(OperationViews, TheWideStringDefaultSpellsEveryStringOfTheView)
{
    parse(schema);
    const OperationView v(find<Operation>("::M::I::op"), true);
    EXPECT_EQ(v.resultType, "::Zeq::Wstring");
    EXPECT_EQ(v.signatureTypes[1], "const ::Zeq::Wstring&");
    EXPECT_EQ(v.signatureTypes[3], "::Zeq::Wstring&");
    EXPECT_EQ(v.responseTypes.front(), "const ::Zeq::Wstring&");
}

TEST_F(OperationViews, Decisions)
{
    parse(schema);
    struct Case
    {
        string operation;
        bool asynchronous;
        bool isConst;
        string deprecation;
        string result;
    };
    const Case cases[] = {
        {"::M::I::none", false, false, "", "void"},
        {"::M::I::asyncOne", true, false, "", "void"},
        // The class's mark makes all its operations asynchronous...
        {"::M::A::any", true, false, "", "void"},
        // ... unless the class is local: a local object has no proxy.
        {"::M::L::never", false, false, "", "void"},
        {"::M::I::marked", false, true, "", "void"},
        {"::M::I::old", false, false, "ZEQ_DEPRECATED_API ", "void"},
        {"::M::I::relaxed", false, false, "", "void"},
    };
    for (const Case& c : cases)
    {
        const OperationView v(find<Operation>(c.operation), false);
        EXPECT_EQ(v.isAsynchronous, c.asynchronous) << c.operation;
        EXPECT_EQ(v.isConst, c.isConst) << c.operation;
        EXPECT_EQ(v.deprecation, c.deprecation) << c.operation;
        EXPECT_EQ(v.resultType, c.result) << c.operation;
        EXPECT_TRUE(v.resultInType.empty()) << c.operation;
        EXPECT_TRUE(v.responseArgumentNames.empty()) << c.operation;
    }
}

} // namespace
