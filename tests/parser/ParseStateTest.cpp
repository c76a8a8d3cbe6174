// The parse state: diagnostics, line markers and the files they enter and
// leave, documentation comments, definition contexts, global metadata and
// the container stack.

#include "parser/SyntaxTree.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace Morv;
using namespace std;

namespace
{

// Holds one unit per test, with its diagnostics captured in a string stream so that the exact text
// can be compared. Most tests begin with start(), then feed markers and check the current file,
// line and include depth; those that need an earlier state call startParse() themselves or leave
// it out.
class ParseStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        unit = Unit::create(false, false);
        unit->setDiagnosticStream(out);
    }

    // Runs before the fixture's members are destroyed, so the stream is still alive here. Most
    // tests never call finishParse(), so the unit is usually destroyed with its parse still open.
    void TearDown() override { unit->destroy(); }

    // The markers the preprocessor writes at the start of the main file.
    void start(const string& mainFile)
    {
        // Must come first: it resets the position but leaves the current file name empty, and only
        // the marker that follows names the file.
        unit->startParse(mainFile);
        marker("#line 1 \"" + mainFile + "\"");
    }

    // A marker as the scanner hands it over, followed by its newline.
    void marker(const string& text)
    {
        unit->applyLineMarker(text);
        unit->advanceLine();
    }

    vector<string> included()
    {
        // Copied into a vector so that tests can compare the names and their order with a plain
        // vector literal.
        StringList l = unit->includedFiles();
        return vector<string>(l.begin(), l.end());
    }

    UnitPtr unit;
    ostringstream out;
};

TEST_F(ParseStateTest, DiagnosticsNameFileAndLineAndCountErrors)
{
    // start() is not used here because its marker would name the file, and the first two messages
    // must be printed with no file or line before them.
    unit->startParse("/w/a.zeq");
    unit->error("before any marker");
    unit->warning(string("still no name"));
    marker("#line 12 \"/w/a.zeq\"");
    unit->error(string("first"));
    unit->advanceLine();
    unit->warning("careful");
    // The cast selects the const char* form. A null message prints as empty text after the usual
    // prefix, and it still counts as an error.
    unit->error(static_cast<const char*>(nullptr));
    EXPECT_EQ(out.str(), "before any marker\n"
                         "warning: still no name\n"
                         "/w/a.zeq:12: first\n"
                         "/w/a.zeq:13: warning: careful\n"
                         "/w/a.zeq:13: \n");
    // The three are "before any marker", "first" and the null message; the two warnings add
    // nothing.
    EXPECT_EQ(unit->errorCount(), 3) << "warnings are not counted";
}

TEST_F(ParseStateTest, FinishParseFailsOnCountedErrorsOrGrammarFailure)
{
    // The result is a plain 0 or 1 and not a sum: two errors together with a failed grammar still
    // give 1.
    struct Case
    {
        int errors;
        int grammarStatus;
        int result;
    } cases[] = {{0, 0, 0}, {1, 0, 1}, {0, 1, 1}, {2, 1, 1}};
    for (const Case& c : cases)
    {
        // A fresh unit for each case, so that the errors of one case cannot add to the count of
        // the next. The fixture's own unit takes no part, which is why the loop calls destroy()
        // itself.
        UnitPtr u = Unit::create(false, false);
        u->setDiagnosticStream(out);
        u->startParse("/w/a.zeq");
        for (int i = 0; i < c.errors; ++i)
        {
            u->error("e");
        }
        u->warning("warnings never fail a parse");
        // startParse() has opened both stacks, with the unit itself as the outermost container.
        // This is checked before finishParse(), which empties them.
        EXPECT_TRUE(u->activeContainer() == u);
        EXPECT_TRUE(u->activeDefinitionContext());
        EXPECT_EQ(u->finishParse(c.grammarStatus), c.result);
        EXPECT_FALSE(u->activeContainer()) << "both stacks end empty";
        EXPECT_FALSE(u->activeDefinitionContext());
        EXPECT_EQ(u->errorCount(), c.errors) << "the count survives the parse";
        u->destroy();
    }
}

