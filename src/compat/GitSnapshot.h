#ifndef MORV_COMPAT_GIT_SNAPSHOT_H
#define MORV_COMPAT_GIT_SNAPSHOT_H

#include <string>

namespace Morv
{
namespace Compat
{

// A file or folder of the working tree as a git revision holds it, copied
// into a private temporary folder that lives as long as this object.
class GitSnapshot
{
public:
    GitSnapshot() = default;
    ~GitSnapshot();
    GitSnapshot(const GitSnapshot&) = delete;
    GitSnapshot& operator=(const GitSnapshot&) = delete;

    // Copies path (a file or folder inside a git working tree) as revision
    // holds it. False after a message on standard error: a revision that
    // begins with "-" is refused before git runs, so that it can never be
    // taken for an option.
    bool take(const std::string& programName, const std::string& revision, const std::string& path);

    // Where the copy of the path is; empty before a successful take.
    const std::string& copy() const { return _copy; }

private:
    std::string _folder; // the private temporary folder, removed on destruction
    std::string _copy;
};

} // namespace Compat
} // namespace Morv

#endif
