/*
 * Runs one comparison of two schema versions, from the command line to the exit status. runCompat
 * checks the options, gets OLD from a path or a git revision, loads both versions, compares them,
 * narrows the findings to the chosen category and prints them. Findings go to standard output,
 * messages to standard error. An interrupt sets a shared flag that runCompat tests around the two
 * loads, so the handler is installed before the snapshot is taken.
 */
#include "compat/CompatCommand.h"

#include "compat/Checker.h"
#include "compat/GitSnapshot.h"
#include "compat/Render.h"
#include "compat/SchemaVersion.h"
#include "preprocess/PreprocessorStage.h"
#include "support/CtrlCHandler.h"
#include "support/Options.h"
#include "support/Version.h"

#include <atomic>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

using namespace ZeqUtilInternal;

namespace Morv
{
namespace Compat
{

namespace
{

// Also the status of a failed snapshot, an interrupt and a failed write, so that a script can tell
// a run without a result from status 1, which means findings.
const int usageStatus = 2;

// Set from the interrupt handler (signal context, so a lock-free atomic).
// An interrupt ends the run between steps, through the destructors that
// remove the copy of a git revision, instead of killing it with the copy
// left behind.
std::atomic<bool> interrupted{false};

// Does no more than set the flag, so a step already under way finishes before runCompat sees it.
void onInterrupt(int)
{
    interrupted.store(true);
}

void usage(const std::string& program)
{
    std::cerr << "Usage: " << program
              << " [options] OLD NEW\n"
                 "       "
              << program
              << " [options] --against-git REV NEW\n"
                 "OLD and NEW are each a .zeq file or a folder of them.\n"
                 "Options:\n"
                 "-h, --help               Show this message.\n"
                 "-v, --version            Display the Zeq version.\n"
                 "-DNAME                   Define NAME as 1.\n"
                 "-DNAME=DEF               Define NAME as DEF.\n"
                 "-UNAME                   Remove any definition for NAME.\n"
                 "-IDIR                    Put DIR in the include file search path.\n"
                 "--against-git REV        Take OLD from git revision REV of the same paths as NEW.\n"
                 "--category wire|source   Report only wire-breaking changes, or every breaking change (default).\n"
                 "--format text|json       Print one line per finding (default) or one JSON object.\n"
                 "--list-rules             Print every rule with its category and reason.\n";
    std::cerr.flush();
}

int usageError(const std::string& program, const std::string& message)
{
    std::cerr << program << ": " << message << std::endl;
    usage(program);
    return usageStatus;
}

} // namespace

int runCompat(int argc, char* argv[])
{
    const std::string program = argc > 0 && argv[0] ? argv[0] : "morv-compat";

    Options opts;
    opts.addOption("h", "help");
    opts.addOption("v", "version");
    opts.addOption("D", "", Options::Required, "", Options::Repeatable);
    opts.addOption("U", "", Options::Required, "", Options::Repeatable);
    opts.addOption("I", "", Options::Required, "", Options::Repeatable);
    opts.addOption("", "against-git", Options::Required);
    opts.addOption("", "category", Options::Required, "source");
    opts.addOption("", "format", Options::Required, "text");
    opts.addOption("", "list-rules");

    std::vector<std::string> paths;
    try
    {
        paths = opts.parse(argc, const_cast<const char**>(argv));
    }
    catch (const BadOptException& e)
    {
        return usageError(program, e.reason);
    }
    // This request and the next two are answered before the paths are counted, so they work
    // without OLD and NEW.
    if (opts.isGiven("help"))
    {
        usage(program);
        return 0;
    }
    if (opts.isGiven("version"))
    {
        std::cout << versionText << std::endl;
        return 0;
    }
    if (opts.isGiven("list-rules"))
    {
        renderRules(std::cout);
        return 0;
    }

    const std::string category = opts.optArg("category");
    if (category != "wire" && category != "source")
    {
        return usageError(program, "`--category' takes `wire' or `source', not `" + category + "'");
    }
    const std::string format = opts.optArg("format");
    if (format != "text" && format != "json")
    {
        return usageError(program, "`--format' takes `text' or `json', not `" + format + "'");
    }
    const bool againstGit = opts.isGiven("against-git");
    if (paths.size() != (againstGit ? 1u : 2u))
    {
        return usageError(program, againstGit ? "`--against-git' takes exactly one path, NEW"
                                              : "two paths are needed, OLD and NEW");
    }

    const std::vector<std::string> cppArgs =
        PreprocessorStage::argumentsFor(opts.argVec("D"), opts.argVec("U"), opts.argVec("I"));

    // With --against-git there is one path, so back and front are the same: for `--against-git v1
    // schema` both start as `schema`, and oldPath is then replaced by the copy.
    const std::string newPath = paths.back();
    ZeqUtil::CtrlCHandler interruptHandler(onInterrupt);
    // Declared after the handler and so destroyed before it: the temporary folder is removed while
    // an interrupt still only sets the flag.
    GitSnapshot snapshot;
    std::string oldPath = paths.front();
    if (againstGit)
    {
        if (!snapshot.take(program, opts.optArg("against-git"), newPath))
        {
            return usageStatus;
        }
        oldPath = snapshot.copy();
    }

    // Both versions are read, so that one run shows the errors of both.
    SchemaVersion oldVersion, newVersion;
    // The last argument stays a path the user gave, even when oldPath lies in the temporary
    // folder, which is gone after the run.
    const bool oldParsed =
        !interrupted.load() && oldVersion.load(program, oldPath, cppArgs, againstGit ? newPath : oldPath);
    const bool newParsed = !interrupted.load() && newVersion.load(program, newPath, cppArgs, newPath);
    std::cout.flush();
    // Tested before the parse results, because a skipped load also leaves its result false and the
    // branch below prints no message of its own.
    if (interrupted.load())
    {
        std::cerr << program << ": interrupted" << std::endl;
        return usageStatus;
    }
    if (!oldParsed || !newParsed)
    {
        return usageStatus;
    }

    // The exit status follows the narrowed list: if a constant's value is the sole change,
    // `--category wire` leaves nothing and returns 0, while the default returns 1.
    const FindingList findings =
        selectCategory(compareVersions(oldVersion, newVersion), category == "wire" ? Category::Wire : Category::Source);
    if (format == "json")
    {
        renderJson(std::cout, findings);
    }
    else
    {
        renderText(std::cout, findings);
    }
    // A write error may show up only at the flush, so the stream is tested after it; a cut-off
    // report then ends with 2 instead of 0 or 1.
    std::cout.flush();
    if (!std::cout)
    {
        std::cerr << program << ": error writing to standard output" << std::endl;
        return usageStatus;
    }
    return findings.empty() ? 0 : 1;
}

} // namespace Compat
} // namespace Morv
