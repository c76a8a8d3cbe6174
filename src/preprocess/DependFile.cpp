#include "preprocess/DependFile.h"
#include "support/StringUtil.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std;
using ZeqUtilInternal::writeAll;

Morv::DependFile::DependFile(const string& programName, const string& path) : _programName(programName), _path(path) {}

string Morv::DependFile::folder() const
{
    string::size_type slash = _path.rfind('/');
    if (slash == string::npos)
    {
        return ".";
    }
    return slash == 0 ? "/" : _path.substr(0, slash);
}

bool Morv::DependFile::fail(const string& what, int error) const
{
    fprintf(stderr, "%s: can't write `%s': %s%s%s\n", _programName.c_str(), _path.c_str(), what.c_str(),
            error != 0 ? ": " : "", error != 0 ? strerror(error) : "");
    fflush(stderr);
    return false;
}

bool Morv::DependFile::checkFolder() const
{
    if (_path.empty() || _path.back() == '/')
    {
        return fail("not a file name", 0);
    }
    struct stat st;
    if (stat(_path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    {
        return fail("it is a folder", 0);
    }
    if (access(folder().c_str(), W_OK | X_OK) != 0)
    {
        return fail("its folder is not writable", errno);
    }
    return true;
}

string Morv::DependFile::escape(const string& name)
{
    string result;
    size_t backslashes = 0;
    for (char c : name)
    {
        if (c == ' ' || c == '\t' || c == '#')
        {
            // Both readers take 2N+1 backslashes before a blank as N
            // backslashes and an escaped blank.
            result.append(backslashes + 1, '\\');
        }
        else if (c == '$')
        {
            result += '$';
        }
        result += c;
        backslashes = c == '\\' ? backslashes + 1 : 0;
    }
    return result;
}

bool Morv::DependFile::addRule(const vector<string>& targets, const vector<string>& prerequisites)
{
    for (const string& t : targets)
    {
        if (t.find('\n') != string::npos)
        {
            return fail("the name of a generated file holds a line feed", 0);
        }
    }
    for (const string& p : prerequisites)
    {
        if (p.find('\n') != string::npos)
        {
            return fail("the name of an input holds a line feed", 0);
        }
    }
    string rule;
    for (const string& t : targets)
    {
        const string name = escape(t);
        rule += (rule.empty() ? "" : " ") + name;
        _targets.insert(name);
    }
    rule += ":";
    for (const string& p : prerequisites)
    {
        const string name = escape(p);
        rule += " \\\n " + name;
        if (_named.insert(name).second)
        {
            _prerequisites.push_back(name);
        }
    }
    _text += rule + "\n";
    return true;
}

string Morv::DependFile::text() const
{
    // The main rules stay together as they were added; the empty rules
    // follow, checked against the targets of the whole run.
    string text = _text;
    for (const string& p : _prerequisites)
    {
        if (_targets.count(p) == 0)
        {
            text += "\n" + p + ":\n";
        }
    }
    return text;
}

bool Morv::DependFile::commit()
{
    // The temporary file lives in the same folder, so that the rename is
    // atomic; mkstemp makes its name unpredictable and creates it
    // exclusively.
    string tmp = _path + ".XXXXXX";
    int fd = mkstemp(&tmp[0]);
    if (fd < 0)
    {
        return fail("can't create a temporary file beside it", errno);
    }
    // mkstemp creates the file for its owner only; the rules get the mode a
    // newly created file would get.
    mode_t mask = umask(0);
    umask(mask);
    const string rules = text();
    int error = 0;
    if (fchmod(fd, 0666 & ~mask) != 0 || !writeAll(fd, rules.data(), rules.size()))
    {
        error = errno;
    }
    if (close(fd) != 0 && error == 0)
    {
        error = errno;
    }
    if (error == 0 && rename(tmp.c_str(), _path.c_str()) != 0)
    {
        error = errno;
    }
    if (error != 0)
    {
        unlink(tmp.c_str());
        return fail("write failed", error);
    }
    return true;
}
