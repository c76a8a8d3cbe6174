/*
 * Runs the preprocessor stage on small files in scratch folders and checks the stream it hands
 * back, the messages it writes to stderr and the files it leaves behind. Two table tests cover the
 * pure path helpers; the others share a fixture that redirects TMPDIR to an empty folder, so a
 * forgotten temporary file shows up as an entry there. A run is driven by constructing a stage,
 * calling runPreprocessor, reading the stream and calling closeOutput, and a null stream means
 * that the input failed. Messages are compared by capturing stderr around the run.
 */
#include "preprocess/PreprocessorStage.h"
#include "common/ToolRun.h"

#include <gtest/gtest.h>

using Morv::PreprocessorStage;
using namespace MorvTest;
using namespace std;

namespace
{

// Backslashes become slashes, runs of them shrink to one, and a trailing one is dropped: the
// doubled backslashes of the third row end up as "inc/sub". A root keeps its slash, since "C:"
// without it would mean the current folder of that drive and an empty string would not be a root
// at all.
TEST(PreprocessorStage, NormalizeIncludeDir)
{
    struct Case
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"inc", "inc"},
        {"inc/", "inc"},
        {"inc\\\\sub\\\\", "inc/sub"},
        {"a//b///c", "a/b/c"},
        {"/", "/"},
        {"\\", "/"},
        {"//", "/"},
        {"C:\\", "C:/"},
        {"c:/", "c:/"},
        {"C:\\dir\\", "C:/dir"},
        {"/usr/include/", "/usr/include"},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(PreprocessorStage::normalizeIncludeDir(c.in), c.out) << c.in;
    }
}

// Only the last extension goes, so "x.zeq.zeq" gives "x.zeq", and the dot in the folder name "a.b"
// is left alone.
TEST(PreprocessorStage, InputBaseName)
{
    struct Case
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"Hello.zeq", "Hello"}, {"dir/Hello.zeq", "dir/Hello"}, {"a.b/Hello.zeq", "a.b/Hello"},
        {"Hello", "Hello"},     {"x.zeq.zeq", "x.zeq"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(PreprocessorStage("p", c.in, {}).inputBaseName(), c.out) << c.in;
    }
}

class StageInFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* old = getenv("TMPDIR");
        // Copied because setenv may invalidate the pointer that getenv returned.
        _oldTmp = old ? old : "";
        // Kept apart from the text so that an unset TMPDIR is unset again afterwards and not left
        // as an empty string.
        _hadTmp = old != nullptr;
        setenv("TMPDIR", tmp.str().c_str(), 1);
    }
    void TearDown() override
    {
        if (_hadTmp)
        {
            setenv("TMPDIR", _oldTmp.c_str(), 1);
        }
        else
        {
            unsetenv("TMPDIR");
        }
    }

    ScratchDir dir;
    ScratchDir tmp;

private:
    string _oldTmp;
    bool _hadTmp = false;
};

// The temporary file's name is gone as soon as the stream is open, so no
// way out of the process can leave it behind; the stream still reads it.
TEST_F(StageInFolder, StreamHoldsTheTextWithoutLeavingAFile)
{
    dir.write("a.zeq", "#define N 42\nvalue N\n");
    string file = (dir.path() / "a.zeq").string();
    PreprocessorStage stage("prog", file, {});
    FILE* in = stage.runPreprocessor();
    ASSERT_NE(in, nullptr);
    // Checked while the stream is still open: the name must already be gone now, not just after
    // closing.
    EXPECT_TRUE(tmp.entries().empty());
    EXPECT_TRUE(dir.entries() == vector<string>{"a.zeq"});
    string text;
    char buf[256];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, in)) > 0)
    {
        text.append(buf, n);
    }
    EXPECT_EQ(text, "#line 1 \"" + file + "\"\n\nvalue  42\n");
    EXPECT_TRUE(stage.closeOutput());
    EXPECT_TRUE(tmp.entries().empty());
    EXPECT_TRUE(stage.closeOutput()) << "closing twice is harmless";
}

TEST_F(StageInFolder, FallbackFileInTheCurrentFolderIsNotLeftEither)
{
    dir.write("a.zeq", "x\n");
    // No file can be created in a folder that does not exist, which forces the stage to fall back
    // to the current folder.
    setenv("TMPDIR", (tmp.path() / "missing").c_str(), 1);
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(dir.str().c_str()), 0);
    {
        // The inner block ends the stage's life before the second look at the folder, so the state
        // during the run and after destruction are both covered.
        PreprocessorStage stage("prog", "a.zeq", {});
        FILE* in = stage.runPreprocessor();
        EXPECT_NE(in, nullptr);
        EXPECT_TRUE(dir.entries() == vector<string>{"a.zeq"});
    }
    EXPECT_TRUE(dir.entries() == vector<string>{"a.zeq"});
    ASSERT_EQ(chdir(old), 0);
}

