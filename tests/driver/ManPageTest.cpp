// The manual page against the program: every option of the usage text is
// described there, and the page describes no option the program lacks.

#include "common/ToolRun.h"

#include <gtest/gtest.h>

#include <set>

using namespace MorvTest;
using namespace std;

namespace
{

// The option names of the usage text's option column ("-D" for "-DNAME=DEF",
// "--add-header" for "--add-header HDR[,GUARD]").
set<string> usageOptions(const string& usage)
{
    set<string> names;
    istringstream in(usage);
    string line;
    bool options = false;
    while (getline(in, line))
    {
        if (!options)
        {
            options = line == "Options:";
            continue;
        }
        istringstream column(line.substr(0, 25));
        string word;
        while (column >> word)
        {
            if (word.back() == ',')
            {
                word.pop_back();
            }
            if (word.compare(0, 2, "--") == 0)
            {
                names.insert(word);
            }
            else if (word.size() >= 2 && word[0] == '-')
            {
                names.insert(word.substr(0, 2));
            }
        }
    }
    return names;
}

// The page's text with the font changes dropped and "\-" read as a dash.
string plainText(string roff)
{
    string text;
    for (size_t i = 0; i < roff.size(); ++i)
    {
        if (roff[i] == '\\' && i + 1 < roff.size())
        {
            if (roff[i + 1] == 'f' && i + 2 < roff.size())
            {
                i += 2;
                continue;
            }
            if (roff[i + 1] == '-')
            {
                text += '-';
                ++i;
                continue;
            }
        }
        text += roff[i];
    }
    return text;
}

// The options named at the start of the tagged paragraphs (.TP) of the page.
set<string> pageOptions(const string& page)
{
    set<string> names;
    istringstream in(page);
    string line;
    bool tag = false;
    while (getline(in, line))
    {
        if (line == ".TP")
        {
            tag = true;
            continue;
        }
        if (!tag)
        {
            continue;
        }
        tag = false;
        // ".BR -h ", " --help" and ".BI -D NAME = DEF" alike: every word
        // that begins with a dash names an option.
        for (char& c : line)
        {
            if (c == '"' || c == ',')
            {
                c = ' ';
            }
        }
        istringstream words(line);
        string word;
        while (words >> word)
        {
            if (word.compare(0, 2, "--") == 0)
            {
                names.insert(word);
            }
            else if (word.size() >= 2 && word[0] == '-')
            {
                names.insert(word.substr(0, 2));
            }
        }
    }
    return names;
}

TEST(ManPage, DescribesEveryOptionOfTheUsageText)
{
    ScratchDir dir;
    RunResult r = runTool({"--help"}, dir.str());
    ASSERT_EQ(r.status, 0);
    const set<string> usage = usageOptions(r.err);
    ASSERT_GT(usage.size(), 10u) << r.err;

    const string page = plainText(readFile(string(MORV_SOURCE_DIR) + "/man/morv2cppe.1"));
    ASSERT_FALSE(page.empty());
    const set<string> described = pageOptions(page);
    for (const string& option : usage)
    {
        EXPECT_EQ(described.count(option), 1u) << option << " is in the usage text but not in the manual page";
    }
    for (const string& option : described)
    {
        // The one option the usage text leaves out on purpose.
        if (option != "--case-sensitive")
        {
            EXPECT_EQ(usage.count(option), 1u) << option << " is in the manual page but not in the usage text";
        }
    }
    for (const char* section : {".SH SYNOPSIS", ".SH OPTIONS", ".SH EXIT STATUS", ".SH EXAMPLES"})
    {
        EXPECT_NE(page.find(section), string::npos) << section;
    }
}

} // namespace
