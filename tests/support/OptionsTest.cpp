/*
 * Drives the command-line parser Options through its phases: register options, parse once, then
 * query the result. The tests are mostly tables, and where a row parses, it gets a fresh instance,
 * since a second parse() is refused. outcomeOf() turns a thrown exception into a kind and a text,
 * which the rows compare exactly. Several tests share the option table from registerOptions(), so
 * their expected results have to be read against it, and a change there can alter many rows.
 */
#include "support/Options.h"
#include "support/Exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace ZeqUtilInternal;
using std::string;
using std::vector;
using ZeqUtil::IllegalArgumentException;

namespace
{

// Which exception a call raised, and its reason text.
enum class Raised
{
    Nothing,
    BadOpt,
    API,
    IllegalArgument,
    Other
};

struct Outcome
{
    Raised kind;
    string reason;
};

// Runs the call and reports how it ended. The handlers are separate because BadOptException and
// APIException expose the reason as a member, while IllegalArgumentException has a function for
// it. An exception of another type becomes Other with an empty text, so it fails the caller's
// comparison instead of escaping from the test.
Outcome outcomeOf(const std::function<void()>& f)
{
    try
    {
        f();
    }
    catch (const BadOptException& e)
    {
        return {Raised::BadOpt, e.reason};
    }
    catch (const APIException& e)
    {
        return {Raised::API, e.reason};
    }
    catch (const IllegalArgumentException& e)
    {
        return {Raised::IllegalArgument, e.reason()};
    }
    catch (...)
    {
        return {Raised::Other, ""};
    }
    return {Raised::Nothing, ""};
}

// An option table with every combination the parser distinguishes.
void registerOptions(Options& o)
{
    o.addOption("h", "help");
    o.addOption("v", "version");
    o.addOption("E", "");
    o.addOption("D", "", Options::Required, "", Options::Repeatable);
    o.addOption("I", "", Options::Required, "", Options::Repeatable);
    o.addOption("", "output-dir", Options::Required);
    // The last argument is a default value that happens to look like the option h. With nothing on
    // the command line, header-ext counts as given with the value "h", while the option h stays
    // not given.
    o.addOption("", "header-ext", Options::Required, "h");
    o.addOption("o", "opt", Options::Required);
    o.addOption("", "add-header", Options::Required, "", Options::Repeatable);
    // Repeatable with a default: argVec("rep") starts as {"def"}, and the first value from the
    // command line replaces that entry instead of joining it.
    o.addOption("r", "rep", Options::Required, "def", Options::Repeatable);
    o.addOption("", "impl");
    // A repeatable flag: -xx is accepted where -hh is an error, but it collects no values, so
    // argVec("x") is refused.
    o.addOption("x", "", Options::None, "", Options::Repeatable);
}

TEST(Options, RegistrationErrors)
{
    // Some rows break two rules at once and so fix the order of the checks. "ab" with "bad name"
    // is reported for the short name, and "h" with "help" reports the duplicate letter, not the
    // duplicate word.
    struct Case
    {
        string shortName;
        string longName;
        Options::ArgumentMode mode;
        string dflt;
        string reason;
    } cases[] = {
        {"", "", Options::None, "", "short and long option cannot both be empty"},
        {"ab", "", Options::None, "", "`ab': a short option cannot specify more than one option"},
        {"ab", "bad name", Options::None, "", "`ab': a short option cannot specify more than one option"},
        {" ", "", Options::None, "", "` ': a short option cannot be whitespace"},
        {"\t", "", Options::None, "", "`\t': a short option cannot be whitespace"},
        {"\n", "", Options::None, "", "`\n': a short option cannot be whitespace"},
        {"\r", "", Options::None, "", "`\r': a short option cannot be whitespace"},
        {"\f", "", Options::None, "", "`\f': a short option cannot be whitespace"},
        {"\v", "", Options::None, "", "`\v': a short option cannot be whitespace"},
        {"-", "", Options::None, "", "`-': a short option cannot be `-'"},
        {"", "two words", Options::None, "", "`two words': a long option cannot contain whitespace"},
        {"q", "tab\tbed", Options::None, "", "`tab\tbed': a long option cannot contain whitespace"},
        {"", "-dash", Options::None, "", "`-dash': a long option must not contain a leading `-'"},
        {"q", "", Options::None, "x", "a default value can be specified only for options requiring an argument"},
        {"h", "", Options::None, "", "`h': duplicate option"},
        {"q", "help", Options::None, "", "`help': duplicate option"},
        {"", "h", Options::Required, "", "`h': duplicate option"}, // a long name may not reuse a short one
        {"h", "help", Options::None, "", "`h': duplicate option"},
    };
    for (const Case& c : cases)
    {
        Options o;
        // One registered option is enough for the duplicate rows; the other rows must fail on the
        // form of their own arguments.
        o.addOption("h", "help");
        Outcome r = outcomeOf([&] { o.addOption(c.shortName, c.longName, c.mode, c.dflt); });
        EXPECT_EQ(r.kind, Raised::IllegalArgument) << c.reason;
        EXPECT_EQ(r.reason, c.reason);
    }
}

TEST(Options, WrongOrderOfCalls)
{
    Options o;
    registerOptions(o);
    struct Case
    {
        const char* label;
        std::function<void()> call;
    } before[] = {
        {"isGiven", [&] { o.isGiven("help"); }},
        {"optArg", [&] { o.optArg("output-dir"); }},
        {"argVec", [&] { o.argVec("D"); }},
    };
    // Each call names a registered option of the fitting kind, so the missing parse() is the one
    // thing left to complain about.
    for (const Case& c : before)
    {
        Outcome r = outcomeOf(c.call);
        EXPECT_EQ(r.kind, Raised::API) << c.label;
        EXPECT_EQ(r.reason, "cannot lookup options before calling parse()") << c.label;
    }

    // The program name alone is a complete command line. After it the instance accepts neither
    // another parse() nor further options.
    o.parse(vector<string>{"prog"});

    Outcome again = outcomeOf([&] { o.parse(vector<string>{"prog"}); });
    EXPECT_EQ(again.kind, Raised::API);
    EXPECT_EQ(again.reason, "cannot call parse() more than once on the same Option instance");

    // Neither name is in the table, so the error comes from the order of the calls and not from a
    // duplicate.
    Outcome late = outcomeOf([&] { o.addOption("z", "zed"); });
    EXPECT_EQ(late.kind, Raised::API);
    EXPECT_EQ(late.reason, "cannot add options after parse() was called");
}

TEST(Options, ParseAndQuery)
{
    // The words are compared in full, whereas the other fields check just the names listed in
    // them. An empty given list therefore says nothing about which options were given.
    struct Case
    {
        vector<string> args; // without the program name
        vector<string> words;
        vector<string> given;
        vector<string> notGiven;
        // Looked up with optArg(), which refuses repeatable options; those belong in lists, which
        // is read with argVec().
        std::map<string, string> values;
        std::map<string, vector<string>> lists;
    } cases[] = {
        // Nothing given: defaults count as given, others are empty.
        {{},
         {},
         {"header-ext", "r", "rep"},
         {"help", "h", "E", "D", "output-dir", "o", "add-header", "x"},
         {{"header-ext", "h"}, {"output-dir", ""}, {"opt", ""}},
         {{"D", {}}, {"rep", {"def"}}, {"r", {"def"}}, {"add-header", {}}}},
        // Files keep their order around options.
        {{"a.zeq", "-h", "b.zeq"}, {"a.zeq", "b.zeq"}, {"h", "help"}, {"version"}, {}, {}},
        {{"--help"}, {}, {"h", "help"}, {}, {}, {}},
        {{"--h"}, {}, {"h", "help"}, {}, {}, {}}, // one-letter name after two dashes
        {{"--help="}, {}, {"help"}, {}, {}, {}},  // None with an empty argument is accepted
        {{"--output-dir="}, {}, {"output-dir"}, {}, {{"output-dir", ""}}, {}},
        {{"--output-dir=x=y"}, {}, {}, {}, {{"output-dir", "x=y"}}, {}},
        {{"--output-dir", "-dash"}, {}, {}, {"h"}, {{"output-dir", "-dash"}}, {}},
        {{"--output-dir", "--help"}, {}, {}, {"help"}, {{"output-dir", "--help"}}, {}},
        {{"--header-ext", "hpp"}, {}, {}, {}, {{"header-ext", "hpp"}}, {}},
        {{"-o", "v1"}, {}, {"o", "opt"}, {}, {{"o", "v1"}, {"opt", "v1"}}, {}},
        {{"--opt=v2"}, {}, {}, {}, {{"o", "v2"}}, {}},
        {{"-ov3"}, {}, {}, {}, {{"opt", "v3"}}, {}},
        {{"-DFOO", "-D", "BAR=1", "-D", "-x"}, {}, {"D"}, {"x"}, {}, {{"D", {"FOO", "BAR=1", "-x"}}}},
        // Clusters: every flag counts; a value-taking letter ends the cluster.
        {{"-hvE"}, {}, {"help", "version", "E"}, {}, {}, {}},
        {{"-EIdir"}, {}, {"E"}, {}, {}, {{"I", {"dir"}}}},
        {{"-EIh"}, {}, {"E"}, {"h"}, {}, {{"I", {"h"}}}},
        {{"-Eo", "val"}, {}, {"E"}, {}, {{"o", "val"}}, {}},
        {{"-xx", "-x"}, {}, {"x"}, {}, {}, {}},
        // The first value of a repeatable option replaces its default.
        {{"-rA", "--rep", "B", "-r", "C"}, {}, {}, {}, {}, {{"r", {"A", "B", "C"}}, {"rep", {"A", "B", "C"}}}},
        {{"--rep=def"}, {}, {}, {}, {}, {{"rep", {"def"}}}},
        {{"--add-header", "a.h", "--add-header=b.h,G"}, {}, {}, {}, {}, {{"add-header", {"a.h", "b.h,G"}}}},
        // End of options.
        {{"--", "-h", "x.zeq", "--"}, {"-h", "x.zeq", "--"}, {}, {"h"}, {}, {}},
        {{"a", "-", "-h"}, {"a", "-h"}, {}, {"h"}, {}, {}},
        {{"-h", "--", "--bogus"}, {"--bogus"}, {"h"}, {}, {}, {}},
        {{"a", "", "b"}, {"a", "", "b"}, {}, {}, {}, {}},
    };
    for (const Case& c : cases)
    {
        // The parser skips the first element as the program name, so without "prog" a row would
        // lose its first word.
        vector<string> args{"prog"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        string label;
        for (const string& a : c.args)
        {
            // The brackets keep an empty word visible in a failure message.
            label += "[" + a + "]";
        }

        Options o;
        registerOptions(o);
        vector<string> words;
        // A failure here leaves the whole test, because the queries below depend on a completed
        // parse.
        ASSERT_NO_THROW(words = o.parse(args)) << label;
        EXPECT_EQ(words, c.words) << label;
        for (const string& name : c.given)
        {
            EXPECT_TRUE(o.isGiven(name)) << label << " " << name;
        }
        for (const string& name : c.notGiven)
        {
            EXPECT_FALSE(o.isGiven(name)) << label << " " << name;
        }
        for (const auto& v : c.values)
        {
            EXPECT_EQ(o.optArg(v.first), v.second) << label << " " << v.first;
        }
        for (const auto& v : c.lists)
        {
            EXPECT_EQ(o.argVec(v.first), v.second) << label << " " << v.first;
        }
    }
}

TEST(Options, BadCommandLines)
{
    // Messages quote the option as it was typed: "-h" followed by "--help" complains about
    // `--help', and the reverse order about `-h'. A cluster names just the letter at fault, so
    // "-hqv" gives `-q', and a single letter after two dashes is shown with one, so "--o" gives
    // `-o'. In "-ED" nothing follows D, neither in the word nor after it, so its value is missing.
    struct Case
    {
        vector<string> args;
        string reason;
    } cases[] = {
        {{"--nope"}, "invalid option: `--nope'"},
        {{"-q"}, "invalid option: `-q'"},
        {{"-hqv"}, "invalid option: `-q'"},
        {{"--=x"}, "invalid option: `--'"},
        {{"--help", "--help"}, "`--help:' option cannot be repeated"},
        {{"-h", "--help"}, "`--help:' option cannot be repeated"}, // synonyms are one option
        {{"--help", "-h"}, "`-h:' option cannot be repeated"},
        {{"-hh"}, "`-h:' option cannot be repeated"},
        {{"--output-dir=a", "--output-dir", "b"}, "`--output-dir:' option cannot be repeated"},
        {{"--help=yes"}, "`--help=yes': option does not take an argument"},
        {{"--output-dir"}, "`--output-dir' option requires an argument"},
        {{"a.zeq", "-D"}, "`-D' option requires an argument"},
        {{"-ED"}, "`-D' option requires an argument"},
        {{"--o"}, "`-o' option requires an argument"},
    };
    for (const Case& c : cases)
    {
        vector<string> args{"prog"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Options o;
        registerOptions(o);
        Outcome r = outcomeOf([&] { o.parse(args); });
        EXPECT_EQ(r.kind, Raised::BadOpt) << c.reason;
        EXPECT_EQ(r.reason, c.reason);
    }
}

TEST(Options, QueryErrors)
{
    Options o;
    registerOptions(o);
    // The flag h is given here, so the rows for it show that optArg() and argVec() refuse a flag
    // even when it is set.
    o.parse(vector<string>{"prog", "-h"});

    // Asking for o reports `--o' because that option also has the long name opt, while E has no
    // long name and is reported as `-E'. Names are passed without dashes, so "--help" is unknown.
    // The rows share one parsed instance, which must stay usable after a refused query.
    struct Case
    {
        const char* label;
        std::function<void()> call;
        string reason;
    } cases[] = {
        {"unknown", [&] { o.isGiven("nope"); }, "`nope': invalid option"},
        {"unknown optArg", [&] { o.optArg("nope"); }, "`nope': invalid option"},
        {"unknown argVec", [&] { o.argVec("nope"); }, "`nope': invalid option"},
        {"empty", [&] { o.isGiven(""); }, "`': invalid option"},
        {"with dashes", [&] { o.isGiven("--help"); }, "`--help': invalid option"},
        // The dashes follow the option's registration, not the name asked for.
        {"flag, short only", [&] { o.optArg("E"); }, "`-E': option does not take arguments"},
        {"flag, both names", [&] { o.optArg("h"); }, "`--h': option does not take arguments"},
        {"flag, argVec", [&] { o.argVec("help"); }, "`--help': option does not take arguments"},
        {"repeatable flag", [&] { o.argVec("x"); }, "`-x': option does not take arguments"},
        {"optArg on repeatable", [&] { o.optArg("D"); },
         "`-D': is a repeating option -- use argVec() to get its arguments"},
        {"optArg on long repeatable", [&] { o.optArg("add-header"); },
         "`--add-header': is a repeating option -- use argVec() to get its arguments"},
        {"argVec on single", [&] { o.argVec("output-dir"); },
         "`--output-dir': is a non-repeating option -- use optArg() to get its argument"},
        {"argVec on single by short name", [&] { o.argVec("o"); },
         "`--o': is a non-repeating option -- use optArg() to get its argument"},
    };
    for (const Case& c : cases)
    {
        Outcome r = outcomeOf(c.call);
        // A wrong query is an IllegalArgument, in contrast to BadOpt for a wrong command line.
        EXPECT_EQ(r.kind, Raised::IllegalArgument) << c.label;
        EXPECT_EQ(r.reason, c.reason) << c.label;
    }
}

// Words take effect from left to right. "-h" and "-DA" are stored before "--nope" throws, and "-v"
// is never reached. The failed attempt still uses up the one permitted parse(), so the last check
// expects an API error.
TEST(Options, FailedParseKeepsEarlierValues)
{
    Options o;
    registerOptions(o);
    Outcome r = outcomeOf([&] { o.parse(vector<string>{"prog", "-h", "-DA", "--nope", "-v"}); });
    ASSERT_EQ(r.kind, Raised::BadOpt);

    EXPECT_TRUE(o.isGiven("help"));
    EXPECT_EQ(o.argVec("D"), vector<string>{"A"});
    EXPECT_FALSE(o.isGiven("version"));
    EXPECT_EQ(outcomeOf([&] { o.parse(vector<string>{"prog"}); }).kind, Raised::API);
}

TEST(Options, ArgumentArray)
{
    // The count passed below is 6, which leaves out the final null but includes the one at index
    // 3. Index 0 is skipped, "-DX" is an option, "in.zeq" and the null become words, "--" ends the
    // options, and "-v" is then a plain word.
    const char* argv[] = {"prog", "-DX", "in.zeq", nullptr, "--", "-v", nullptr};
    Options o;
    registerOptions(o);
    // A null entry within the count is an empty word, not a crash.
    EXPECT_EQ(o.parse(6, argv), (vector<string>{"in.zeq", "", "-v"}));
    EXPECT_EQ(o.argVec("D"), vector<string>{"X"});
    EXPECT_FALSE(o.isGiven("v"));

    // A count of zero or less, and a null array even with a positive count, all act as an empty
    // command line.
    struct Case
    {
        int argc;
        const char* const* argv;
    } degenerate[] = {{0, argv}, {-3, argv}, {2, nullptr}};
    for (const Case& c : degenerate)
    {
        Options d;
        registerOptions(d);
        EXPECT_TRUE(d.parse(c.argc, c.argv).empty()) << c.argc;
        // The array contains "-DX", so D being given would reveal that entries beyond the count
        // were read.
        EXPECT_FALSE(d.isGiven("D"));
    }
}

} // namespace
