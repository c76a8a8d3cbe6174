// Unit::parse over preprocessed text: the parse state as the scanner and the
// grammar drive it, seen through the tree that results.

#include "parser/SyntaxTree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

using namespace Morv;
using namespace std;

namespace
{

// Every test starts with a fresh Unit whose diagnostics go to `out`, so a test can compare the
// returned status, the tree and the exact message text.
class UnitParseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        unit = Unit::create(false, false);
        unit->setDiagnosticStream(out);
    }

    // The tree holds reference cycles, so dropping the handle alone would not free it; destroy
    // breaks them.
    void TearDown() override { unit->destroy(); }

    // Feeds the text to Unit::parse through a real stream. When no temporary file can be made it
    // returns -1, which no test expects, so that failure is not mistaken for a parse result of 0
    // or 1.
    int parse(const string& mainFile, const string& text)
    {
        FILE* f = tmpfile();
        if (!f)
        {
            ADD_FAILURE() << "no temporary file";
            return -1;
        }
        fputs(text.c_str(), f);
        // Without this the parser would start reading at the end of what was just written; C
        // streams also need a reposition between writing and reading.
        rewind(f);
        int status = unit->parse(mainFile, f, false);
        fclose(f);
        return status;
    }

    // Looks at the first node registered under the name. The handle is null when nothing is found
    // or when that node is not a module.
    ModulePtr module(const string& scopedName)
    {
        ContainedList found = unit->findByScopedName(scopedName);
        return found.empty() ? ModulePtr() : ModulePtr::dynamicCast(found.front());
    }

    vector<string> included()
    {
        StringList l = unit->includedFiles();
        return vector<string>(l.begin(), l.end());
    }

    UnitPtr unit;
    ostringstream out;
};

// What the preprocessor writes for /tmp/mt/a.zeq including "sub/b.zeq"
// (which includes "inc/y.zeq" next to itself) and then <z.zeq> found
// through -I/tmp/mt/inc2.
const char* const nestedIncludes = "#line 1 \"/tmp/mt/a.zeq\"\n"
                                   "#line 1 \"sub/b.zeq\"\n"
                                   "module M { };\n"
                                   "#line 2 \"sub/b.zeq\"\n"
                                   "#line 1 \"inc/y.zeq\"\n"
                                   "\n"
                                   "module Y {};\n"
                                   "#line 3 \"sub/b.zeq\"\n"
                                   "#line 2 \"/tmp/mt/a.zeq\"\n"
                                   "#line 1 \"/tmp/mt/inc2/z.zeq\"\n"
                                   "module Z{};\n"
                                   "#line 3 \"/tmp/mt/a.zeq\"\n";

TEST_F(UnitParseTest, DefinitionsRecordTheRealFileTheyCameFrom)
{
    ASSERT_EQ(parse("/tmp/mt/a.zeq", string(nestedIncludes) + "module Main {};\n"), 0) << out.str();
    struct Case
    {
        const char* module;
        const char* file;
        const char* line;
        int level;
    } cases[] = {
        {"::M", "/tmp/mt/sub/b.zeq", "1", 1},
        {"::Y", "/tmp/mt/sub/inc/y.zeq", "2", 2},
        {"::Z", "/tmp/mt/inc2/z.zeq", "1", 1},
        {"::Main", "/tmp/mt/a.zeq", "3", 0},
    };
    for (const Case& c : cases)
    {
        ModulePtr m = module(c.module);
        ASSERT_TRUE(m) << c.module;
        EXPECT_EQ(m->file(), c.file) << c.module;
        EXPECT_EQ(m->line(), c.line) << c.module;
        EXPECT_EQ(m->includeLevel(), c.level) << c.module;
        EXPECT_EQ(m->definitionContext()->fileName(), c.file) << c.module;
    }
    // The list holds the files the main file includes directly; y.zeq, two levels down, must not
    // appear.
    EXPECT_EQ(included(), (vector<string>{"/tmp/mt/sub/b.zeq", "/tmp/mt/inc2/z.zeq"}));
    EXPECT_EQ(unit->mainFile(), "/tmp/mt/a.zeq");
    EXPECT_EQ(out.str(), "");
}

