// The morv2cppe command: options, the per-file pipeline and the exit status.

#include "cppmap/MappingRules.h"
#include "gen/Gen.h"
#include "parser/SyntaxTree.h"
#include "preprocess/DependFile.h"
#include "preprocess/PreprocessorStage.h"
#include "support/CtrlCHandler.h"
#include "support/Exception.h"
#include "support/Options.h"
#include "support/Version.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <malloc.h>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

using namespace std;
using namespace ZeqUtilInternal;

namespace
{

// Set from the interrupt handler, which runs in signal context: a lock-free
// atomic is the only kind of shared state such a handler may touch, so it
// stands in for a flag guarded by a mutex. The driver reads it between files.
atomic<bool> interrupted{false};
static_assert(atomic<bool>::is_always_lock_free, "the interrupt flag must be lock-free");

void onInterrupt(int)
{
    interrupted.store(true);
}

void usage(const string& program)
{
    cerr << "Usage: " << program
         << " [options] morv-files...\n"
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
    cerr.flush();
}

// Copies the preprocessed text to standard output unchanged.
bool copyToStdout(FILE* in)
{
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), in)) > 0)
    {
        if (fwrite(buf, 1, n, stdout) != n)
        {
            return false;
        }
    }
    return !ferror(in) && fflush(stdout) == 0;
}

struct Settings
{
    // Everything but the base name, which each input gives.
    Morv::GenOptions gen;
    vector<string> cppArgs;
    bool preprocess;
    bool depend;
    bool debug;
    bool caseSensitive;
    // --depend-file: the rules of the files written, committed at the end.
    unique_ptr<Morv::DependFile> dependFile;
};

Morv::GenOptions genOptionsFor(const Settings& s, const string& base)
{
    Morv::GenOptions options = s.gen;
    options.base = base;
    return options;
}

// The files the generator writes for one input, as it names them.
vector<string> outputsOf(const Settings& s, const string& base)
{
    Morv::Gen::OutputNames n = Morv::Gen::outputNames(genOptionsFor(s, base));
    vector<string> files{n.header, n.source};
    for (const string& f : {n.sampleHeader, n.sampleSource})
    {
        if (!f.empty())
        {
            files.push_back(f);
        }
    }
    return files;
}

// One file as the file system sees it, whatever way it was written.
string samePlace(const string& name)
{
    error_code ec;
    filesystem::path p = filesystem::absolute(name, ec);
    if (ec)
    {
        return filesystem::path(name).lexically_normal().string();
    }
    filesystem::path canonical = filesystem::weakly_canonical(p, ec);
    return ec ? p.lexically_normal().string() : canonical.string();
}

// Files are opened one input after the other, so an output that another
// output, an input or the dependency file also names would be lost without
// a word: the run is refused before anything is written.
bool checkOutputs(const string& program, const vector<string>& files, const Settings& s)
{
    auto refuse = [&program](const string& message)
    {
        cerr << program << ": " << message << endl;
        return false;
    };

    map<string, size_t> inputs;
    for (size_t i = 0; i < files.size(); ++i)
    {
        inputs.emplace(samePlace(files[i]), i);
    }
    map<string, size_t> written; // place -> index of the input writing it
    for (size_t i = 0; i < files.size(); ++i)
    {
        const string base = Morv::PreprocessorStage::baseNameOf(files[i]);
        for (const string& out : outputsOf(s, base))
        {
            const string place = samePlace(out);
            auto input = inputs.find(place);
            if (input != inputs.end())
            {
                return refuse("`" + out + "', an output of `" + files[i] + "', would overwrite the input `" +
                              files[input->second] + "'");
            }
            auto seen = written.emplace(place, i);
            if (!seen.second)
            {
                const size_t first = seen.first->second;
                return refuse(first == i
                                  ? "`" + files[i] + "' would write `" + out + "' twice"
                                  : "`" + files[first] + "' and `" + files[i] + "' would both write `" + out + "'");
            }
        }
    }
    if (s.dependFile)
    {
        const string place = samePlace(s.dependFile->path());
        auto input = inputs.find(place);
        if (input != inputs.end())
        {
            return refuse("the dependency file `" + s.dependFile->path() + "' would overwrite the input `" +
                          files[input->second] + "'");
        }
        auto out = written.find(place);
        if (out != written.end())
        {
            return refuse("the dependency file `" + s.dependFile->path() + "' would overwrite an output of `" +
                          files[out->second] + "'");
        }
    }
    return true;
}

