// morv-compat as users run it: exit status, output, folders, parse errors,
// the category filter and a git revision as the old version.

#include "common/ToolRun.h"
#include "compat/Rules.h"

#include <gtest/gtest.h>

using namespace MorvTest;
using namespace std;

namespace
{

// Runs the built morv-compat program on small schemas in a scratch folder of each test's own and
// checks its exit status and what it prints. The expectations share one scheme: status 0 with
// nothing to report, 1 with findings, and 2 when arguments, parsing or git stop the run. Every run
// goes through compat, which puts the program name in front of the arguments and runs in the given
// folder, so that relative paths appear in the findings as they were typed. The git tests start
// from a repository with one commit and point TMPDIR at a folder that must be empty again
// afterwards.
RunResult compat(const vector<string>& args, const string& cwd, const vector<string>& env = {})
{
    vector<string> all{"morv-compat"};
    all.insert(all.end(), args.begin(), args.end());
    return runProgram(MORV_COMPAT_BIN, all, cwd, env);
}

const string base = "module Shop\n{\n    struct Item { string name; int count; };\n    const int Max = 3;\n};\n";
const string memberAdded =
    "module Shop\n{\n    struct Item { string name; int count; long weight; };\n    const int Max = 3;\n};\n";
// Only the constant differs, which is a source finding: the same pair gives status 1 without a
// filter and 0 with the wire category.
const string valueChanged =
    "module Shop\n{\n    struct Item { string name; int count; };\n    const int Max = 4;\n};\n";

struct StatusCase
{
    // Names the test through testNameOf as well, so two cases of one suite need different texts.
    const char* what;
    string newText;
    // Put before the two paths on the command line, which the test adds itself.
    vector<string> options;
    int status;
    string out;
};

// googletest finds this overload by the type's namespace and prints the short name in place of the
// bytes of the structure.
void PrintTo(const StatusCase& c, ostream* os)
{
    *os << c.what;
}

class CompatStatus : public ::testing::TestWithParam<StatusCase>
{
};

TEST_P(CompatStatus, PrintsTheFindingsAndExits)
{
    const StatusCase& c = GetParam();
    ScratchDir dir;
    dir.write("old.zeq", base);
    dir.write("new.zeq", c.newText);
    vector<string> args = c.options;
    // OLD comes before NEW. Swapping them would turn the added member into a removed one.
    args.push_back("old.zeq");
    args.push_back("new.zeq");
    const RunResult r = compat(args, dir.str());
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    // Findings belong to standard output, so standard error stays empty even when the status is 1.
    EXPECT_EQ(r.err, "");
}

const string memberAddedLine = "new.zeq:3: STRUCT_MEMBER_ADDED: member `weight' of struct `::Shop::Item' added\n";
const string valueChangedLine =
    "new.zeq:4: CONSTANT_VALUE_CHANGED: value of constant `::Shop::Max' changed from `3' to `4'\n";

INSTANTIATE_TEST_SUITE_P(
    Compat, CompatStatus,
    ::testing::Values(StatusCase{"unchanged", base, {}, 0, ""},
                      StatusCase{"wire break", memberAdded, {}, 1, memberAddedLine},
                      StatusCase{
                          "wire break in the wire category", memberAdded, {"--category", "wire"}, 1, memberAddedLine},
                      StatusCase{"source break", valueChanged, {}, 1, valueChangedLine},
                      StatusCase{"source break in the wire category", valueChanged, {"--category", "wire"}, 0, ""},
                      StatusCase{"json",
                                 memberAdded,
                                 {"--format", "json"},
                                 1,
                                 "{\"findings\":[{\"file\":\"new.zeq\",\"line\":3,\"rule\":\"STRUCT_MEMBER_ADDED\","
                                 "\"category\":\"wire\",\"definition\":\"::Shop::Item\",\"message\":\"member "
                                 "`weight' of struct `::Shop::Item' added\"}]}\n"},
                      StatusCase{"json without findings",
                                 valueChanged,
                                 {"--format", "json", "--category", "wire"},
                                 0,
                                 "{\"findings\":[]}\n"}),
    [](const ::testing::TestParamInfo<StatusCase>& info) { return testNameOf(info.param.what); });

struct UsageCase
{
    const char* what;
    // The whole command line, paths included, unlike the options of StatusCase.
    vector<string> args;
    string err; // the first line of standard error
};

void PrintTo(const UsageCase& c, ostream* os)
{
    *os << c.what;
}

class CompatUsage : public ::testing::TestWithParam<UsageCase>
{
};

TEST_P(CompatUsage, FailsWithStatusTwo)
{
    const UsageCase& c = GetParam();
    ScratchDir dir;
    // Only a.zeq is written. Comparing it with itself finds nothing, so a failure in the cases
    // that name it twice comes from the option under test; b.zeq is the path that does not exist.
    dir.write("a.zeq", base);
    const RunResult r = compat(c.args, dir.str());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    // Later lines of the message are left open. Without a newline find gives npos, and substr then
    // returns the whole text.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.err);
}

INSTANTIATE_TEST_SUITE_P(
    Compat, CompatUsage,
    ::testing::Values(
        UsageCase{"one path", {"a.zeq"}, "morv-compat: two paths are needed, OLD and NEW"},
        UsageCase{"three paths", {"a.zeq", "a.zeq", "a.zeq"}, "morv-compat: two paths are needed, OLD and NEW"},
        UsageCase{"bad category",
                  {"--category", "bytes", "a.zeq", "a.zeq"},
                  "morv-compat: `--category' takes `wire' or `source', not `bytes'"},
        UsageCase{"bad format",
                  {"--format", "xml", "a.zeq", "a.zeq"},
                  "morv-compat: `--format' takes `text' or `json', not `xml'"},
        UsageCase{"unknown option", {"--frobnicate", "a.zeq", "a.zeq"}, "morv-compat: invalid option: `--frobnicate'"},
        UsageCase{"missing file", {"a.zeq", "b.zeq"}, "morv-compat: `b.zeq' does not exist"},
        UsageCase{"revision that looks like an option",
                  {"--against-git", "--output=x", "a.zeq"},
                  "morv-compat: refusing the revision `--output=x': a revision may not be empty or "
                  "begin with `-'"}),
    [](const ::testing::TestParamInfo<UsageCase>& info) { return testNameOf(info.param.what); });

// A version that does not parse is reported like the translator reports
// it, whichever side it is, and nothing is compared.
TEST(CompatParseErrors, EitherVersionEndsTheRunWithStatusTwo)
{
    // The broken file is OLD in the first round and NEW in the second, with the same expectations
    // for both.
    for (bool oldIsBroken : {true, false})
    {
        ScratchDir dir;
        dir.write("good.zeq", base);
        dir.write("bad.zeq", "module Shop\n{\n    struct Item { string name; int count };\n};\n");
        const RunResult r = compat(
            oldIsBroken ? vector<string>{"bad.zeq", "good.zeq"} : vector<string>{"good.zeq", "bad.zeq"}, dir.str());
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out.find("bad.zeq:3: "), r.out.find("bad.zeq")) << r.out;
        EXPECT_NE(r.out.find("/bad.zeq:3: `;' missing after definition\n"), string::npos) << r.out;
        // A finding on the structure would print a rule name with STRUCT in it, so its absence
        // shows that no comparison took place.
        EXPECT_EQ(r.out.find("STRUCT"), string::npos) << r.out;
    }
}

