// Hostile inputs run through the binary: huge, garbled, deeply nested or
// cyclic texts, odd file names, many files in one run, files that are gone
// and outputs that cannot be written. Each must end with its diagnostic and
// status, generate nothing on failure, and leave no temporary file behind,
// neither in the temporary folder nor in the current one.

#include "common/ToolRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <random>
#include <set>
#include <thread>

using namespace MorvTest;
using namespace std;

namespace
{

// Where the run's standard output goes.
enum class Stdout
{
    File,
    Full // the full device: every write fails
};

// A run killed by the guard reports this status.
const int killedStatus = 128 + SIGKILL;

// Runs the tool in cwd with the extra environment settings, standard error
// into a file, and standard output into a file or on the full device. A run
// that has not ended after three minutes is killed: that turns a hang into
// a failure without making the test depend on the machine's speed (the
// longest case takes some twenty seconds under the sanitizers on two shared
// cores).
RunResult runGuarded(const vector<string>& args, const string& cwd, const vector<string>& env, Stdout to)
{
    ScratchDir io;
    const string outPath = (io.path() / "stdout").string();
    const string errPath = (io.path() / "stderr").string();
    pid_t pid = fork();
    if (pid < 0)
    {
        throw runtime_error("fork failed");
    }
    if (pid == 0)
    {
        int out = to == Stdout::Full ? open("/dev/full", O_WRONLY) : open(outPath.c_str(), O_WRONLY | O_CREAT, 0600);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT, 0600);
        int in = open("/dev/null", O_RDONLY);
        if (out < 0 || err < 0 || in < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || dup2(in, 0) < 0 ||
            chdir(cwd.c_str()) != 0)
        {
            _exit(126);
        }
        for (const string& e : env)
        {
            string::size_type eq = e.find('=');
            setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
        }
        vector<string> words{"morv2cppe"};
        words.insert(words.end(), args.begin(), args.end());
        vector<char*> argv;
        for (string& w : words)
        {
            argv.push_back(&w[0]);
        }
        argv.push_back(nullptr);
        execv(MORV2CPPE_BIN, argv.data());
        _exit(127);
    }

    mutex m;
    condition_variable cv;
    bool ended = false;
    thread guard(
        [&]
        {
            unique_lock<mutex> lock(m);
            if (!cv.wait_for(lock, chrono::minutes(3), [&] { return ended; }))
            {
                kill(pid, SIGKILL);
            }
        });
    // Waiting without reaping keeps the process id ours until the guard can
    // no longer kill it.
    siginfo_t info;
    while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR)
    {
    }
    {
        lock_guard<mutex> lock(m);
        ended = true;
    }
    cv.notify_one();
    guard.join();
    int wstatus = 0;
    while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR)
    {
    }
    RunResult r;
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    r.out = readFile(outPath);
    r.err = readFile(errPath);
    return r;
}

// Every file and folder under root, as paths relative to it, sorted.
set<string> treeOf(const filesystem::path& root)
{
    set<string> names;
    for (const auto& e : filesystem::recursive_directory_iterator(root))
    {
        names.insert(e.path().lexically_relative(root).string());
    }
    return names;
}

// ----------------------------------------------------------------------
// Inputs, written at test time
// ----------------------------------------------------------------------

// Random bytes without NUL, a line feed every lineLength bytes so that the
// line limit does not refuse the text before anything reads it.
string garbage(size_t size, size_t lineLength, unsigned char low, unsigned seed)
{
    mt19937 random(seed);
    uniform_int_distribution<int> byte(low, 255);
    string text;
    text.reserve(size);
    for (size_t i = 0; i < size; ++i)
    {
        text += (i % lineLength == lineLength - 1) ? '\n' : static_cast<char>(byte(random));
    }
    return text;
}

string manyModules(int n)
{
    string text;
    for (int i = 0; i < n; ++i)
    {
        text += "module M" + to_string(i) + " { const int C = " + to_string(i) + "; };\n";
    }
    return text;
}

string manyConstants(int n)
{
    string text = "module M\n{\n";
    for (int i = 0; i < n; ++i)
    {
        text += "const int C" + to_string(i) + " = " + to_string(i) + ";\n";
    }
    return text + "};\n";
}

