/*
 * Checks the string, number, path, UUID and UTF helpers, mainly through tables whose rows pair an
 * input with its expected result. Rows usually stream their input into the assertion, so a failure
 * names the row that broke. Tests that depend on the current directory use a fixture that moves
 * the whole process into a fresh temporary directory and back again. The UTF error tests go
 * through small functions that turn a thrown exception into its error code, which a row can then
 * compare.
 */
#include "support/StringUtil.h"
#include "support/Exception.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace ZeqUtilInternal;
using std::string;
using std::u16string;
using std::vector;
using ZeqUtil::makeUuid;
using ZeqUtil::utf8ToWide;
using ZeqUtil::UTFConversionException;
using ZeqUtil::wideToUtf8;

namespace
{

// Yields an empty string when getcwd fails, which includes a path that does not fit in PATH_MAX
// bytes. It therefore cannot supply the expected value in the very deep directory test.
string currentDir()
{
    char buf[PATH_MAX];
    return getcwd(buf, sizeof(buf)) ? string(buf) : string();
}

// Runs a test from a directory of its own and returns to the original one.
class StringUtilInDir : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must be read before chdir, because TearDown uses it to find the way back.
        _origin = currentDir();
        ASSERT_FALSE(_origin.empty());
        // mkdtemp replaces the X characters in place, so this has to be a writable array;
        // afterwards it holds the real name for chdir.
        char tmpl[] = "/tmp/stringutil-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        ASSERT_EQ(chdir(tmpl), 0);
        // The resolved name, which is what the current directory reports.
        _dir = currentDir();
    }
    void TearDown() override
    {
        // The process leaves the directory before removing it. rmdir only removes an empty
        // directory, so a test has to delete whatever it creates here.
        ASSERT_EQ(chdir(_origin.c_str()), 0);
        rmdir(_dir.c_str());
    }

    string _origin;
    // Can differ from the mkdtemp name when /tmp is a symbolic link. The deep directory test
    // builds its expected path on it.
    string _dir;
};

// Only A to Z change. '@' and '[' sit directly outside that range, so a bound that is off by one
// would turn '@' into '`' or '[' into '{'.
TEST(StringUtil, Lowercase)
{
    struct Case
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"ABC xyz", "abc xyz"},
        {"ModUle_9Z", "module_9z"},
        {"\xC3\x84\xC3\xA4", "\xC3\x84\xC3\xA4"}, // bytes above ASCII are left alone
        {"@[`{", "@[`{"},                         // neighbours of the letter ranges
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(lowercase(c.in), c.out) << c.in;
    }
}

// The existing text must not be folded along with the new: "::A::" keeps its capital while "BcD"
// is added as "bcd".
TEST(StringUtil, AppendLowercaseKeepsWhatIsThere)
{
    struct Case
    {
        const char* before;
        const char* in;
        const char* out;
    } cases[] = {
        {"", "", ""},
        {"::A::", "BcD", "::A::bcd"},
        {"", "ModUle_9Z", "module_9z"},
        {"X", "\xC3\x84@[`{", "X\xC3\x84@[`{"},
    };
    for (const Case& c : cases)
    {
        string s = c.before;
        appendLowercase(s, c.in);
        EXPECT_EQ(s, c.out) << c.in;
    }
}

TEST(StringUtil, EqualIgnoringCase)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"", "", true},
        {"abc", "ABC", true},
        {"Module", "mODULE", true},
        {"abc", "abcd", false},
        {"abcd", "abc", false},
        {"abc", "abd", false},
        {"@", "`", false}, // neighbours of the letter ranges
        {"[", "{", false},
        {"\xC3\x84", "\xC3\xA4", false}, // bytes above ASCII are compared as they are
        {"a_1", "A_1", true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(equalIgnoringCase(c.a, c.b), c.equal) << c.a << " " << c.b;
        // Ties the comparison to lowercase(), so the two cannot disagree on which characters count
        // as letters for these rows.
        EXPECT_EQ(equalIgnoringCase(c.a, c.b), lowercase(c.a) == lowercase(c.b)) << c.a << " " << c.b;
    }
}

TEST(StringUtil, TrimSpace)
{
    struct Case
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},           {" \t\r\n ", ""}, {"  a b \t\r\n", "a b"}, {"\n/x/y.zeq", "/x/y.zeq"}, {"a \t b", "a \t b"},
        {"\fa\v", "\fa\v"}, // form feed and vertical tab are not trimmed
    };
    for (const Case& c : cases)
    {
        // The quotes make leading and trailing blanks visible in a failure message.
        EXPECT_EQ(trimSpace(c.in), c.out) << '"' << c.in << '"';
    }
}