TEST(CompatListRules, OneLinePerRule)
{
    ScratchDir dir;
    const RunResult r = compat({"--list-rules"}, dir.str());
    EXPECT_EQ(r.status, 0);
    // The expected number comes from the rule table itself, so a new rule needs no change here.
    EXPECT_EQ(static_cast<size_t>(count(r.out.begin(), r.out.end(), '\n')), Morv::Compat::allRules().size());
    EXPECT_NE(r.out.find("STRUCT_MEMBER_ADDED\twire\t"), string::npos);
    EXPECT_NE(r.out.find("CONSTANT_VALUE_CHANGED\tsource\t"), string::npos);
}

// Files of two folders are matched by their path under the folder, and
// each folder is the include root of its own files.
TEST(CompatFolders, MatchFilesByPathAndIncludeFromTheirRoot)
{
    ScratchDir dir;
    // Item lacks weight here and has it in v2. Store.zeq includes this path in both versions, so
    // each Store must find the Types.zeq of its own folder.
    dir.write("v1/common/Types.zeq", "#pragma once\nmodule Shop { struct Item { int count; }; };\n");
    dir.write(
        "v1/Store.zeq",
        "#include <common/Types.zeq>\nmodule Shop { interface Store { Item find(); }; struct Note { int a; }; };\n");
    // Old.zeq has no counterpart in v2, but its constant lives on in Notes.zeq. The run therefore
    // reports the file as removed and the constant as moved.
    dir.write("v1/Old.zeq", "module Legacy { const int x = 1; };\n");
    dir.write("v2/common/Types.zeq", "#pragma once\nmodule Shop { struct Item { int count; long weight; }; };\n");
    dir.write("v2/Store.zeq", "#include <common/Types.zeq>\nmodule Shop { interface Store { Item find(); }; };\n");
    dir.write("v2/Notes.zeq", "module Shop { struct Note { int a; }; };\nmodule Legacy { const int x = 1; };\n");

    const RunResult r = compat({"v1", "v2"}, dir.str());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    // The included structure is compared once, in its own file.
    EXPECT_EQ(r.out, "v1/Old.zeq:1: FILE_REMOVED: file `Old.zeq' removed\n"
                     "v2/Notes.zeq:1: DEFINITION_MOVED: struct `::Shop::Note' moved from `Store.zeq' to `Notes.zeq'\n"
                     "v2/Notes.zeq:2: DEFINITION_MOVED: constant `::Legacy::x' moved from `Old.zeq' to `Notes.zeq'\n"
                     "v2/common/Types.zeq:2: STRUCT_MEMBER_ADDED: member `weight' of struct `::Shop::Item' added\n");

    // The filter drops the removed file and the two moves; the one wire finding left is enough for
    // status 1.
    const RunResult wire = compat({"--category", "wire", "v1", "v2"}, dir.str());
    EXPECT_EQ(wire.status, 1);
    EXPECT_EQ(wire.out, "v2/common/Types.zeq:2: STRUCT_MEMBER_ADDED: member `weight' of struct `::Shop::Item' added\n");
}

