// The grammar driven by the real scanner: which inputs it accepts, where it
// reports syntax errors, how it recovers, its stack limit and its trace.

#include "common/ToolRun.h"
#include "parser/ParserEntry.h"
#include "parser/SyntaxTree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>

using namespace Morv;
using namespace std;

namespace
{

struct Outcome
{
    int result; // what the grammar returned
    string diagnostics;
};

// Sets up the parse state the way a parse does (the unit as the outer scope,
// one context for the main file, here named t.zeq) and runs the grammar
// alone, so that its own result can be told apart from the error count.
class GrammarTest : public ::testing::Test
{
protected:
    Outcome run(const string& input, bool debug = false)
    {
        ostringstream diagnostics;
        UnitPtr unit = Unit::create(false, false);
        unit->setDiagnosticStream(diagnostics);
        currentUnit = unit.get();
        unit->openContainer(unit);
        unit->openDefinitionContext();
        unit->activeDefinitionContext()->setFileName("t.zeq");

        FILE* f = tmpfile();
        EXPECT_NE(f, nullptr);
        Outcome outcome{-1, ""};
        if (f)
        {
            fwrite(input.data(), 1, input.size(), f);
            rewind(f);
            outcome.result = runGrammar(f, debug);
            fclose(f);
        }
        outcome.diagnostics = diagnostics.str();
        currentUnit = nullptr;
        unit->destroy();
        return outcome;
    }
};

struct Case
{
    const char* what;
    string input;
    int result;
    string diagnostics;
};

void check(const Outcome& got, const Case& c)
{
    EXPECT_EQ(got.result, c.result) << c.what;
    EXPECT_EQ(got.diagnostics, c.diagnostics) << c.what;
}

TEST_F(GrammarTest, AcceptsValidInput)
{
    const Case cases[] = {
        {"empty input", "", 0, ""},
        {"only blanks", " \n\t\n", 0, ""},
        {"only comments", "// a\n/* b */\n/** c */\n", 0, ""},
        {"only line markers", "# 1 \"t.zeq\"\n#line 7 \"t.zeq\"\n", 0, ""},
        {"nested modules", "module A { module B { }; };", 0, ""},
        {"reopened module", "module A { };\nmodule A { };\n", 0, ""},
        {"global metadata first", "[[\"g1\", \"g2\"]]\n[[\"g3\"]]\nmodule A { };", 0, ""},
        {"local metadata", "[\"a\" \"b\", \"c\"] module A { };", 0, ""},
        {"structure", "module M { struct S { int a; [\"m\"] string b; }; };", 0, ""},
        {"enumeration with trailing comma", "module M { enum E { A, B, }; };", 0, ""},
        {"sequence and dictionary", "module M { sequence<[\"m\"] int> S;\ndictionary<string, [\"m\"] long> D; };", 0,
         ""},
        {"constants",
         "module M { const byte b = 1; const bool t = true; const bool f = false; const float x = 1.5f;\n"
         "const string s = \"ab\"; enum E { A }; const E ea = A; };",
         0, ""},
        {"interface",
         "module M { interface I; interface I { void op(); idempotent int get(long x, out string s); }; };", 0, ""},
        {"class with bases",
         "module M { interface I { }; interface J { }; class B { };\n"
         "class C extends B implements I, ::M::J { Object* o; int x; }; };",
         0, ""},
        {"leading comma in a parameter list", "module M { interface I { void op(, int a); }; };", 0, ""},
        {"throws clause",
         "module M { exception E { int code; }; exception F extends E { };\n"
         "interface I { void op() throws E, ::M::F; }; };",
         0, ""},
        {"local definitions", "module M { local interface L { }; local class K { }; local struct T { int a; }; };", 0,
         ""},
        {"proxies and scoped names", "module M { interface I { }; }; module N { struct S { M::I* p; ::M::I* q; }; };",
         0, ""},
    };
    for (const Case& c : cases)
    {
        check(run(c.input), c);
    }
}

TEST_F(GrammarTest, DefinitionListActions)
{
    const Case cases[] = {
        {"last definition of the file", "module A { };\nmodule B { }", 0, "t.zeq:2: `;' missing after definition\n"},
        {"last definition of a module", "module A {\nmodule B { }\n};", 0, "t.zeq:3: `;' missing after definition\n"},
        {"both", "module A { module B { }\n}\n", 0,
         "t.zeq:2: `;' missing after definition\n"
         "t.zeq:3: `;' missing after definition\n"},
        {"global metadata after a definition", "module A { };\n[[\"g\"]]\nmodule B { };", 0,
         "t.zeq:2: global metadata must appear before any definitions\n"},
        // The list's end is the default in the state after a definition, so
        // an unexpected token first ends the list, then fails.
        {"global metadata after a definition without ;", "module A { }\n[[\"g\"]]", 1,
         "t.zeq:2: `;' missing after definition\n"
         "t.zeq:2: syntax error\n"},
    };
    for (const Case& c : cases)
    {
        check(run(c.input), c);
    }
}

TEST_F(GrammarTest, SyntaxErrorsAndRecovery)
{
    const Case cases[] = {
        {"definition after definition", "module A { }\nmodule B { };", 0,
         "t.zeq:2: `;' missing after definition\n"
         "t.zeq:2: syntax error\n"},
        {"stray parenthesis", "(", 1, "t.zeq:1: syntax error\n"},
        {"stray question mark before a valid definition", "? ;\nmodule A { };", 0, "t.zeq:1: syntax error\n"},
        {"single colon", "module A { };\nmodule B : { };", 0, "t.zeq:2: syntax error\n"},
        {"preprocessor directive left in the text", "#pragma once\nmodule A { };", 0, "t.zeq:1: syntax error\n"},
        {"sign on its own", "const int x = - 5;", 0, "t.zeq:1: syntax error\n"},
        {"illegal character", "\x01;", 0,
         "t.zeq:1: illegal input character: '\\001'\n"
         "t.zeq:1: syntax error\n"},
        {"end of input while recovering", "module A {\n?", 1, "t.zeq:2: syntax error\n"},
        {"end of input inside a body", "module A { x y };", 1, "t.zeq:1: syntax error\nt.zeq:1: syntax error\n"},
        // The ; at definition level ends recovery at once, so an error right
        // after it is reported again.
        {"errors in consecutive definitions", "? ; ! ;\n", 0, "t.zeq:1: syntax error\nt.zeq:1: syntax error\n"},
        // Inside a body the ; does not end recovery: three tokens must be
        // shifted before the next error is reported.
        {"errors closer than three tokens", "module M { struct S { int a;\n? ;\n! ;\nint b; }; };", 0,
         "t.zeq:2: syntax error\n"},
        {"errors three tokens apart", "module M { struct S { int a;\n? ;\nint b;\n! ;\n}; };", 0,
         "t.zeq:2: syntax error\nt.zeq:4: syntax error\n"},
        // A member cut short by an unexpected token is first completed by
        // the reductions the automaton makes without looking at that token
        // (a member without a name, the list's end without ;), so their
        // actions report before the syntax error does. Recovery then
        // skips to the next ; inside the body.
        {"class member skipped", "module M { class K {\nint a;\nint ? b;\nint c;\n}; };", 0,
         "t.zeq:3: missing data member name\n"
         "t.zeq:3: `;' missing after definition\n"
         "t.zeq:3: syntax error\n"},
        {"class member skipped before its type", "module M { class K {\nint a;\n? int b;\nint c;\n}; };", 0,
         "t.zeq:3: syntax error\n"},
        {"exception member skipped", "module M { exception E {\nint ? b;\nint c;\n}; };", 0,
         "t.zeq:2: missing data member name\n"
         "t.zeq:2: `;' missing after definition\n"
         "t.zeq:2: syntax error\n"},
        {"interface member skipped", "module M { interface I {\nvoid ? ;\nvoid op();\n}; };", 0,
         "t.zeq:2: syntax error\n"},
        {"damaged parameter list",
         "module M { exception E { int code; };\ninterface I { void op(int a, ; b) throws E; }; };", 0,
         "t.zeq:2: syntax error\n"},
        // The ) after a damaged parameter list ends recovery at once.
        {"error right after a damaged parameter list", "module M { interface I {\nvoid op(;) ?;\n}; };", 0,
         "t.zeq:2: syntax error\n"
         "t.zeq:2: `;' missing after definition\n"
         "t.zeq:2: syntax error\n"},
        {"Object after extends in a class", "module M { class C extends Object { }; };", 0, "t.zeq:1: syntax error\n"},
        {"metadata list not closed", "[\"a\" module A { };", 0, "t.zeq:1: syntax error\n"},
    };
    for (const Case& c : cases)
    {
        check(run(c.input), c);
    }
}

TEST_F(GrammarTest, DeepNestingExhaustsTheStack)
{
    // Each open module takes five stack entries, so 2000 of them reach the
    // limit of 10000.
    struct Depth
    {
        int modules;
        int result;
        string diagnostics;
    };
    const Depth depths[] = {
        {1000, 0, ""},
        {20000, 1, "t.zeq:2000: memory exhausted\n"},
    };
    for (const Depth& d : depths)
    {
        string input;
        for (int i = 0; i < d.modules; ++i)
        {
            input += "module M" + to_string(i) + " {\n";
        }
        for (int i = 0; i < d.modules; ++i)
        {
            input += "};\n";
        }
        Outcome got = run(input);
        EXPECT_EQ(got.result, d.result) << d.modules;
        EXPECT_EQ(got.diagnostics, d.diagnostics) << d.modules;
    }
}

TEST_F(GrammarTest, LongListsDoNotExhaustTheStack)
{
    // The definition list is right-recursive, so every definition of a list
    // stays on the stack until the list ends (four entries each); a flat
    // file of well over a thousand definitions still fits.
    string input;
    for (int i = 0; i < 1500; ++i)
    {
        input += "module M" + to_string(i) + " { };\n";
    }
    Outcome got = run(input);
    EXPECT_EQ(got.result, 0);
    EXPECT_EQ(got.diagnostics, "");
}

// modules openings of modules, one to a line, then the tokens of one more
// opening, one to a line, and nothing that closes them: the line of a
// "memory exhausted" tells on which token the limit was reached.
string openings(int modules, const string& innermost)
{
    string input;
    for (int i = 0; i < modules; ++i)
    {
        input += "module M" + to_string(i) + " {\n";
    }
    return input + innermost;
}

TEST_F(GrammarTest, PureNestingStopsOnTheSameTokenAsAFixedStack)
{
    // The expected lines are those of the parser whose stacks were arrays of
    // 10000 entries: for nesting alone the limit is where it was.
    const map<string, string> innermost = {
        {"module", "module\nMN\n{\n"},
        {"struct", "struct\nS\n{\nint\nx\n"},
        {"exception", "exception\nX\n{\nstring\nreason\n"},
        {"class", "local\nclass\nC\n{\nvoid\nop(\nout\nint\na\n"},
        {"interface", "interface\nI\n{\nidempotent\nint\nop(\nint\na\n"},
        {"sequence", "sequence\n<\n[\"cpp:type:list\"]\nint\n>\nSeq\n"},
        {"dictionary", "dictionary\n<\nstring\n,\nint\n>\nD\n"},
        {"enum", "enum\nE\n{\na\n"},
        {"const", "const\nint\nC\n=\n5\n"},
    };
    struct Depth
    {
        const char* kind;
        int modules;
        const char* diagnostics;
    };
    const Depth depths[] = {
        {"module", 1998, "t.zeq:2002: syntax error\n"},
        {"module", 1999, "t.zeq:2001: memory exhausted\n"},
        {"module", 2000, "t.zeq:2000: memory exhausted\n"},
        {"struct", 1998, "t.zeq:2004: `;' missing after definition\nt.zeq:2004: syntax error\n"},
        {"struct", 1999, "t.zeq:2001: memory exhausted\n"},
        {"struct", 2000, "t.zeq:2000: memory exhausted\n"},
        {"exception", 1997, "t.zeq:2003: `;' missing after definition\nt.zeq:2003: syntax error\n"},
        {"exception", 1998, "t.zeq:2003: memory exhausted\n"},
        {"exception", 1999, "t.zeq:2001: memory exhausted\n"},
        {"class", 1997, "t.zeq:2007: syntax error\n"},
        {"class", 1998, "t.zeq:2003: memory exhausted\n"},
        {"class", 1999, "t.zeq:2002: memory exhausted\n"},
        {"interface", 1997, "t.zeq:2006: syntax error\n"},
        {"interface", 1998, "t.zeq:2003: memory exhausted\n"},
        {"interface", 1999, "t.zeq:2001: memory exhausted\n"},
        {"sequence", 1998, "t.zeq:2005: `;' missing after definition\nt.zeq:2005: syntax error\n"},
        {"sequence", 1999, "t.zeq:2001: memory exhausted\n"},
        {"dictionary", 1997, "t.zeq:2005: `;' missing after definition\nt.zeq:2005: syntax error\n"},
        {"dictionary", 1998, "t.zeq:2003: memory exhausted\n"},
        {"dictionary", 1999, "t.zeq:2001: memory exhausted\n"},
        {"enum", 1998, "t.zeq:2003: syntax error\n"},
        {"enum", 1999, "t.zeq:2001: memory exhausted\n"},
        {"const", 1998, "t.zeq:2004: `;' missing after definition\nt.zeq:2004: syntax error\n"},
        {"const", 1999, "t.zeq:2001: memory exhausted\n"},
    };
    for (const Depth& d : depths)
    {
        Outcome got = run(openings(d.modules, innermost.at(d.kind)));
        const string what = string(d.kind) + " in " + to_string(d.modules) + " modules";
        EXPECT_EQ(got.diagnostics, d.diagnostics) << what;
        // Without its closings every input is cut short.
        EXPECT_EQ(got.result, 1) << what;
    }
}

// count elements made by element, between head and tail.
string repeated(const string& head, int count, const function<string(int)>& element, const string& tail)
{
    string input = head;
    for (int i = 0; i < count; ++i)
    {
        input += element(i);
    }
    return input + tail;
}

TEST_F(GrammarTest, FlatListsOfAnyLengthParse)
{
    // Every right-recursive list keeps its completed elements on the stack
    // until it ends; they are not nesting, so the length of a list is bounded
    // by memory alone.
    // Eight times the entries of the fixed stack for most lists, the
    // translator takes 100000 below.
    const int n = 20000;
    struct List
    {
        const char* what;
        string input;
    };
    // Definitions other than modules and constants need a module.
    const auto inModule = [](const string& input) { return "module Outer {\n" + input + "};\n"; };
    const List lists[] = {
        {"definitions", inModule(repeated(
                            "", n, [](int i) { return "const int C" + to_string(i) + " = 1;\n"; }, ""))},
        {"definitions of a module",
         inModule(repeated(
             "module M {\n", n, [](int i) { return "struct S" + to_string(i) + " { int x; };\n"; }, "};\n"))},
        {"structure members", inModule(repeated(
                                  "struct S {\n", n, [](int i) { return "int m" + to_string(i) + ";\n"; }, "};\n"))},
        {"exception members",
         inModule(repeated(
             "exception X {\n", n, [](int i) { return "string m" + to_string(i) + ";\n"; }, "};\n"))},
        {"class members", inModule(repeated(
                              "class C {\n", n, [](int i) { return "int m" + to_string(i) + ";\n"; }, "};\n"))},
        {"operations", inModule(repeated(
                           "interface I {\n", n, [](int i) { return "void op" + to_string(i) + "();\n"; }, "};\n"))},
        {"enumerators", inModule(repeated(
                            "enum E {\n", n, [](int i) { return "e" + to_string(i) + ",\n"; }, "elast };\n"))},
        {"implemented interfaces",
         inModule(repeated(
             repeated(
                 "", n, [](int i) { return "interface I" + to_string(i) + " { };\n"; }, "class C implements\n"),
             n, [](int i) { return (i ? ",\nI" : "I") + to_string(i); }, "\n{ };\n"))},
        {"thrown exceptions", inModule(repeated(
                                  repeated(
                                      "", n, [](int i) { return "exception X" + to_string(i) + " { };\n"; },
                                      "interface I { void op() throws\n"),
                                  n, [](int i) { return (i ? ",\nX" : "X") + to_string(i); }, ";\n};\n"))},
        // Each block is appended by copying the file's list, so this list is
        // kept shorter; 6000 blocks still took more than 10000 entries.
        {"global metadata", repeated(
                                "", 6000, [](int i) { return "[[\"g" + to_string(i) + "\"]]\n"; }, "module M { };\n")},
        // The literals are joined by copying, so this list is kept shorter.
        {"adjacent string literals", repeated(
                                         "[\"cpp:\"\n", 20000, [](int) { return "\"x\"\n"; }, "] module M { };\n")},
    };
    for (const List& list : lists)
    {
        Outcome got = run(list.input);
        EXPECT_EQ(got.result, 0) << list.what;
        EXPECT_EQ(got.diagnostics.substr(0, 1000), "") << list.what;
    }
}

TEST_F(GrammarTest, SkippedDefinitionsAreAFlatListToo)
{
    // Each skipped definition stays on the stack as its error and semicolon,
    // like a completed definition.
    const int n = 100000;
    struct List
    {
        const char* what;
        string input;
        int reports;
    };
    const List lists[] = {
        {"definitions",
         repeated(
             "", n, [](int) { return "? ;\n"; }, ""),
         n},
        {"structure members",
         repeated(
             "struct S {\n", n, [](int) { return "? ;\n"; }, "int x;\n};\n"),
         1},
    };
    for (const List& list : lists)
    {
        Outcome got = run(list.input);
        EXPECT_EQ(got.result, 0) << list.what;
        EXPECT_EQ(got.diagnostics.find("memory exhausted"), string::npos) << list.what;
        size_t reports = 0;
        for (size_t p = 0; (p = got.diagnostics.find("syntax error", p)) != string::npos; ++p)
        {
            ++reports;
        }
        EXPECT_EQ(reports, static_cast<size_t>(list.reports)) << list.what;
    }
}

TEST_F(GrammarTest, NestingAfterALongListHasTheSameLimit)
{
    // The entries of completed definitions under the nesting, or of a list
    // that was already reduced, neither shorten nor lengthen the nesting:
    // 2000 open modules reach the limit, as in
    // PureNestingStopsOnTheSameTokenAsAFixedStack.
    const int n = 100000;
    const auto consts = [](int i) { return "const int C" + to_string(i) + " = 1;\n"; };
    const string list = repeated("", n, consts, "");
    struct Case
    {
        const char* what;
        string input;
        int line;
    };
    const Case cases[] = {
        {"under the nesting", "module A {\n" + list + openings(1999, ""), 1 + n + 1999},
        {"closed before the nesting", "module A {\n" + list + "};\n" + openings(2000, ""), 1 + n + 1 + 2000},
        {"both", "module A {\n" + list + "module B {\n" + list + "};\n" + openings(1999, ""), 1 + n + 1 + n + 1 + 1999},
    };
    for (const Case& c : cases)
    {
        Outcome got = run(c.input);
        EXPECT_EQ(got.result, 1) << c.what;
        EXPECT_EQ(got.diagnostics, "t.zeq:" + to_string(c.line) + ": memory exhausted\n") << c.what;
    }
}

// The translator itself on flat lists far longer than any stack of fixed
// size, generating code (the preprocessor warns past line 32767, which does
// not matter here).
TEST(GrammarThroughTheTranslator, FlatListsOfAnyLengthAreTranslated)
{
    const int n = 100000;
    struct List
    {
        const char* what;
        string input;
    };
    const List lists[] = {
        {"definitions of one module",
         repeated(
             "module M {\n", n, [](int i) { return "const int C" + to_string(i) + " = 1;\n"; }, "};\n")},
        {"enumerators of one enumeration",
         repeated(
             "module M {\nenum E {\n", n, [](int i) { return "e" + to_string(i) + ",\n"; }, "elast\n};\n};\n")},
    };
    for (const List& list : lists)
    {
        MorvTest::ScratchDir dir;
        dir.write("input.zeq", list.input);
        MorvTest::RunResult r = MorvTest::runTool({"input.zeq"}, dir.str());
        EXPECT_EQ(r.status, 0) << list.what << "\n" << r.err.substr(0, 2000);
        EXPECT_EQ(r.out, "") << list.what;
        EXPECT_TRUE(std::filesystem::exists(dir.path() / "input.h")) << list.what;
        EXPECT_TRUE(std::filesystem::exists(dir.path() / "input.cpp")) << list.what;
    }
}

TEST_F(GrammarTest, ParsesAgainAfterAnAbandonedParse)
{
    EXPECT_EQ(run("module A { \"open").result, 1);
    Outcome got = run("module A { };");
    EXPECT_EQ(got.result, 0);
    EXPECT_EQ(got.diagnostics, "");
}

TEST_F(GrammarTest, TraceOnlyWhenDebugging)
{
    testing::internal::CaptureStderr();
    run("module A { };", true);
    string trace = testing::internal::GetCapturedStderr();
    EXPECT_NE(trace.find("Starting parse"), string::npos);
    EXPECT_NE(trace.find("ZEQ_MODULE"), string::npos);
    EXPECT_NE(trace.find("ZEQ_IDENTIFIER"), string::npos);
    EXPECT_NE(trace.find("end of file"), string::npos);

    testing::internal::CaptureStderr();
    run("module A { };", false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

} // namespace

// Inputs no preprocessor would pass on: arbitrary bytes, and shuffled pieces
// of Morv that reach deep into the grammar and its error recovery. Every one
// must end in a result, never in a crash or an exception.
TEST_F(GrammarTest, ArbitraryInputEndsInAResult)
{
    static const char* const pieces[] = {
        "module",     "M",      "{",        "}",           ";",          "class",  "interface",
        "exception",  "struct", "sequence", "dictionary",  "enum",       "out",    "extends",
        "implements", "throws", "void",     "int",         "string",     "Object", "LocalObject",
        "local",      "const",  "true",     "nonmutating", "idempotent", "::",     "[",
        "]",          "[[",     "]]",       "op(",         "void(",      ")",      ",",
        "<",          ">",      "*",        "=",           "\"s\"",      "5",      "1.5",
        "x",          "?",      "(",        "\x01",        "\n",         "# 3\n",  "/**d*/"};
    unsigned state = 12345;
    auto next = [&state](unsigned bound)
    {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % bound;
    };
    for (int round = 0; round < 200; ++round)
    {
        string input;
        if (round % 2 == 0)
        {
            for (int i = 0; i < 512; ++i)
            {
                input += static_cast<char>(next(256));
            }
        }
        else
        {
            for (int i = 0; i < 200; ++i)
            {
                input += pieces[next(sizeof(pieces) / sizeof(pieces[0]))];
                input += ' ';
            }
        }
        Outcome got{-1, ""};
        EXPECT_NO_THROW(got = run(input)) << round;
        EXPECT_TRUE(got.result == 0 || got.result == 1) << round;
    }
}
