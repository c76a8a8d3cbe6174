// The helper symbols that one visitor defines and another names: how each
// is built from the definition's names, and which of them are escaped.

#include "cppmap/GeneratedNames.h"
#include "common/TreeFixture.h"

#include <string>

using namespace Morv;
using namespace MorvTest;
using namespace std;

namespace
{

class GeneratedNames : public TreeFixture
{
};

const char* const schema = R"(
module A
{
    module B
    {
        interface C { void op(); void delete(); };
        class K { int x; };
        exception E { int code; };
        sequence<int> delete;
        dictionary<int, int> Map;
    };
};
)";

TEST_F(GeneratedNames, NamesOfNestedAndKeywordDefinitions)
{
    parse(schema);
    const ClassDefPtr c = find<ClassDef>("::A::B::C");
    const ClassDefPtr k = find<ClassDef>("::A::B::K");
    const OperationPtr op = find<Operation>("::A::B::C::op");
    const OperationPtr del = find<Operation>("::A::B::C::delete");
    const ExceptionPtr e = find<Exception>("::A::B::E");
    const SequencePtr seq = find<Sequence>("::A::B::delete");
    const DictionaryPtr map = find<Dictionary>("::A::B::Map");
    ASSERT_TRUE(c && k && op && del && e && seq && map);

    struct Case
    {
        string actual;
        string expected;
    };
    const Case cases[] = {
        // Flat names join every scope with "__", so nested modules cannot
        // collide with a module named after the joined text.
        {nameConstant(op), "__A__B__C__op_name"},
        {nameConstant(e), "__A__B__E_name"},
        {typeIdArray(c), "__A__B__C_ids"},
        {dispatchNameArray(c), "__A__B__C_all"},
        {dispatchFunction(op->name()), "___op"},
        // The object and the exception factory handles differ in their
        // separator; both stay as the runtime's registrations expect.
        {factoryClass(k), "__F__A__B__K"},
        {objectFactoryHandle(k), "__F__A__B__K_Ptr"},
        {exceptionFactoryHandle(e), "__F__A__B__E__Ptr"},
        {factoryInitClass(e), "__F__A__B__E__Init"},
        {factoryInitObject(k), "__F__A__B__K__i"},
        {factoryInitializer(k), "__F__A__B__K__initializer"},
        {exceptionAnchor(e), "__E_init"},
        {patchFunction(c), "__patch__CPtr"},
        {classHandle("::A::B::C"), "::A::B::CPtr"},
        {proxyHandle("C"), "CPrx"},
        {proxyClass("::A::B::C"), "::ZeqProxy::A::B::C"},
        {amiCallbackClass(c, op), "AMI_C_op"},
        {amiCallbackHandle(c, op), "AMI_C_opPtr"},
        {asyncStub(op), "op_async"},
        {sampleClass("C"), "CI"},
        {memberParameter(find<DataMember>("::A::B::K::x")), "__zeq_x"},
        // A keyword stays as written inside a composed name...
        {nameConstant(del), "__A__B__C__delete_name"},
        {amiCallbackClass(c, del), "AMI_C_delete"},
        {asyncStub(del), "delete_async"},
        // ... but the stream functions of a type are named after its
        // escaped name, the spelling the marshalling code calls.
        {writeFunction(seq), "__write_cpp_delete"},
        {readFunction(seq), "__read_cpp_delete"},
        {writeFunction(map), "__writeMap"},
    };
    for (const Case& x : cases)
    {
        EXPECT_EQ(x.actual, x.expected);
    }
}

} // namespace