class CompatGit : public ::testing::Test
{
protected:
    // Name, address and signing are set on the command line, so commits do not depend on the
    // configuration of whoever runs the tests. A failed ASSERT_EQ returns from this helper only,
    // not from the test that called it.
    void git(const vector<string>& args)
    {
        vector<string> all{
            "git", "-c", "user.name=Test", "-c", "user.email=test@example.com", "-c", "commit.gpgsign=false"};
        all.insert(all.end(), args.begin(), args.end());
        const RunResult r = runProgram("/usr/bin/git", all, repo.str());
        ASSERT_EQ(r.status, 0) << r.err;
    }

    void SetUp() override
    {
        repo.write("schema/Shop.zeq", base);
        // No test changes this file, so a comparison of the whole folder must stay silent about
        // it.
        repo.write("schema/Other.zeq", "module Other { enum Color { red, green }; };\n");
        git({"init", "-q"});
        git({"add", "."});
        git({"commit", "-q", "-m", "first"});
    }

    // The repository and the folder for temporary files are separate, so that leftovers can be
    // listed without the repository's own files among them.
    ScratchDir repo;
    ScratchDir scratchTmp;
};

TEST_F(CompatGit, OldVersionFromARevisionOfTheSamePaths)
{
    // Changed on disk but not committed: HEAD supplies the old version and the working files the
    // new one.
    repo.write("schema/Shop.zeq", memberAdded);
    const vector<string> env{"TMPDIR=" + scratchTmp.str()};

    const RunResult folder = compat({"--against-git", "HEAD", "schema"}, repo.str(), env);
    EXPECT_EQ(folder.status, 1) << folder.err;
    EXPECT_EQ(folder.out, "schema/Shop.zeq:3: STRUCT_MEMBER_ADDED: member `weight' of struct `::Shop::Item' added\n");

    // Run from inside schema, so the path has to be resolved against the current folder for the
    // revision too, and the finding repeats the short path as given.
    const RunResult file = compat({"--against-git", "HEAD", "Shop.zeq"}, (repo.path() / "schema").string(), env);
    EXPECT_EQ(file.status, 1) << file.err;
    EXPECT_EQ(file.out, "Shop.zeq:3: STRUCT_MEMBER_ADDED: member `weight' of struct `::Shop::Item' added\n");

    // HEAD now equals the working files, which gives status 0, while HEAD~1 is the first commit
    // and still lacks the member.
    git({"commit", "-q", "-am", "second"});
    const RunResult same = compat({"--against-git", "HEAD", "schema"}, repo.str(), env);
    EXPECT_EQ(same.status, 0) << same.err;
    const RunResult previous = compat({"--against-git", "HEAD~1", "schema/Shop.zeq"}, repo.str(), env);
    EXPECT_EQ(previous.status, 1) << previous.err;

    // Every run removed its copy of the old version.
    EXPECT_EQ(scratchTmp.entries(), vector<string>{});
}

