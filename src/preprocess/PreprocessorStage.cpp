#include "preprocess/PreprocessorStage.h"
#include "preprocess/IncludeNames.h"
#include "support/StringUtil.h"

extern "C"
{
#include <mcpp_lib.h>
}

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std;
using namespace ZeqUtilInternal;

namespace
{

// What the preprocessor library writes during one run in the child. The
// library's own memory buffers format every message through a fixed-size
// buffer and overflow it on long ones (it quotes the offending source line
// when it refuses a line that is too long, or a truncated identifier), so
// the run collects its text here instead.
struct ChildSinks
{
    string out;
    string err;
    bool failed = false; // out of memory while collecting
};
ChildSinks* childSinks = nullptr;

string* sinkFor(OUTDEST od)
{
    if (!childSinks)
    {
        return nullptr;
    }
    // The library's debugging output was never shown; it stays dropped.
    return od == OUT ? &childSinks->out : od == ERR ? &childSinks->err : nullptr;
}

void appendTo(OUTDEST od, const char* text, size_t len)
{
    string* sink = sinkFor(od);
    if (!sink)
    {
        return;
    }
    try
    {
        sink->append(text, len);
    }
    catch (...)
    {
        // Nothing may unwind through the C library.
        childSinks->failed = true;
    }
}

} // namespace

extern "C"
{
    static int mcppPutChar(int c, OUTDEST od)
    {
        char ch = static_cast<char>(c);
        appendTo(od, &ch, 1);
        return c;
    }

    static int mcppPutString(const char* s, OUTDEST od)
    {
        appendTo(od, s, strlen(s));
        return 0;
    }

    static int mcppPrint(OUTDEST od, const char* format, ...)
    {
        va_list args;
        va_start(args, format);
        va_list again;
        va_copy(again, args);
        int n = vsnprintf(nullptr, 0, format, args);
        va_end(args);
        if (n > 0 && sinkFor(od))
        {
            try
            {
                string text(static_cast<size_t>(n) + 1, '\0');
                vsnprintf(&text[0], text.size(), format, again);
                appendTo(od, text.data(), static_cast<size_t>(n));
            }
            catch (...)
            {
                childSinks->failed = true;
            }
        }
        va_end(again);
        return n;
    }
}

namespace
{

void printMessage(const string& text)
{
    fputs(text.c_str(), stderr);
    fputc('\n', stderr);
    fflush(stderr);
}

// The preprocessor picks its multibyte encoding from the first of LC_ALL,
// LC_CTYPE and LANG that is set, and warns about values it does not know,
// among them the "POSIX" and "C.<charset>" forms that are the usual defaults.
// For the duration of one run, such a value is replaced by the equivalent the
// preprocessor does understand ("C", or the bare charset); every other value
// is left alone, so an encoding the user really asked for still applies and
// a genuinely unknown one is still reported.
class EncodingEnvironment
{
public:
    EncodingEnvironment()
    {
        for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"})
        {
            const char* value = getenv(var);
            if (!value)
            {
                continue;
            }
            string v = value;
            string replacement;
            if (v == "POSIX")
            {
                replacement = "C";
            }
            else if (v.size() > 2 && v.compare(0, 2, "C.") == 0)
            {
                replacement = v.substr(2);
            }
            if (!replacement.empty())
            {
                _var = var;
                _saved = v;
                setenv(var, replacement.c_str(), 1);
            }
            break;
        }
    }

    ~EncodingEnvironment()
    {
        if (_var)
        {
            setenv(_var, _saved.c_str(), 1);
        }
    }

    EncodingEnvironment(const EncodingEnvironment&) = delete;
    EncodingEnvironment& operator=(const EncodingEnvironment&) = delete;

private:
    const char* _var = nullptr;
    string _saved;
};

void replaceAll(string& text, const string& from, const string& to)
{
    string::size_type pos = 0;
    while ((pos = text.find(from, pos)) != string::npos)
    {
        text.replace(pos, from.size(), to);
        pos += to.size();
    }
}

// The longest line, in bytes before its line feed, that the preprocessor
// accepts; it refuses longer ones, and longer logical lines (lines joined by
// a backslash before the line feed) as well.
const size_t maxLineLength = 65534;

// Opens path for reading only when it is a regular file. Opening does not
// block on a FIFO, and nothing else is read: a FIFO or a device would hang
// the run or never end.
int openRegularFile(const string& path)
{
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        close(fd);
        return -1;
    }
    return fd;
}