string nestedModules(int depth)
{
    string text;
    for (int i = 0; i < depth; ++i)
    {
        text += "module M" + to_string(i) + " {\n";
    }
    return text;
}

string nestedConditionals(int depth)
{
    string text;
    for (int i = 0; i < depth; ++i)
    {
        text += "#if 1\n";
    }
    text += "module M {};\n";
    for (int i = 0; i < depth; ++i)
    {
        text += "#endif\n";
    }
    return text;
}

// n classes, each derived from the one before and adding a member and an
// operation that every later class must check its own against; the text
// ends in a syntax error so that only the front end runs.
string classChain(int n)
{
    string text = "module M\n{\nclass C0 { int m0; };\n";
    for (int i = 1; i < n; ++i)
    {
        const string s = to_string(i);
        text += "class C" + s + " extends C" + to_string(i - 1) + " { int m" + s + "; void op" + s + "(); };\n";
    }
    return text + "};\n?\n";
}

string interfaceChain(int n)
{
    string text = "module M\n{\ninterface I0 {};\n";
    for (int i = 1; i < n; ++i)
    {
        const string s = to_string(i);
        text += "interface I" + s + " extends I" + to_string(i - 1) + " { void op" + s + "(); };\n";
    }
    return text + "};\n?\n";
}

// Every macro expands to two of the one before: the last one to 2^n words.
string macroBomb(int n)
{
    string text = "#define A0 x\n";
    for (int i = 1; i <= n; ++i)
    {
        text += "#define A" + to_string(i) + " A" + to_string(i - 1) + " A" + to_string(i - 1) + "\n";
    }
    return text + "A" + to_string(n) + "\n";
}

string inputName(int i)
{
    string digits = to_string(i);
    return "f" + string(4 - digits.size(), '0') + digits + ".zeq";
}

const string validText = "module M { struct S { int a; }; };\n";
const string syntaxError = "module M { ? };\n";

void writeManyInputs(const ScratchDir& dir)
{
    for (int i = 0; i < 1000; ++i)
    {
        dir.write(inputName(i), i == 500 ? syntaxError : validText);
    }
}

vector<string> manyInputNames()
{
    vector<string> names;
    for (int i = 0; i < 1000; ++i)
    {
        names.push_back(inputName(i));
    }
    return names;
}

vector<string> manyGenerated()
{
    vector<string> names;
    for (int i = 0; i < 1000; ++i)
    {
        if (i != 500)
        {
            string base = inputName(i).substr(0, 5);
            names.push_back(base + ".h");
            names.push_back(base + ".cpp");
        }
    }
    return names;
}

// ----------------------------------------------------------------------
// The table
// ----------------------------------------------------------------------

struct FilePart
{
    string file;
    string part; // {dir} is the scratch folder
};

struct HostileCase
{
    const char* what;
    function<void(const ScratchDir&)> setup; // writes the inputs
    vector<string> args;
    int status;
    vector<string> outParts;  // each must appear on standard output; {dir} is the scratch folder
    vector<string> errParts;  // each must appear on standard error
    bool quietOut;            // standard output must be empty
    vector<string> generated; // entries the run adds to the scratch folder
    vector<string> removed;   // entries of the inputs the run removes
    vector<FilePart> fileParts = {};
    Stdout to = Stdout::File;
    bool tmpdirMissing = false; // the temporary folder does not exist
};

void PrintTo(const HostileCase& c, ostream* os)
{
    *os << c.what;
}

string caseName(const ::testing::TestParamInfo<HostileCase>& info)
{
    string name;
    for (const char* p = info.param.what; *p; ++p)
    {
        name += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    }
    return name;
}

class Hostile : public ::testing::TestWithParam<HostileCase>
{
};