// The tree of the last input of the run: kept, not taken apart, because
// the process ends right after it and gives the memory back whole. Taking a
// large tree apart node by node costs a sixth of the run. Held through a
// plain pointer so that the tree stays reachable to the end.
Morv::UnitPtr* keptUnit = nullptr;

// Runs one input file through the pipeline. Returns false when the whole run
// must stop; errors in the input itself only set status to 1. The tree of
// an input that is not the last one is destroyed before the next one is
// read, so that many inputs take the memory of the largest, not of all.
bool translate(const string& program, const string& file, const Settings& s, bool last, int& status)
{
    using Morv::PreprocessorStage;

    if (s.depend)
    {
        PreprocessorStage stage(program, file, s.cppArgs);
        return stage.printMakeDependencies(s.gen.includePaths);
    }

    PreprocessorStage stage(program, file, s.cppArgs);
    FILE* text = stage.runPreprocessor();
    if (!text)
    {
        return false;
    }

    if (s.preprocess)
    {
        errno = 0;
        if (!copyToStdout(text))
        {
            const int e = errno;
            cerr << program << ": error writing the preprocessed text of `" << file << "' to standard output"
                 << (e != 0 ? string(": ") + strerror(e) : string()) << endl;
            clearerr(stdout);
            return false;
        }
        return stage.closeOutput();
    }

    Morv::UnitPtr unit = Morv::Unit::create(s.gen.reservedPrefixFlag, s.caseSensitive);
    // The tree is full of reference cycles; destroy() must run on every path
    // that goes on to another input.
    struct UnitGuard
    {
        Morv::UnitPtr& unit;
        bool keep;
        ~UnitGuard()
        {
            if (keep)
            {
                keptUnit = new Morv::UnitPtr(unit);
            }
            else
            {
                unit->destroy();
            }
        }
    } guard{unit, last};

    int parseStatus = unit->parse(file, text, s.debug);
    if (!stage.closeOutput())
    {
        return false;
    }
    if (parseStatus != 0)
    {
        status = 1;
        return true;
    }

    // A definition without a C++ form fails the input before any file is
    // opened, like an error of the language.
    const vector<Morv::MappingClash> clashes = Morv::mappingClashes(unit);
    if (!clashes.empty())
    {
        for (const Morv::MappingClash& c : clashes)
        {
            cout << c.definition->file() << ':' << c.definition->line() << ": " << c.message << '\n';
        }
        cout.flush();
        status = 1;
        return true;
    }

    const string base = stage.inputBaseName();
    Morv::Gen gen(genOptionsFor(s, base));
    if (gen.failedToOpen())
    {
        return false;
    }
    gen.generate(unit);
    if (!gen.finish())
    {
        return false;
    }

    if (s.dependFile)
    {
        // The included files are known only from a dependency run of the
        // preprocessor; it reads the same files with the same arguments.
        PreprocessorStage dependStage(program, file, s.cppArgs);
        string target;
        vector<string> prerequisites;
        if (!dependStage.dependencies(s.gen.includePaths, target, prerequisites) ||
            !s.dependFile->addRule(outputsOf(s, base), prerequisites))
        {
            return false;
        }
    }
    return true;
}

