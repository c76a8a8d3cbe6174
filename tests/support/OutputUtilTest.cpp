#include "support/OutputUtil.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace ZeqUtilInternal;
using std::string;
using std::vector;

namespace
{

// Binary mode keeps line feeds as they were written. A file that is empty or cannot be opened
// gives an empty string.
string readFile(const string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
}

// Each test writes into a fresh file of its own and reads it back.
class OutputFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkstemp() writes the final name into this array, so it cannot be a string literal. It
        // also creates the file, which reserves the name until TearDown().
        char tmpl[] = "/tmp/outpututil-XXXXXX";
        int fd = mkstemp(tmpl);
        ASSERT_GE(fd, 0);
        close(fd);
        _path = tmpl;
    }
    void TearDown() override { std::remove(_path.c_str()); }

    // Writes through a fresh Output and returns the file once it is closed.
    string produce(const std::function<void(Output&)>& body)
    {
        {
            Output out;
            out.open(_path);
            // An ASSERT macro needs a function returning void, so a failed open is recorded here
            // and the body still runs.
            EXPECT_FALSE(out.failed());
            body(out);
        }
        return readFile(_path);
    }

    string _path;
};

// An indentation step is four columns. sb puts a brace on a line of its own and raises the
// indentation, but the next line starts only with nl; eb lowers it and writes its brace on a new
// line. ai moves the indentation to the current column until ri: inside one block, "class D : "
// ends at column 4 + 10 = 14, so "public B" gets 14 spaces. bl writes one bare line feed, and nl
// after it completes the empty line; right after sb it writes nothing.
TEST_F(OutputFile, Layout)
{
    struct Case
    {
        const char* label;
        std::function<void(Output&)> body;
        const char* text;
    } cases[] = {
        {"fresh writer starts at column 0", [](Output& o) { o << "text"; }, "text"},
        {"block", [](Output& o) { o << sb << nl << "stmt;" << eb; }, "\n{\n    stmt;\n}"},
        {"text continues the closing brace's line", [](Output& o) { o << sb << eb << ";"; }, "\n{\n};"},
        {"nested blocks", [](Output& o) { o << "class C" << sb << nl << "void f()" << sb << nl << "g();" << eb << eb; },
         "class C\n{\n    void f()\n    {\n        g();\n    }\n}"},
        {"align at column 10", [](Output& o) { o << "0123456789" << ai << nl << "x" << ri << nl << "y"; },
         "0123456789\n          x\ny"},
        {"align counts only text after the last line feed", [](Output& o) { o << "abc\nde" << ai << nl << "x" << ri; },
         "abc\nde\n  x"},
        {"align inside a block",
         [](Output& o)
         { o << sb << nl << "class D : " << ai << "public A," << nl << "public B" << ri << nl << "x" << eb; },
         "\n{\n    class D : public A,\n              public B\n    x\n}"},
        {"zero indentation for preprocessor lines",
         [](Output& o) { o << sb << zi << nl << "#ifdef X" << ri << nl << "x;" << zi << nl << "#endif" << ri << eb; },
         "\n{\n#ifdef X\n    x;\n#endif\n}"},
        {"line feed inside text starts at column 0", [](Output& o) { o << inc << "a\nb" << nl << "c"; }, "a\nb\n    c"},
        {"two newLines leave an indentation-only line", [](Output& o) { o << inc << nl << nl << "x"; },
         "\n    \n    x"},
        {"inc and dec", [](Output& o) { o << inc << inc << nl << "a" << dec << nl << "b" << dec << nl << "c"; },
         "\n        a\n    b\nc"},
        {"blankLine on a fresh writer", [](Output& o) { o << bl << "x"; }, "\nx"},
        {"blankLine twice after newLine", [](Output& o) { o << nl << bl << bl; }, "\n\n\n"},
        {"one empty line between definitions", [](Output& o) { o << "a;" << bl << nl << "b;"; }, "a;\n\nb;"},
        {"no empty line after an opening brace",
         [](Output& o) { o << sb << bl << nl << "x;" << bl << nl << "y;" << eb; }, "\n{\n    x;\n\n    y;\n}"},
        {"blankLine resets the column", [](Output& o) { o << nl << "abc" << bl << ai << nl << "x" << ri; },
         "\nabc\n\nx"},
        {"empty parameter list", [](Output& o) { o << "f" << spar << epar; }, "f()"},
        {"three parameters",
         [](Output& o)
         {
             o << "f" << spar << "a"
               << "b"
               << "c" << epar;
         },
         "f(a, b, c)"},
        {"a piece is a parameter",
         [](Output& o)
         {
             // The separator goes between writes, not between words, so the type and the name come
             // out as two parameters.
             o << spar << "int "
               << "x" << epar;
         },
         "(int , x)"},
        {"a list writes one parameter per element",
         [](Output& o) {
             o << spar << vector<string>{"x", "y"} << epar;
         },
         "(x, y)"},
        {"an empty list", [](Output& o) { o << spar << vector<string>() << epar; }, "()"},
        {"outside a list a vector is plain text",
         [](Output& o) {
             o << vector<string>{"x", "y"};
         },
         "xy"},
        {"text after the list is not a parameter",
         [](Output& o)
         {
             o << spar << "a" << epar << ";"
               << " x";
         },
         "(a); x"},
        {"newLine inside a list is no parameter", [](Output& o) { o << spar << "a" << nl << "b" << epar; }, "(a\n, b)"},
        {"the separator counts toward the column",
         [](Output& o)
         {
             // "f(ab, cd" is 8 characters long including the comma and space, so the next line is
             // indented by 8.
             o << "f" << spar << "ab"
               << "cd" << ai << epar << nl << "x" << ri;
         },
         "f(ab, cd)\n        x"},
        {"integers and characters", [](Output& o) { o << -5 << ' ' << 42u << '/' << 1234567890123LL << '/' << true; },
         "-5 42/1234567890123/1"},
        {"integers as parameters", [](Output& o) { o << spar << 1 << 2 << epar; }, "(1, 2)"},
        {"a null C string writes nothing", [](Output& o) { o << "a" << static_cast<const char*>(nullptr) << "b"; },
         "ab"},
        // Caller errors that must not crash: no indentation below zero, and
        // an unmatched restore keeps the indentation.
        {"decIndent below zero", [](Output& o) { o << dec << nl << "x" << inc << nl << "y"; }, "\nx\ny"},
        {"unbalanced restoreIndent", [](Output& o) { o << inc << ri << nl << "x"; }, "\n    x"},
    };
    // The rows reuse one file; each open truncates it, so no row sees the text of the one before.
    for (const Case& c : cases)
    {
        EXPECT_EQ(produce(c.body), c.text) << c.label;
    }
}