// Finds what the preprocessor would mishandle in a file: it ends a line at a
// NUL byte and silently drops the rest, and it cannot take lines longer than
// maxLineLength. Returns false with the line and the reason for the first
// such place; true when there is none or the file cannot be read (whoever
// opens it next reports that).
bool findUnusableText(const string& path, size_t& line, string& reason)
{
    int fd = openRegularFile(path);
    if (fd < 0)
    {
        return true;
    }
    size_t number = 1;
    size_t physical = 0; // bytes of the current line so far
    size_t logical = 0;  // the same, over the lines joined into this one
    char previous = 0;
    char buf[65536];
    bool found = false;
    ssize_t n;
    while (!found && (n = read(fd, buf, sizeof buf)) != 0)
    {
        if (n < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            break;
        }
        for (ssize_t i = 0; i < n && !found; ++i)
        {
            char c = buf[i];
            if (c == '\0')
            {
                reason = "NUL byte in input";
                found = true;
            }
            else if (c == '\n')
            {
                // A backslash before the line feed joins the next line to
                // this one; the backslash itself is not part of the result.
                logical = previous == '\\' ? logical - 1 : 0;
                physical = 0;
                ++number;
            }
            else if (++physical > maxLineLength || ++logical > maxLineLength)
            {
                reason = "line too long (more than " + to_string(maxLineLength) + " bytes)";
                found = true;
            }
            previous = c;
        }
    }
    close(fd);
    line = number;
    return !found;
}

// The shared path helpers take a backslash for a folder separator; on this
// platform it is an ordinary character of a name. A NUL byte, which no file
// name can hold, stands in for it while they work.
string absoluteName(const string& path)
{
    string s = path;
    replace(s.begin(), s.end(), '\\', '\0');
    s = absolutePath(s);
    replace(s.begin(), s.end(), '\0', '\\');
    return s;
}

bool isDependencyFile(const string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// Splits one line of the preprocessor's dependency list into names. Names
// are separated by single spaces and are not escaped, so a name that holds a
// space reads like two; the split is the one whose every name is a file (the
// preprocessor has just read them all), preferring the shorter first name.
// Where no such split exists (a file vanished meanwhile), the words that fit
// no file are taken one by one.
class DependencyLine
{
public:
    explicit DependencyLine(const string& text) : _text(text)
    {
        string::size_type pos = 0;
        while ((pos = _text.find_first_not_of(' ', pos)) != string::npos)
        {
            string::size_type end = _text.find(' ', pos);
            end = end == string::npos ? _text.size() : end;
            _words.push_back({pos, end});
            pos = end;
        }
        _fails.assign(_words.size() + 1, false);
    }

    vector<string> names()
    {
        vector<string> result;
        if (!split(0, result))
        {
            result.clear();
            for (size_t i = 0; i < _words.size();)
            {
                size_t next = i + 1;
                for (size_t j = i; j < _words.size(); ++j)
                {
                    if (isDependencyFile(join(i, j)))
                    {
                        next = j + 1;
                        break;
                    }
                }
                result.push_back(join(i, next - 1));
                i = next;
            }
        }
        return result;
    }

private:
    string join(size_t first, size_t last) const
    {
        return _text.substr(_words[first].first, _words[last].second - _words[first].first);
    }

    // Splits the words from first on; remembers where that cannot be done so
    // that each start is tried once.
    bool split(size_t first, vector<string>& result)
    {
        if (first == _words.size())
        {
            return true;
        }
        if (_fails[first])
        {
            return false;
        }
        for (size_t last = first; last < _words.size(); ++last)
        {
            string name = join(first, last);
            if (name.size() > static_cast<size_t>(PATH_MAX))
            {
                break;
            }
            if (isDependencyFile(name))
            {
                result.push_back(name);
                if (split(last + 1, result))
                {
                    return true;
                }
                result.pop_back();
            }
        }
        _fails[first] = true;
        return false;
    }

    string _text;
    vector<pair<string::size_type, string::size_type>> _words;
    vector<bool> _fails;
};

// The names of the files that the line markers of preprocessed text enter,
// each once. False when a marker's name does not end on its line: a name
// holding a line feed, which the scanner cannot read back.
bool markerFiles(const string& text, vector<string>& names)
{
    set<string> seen;
    string::size_type pos = 0;
    while (pos < text.size())
    {
        string::size_type end = text.find('\n', pos);
        end = end == string::npos ? text.size() : end;
        if (text.compare(pos, 6, "#line ") == 0)
        {
            string::size_type open = text.find('"', pos);
            if (open != string::npos && open < end)
            {
                string::size_type close = text.rfind('"', end - 1);
                if (close == open)
                {
                    return false;
                }
                string name = text.substr(open + 1, close - open - 1);
                if (seen.insert(name).second)
                {
                    names.push_back(name);
                }
            }
        }
        pos = end + 1;
    }
    return true;
}

} // namespace