int run(int argc, char* argv[])
{
    const string program = argv[0];

    Options opts;
    opts.addOption("h", "help");
    opts.addOption("v", "version");
    opts.addOption("", "header-ext", Options::Required, "h");
    opts.addOption("", "source-ext", Options::Required, "cpp");
    opts.addOption("", "add-header", Options::Required, "", Options::Repeatable);
    opts.addOption("D", "", Options::Required, "", Options::Repeatable);
    opts.addOption("U", "", Options::Required, "", Options::Repeatable);
    opts.addOption("I", "", Options::Required, "", Options::Repeatable);
    opts.addOption("E", "");
    opts.addOption("", "include-dir", Options::Required);
    opts.addOption("", "output-dir", Options::Required);
    opts.addOption("", "dll-export", Options::Required);
    opts.addOption("", "impl");
    opts.addOption("", "depend");
    opts.addOption("", "depend-file", Options::Required);
    opts.addOption("d", "debug");
    opts.addOption("", "zeq");
    opts.addOption("", "case-sensitive");

    vector<string> files;
    try
    {
        files = opts.parse(argc, const_cast<const char**>(argv));
    }
    catch (const BadOptException& e)
    {
        cerr << program << ": " << e.reason << endl;
        usage(program);
        return EXIT_FAILURE;
    }

    if (opts.isGiven("help"))
    {
        usage(program);
        return EXIT_SUCCESS;
    }
    if (opts.isGiven("version"))
    {
        cout << ZeqUtilInternal::versionText << endl;
        return EXIT_SUCCESS;
    }

    Settings s;
    s.gen.programName = program;
    s.gen.headerExtension = opts.optArg("header-ext");
    s.gen.sourceExtension = opts.optArg("source-ext");
    s.gen.extraHeaders = opts.argVec("add-header");
    s.gen.includePaths = opts.argVec("I");
    s.cppArgs = Morv::PreprocessorStage::argumentsFor(opts.argVec("D"), opts.argVec("U"), s.gen.includePaths);
    s.preprocess = opts.isGiven("E");
    s.gen.sampleFlag = opts.isGiven("impl");
    s.depend = opts.isGiven("depend");
    s.debug = opts.isGiven("debug");
    s.gen.reservedPrefixFlag = opts.isGiven("zeq");
    s.caseSensitive = opts.isGiven("case-sensitive");
    s.gen.includeDirectory = opts.optArg("include-dir");
    s.gen.outputDirectory = opts.optArg("output-dir");
    s.gen.exportSymbol = opts.optArg("dll-export");

    if (files.empty())
    {
        cerr << program << ": no input file" << endl;
        usage(program);
        return EXIT_FAILURE;
    }

    if (opts.isGiven("depend-file"))
    {
        if (s.depend || s.preprocess)
        {
            cerr << program << ": `--depend-file' needs code to be generated; it cannot go with `--depend' or `-E'"
                 << endl;
            return EXIT_FAILURE;
        }
        s.dependFile = make_unique<Morv::DependFile>(program, opts.optArg("depend-file"));
        if (!s.dependFile->checkFolder())
        {
            return EXIT_FAILURE;
        }
    }
    if (!s.depend && !s.preprocess && !checkOutputs(program, files, s))
    {
        return EXIT_FAILURE;
    }

    int status = EXIT_SUCCESS;
    ZeqUtil::CtrlCHandler ctrlCHandler(onInterrupt);
    for (size_t i = 0; i < files.size(); ++i)
    {
        if (!translate(program, files[i], s, i + 1 == files.size(), status))
        {
            return EXIT_FAILURE;
        }
        if (interrupted.load())
        {
            return EXIT_FAILURE;
        }
    }
    // Rules only for a run that wrote everything: after an input with
    // errors the previous rules stay, and the failed step is redone anyway.
    if (status == EXIT_SUCCESS && s.dependFile && !s.dependFile->commit())
    {
        return EXIT_FAILURE;
    }
    return status;
}

// Files opened later take the lowest free descriptors; were one of 0 to 2
// closed when the program started, the preprocessed text or a generated file
// would become standard output or error, and messages would be written into
// it. A closed one is therefore opened on the null device first.
bool openStandardDescriptors()
{
    for (int fd = 0; fd <= 2; ++fd)
    {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
        {
            continue;
        }
        int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened != fd)
        {
            if (opened >= 0)
            {
                close(opened);
            }
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    if (!openStandardDescriptors())
    {
        return EXIT_FAILURE;
    }

    // A fixed threshold: every block from 128 KiB up is mapped on its own
    // and unmapped when freed. Left to move, the threshold rises past the
    // size of the first large block freed (the preprocessed text), and the
    // large tables that follow then come from the heap, where freeing one
    // makes the allocator merge every small block freed so far: after a
    // tree of a hundred thousand nodes, that merge took a fifth of the
    // front end's time.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);

    // An exception that escapes is an internal error (a null handle, a
    // failed allocation); it ends the run with a message and status 1
    // instead of an abort.
    const char* program = argc > 0 && argv[0] ? argv[0] : "morv2cppe";
    try
    {
        return run(argc, argv);
    }
    catch (const ZeqUtil::Exception& e)
    {
        cerr << program << ": internal error: " << e.what() << endl;
    }
    catch (const std::bad_alloc&)
    {
        cerr << program << ": out of memory" << endl;
    }
    catch (const std::exception& e)
    {
        cerr << program << ": internal error: " << e.what() << endl;
    }
    catch (...)
    {
        cerr << program << ": internal error" << endl;
    }
    return EXIT_FAILURE;
}
