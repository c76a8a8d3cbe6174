// The command line as users meet it: usage, version, option errors, the
// per-file loop and its exit status, run through the real binary.

#include "common/ToolRun.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace MorvTest;
using namespace std;

namespace
{

// Runs the built tool as a separate process on small inputs in scratch folders and checks its exit
// status, both output streams and the files left behind. Two tables cover what can be stated as
// arguments and exact text: the command line itself, and inputs that must be refused. Single tests
// follow for what needs its own setup, such as permissions, locales, the temporary folder and
// include paths. The last test forks the tool by hand, because it has to control when the output
// is read in order to time an interrupt.
const string usageText = "Usage: morv2cppe [options] morv-files...\n"
                         "Options:\n"
                         "-h, --help               Show this message.\n"
                         "-v, --version            Display the Zeq version.\n"
                         "--header-ext EXT         Use EXT instead of the default `h' extension.\n"
                         "--source-ext EXT         Use EXT instead of the default `cpp' extension.\n"
                         "--add-header HDR[,GUARD] Add #include for HDR (with guard GUARD) to generated source file.\n"
                         "-DNAME                   Define NAME as 1.\n"
                         "-DNAME=DEF               Define NAME as DEF.\n"
                         "-UNAME                   Remove any definition for NAME.\n"
                         "-IDIR                    Put DIR in the include file search path.\n"
                         "-E                       Print preprocessor output on stdout.\n"
                         "--include-dir DIR        Use DIR as the header include directory in source files.\n"
                         "--output-dir DIR         Create files in the directory DIR.\n"
                         "--dll-export SYMBOL      Use SYMBOL for DLL exports.\n"
                         "--impl                   Generate sample implementations.\n"
                         "--depend                 Generate Makefile dependencies.\n"
                         "--depend-file FILE       Also write Makefile dependencies of the generated files to FILE.\n"
                         "-d, --debug              Print debug messages.\n"
                         "--zeq                    Permit `Zeq' prefix (for building Zeq source code only)\n";

// One command line with the exact status and the exact text of both streams. The streams are kept
// apart because usage goes to standard error even when help was asked for and the status is 0,
// while the version goes to standard output.
struct CommandCase
{
    const char* what;
    vector<string> args;
    int status;
    string out;
    string err;
};

class CommandLine : public ::testing::TestWithParam<CommandCase>
{
};

TEST_P(CommandLine, PrintsExactlyAndExits)
{
    const CommandCase& c = GetParam();
    ScratchDir dir;
    // The file is there in every case, so a case that names a.zeq cannot fail because the input is
    // missing.
    dir.write("a.zeq", "module M {};\n");
    RunResult r = runTool(c.args, dir.str());
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(r.out, c.out) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    EXPECT_EQ(dir.entries(), vector<string>{"a.zeq"}) << c.what << ": nothing may be written";
}

// Option errors are followed by the usage text, while a bad input name, as in the "--" case, gives
// its message alone. Help wins over the version in either order, but not over a repeated option:
// -h with --help counts as the same option twice, is reported under the long name and gives status
// 1. In a cluster the letters are judged one by one, so -Edq is refused for q. The strings are
// joined during static initialization, so usageText has to be initialized before this table.
const CommandCase commandCases[] = {
    {"help", {"-h"}, 0, "", usageText},
    {"long help beats version", {"--version", "--help"}, 0, "", usageText},
    {"help beats everything, files too", {"-v", "-h", "a.zeq"}, 0, "", usageText},
    {"version alone", {"-v"}, 0, "1.3.0\n", ""},
    {"version with input files", {"--version", "a.zeq"}, 0, "1.3.0\n", ""},
    {"no input file", {}, 1, "", "morv2cppe: no input file\n" + usageText},
    {"options only", {"--impl", "-DX", "-d"}, 1, "", "morv2cppe: no input file\n" + usageText},
    {"unknown short option", {"-x", "a.zeq"}, 1, "", "morv2cppe: invalid option: `-x'\n" + usageText},
    {"unknown letter in a cluster", {"-Edq", "a.zeq"}, 1, "", "morv2cppe: invalid option: `-q'\n" + usageText},
    {"flag repeated across clusters",
     {"-Ed", "-E", "a.zeq"},
     1,
     "",
     "morv2cppe: `-E:' option cannot be repeated\n" + usageText},
    {"unknown long option",
     {"--frobnicate", "a.zeq"},
     1,
     "",
     "morv2cppe: invalid option: `--frobnicate'\n" + usageText},
    {"case-sensitive is accepted but not listed", {"--case-sensitive", "-h"}, 0, "", usageText},
    {"impl twice",
     {"--impl", "--impl", "a.zeq"},
     1,
     "",
     "morv2cppe: `--impl:' option cannot be repeated\n" + usageText},
    {"short and long help are one option",
     {"-h", "--help"},
     1,
     "",
     "morv2cppe: `--help:' option cannot be repeated\n" + usageText},
    {"missing argument",
     {"a.zeq", "--output-dir"},
     1,
     "",
     "morv2cppe: `--output-dir' option requires an argument\n" + usageText},
    {"missing short argument", {"a.zeq", "-I"}, 1, "", "morv2cppe: `-I' option requires an argument\n" + usageText},
    {"argument to a flag",
     {"--impl=yes", "a.zeq"},
     1,
     "",
     "morv2cppe: `--impl=yes': option does not take an argument\n" + usageText},
    {"end of options makes a dash word a file", {"--", "-v"}, 1, "", "morv2cppe: input files must end with `.zeq'\n"},
};

INSTANTIATE_TEST_SUITE_P(Driver, CommandLine, ::testing::ValuesIn(commandCases));

TEST(Driver, ProgramNameInMessagesIsTheOneGiven)
{
    ScratchDir dir;
    // The argument list starts with the program name here, separate from the path of the binary
    // that is run. Nothing called odd-name exists in the folder, so the name in the messages can
    // come from that argument alone.
    RunResult r = runProgram(MORV2CPPE_BIN, {"./some/odd-name"}, dir.str());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "./some/odd-name: no input file");
    EXPECT_NE(r.err.find("Usage: ./some/odd-name [options] morv-files...\n"), string::npos);
}

