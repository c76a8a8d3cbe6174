#include "support/StringUtil.h"
#include "support/Exception.h"

#include <uuid/uuid.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <unistd.h>

using namespace std;

namespace
{

bool isTrimmable(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The current directory, or the empty string when it cannot be obtained.
// The buffer grows on demand so that a directory deeper than PATH_MAX is not
// silently treated as unavailable.
string currentDirectory()
{
    size_t size = PATH_MAX;
    const size_t limit = size_t(1) << 20;
    while (size <= limit)
    {
        string buf(size, '\0');
        if (getcwd(&buf[0], buf.size()))
        {
            buf.resize(buf.find('\0'));
            return buf;
        }
        if (errno != ERANGE)
        {
            break;
        }
        size *= 2;
    }
    return string();
}

// A segment "/.." counts as a parent reference only when it is the whole
// segment; "/..name" is an ordinary file or directory name.
bool isParentReference(const string& s, string::size_type d)
{
    return s.compare(d, 3, "/..") == 0 && (d + 3 == s.size() || s[d + 3] == '/');
}

} // namespace

bool ZeqUtilInternal::startsWith(const string& s, const string& prefix)
{
    return s.compare(0, prefix.size(), prefix) == 0;
}

string ZeqUtilInternal::lowercase(const string& s)
{
    string result(s);
    for (char& c : result)
    {
        c = foldedChar(c);
    }
    return result;
}

void ZeqUtilInternal::appendLowercase(string& out, const string& s)
{
    const string::size_type start = out.size();
    out.resize(start + s.size());
    char* to = &out[start];
    for (char c : s)
    {
        *to++ = foldedChar(c);
    }
}

bool ZeqUtilInternal::equalIgnoringCase(const string& a, const string& b)
{
    if (a.size() != b.size())
    {
        return false;
    }
    for (string::size_type i = 0; i < a.size(); ++i)
    {
        if (foldedChar(a[i]) != foldedChar(b[i]))
        {
            return false;
        }
    }
    return true;
}

string ZeqUtilInternal::trimSpace(const string& s)
{
    string::size_type first = 0;
    while (first < s.size() && isTrimmable(s[first]))
    {
        ++first;
    }
    string::size_type last = s.size();
    while (last > first && isTrimmable(s[last - 1]))
    {
        --last;
    }
    return s.substr(first, last - first);
}

bool ZeqUtilInternal::parseInt64(const string& s, int64_t& result)
{
    const char* start = s.c_str();
    char* end = nullptr;
    errno = 0;
    long long value = strtoll(start, &end, 0);
    const bool rangeError = errno == ERANGE;
    result = static_cast<int64_t>(value);
    return end != start && !rangeError;
}

bool ZeqUtilInternal::isAbsolute(const string& path)
{
    string::size_type i = 0;
    while (i < path.size() && isspace(static_cast<unsigned char>(path[i])))
    {
        ++i;
    }
    // A leading slash is the root whatever follows; "/" and "/a" are as
    // absolute as "/abc". Only the drive and network forms need three
    // characters to be recognized.
    if (i < path.size() && path[i] == '/')
    {
        return true;
    }
    if (path.size() - i < 3)
    {
        return false;
    }
    const unsigned char c = static_cast<unsigned char>(path[i]);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
    {
        return path[i + 1] == ':' && (path[i + 2] == '/' || path[i + 2] == '\\');
    }
    return path[i] == '\\' && path[i + 1] == '\\';
}

string ZeqUtilInternal::cleanPath(const string& path)
{
    // On this platform a backslash is an ordinary character of a file name,
    // not a folder separator: back\slash.zeq names one file, and turning it
    // into back/slash.zeq would name one that does not exist.
    string s(path);

    string::size_type pos;
    while ((pos = s.find("//")) != string::npos)
    {
        s.erase(pos, 1);
    }

    pos = 0;
    while ((pos = s.find("/./", pos)) != string::npos)
    {
        s.erase(pos, 2);
    }

    pos = 0;
    while ((pos = s.find("/..", pos)) != string::npos)
    {
        if (!isParentReference(s, pos))
        {
            ++pos;
            continue;
        }
        const string::size_type c = pos == 0 ? string::npos : s.rfind('/', pos - 1);
        if (c != string::npos && s.compare(c, 4, "/../") != 0)
        {
            // "/x/.." at the very end resolves to the root, not to nothing.
            if (c == 0 && pos + 3 == s.size())
            {
                s = "/";
                break;
            }
            s.erase(c, pos + 3 - c);
            pos = c;
        }
        else
        {
            ++pos;
        }
    }

    if (s.size() > 1)
    {
        if (s.back() == '/')
        {
            s.pop_back();
        }
        else if (s.compare(s.size() - 2, 2, "/.") == 0)
        {
            s.pop_back();
            if (s.size() > 1)
            {
                s.pop_back();
            }
        }
    }
    return s;
}

string ZeqUtilInternal::absolutePath(const string& path)
{
    if (isAbsolute(path))
    {
        return cleanPath(path);
    }
    const string cwd = currentDirectory();
    if (cwd.empty())
    {
        return cleanPath(path);
    }
    return cleanPath(cwd + "/" + path);
}

string ZeqUtilInternal::stripIncludeDir(const string& path, const vector<string>& includeDirs)
{
    const string full = absolutePath(path);
    string result = full;
    bool taken = false;

    for (const string& dir : includeDirs)
    {
        if (dir.empty() || full.compare(0, dir.size(), dir) != 0)
        {
            continue;
        }
        // Only whole directory names match: "/inc" is no prefix of
        // "/include/x.zeq". A directory that already ends with a slash (the
        // root) is followed directly by the rest of the path.
        string::size_type skip;
        if (dir.back() == '/')
        {
            skip = dir.size();
        }
        else if (full.size() > dir.size() && full[dir.size()] == '/')
        {
            skip = dir.size() + 1;
        }
        else
        {
            continue;
        }
        string candidate = full.substr(skip);
        if (!taken || candidate.size() < result.size())
        {
            result = candidate;
            taken = true;
        }
    }

    if (!taken)
    {
        result = cleanPath(path);
    }

    // The extension is what follows the last dot of the file name; a dot in
    // a directory name is not one.
    const string::size_type dot = result.rfind('.');
    const string::size_type slash = result.rfind('/');
    if (dot != string::npos && (slash == string::npos || dot > slash))
    {
        result.erase(dot);
    }
    return result;
}

string ZeqUtil::makeUuid()
{
    uuid_t id;
    uuid_generate_random(id);
    char text[37];
    uuid_unparse_lower(id, text);
    return string(text, 36);
}

u16string ZeqUtil::utf8ToWide(const string& s, bool /*lenient*/)
{
    // Every value that passes the well-formedness checks below is a scalar
    // value (no surrogates, at most U+10FFFF), so lenient and strict
    // conversion agree in this direction.
    u16string result;
    result.reserve(s.size());
    const size_t n = s.size();
    size_t i = 0;
    while (i < n)
    {
        const unsigned char b0 = static_cast<unsigned char>(s[i]);
        if (b0 < 0x80)
        {
            result.push_back(b0);
            ++i;
            continue;
        }

        size_t length;
        if (b0 < 0xC0)
        {
            length = 1; // a continuation byte cannot start a character
        }
        else if (b0 < 0xE0)
        {
            length = 2;
        }
        else if (b0 < 0xF0)
        {
            length = 3;
        }
        else if (b0 < 0xF8)
        {
            length = 4;
        }
        else if (b0 < 0xFC)
        {
            length = 5;
        }
        else
        {
            length = 6;
        }

        if (length > n - i)
        {
            throw UTFConversionException(__FILE__, __LINE__, partialCharacter);
        }

        // Range of the second byte, which carries the rules against overlong
        // forms, encoded surrogates and values beyond U+10FFFF.
        unsigned char lo = 0x80;
        unsigned char hi = 0xBF;
        bool legal = true;
        if (length == 1 || length > 4 || b0 < 0xC2 || b0 > 0xF4)
        {
            legal = false;
        }
        else if (b0 == 0xE0)
        {
            lo = 0xA0;
        }
        else if (b0 == 0xED)
        {
            hi = 0x9F;
        }
        else if (b0 == 0xF0)
        {
            lo = 0x90;
        }
        else if (b0 == 0xF4)
        {
            hi = 0x8F;
        }

        char32_t cp = 0;
        if (legal)
        {
            cp = b0 & (0xFF >> (length + 1));
            for (size_t k = 1; k < length; ++k)
            {
                const unsigned char b = static_cast<unsigned char>(s[i + k]);
                const unsigned char min = k == 1 ? lo : 0x80;
                const unsigned char max = k == 1 ? hi : 0xBF;
                if (b < min || b > max)
                {
                    legal = false;
                    break;
                }
                cp = (cp << 6) | (b & 0x3F);
            }
        }
        if (!legal)
        {
            throw UTFConversionException(__FILE__, __LINE__, badEncoding);
        }

        if (cp < 0x10000)
        {
            result.push_back(static_cast<char16_t>(cp));
        }
        else
        {
            cp -= 0x10000;
            result.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            result.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        }
        i += length;
    }
    return result;
}

string ZeqUtil::wideToUtf8(const u16string& s, bool lenient)
{
    string result;
    result.reserve(s.size());
    const size_t n = s.size();
    for (size_t i = 0; i < n; ++i)
    {
        char32_t cp = s[i];
        if (cp >= 0xD800 && cp <= 0xDBFF)
        {
            if (i + 1 == n)
            {
                throw UTFConversionException(__FILE__, __LINE__, partialCharacter);
            }
            const char32_t low = s[i + 1];
            if (low >= 0xDC00 && low <= 0xDFFF)
            {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
            else if (!lenient)
            {
                throw UTFConversionException(__FILE__, __LINE__, badEncoding);
            }
        }
        else if (cp >= 0xDC00 && cp <= 0xDFFF && !lenient)
        {
            throw UTFConversionException(__FILE__, __LINE__, badEncoding);
        }

        if (cp < 0x80)
        {
            result.push_back(static_cast<char>(cp));
        }
        else if (cp < 0x800)
        {
            result.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            result.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
        else if (cp < 0x10000)
        {
            result.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            result.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
        else
        {
            result.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            result.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return result;
}

bool ZeqUtilInternal::writeAll(int fd, const void* data, size_t len)
{
    const char* p = static_cast<const char*>(data);
    while (len > 0)
    {
        const ssize_t n = write(fd, p, len);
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
