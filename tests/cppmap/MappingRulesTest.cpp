// Definitions whose names are valid Morv but have no C++ form: a class
// named like the member types its C++ class declares, a module at file
// level named like a global of the C library.

#include "cppmap/MappingRules.h"
#include "common/TreeFixture.h"

#include <string>
#include <vector>

using namespace MorvTest;
using namespace std;

namespace
{

struct ClashCase
{
    const char* name;
    const char* input;
    vector<string> messages;
};

const ClashCase clashCases[] = {
    {"InterfaceNamedPointerType",
     "module M { interface PointerType {}; };",
     {"interface `PointerType' cannot be mapped to C++: its class declares a member type `PointerType'"}},
    {"ClassNamedProxyType",
     "module M { class ProxyType { int a; }; };",
     {"class `ProxyType' cannot be mapped to C++: its class declares a member type `ProxyType'"}},
    {"LocalClassToo",
     "module M { local interface ProxyType {}; };",
     {"local interface `ProxyType' cannot be mapped to C++: its class declares a member type `ProxyType'"}},
    {"FileLevelModuleNamedTime",
     "module time { struct S { int a; }; };",
     {"module `time' cannot be mapped to C++: at file level its namespace clashes with `time' of the C library"}},
    {"BothInOrder",
     "module exit { class PointerType {}; };",
     {"module `exit' cannot be mapped to C++: at file level its namespace clashes with `exit' of the C library",
      "class `PointerType' cannot be mapped to C++: its class declares a member type `PointerType'"}},
    // Only the spellings that clash: nested modules, other kinds, other
    // capitalizations, a forward declaration alone (the class it names is
    // defined, and refused, where it is defined), and members, which are
    // escaped where they clash.
    {"NestedModuleNamedTime", "module M { module time { struct S { int a; }; }; };", {}},
    {"ModuleNamedTimeCapitalized", "module Time { struct S { int a; }; };", {}},
    {"StructAndModuleNamedPointerType", "module PointerType { struct ProxyType { int PointerType; }; };", {}},
    {"ForwardDeclarationOnly", "module M { interface PointerType; };", {}},
    {"MembersNamedLikeTheTypes", "module M { class C { int ProxyType; void PointerType(); }; };", {}},
};

class MappingClashes : public TreeFixture, public ::testing::WithParamInterface<ClashCase>
{
};

TEST_P(MappingClashes, Messages)
{
    const Morv::UnitPtr unit = parse(GetParam().input);
    vector<string> messages;
    for (const Morv::MappingClash& c : Morv::mappingClashes(unit))
    {
        messages.push_back(c.message);
        EXPECT_EQ(c.definition->line(), "1") << c.message;
    }
    EXPECT_EQ(messages, GetParam().messages);
}

INSTANTIATE_TEST_SUITE_P(Names, MappingClashes, ::testing::ValuesIn(clashCases),
                         [](const ::testing::TestParamInfo<ClashCase>& info) { return string(info.param.name); });

TEST(GlobalLibraryNames, CommonFunctionsAndNotOtherWords)
{
    for (const char* name : {"abs", "clone", "exit", "printf", "remove", "select", "time", "malloc", "strlen"})
    {
        EXPECT_TRUE(Morv::isGlobalLibraryName(name)) << name;
    }
    for (const char* name : {"Time", "Demo", "std", "Zeq", "", "timex", "tim"})
    {
        EXPECT_FALSE(Morv::isGlobalLibraryName(name)) << name;
    }
}

} // namespace