// Lines too long for the preprocessor fail the input with their place and
// cause, the main file's before the preprocessor sees it, an included one's
// by the preprocessor itself; the stage stays usable for the next input.
TEST_F(StageInFolder, OverlongLinesFailTheInputWithTheirCause)
{
    // Above the limit of 65534 bytes. It stands on the second line of both files, hence the ":2:"
    // in the messages.
    const string longLine(70000, 'a');
    dir.write("long.zeq", "module M {};\n" + longLine + " {};\n");
    dir.write("top.zeq", "#include \"inc.zeq\"\n");
    dir.write("inc.zeq", "\n" + longLine + "\n");
    dir.write("ok.zeq", "ok\n");
    const string longFile = (dir.path() / "long.zeq").string();
    const string incFile = (dir.path() / "inc.zeq").string();
    const string topFile = (dir.path() / "top.zeq").string();

    testing::internal::CaptureStderr();
    PreprocessorStage mainStage("prog", longFile, {});
    EXPECT_EQ(mainStage.runPreprocessor(), nullptr);
    // The dependency run meets the same check on the same file, which is why the expected text
    // appears twice.
    EXPECT_FALSE(mainStage.printMakeDependencies({}));
    string err = testing::internal::GetCapturedStderr();
    const string expected = longFile + ":2: line too long (more than 65534 bytes)\n";
    EXPECT_EQ(err, expected + expected);

    testing::internal::CaptureStderr();
    PreprocessorStage included("prog", topFile, {});
    EXPECT_EQ(included.runPreprocessor(), nullptr);
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind(incFile + ":2: fatal error: Too long source line\n", 0), 0u) << err.substr(0, 300);
    EXPECT_EQ(err.find("abnormally"), string::npos);

    PreprocessorStage after("prog", (dir.path() / "ok.zeq").string(), {});
    EXPECT_NE(after.runPreprocessor(), nullptr);
    EXPECT_TRUE(tmp.entries().empty());
}

// The preprocessor quotes an identifier it truncates in its warning; a
// warning longer than any fixed buffer still arrives whole, and the run
// succeeds.
TEST_F(StageInFolder, LongDiagnosticsArriveWhole)
{
    // Exactly as long as a line may be, so the file passes the length check and only the
    // identifier is too long, which is a warning and no failure.
    const string ident(65534, 'x');
    dir.write("ident.zeq", ident + "\n");
    testing::internal::CaptureStderr();
    PreprocessorStage stage("prog", (dir.path() / "ident.zeq").string(), {});
    FILE* in = stage.runPreprocessor();
    string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(in, nullptr);
    EXPECT_NE(err.find("warning: Too long identifier truncated to \"xxx"), string::npos) << err.substr(0, 300);
    EXPECT_NE(err.find(ident), string::npos) << "the quoted line is cut";
}

// Empty input must stay distinguishable from a failed run: it yields an open stream with nothing
// to reject.
TEST_F(StageInFolder, EmptyInputGivesAStream)
{
    dir.write("empty.zeq", "");
    PreprocessorStage stage("prog", (dir.path() / "empty.zeq").string(), {});
    FILE* in = stage.runPreprocessor();
    ASSERT_NE(in, nullptr);
    EXPECT_TRUE(stage.closeOutput());
}

TEST_F(StageInFolder, RunsRepeatedlyInOneProcess)
{
    // The preprocessor keeps process-wide state; each run must start clean.
    dir.write("a.zeq", "#define X 1\nX\n");
    dir.write("b.zeq", "X\n");
    dir.write("bad.zeq", "#if\n");
    // Every round puts a failing run and a run with its own macros in front of b.zeq, so state
    // left by an error, or an X still defined, would show from the first round on.
    for (int i = 0; i < 3; ++i)
    {
        PreprocessorStage bad("prog", (dir.path() / "bad.zeq").string(), {});
        testing::internal::CaptureStderr();
        EXPECT_EQ(bad.runPreprocessor(), nullptr);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("error"), string::npos);

        PreprocessorStage a("prog", (dir.path() / "a.zeq").string(), {"-DY=2"});
        ASSERT_NE(a.runPreprocessor(), nullptr);
        PreprocessorStage b("prog", (dir.path() / "b.zeq").string(), {});
        FILE* in = b.runPreprocessor();
        ASSERT_NE(in, nullptr);
        char line[256] = {};
        ASSERT_NE(fgets(line, sizeof line, in), nullptr);
        // The first line read is the line marker; the second is the text of b.zeq.
        ASSERT_NE(fgets(line, sizeof line, in), nullptr);
        EXPECT_STREQ(line, "X\n") << "a macro of an earlier run leaked";
    }
    EXPECT_TRUE(tmp.entries().empty());
}

} // namespace