// The prefix picks the base: 0x for 16, a leading 0 for 8, otherwise 10. Trailing text is
// tolerated once a digit was read, so "12abc" gives 12. Out of range input returns false but still
// stores the nearest limit, while input without digits returns false and stores 0.
TEST(StringUtil, ParseInt64)
{
    struct Case
    {
        const char* in;
        bool ok;
        std::int64_t value;
    } cases[] = {
        {"0x1F", true, 31},
        {"0X1f", true, 31},
        {"010", true, 8},
        {"0", true, 0},
        {"08", true, 0}, // octal stops at the 8
        {"12abc", true, 12},
        {"  -42", true, -42},
        {"+7", true, 7},
        {"-0x10", true, -16},
        {"9223372036854775807", true, INT64_MAX},
        {"-9223372036854775808", true, INT64_MIN},
        {"9223372036854775808", false, INT64_MAX},
        {"-9223372036854775809", false, INT64_MIN},
        {"0xFFFFFFFFFFFFFFFF", false, INT64_MAX},
        {"abc", false, 0},
        {"", false, 0},
        {"-", false, 0},
    };
    for (const Case& c : cases)
    {
        // No row expects 12345, so a failing parse that leaves the output untouched is noticed.
        std::int64_t value = 12345;
        EXPECT_EQ(parseInt64(c.in, value), c.ok) << c.in;
        EXPECT_EQ(value, c.value) << c.in;
    }
}