// The errors of a revision that does not parse name the user's files, not
// the scratch copy they were read from.
TEST_F(CompatGit, ParseErrorsOfTheRevisionNameTheUsersFiles)
{
    repo.write("schema/Shop.zeq", "module Shop\n{\n    struct Item { int count };\n};\n");
    git({"commit", "-q", "-am", "broken"});
    // The files on disk are valid again, so the error can only come from the committed version.
    repo.write("schema/Shop.zeq", base);
    const vector<string> env{"TMPDIR=" + scratchTmp.str()};
    const RunResult r = compat({"--against-git", "HEAD", "schema"}, repo.str(), env);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "schema/Shop.zeq:3: `;' missing after definition\n");
    EXPECT_EQ(scratchTmp.entries(), vector<string>{});
}

TEST_F(CompatGit, UnknownRevisionOrPathFailsAndCleansUp)
{
    const vector<string> env{"TMPDIR=" + scratchTmp.str()};
    const RunResult badRevision = compat({"--against-git", "no-such-revision", "schema"}, repo.str(), env);
    EXPECT_EQ(badRevision.status, 2);
    EXPECT_NE(badRevision.err.find("morv-compat: cannot read `schema' at revision `no-such-revision'"), string::npos)
        << badRevision.err;

    // On disk but in no commit, so there is nothing to read for the old side.
    repo.write("schema/New.zeq", base);
    const RunResult newFile = compat({"--against-git", "HEAD", "schema/New.zeq"}, repo.str(), env);
    EXPECT_EQ(newFile.status, 2);
    EXPECT_EQ(scratchTmp.entries(), vector<string>{});
}

} // namespace

namespace
{

// Every option of the usage text is described by the manual page, in the
// page's escaped spelling (\- for a dash), and the other way round.
TEST(CompatManPage, DescribesEveryOptionOfTheUsageText)
{
    ScratchDir dir;
    // The usage text is expected on standard error, although asking for it succeeds with status 0.
    const RunResult help = compat({"--help"}, dir.str());
    EXPECT_EQ(help.status, 0);
    const string page = readFile(string(MORV_SOURCE_DIR) + "/man/morv-compat.1");
    // Only the options in this list are looked up, so a new option has to be added here to be
    // covered.
    for (const string option : {"--help", "--version", "--against-git", "--category", "--format", "--list-rules"})
    {
        EXPECT_NE(help.err.find(option), string::npos) << option << " is not in the usage text";
        string escaped;
        for (char c : option)
        {
            // Turns --help into \-\-help, character by character.
            escaped += c == '-' ? "\\-" : string(1, c);
        }
        EXPECT_NE(page.find(escaped), string::npos) << option << " is not in the manual page";
    }
    // These options have their argument attached: the usage text shows -DNAME, -UNAME and -IDIR,
    // and the page starts each entry with .BI \-D and so on.
    for (const string option : {"-D", "-U", "-I"})
    {
        EXPECT_NE(help.err.find(option + (option == "-I" ? "DIR" : "NAME")), string::npos) << option;
        EXPECT_NE(page.find(".BI \\" + option), string::npos) << option << " is not in the manual page";
    }
}

} // namespace