TEST_F(UnitParseTest, ErrorAfterTheIncludesNamesTheMainFile)
{
    EXPECT_EQ(parse("/tmp/mt/a.zeq", string(nestedIncludes) + "\nx\n"), 1);
    // Searching backwards from position 0 can match there only, so this is a starts-with test and
    // leaves the wording of the message open.
    EXPECT_EQ(out.str().rfind("/tmp/mt/a.zeq:4: ", 0), 0u) << out.str();
    EXPECT_GE(unit->errorCount(), 1);
}

TEST_F(UnitParseTest, ParseFrameAroundTheGrammar)
{
    // Even empty input goes through the whole start and finish of a parse: the global pointer and
    // the open scopes are gone afterwards, while the main file name stays readable.
    EXPECT_EQ(parse("/w/empty.zeq", ""), 0);
    EXPECT_EQ(currentUnit, nullptr) << "the current parse state is cleared";
    EXPECT_FALSE(unit->activeContainer());
    EXPECT_FALSE(unit->activeDefinitionContext());
    EXPECT_EQ(unit->mainFile(), "/w/empty.zeq");
    EXPECT_TRUE(unit->contents().empty());
}

TEST_F(UnitParseTest, SemanticErrorFailsASyntacticallyCorrectInput)
{
    // The grammar accepts this text, so the status of 1 can come only from the error the tree
    // reported.
    EXPECT_EQ(parse("/w/a.zeq", "#line 1 \"/w/a.zeq\"\nmodule M { module M {}; };\n"), 1);
    EXPECT_EQ(out.str(), "/w/a.zeq:1: module name `M' must differ from the name of its immediately enclosing module\n");
}

TEST_F(UnitParseTest, DocumentationCommentsStayInTheirFile)
{
    // The dangling comment precedes C in the stream but belongs to b.zeq. It has to be dropped
    // when the marker leaves that file, or C would pick it up.
    const char* text = "#line 1 \"/w/a.zeq\"\n"
                       "/** main doc */\n"
                       "module A {};\n"
                       "#line 1 \"/w/b.zeq\"\n"
                       "module B {};\n"
                       "/** dangling at the end of b */\n"
                       "#line 4 \"/w/a.zeq\"\n"
                       "module C {};\n";
    ASSERT_EQ(parse("/w/a.zeq", text), 0) << out.str();
    EXPECT_EQ(module("::A")->comment(), "main doc");
    EXPECT_EQ(module("::C")->comment(), "");
    EXPECT_EQ(module("::C")->line(), "4");
}

TEST_F(UnitParseTest, GlobalMetadataBelongsToTheFileThatWritesIt)
{
    // The include comes between a.zeq's metadata and its first definition, so returning to a.zeq
    // must bring back its own context, neither empty nor mixed with b.zeq's.
    const char* text = "#line 1 \"/w/a.zeq\"\n"
                       "[[\"main:meta\"]]\n"
                       "#line 1 \"/w/b.zeq\"\n"
                       "[[\"b:meta\"]]\n"
                       "module B {};\n"
                       "#line 3 \"/w/a.zeq\"\n"
                       "module A {};\n";
    ASSERT_EQ(parse("/w/a.zeq", text), 0) << out.str();
    EXPECT_EQ(module("::A")->definitionContext()->globalMetadata(), StringList{"main:meta"});
    EXPECT_EQ(module("::B")->definitionContext()->globalMetadata(), StringList{"b:meta"});
    EXPECT_EQ(included(), vector<string>{"/w/b.zeq"});
}

TEST_F(UnitParseTest, GlobalMetadataAfterADefinitionIsAnError)
{
    const char* text = "#line 1 \"/w/a.zeq\"\n"
                       "module A {};\n"
                       "[[\"late\"]]\n";
    EXPECT_EQ(parse("/w/a.zeq", text), 1);
    EXPECT_EQ(out.str(), "/w/a.zeq:2: global metadata must appear before any definitions\n");
}

} // namespace