TEST(Driver, WrongExtensionStopsTheRunAndLaterFilesAreNotLookedAt)
{
    ScratchDir dir;
    dir.write("one.zeq", "one\n");
    dir.write("two.idl", "two\n");
    dir.write("three.zeq", "three\n");
    RunResult r = runTool({"-E", "one.zeq", "two.idl", "three.zeq"}, dir.str());
    EXPECT_EQ(r.status, 1);
    // The text of one.zeq is already printed when two.idl is refused: extensions are checked as
    // each file's turn comes, not for the whole list beforehand.
    EXPECT_NE(r.out.find("one\n"), string::npos);
    EXPECT_EQ(r.out.find("three"), string::npos);
    EXPECT_EQ(r.err, "morv2cppe: input files must end with `.zeq'\n");
}

TEST(Driver, PrintOnlyWithTwoFilesPrintsBothInOrder)
{
    ScratchDir dir;
    dir.write("a.zeq", "alpha\n");
    dir.write("b.zeq", "beta\n");
    RunResult r = runTool({"-E", "a.zeq", "b.zeq"}, dir.str());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    string a = dir.str() + "/a.zeq";
    string b = dir.str() + "/b.zeq";
    EXPECT_EQ(r.out, "#line 1 \"" + a + "\"\nalpha\n#line 1 \"" + b + "\"\nbeta\n");
    EXPECT_EQ(dir.entries(), (vector<string>{"a.zeq", "b.zeq"}));
}

struct BadInputCase
{
    const char* what;
    vector<string> args;
    string err; // exact standard error, with {dir} for the scratch folder
};

class BadInput : public ::testing::TestWithParam<BadInputCase>
{
};

// Every failure of an input stops the run with status 1 and a message, and
// no temporary file survives, in the temporary folder or in the current one.
TEST_P(BadInput, FailsWithMessageAndLeavesNoTemporaryFile)
{
    const BadInputCase& c = GetParam();
    ScratchDir dir;
    // A temporary folder of its own separates the two places a leftover could be in: this one has
    // to end up empty, and the current one has to keep its list of names.
    ScratchDir tmp;
    dir.write("ok.zeq", "module M {};\n");
    dir.write("open.zeq", "#if 1\nmodule M {};\n");
    dir.write("upper.ZEQ", "x\n");
    // The name passes the extension check, so this input gets as far as being opened and is
    // refused there.
    std::filesystem::create_directory(dir.path() / "folder.zeq");
    for (const char* mode : {"", "--depend"})
    {
        vector<string> args = c.args;
        // The empty string stands for a plain run. It must not be inserted, or the tool would
        // receive an empty argument.
        if (*mode)
        {
            args.insert(args.begin(), mode);
        }
        RunResult r = runTool(args, dir.str(), {"TMPDIR=" + tmp.str()});
        string err = substituteDir(c.err, dir.str());
        EXPECT_EQ(r.status, 1) << c.what << " " << mode;
        EXPECT_EQ(r.out, "") << c.what << " " << mode;
        EXPECT_EQ(r.err, err) << c.what << " " << mode;
        EXPECT_TRUE(tmp.entries().empty()) << c.what << " " << mode;
        // The comparison depends on order, and entries() gives sorted names with folders included.
        // A file added to the setup has to go into this list at its sorted place.
        EXPECT_EQ(dir.entries(), (vector<string>{"folder.zeq", "ok.zeq", "open.zeq", "upper.ZEQ"}))
            << c.what << " " << mode;
    }
}

