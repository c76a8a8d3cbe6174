#ifndef MORV_DEPEND_FILE_H
#define MORV_DEPEND_FILE_H

#include <set>
#include <string>
#include <vector>

namespace Morv
{

// A makefile of dependency rules written alongside the generated code: one
// rule per input, and after them an empty rule for every prerequisite, so
// that a prerequisite deleted or renamed since the rules were written does
// not stop make ("No rule to make target"): the targets that named it are
// made again, and their new rules no longer name it. The rules are
// collected in memory and the file appears only through commit,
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
    // name holds a line feed, which no makefile can carry. Each
    // prerequisite gets its empty rule once, however many rules name it,
    // and none when it is also the target of a rule.
    bool addRule(const std::vector<std::string>& targets, const std::vector<std::string>& prerequisites);

    // The makefile as commit writes it: the rules in the order added, then
    // the empty rules.
    std::string text() const;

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
    std::vector<std::string> _prerequisites; // escaped, in the order first named
    std::set<std::string> _named;            // escaped prerequisites seen
    std::set<std::string> _targets;          // escaped
};

} // namespace Morv

#endif
