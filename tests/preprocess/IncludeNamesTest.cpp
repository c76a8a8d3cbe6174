// The line markers of preprocessed text name the file that was read, for
// every way an include can be found. Each case is a small folder of schemas,
// preprocessed by the stage from a given current folder; the names of the
// markers, in order, are compared ({dir} is the scratch folder).
#include "preprocess/IncludeNames.h"
#include "preprocess/PreprocessorStage.h"
#include "common/ToolRun.h"

#include <gtest/gtest.h>

#include <unistd.h>

using Morv::PreprocessorStage;
using namespace MorvTest;
using namespace std;

namespace
{

struct Case
{
    const char* name;
    vector<pair<string, string>> files;
    string cwd; // relative to the scratch folder
    string input;
    vector<string> args;
    vector<string> markers;
};

void PrintTo(const Case& c, ostream* os)
{
    *os << c.name;
}

const Case cases[] = {
    {"QuotedBesideAnIncluderFoundThroughI",
     {{"Main.zeq", "#include <a/B.zeq>\n"},
      {"inc/a/B.zeq", "#include \"C.zeq\"\nmodule B {};\n"},
      {"inc/a/C.zeq", "\n\n\nmodule C {};\n"}},
     "",
     "Main.zeq",
     {"-Iinc"},
     {"{dir}/Main.zeq", "{dir}/inc/a/B.zeq", "{dir}/inc/a/C.zeq", "{dir}/inc/a/B.zeq", "{dir}/Main.zeq"}},
    {"QuotedIncludesTwoAndThreeLevelsDown",
     {{"Main.zeq", "#include <a/B.zeq>\n"},
      {"inc/a/B.zeq", "#include \"b/D.zeq\"\n"},
      {"inc/a/b/D.zeq", "#include \"E.zeq\"\n"},
      {"inc/a/b/E.zeq", "module E {};\n"}},
     "",
     "Main.zeq",
     {"-Iinc"},
     {"{dir}/Main.zeq", "{dir}/inc/a/B.zeq", "{dir}/inc/a/b/D.zeq", "{dir}/inc/a/b/E.zeq", "{dir}/inc/a/b/D.zeq",
      "{dir}/inc/a/B.zeq", "{dir}/Main.zeq"}},
    {"ParentFolderInAQuotedInclude",
     {{"Main.zeq", "#include <a/P.zeq>\n"},
      {"inc/a/P.zeq", "#include \"../c/Q.zeq\"\n"},
      {"inc/c/Q.zeq", "module Q {};\n"}},
     "",
     "Main.zeq",
     {"-Iinc"},
     {"{dir}/Main.zeq", "{dir}/inc/a/P.zeq", "{dir}/inc/c/Q.zeq", "{dir}/inc/a/P.zeq", "{dir}/Main.zeq"}},
    {"BesideTheMainFileFromAnotherFolder",
     {{"x/Main.zeq", "#include \"sub/X.zeq\"\n"},
      {"x/sub/X.zeq", "#include \"Y.zeq\"\n"},
      {"x/sub/Y.zeq", "module Y {};\n"}},
     "",
     "x/Main.zeq",
     {},
     {"{dir}/x/Main.zeq", "{dir}/x/sub/X.zeq", "{dir}/x/sub/Y.zeq", "{dir}/x/sub/X.zeq", "{dir}/x/Main.zeq"}},
    // A name that already leads to the file from the current folder stays
    // as the library wrote it, so nothing changes where it was right.
    {"RightNamesStayAsTheyAre",
     {{"Main.zeq", "#include \"sub/X.zeq\"\n#include <Z.zeq>\n"},
      {"sub/X.zeq", "#include \"Y.zeq\"\n"},
      {"sub/Y.zeq", "module Y {};\n"},
      {"inc/Z.zeq", "module Z {};\n"}},
     "",
     "Main.zeq",
     {"-Iinc"},
     {"{dir}/Main.zeq", "sub/X.zeq", "{dir}/sub/Y.zeq", "sub/X.zeq", "{dir}/Main.zeq", "{dir}/inc/Z.zeq",
      "{dir}/Main.zeq"}},
    // inc/a/B.zeq includes "C.zeq" (beside it) and <C.zeq> (through -I):
    // the library marks both as inc/C.zeq; the line tells them apart.
    {"QuotedAndAngleIncludeOfTheSameName",
     {{"Main.zeq", "#include <a/B.zeq>\n"},
      {"inc/a/B.zeq", "#include \"C.zeq\"\n#include <C.zeq>\n"},
      {"inc/a/C.zeq", "module CA {};\n"},
      {"inc/C.zeq", "module CB {};\n"}},
     "",
     "Main.zeq",
     {"-Iinc"},
     {"{dir}/Main.zeq", "{dir}/inc/a/B.zeq", "{dir}/inc/a/C.zeq", "{dir}/inc/a/B.zeq", "{dir}/inc/C.zeq",
      "{dir}/inc/a/B.zeq", "{dir}/Main.zeq"}},
    {"IncludeFolderWrittenRelativeToAnotherCurrentFolder",
     {{"src/Main.zeq", "#include <a/B.zeq>\n"},
      {"inc/a/B.zeq", "#include \"C.zeq\"\n"},
      {"inc/a/C.zeq", "module C {};\n"}},
     "src",
     "Main.zeq",
     {"-I../inc"},
     {"{dir}/src/Main.zeq", "{dir}/inc/a/B.zeq", "{dir}/inc/a/C.zeq", "{dir}/inc/a/B.zeq", "{dir}/src/Main.zeq"}},
    // A #line of the user's names what the user says.
    {"LineDirectiveOfTheSource",
     {{"Main.zeq", "module A {};\n#line 20 \"other.zeq\"\nmodule B {};\n"}},
     "",
     "Main.zeq",
     {},
     {"{dir}/Main.zeq", "other.zeq"}},
};

class IncludeNames : public ::testing::TestWithParam<Case>
{
};

vector<string> markerNames(const string& text)
{
    vector<string> names;
    istringstream in(text);
    string line;
    while (getline(in, line))
    {
        if (line.compare(0, 6, "#line ") == 0)
        {
            string::size_type open = line.find('"');
            names.push_back(line.substr(open + 1, line.rfind('"') - open - 1));
        }
    }
    return names;
}

TEST_P(IncludeNames, MarkersNameTheFilesRead)
{
    const Case& c = GetParam();
    ScratchDir dir;
    for (const auto& f : c.files)
    {
        dir.write(f.first, f.second);
    }
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir((dir.path() / c.cwd).c_str()), 0);
    string text;
    {
        PreprocessorStage stage("prog", c.input, c.args);
        FILE* in = stage.runPreprocessor();
        if (in)
        {
            char buf[4096];
            size_t n;
            while ((n = fread(buf, 1, sizeof buf, in)) > 0)
            {
                text.append(buf, n);
            }
        }
    }
    ASSERT_EQ(chdir(old), 0);
    vector<string> expected;
    for (const string& m : c.markers)
    {
        expected.push_back(substituteDir(m, dir.str()));
    }
    EXPECT_EQ(markerNames(text), expected) << text;
}

INSTANTIATE_TEST_SUITE_P(Cases, IncludeNames, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) { return string(info.param.name); });

// Text that is not a marker, and markers nothing on disk accounts for, pass
// through byte for byte.
TEST(IncludeNamesText, UnaccountedMarkersAndOtherLinesPassThrough)
{
    const string text = "#line 1 \"/nowhere/Main.zeq\"\nmodule M {};\n#line 1 \"/nowhere/Other.zeq\"\n"
                        "#line x \"kept\"\n#linear\nlast line without a feed";
    EXPECT_EQ(Morv::correctIncludeNames(text, {"/nowhere"}), text);
}

} // namespace
