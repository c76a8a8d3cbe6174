// Makefile dependency rules printed with --depend.

#include "common/ToolRun.h"

#include <gtest/gtest.h>

using namespace MorvTest;
using namespace std;

namespace
{

// Runs the tool with --depend in a scratch folder and compares the printed makefile rules with the
// expected text. Two tables drive the parameterized tests: the cases of the first share one fixed
// set of files, while each case of the second brings its own. In both, {dir} is replaced just
// before the run, since the scratch path is not known when the tables are built. These runs must
// also leave the folder's list of names as it was. A single test at the end covers an include that
// cannot be found.
struct InputFileText
{
    string name;
    string text;
};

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
    // C.zeq lies in inc, not beside A.zeq, so a case that takes A.zeq as input has to pass an -I
    // option or the run fails.
    dir.write("A.zeq", "#include \"B.zeq\"\n#include <C.zeq>\n");
    dir.write("B.zeq", "\n");
    dir.write("inc/C.zeq", "#include <sub/D.zeq>\n");
    dir.write("inc/sub/D.zeq", "\n");
    dir.write("Spaced.zeq", "#include \"my file.zeq\"\n");
    dir.write("my file.zeq", "\n");
    // sub/B.zeq shares its name with the top-level B.zeq, so the Nested cases show that a quoted
    // include takes the file beside the including one.
    dir.write("sub/Nested.zeq", "#include \"B.zeq\"\n");
    dir.write("sub/B.zeq", "\n");

    vector<string> args = substituteDir({"--depend"}, c.args, dir.str());
    string expected = substituteDir(c.out, dir.str());
    RunResult r = runTool(args, dir.str());
    EXPECT_EQ(r.status, 0) << c.what << "\n" << r.err;
    EXPECT_EQ(r.err, "") << c.what;
    EXPECT_EQ(r.out, expected) << c.what;
    // entries() counts top-level names, a folder as one: five files plus inc and sub make 7. A
    // file added at the top level above has to raise this number.
    EXPECT_EQ(dir.entries().size(), 7u) << c.what << ": no file may be generated";
}

// The target is the input's base name with .cpp, so sub/Nested.zeq gives Nested.cpp. The input is
// listed as it was typed, a file found beside its includer by its full path, and a file found
// through -I with the folder spelled as in the option: -Iinc and <C.zeq> give inc/C.zeq. Names
// stand in the order in which they are included.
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

// The preprocessor separates names by spaces without escaping the spaces
// inside them, and long lists go on over several lines; each name must come
// out whole whatever it holds.
struct NameCase
{
    const char* what;
    vector<InputFileText> files;
    vector<string> args; // {dir} stands for the scratch folder
    string out;
};

class DependNames : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(DependNames, ComeOutWhole)
{
    const NameCase& c = GetParam();
    ScratchDir dir;
    for (const InputFileText& f : c.files)
    {
        dir.write(f.name, f.text);
    }
    // The number of files differs from case to case, so the names are recorded before the run
    // instead of being compared with a fixed count.
    const vector<string> before = dir.entries();
    vector<string> args = substituteDir({"--depend"}, c.args, dir.str());
    RunResult r = runTool(args, dir.str());
    EXPECT_EQ(r.status, 0) << c.what << "\n" << r.err;
    EXPECT_EQ(r.err, "") << c.what;
    EXPECT_EQ(r.out, substituteDir(c.out, dir.str())) << c.what;
    EXPECT_EQ(dir.entries(), before) << c.what << ": no file may be generated";
}

// manyIncludes, manyFiles and manyRule have to agree on the count of 12, the name pattern and the
// order. A change in one alone makes an include fail or the expected rule differ.
string manyIncludes()
{
    string text;
    for (int i = 1; i <= 12; ++i)
    {
        text += "#include \"long name number " + to_string(i) + ".zeq\"\n";
    }
    return text;
}

vector<InputFileText> manyFiles()
{
    vector<InputFileText> files{{"Many.zeq", manyIncludes()}};
    for (int i = 1; i <= 12; ++i)
    {
        files.push_back({"long name number " + to_string(i) + ".zeq", "\n"});
    }
    return files;
}

string manyRule()
{
    string rule = "Many.cpp: \\\n Many.zeq";
    for (int i = 1; i <= 12; ++i)
    {
        // The continuation goes in front of each name, so the last one, number 12, ends the rule
        // without a trailing backslash. Every space inside the name gets its own backslash.
        rule += " \\\n {dir}/long\\ name\\ number\\ " + to_string(i) + ".zeq";
    }
    return rule + "\n";
}

