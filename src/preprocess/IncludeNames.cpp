#include "preprocess/IncludeNames.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sys/stat.h>

using namespace std;
namespace fs = std::filesystem;

namespace
{

struct Directive
{
    size_t line;
    bool quoted;
    string name; // as written between the quotes or the angle brackets
};

// The include directives of a file, by their physical line. Text that only
// a macro expansion turns into an include is not seen; its marker keeps the
// name the library gave it.
vector<Directive> readDirectives(const string& path)
{
    vector<Directive> result;
    ifstream in(path, ios::binary);
    string line;
    for (size_t number = 1; getline(in, line); ++number)
    {
        size_t p = line.find_first_not_of(" \t");
        if (p == string::npos || line[p] != '#')
        {
            continue;
        }
        p = line.find_first_not_of(" \t", p + 1);
        if (p == string::npos || line.compare(p, 7, "include") != 0)
        {
            continue;
        }
        p = line.find_first_not_of(" \t", p + 7);
        if (p == string::npos || (line[p] != '"' && line[p] != '<'))
        {
            continue;
        }
        const char close = line[p] == '"' ? '"' : '>';
        size_t end = line.find(close, p + 1);
        if (end == string::npos || end == p + 1)
        {
            continue;
        }
        result.push_back({number, close == '"', line.substr(p + 1, end - p - 1)});
    }
    return result;
}

bool isRegularFile(const string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool sameFile(const string& a, const string& b)
{
    struct stat sa;
    struct stat sb;
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

string folderOf(const string& path)
{
    string::size_type slash = path.rfind('/');
    return slash == string::npos ? string() : path.substr(0, slash + 1);
}

string normal(const string& path)
{
    return fs::path(path).lexically_normal().string();
}

string absoluteFolder(const string& dir)
{
    fs::path p(dir);
    if (p.is_relative())
    {
        error_code ec;
        fs::path cwd = fs::current_path(ec);
        if (!ec)
        {
            p = cwd / p;
        }
    }
    string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/')
    {
        s.pop_back();
    }
    return s;
}

bool endsWith(const string& s, const string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// One file on the include stack.
struct Frame
{
    string shown;  // the name the library writes into its markers
    string real;   // the file it read
    string root;   // what the library puts before a quoted include of this file's
    string output; // the name written into the corrected markers
    size_t line;   // the line the next text line of this file has
};

class Corrector
{
public:
    explicit Corrector(const vector<string>& includeDirs)
    {
        for (const string& dir : includeDirs)
        {
            _dirs.push_back(absoluteFolder(dir));
        }
    }

    // The name for a marker of file `shown' at line `line'.
    string onMarker(const string& shown, size_t line)
    {
        if (_stack.empty())
        {
            // The main file: the library names it in full and rightly.
            _stack.push_back({shown, shown, string(), shown, line});
            return shown;
        }
        if (shown == _stack.back().shown)
        {
            _stack.back().line = line;
            return _stack.back().output;
        }
        // A file is entered at its first line; every later marker of a name
        // on the stack is the return to that file.
        if (line != 1)
        {
            for (size_t i = _stack.size() - 1; i-- > 0;)
            {
                if (_stack[i].shown == shown)
                {
                    _stack.resize(i + 1);
                    _stack.back().line = line;
                    return _stack.back().output;
                }
            }
        }
        Frame child = resolve(shown, _stack.back());
        child.line = line;
        _stack.push_back(child);
        return child.output;
    }

    void onTextLine()
    {
        if (!_stack.empty())
        {
            ++_stack.back().line;
        }
    }

private:
    struct Match
    {
        string shown;   // the name the library gives the file
        string real;    // the file read
        string root;    // the folder prefix of the file's own quoted includes
        size_t line;    // of the directive
        string written; // the name in the directive
        bool throughIncludeDir;
    };

    // What each include directive of a file would be marked as, and what it
    // reads; made once per file (and folder prefix), since a file with many
    // includes is entered from many times.
    const vector<Match>& candidatesOf(const Frame& parent)
    {
        const string key = parent.real + '\0' + parent.root;
        auto it = _candidates.find(key);
        if (it != _candidates.end())
        {
            return it->second;
        }
        vector<Match> result;
        const string here = folderOf(parent.real);
        for (const Directive& d : readDirectives(parent.real))
        {
            // A quoted include is looked for beside its includer first, and
            // then where an angle include is.
            const string beside = here + d.name;
            if (d.quoted && isRegularFile(beside))
            {
                result.push_back({parent.root + d.name, normal(beside), parent.root, d.line, d.name, false});
                continue;
            }
            for (const string& dir : _dirs)
            {
                const string candidate = dir + "/" + d.name;
                if (isRegularFile(candidate))
                {
                    result.push_back({normal(candidate), normal(candidate), dir + "/", d.line, d.name, true});
                    break;
                }
            }
        }
        return _candidates.emplace(key, move(result)).first->second;
    }

    Frame resolve(const string& shown, const Frame& parent)
    {
        vector<Match> matches;
        for (const Match& m : candidatesOf(parent))
        {
            if (m.throughIncludeDir)
            {
                // Found through -I: the library names it rightly, with the
                // folder as it spells it.
                if (normal(shown) == m.shown)
                {
                    const string root = endsWith(shown, m.written)
                                            ? shown.substr(0, shown.size() - m.written.size())
                                            : m.root;
                    matches.push_back({shown, shown, root, m.line, m.written, true});
                }
            }
            else if (m.shown == shown)
            {
                matches.push_back(m);
            }
        }

        const Match* best = nullptr;
        bool ambiguous = false;
        for (const Match& m : matches)
        {
            if (!best)
            {
                best = &m;
            }
            else if (m.real != best->real)
            {
                ambiguous = true;
            }
        }
        if (ambiguous)
        {
            // Two directives of the includer would both be marked so; the
            // one the library is at is the one nearest the includer's line.
            auto distance = [&](const Match& m) {
                return m.line > parent.line ? m.line - parent.line : parent.line - m.line;
            };
            for (const Match& m : matches)
            {
                if (distance(m) < distance(*best))
                {
                    best = &m;
                }
            }
        }

        Frame child;
        child.shown = shown;
        if (!best)
        {
            // Nothing accounts for this marker: a #line written in the
            // source, or an include made by a macro. It stays as it is.
            child.real = shown;
            child.root = parent.root;
            child.output = shown;
            return child;
        }
        child.real = best->real;
        child.root = best->root;
        child.output = shown == best->real || sameFile(shown, best->real) ? shown : best->real;
        return child;
    }

    vector<string> _dirs;
    vector<Frame> _stack;
    map<string, vector<Match>> _candidates;
};

} // namespace

string Morv::correctIncludeNames(const string& text, const vector<string>& includeDirs)
{
    Corrector corrector(includeDirs);
    string result;
    result.reserve(text.size());
    string::size_type pos = 0;
    while (pos < text.size())
    {
        string::size_type end = text.find('\n', pos);
        end = end == string::npos ? text.size() : end + 1;
        bool marker = false;
        if (text.compare(pos, 6, "#line ") == 0)
        {
            string::size_type digits = pos + 6;
            string::size_type open = text.find('"', digits);
            string::size_type close = open == string::npos ? string::npos : text.rfind('"', end - 1);
            if (open != string::npos && open < end && close != string::npos && close > open)
            {
                const string number = text.substr(digits, open - digits);
                char* stop = nullptr;
                const unsigned long line = strtoul(number.c_str(), &stop, 10);
                if (stop != number.c_str() && number.find_first_not_of("0123456789 ") == string::npos)
                {
                    const string shown = text.substr(open + 1, close - open - 1);
                    result.append(text, pos, open + 1 - pos);
                    result += corrector.onMarker(shown, line);
                    result.append(text, close, end - close);
                    marker = true;
                }
            }
        }
        if (!marker)
        {
            result.append(text, pos, end - pos);
            corrector.onTextLine();
        }
        pos = end;
    }
    return result;
}