TEST_F(ParseStateTest, StartParseSetsTheInitialState)
{
    // The comment and the extra line are put in before startParse() so that the checks below show
    // that it clears both.
    unit->setPendingComment("* stale");
    unit->advanceLine();
    unit->startParse("rel/a.zeq");
    EXPECT_EQ(unit->currentLineNumber(), 1);
    EXPECT_EQ(unit->currentIncludeDepth(), 0);
    EXPECT_EQ(unit->takePendingComment(), "");
    EXPECT_EQ(unit->currentFileName(), "") << "no marker has named the file yet";
    EXPECT_EQ(unit->activeDefinitionContext()->includeDepth(), 0);
    // The relative name is made absolute against a folder the test does not know, so only the
    // leading slash and the last 10 characters, the length of "/rel/a.zeq", are compared.
    const string main = unit->mainFile();
    EXPECT_EQ(main.front(), '/');
    EXPECT_EQ(main.substr(main.size() - 10), "/rel/a.zeq");

    // The name given to the parse stands for the main file when a marker
    // repeats it.
    marker("#line 1 \"rel/a.zeq\"");
    EXPECT_EQ(unit->currentFileName(), main);
    EXPECT_EQ(unit->currentIncludeDepth(), 0);
    EXPECT_TRUE(included().empty());
}

struct MarkerCase
{
    const char* text;
    int line; // the current line after the marker's newline
    const char* file;
};

// The word "line" is optional, and extra blanks, tabs, a trailing carriage return and flags after
// the name make no difference. The path is normalized, so "/w/./x/../a.zeq" becomes "/w/a.zeq",
// and a name without its closing quote runs to the end of the text. Since each form names the main
// file or no file, none may change the depth.
TEST_F(ParseStateTest, MarkerForms)
{
    start("/w/a.zeq");
    const MarkerCase cases[] = {
        {"# 5 \"/w/a.zeq\"", 5, "/w/a.zeq"},
        {"#line 7 \"/w/a.zeq\"", 7, "/w/a.zeq"},
        {"#  line   9   \"/w/a.zeq\"  \r", 9, "/w/a.zeq"},
        {"#\t11\t\"/w/a.zeq\" 2 3", 11, "/w/a.zeq"},
        {"# 13 \"/w/./x/../a.zeq\"", 13, "/w/a.zeq"},
        {"# 14", 14, "/w/a.zeq"},
        {"#line 15", 15, "/w/a.zeq"},
        {"# 16   \r", 16, "/w/a.zeq"},
        {"#line 17 \"/w/a.zeq", 17, "/w/a.zeq"},
    };
    for (const MarkerCase& c : cases)
    {
        marker(c.text);
        EXPECT_EQ(unit->currentLineNumber(), c.line) << c.text;
        EXPECT_EQ(unit->currentFileName(), c.file) << c.text;
        EXPECT_EQ(unit->currentIncludeDepth(), 0) << c.text;
    }
    EXPECT_TRUE(included().empty());
    EXPECT_EQ(unit->errorCount(), 0);
}

TEST_F(ParseStateTest, MarkerLineFollowedByAnErrorOneLineLater)
{
    start("/w/a.zeq");
    marker("#line 40 \"/w/a.zeq\"");
    // The marker's own newline has already brought the count to 40, so this one makes it 41.
    unit->advanceLine();
    unit->error("boom");
    EXPECT_EQ(out.str(), "/w/a.zeq:41: boom\n");
}

TEST_F(ParseStateTest, OutOfRangeMarkerNumbersAreClamped)
{
    start("/w/a.zeq");
    // Applied without the helper's newline so that the stored value can be seen: the number is cut
    // to 2147483647 and kept one lower. The first advanceLine() then reaches the maximum and the
    // second must not overflow it.
    unit->applyLineMarker("# 99999999999999999999 \"/w/a.zeq\"");
    EXPECT_EQ(unit->currentLineNumber(), 2147483646);
    unit->advanceLine();
    unit->advanceLine();
    EXPECT_EQ(unit->currentLineNumber(), 2147483647) << "counting stops at the largest line number";
    // Only the name and the depth are checked here: a huge negative number must not keep the name
    // from being read or be taken as entering a file.
    unit->applyLineMarker("# -99999999999999999999 \"/w/a.zeq\"");
    EXPECT_EQ(unit->currentFileName(), "/w/a.zeq");
    EXPECT_EQ(unit->currentIncludeDepth(), 0);
}

