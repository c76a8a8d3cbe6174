#include "preprocess/PreprocessorStage.h"
#include "support/StringUtil.h"

extern "C"
{
#include <mcpp_lib.h>
}

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std;
using namespace ZeqUtilInternal;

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

bool writeAll(int fd, const void* data, size_t len)
{
    const char* p = static_cast<const char*>(data);
    while (len > 0)
    {
        ssize_t n = write(fd, p, len);
        if (n < 0 && errno == EINTR)
        {
            continue;
        }
        if (n <= 0)
        {
            return false;
        }
        p += n;
        len -= static_cast<size_t>(n);
    }
    return true;
}

void replaceAll(string& text, const string& from, const string& to)
{
    string::size_type pos = 0;
    while ((pos = text.find(from, pos)) != string::npos)
    {
        text.replace(pos, from.size(), to);
        pos += to.size();
    }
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

    // A directory opens for reading on this platform but cannot be read; it
    // is refused here like any other unreadable input.
    struct stat st;
    FILE* probe = nullptr;
    if (stat(_fileName.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
    {
        probe = fopen(_fileName.c_str(), "r");
    }
    if (!probe)
    {
        printMessage(_programName + ": can't open `" + _fileName + "' for reading");
        return false;
    }
    fclose(probe);
    return true;
}

bool Morv::PreprocessorStage::runMcpp(const vector<string>& extraArgs, string& output)
{
    vector<string> words;
    words.push_back("mcpp");
    words.insert(words.end(), _args.begin(), _args.end());
    words.insert(words.end(), extraArgs.begin(), extraArgs.end());
    words.push_back(_fileName);

    // The preprocessor library aborts the whole process on some inputs (a
    // line of more than 64 KiB, for one) and keeps process-wide state from
    // one run to the next. Each run therefore happens in a forked copy of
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
        mcpp_use_mem_buffers(1);
        int status = mcpp_lib_main(static_cast<int>(words.size()), argv.data());

        const char* err = mcpp_get_mem_buffer(ERR);
        if (err && *err)
        {
            fputs(err, stderr);
            fflush(stderr);
        }
        unsigned char header = status == 0 ? 0 : 1;
        const char* out = mcpp_get_mem_buffer(OUT);
        bool ok = writeAll(fds[1], &header, 1) && (!out || writeAll(fds[1], out, strlen(out)));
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
    string tmpName;
    if (!runMcpp({}, text) || !openTemporaryFile(tmpName))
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
    string::size_type pos = _fileName.rfind('.');
    return pos == string::npos ? _fileName : _fileName.substr(0, pos);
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

bool Morv::PreprocessorStage::printMakeDependencies(const vector<string>& includeDirs)
{
    if (!validateInput())
    {
        return false;
    }

    string text;
    if (!runMcpp({"-M"}, text))
    {
        return false;
    }

    // Join continuation lines.
    string::size_type pos;
    while ((pos = text.find("\\\n")) != string::npos)
    {
        text.erase(pos, 2);
    }

    // The preprocessor names the target after the input's base name with the
    // object suffix ".o"; the rule's target is the generated C++ source.
    static const string objectSuffix = ".o:";
    pos = text.find(objectSuffix);
    if (pos == string::npos)
    {
        printMessage(_programName + ": unexpected dependency output for `" + _fileName + "'");
        return false;
    }
    string::size_type scan = pos + objectSuffix.size();
    string rule = text.substr(0, pos) + ".cpp:";

    vector<string> absoluteDirs;
    for (const string& dir : includeDirs)
    {
        absoluteDirs.push_back(absolutePath(dir));
    }
    string absoluteInput = absolutePath(_fileName);

    static const string ext = ".zeq";
    while ((pos = text.find(ext, scan)) != string::npos)
    {
        string name = trimSpace(text.substr(scan, pos + ext.size() - scan));
        scan = pos + ext.size();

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
        replaceAll(name, " ", "\\ ");
        rule += " \\\n " + name;
    }
    rule += "\n";

    fputs(rule.c_str(), stdout);
    fflush(stdout);
    return true;
}
