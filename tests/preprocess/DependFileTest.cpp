// File names in dependency rules, escaped so that make and ninja read back
// the same name.

#include "preprocess/DependFile.h"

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

} // namespace
