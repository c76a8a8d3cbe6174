// --depend-file: the code is generated as usual, and the rules name the
// files really written and everything the input read.

#include "common/ToolRun.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace MorvTest;
using namespace std;

namespace
{

// One run of the tool with --depend-file and the exact text it must write. In both args and rules,
// {dir} is replaced with the path of that run's scratch folder, so a case can expect absolute
// paths that are not known until the test runs. The text in what serves twice: it opens the
// failure messages, and testNameOf turns it into the test's name.
struct DependFileCase
{
    const char* what;
    vector<string> args; // {dir} stands for the scratch folder
    string rules;
};

class DependFile : public ::testing::TestWithParam<DependFileCase>
{
};

// All cases share one set of inputs and one expected folder listing, so a new case must write its
// rules to deps.mk and its code below gen, or the last check fails.
TEST_P(DependFile, NamesTheWrittenFilesAndEveryInput)
{
    const DependFileCase& c = GetParam();
    ScratchDir dir;
    // Two kinds of include are covered: the quoted one is found beside A.zeq and shows up in the
    // rules as {dir}/B.zeq, while the one in angle brackets is found through -Iinc and shows up as
    // inc/shop/C.zeq.
    dir.write("A.zeq", "#include \"B.zeq\"\n#include <shop/C.zeq>\nmodule A { struct S { ::C::T t; }; };\n");
    // B.zeq declares nothing that A.zeq uses, yet the rules must still list it: being read is
    // enough.
    dir.write("B.zeq", "\n");
    dir.write("inc/shop/C.zeq", "module C { struct T { int x; }; };\n");
    dir.write("Hello.zeq", "module M {};\n");
    dir.write("my $dir/Odd #1.zeq", "module O {};\n");
    writeFile(dir.path() / "gen" / "my out" / ".keep", "");

    vector<string> args = substituteDir({}, c.args, dir.str());
    RunResult r = runTool(args, dir.str());
    // Stops here on failure, since the checks below need the deps.mk of a finished run.
    ASSERT_EQ(r.status, 0) << c.what << "\n" << r.out << r.err;
    EXPECT_EQ(r.err, "") << c.what;
    EXPECT_EQ(r.out, "") << c.what << ": the rules go to the file only";
    EXPECT_EQ(readFile(dir.path() / "deps.mk"), substituteDir(c.rules, dir.str())) << c.what;
    // The listing holds top-level names only and is compared in order, capitals before small
    // letters. Code written beside the inputs, such as A.h, would add a name and fail.
    EXPECT_EQ(dir.entries(), (vector<string>{"A.zeq", "B.zeq", "Hello.zeq", "deps.mk", "gen", "inc", "my $dir"}))
        << c.what << ": the code goes to the output folder, no temporary file is left";
}

const DependFileCase dependFileCases[] = {
    {"targets carry the output folder, prerequisites every include",
     {"--depend-file", "deps.mk", "--output-dir", "gen", "-Iinc", "A.zeq"},
     "gen/A.h gen/A.cpp: \\\n A.zeq \\\n {dir}/B.zeq \\\n inc/shop/C.zeq\n"
     "\nA.zeq:\n\n{dir}/B.zeq:\n\ninc/shop/C.zeq:\n"},
    {"several inputs and other extensions, one rule each, then the empty rules",
     {"--depend-file=deps.mk", "--output-dir", "gen", "--header-ext", "hpp", "--source-ext", "cc", "-Iinc", "Hello.zeq",
      "A.zeq"},
     "gen/Hello.hpp gen/Hello.cc: \\\n Hello.zeq\ngen/A.hpp gen/A.cc: \\\n A.zeq \\\n {dir}/B.zeq \\\n "
     "inc/shop/C.zeq\n\nHello.zeq:\n\nA.zeq:\n\n{dir}/B.zeq:\n\ninc/shop/C.zeq:\n"},
    {"an input included by an earlier input gets one empty rule",
     {"--depend-file", "deps.mk", "--output-dir", "gen", "-Iinc", "A.zeq", "B.zeq"},
     "gen/A.h gen/A.cpp: \\\n A.zeq \\\n {dir}/B.zeq \\\n inc/shop/C.zeq\ngen/B.h gen/B.cpp: \\\n B.zeq\n"
     "\nA.zeq:\n\n{dir}/B.zeq:\n\ninc/shop/C.zeq:\n\nB.zeq:\n"},
    {"blanks, # and $ escaped for make and ninja alike",
     {"--depend-file", "deps.mk", "--output-dir", "gen/my out", "my $dir/Odd #1.zeq"},
     "gen/my\\ out/Odd\\ \\#1.h gen/my\\ out/Odd\\ \\#1.cpp: \\\n my\\ $$dir/Odd\\ \\#1.zeq\n"
     "\nmy\\ $$dir/Odd\\ \\#1.zeq:\n"},
    {"absolute output folder stays absolute",
     {"--depend-file", "{dir}/deps.mk", "--output-dir", "{dir}/gen", "Hello.zeq"},
     "{dir}/gen/Hello.h {dir}/gen/Hello.cpp: \\\n Hello.zeq\n\nHello.zeq:\n"},
    {"sample files are written files too",
     {"--depend-file", "deps.mk", "--output-dir", "gen", "--impl", "Hello.zeq"},
     "gen/Hello.h gen/Hello.cpp gen/HelloI.h gen/HelloI.cpp: \\\n Hello.zeq\n\nHello.zeq:\n"},
};

// GoogleTest needs distinct names within a suite, so two descriptions must not lead testNameOf to
// the same name.
INSTANTIATE_TEST_SUITE_P(Driver, DependFile, ::testing::ValuesIn(dependFileCases),
                         [](const ::testing::TestParamInfo<DependFileCase>& i) { return testNameOf(i.param.what); });

// The generated code does not depend on whether the rules are written.
TEST(DependFileOutput, GeneratedBytesAreUnchanged)
{
    ScratchDir dir;
    dir.write("A.zeq", "#include \"B.zeq\"\nmodule A { struct S { ::B::T t; }; };\n");
    dir.write("B.zeq", "module B { struct T { int x; }; };\n");
    writeFile(dir.path() / "plain" / ".keep", "");
    writeFile(dir.path() / "with" / ".keep", "");
    ASSERT_EQ(runTool({"--output-dir", "plain", "A.zeq"}, dir.str()).status, 0);
    ASSERT_EQ(runTool({"--output-dir", "with", "--depend-file", "d.mk", "A.zeq"}, dir.str()).status, 0);
    // The header guard names the output folder; both names have four letters
    // but differ, so compare the source and the header after its guard.
    string plainH = readFile(dir.path() / "plain" / "A.h");
    string withH = readFile(dir.path() / "with" / "A.h");
    // Compared with no replacement, so the source must not mention the output folder at all.
    EXPECT_EQ(readFile(dir.path() / "plain" / "A.cpp"), readFile(dir.path() / "with" / "A.cpp"));
    const string guardPlain = "__plain_A_h__";
    const string guardWith = "__with_A_h__";
    string::size_type p;
    // Each pass searches from the start again. This ends because the new guard does not contain
    // the old one.
    while ((p = plainH.find(guardPlain)) != string::npos)
    {
        plainH.replace(p, guardPlain.size(), guardWith);
    }
    EXPECT_EQ(plainH, withH);
}

struct FailureCase
{
    const char* what;
    vector<string> args;
    string err;
};

// Here args go to the tool as written, without replacing {dir}.
class DependFileFailure : public ::testing::TestWithParam<FailureCase>
{
};

// A run that fails leaves the previous rules as they were and no temporary
// file next to them.
TEST_P(DependFileFailure, KeepsThePreviousRules)
{
    const FailureCase& c = GetParam();
    ScratchDir dir;
    dir.write("Good.zeq", "module M {};\n");
    dir.write("Bad.zeq", "module M { struct };\n");
    dir.write("deps.mk", "old rules\n");
    dir.write("folder/.keep", "");
    // Taken after all the inputs are in place, so any later difference comes from the run.
    const vector<string> before = dir.entries();
    RunResult r = runTool(c.args, dir.str());
    EXPECT_EQ(r.status, 1) << c.what << "\n" << r.err;
    EXPECT_NE(r.err.find(c.err), string::npos) << c.what << "\n" << r.err;
    // The listing compares names only, so a rewritten deps.mk would show up only here.
    EXPECT_EQ(readFile(dir.path() / "deps.mk"), "old rules\n") << c.what;
    vector<string> after = dir.entries();
    // Good.zeq comes before the bad input, so its code may already be written when the run fails.
    // Those two names are dropped, and anything else new, such as a temporary file, still fails
    // the comparison.
    after.erase(remove_if(after.begin(), after.end(), [](const string& n) { return n == "Good.h" || n == "Good.cpp"; }),
                after.end());
    EXPECT_EQ(after, before) << c.what;
}

// Each err is searched for as a part of standard error, so other text may surround it. The folder
// `nowhere' is deliberately never created by the test.
const FailureCase failureCases[] = {
    {"an input with errors", {"--depend-file", "deps.mk", "Good.zeq", "Bad.zeq"}, ""},
    {"an input that cannot be read",
     {"--depend-file", "deps.mk", "Good.zeq", "Missing.zeq"},
     "morv2cppe: can't open `Missing.zeq' for reading"},
    {"a folder in its place",
     {"--depend-file", "folder", "Good.zeq"},
     "morv2cppe: can't write `folder': it is a folder"},
    {"no such folder",
     {"--depend-file", "nowhere/deps.mk", "Good.zeq"},
     "morv2cppe: can't write `nowhere/deps.mk': its folder is not writable"},
    {"with --depend", {"--depend", "--depend-file", "deps.mk", "Good.zeq"}, "cannot go with `--depend' or `-E'"},
    {"with -E", {"-E", "--depend-file", "deps.mk", "Good.zeq"}, "cannot go with `--depend' or `-E'"},
};

INSTANTIATE_TEST_SUITE_P(Driver, DependFileFailure, ::testing::ValuesIn(failureCases),
                         [](const ::testing::TestParamInfo<FailureCase>& i) { return testNameOf(i.param.what); });

TEST(DependFileMode, IsThatOfANewFile)
{
    ScratchDir dir;
    dir.write("Good.zeq", "module M {};\n");
    // The mask belongs to the whole process and is inherited by the programs it starts. Fixing it
    // makes the result independent of the caller's setting, and it is put back before the first
    // ASSERT, which could leave the test early.
    mode_t mask = umask(022);
    RunResult r = runTool({"--depend-file", "deps.mk", "Good.zeq"}, dir.str());
    umask(mask);
    ASSERT_EQ(r.status, 0) << r.err;
    struct stat st;
    ASSERT_EQ(stat((dir.path() / "deps.mk").c_str(), &st), 0);
    // A plainly created file gets 0666 without the mask's bits: 0666 & ~022 = 0644. A file from
    // mkstemp, renamed into place with its 0600 kept, would fail. The & 0777 drops the file type
    // bits.
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

} // namespace
