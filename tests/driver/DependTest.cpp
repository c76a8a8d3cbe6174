// Makefile dependency rules printed with --depend.

#include "common/ToolRun.h"

#include <gtest/gtest.h>

using namespace MorvTest;
using namespace std;

namespace
{

struct DependCase
{
    const char* what;
    vector<string> args; // {dir} stands for the scratch folder
    string out;
};

class Depend : public ::testing::TestWithParam<DependCase>
{
};

TEST_P(Depend, PrintsOneRulePerInput)
{
    const DependCase& c = GetParam();
    ScratchDir dir;
    dir.write("Hello.zeq", "module M {};\n");
    dir.write("A.zeq", "#include \"B.zeq\"\n#include <C.zeq>\n");
    dir.write("B.zeq", "\n");
    dir.write("inc/C.zeq", "#include <sub/D.zeq>\n");
    dir.write("inc/sub/D.zeq", "\n");
    dir.write("Spaced.zeq", "#include \"my file.zeq\"\n");
    dir.write("my file.zeq", "\n");
    dir.write("sub/Nested.zeq", "#include \"B.zeq\"\n");
    dir.write("sub/B.zeq", "\n");

    vector<string> args{"--depend"};
    for (const string& a : c.args)
    {
        args.push_back(substituteDir(a, dir.str()));
    }
    string expected = substituteDir(c.out, dir.str());
    RunResult r = runTool(args, dir.str());
    EXPECT_EQ(r.status, 0) << c.what << "\n" << r.err;
    EXPECT_EQ(r.err, "") << c.what;
    EXPECT_EQ(r.out, expected) << c.what;
    EXPECT_EQ(dir.entries().size(), 7u) << c.what << ": no file may be generated";
}

const DependCase dependCases[] = {
    {"no includes", {"Hello.zeq"}, "Hello.cpp: \\\n Hello.zeq\n"},
    {"input named by absolute path", {"{dir}/Hello.zeq"}, "Hello.cpp: \\\n {dir}/Hello.zeq\n"},
    {"relative include directory stays relative",
     {"-Iinc", "A.zeq"},
     "A.cpp: \\\n A.zeq \\\n {dir}/B.zeq \\\n inc/C.zeq \\\n inc/sub/D.zeq\n"},
    {"include directory as written, backslash and all",
     {"-Iinc\\", "A.zeq"},
     "A.cpp: \\\n A.zeq \\\n {dir}/B.zeq \\\n inc\\/C.zeq \\\n inc\\/sub/D.zeq\n"},
    {"absolute directory then a relative one: the relative match wins",
     {"-I{dir}/inc", "-Iinc", "A.zeq"},
     "A.cpp: \\\n A.zeq \\\n {dir}/B.zeq \\\n inc/C.zeq \\\n inc/sub/D.zeq\n"},
    {"two relative matches: the shorter name wins",
     {"-Iinc", "-Iinc/sub", "A.zeq"},
     "A.cpp: \\\n A.zeq \\\n {dir}/B.zeq \\\n inc/C.zeq \\\n inc/sub/D.zeq\n"},
    {"space in a name is escaped", {"Spaced.zeq"}, "Spaced.cpp: \\\n Spaced.zeq \\\n {dir}/my\\ file.zeq\n"},
    {"input in a subfolder", {"sub/Nested.zeq"}, "Nested.cpp: \\\n sub/Nested.zeq \\\n {dir}/sub/B.zeq\n"},
    {"several inputs, one rule each",
     {"Hello.zeq", "sub/Nested.zeq"},
     "Hello.cpp: \\\n Hello.zeq\nNested.cpp: \\\n sub/Nested.zeq \\\n {dir}/sub/B.zeq\n"},
};

INSTANTIATE_TEST_SUITE_P(Driver, Depend, ::testing::ValuesIn(dependCases));

TEST(Depend, PreprocessorErrorStopsTheRunWithoutARule)
{
    ScratchDir dir;
    dir.write("A.zeq", "#include <missing.zeq>\n");
    dir.write("B.zeq", "\n");
    RunResult r = runTool({"--depend", "A.zeq", "B.zeq"}, dir.str());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("Can't open include file \"missing.zeq\""), string::npos) << r.err;
}

} // namespace
