// Two outputs of one run that land on one file: the run is refused before
// anything is written, naming both inputs.

#include "common/ToolRun.h"

#include <gtest/gtest.h>

using namespace MorvTest;
using namespace std;

namespace
{

// Runs the tool in a scratch folder once per row of a table and checks that the run fails, prints
// only the expected message and leaves the folder as it was. A row gives the arguments and the
// exact error text, and the parameterized test makes the same set of inputs for it, so rows differ
// only in what is asked of the tool. A separate test at the end holds runs that must succeed.
struct CollisionCase
{
    // Serves as the prefix of failure messages and, through testNameOf, as the test's name.
    // GoogleTest refuses duplicate names in one suite, so the texts must stay distinct once
    // converted.
    const char* what;
    vector<string> args;
    string err;
};

class OutputCollision : public ::testing::TestWithParam<CollisionCase>
{
};

TEST_P(OutputCollision, RefusedBeforeWriting)
{
    const CollisionCase& c = GetParam();
    ScratchDir dir;
    dir.write("a/X.zeq", "module A {};\n");
    dir.write("b/X.zeq", "module B {};\n");
    dir.write("Y.zeq", "module Y {};\n");
    dir.write("YI.zeq", "module YI {};\n");
    dir.write("Z.ZEQ", "module Z {};\n");
    dir.write("z/Z.zeq", "module Z {};\n");
    dir.write("gen/.keep", "");
    // Taken after the inputs exist, so the later comparison shows only what the tool itself added
    // or removed.
    const vector<string> before = dir.entries();
    RunResult r = runTool(c.args, dir.str());
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(r.out, "") << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    EXPECT_EQ(dir.entries(), before) << c.what << ": nothing may be written";
    // The listing above does not go into subfolders, so gen is checked by itself.
    EXPECT_EQ(dir.entries("gen"), vector<string>{".keep"}) << c.what << ": nothing may be written";
}

// An output takes the input's base name without its folder, which is why a/X.zeq and b/X.zeq meet
// at X.h. One input is enough when both extensions are cc, as Y.cc is then due twice.
const CollisionCase collisionCases[] = {
    {"same base name in two folders",
     {"a/X.zeq", "b/X.zeq"},
     "morv2cppe: `a/X.zeq' and `b/X.zeq' would both write `X.h'\n"},
    {"same base name, one output folder",
     {"--output-dir", "gen", "Y.zeq", "a/X.zeq", "b/X.zeq"},
     "morv2cppe: `a/X.zeq' and `b/X.zeq' would both write `gen/X.h'\n"},
    {"extension case differs", {"Z.ZEQ", "z/Z.zeq"}, "morv2cppe: `Z.ZEQ' and `z/Z.zeq' would both write `Z.h'\n"},
    {"the same input twice", {"Y.zeq", "./Y.zeq"}, "morv2cppe: `Y.zeq' and `./Y.zeq' would both write `Y.h'\n"},
    {"a sample file of one is the header of another",
     {"--impl", "Y.zeq", "YI.zeq"},
     "morv2cppe: `Y.zeq' and `YI.zeq' would both write `YI.h'\n"},
    {"header and source extension alike",
     {"--header-ext", "cc", "--source-ext", "cc", "Y.zeq"},
     "morv2cppe: `Y.zeq' would write `Y.cc' twice\n"},
    {"an output over an input",
     {"--header-ext", "zeq", "Y.zeq"},
     "morv2cppe: `Y.zeq', an output of `Y.zeq', would overwrite the input `Y.zeq'\n"},
    {"an output over another input",
     {"--output-dir", "a", "--source-ext", "zeq", "Y.zeq", "a/Y.zeq"},
     "morv2cppe: `a/Y.zeq', an output of `Y.zeq', would overwrite the input `a/Y.zeq'\n"},
    {"the dependency file over an output",
     {"--depend-file", "gen/../Y.cpp", "Y.zeq"},
     "morv2cppe: the dependency file `gen/../Y.cpp' would overwrite an output of `Y.zeq'\n"},
    {"the dependency file over an input",
     {"--depend-file", "Y.zeq", "Y.zeq"},
     "morv2cppe: the dependency file `Y.zeq' would overwrite the input `Y.zeq'\n"},
};

INSTANTIATE_TEST_SUITE_P(Driver, OutputCollision, ::testing::ValuesIn(collisionCases),
                         [](const ::testing::TestParamInfo<CollisionCase>& i) { return testNameOf(i.param.what); });

// Only files written count: with --depend or -E nothing is generated, and
// outputs apart from each other are fine.
TEST(OutputCollisionNone, WhenNothingOrNothingAlikeIsWritten)
{
    ScratchDir dir;
    dir.write("a/X.zeq", "module A {};\n");
    dir.write("b/X.zeq", "module B {};\n");
    dir.write("Y.zeq", "module Y {};\n");
    EXPECT_EQ(runTool({"--depend", "a/X.zeq", "b/X.zeq"}, dir.str()).status, 0);
    EXPECT_EQ(runTool({"-E", "a/X.zeq", "b/X.zeq"}, dir.str()).status, 0);
    RunResult r = runTool({"--impl", "a/X.zeq", "Y.zeq"}, dir.str());
    EXPECT_EQ(r.status, 0) << r.err;
    // With --impl an input yields four files, so two inputs give eight, next to Y.zeq and the
    // folders a and b.
    EXPECT_EQ(dir.entries(),
              (vector<string>{"X.cpp", "X.h", "XI.cpp", "XI.h", "Y.cpp", "Y.h", "Y.zeq", "YI.cpp", "YI.h", "a", "b"}));
}

} // namespace