const BadInputCase badInputCases[] = {
    {"missing file", {"nothere.zeq"}, "morv2cppe: can't open `nothere.zeq' for reading\n"},
    {"folder as input", {"folder.zeq"}, "morv2cppe: can't open `folder.zeq' for reading\n"},
    {"no extension", {"ok"}, "morv2cppe: input files must end with `.zeq'\n"},
    {"further extension", {"ok.zeq.bak"}, "morv2cppe: input files must end with `.zeq'\n"},
    {"dot only in a folder name", {"folder.zeq/x"}, "morv2cppe: input files must end with `.zeq'\n"},
    {"unterminated conditional",
     {"open.zeq"},
     "{dir}/open.zeq:2: error: End of input within #if (#ifdef) section started at line 1\n"
     "    module M {};\n"
     "1 error in preprocessor.\n"},
};

INSTANTIATE_TEST_SUITE_P(Driver, BadInput, ::testing::ValuesIn(badInputCases));

TEST(Driver, UnreadableFileGivesTheOpenMessage)
{
    if (geteuid() == 0)
    {
        GTEST_SKIP() << "permissions do not stop root";
    }
    ScratchDir dir;
    dir.write("locked.zeq", "module M {};\n");
    // Taking all permissions from the file does not hinder the later cleanup, since deleting a
    // file needs write access to its folder, not to the file.
    std::filesystem::permissions(dir.path() / "locked.zeq", std::filesystem::perms::none);
    RunResult r = runTool({"locked.zeq"}, dir.str());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "morv2cppe: can't open `locked.zeq' for reading\n");
}

TEST(Driver, ExtensionInCapitalsIsAccepted)
{
    ScratchDir dir;
    dir.write("upper.ZEQ", "x\n");
    RunResult r = runTool({"-E", "upper.ZEQ"}, dir.str());
    EXPECT_EQ(r.status, 0);
    // The extension is matched without regard to case, but the marker keeps the name as it is
    // spelled on disk.
    EXPECT_EQ(r.out, "#line 1 \"" + dir.str() + "/upper.ZEQ\"\nx\n");
}

// The usual locale settings of Debian systems must not make the
// preprocessor complain about its encoding, while a real diagnostic of the
// input still comes through under the same settings.
TEST(Driver, CommonLocalesGiveACleanRun)
{
    ScratchDir dir;
    dir.write("a.zeq", "module M {};\n");
    dir.write("bad.zeq", "#error stop here\n");
    // LC_ALL outranks LC_CTYPE, which outranks LANG. A row that is about LANG therefore has to
    // deal with the two stronger names first, or a value inherited from the tester's shell would
    // decide the locale.
    const vector<vector<string>> envs = {
        {"-LC_ALL", "-LC_CTYPE", "LANG=C.UTF-8"},
        {"-LC_ALL", "-LC_CTYPE", "LANG=POSIX"},
        {"LC_ALL=C.UTF-8"},
        {"-LC_ALL", "LC_CTYPE=POSIX", "LANG=C"},
        {"-LC_ALL", "-LC_CTYPE", "-LANG"},
        {"-LC_ALL", "-LC_CTYPE", "LANG=C.utf8"},
    };
    for (const auto& env : envs)
    {
        RunResult r = runTool({"-E", "a.zeq"}, dir.str(), env);
        // The last entry differs in every row, so it is enough to tell which setting failed. A new
        // row needs a last entry of its own too.
        EXPECT_EQ(r.status, 0) << env.back();
        EXPECT_EQ(r.err, "") << env.back();
        r = runTool({"-E", "bad.zeq"}, dir.str(), env);
        EXPECT_EQ(r.status, 1) << env.back();
        EXPECT_NE(r.err.find("bad.zeq:1: error: #error stop here"), string::npos) << env.back() << r.err;
    }
}

// Temporary text goes to a fresh file of the current folder when the
// temporary folder cannot be used, and is removed afterwards.
TEST(Driver, TemporaryFileFallsBackToCurrentFolder)
{
    ScratchDir dir;
    dir.write("a.zeq", "module M {};\n");
    // The folder "missing" is not created, so no temporary file can be opened there. The scratch
    // folder is also the current one, so a fallback file left behind would show up in entries().
    RunResult r = runTool({"-E", "a.zeq"}, dir.str(), {"TMPDIR=" + dir.str() + "/missing"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "#line 1 \"" + dir.str() + "/a.zeq\"\nmodule M {};\n");
    EXPECT_EQ(dir.entries(), vector<string>{"a.zeq"});
}

TEST(Driver, RemovalBeforeDefinitionStillRemoves)
{
    ScratchDir dir;
    dir.write("a.zeq", "#ifdef FOO\nyes\n#else\nno\n#endif\n#ifdef BAR\nbar BAR\n#endif\n");
    // With options applied from left to right, -DFOO would come last and win, and "yes" would be
    // printed. The expected "no" shows that -U takes effect whatever its position.
    RunResult r = runTool({"-UFOO", "-DFOO", "-DBAR=7", "-E", "a.zeq"}, dir.str());
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("no\n"), string::npos) << r.out;
    EXPECT_EQ(r.out.find("yes"), string::npos) << r.out;
    // The two spaces are expected: one is in the source line and one more appears with the
    // expanded value. The lower-case word stays, since macro names are case-sensitive.
    EXPECT_NE(r.out.find("bar  7\n"), string::npos) << r.out;
}

