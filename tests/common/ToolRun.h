#ifndef MORV_TESTS_TOOL_RUN_H
#define MORV_TESTS_TOOL_RUN_H

// Helpers for tests that run the real morv2cppe binary in a scratch folder.

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace MorvTest
{

struct RunResult
{
    int status = -1; // exit status, or 128 + signal number when killed
    std::string out;
    std::string err;
};

inline std::string readFile(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
}

inline void writeFile(const std::filesystem::path& p, const std::string& text)
{
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// Replaces every {dir} in text by dir: expected texts name the scratch
// folder that way.
inline std::string substituteDir(std::string text, const std::string& dir)
{
    std::string::size_type p = 0;
    while ((p = text.find("{dir}", p)) != std::string::npos)
    {
        text.replace(p, 5, dir);
        p += dir.size();
    }
    return text;
}

// substituteDir of each argument, after the ones in front.
inline std::vector<std::string> substituteDir(std::vector<std::string> front, const std::vector<std::string>& args,
                                              const std::string& dir)
{
    for (const std::string& a : args)
    {
        front.push_back(substituteDir(a, dir));
    }
    return front;
}

// A fresh folder under the system's temporary folder, removed at the end.
class ScratchDir
{
public:
    ScratchDir()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "morvtest.XXXXXX").string();
        if (!mkdtemp(&tmpl[0]))
        {
            throw std::runtime_error("mkdtemp failed");
        }
        _path = tmpl;
    }
    ~ScratchDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return _path; }
    std::string str() const { return _path.string(); }
    void write(const std::string& rel, const std::string& text) const { writeFile(_path / rel, text); }

    // Names of the entries of the folder (not recursive), sorted.
    std::vector<std::string> entries(const std::string& rel = "") const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(_path / rel))
        {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path _path;
};

// A started program whose standard output and error go to files; wait()
// collects its status and output. env holds NAME=VALUE settings added to the
// inherited environment; "-NAME" removes a variable.
class StartedProgram
{
public:
    StartedProgram(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                   const std::vector<std::string>& env = {})
    {
        std::string outPath = (_io.path() / "stdout").string();
        std::string errPath = (_io.path() / "stderr").string();
        _pid = fork();
        if (_pid < 0)
        {
            throw std::runtime_error("fork failed");
        }
        if (_pid == 0)
        {
            int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            int in = open("/dev/null", O_RDONLY);
            if (out < 0 || err < 0 || in < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || dup2(in, 0) < 0)
            {
                _exit(126);
            }
            if (!cwd.empty() && chdir(cwd.c_str()) != 0)
            {
                _exit(126);
            }
            for (const std::string& e : env)
            {
                if (!e.empty() && e[0] == '-')
                {
                    unsetenv(e.substr(1).c_str());
                }
                else
                {
                    std::string::size_type eq = e.find('=');
                    setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
                }
            }
            std::vector<std::string> copy = args;
            std::vector<char*> argv;
            for (std::string& a : copy)
            {
                argv.push_back(&a[0]);
            }
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
    }

    ~StartedProgram()
    {
        if (!_waited)
        {
            kill(_pid, SIGKILL);
            wait();
        }
    }

    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    pid_t pid() const { return _pid; }

    RunResult wait()
    {
        int wstatus = 0;
        while (waitpid(_pid, &wstatus, 0) < 0 && errno == EINTR)
        {
        }
        _waited = true;
        RunResult r;
        r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
        r.out = readFile(_io.path() / "stdout");
        r.err = readFile(_io.path() / "stderr");
        return r;
    }

private:
    ScratchDir _io;
    pid_t _pid = -1;
    bool _waited = false;
};

inline RunResult runProgram(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                            const std::vector<std::string>& env = {})
{
    return StartedProgram(program, args, cwd, env).wait();
}

// Runs morv2cppe under the name "morv2cppe" (its messages start with the
// name it was started as).
inline RunResult runTool(const std::vector<std::string>& args, const std::string& cwd,
                         const std::vector<std::string>& env = {})
{
    std::vector<std::string> all{"morv2cppe"};
    all.insert(all.end(), args.begin(), args.end());
    return runProgram(MORV2CPPE_BIN, all, cwd, env);
}

// A case description as a test name that `ctest -R' can select: letters
// and digits kept, every run of anything else one underscore.
inline std::string testNameOf(const std::string& what)
{
    std::string name;
    for (char c : what)
    {
        bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (alnum)
        {
            name += c;
        }
        else if (!name.empty() && name.back() != '_')
        {
            name += '_';
        }
    }
    while (!name.empty() && name.back() == '_')
    {
        name.pop_back();
    }
    return name;
}

} // namespace MorvTest

#endif
