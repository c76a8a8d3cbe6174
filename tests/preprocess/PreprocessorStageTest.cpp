#include "preprocess/PreprocessorStage.h"
#include "common/ToolRun.h"

#include <gtest/gtest.h>

using Morv::PreprocessorStage;
using namespace MorvTest;
using namespace std;

namespace
{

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
        _oldTmp = old ? old : "";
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

TEST_F(StageInFolder, StreamHoldsTheTextAndIsRemovedOnClose)
{
    dir.write("a.zeq", "#define N 42\nvalue N\n");
    string file = (dir.path() / "a.zeq").string();
    PreprocessorStage stage("prog", file, {});
    FILE* in = stage.runPreprocessor();
    ASSERT_NE(in, nullptr);
    ASSERT_EQ(tmp.entries().size(), 1u);
    EXPECT_EQ(tmp.entries()[0].rfind(".preprocess", 0), 0u);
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

TEST_F(StageInFolder, DestructionRemovesTheFile)
{
    dir.write("a.zeq", "\n");
    {
        PreprocessorStage stage("prog", (dir.path() / "a.zeq").string(), {});
        ASSERT_NE(stage.runPreprocessor(), nullptr);
        EXPECT_EQ(tmp.entries().size(), 1u);
    }
    EXPECT_TRUE(tmp.entries().empty());
}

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
        ASSERT_NE(fgets(line, sizeof line, in), nullptr);
        EXPECT_STREQ(line, "X\n") << "a macro of an earlier run leaked";
    }
    EXPECT_TRUE(tmp.entries().empty());
}

} // namespace
