// Inputs the preprocessor cannot take as they are (NUL bytes, overlong
// lines, files that are not regular files, names that line markers cannot
// carry) and a start with standard descriptors closed.

#include "common/ToolRun.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace MorvTest;
using namespace std;

namespace
{

const string spaces65534(65534, ' ');
const string spaces65535(65535, ' ');

struct InputFile
{
    string name;
    string text;
};

// Where a file of a case is not plain text.
enum class Special
{
    None,
    Fifo,      // fifo.zeq is a FIFO nobody writes to
    DeviceLink // dev.zeq is a link to an endless device
};

struct RefusalCase
{
    const char* what;
    vector<InputFile> files;
    Special special;
    vector<string> args;
    string err;       // {dir} is the scratch folder
    string dependErr; // with --depend, when it differs
    bool errExact;    // else err is a part (the preprocessor may warn too)
};

void PrintTo(const RefusalCase& c, ostream* os)
{
    *os << c.what;
}

class Refused : public ::testing::TestWithParam<RefusalCase>
{
};

// Whatever the mode, the input is refused with status 1, nothing reaches
// standard output and nothing is generated.
TEST_P(Refused, FailsWithTheCauseAndWritesNothing)
{
    const RefusalCase& c = GetParam();
    ScratchDir dir;
    for (const InputFile& f : c.files)
    {
        dir.write(f.name, f.text);
    }
    if (c.special == Special::Fifo)
    {
        ASSERT_EQ(mkfifo((dir.path() / "fifo.zeq").c_str(), 0600), 0);
    }
    if (c.special == Special::DeviceLink)
    {
        std::filesystem::create_symlink("/dev/zero", dir.path() / "dev.zeq");
    }
    const vector<string> before = dir.entries();
    for (const char* mode : {"", "-E", "--depend"})
    {
        vector<string> args = c.args;
        if (*mode)
        {
            args.insert(args.begin(), mode);
        }
        RunResult r = runTool(args, dir.str());
        string expected =
            substituteDir(string(mode) == "--depend" && !c.dependErr.empty() ? c.dependErr : c.err, dir.str());
        EXPECT_EQ(r.status, 1) << c.what << " " << mode;
        EXPECT_EQ(r.out, "") << c.what << " " << mode;
        if (c.errExact)
        {
            EXPECT_EQ(r.err, expected) << c.what << " " << mode;
        }
        else
        {
            EXPECT_NE(r.err.find(expected), string::npos) << c.what << " " << mode << "\n" << r.err.substr(0, 2000);
        }
        EXPECT_EQ(r.err.find("abnormally"), string::npos) << c.what << " " << mode;
        EXPECT_EQ(dir.entries(), before) << c.what << " " << mode;
    }
}

const RefusalCase refusalCases[] = {
    {"NUL byte in the main file",
     {{"nul.zeq", string("module A {};\nmodule B {\0 };\n", 26)}},
     Special::None,
     {"nul.zeq"},
     "{dir}/nul.zeq:2: NUL byte in input\n",
     "",
     true},
    {"NUL byte in an included file",
     {{"top.zeq", "#include \"inc.zeq\"\nmodule A {};\n"}, {"inc.zeq", string("module I {};\n\n\0\n", 16)}},
     Special::None,
     {"top.zeq"},
     "{dir}/inc.zeq:3: NUL byte in input\n",
     "",
     false},
    {"NUL byte in a file found through an include folder",
     {{"top.zeq", "#include <deep.zeq>\n"}, {"inc/deep.zeq", string("module X { \0 };\n", 16)}},
     Special::None,
     {"-Iinc", "top.zeq"},
     "{dir}/inc/deep.zeq:1: NUL byte in input\n",
     "",
     false},
    {"NUL byte in a file whose name holds a backslash",
     {{"back\\slash.zeq", string("\0", 1)}},
     Special::None,
     {"back\\slash.zeq"},
     "{dir}/back\\slash.zeq:1: NUL byte in input\n",
     "",
     true},
    {"line one byte over the limit",
     {{"long.zeq", "module A {};\n" + spaces65535 + "\nmodule B {};\n"}},
     Special::None,
     {"long.zeq"},
     "{dir}/long.zeq:2: line too long (more than 65534 bytes)\n",
     "",
     true},
    {"lines joined by backslashes over the limit",
     {{"joined.zeq", "module A {};\n" + string(40000, ' ') + "\\\n" + string(30000, ' ') + "\n"}},
     Special::None,
     {"joined.zeq"},
     "{dir}/joined.zeq:3: line too long (more than 65534 bytes)\n",
     "",
     true},
    {"overlong last line without a line feed",
     {{"tail.zeq", "module A {};\n" + string(70000, 'a')}},
     Special::None,
     {"tail.zeq"},
     "{dir}/tail.zeq:2: line too long (more than 65534 bytes)\n",
     "",
     true},
    {"overlong line in an included file",
     {{"top.zeq", "#include \"long.zeq\"\n"}, {"long.zeq", spaces65535 + "\n"}},
     Special::None,
     {"top.zeq"},
     "{dir}/long.zeq:1: fatal error: Too long source line\n",
     "",
     false},
    {"FIFO as input", {}, Special::Fifo, {"fifo.zeq"}, "morv2cppe: can't open `fifo.zeq' for reading\n", "", true},
    {"FIFO as included file",
     {{"top.zeq", "#include \"fifo.zeq\"\n"}},
     Special::Fifo,
     {"top.zeq"},
     "{dir}/top.zeq:1: error: Can't open include file \"fifo.zeq\"\n",
     "",
     false},
    {"link to a device as input",
     {},
     Special::DeviceLink,
     {"dev.zeq"},
     "morv2cppe: can't open `dev.zeq' for reading\n",
     "",
     true},
    {"input name holding a line feed",
     {{"new\nline.zeq", "module A {};\n"}},
     Special::None,
     {"new\nline.zeq"},
     "morv2cppe: can't preprocess `new\nline.zeq': its full name holds a line feed, which line markers cannot "
     "carry\n",
     "",
     true},
    {"included file whose folder name holds a line feed",
     {{"use.zeq", "#include <Q.zeq>\n"}, {"d\nir/Q.zeq", "module Q {};\n"}},
     Special::None,
     {"-Id\nir", "use.zeq"},
     "morv2cppe: can't preprocess `use.zeq': it includes a file whose name holds a line feed, which line markers "
     "cannot carry\n",
     "morv2cppe: can't print the dependencies of `use.zeq': it includes a file whose name holds a line feed, which "
     "a makefile rule cannot carry\n",
     true},
};

// Readable names for parameterized cases: their description with every
// character that may not appear in a test name made an underscore.
template <class Case> string caseName(const ::testing::TestParamInfo<Case>& info)
{
    string name;
    for (const char* p = info.param.what; *p; ++p)
    {
        name += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(HostileInput, Refused, ::testing::ValuesIn(refusalCases), caseName<RefusalCase>);

struct AcceptedCase
{
    const char* what;
    vector<InputFile> files;
    string input;
    string text; // a part of the preprocessed text
};

void PrintTo(const AcceptedCase& c, ostream* os)
{
    *os << c.what;
}

class Accepted : public ::testing::TestWithParam<AcceptedCase>
{
};

TEST_P(Accepted, PreprocessesCleanly)
{
    const AcceptedCase& c = GetParam();
    ScratchDir dir;
    for (const InputFile& f : c.files)
    {
        dir.write(f.name, f.text);
    }
    std::filesystem::create_symlink("plain.zeq", dir.path() / "link.zeq");
    RunResult r = runTool({"-E", c.input}, dir.str());
    EXPECT_EQ(r.status, 0) << c.what;
    EXPECT_EQ(r.err, "") << c.what;
    EXPECT_NE(r.out.find(c.text), string::npos) << c.what;
}

const AcceptedCase acceptedCases[] = {
    {"line at the limit", {{"edge.zeq", spaces65534 + "\nmodule A {};\n"}}, "edge.zeq", "module A {};\n"},
    {"joined lines at the limit",
     {{"edge.zeq", string(40000, ' ') + "\\\n" + string(25534, ' ') + "\nmodule A {};\n"}},
     "edge.zeq",
     "module A {};\n"},
    {"included line at the limit",
     {{"top.zeq", "#include \"edge.zeq\"\n"}, {"edge.zeq", spaces65534 + "\nmodule A {};\n"}},
     "top.zeq",
     "module A {};\n"},
    {"link to a regular file", {{"plain.zeq", "module A {};\n"}}, "link.zeq", "module A {};\n"},
    // The preprocessor's identifier comparison reads past a buffer here; the
    // sanitizer runs must tolerate that harmless read.
    {"identifier the preprocessor compares past its buffer",
     {{"eon.zeq", "module N4Morv6ModuleEon { };\n"}},
     "eon.zeq",
     "module N4Morv6ModuleEon { };\n"},
};

INSTANTIATE_TEST_SUITE_P(HostileInput, Accepted, ::testing::ValuesIn(acceptedCases), caseName<AcceptedCase>);

// Runs the tool in dir with the given standard descriptors closed; the
// others go to the null device.
int runWithClosed(const vector<int>& closed, const ScratchDir& dir, const string& input)
{
    pid_t pid = fork();
    if (pid < 0)
    {
        return -1;
    }
    if (pid == 0)
    {
        int null = open("/dev/null", O_RDWR);
        if (null < 0 || dup2(null, 0) < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0 || chdir(dir.str().c_str()) != 0)
        {
            _exit(126);
        }
        close(null);
        for (int fd : closed)
        {
            close(fd);
        }
        execl(MORV2CPPE_BIN, "morv2cppe", input.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int wstatus = 0;
    while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR)
    {
    }
    return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

// A file opened later must never become standard output or error: the
// diagnostics would land in the text being parsed.
TEST(HostileInput, ClosedStandardDescriptorsDoNotMixIntoTheText)
{
    const string valid = "module M { struct S { int a; }; };\n";
    const string invalid = "module M { struct S { int a; int a; }; };\n";

    ScratchDir reference;
    reference.write("in.zeq", valid);
    ASSERT_EQ(runTool({"in.zeq"}, reference.str()).status, 0);
    const vector<string> generated = reference.entries();

    const vector<vector<int>> closings = {{0}, {1}, {2}, {1, 2}, {0, 1, 2}};
    for (const vector<int>& closed : closings)
    {
        string what = "closed:";
        for (int fd : closed)
        {
            what += " " + to_string(fd);
        }

        ScratchDir good;
        good.write("in.zeq", valid);
        EXPECT_EQ(runWithClosed(closed, good, "in.zeq"), 0) << what;
        EXPECT_EQ(good.entries(), generated) << what;
        for (const string& name : generated)
        {
            EXPECT_EQ(readFile(good.path() / name), readFile(reference.path() / name)) << what << " " << name;
        }

        ScratchDir bad;
        bad.write("in.zeq", invalid);
        EXPECT_EQ(runWithClosed(closed, bad, "in.zeq"), 1) << what;
        EXPECT_EQ(bad.entries(), vector<string>{"in.zeq"}) << what;
    }
}

// Runs the tool in dir with standard output on the full device and standard
// error into the file "err" there; returns the exit status.
int runWithFullStdout(const vector<string>& args, const ScratchDir& dir)
{
    pid_t pid = fork();
    if (pid < 0)
    {
        return -1;
    }
    if (pid == 0)
    {
        int full = open("/dev/full", O_WRONLY);
        if (chdir(dir.str().c_str()) != 0)
        {
            _exit(126);
        }
        int err = open("err", O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (full < 0 || err < 0 || dup2(full, 1) < 0 || dup2(err, 2) < 0)
        {
            _exit(126);
        }
        vector<char*> argv{const_cast<char*>("morv2cppe")};
        for (const string& a : args)
        {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        execv(MORV2CPPE_BIN, argv.data());
        _exit(127);
    }
    int wstatus = 0;
    while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR)
    {
    }
    return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

// Output that cannot be written is a failure with a message, never a
// success: a cut dependency rule or preprocessed text would break a build
// later and silently.
TEST(HostileInput, FullStandardOutputFailsWithAMessage)
{
    struct Case
    {
        vector<string> args;
        string message;
    };
    const Case cases[] = {
        {{"--depend", "in.zeq"},
         "morv2cppe: error writing the dependencies of `in.zeq' to standard output: No space left on device\n"},
        {{"-E", "in.zeq"},
         "morv2cppe: error writing the preprocessed text of `in.zeq' to standard output: No space left on device\n"},
    };
    for (const Case& c : cases)
    {
        ScratchDir dir;
        dir.write("in.zeq", "module M { struct S { int a; }; };\n");
        EXPECT_EQ(runWithFullStdout(c.args, dir), 1) << c.args[0];
        EXPECT_EQ(readFile(dir.path() / "err"), c.message) << c.args[0];
    }
}

// A generated file that cannot be written is reported, and none of the
// input's files is left behind looking complete.
TEST(HostileInput, FullOutputFileFailsAndLeavesNothing)
{
    ScratchDir dir;
    dir.write("in.zeq", "module M { struct S { int a; }; };\n");
    std::filesystem::create_symlink("/dev/full", dir.path() / "in.h");
    RunResult r = runTool({"in.zeq"}, dir.str());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "morv2cppe: error writing `in.h': No space left on device\n");
    EXPECT_EQ(dir.entries(), vector<string>{"in.zeq"});
}

// A file name that starts with a dash, given after "--", is an input file
// in every mode, never an option of the preprocessor.
TEST(HostileInput, InputNamedLikeAnOption)
{
    ScratchDir dir;
    dir.write("-dash.zeq", "module A { struct S { int a; }; };\n");
    RunResult generated = runTool({"--", "-dash.zeq"}, dir.str());
    EXPECT_EQ(generated.status, 0) << generated.err;
    EXPECT_EQ(dir.entries(), (vector<string>{"-dash.cpp", "-dash.h", "-dash.zeq"}));

    RunResult depend = runTool({"--depend", "--", "-dash.zeq"}, dir.str());
    EXPECT_EQ(depend.status, 0) << depend.err;
    EXPECT_EQ(depend.out, "-dash.cpp: \\\n -dash.zeq\n");

    RunResult preprocessed = runTool({"-E", "--", "-dash.zeq"}, dir.str());
    EXPECT_EQ(preprocessed.status, 0) << preprocessed.err;
    EXPECT_NE(preprocessed.out.find("module A"), string::npos) << preprocessed.out;
}

// A backslash is an ordinary character of a file name: the generated files
// keep it, and the diagnostics of a file included by such a file name the
// file that exists.
TEST(HostileInput, BackslashesStayPartOfFileNames)
{
    ScratchDir dir;
    dir.write("ok\\name.zeq", "module A { };\n");
    RunResult generated = runTool({"ok\\name.zeq"}, dir.str());
    EXPECT_EQ(generated.status, 0) << generated.err;
    EXPECT_EQ(dir.entries(), (vector<string>{"ok\\name.cpp", "ok\\name.h", "ok\\name.zeq"}));
    EXPECT_NE(readFile(dir.path() / "ok\\name.h").find("// Generated from file `ok\\name.zeq'\n"), string::npos);

    ScratchDir inc;
    inc.write("x\\y.zeq", "#include \"z.zeq\"\nmodule A { };\n");
    inc.write("z.zeq", "module B { struct S { int a; } };\n");
    RunResult failed = runTool({"x\\y.zeq"}, inc.str());
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.out, inc.str() + "/z.zeq:1: `;' missing after definition\n");
}

} // namespace
