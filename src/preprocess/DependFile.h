#ifndef MORV_DEPEND_FILE_H
#define MORV_DEPEND_FILE_H

#include <string>
#include <vector>

namespace Morv
{

// A makefile of dependency rules written alongside the generated code. The
// rules are collected in memory and the file appears only through commit,
// whole: it is written to a fresh file beside it and renamed over it, so a
// reader (make, ninja) never sees half a file, and a run that fails leaves
// the previous file as it was and no temporary file behind.
class DependFile
{
public:
    DependFile(const std::string& programName, const std::string& path);

    DependFile(const DependFile&) = delete;
    DependFile& operator=(const DependFile&) = delete;

    const std::string& path() const { return _path; }

    // Checks that the file can be created where it is to go, before any
    // work is done; false after a message.
    bool checkFolder() const;

    // Adds the rule "targets: prerequisites"; false after a message when a
    // name holds a line feed, which no makefile can carry.
    bool addRule(const std::vector<std::string>& targets, const std::vector<std::string>& prerequisites);

    // Writes the collected rules; false after a message.
    bool commit();

    // A file name as both make and ninja read it back: blanks and `#' are
    // escaped with a backslash (doubling the backslashes right before them)
    // and `$' is doubled.
    static std::string escape(const std::string& name);

private:
    std::string folder() const;
    bool fail(const std::string& what, int error) const;

    std::string _programName;
    std::string _path;
    std::string _text;
};

} // namespace Morv

#endif