TEST_F(OutputFile, ColumnAndIndentation)
{
    Output out;
    out.open(_path);
    EXPECT_EQ(out.currColumn(), 0);
    EXPECT_EQ(out.currIndent(), 0);
    out << "abc";
    EXPECT_EQ(out.currColumn(), 3);
    out << sb;
    // The brace is on a new line, so the column is 1, while the raised indentation applies from
    // the next nl.
    EXPECT_EQ(out.currColumn(), 1);
    EXPECT_EQ(out.currIndent(), 4);
    out << nl;
    EXPECT_EQ(out.currColumn(), 4);
    out << "x" << zi;
    EXPECT_EQ(out.currIndent(), 0);
    // ri first undoes zi and brings back 4; ai then takes the current column, which is 5 after
    // four spaces and "x".
    out << ri << ai;
    EXPECT_EQ(out.currIndent(), 5);
    out << ri << eb;
    EXPECT_EQ(out.currIndent(), 0);
    EXPECT_EQ(out.currColumn(), 1);
}

// Pieces written through the base class still go through the parameter
// rules of the writer they were written to.
// The column counts from the last line feed even when that lies in text
// already handed to the file, in a file and in memory alike.
TEST_F(OutputFile, ColumnAcrossBufferHandOvers)
{
    const string longLine(100000, 'x');
    struct Case
    {
        const char* name;
        std::vector<string> pieces;
        int column;
    };
    const Case cases[] = {
        {"line longer than the buffer", {longLine}, 100000},
        {"long line after a feed", {"ab\ncd", longLine, "e"}, 100003},
        {"feed inside the last piece", {longLine, "y\nzz"}, 2},
        {"many short pieces", std::vector<string>(30000, "abc"), 90000},
    };
    for (const Case& c : cases)
    {
        for (bool inMemory : {false, true})
        {
            Output out;
            if (inMemory)
            {
                out.openInMemory();
            }
            else
            {
                out.open(_path);
            }
            for (const string& p : c.pieces)
            {
                out << p;
            }
            EXPECT_EQ(out.currColumn(), c.column) << c.name << (inMemory ? " in memory" : " in a file");
            out << ai << nl;
            EXPECT_EQ(out.currColumn(), c.column) << c.name;
        }
    }
}

// Pieces written through the base class still go through the parameter
// rules of the writer they were written to.
TEST_F(OutputFile, WriteIsVirtual)
{
    string text = produce(
        [](Output& o)
        {
            OutputBase& base = o;
            o.openParams();
            // Without virtual dispatch the two pieces would be written with no separator between
            // them.
            base.write("a");
            base << "b";
            o.closeParams();
        });
    EXPECT_EQ(text, "(a, b)");
}