TEST_F(ParseStateTest, EnteringAndLeavingIncludedFiles)
{
    start("/w/a.zeq");
    DefinitionContextPtr mainContext = unit->activeDefinitionContext();

    // Number 1 with a name other than the current file's enters that file, which gets a definition
    // context of its own.
    marker("# 1 \"/w/b.zeq\"");
    EXPECT_EQ(unit->currentIncludeDepth(), 1);
    EXPECT_EQ(unit->currentFileName(), "/w/b.zeq");
    EXPECT_EQ(unit->activeDefinitionContext()->includeDepth(), 1);
    EXPECT_FALSE(unit->activeDefinitionContext() == mainContext);

    marker("# 1 \"/w/nested.zeq\"");
    EXPECT_EQ(unit->currentIncludeDepth(), 2);
    // A number other than 1 with the name of the enclosing file goes back to it, closing the
    // nested file's context on the way.
    marker("# 3 \"/w/b.zeq\"");
    EXPECT_EQ(unit->currentIncludeDepth(), 1);
    EXPECT_EQ(unit->currentFileName(), "/w/b.zeq");
    marker("# 2 \"/w/a.zeq\"");
    EXPECT_EQ(unit->currentIncludeDepth(), 0);
    // The very same context object is active again, so whatever was recorded for the main file
    // before the include is still there.
    EXPECT_TRUE(unit->activeDefinitionContext() == mainContext);
    EXPECT_EQ(unit->currentFileName(), "/w/a.zeq");

    // The same file again, directly from the main file.
    marker("# 1 \"/w/b.zeq\"");
    marker("# 3 \"/w/a.zeq\"");
    marker("# 1 \"/w/c.zeq\"");
    marker("# 4 \"/w/a.zeq\"");
    // b.zeq is entered twice but listed once, and nested.zeq is left out because it was entered
    // from b.zeq, at depth 1.
    EXPECT_EQ(included(), (vector<string>{"/w/b.zeq", "/w/c.zeq"}))
        << "direct includes only, each once, in order of first inclusion";
    EXPECT_EQ(unit->currentLineNumber(), 4);
}

TEST_F(ParseStateTest, ReturningMarkerWhileOnlyTheMainFileIsOpenMovesThePosition)
{
    start("/w/a.zeq");
    DefinitionContextPtr mainContext = unit->activeDefinitionContext();
    // Number 20 does not enter a file, so the marker counts as a return. With nothing above the
    // main file to leave, only the name and line change.
    marker("#line 20 \"/w/generated.zeq\"");
    EXPECT_EQ(unit->currentIncludeDepth(), 0) << "the depth never goes below 0";
    EXPECT_TRUE(unit->activeDefinitionContext() == mainContext) << "the main file's context stays";
    EXPECT_EQ(unit->currentFileName(), "/w/generated.zeq");
    EXPECT_EQ(unit->currentLineNumber(), 20);
    unit->error("here");
    EXPECT_EQ(out.str(), "/w/generated.zeq:20: here\n");

    marker("#line 30 \"/w/a.zeq\"");
    EXPECT_EQ(unit->currentFileName(), "/w/a.zeq");
    EXPECT_EQ(unit->currentIncludeDepth(), 0);
    EXPECT_TRUE(included().empty());
}

TEST_F(ParseStateTest, MarkerWithoutANameStaysInTheCurrentFile)
{
    start("/w/a.zeq");
    marker("# 1 \"/w/b.zeq\"");
    // With another file's name, number 1 would enter that file; with no name it only sets the
    // line.
    marker("#line 1");
    EXPECT_EQ(unit->currentIncludeDepth(), 1) << "a bare number enters nothing";
    marker("# 8");
    EXPECT_EQ(unit->currentIncludeDepth(), 1) << "a bare number leaves nothing";
    EXPECT_EQ(unit->currentFileName(), "/w/b.zeq");
    EXPECT_EQ(unit->currentLineNumber(), 8);
    EXPECT_EQ(included(), vector<string>{"/w/b.zeq"});
}

