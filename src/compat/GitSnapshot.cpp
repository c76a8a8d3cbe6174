/*
 * Gets the old state of a path out of git without touching the working tree. take finds the top
 * folder of the repository, has git write an archive of the path at the revision, and unpacks it
 * with tar into a new temporary folder. Both programs run through runProgram, whose result decides
 * whether take goes on. The object remembers one folder for its destructor to remove, so it serves
 * one take.
 */
#include "compat/GitSnapshot.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace Morv
{
namespace Compat
{

namespace
{

// Runs a program found on PATH with exactly these arguments (no shell, so
// no word of them is ever interpreted), standard input from the null
// device and standard error passed through. With output, standard output
// is collected there; otherwise it goes to the null device. Returns the
// exit status, or -1 when the program could not run.
int runProgram(const std::vector<std::string>& args, std::string* output)
{
    // The pointers refer to the strings in args, which outlive the spawn; the list must end with a
    // null pointer.
    std::vector<char*> argv;
    for (const std::string& a : args)
    {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);

    int pipeFds[2] = {-1, -1};
    // Close-on-exec keeps both pipe ends out of the child; the copy made on descriptor 1 below
    // does not inherit the flag and stays open.
    if (output && pipe2(pipeFds, O_CLOEXEC) != 0)
    {
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (output)
    {
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    }
    else
    {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (output)
    {
        // While the parent holds a write end, read would never report the end of the output and
        // the loop below would hang.
        close(pipeFds[1]);
        if (spawned == 0)
        {
            char buf[4096];
            ssize_t n;
            while ((n = read(pipeFds[0], buf, sizeof(buf))) != 0)
            {
                if (n < 0)
                {
                    if (errno == EINTR)
                    {
                        continue;
                    }
                    break;
                }
                output->append(buf, static_cast<std::size_t>(n));
            }
        }
        close(pipeFds[0]);
    }
    if (spawned != 0)
    {
        return -1;
    }
    int status = 0;
    // The output is read to its end before this wait, since a child blocked on a full pipe would
    // not exit.
    while (waitpid(pid, &status, 0) < 0)
    {
        if (errno != EINTR)
        {
            return -1;
        }
    }
    // A child killed by a signal has no exit status and gives -1, so a caller's test against 0
    // covers that too.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string temporaryRoot()
{
    const char* t = std::getenv("TMPDIR");
    return t && *t ? t : "/tmp";
}

} // namespace

GitSnapshot::~GitSnapshot()
{
    if (!_folder.empty())
    {
        // With an error code remove_all reports a failure there instead of throwing out of the
        // destructor.
        std::error_code ec;
        fs::remove_all(_folder, ec);
    }
}

bool GitSnapshot::take(const std::string& programName, const std::string& revision, const std::string& path)
{
    auto fail = [&programName](const std::string& message)
    {
        std::cerr << programName << ": " << message << std::endl;
        return false;
    };
    if (revision.empty() || revision[0] == '-')
    {
        return fail("refusing the revision `" + revision + "': a revision may not be empty or begin with `-'");
    }
    std::error_code ec;
    // Links are resolved here and in topPath, so that the two can be compared by their text alone.
    const fs::path target = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec || !fs::exists(target, ec))
    {
        return fail("`" + path + "' does not exist");
    }
    const fs::path dir = fs::is_directory(target, ec) ? target : target.parent_path();

    std::string top;
    if (runProgram({"git", "-C", dir.string(), "rev-parse", "--show-toplevel"}, &top) != 0)
    {
        return fail("`" + path + "' is not inside a git working tree");
    }
    while (!top.empty() && (top.back() == '\n' || top.back() == '\r'))
    {
        top.pop_back();
    }
    const fs::path topPath = fs::weakly_canonical(top, ec);
    // With top `/w`, the target `/w/schema/a.zeq` gives `schema/a.zeq`, `/w` itself gives `.`, and
    // `/x` gives `../x`, which is refused.
    const fs::path relative = target.lexically_relative(topPath);
    if (ec || relative.empty() || *relative.begin() == "..")
    {
        return fail("`" + path + "' is not inside the git working tree `" + top + "'");
    }

    std::string pattern = (fs::path(temporaryRoot()) / "morv-compat.XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable buffer with a terminating null.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data()))
    {
        return fail(std::string("cannot create a temporary folder: ") + std::strerror(errno));
    }
    // Stored at once, so that each failure below still leaves the folder to the destructor.
    _folder = buf.data();

    // The archive lies beside the tree, not in it, so that a copy of the whole repository does not
    // contain it.
    const std::string archive = _folder + "/old.tar";
    const std::string tree = _folder + "/tree";
    std::vector<std::string> archiveArgs = {
        "git", "-C", topPath.string(), "archive", "--format=tar", "--output=" + archive, revision};
    // The top folder needs no path, as the archive then holds everything; otherwise `--` keeps the
    // path from being read as an option.
    if (relative != ".")
    {
        archiveArgs.push_back("--");
        archiveArgs.push_back(relative.generic_string());
    }
    if (runProgram(archiveArgs, nullptr) != 0)
    {
        return fail("cannot read `" + relative.generic_string() + "' at revision `" + revision + "'");
    }
    fs::create_directory(tree, ec);
    if (ec || runProgram({"tar", "-x", "-f", archive, "-C", tree}, nullptr) != 0)
    {
        return fail("cannot unpack `" + relative.generic_string() + "' of revision `" + revision + "'");
    }
    _copy = relative == "." ? tree : tree + "/" + relative.generic_string();
    return true;
}

} // namespace Compat
} // namespace Morv