Morv::PreprocessorStage::PreprocessorStage(const string& programName, const string& fileName,
                                           const vector<string>& preprocessorArgs)
    : _programName(programName), _fileName(fileName), _args(preprocessorArgs)
{
}

Morv::PreprocessorStage::~PreprocessorStage()
{
    if (_tmpStream)
    {
        fclose(_tmpStream);
        _tmpStream = nullptr;
    }
    if (!_tmpName.empty())
    {
        unlink(_tmpName.c_str());
    }
}

bool Morv::PreprocessorStage::validateInput() const
{
    string::size_type pos = _fileName.rfind('.');
    string ext = pos == string::npos ? string() : lowercase(_fileName.substr(pos));
    if (ext != ".zeq")
    {
        printMessage(_programName + ": input files must end with `.zeq'");
        return false;
    }

    // Only a regular file is read: a directory opens on this platform but
    // cannot be read, and a FIFO or a device would block the run or never
    // end.
    int fd = openRegularFile(_fileName);
    if (fd < 0)
    {
        printMessage(_programName + ": can't open `" + _fileName + "' for reading");
        return false;
    }
    close(fd);

    // The preprocessor writes the file's full name into its line markers as
    // it is, and the scanner ends a marker at the line feed.
    if (absoluteName(_fileName).find('\n') != string::npos)
    {
        printMessage(_programName + ": can't preprocess `" + _fileName +
                     "': its full name holds a line feed, which line markers cannot carry");
        return false;
    }
    return true;
}

bool Morv::PreprocessorStage::checkText(const vector<string>& files) const
{
    for (const string& file : files)
    {
        size_t line = 0;
        string reason;
        if (!findUnusableText(file, line, reason))
        {
            // Named in full, as the preprocessor and the parser name files
            // in their diagnostics.
            printMessage(absoluteName(file) + ":" + to_string(line) + ": " + reason);
            return false;
        }
    }
    return true;
}

bool Morv::PreprocessorStage::runMcpp(const vector<string>& extraArgs, string& output)
{
    vector<string> words;
    words.push_back("mcpp");
    words.insert(words.end(), _args.begin(), _args.end());
    words.insert(words.end(), extraArgs.begin(), extraArgs.end());
    // An input named "-x.zeq" (given after "--") would be read as an option
    // by the library; "./-x.zeq" names the same file, and the library's line
    // markers carry the absolute name either way.
    words.push_back(!_fileName.empty() && _fileName[0] == '-' ? "./" + _fileName : _fileName);

    // The preprocessor library is not hardened against every input (it
    // overran its own buffers on long lines before its output went through
    // the functions above) and keeps process-wide state from one run to the
    // next. Each run therefore happens in a forked copy of
    // this process, which passes its status and output back through a pipe;
    // a crash of the library then fails this input with a message instead of
    // killing the translator, and every run starts from a clean state.
    int fds[2];
    if (pipe(fds) != 0)
    {
        printMessage(_programName + ": can't run the preprocessor: " + strerror(errno));
        return false;
    }
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid < 0)
    {
        close(fds[0]);
        close(fds[1]);
        printMessage(_programName + ": can't run the preprocessor: " + strerror(errno));
        return false;
    }
    if (pid == 0)
    {
        close(fds[0]);
        vector<char*> argv;
        for (string& w : words)
        {
            argv.push_back(&w[0]);
        }
        argv.push_back(nullptr);

        EncodingEnvironment encoding;
        ChildSinks sinks;
        childSinks = &sinks;
        mcpp_set_out_func(mcppPutChar, mcppPutString, mcppPrint);
        int status = mcpp_lib_main(static_cast<int>(words.size()), argv.data());

        if (!sinks.err.empty())
        {
            fputs(sinks.err.c_str(), stderr);
            fflush(stderr);
        }
        unsigned char header = status == 0 ? 0 : 1;
        bool ok = !sinks.failed && writeAll(fds[1], &header, 1) && writeAll(fds[1], sinks.out.data(), sinks.out.size());
        _exit(ok ? 0 : 1);
    }

    close(fds[1]);
    string received;
    char buf[65536];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) != 0)
    {
        if (n < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            break;
        }
        received.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    int wstatus = 0;
    while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR)
    {
    }

    if (!WIFEXITED(wstatus) || WEXITSTATUS(wstatus) != 0 || received.empty())
    {
        printMessage(_programName + ": the preprocessor stopped abnormally on `" + _fileName + "'");
        return false;
    }
    if (received[0] != 0)
    {
        return false; // the preprocessor reported errors, already printed
    }
    output = received.substr(1);
    return true;
}