TEST_F(OutputFile, BaseWriterHasNoParameterLists)
{
    {
        OutputBase out;
        out.open(_path);
        out << "a" << inc << nl << "b"
            << "c" << 7;
    }
    EXPECT_EQ(readFile(_path), "a\n    bc7");
}

// The writer buffers: whatever way it ends and however long the text, the
// file holds exactly the text, the same as in memory.
TEST_F(OutputFile, WholeTextReachesTheFile)
{
    struct Case
    {
        const char* name;
        int lines;
        bool closed;
    };
    const Case cases[] = {
        {"short, closed", 2, true},
        {"short, destroyed open", 2, false},
        {"several buffers, closed", 40000, true},
        {"several buffers, destroyed open", 40000, false},
    };
    for (const Case& c : cases)
    {
        auto body = [&c](Output& o)
        {
            o << "first";
            for (int i = 0; i < c.lines; ++i)
            {
                o << sb << nl << "line " << i << spar << "a" << 'b' << epar << eb << bl;
            }
        };
        Output memory;
        memory.openInMemory();
        body(memory);
        {
            Output out;
            out.open(_path);
            body(out);
            if (c.closed)
            {
                EXPECT_TRUE(out.close()) << c.name;
            }
        }
        EXPECT_EQ(readFile(_path), memory.contents()) << c.name;
    }
}

// A full device fails the close, with its reason in errno, whether the text
// fits the buffer or an earlier part of it failed already.
TEST(Output, FullDeviceFailsAtCloseWithTheReason)
{
    for (int lines : {1, 40000})
    {
        Output out;
        out.open("/dev/full");
        ASSERT_FALSE(out.failed());
        for (int i = 0; i < lines; ++i)
        {
            out << nl << "a line of generated text " << i;
        }
        errno = 0;
        EXPECT_FALSE(out.close()) << lines;
        EXPECT_EQ(errno, ENOSPC) << lines;
        EXPECT_TRUE(out.failed()) << lines;
    }
}

// Integers and characters are formatted without a stream; the text must be
// what a default stream writes.
TEST_F(OutputFile, NumbersAsAStreamWritesThem)
{
    std::ostringstream expected;
    expected << 0 << -1 << 2147483647 << (-2147483647 - 1) << 4294967295u << -9223372036854775807LL
             << 18446744073709551615ULL << static_cast<short>(-7) << 'x' << static_cast<unsigned char>('y') << true
             << false << 1.5 << 0.1 << 1e100 << 3.0f;
    EXPECT_EQ(produce(
                  [](Output& o)
                  {
                      o << 0 << -1 << 2147483647 << (-2147483647 - 1) << 4294967295u << -9223372036854775807LL
                        << 18446744073709551615ULL << static_cast<short>(-7) << 'x' << static_cast<unsigned char>('y')
                        << true << false << 1.5 << 0.1 << 1e100 << 3.0f;
                  }),
              expected.str());
}

TEST_F(OutputFile, OpenTruncates)
{
    {
        std::ofstream old(_path);
        // Longer than the new text, so a missing truncation would leave a visible tail.
        old << "previous content that is longer";
    }
    EXPECT_EQ(produce([](Output& o) { o << "new"; }), "new");
}

TEST(Output, FailedOpenDropsWrites)
{
    Output out;
    out.open("/nonexistent-directory-for-output-test/x.h");
    EXPECT_TRUE(out.failed());
    EXPECT_FALSE(out.isOpen());
    // Covers text, blocks, lists and blank lines, which must neither crash nor clear the failure.
    out << "text" << sb << nl << "x" << spar << "a"
        << "b" << epar << eb << bl;
    EXPECT_TRUE(out.failed());
}

TEST(Output, NeverOpenedIsNotYetFailed)
{
    Output out;
    EXPECT_FALSE(out.failed());
    // With no file open, the first write is what sets the failed state.
    out << "x";
    EXPECT_TRUE(out.failed());
}

// A unit that sees both the standard namespace and this one must still be
// able to write `dec`.
namespace WithStd
{
using namespace std;

// Both dec names are visible in this namespace, so the stream on the left has to select the right
// one: the first line returns to no indentation, the second switches ostringstream back from
// hexadecimal.
TEST_F(OutputFile, ManipulatorNamesDoNotClashWithStd)
{
    EXPECT_EQ(produce([](Output& o) { o << inc << dec << nl << "x"; }), "\nx");
    ostringstream os;
    os << hex << 255 << dec << ' ' << 255;
    EXPECT_EQ(os.str(), "ff 255");
}
} // namespace WithStd

} // namespace
