// The rules of the dependency file: names escaped so that make and ninja
// read back the same name, and an empty rule for each prerequisite.

#include "preprocess/DependFile.h"
#include "common/ToolRun.h"

#include <gtest/gtest.h>

using namespace std;

namespace
{

struct EscapeCase
{
    const char* name;
    const char* escaped;
};

const EscapeCase escapeCases[] = {
    {"gen/Plain.h", "gen/Plain.h"},
    {"my dir/a b.h", "my\\ dir/a\\ b.h"},
    {"tab\there", "tab\\\there"},
    {"cost$.h", "cost$$.h"},
    {"$$", "$$$$"},
    {"#1.h", "\\#1.h"},
    // Backslashes right before a blank are doubled, others stay as they are.
    {"a\\ b", "a\\\\\\ b"},
    {"a\\\\#b", "a\\\\\\\\\\#b"},
    {"back\\slash.h", "back\\slash.h"},
    {"end\\", "end\\"},
};

TEST(DependFile, EscapesNamesForMakeAndNinja)
{
    for (const EscapeCase& c : escapeCases)
    {
        EXPECT_EQ(Morv::DependFile::escape(c.name), c.escaped) << c.name;
    }
}

struct Rule
{
    vector<string> targets;
    vector<string> prerequisites;
};

struct TextCase
{
    const char* what;
    std::vector<Rule> rules;
    const char* text;
};

class DependFileText : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(DependFileText, EmptyRuleForEachPrerequisiteOnce)
{
    const TextCase& c = GetParam();
    Morv::DependFile file("morv2cppe", "deps.mk");
    for (const Rule& r : c.rules)
    {
        ASSERT_TRUE(file.addRule(r.targets, r.prerequisites));
    }
    EXPECT_EQ(file.text(), c.text);
}

const TextCase textCases[] = {
    {"input and includes",
     {{{"gen/A.h", "gen/A.cpp"}, {"A.zeq", "inc/B.zeq"}}},
     "gen/A.h gen/A.cpp: \\\n A.zeq \\\n inc/B.zeq\n\nA.zeq:\n\ninc/B.zeq:\n"},
    {"shared prerequisites once after all main rules",
     {{{"A.h", "A.cpp"}, {"A.zeq", "C.zeq"}}, {{"B.h", "B.cpp"}, {"B.zeq", "C.zeq", "A.zeq"}}},
     "A.h A.cpp: \\\n A.zeq \\\n C.zeq\nB.h B.cpp: \\\n B.zeq \\\n C.zeq \\\n A.zeq\n"
     "\nA.zeq:\n\nC.zeq:\n\nB.zeq:\n"},
    {"no empty rule for a target, also one of a later rule",
     {{{"X.zeq", "X.cpp"}, {"Y.zeq"}}, {{"Y.h", "Y.cpp"}, {"Y.zeq", "X.zeq"}}},
     "X.zeq X.cpp: \\\n Y.zeq\nY.h Y.cpp: \\\n Y.zeq \\\n X.zeq\n\nY.zeq:\n"},
    {"escaped as in the main rule",
     {{{"gen/O.h"}, {"my $dir/O #1.zeq"}}},
     "gen/O.h: \\\n my\\ $$dir/O\\ \\#1.zeq\n\nmy\\ $$dir/O\\ \\#1.zeq:\n"},
    {"a rule without prerequisites", {{{"gen/A.h"}, {}}}, "gen/A.h:\n"},
};

INSTANTIATE_TEST_SUITE_P(DependFile, DependFileText, ::testing::ValuesIn(textCases),
                         [](const ::testing::TestParamInfo<TextCase>& i)
                         { return MorvTest::testNameOf(i.param.what); });

// A rule refused for a line feed adds nothing, not even empty rules for
// the prerequisites named before the bad one.
TEST(DependFile, RefusedRuleLeavesNoTrace)
{
    Morv::DependFile file("morv2cppe", "deps.mk");
    ASSERT_TRUE(file.addRule({"A.h"}, {"A.zeq"}));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(file.addRule({"B.h"}, {"B.zeq", "bad\nname.zeq"}));
    EXPECT_FALSE(file.addRule({"bad\nC.h"}, {"C.zeq"}));
    const string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("morv2cppe: can't write `deps.mk': the name of an input holds a line feed"), string::npos)
        << err;
    EXPECT_EQ(file.text(), "A.h: \\\n A.zeq\n\nA.zeq:\n");
}

} // namespace
