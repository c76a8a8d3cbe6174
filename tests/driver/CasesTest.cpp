// End-to-end cases: every folder under tests/cases that holds an input.zeq
// is one case. The folder is copied to a scratch folder, where
//     morv2cppe <words of the file `args'> input.zeq
// runs with the copy as the current folder. Standard output must equal
// expected.out (empty when the file is missing), standard error must equal
// expected.err when that file exists, and the exit status must equal the
// number in expected.rc (0 when missing). When the case has a folder
// expected-files, the run must create exactly the files in it (relative to
// the case folder, subfolders included), each with the same content (a
// file named .keep there only keeps the folder and is not expected). In
// expected files, {dir} stands for the scratch folder's absolute path.

#include "common/ToolRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

using namespace MorvTest;
using namespace std;
namespace fs = std::filesystem;

namespace
{

vector<string> findCases()
{
    vector<string> cases;
    fs::path root = fs::path(MORV_TESTS_DIR) / "cases";
    if (!fs::exists(root))
    {
        return cases;
    }
    for (const auto& e : fs::recursive_directory_iterator(root))
    {
        if (e.is_regular_file() && e.path().filename() == "input.zeq")
        {
            cases.push_back(fs::relative(e.path().parent_path(), root).string());
        }
    }
    sort(cases.begin(), cases.end());
    return cases;
}

vector<string> splitWords(const string& text)
{
    vector<string> words;
    istringstream in(text);
    string w;
    while (in >> w)
    {
        words.push_back(w);
    }
    return words;
}

// A unified diff of expected against actual, for the failure message.
string diff(const string& expected, const string& actual)
{
    ScratchDir d;
    d.write("expected", expected);
    d.write("actual", actual);
    RunResult r = runProgram("/usr/bin/diff", {"diff", "-u", "expected", "actual"}, d.str());
    return r.out;
}

// Regular files under root, relative to it, sorted.
vector<string> filesUnder(const fs::path& root)
{
    vector<string> names;
    for (const auto& e : fs::recursive_directory_iterator(root))
    {
        if (e.is_regular_file() && e.path().filename() != ".keep")
        {
            names.push_back(fs::relative(e.path(), root).string());
        }
    }
    sort(names.begin(), names.end());
    return names;
}

class Cases : public ::testing::TestWithParam<string>
{
};

TEST_P(Cases, MatchesExpectedOutput)
{
    fs::path src = fs::path(MORV_TESTS_DIR) / "cases" / GetParam();
    ScratchDir work;
    fs::copy(src, work.path(), fs::copy_options::recursive);

    vector<string> args;
    if (fs::exists(src / "args"))
    {
        args = splitWords(substituteDir(readFile(src / "args"), work.str()));
    }
    args.push_back("input.zeq");
    RunResult r = runTool(args, work.str());

    string expectedOut = fs::exists(src / "expected.out") ? readFile(src / "expected.out") : "";
    expectedOut = substituteDir(expectedOut, work.str());
    EXPECT_EQ(r.out, expectedOut) << "standard output differs:\n" << diff(expectedOut, r.out);
    if (fs::exists(src / "expected.err"))
    {
        string expectedErr = substituteDir(readFile(src / "expected.err"), work.str());
        EXPECT_EQ(r.err, expectedErr) << "standard error differs:\n" << diff(expectedErr, r.err);
    }
    int rc = 0;
    if (fs::exists(src / "expected.rc"))
    {
        rc = stoi(readFile(src / "expected.rc"));
    }
    EXPECT_EQ(r.status, rc) << r.err;

    fs::path goldens = src / "expected-files";
    if (fs::exists(goldens))
    {
        vector<string> expectedNames = filesUnder(goldens);
        vector<string> created;
        for (const string& name : filesUnder(work.path()))
        {
            if (!fs::exists(src / name))
            {
                created.push_back(name);
            }
        }
        EXPECT_EQ(created, expectedNames) << "the run created other files than expected";
        for (const string& name : expectedNames)
        {
            string expected = substituteDir(readFile(goldens / name), work.str());
            string actual = readFile(work.path() / name);
            EXPECT_EQ(actual, expected) << name << " differs:\n" << diff(expected, actual);
        }
    }
}

string caseName(const ::testing::TestParamInfo<string>& info)
{
    string name = info.param;
    for (char& c : name)
    {
        if (!isalnum(static_cast<unsigned char>(c)))
        {
            c = '_';
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, Cases, ::testing::ValuesIn(findCases()), caseName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Cases);

} // namespace