TEST(Driver, IncludesThroughRelativeAndAbsoluteDirectories)
{
    ScratchDir dir;
    // One include is found through a relative folder, the other through an absolute one. Their
    // markers must show clean full paths, unlike --depend rules, which keep the folder as written
    // in the option.
    dir.write("main.zeq", "#include <rel.zeq>\n#include <abs.zeq>\nend\n");
    dir.write("inc/rel.zeq", "rel\n");
    dir.write("other/abs.zeq", "abs\n");
    // Backslashes and a trailing separator are normalized for the preprocessor.
    RunResult r = runTool({"-E", "-Iinc\\", "-I" + dir.str() + "//other/", "main.zeq"}, dir.str());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const string d = dir.str();
    EXPECT_EQ(r.out, "#line 1 \"" + d + "/main.zeq\"\n#line 1 \"" + d + "/inc/rel.zeq\"\nrel\n#line 2 \"" + d +
                         "/main.zeq\"\n#line 1 \"" + d + "/other/abs.zeq\"\nabs\n#line 3 \"" + d +
                         "/main.zeq\"\nend\n");
}

} // namespace

namespace
{

// Standard output is a pipe that the test leaves unread at first, so the
// run is held inside the first file (its copy of the preprocessed text, with
// the handler installed) when the interrupt arrives. The first file must be
// finished, the others not started.
TEST(Driver, InterruptFinishesTheCurrentFileAndStops)
{
    ScratchDir dir;
    string big;
    // The text must be larger than what a pipe can hold, or the tool would finish without waiting
    // for the reader. These 20000 lines come to 188890 bytes, against the usual 65536 of a Linux
    // pipe. A much smaller count would let the later files start before the signal.
    for (int i = 0; i < 20000; ++i)
    {
        big += "line" + to_string(i) + "\n";
    }
    dir.write("first.zeq", big + "last\n");
    dir.write("second.zeq", "second\n");
    dir.write("third.zeq", "third\n");

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        // The folder changes before execl, so a relative path in MORV2CPPE_BIN would be looked up
        // from the scratch folder.
        if (chdir(dir.str().c_str()) != 0)
        {
            // _exit leaves without flushing the stream buffers copied from the test process or
            // running its exit handlers. The codes 126 and 127 differ from the expected 1, so a
            // failed setup cannot pass for an interrupted run.
            _exit(126);
        }
        execl(MORV2CPPE_BIN, "morv2cppe", "-E", "first.zeq", "second.zeq", "third.zeq", static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent has to give up its copy of the write end. While one stays open, read does not
    // report the end of the data, and the loop below would wait forever.
    close(fds[1]);

    string out;
    char buf[4096];
    // This blocks until the tool has written something, which shows that it is past its start and
    // inside the first file when the signal is sent.
    ssize_t n = read(fds[0], buf, sizeof buf);
    ASSERT_GT(n, 0);
    out.append(buf, static_cast<size_t>(n));
    ASSERT_EQ(kill(pid, SIGINT), 0);
    // Reading on makes room in the pipe, so the tool can finish the first file. The loop has to
    // come before waitpid: a tool blocked on a full pipe would not exit, and both sides would wait
    // for each other.
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
    {
        out.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    int wstatus = 0;
    ASSERT_EQ(waitpid(pid, &wstatus, 0), pid);

    // Without a handler SIGINT ends a process by signal, and WIFEXITED would be false. A normal
    // exit with status 1 shows that the tool caught it and still reports the run as incomplete.
    ASSERT_TRUE(WIFEXITED(wstatus)) << "the interrupt must not kill the process";
    EXPECT_EQ(WEXITSTATUS(wstatus), 1);
    EXPECT_NE(out.find("line19999\nlast\n"), string::npos) << "the first file is finished";
    // The names second.zeq and third.zeq would already appear in their line markers, so finding
    // neither word rules out even a started file.
    EXPECT_EQ(out.find("second"), string::npos);
    EXPECT_EQ(out.find("third"), string::npos);
}

} // namespace