// Each case defeats a simple way of splitting the list. Cutting after .zeq would break
// lib.zeqx/B.zeq and miss common.inc, and cutting at a space would turn "pre.zeq more.zeq" into
// pre.zeq, which exists here and so would look right. Spaces are escaped one by one, while a
// backslash in a name is printed once, as it is.
const NameCase nameCases[] = {
    {"include folder whose name holds .zeq",
     {{"A.zeq", "#include <B.zeq>\n"}, {"lib.zeqx/B.zeq", "\n"}},
     {"-Ilib.zeqx", "A.zeq"},
     "A.cpp: \\\n A.zeq \\\n lib.zeqx/B.zeq\n"},
    {"names with several dots",
     {{"A.zeq", "#include \"x.y.zeq\"\n#include \"a..zeq\"\n"}, {"x.y.zeq", "\n"}, {"a..zeq", "\n"}},
     {"A.zeq"},
     "A.cpp: \\\n A.zeq \\\n {dir}/x.y.zeq \\\n {dir}/a..zeq\n"},
    {"included file with another extension",
     {{"A.zeq", "#include \"common.inc\"\n#include \"B.zeq\"\n"}, {"common.inc", "\n"}, {"B.zeq", "\n"}},
     {"A.zeq"},
     "A.cpp: \\\n A.zeq \\\n {dir}/common.inc \\\n {dir}/B.zeq\n"},
    {"spaces in folder and file names, two in a row",
     {{"A.zeq", "#include \"my dir/C D.zeq\"\n#include \"two  spaces.zeq\"\n"},
      {"my dir/C D.zeq", "\n"},
      {"two  spaces.zeq", "\n"}},
     {"A.zeq"},
     "A.cpp: \\\n A.zeq \\\n {dir}/my\\ dir/C\\ D.zeq \\\n {dir}/two\\ \\ spaces.zeq\n"},
    {"a name that begins with the name of another file",
     {{"A.zeq", "#include \"pre.zeq more.zeq\"\n"}, {"pre.zeq", "\n"}, {"pre.zeq more.zeq", "\n"}},
     {"A.zeq"},
     "A.cpp: \\\n A.zeq \\\n {dir}/pre.zeq\\ more.zeq\n"},
    {"input in a folder whose name holds spaces",
     {{"in dir/A.zeq", "#include \"B.zeq\"\n"}, {"in dir/B.zeq", "\n"}},
     {"in dir/A.zeq"},
     "A.cpp: \\\n in\\ dir/A.zeq \\\n {dir}/in\\ dir/B.zeq\n"},
    {"backslashes are part of names",
     {{"back\\slash.zeq", "#include \"x\\y.zeq\"\n"}, {"x\\y.zeq", "\n"}},
     {"back\\slash.zeq"},
     "back\\slash.cpp: \\\n back\\slash.zeq \\\n {dir}/x\\y.zeq\n"},
    {"a list long enough to go on over several lines", manyFiles(), {"Many.zeq"}, manyRule()},
};

INSTANTIATE_TEST_SUITE_P(Driver, DependNames, ::testing::ValuesIn(nameCases),
                         [](const ::testing::TestParamInfo<NameCase>& info)
                         {
                             string name;
                             for (const char* p = info.param.what; *p; ++p)
                             {
                                 // GoogleTest accepts letters, digits and underscores here, so
                                 // "holds .zeq" becomes holds__zeq. Descriptions that differ in
                                 // punctuation alone would collide, and duplicate names are
                                 // rejected. The cast is needed because isalnum is undefined for
                                 // negative char values.
                                 name += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             }
                             return name;
                         });

TEST(Depend, PreprocessorErrorStopsTheRunWithoutARule)
{
    ScratchDir dir;
    dir.write("A.zeq", "#include <missing.zeq>\n");
    dir.write("B.zeq", "\n");
    // B.zeq is valid and comes second, so the empty output shows both that A.zeq gets no partial
    // rule and that the run does not go on to the next input.
    RunResult r = runTool({"--depend", "A.zeq", "B.zeq"}, dir.str());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("Can't open include file \"missing.zeq\""), string::npos) << r.err;
}

} // namespace