bool Morv::PreprocessorStage::openTemporaryFile(string& name)
{
    // mkstemp (and O_EXCL for the fallback) creates the file exclusively,
    // under an unpredictable name, readable by the owner only, so nobody can
    // plant or read it in between.
    error_code ec;
    filesystem::path dir = filesystem::temp_directory_path(ec);
    if (!ec && !dir.empty())
    {
        name = (dir / ".preprocessXXXXXX").string();
        adoptTemporaryFile(name, mkstemp(&name[0]));
    }
    if (!_tmpStream)
    {
        closeOutput();
        name = ".preprocess." + ZeqUtil::makeUuid();
        adoptTemporaryFile(name, open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    }

    if (!_tmpStream)
    {
        closeOutput();
        fputs(("Could not open temporary file: " + name + "\n").c_str(), stderr);
        fflush(stderr);
        return false;
    }

    // The open stream is all that is needed from here on. Removing the name
    // at once means no path out of the process, not even a fatal error that
    // skips every destructor, can leave the file behind.
    if (unlink(_tmpName.c_str()) == 0)
    {
        _tmpName.clear();
    }
    return true;
}

void Morv::PreprocessorStage::adoptTemporaryFile(const string& name, int fd)
{
    if (fd < 0)
    {
        return;
    }
    _tmpName = name;
    _tmpStream = fdopen(fd, "w+");
    if (!_tmpStream)
    {
        close(fd);
    }
}

FILE* Morv::PreprocessorStage::runPreprocessor()
{
    if (!validateInput())
    {
        return nullptr;
    }

    string text;
    if (!checkText({_fileName}) || !runMcpp({}, text))
    {
        return nullptr;
    }
    // Messages, notes and the includes of the generated header name files
    // by these markers; each must name the file that was read.
    vector<string> includeDirs;
    for (const string& arg : _args)
    {
        if (arg.compare(0, 2, "-I") == 0)
        {
            includeDirs.push_back(arg.substr(2));
        }
    }
    text = correctIncludeNames(text, includeDirs);
    // Included files are known only now; the preprocessor has read them
    // already, but its text is still unused.
    vector<string> files;
    if (!markerFiles(text, files))
    {
        printMessage(_programName + ": can't preprocess `" + _fileName +
                     "': it includes a file whose name holds a line feed, which line markers cannot carry");
        return nullptr;
    }
    string tmpName;
    if (!checkText(files) || !openTemporaryFile(tmpName))
    {
        return nullptr;
    }
    bool ok = text.empty() || fwrite(text.data(), 1, text.size(), _tmpStream) == text.size();
    ok = fflush(_tmpStream) == 0 && ok;
    if (!ok)
    {
        // A short write (say, a full disk) would hand on a truncated text
        // that parses as if it were complete.
        fputs(("Could not write temporary file: " + tmpName + "\n").c_str(), stderr);
        fflush(stderr);
        closeOutput();
        return nullptr;
    }
    rewind(_tmpStream);
    return _tmpStream;
}

bool Morv::PreprocessorStage::closeOutput()
{
    bool ok = true;
    if (_tmpStream)
    {
        ok = fclose(_tmpStream) == 0;
        _tmpStream = nullptr;
    }
    if (!_tmpName.empty())
    {
        unlink(_tmpName.c_str());
        _tmpName.clear();
    }
    return ok;
}

string Morv::PreprocessorStage::inputBaseName() const
{
    return baseNameOf(_fileName);
}

string Morv::PreprocessorStage::baseNameOf(const string& fileName)
{
    string::size_type pos = fileName.rfind('.');
    return pos == string::npos ? fileName : fileName.substr(0, pos);
}

string Morv::PreprocessorStage::normalizeIncludeDir(const string& path)
{
    string result = path;
    replace(result.begin(), result.end(), '\\', '/');
    string::size_type pos;
    while ((pos = result.find("//")) != string::npos)
    {
        result.replace(pos, 2, "/");
    }
    if (result == "/" ||
        (result.size() == 3 && isalpha(static_cast<unsigned char>(result[0])) && result[1] == ':' && result[2] == '/'))
    {
        return result;
    }
    if (result.size() > 1 && result.back() == '/')
    {
        result.pop_back();
    }
    return result;
}

vector<string> Morv::PreprocessorStage::argumentsFor(const vector<string>& defines, const vector<string>& undefines,
                                                    const vector<string>& includeDirs)
{
    vector<string> args;
    for (const string& d : defines)
    {
        args.push_back("-D" + d);
    }
    for (const string& u : undefines)
    {
        args.push_back("-U" + u);
    }
    for (const string& i : includeDirs)
    {
        args.push_back("-I" + normalizeIncludeDir(i));
    }
    return args;
}

bool Morv::PreprocessorStage::dependencies(const vector<string>& includeDirs, string& target, vector<string>& names)
{
    if (!validateInput() || !checkText({_fileName}))
    {
        return false;
    }

    string text;
    if (!runMcpp({"-M"}, text))
    {
        return false;
    }

    // The preprocessor names the target after the input's base name with the
    // object suffix ".o"; the rule's target is the generated C++ source.
    static const string objectSuffix = ".o:";
    string::size_type pos = text.find(objectSuffix);
    if (pos == string::npos)
    {
        printMessage(_programName + ": unexpected dependency output for `" + _fileName + "'");
        return false;
    }
    target = text.substr(0, pos) + ".cpp";

    // The names follow, separated by spaces; a long list goes on over lines
    // that end in a space and a backslash, and never breaks inside a name.
    vector<string> lines;
    pos += objectSuffix.size();
    while (pos < text.size())
    {
        string::size_type end = text.find('\n', pos);
        end = end == string::npos ? text.size() : end;
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    while (!lines.empty() && lines.back().find_first_not_of(' ') == string::npos)
    {
        lines.pop_back();
    }
    vector<string> found;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        string& line = lines[i];
        bool continued = line.size() >= 2 && line.compare(line.size() - 2, 2, " \\") == 0;
        if (continued)
        {
            line.pop_back();
        }
        else if (i + 1 < lines.size())
        {
            // Only a name that holds a line feed ends a line early.
            printMessage(_programName + ": can't print the dependencies of `" + _fileName +
                         "': it includes a file whose name holds a line feed, which a makefile rule cannot carry");
            return false;
        }
        for (const string& name : DependencyLine(line).names())
        {
            found.push_back(name);
        }
    }
    if (!checkText(found))
    {
        return false;
    }

    // The preprocessor searched the normalized include directories; the rule
    // shows them as the user wrote them.
    vector<string> absoluteDirs;
    for (const string& dir : includeDirs)
    {
        absoluteDirs.push_back(absoluteName(normalizeIncludeDir(dir)));
    }
    string absoluteInput = absoluteName(_fileName);

    names.clear();
    for (string name : found)
    {
        if (isAbsolute(name) && name == absoluteInput)
        {
            name = _fileName;
        }
        else if (isAbsolute(name))
        {
            string current = name;
            for (size_t i = 0; i < includeDirs.size(); ++i)
            {
                const string& prefix = absoluteDirs[i];
                if (name.compare(0, prefix.size(), prefix) == 0)
                {
                    string candidate = includeDirs[i] + name.substr(prefix.size());
                    if (isAbsolute(current) || candidate.size() < current.size())
                    {
                        current = candidate;
                    }
                }
            }
            name = current;
        }
        names.push_back(name);
    }
    return true;
}

bool Morv::PreprocessorStage::printMakeDependencies(const vector<string>& includeDirs)
{
    string target;
    vector<string> names;
    if (!dependencies(includeDirs, target, names))
    {
        return false;
    }
    string rule = target + ":";
    for (string name : names)
    {
        replaceAll(name, " ", "\\ ");
        rule += " \\\n " + name;
    }
    rule += "\n";

    // A rule cut short by a full disk or a closed pipe would break the
    // user's build later and silently; the run fails now instead.
    errno = 0;
    if (fputs(rule.c_str(), stdout) == EOF || fflush(stdout) != 0)
    {
        const int e = errno;
        printMessage(_programName + ": error writing the dependencies of `" + _fileName + "' to standard output" +
                     (e != 0 ? string(": ") + strerror(e) : string()));
        clearerr(stdout);
        return false;
    }
    return true;
}