// A drive needs a letter, a colon and a separator, so "C:x" and "1:/x" are relative. Two
// backslashes count only when a name follows, a single one never does, and leading spaces are
// skipped.
TEST(StringUtil, IsAbsolute)
{
    struct Case
    {
        const char* in;
        bool absolute;
    } cases[] = {
        {"C:/x", true},  {"c:\\x", true},     {"C:x", false},
        {"1:/x", false}, {"/abc", true},      {"/ab", true},
        {"/a", true}, // root-level names are absolute however short
        {"/", true},     {"  /usr", true},    {"\\\\server\\share", true},
        {"\\\\", false}, {"\\dir\\x", false}, {"a/b", false},
        {"./a", false},  {"", false},         {"   ", false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(isAbsolute(c.in), c.absolute) << c.in;
    }
}

// A ".." removes the segment before it only if a slash precedes that segment. In "/x/../../y" the
// first ".." removes x, and the second finds nothing left to remove and stays, giving "/../y". A
// trailing slash is dropped unless it is the root itself.
TEST(StringUtil, CleanPath)
{
    struct Case
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        // A backslash is an ordinary character of a name here.
        {"a\\b\\c", "a\\b\\c"},
        {"back\\slash/./x", "back\\slash/x"},
        {"a//b///c", "a/b/c"},
        {"\\\\server\\share", "\\\\server\\share"},
        {"a/./b", "a/b"},
        {"a/././b/./", "a/b"},
        {"/x/y/../z", "/x/z"},
        {"/x/y/z/../../w", "/x/w"},
        {"a/b/..", "a"},
        {"a/..", "a/.."}, // no slash before the first segment
        {"/x/../../y", "/../y"},
        {"/x/..", "/"}, // the parent of a top-level directory is the root
        {"/x/../", "/"},
        {"/a/..b", "/a/..b"}, // a name beginning with two dots is no parent reference
        {"/a/..b/../c", "/a/c"},
        {"/a/.../x", "/a/.../x"},
        {"dir/", "dir"},
        {"dir/.", "dir"},
        {"/", "/"},
        {"/.", "/"},
        {".", "."},
        {"//", "/"},
        {"C:\\dir\\file.zeq", "C:\\dir\\file.zeq"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(cleanPath(c.in), c.out) << c.in;
    }
}

TEST_F(StringUtilInDir, AbsolutePath)
{
    // Read inside the test, since the fixture has already changed directory by now.
    const string cwd = currentDir();
    struct Case
    {
        const char* in;
        // A string rather than a literal pointer, because some expected values are built from the
        // directory at run time.
        string out;
    } cases[] = {
        {"/x/./y//z.zeq", "/x/y/z.zeq"},       {"/a", "/a"},
        {"Hello.zeq", cwd + "/Hello.zeq"},     {"sub/../Hello.zeq", cwd + "/Hello.zeq"},
        {"./sub\\x.zeq", cwd + "/sub\\x.zeq"}, {"", cwd},
        {"C:\\dir\\f.zeq", "C:\\dir\\f.zeq"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(absolutePath(c.in), c.out) << c.in;
    }
}

// A current directory longer than PATH_MAX must still be found: treating it
// as unavailable would make relative names silently stay relative.
TEST_F(StringUtilInDir, AbsolutePathInVeryDeepDirectory)
{
    // 200 bytes stays below the usual 255 byte limit for one name. Descending one relative step at
    // a time also keeps each path passed to the system short, however deep the tree gets.
    const string segment(200, 'd');
    string expected = _dir;
    int depth = 0;
    while (expected.size() <= PATH_MAX + 100)
    {
        if (mkdir(segment.c_str(), 0700) != 0 || chdir(segment.c_str()) != 0)
        {
            break;
        }
        // Path and depth grow only after both calls succeeded, so depth is the number of levels to
        // climb back. With a PATH_MAX of 4096 and a 22 byte start, 21 levels of 201 bytes reach
        // 4243.
        expected += "/" + segment;
        ++depth;
    }
    expected += "/f.zeq";

    // Has to run while the process is still in the deepest directory.
    const string result = absolutePath("f.zeq");

    // Climbs out and removes the tree before the result is checked, so a wrong result leaves no
    // directories behind. It ends in the fixture's directory, empty again for TearDown.
    for (int i = 0; i < depth; ++i)
    {
        ASSERT_EQ(chdir(".."), 0);
        rmdir(segment.c_str());
    }
    // Fails the test if the descent stopped early, instead of letting it pass on a short path.
    ASSERT_GT(expected.size(), static_cast<size_t>(PATH_MAX));
    EXPECT_EQ(result.size(), expected.size());
    // Compared as a boolean so that a mismatch does not print two paths of several thousand
    // characters.
    EXPECT_TRUE(result == expected);
}

// The final extension is removed even when no directory matches. The order of directories does not
// matter: for "/a/b/c/F.zeq", "/a" leaves "b/c/F" and "/a/b" leaves the shorter "c/F". Relative
// paths are matched by their place under the current directory.
TEST_F(StringUtilInDir, StripIncludeDir)
{
    const string cwd = currentDir();
    struct Case
    {
        string path;
        vector<string> dirs;
        string out;
    } cases[] = {
        {"/inc/Sub/File.zeq", {"/inc"}, "Sub/File"},
        {"a/./b/File.zeq", {}, "a/b/File"},
        {"a/b/File.zeq", {"/elsewhere"}, "a/b/File"},
        {"/a/b/c/F.zeq", {"/a", "/a/b"}, "c/F"}, // the shortest remainder wins
        {"/a/b/c/F.zeq", {"/a/b", "/a"}, "c/F"},
        {"/include/x.zeq", {"/inc"}, "/include/x"}, // only whole directory names match
        {"/x/F.zeq", {"/"}, "x/F"},
        {"/inc/v1.2/File", {"/inc"}, "v1.2/File"}, // a dot in a directory is no extension
        {"/inc/a.b.zeq", {"/inc"}, "a.b"},
        {"/inc", {"/inc"}, "/inc"},
        {"Sub/F.zeq", {cwd}, "Sub/F"},
        {"F.zeq", {cwd + "/Sub", cwd}, "F"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(stripIncludeDir(c.path, c.dirs), c.out) << c.path;
    }
}

TEST(StringUtil, MakeUuid)
{
    std::set<string> seen;
    for (int i = 0; i < 4; ++i)
    {
        const string id = makeUuid();
        ASSERT_EQ(id.size(), 36u) << id;
        for (size_t k = 0; k < id.size(); ++k)
        {
            if (k == 8 || k == 13 || k == 18 || k == 23)
            {
                EXPECT_EQ(id[k], '-') << id;
            }
            else
            {
                EXPECT_TRUE((id[k] >= '0' && id[k] <= '9') || (id[k] >= 'a' && id[k] <= 'f')) << id;
            }
        }
        seen.insert(id);
    }
    // The set drops duplicates, so a repeated id shows up as a smaller size.
    EXPECT_EQ(seen.size(), 4u);
}

// The rows sit on the edges where the UTF-8 length changes (7F/80, 7FF/800, FFFF/10000) and on
// both sides of the surrogate range. U+1F600 becomes the pair D83D DE00.
TEST(StringUtil, UtfRoundTrip)
{
    struct Case
    {
        const char* utf8;
        u16string wide;
    } cases[] = {
        {"", u""},
        {"plain ASCII", u"plain ASCII"},
        {"\x7F", u"\x7F"},
        {"\xC2\x80", u"\x0080"},
        {"caf\xC3\xA9", u"caf\u00E9"},
        {"\xDF\xBF", u"\u07FF"},
        {"\xE0\xA0\x80", u"\u0800"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xED\x9F\xBF", u"\uD7FF"},
        {"\xEE\x80\x80", u"\uE000"},
        {"\xEF\xBF\xBF", u"\uFFFF"},
        {"\xF0\x90\x80\x80", u"\U00010000"},
        {"\xF0\x9F\x98\x80!", u"\U0001F600!"},
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(utf8ToWide(c.utf8), c.wide) << c.utf8;
        EXPECT_EQ(wideToUtf8(c.wide), c.utf8) << c.utf8;
        // Passing false must make no difference for well-formed text.
        EXPECT_EQ(utf8ToWide(c.utf8, false), c.wide) << c.utf8;
        EXPECT_EQ(wideToUtf8(c.wide, false), c.utf8) << c.utf8;
    }
    // The explicit lengths keep the embedded zero, at which a plain literal would end.
    EXPECT_EQ(utf8ToWide(string("a\0b", 3)), u16string(u"a\0b", 3));
}

ZeqUtil::ConversionError utf8Error(const string& s)
{
    try
    {
        utf8ToWide(s);
    }
    catch (const UTFConversionException& e)
    {
        return e.conversionError();
    }
    // Records the failure without returning, as the ASSERT macros cannot be used in a function
    // that returns a value.
    ADD_FAILURE() << "no error for " << s;
    return ZeqUtil::ConversionError(-1);
}

// Input that ends inside a so far valid sequence is partialCharacter, while a byte that can never
// fit is badEncoding. C0 AF would decode to '/', which has a one-byte form, and F4 90 80 80 would
// be 0x110000.
TEST(StringUtil, Utf8Errors)
{
    struct Case
    {
        const char* in;
        ZeqUtil::ConversionError error;
    } cases[] = {
        {"\xC3", ZeqUtil::partialCharacter},
        {"ab\xE2\x82", ZeqUtil::partialCharacter},
        {"\xF0\x9F\x98", ZeqUtil::partialCharacter},
        {"\x80", ZeqUtil::badEncoding}, // continuation byte first
        {"a\xBF"
         "b",
         ZeqUtil::badEncoding},
        {"\xC3(", ZeqUtil::badEncoding}, // missing continuation byte
        {"\xE2\x28\xA1", ZeqUtil::badEncoding},
        {"\xC0\xAF", ZeqUtil::badEncoding}, // overlong forms
        {"\xC1\xBF", ZeqUtil::badEncoding},
        {"\xE0\x80\xAF", ZeqUtil::badEncoding},
        {"\xF0\x80\x80\xAF", ZeqUtil::badEncoding},
        {"\xED\xA0\x80", ZeqUtil::badEncoding}, // encoded surrogates
        {"\xED\xBF\xBF", ZeqUtil::badEncoding},
        {"\xF4\x90\x80\x80", ZeqUtil::badEncoding}, // beyond U+10FFFF
        {"\xF5\x80\x80\x80", ZeqUtil::badEncoding},
        {"\xF8\x88\x80\x80\x80", ZeqUtil::badEncoding}, // five- and six-byte forms
        {"\xFC\x84\x80\x80\x80\x80", ZeqUtil::badEncoding},
        {"\xFE\xFE\xFE\xFE\xFE\xFE", ZeqUtil::badEncoding},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(utf8Error(c.in), c.error) << c.in;
    }
}

ZeqUtil::ConversionError wideError(const u16string& s, bool lenient)
{
    try
    {
        wideToUtf8(s, lenient);
    }
    catch (const UTFConversionException& e)
    {
        return e.conversionError();
    }
    ADD_FAILURE() << "no error";
    return ZeqUtil::ConversionError(-1);
}

TEST(StringUtil, UnpairedSurrogates)
{
    // Lenient: encoded like any other code unit.
    EXPECT_EQ(wideToUtf8(u16string{0xD800, u'a'}), "\xED\xA0\x80"
                                                   "a");
    EXPECT_EQ(wideToUtf8(u16string{0xDC00}), "\xED\xB0\x80");
    // A lone low surrogate must not disturb the complete pair after it, which still becomes one
    // four-byte character.
    EXPECT_EQ(wideToUtf8(u16string{0xDFFF, 0xD83D, 0xDE00}), "\xED\xBF\xBF\xF0\x9F\x98\x80");

    // A high surrogate at the very end is partialCharacter in both modes, since its other half
    // could still follow. Followed by anything but a low surrogate, it is badEncoding in strict
    // mode, even if a valid pair comes next.
    struct Case
    {
        u16string in;
        bool lenient;
        ZeqUtil::ConversionError error;
    } cases[] = {
        {{u'a', 0xD800}, true, ZeqUtil::partialCharacter}, // the pair is cut off
        {{0xDBFF}, false, ZeqUtil::partialCharacter},
        {{0xD800, u'a'}, false, ZeqUtil::badEncoding},
        {{0xD800, 0xD800, 0xDC00}, false, ZeqUtil::badEncoding},
        {{u'x', 0xDC00}, false, ZeqUtil::badEncoding},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(wideError(c.in, c.lenient), c.error);
    }
}

} // namespace