// The preprocessor names a file found next to the file that includes it
// relative to that file's folder, and repeats that name on the way back;
// the main file and files found through -I have absolute names.
TEST_F(ParseStateTest, RelativeMarkerNamesResolveAgainstTheIncludingFile)
{
    start("/tmp/mt/a.zeq");
    struct Step
    {
        const char* text;
        const char* file;
        int depth;
    } steps[] = {
        {"#line 1 \"/tmp/mt/a.zeq\"", "/tmp/mt/a.zeq", 0},
        {"#line 1 \"sub/b.zeq\"", "/tmp/mt/sub/b.zeq", 1},
        {"#line 2 \"sub/b.zeq\"", "/tmp/mt/sub/b.zeq", 1},
        {"#line 1 \"inc/y.zeq\"", "/tmp/mt/sub/inc/y.zeq", 2},
        {"#line 3 \"sub/b.zeq\"", "/tmp/mt/sub/b.zeq", 1},
        {"#line 2 \"/tmp/mt/a.zeq\"", "/tmp/mt/a.zeq", 0},
        {"#line 1 \"/tmp/mt/inc2/z.zeq\"", "/tmp/mt/inc2/z.zeq", 1},
        {"#line 3 \"/tmp/mt/a.zeq\"", "/tmp/mt/a.zeq", 0},
    };
    for (const Step& s : steps)
    {
        marker(s.text);
        EXPECT_EQ(unit->currentFileName(), s.file) << s.text;
        EXPECT_EQ(unit->currentIncludeDepth(), s.depth) << s.text;
    }
    EXPECT_EQ(included(), (vector<string>{"/tmp/mt/sub/b.zeq", "/tmp/mt/inc2/z.zeq"}));
}

TEST_F(ParseStateTest, OneRelativeNameMeansDifferentFilesFromDifferentFolders)
{
    start("/w/a.zeq");
    marker("#line 1 \"p/b.zeq\"");
    marker("#line 1 \"common.zeq\"");
    EXPECT_EQ(unit->currentFileName(), "/w/p/common.zeq");
    marker("#line 2 \"p/b.zeq\"");
    marker("#line 2 \"/w/a.zeq\"");
    marker("#line 1 \"q/c.zeq\"");
    // The same text now resolves against /w/q, the folder of the file open at this point; the
    // earlier match with /w/p/common.zeq ended when that file was left.
    marker("#line 1 \"common.zeq\"");
    EXPECT_EQ(unit->currentFileName(), "/w/q/common.zeq");
    marker("#line 2 \"q/c.zeq\"");
    EXPECT_EQ(unit->currentFileName(), "/w/q/c.zeq");
    marker("#line 3 \"/w/a.zeq\"");
    EXPECT_EQ(unit->currentIncludeDepth(), 0);
    EXPECT_EQ(included(), (vector<string>{"/w/p/b.zeq", "/w/q/c.zeq"}));
}

TEST_F(ParseStateTest, NestedFileWithTheSameRelativeNameAsItsIncluder)
{
    // /w/d/x.zeq includes "d/x.zeq" next to itself, that is /w/d/d/x.zeq.
    start("/w/a.zeq");
    marker("#line 1 \"d/x.zeq\"");
    EXPECT_EQ(unit->currentFileName(), "/w/d/x.zeq");
    marker("#line 1 \"d/x.zeq\"");
    EXPECT_EQ(unit->currentFileName(), "/w/d/d/x.zeq");
    EXPECT_EQ(unit->currentIncludeDepth(), 2);
    // Both open files were entered as "d/x.zeq". Matching the outer one would wrongly close the
    // inner file and drop the depth to 1.
    marker("#line 2 \"d/x.zeq\"");
    EXPECT_EQ(unit->currentFileName(), "/w/d/d/x.zeq") << "the name of the innermost open file wins";
}

TEST_F(ParseStateTest, EnteringOrLeavingAFileDropsThePendingComment)
{
    start("/w/a.zeq");
    unit->setPendingComment("* from the main file");
    marker("# 1 \"/w/b.zeq\"");
    EXPECT_EQ(unit->takePendingComment(), "");
    unit->setPendingComment("* at the end of b");
    marker("# 2 \"/w/a.zeq\"");
    EXPECT_EQ(unit->takePendingComment(), "");
    unit->setPendingComment("* kept");
    // The file stays the same and only the line moves, so nothing is entered or left and the
    // comment survives.
    marker("# 9 \"/w/a.zeq\"");
    EXPECT_EQ(unit->takePendingComment(), "kept") << "a plain position change keeps it";
}