TEST_P(Hostile, EndsWithItsDiagnosticAndLeavesNoTemporaryFile)
{
    const HostileCase& c = GetParam();
    ScratchDir dir;
    ScratchDir tmp;
    c.setup(dir);
    const set<string> before = treeOf(dir.path());

    const string tmpdir = c.tmpdirMissing ? dir.str() + "/missing" : tmp.str();
    RunResult r = runGuarded(c.args, dir.str(), {"TMPDIR=" + tmpdir}, c.to);

    ASSERT_NE(r.status, killedStatus) << "killed after three minutes";
    EXPECT_EQ(r.status, c.status) << r.err.substr(0, 2000);
    for (const string& part : c.outParts)
    {
        EXPECT_NE(r.out.find(substituteDir(part, dir.str())), string::npos)
            << "missing on standard output: " << part << "\n"
            << r.out.substr(0, 2000);
    }
    for (const string& part : c.errParts)
    {
        EXPECT_NE(r.err.find(substituteDir(part, dir.str())), string::npos)
            << "missing on standard error: " << part << "\n"
            << r.err.substr(0, 2000);
    }
    if (c.quietOut)
    {
        EXPECT_EQ(r.out.substr(0, 2000), "");
    }
    // A crash of the preprocessor's child is reported with this word; none
    // of these inputs may cause one.
    EXPECT_EQ(r.err.find("abnormally"), string::npos) << r.err.substr(0, 2000);

    set<string> expected = before;
    for (const string& name : c.removed)
    {
        expected.erase(name);
    }
    expected.insert(c.generated.begin(), c.generated.end());
    const set<string> after = treeOf(dir.path());
    EXPECT_EQ(after, expected);
    for (const string& name : after)
    {
        EXPECT_EQ(filesystem::path(name).filename().string().rfind(".preprocess", 0), string::npos) << name;
    }
    EXPECT_EQ(tmp.entries(), vector<string>{});

    for (const FilePart& f : c.fileParts)
    {
        const string text = readFile(dir.path() / f.file);
        EXPECT_NE(text.find(substituteDir(f.part, dir.str())), string::npos) << f.file << " lacks " << f.part;
    }
}

const string lineTooLong = ": line too long (more than 65534 bytes)\n";