TEST_F(ParseStateTest, DocumentationCommentsAreCleaned)
{
    // Each line loses its leading blanks and stars, and lines with nothing else vanish, so "* a\n
    // *\n *\n * b" gives "a\nb". Trailing blanks and stars go only at the end of the whole text,
    // and a star between words stays, as in "x * y".
    struct Case
    {
        const char* raw;
        const char* cleaned;
    } cases[] = {
        {"* First line\n * Second line\n ", "First line\nSecond line\n"},
        {"* single ", "single"},
        {"**** stars and blanks ****", "stars and blanks"},
        {"*\n *\n * \n", ""},
        {"*", ""},
        {"", ""},
        {"* a\n *\n *\n * b", "a\nb"},
        {"* keeps inner trailing blanks   \n * end  **", "keeps inner trailing blanks   \nend"},
        {"*\r\n * crlf\r\n ", "crlf\r\n"},
        {"* x * y", "x * y"},
    };
    start("/w/a.zeq");
    for (const Case& c : cases)
    {
        unit->setPendingComment(c.raw);
        EXPECT_EQ(unit->takePendingComment(), c.cleaned) << c.raw;
        EXPECT_EQ(unit->takePendingComment(), "") << "taking the comment clears it";
    }
    unit->setPendingComment("* first");
    // A second comment replaces the first; they are not joined.
    unit->setPendingComment("* second");
    EXPECT_EQ(unit->takePendingComment(), "second");
}

TEST_F(ParseStateTest, GlobalMetadataBeforeTheFirstDefinitionOnly)
{
    start("/w/a.zeq");
    DefinitionContextPtr mainContext = unit->activeDefinitionContext();
    unit->appendGlobalMetadata({"cpp:include:a.h"});
    unit->appendGlobalMetadata({"x", "y"});
    EXPECT_EQ(mainContext->globalMetadata(), (StringList{"cpp:include:a.h", "x", "y"}));

    marker("# 1 \"/w/b.zeq\"");
    unit->appendGlobalMetadata({"from b"});
    // Marks only the active context, that of b.zeq. From here on an append in this file reports an
    // error and leaves the list as it was.
    unit->markDefinitionSeen();
    unit->appendGlobalMetadata({"too late in b"});
    // Has to be checked before the next marker, which closes b.zeq's context and makes the main
    // file's active again.
    EXPECT_EQ(unit->activeDefinitionContext()->globalMetadata(), StringList{"from b"});
    EXPECT_TRUE(unit->activeDefinitionContext()->definitionSeen());
    marker("# 2 \"/w/a.zeq\"");

    EXPECT_FALSE(mainContext->definitionSeen()) << "a definition in b does not count for a";
    unit->appendGlobalMetadata({"z"});
    unit->markDefinitionSeen();
    unit->appendGlobalMetadata({"too late"});
    EXPECT_EQ(mainContext->globalMetadata(), (StringList{"cpp:include:a.h", "x", "y", "z"}));
    EXPECT_EQ(out.str(), "/w/b.zeq:1: global metadata must appear before any definitions\n"
                         "/w/a.zeq:2: global metadata must appear before any definitions\n");
    EXPECT_EQ(unit->errorCount(), 2);
}

TEST_F(ParseStateTest, ContainerStack)
{
    // The unit becomes its own active container only when a parse starts; before that the stack is
    // empty.
    EXPECT_FALSE(unit->activeContainer());
    unit->closeContainer(); // nothing to close: no effect
    start("/w/a.zeq");
    EXPECT_TRUE(unit->activeContainer() == unit);
    ModulePtr m = unit->activeContainer()->addModule("M");
    // Containers nest: the module becomes the active one until closeContainer() uncovers the unit
    // again.
    unit->openContainer(m);
    EXPECT_TRUE(unit->activeContainer() == m);
    unit->closeContainer();
    EXPECT_TRUE(unit->activeContainer() == unit);
}

TEST_F(ParseStateTest, DefinitionContextsWithoutAParse)
{
    EXPECT_FALSE(unit->activeDefinitionContext());
    EXPECT_EQ(unit->currentFileName(), "");
    unit->closeDefinitionContext(); // nothing to close: no effect
    // With no context open, both calls do nothing. The append comes after a definition was marked
    // and still reports no error, since there is no context to hold that mark.
    unit->markDefinitionSeen();
    unit->appendGlobalMetadata({"ignored"});
    EXPECT_EQ(unit->errorCount(), 0);

    // A context can be opened by hand without a parse. As no marker has named a file, its file
    // name is empty.
    unit->openDefinitionContext();
    DefinitionContextPtr dc = unit->activeDefinitionContext();
    ASSERT_TRUE(dc);
    EXPECT_EQ(dc->fileName(), "");
    EXPECT_FALSE(dc->definitionSeen());
    EXPECT_TRUE(dc->globalMetadata().empty());
    dc->setGlobalMetadata({"a"});
    EXPECT_EQ(dc->globalMetadata(), StringList{"a"});
    unit->closeDefinitionContext();
    EXPECT_FALSE(unit->activeDefinitionContext());
}

} // namespace