const HostileCase hostileCases[] = {
    // Garbage that the preprocessor already rejects, and garbage of bytes
    // above 127 only, which it passes on to the scanner.
    {"binary garbage",
     [](const ScratchDir& d) { d.write("junk.zeq", garbage(1 << 20, 200, 1, 7)); },
     {"junk.zeq"},
     1,
     {},
     {"errors in preprocessor.\n"},
     true,
     {},
     {}},
    {"bytes above 127 only",
     [](const ScratchDir& d) { d.write("high.zeq", garbage(1 << 18, 100, 128, 11)); },
     {"high.zeq"},
     1,
     {"{dir}/high.zeq:1: illegal input character: '\\", "{dir}/high.zeq:1: syntax error\n"},
     {},
     false,
     {},
     {}},
    {"invalid UTF-8 in a string constant",
     [](const ScratchDir& d) { d.write("str.zeq", "module M { const string S = \"\xff\xfe\xc3(\xed\xa0\x80\"; };\n"); },
     {"str.zeq"},
     0,
     {},
     {"warning: Illegal multi-byte character sequence"},
     true,
     {"str.cpp", "str.h"},
     {},
     {{"str.h", "const ::std::string S = \"\\377\\376\\303(\\355\\240\\200\";\n"}}},
    {"invalid UTF-8 in metadata and global metadata",
     [](const ScratchDir& d)
     {
         d.write("meta.zeq", "[[\"cpp:include:\xff\xfe.h\"]]\n[[\"\xc0\xaf\"]]\n"
                             "module M { [\"zz:\xe2\x82\"] struct S { int a; }; };\n");
     },
     {"meta.zeq"},
     0,
     {},
     {"warning: Illegal multi-byte character sequence"},
     true,
     {"meta.cpp", "meta.h"},
     {},
     // The bytes of the include are passed on as they are, not cut short.
     {{"meta.h", "#include <\xff\xfe.h>\n"}}},
    {"invalid UTF-8 in a documentation comment",
     [](const ScratchDir& d)
     { d.write("doc.zeq", "module M { /** doc \xff\xfe \xc0\xaf */ struct S { int a; }; };\n"); },
     {"doc.zeq"},
     0,
     {},
     {},
     true,
     {"doc.cpp", "doc.h"},
     {}},

    // Sizes: lines and identifiers the preprocessor cannot take are refused
    // before it runs; long identifiers it can take it shortens itself.
    {"10 MB single line",
     [](const ScratchDir& d) { d.write("big.zeq", "module A {};\n" + string(10 << 20, ' ') + "\nmodule B {};\n"); },
     {"big.zeq"},
     1,
     {},
     {"{dir}/big.zeq:2" + lineTooLong},
     true,
     {},
     {}},
    {"1 MB identifier",
     [](const ScratchDir& d) { d.write("ident.zeq", "module " + string(1 << 20, 'a') + " { };\n"); },
     {"ident.zeq"},
     1,
     {},
     {"{dir}/ident.zeq:1" + lineTooLong},
     true,
     {},
     {}},
    {"65000 byte identifier",
     [](const ScratchDir& d) { d.write("ident.zeq", "module M { struct " + string(65000, 'a') + " { int x; }; };\n"); },
     {"ident.zeq"},
     0,
     {},
     {"warning: Too long identifier truncated to \"aaaa"},
     true,
     {"ident.cpp", "ident.h"},
     {},
     {{"ident.h", "struct " + string(1000, 'a')}}},
    {"100000 definitions in one file",
     [](const ScratchDir& d) { d.write("defs.zeq", manyModules(100000)); },
     {"defs.zeq"},
     0,
     {},
     {},
     true,
     {"defs.cpp", "defs.h"},
     {},
     {{"defs.h", "namespace M99999\n"}}},
    {"100000 definitions in one module",
     [](const ScratchDir& d) { d.write("defs.zeq", manyConstants(100000)); },
     {"defs.zeq"},
     0,
     {},
     {},
     true,
     {"defs.cpp", "defs.h"},
     {},
     {{"defs.h", "C99999 = 99999;\n"}}},

    // Nesting and chains.
    {"100000 nested modules never closed",
     [](const ScratchDir& d) { d.write("nest.zeq", nestedModules(100000)); },
     {"nest.zeq"},
     1,
     {"{dir}/nest.zeq:2000: memory exhausted\n"},
     {},
     false,
     {},
     {}},
    {"100000 nested conditionals",
     [](const ScratchDir& d) { d.write("nest.zeq", nestedConditionals(100000)); },
     {"nest.zeq"},
     1,
     {},
     {"{dir}/nest.zeq:257: fatal error: More than 256 nesting of #if"},
     true,
     {},
     {}},
    {"100000 link class chain",
     [](const ScratchDir& d) { d.write("chain.zeq", classChain(100000)); },
     {"chain.zeq"},
     1,
     {"{dir}/chain.zeq:100004: syntax error\n"},
     {},
     false,
     {},
     {}},
    {"100000 link interface chain",
     [](const ScratchDir& d) { d.write("chain.zeq", interfaceChain(100000)); },
     {"chain.zeq"},
     1,
     {"{dir}/chain.zeq:100004: syntax error\n"},
     {},
     false,
     {},
     {}},
    {"macro that expands past the preprocessor's buffer",
     [](const ScratchDir& d) { d.write("bomb.zeq", macroBomb(16)); },
     {"bomb.zeq"},
     1,
     {},
     {"{dir}/bomb.zeq:18: fatal error: Buffer overflow"},
     true,
     {},
     {}},

    // Include cycles.
    {"include cycle",
     [](const ScratchDir& d)
     {
         d.write("a.zeq", "#include \"b.zeq\"\nmodule A {};\n");
         d.write("b.zeq", "#include \"a.zeq\"\nmodule B {};\n");
     },
     {"a.zeq"},
     1,
     {},
     {"fatal error: More than 256 nesting of #include"},
     true,
     {},
     {}},
    {"file that includes itself",
     [](const ScratchDir& d) { d.write("self.zeq", "#include \"self.zeq\"\nmodule S {};\n"); },
     {"self.zeq"},
     1,
     {},
     {"{dir}/self.zeq:1: fatal error: More than 256 nesting of #include"},
     true,
     {},
     {}},
    {"include cycle with pragma once",
     [](const ScratchDir& d)
     {
         d.write("c.zeq", "#pragma once\n#include \"d.zeq\"\nmodule C { struct S { int a; }; };\n");
         d.write("d.zeq", "#pragma once\n#include \"c.zeq\"\nmodule D {};\n");
     },
     {"c.zeq"},
     0,
     {},
     {},
     true,
     {"c.cpp", "c.h"},
     {},
     {{"c.h", "namespace C\n"}}},
    {"file that includes itself with pragma once",
     [](const ScratchDir& d) { d.write("self.zeq", "#pragma once\n#include \"self.zeq\"\nmodule S {};\n"); },
     {"self.zeq"},
     0,
     {},
     {},
     true,
     {"self.cpp", "self.h"},
     {}},

    // Unterminated constructs in included files and at the very end.
    {"unterminated conditional in an included file",
     [](const ScratchDir& d)
     {
         d.write("top.zeq", "#include \"inc.zeq\"\nmodule A {};\n");
         d.write("inc.zeq", "#ifdef X\nmodule I {};\n");
     },
     {"top.zeq"},
     1,
     {},
     {"{dir}/inc.zeq:2: error: End of file within #if (#ifdef) section started at line 1\n"},
     true,
     {},
     {}},
    {"endif without a conditional",
     [](const ScratchDir& d) { d.write("endif.zeq", "module A {};\n#endif\n"); },
     {"endif.zeq"},
     1,
     {},
     {"{dir}/endif.zeq:2: error: Not in a #if (#ifdef) section\n"},
     true,
     {},
     {}},
    // The preprocessor ends an open comment at the end of the file and
    // says so; what was before it is translated.
    {"unterminated comment in an included file",
     [](const ScratchDir& d)
     {
         d.write("top.zeq", "#include \"inc.zeq\"\nmodule A { struct S { int a; }; };\n");
         d.write("inc.zeq", "module I {};\n/* open\n");
     },
     {"top.zeq"},
     0,
     {},
     {"{dir}/inc.zeq:2: warning: End of file with unterminated comment, terminated the comment\n"},
     true,
     {"top.cpp", "top.h"},
     {}},
    {"unterminated string in an included file",
     [](const ScratchDir& d)
     {
         d.write("top.zeq", "#include \"inc.zeq\"\nmodule A {};\n");
         d.write("inc.zeq", "module I { const string S = \"open;\n};\n");
     },
     {"top.zeq"},
     1,
     {},
     {"{dir}/inc.zeq:1: error: Unterminated string literal, skipped the line\n"},
     true,
     {},
     {}},
    {"unterminated string at the end without a line feed",
     [](const ScratchDir& d) { d.write("end.zeq", "module A { const string S = \"abc"); },
     {"end.zeq"},
     1,
     {},
     {"{dir}/end.zeq:1: error: Unterminated string literal, skipped the line\n"},
     true,
     {},
     {}},
    {"unterminated character constant",
     [](const ScratchDir& d) { d.write("quote.zeq", "module A { const byte B = 'x; };\n"); },
     {"quote.zeq"},
     1,
     {},
     {"{dir}/quote.zeq:1: error: Unterminated character constant"},
     true,
     {},
     {}},

    // Files that are gone: the input or an include names a link whose
    // target was removed, or a loop of links.
    {"input whose link target was removed",
     [](const ScratchDir& d) { filesystem::create_symlink(d.path() / "removed.zeq", d.path() / "gone.zeq"); },
     {"gone.zeq"},
     1,
     {},
     {"morv2cppe: can't open `gone.zeq' for reading\n"},
     true,
     {},
     {}},
    {"input that is a loop of links",
     [](const ScratchDir& d)
     {
         filesystem::create_symlink("loop2.zeq", d.path() / "loop1.zeq");
         filesystem::create_symlink("loop1.zeq", d.path() / "loop2.zeq");
     },
     {"loop1.zeq"},
     1,
     {},
     {"morv2cppe: can't open `loop1.zeq' for reading\n"},
     true,
     {},
     {}},
    {"include whose link target was removed",
     [](const ScratchDir& d)
     {
         d.write("top.zeq", "#include \"gone.zeq\"\nmodule A {};\n");
         filesystem::create_symlink(d.path() / "removed.zeq", d.path() / "gone.zeq");
     },
     {"top.zeq"},
     1,
     {},
     {"{dir}/top.zeq:1: error: Can't open include file \"gone.zeq\"\n"},
     true,
     {},
     {}},

    // Many inputs in one run: the one with an error is skipped, all the
    // others are generated.
    {"1000 input files in one run",
     writeManyInputs,
     manyInputNames(),
     1,
     {"{dir}/f0500.zeq:1: syntax error\n"},
     {},
     false,
     manyGenerated(),
     {}},

    // File names that need quoting in a shell, a line marker or a makefile.
    {"spaces and a tab in input names",
     [](const ScratchDir& d)
     {
         d.write("a b.zeq", validText);
         d.write("sub dir/x  y.zeq", validText);
         d.write("tab\tx.zeq", validText);
     },
     {"a b.zeq", "sub dir/x  y.zeq", "tab\tx.zeq"},
     0,
     {},
     {},
     true,
     {"a b.cpp", "a b.h", "x  y.cpp", "x  y.h", "tab\tx.cpp", "tab\tx.h"},
     {},
     {{"a b.cpp", "#include <a b.h>\n"}}},
    {"quotes in input names",
     [](const ScratchDir& d)
     {
         d.write("q\"uo'te.zeq", validText);
         d.write("$(echo hi).zeq", validText);
     },
     {"q\"uo'te.zeq", "$(echo hi).zeq"},
     0,
     {},
     {},
     true,
     {"q\"uo'te.cpp", "q\"uo'te.h", "$(echo hi).cpp", "$(echo hi).h"},
     {},
     {{"q\"uo'te.cpp", "#include <q\"uo'te.h>\n"}}},
    {"backslash in an input name",
     [](const ScratchDir& d) { d.write("back\\slash.zeq", validText); },
     {"back\\slash.zeq"},
     0,
     {},
     {},
     true,
     {"back\\slash.cpp", "back\\slash.h"},
     {},
     {{"back\\slash.cpp", "#include <back\\slash.h>\n"}}},
    {"input name that begins with a dash written with its folder",
     [](const ScratchDir& d) { d.write("-dash.zeq", validText); },
     {"./-dash.zeq"},
     0,
     {},
     {},
     true,
     {"-dash.cpp", "-dash.h"},
     {}},
    {"syntax error in a file whose name holds spaces and quotes",
     [](const ScratchDir& d) { d.write("my \"odd\" 'file'.zeq", syntaxError); },
     {"my \"odd\" 'file'.zeq"},
     1,
     {"{dir}/my \"odd\" 'file'.zeq:1: syntax error\n"},
     {},
     false,
     {},
     {}},
    {"syntax error in an included file whose name holds spaces",
     [](const ScratchDir& d)
     {
         d.write("top.zeq", "#include \"sub dir/x  y.zeq\"\nmodule A {};\n");
         d.write("sub dir/x  y.zeq", syntaxError);
     },
     {"top.zeq"},
     1,
     {"{dir}/sub dir/x  y.zeq:1: syntax error\n"},
     {},
     false,
     {},
     {}},
    {"preprocessed text of a file whose name holds quotes",
     [](const ScratchDir& d) { d.write("q\"uo'te.zeq", validText); },
     {"-E", "q\"uo'te.zeq"},
     0,
     {"#line 1 \"{dir}/q\"uo'te.zeq\"\n" + validText},
     {},
     false,
     {},
     {}},

    // Outputs that cannot be written.
    {"diagnostics into a full standard output",
     [](const ScratchDir& d) { d.write("bad.zeq", syntaxError); },
     {"bad.zeq"},
     1,
     {},
     {},
     false,
     {},
     {},
     {},
     Stdout::Full},
    {"valid input with a full standard output",
     [](const ScratchDir& d) { d.write("ok.zeq", validText); },
     {"ok.zeq"},
     0,
     {},
     {},
     false,
     {"ok.cpp", "ok.h"},
     {},
     {},
     Stdout::Full},
    {"generated source on a full device",
     [](const ScratchDir& d)
     {
         d.write("in.zeq", "module M { interface I { void op(); }; };\n");
         filesystem::create_symlink("/dev/full", d.path() / "in.cpp");
     },
     {"in.zeq"},
     1,
     {},
     {"morv2cppe: error writing `in.cpp': No space left on device\n"},
     true,
     {},
     {"in.cpp"}},

    // The temporary text falls back to the current folder, and goes away on
    // the failing path as well.
    {"syntax error with the temporary folder missing",
     [](const ScratchDir& d) { d.write("bad.zeq", syntaxError); },
     {"bad.zeq"},
     1,
     {"{dir}/bad.zeq:1: syntax error\n"},
     {},
     false,
     {},
     {},
     {},
     Stdout::File,
     true},
};

INSTANTIATE_TEST_SUITE_P(HostileTable, Hostile, ::testing::ValuesIn(hostileCases), caseName);

} // namespace
