// The scanner on its own: token codes, token values, diagnostics and line
// counting, driven through nextToken over in-memory inputs.

#include "parser/Scanner.h"
#include "Grammar.h"
#include "parser/GrammarUtil.h"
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

// One scanned token, flattened to plain strings and numbers so that the table-driven tests can
// compare it without knowing the value classes behind GrammarBasePtr.
struct Token
{
    // A punctuation token has its own character as code, such as ':' or '{'; named tokens use the
    // ZEQ_ constants or BAD_CHAR.
    int code;
    string value; // decoded value; integers and doubles printed
    string text;  // literal as written; empty for identifiers
    int line;     // current line once the token was returned
    bool hasValue;
};

// Feeds strings to the scanner and collects what comes back. The scanner reports through the
// global currentUnit, so the fixture keeps that global, unit and the captured diagnostics in step.
// A scan replaces the unit and empties the diagnostics, so a test has to look at the results of
// one input before it scans the next.
class ScannerTest : public ::testing::Test
{
protected:
    // Gives tests that call nextToken directly, without scan, a unit to report to.
    void SetUp() override { freshUnit(); }

    // Runs after a failed ASSERT too, so it also cleans up when a test stopped before releasing
    // its input.
    void TearDown() override
    {
        // The scanner lets go of its input and the global is cleared before the unit is destroyed,
        // so nothing is left pointing at a dead unit.
        releaseScannerInput();
        currentUnit = nullptr;
        unit->destroy();
    }

    // Every scan reports to a new unit, so that lines, counts and the
    // pending comment start over; the unit stays for inspection afterwards.
    void freshUnit()
    {
        // The unit is null just on the call from SetUp; later calls come from scan and have to
        // destroy the unit of the previous scan.
        if (unit)
        {
            unit->destroy();
        }
        // The same stream object serves one unit after another, so the text left by the previous
        // input is dropped here. Without this, expected diagnostics would have to include those of
        // earlier cases.
        diagnostics.str("");
        unit = Unit::create(false, false);
        unit->setDiagnosticStream(diagnostics);
        // The global has to follow the replacement at once, because the previous unit has just
        // been destroyed.
        currentUnit = unit.get();
        // The context is opened first, since the next line sets the file name on the active one.
        // That name is the t.zeq at the front of the expected diagnostics.
        unit->openDefinitionContext();
        unit->activeDefinitionContext()->setFileName("t.zeq");
    }

    // Scans the whole input. The loop is bounded so that a scanner that
    // never reaches the end fails the test instead of hanging it.
    vector<Token> scan(const string& input)
    {
        // Done before anything else, so a scan that stops early still leaves a new unit and empty
        // diagnostics.
        freshUnit();
        vector<Token> tokens;
        // The scanner reads from a FILE, so the string goes through a temporary file, which the C
        // library removes when it is closed.
        FILE* f = tmpfile();
        // ASSERT_NE cannot be used here because it returns without a value and this method returns
        // a vector; the check below does the early return instead.
        EXPECT_NE(f, nullptr);
        if (!f)
        {
            return tokens;
        }
        // Writing by length keeps NUL bytes inside the input, which some cases depend on.
        fwrite(input.data(), 1, input.size(), f);
        // Moves back to the start, and is also the positioning call that C requires between
        // writing to a stream and reading from it.
        rewind(f);
        setScannerInput(f);
        // With at least one character per token, n characters need at most n + 1 calls, the last
        // one for the end. For ":::" the bound is 5 calls, while two tokens and the end take 3. A
        // scanner that does not stop returns surplus tokens, which the callers' comparisons catch.
        for (size_t guard = 0; guard < input.size() + 2; ++guard)
        {
            // A new handle per call, because tokens without a value do not touch it; a shared one
            // would show the value of an earlier token on a later bracket or semicolon.
            GrammarBasePtr value;
            int code = nextToken(&value);
            // Code 0 marks the end of the input and is not recorded, so an empty vector means that
            // the input held no tokens.
            if (code == 0)
            {
                break;
            }
            // The line is read after nextToken has returned, so it includes newlines consumed as
            // part of the token: for "op\n(" it is 2, not 1.
            Token t{code, "", "", unit->currentLineNumber(), static_cast<bool>(value)};
            // The value classes are tried in turn, a failed cast giving a null handle. A token
            // that matches none of them keeps its empty strings.
            if (StringTokPtr s = StringTokPtr::dynamicCast(value))
            {
                t.value = s->value;
                t.text = s->text;
            }
            else if (IntegerTokPtr i = IntegerTokPtr::dynamicCast(value))
            {
                t.value = to_string(i->value);
                t.text = i->text;
            }
            else if (FloatingTokPtr d = FloatingTokPtr::dynamicCast(value))
            {
                // Default stream formatting gives short results with up to six significant digits:
                // 1e10 prints as 1e+10 and -.5e3 as -500. The expectations in NumericLiterals are
                // written in this form.
                ostringstream os;
                os << d->value;
                t.value = os.str();
                t.text = d->text;
            }
            tokens.push_back(t);
        }
        // Released before fclose, so that the scanner does not hold on to a closed stream.
        releaseScannerInput();
        fclose(f);
        return tokens;
    }

    // Reduces a scan to its token codes. It goes through scan, so unit and diagnostics afterwards
    // describe this input and can still be checked.
    vector<int> codes(const string& input)
    {
        vector<int> result;
        for (const Token& t : scan(input))
        {
            result.push_back(t.code);
        }
        return result;
    }

    // Scans an input that must make exactly one token and compares that
    // token and the diagnostics with the expectation.
    void expectOneToken(const string& input, int code, const string& value, const string& text,
                        const string& expectedDiagnostics)
    {
        // The scan has to come first, as it refills the diagnostics compared at the end.
        vector<Token> tokens = scan(input);
        // A failure returns from this helper alone, so the calling loop goes on with its next
        // case; the checks below may then rely on tokens[0] being there.
        ASSERT_EQ(tokens.size(), 1u) << input;
        EXPECT_EQ(tokens[0].code, code) << input;
        EXPECT_EQ(tokens[0].value, value) << input;
        EXPECT_EQ(tokens[0].text, text) << input;
        // Compares the entire captured text, so an empty expectation also states that nothing was
        // reported.
        EXPECT_EQ(diagnostics.str(), expectedDiagnostics) << input;
    }

    // The unit of the latest scan, kept alive after it so that tests can ask for its line, file
    // name, error count or pending comment.
    UnitPtr unit;
    ostringstream diagnostics;
};

// Checks how input is split into tokens, by codes alone. Where two tokens could start at the same
// place the longer one wins: ":::" is a scope delimiter and then a colon, "[[[" a global opening
// and then a local one.
TEST_F(ScannerTest, TokenCodes)
{
    struct Case
    {
        // A std::string rather than a C string, so that a case can hold a NUL byte.
        string input;
        vector<int> codes;
    };
    // Some splits are easy to misjudge. A name or keyword followed by blanks or newlines and a
    // parenthesis is one token that swallows the parenthesis. A sign directly before a digit
    // belongs to the number, so "a-5" has two tokens. "0X1F" is 0 and the name X1F, since the
    // hexadecimal prefix takes a lower-case x. "1..2" is "1." and ".2". A line marker needs its
    // newline, so "# 5" at the end of input stays two tokens.
    const Case cases[] = {
        {"", {}},
        {"  \t\n\n", {}},
        {"a::b", {ZEQ_IDENTIFIER, ZEQ_SCOPE_DELIMITER, ZEQ_IDENTIFIER}},
        {"::a", {ZEQ_SCOPE_DELIMITER, ZEQ_IDENTIFIER}},
        {"a:b", {ZEQ_IDENTIFIER, ':', ZEQ_IDENTIFIER}},
        {":::", {ZEQ_SCOPE_DELIMITER, ':'}},
        {"[", {ZEQ_METADATA_OPEN}},
        {"[[", {ZEQ_GLOBAL_METADATA_OPEN}},
        {"[ [", {ZEQ_METADATA_OPEN, ZEQ_METADATA_OPEN}},
        {"[[[", {ZEQ_GLOBAL_METADATA_OPEN, ZEQ_METADATA_OPEN}},
        {"]", {ZEQ_METADATA_CLOSE}},
        {"]]", {ZEQ_GLOBAL_METADATA_CLOSE}},
        {"]]]", {ZEQ_GLOBAL_METADATA_CLOSE, ZEQ_METADATA_CLOSE}},
        // A local list closing right before another bracket still pairs up.
        {"[\"a\"]]", {ZEQ_METADATA_OPEN, ZEQ_STRING_LITERAL, ZEQ_GLOBAL_METADATA_CLOSE}},
        {"op(", {ZEQ_IDENT_OP}},
        {"op (", {ZEQ_IDENT_OP}},
        {"op \t\n\r\v\f(", {ZEQ_IDENT_OP}},
        {"op )", {ZEQ_IDENTIFIER, ')'}},
        {"void(", {ZEQ_KEYWORD_OP}},
        {"\\void(", {ZEQ_IDENT_OP}},
        {"\\module", {ZEQ_IDENTIFIER}},
        {"1abc", {ZEQ_INTEGER_LITERAL, ZEQ_IDENTIFIER}},
        {"1f", {ZEQ_INTEGER_LITERAL, ZEQ_IDENTIFIER}},
        {"0X1F", {ZEQ_INTEGER_LITERAL, ZEQ_IDENTIFIER}},
        {"+5 -5", {ZEQ_INTEGER_LITERAL, ZEQ_INTEGER_LITERAL}},
        {"a-5", {ZEQ_IDENTIFIER, ZEQ_INTEGER_LITERAL}},
        {"- 5", {'-', ZEQ_INTEGER_LITERAL}},
        {"1e", {ZEQ_INTEGER_LITERAL, ZEQ_IDENTIFIER}},
        {"1.e5", {ZEQ_FLOATING_POINT_LITERAL}},
        {"1..2", {ZEQ_FLOATING_POINT_LITERAL, ZEQ_FLOATING_POINT_LITERAL}},
        {"; { } ) , < > * =", {';', '{', '}', ')', ',', '<', '>', '*', '='}},
        {"( ! ? + / # \\ @", {'(', '!', '?', '+', '/', '#', '\\', '@'}},
        {"\\1", {'\\', ZEQ_INTEGER_LITERAL}},
        {"a\tb\vc\fd\re", {ZEQ_IDENTIFIER, ZEQ_IDENTIFIER, ZEQ_IDENTIFIER, ZEQ_IDENTIFIER, ZEQ_IDENTIFIER}},
        {"a// comment ;\nb", {ZEQ_IDENTIFIER, ZEQ_IDENTIFIER}},
        {"a/* ; */b/**/c", {ZEQ_IDENTIFIER, ZEQ_IDENTIFIER, ZEQ_IDENTIFIER}},
        {"a/*", {ZEQ_IDENTIFIER}},
        {"a//", {ZEQ_IDENTIFIER}},
        // Directives left by a preprocessor are not line markers.
        {"#pragma once\n", {'#', ZEQ_IDENTIFIER, ZEQ_IDENTIFIER}},
        {"#Line 5\n", {'#', ZEQ_IDENTIFIER, ZEQ_INTEGER_LITERAL}},
        {"# 5", {'#', ZEQ_INTEGER_LITERAL}},
        {"a # 5\n", {ZEQ_IDENTIFIER, '#', ZEQ_INTEGER_LITERAL}},
        {"# 5\n", {}},
        {"# 5 \"f.zeq\" 2\n", {}},
        {"#line 5\n", {}},
        {"#line 5 \"f.zeq\"\n", {}},
        {"\"abc", {ZEQ_STRING_LITERAL}},
        {string("\0", 1), {BAD_CHAR}},
        {"\x7f\xc8\xff", {BAD_CHAR, BAD_CHAR, BAD_CHAR}},
        {"a\xe9", {ZEQ_IDENTIFIER, BAD_CHAR}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(codes(c.input), c.codes) << "input: " << c.input;
    }
}

TEST_F(ScannerTest, EveryKeywordHasItsCode)
{
    // The order is that of the token codes, because the loop below counts upwards in step with it.
    // A keyword added to the grammar has to be added here at the same position.
    const char* const keywords[] = {"module",     "class",  "interface", "exception",   "struct",      "sequence",
                                    "dictionary", "enum",   "out",       "extends",     "implements",  "throws",
                                    "void",       "byte",   "bool",      "short",       "int",         "long",
                                    "float",      "double", "string",    "Object",      "LocalObject", "local",
                                    "const",      "false",  "true",      "nonmutating", "idempotent"};
    // Starts at the first keyword and is compared with a running count: module is 258, class 259,
    // and the 29th, idempotent, 286.
    int code = ZEQ_MODULE;
    for (const char* k : keywords)
    {
        vector<Token> tokens = scan(k);
        ASSERT_EQ(tokens.size(), 1u) << k;
        EXPECT_EQ(tokens[0].code, code) << k;
        EXPECT_EQ(tokens[0].value, k);
        ++code;
    }
    // The count has to end exactly at the first code after the keywords, so a keyword missing from
    // the list or an extra code in the grammar shows up here.
    EXPECT_EQ(code, ZEQ_SCOPE_DELIMITER);
    EXPECT_EQ(diagnostics.str(), "");
}

// Any other capitalization of a keyword is that keyword, reported; a word of
// the same length and first letter that differs elsewhere is a name.
TEST_F(ScannerTest, KeywordsInOtherCapitalizations)
{
    struct Case
    {
        string input;
        int code;
        // The keyword's proper spelling, which the token carries instead of what was written:
        // "lONG" yields long and "OBJECT" yields Object.
        string value;
    };
    const Case cases[] = {
        {"Module", ZEQ_MODULE, "module"},
        {"CLASS", ZEQ_CLASS, "class"},
        {"Interface", ZEQ_INTERFACE, "interface"},
        {"exceptioN", ZEQ_EXCEPTION, "exception"},
        {"Struct", ZEQ_STRUCT, "struct"},
        {"SEQUENCE", ZEQ_SEQUENCE, "sequence"},
        {"Dictionary", ZEQ_DICTIONARY, "dictionary"},
        {"ENUM", ZEQ_ENUM, "enum"},
        {"OUT", ZEQ_OUT, "out"},
        {"Extends", ZEQ_EXTENDS, "extends"},
        {"IMPLEMENTS", ZEQ_IMPLEMENTS, "implements"},
        {"Throws", ZEQ_THROWS, "throws"},
        {"VOID", ZEQ_VOID, "void"},
        {"Byte", ZEQ_BYTE, "byte"},
        {"BOOL", ZEQ_BOOL, "bool"},
        {"Short", ZEQ_SHORT, "short"},
        {"INT", ZEQ_INT, "int"},
        {"lONG", ZEQ_LONG, "long"},
        {"Float", ZEQ_FLOAT, "float"},
        {"DOUBLE", ZEQ_DOUBLE, "double"},
        {"String", ZEQ_STRING, "string"},
        {"OBJECT", ZEQ_OBJECT, "Object"},
        {"LOCALOBJECT", ZEQ_LOCAL_OBJECT, "LocalObject"},
        {"Local", ZEQ_LOCAL, "local"},
        {"CONST", ZEQ_CONST, "const"},
        {"False", ZEQ_FALSE, "false"},
        {"TRUE", ZEQ_TRUE, "true"},
        {"NonMutating", ZEQ_NONMUTATING, "nonmutating"},
        {"IDEMPOTENT", ZEQ_IDEMPOTENT, "idempotent"},
    };
    for (const Case& c : cases)
    {
        // The text is expected empty, as keywords carry a value but no literal text. The message
        // quotes the input as written and the proper spelling side by side.
        expectOneToken(c.input, c.code, c.value, "",
                       "t.zeq:1: illegal identifier: `" + c.input + "' differs from keyword `" + c.value +
                           "' only in capitalization\n");
    }

    // Near misses of keywords: "modulo" and "Localobjekt" have the right length but another
    // letter, "ou" and "in" are too short, "outs" and "Object0" too long. They have to come out as
    // names with their spelling untouched.
    const char* const names[] = {"modulo",       "Clast",   "ou",           "outs",        "in",
                                 "it",           "lonk",    "LocalObjects", "Localobjekt", "Dictionarx",
                                 "nonmutatinG_", "Object0", "bytes",        "Bo"};
    for (const char* n : names)
    {
        const string name = n;
        // An underscore is reported in its own right, so the expectation is derived from the name;
        // of this list it concerns nonmutatinG_ alone.
        const string underscore =
            name.find('_') == string::npos ? "" : "t.zeq:1: illegal underscore in identifier `" + name + "'\n";
        expectOneToken(name, ZEQ_IDENTIFIER, name, "", underscore);
    }
}

// Pins the numbers themselves, which the other tests use by name. Named codes lie above 255
// because a single character is its own code. Inserting a token in the middle of the grammar
// shifts the later ones and fails here.
TEST_F(ScannerTest, NamedTokenCodesAreFixed)
{
    EXPECT_EQ(ZEQ_MODULE, 258);
    EXPECT_EQ(ZEQ_IDEMPOTENT, 286);
    EXPECT_EQ(ZEQ_SCOPE_DELIMITER, 287);
    EXPECT_EQ(ZEQ_IDENTIFIER, 288);
    EXPECT_EQ(ZEQ_STRING_LITERAL, 289);
    EXPECT_EQ(ZEQ_INTEGER_LITERAL, 290);
    EXPECT_EQ(ZEQ_FLOATING_POINT_LITERAL, 291);
    EXPECT_EQ(ZEQ_IDENT_OP, 292);
    EXPECT_EQ(ZEQ_KEYWORD_OP, 293);
    EXPECT_EQ(ZEQ_METADATA_OPEN, 294);
    EXPECT_EQ(ZEQ_METADATA_CLOSE, 295);
    EXPECT_EQ(ZEQ_GLOBAL_METADATA_OPEN, 296);
    EXPECT_EQ(ZEQ_GLOBAL_METADATA_CLOSE, 297);
    EXPECT_EQ(BAD_CHAR, 298);
}

// Names and keywords: the value each token carries and what is reported.
TEST_F(ScannerTest, IdentifiersAndKeywords)
{
    struct Case
    {
        string input;
        int code;
        string value;
        string diagnostics;
    };
    // A leading backslash is dropped from the value and turns off the keyword lookup, so "\Module"
    // is a plain name without a report, yet the underscore check still applies to it. Reserved
    // suffixes are matched with exact case, so FooPTR and Fooptr pass, and a name that is nothing
    // but the suffix is caught too. When both checks fail, the underscore is reported first.
    // Reported names still arrive as normal tokens.
    const Case cases[] = {
        {"Hello", ZEQ_IDENTIFIER, "Hello", ""},
        {"h3llo9", ZEQ_IDENTIFIER, "h3llo9", ""},
        {"my_type", ZEQ_IDENTIFIER, "my_type", "t.zeq:1: illegal underscore in identifier `my_type'\n"},
        {"_x", ZEQ_IDENTIFIER, "_x", "t.zeq:1: illegal underscore in identifier `_x'\n"},
        {"x_", ZEQ_IDENTIFIER, "x_", "t.zeq:1: illegal underscore in identifier `x_'\n"},
        {"FooHelper", ZEQ_IDENTIFIER, "FooHelper",
         "t.zeq:1: illegal identifier `FooHelper': `Helper' suffix is reserved\n"},
        {"FooHolder", ZEQ_IDENTIFIER, "FooHolder",
         "t.zeq:1: illegal identifier `FooHolder': `Holder' suffix is reserved\n"},
        {"FooPrx", ZEQ_IDENTIFIER, "FooPrx", "t.zeq:1: illegal identifier `FooPrx': `Prx' suffix is reserved\n"},
        {"FooPtr", ZEQ_IDENTIFIER, "FooPtr", "t.zeq:1: illegal identifier `FooPtr': `Ptr' suffix is reserved\n"},
        {"Ptr", ZEQ_IDENTIFIER, "Ptr", "t.zeq:1: illegal identifier `Ptr': `Ptr' suffix is reserved\n"},
        {"Helper", ZEQ_IDENTIFIER, "Helper", "t.zeq:1: illegal identifier `Helper': `Helper' suffix is reserved\n"},
        {"Box", ZEQ_IDENTIFIER, "Box", ""},
        {"Order", ZEQ_IDENTIFIER, "Order", ""},
        {"Px", ZEQ_IDENTIFIER, "Px", ""},
        {"r", ZEQ_IDENTIFIER, "r", ""},
        {"FooPTR", ZEQ_IDENTIFIER, "FooPTR", ""},
        {"Fooptr", ZEQ_IDENTIFIER, "Fooptr", ""},
        {"a_Ptr", ZEQ_IDENTIFIER, "a_Ptr",
         "t.zeq:1: illegal underscore in identifier `a_Ptr'\n"
         "t.zeq:1: illegal identifier `a_Ptr': `Ptr' suffix is reserved\n"},
        {"\\module", ZEQ_IDENTIFIER, "module", ""},
        {"\\Module", ZEQ_IDENTIFIER, "Module", ""},
        {"\\my_x", ZEQ_IDENTIFIER, "my_x", "t.zeq:1: illegal underscore in identifier `my_x'\n"},
        {"\\module(", ZEQ_IDENT_OP, "module", ""},
        {"MODULE", ZEQ_MODULE, "module",
         "t.zeq:1: illegal identifier: `MODULE' differs from keyword `module' only in capitalization\n"},
        {"object", ZEQ_OBJECT, "Object",
         "t.zeq:1: illegal identifier: `object' differs from keyword `Object' only in capitalization\n"},
        {"localobject", ZEQ_LOCAL_OBJECT, "LocalObject",
         "t.zeq:1: illegal identifier: `localobject' differs from keyword `LocalObject' only in capitalization\n"},
        {"modules", ZEQ_IDENTIFIER, "modules", ""},
        {"op(", ZEQ_IDENT_OP, "op", ""},
        {"op  (", ZEQ_IDENT_OP, "op", ""},
        {"void(", ZEQ_KEYWORD_OP, "void", ""},
        {"Void (", ZEQ_KEYWORD_OP, "void",
         "t.zeq:1: illegal identifier: `Void' differs from keyword `void' only in capitalization\n"},
        {"get_Ptr(", ZEQ_IDENT_OP, "get_Ptr",
         "t.zeq:1: illegal underscore in identifier `get_Ptr'\n"
         "t.zeq:1: illegal identifier `get_Ptr': `Ptr' suffix is reserved\n"},
        // Form checks of an operation name come after the newlines before
        // its parenthesis have been counted.
        {"my_op\n\n(", ZEQ_IDENT_OP, "my_op", "t.zeq:3: illegal underscore in identifier `my_op'\n"},
    };
    for (const Case& c : cases)
    {
        expectOneToken(c.input, c.code, c.value, "", c.diagnostics);
    }
}

TEST_F(ScannerTest, LongIdentifierIsOneToken)
{
    // 1048576 characters, to make the token outgrow ordinary input buffering. The name after it
    // shows that scanning resumes at the right character.
    const string name(1 << 20, 'a');
    vector<Token> tokens = scan(name + " b");
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0].code, ZEQ_IDENTIFIER);
    EXPECT_EQ(tokens[0].value, name);
    EXPECT_EQ(tokens[1].value, "b");
}

TEST_F(ScannerTest, StringLiterals)
{
    struct Case
    {
        string input;
        string value;
        // The literal exactly as written, with its quotes and undecoded escapes; an unterminated
        // one has no closing quote here either.
        string text;
        string diagnostics;
    };
    // The explicit length is needed: built from the literal alone, the string would stop at the
    // NUL and be empty.
    const string nul("\0", 1);
    // Octal escapes start with 0 to 3 and take up to three digits: "\1010" is \101, an A, followed
    // by 0, while "\4" is unknown and keeps its backslash. Hexadecimal escapes take as many digits
    // as follow and keep the low eight bits: \x141 is 321, minus 256 leaves 65, again A, and \x100
    // leaves 0. An escape that yields NUL is reported but stays in the value; a raw NUL byte is
    // not reported. A newline is dropped from the value and kept in the text.
    const Case cases[] = {
        {"\"\"", "", "\"\"", ""},
        {"\"abc\"", "abc", "\"abc\"", ""},
        {"\"a\\\"b\"", "a\"b", "\"a\\\"b\"", ""},
        {"\"\\'\\\\\\?\"", "'\\?", "\"\\'\\\\\\?\"", ""},
        {"\"\\a\\b\\f\\n\\r\\t\\v\"", "\a\b\f\n\r\t\v", "\"\\a\\b\\f\\n\\r\\t\\v\"", ""},
        {"\"\\q\"", "\\q", "\"\\q\"", ""},
        {"\"\\4\"", "\\4", "\"\\4\"", ""},
        {"\"\\8\\9\"", "\\8\\9", "\"\\8\\9\"", ""},
        {"\"\\101\"", "A", "\"\\101\"", ""},
        {"\"\\1010\"", "A0", "\"\\1010\"", ""},
        {"\"\\377\"", "\xff", "\"\\377\"", ""},
        {"\"\\08\"", nul + "8", "\"\\08\"", "t.zeq:1: illegal NUL character in string constant\n"},
        {"\"\\000\"", nul, "\"\\000\"", "t.zeq:1: illegal NUL character in string constant\n"},
        {"\"\\x41\"", "A", "\"\\x41\"", ""},
        {"\"\\x141\"", "A", "\"\\x141\"", ""},
        {"\"\\x4a\\x4A\"", "JJ", "\"\\x4a\\x4A\"", ""},
        {"\"\\x41g\"", "Ag", "\"\\x41g\"", ""},
        {"\"\\x100\"", nul, "\"\\x100\"", "t.zeq:1: illegal NUL character in string constant\n"},
        {"\"\\x\"", nul, "\"\\x\"", "t.zeq:1: illegal NUL character in string constant\n"},
        // Far more digits than 64 bits hold: only the low eight bits count.
        {"\"\\x" + string(40, 'f') + "41\"", "A", "\"\\x" + string(40, 'f') + "41\"", ""},
        {"\"\\X41\"", "\\X41", "\"\\X41\"", ""},
        {"\"a\nb\"", "ab", "\"a\nb\"", "t.zeq:1: newline in string\n"},
        {"\"\xc8\xff" + nul + "\"", "\xc8\xff" + nul, "\"\xc8\xff" + nul + "\"", ""},
        {"\"/* // \"", "/* // ", "\"/* // \"", ""},
        {"\"abc", "abc", "\"abc", "t.zeq:1: EOF in string\n"},
        {"\"abc\\", "abc\\", "\"abc\\", "t.zeq:1: EOF in string\n"},
        {"\"", "", "\"", "t.zeq:1: EOF in string\n"},
    };
    for (const Case& c : cases)
    {
        expectOneToken(c.input, ZEQ_STRING_LITERAL, c.value, c.text, c.diagnostics);
    }
}

TEST_F(ScannerTest, StringEndsAtItsQuote)
{
    // A match that ran on to the last quote would produce a single string containing a" "b, so
    // three tokens show that the first closing quote ends the literal.
    vector<Token> tokens = scan("\"a\" \"b\"c");
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[0].value, "a");
    EXPECT_EQ(tokens[1].value, "b");
    EXPECT_EQ(tokens[2].code, ZEQ_IDENTIFIER);
}

TEST_F(ScannerTest, NumericLiterals)
{
    struct Case
    {
        string input;
        int code;
        // The number as scan prints it, so an integer appears in decimal whatever base it was
        // written in.
        string value;
        string diagnostics;
    };
    // A leading 0 means octal, and conversion stops at the first digit that does not fit: -017 is
    // -15, 019 is 1 and 08 is 0, without a report, although the whole literal is consumed.
    // Integers beyond 64 bits are reported and clamped to the nearer limit, so 0x8000000000000000
    // becomes the largest positive value instead of wrapping to a negative one. Floating-point
    // overflow gives an infinity with the literal's sign, underflow gives zero.
    const Case cases[] = {
        {"123", ZEQ_INTEGER_LITERAL, "123", ""},
        {"0x1F", ZEQ_INTEGER_LITERAL, "31", ""},
        {"0xff", ZEQ_INTEGER_LITERAL, "255", ""},
        {"+0x10", ZEQ_INTEGER_LITERAL, "16", ""},
        {"-017", ZEQ_INTEGER_LITERAL, "-15", ""},
        {"08", ZEQ_INTEGER_LITERAL, "0", ""},
        {"019", ZEQ_INTEGER_LITERAL, "1", ""},
        {"0", ZEQ_INTEGER_LITERAL, "0", ""},
        {"9223372036854775807", ZEQ_INTEGER_LITERAL, "9223372036854775807", ""},
        {"-9223372036854775808", ZEQ_INTEGER_LITERAL, "-9223372036854775808", ""},
        {"9223372036854775808", ZEQ_INTEGER_LITERAL, "9223372036854775807",
         "t.zeq:1: integer constant `9223372036854775808' out of range\n"},
        {"-9223372036854775809", ZEQ_INTEGER_LITERAL, "-9223372036854775808",
         "t.zeq:1: integer constant `-9223372036854775809' out of range\n"},
        {"0x8000000000000000", ZEQ_INTEGER_LITERAL, "9223372036854775807",
         "t.zeq:1: integer constant `0x8000000000000000' out of range\n"},
        {"1.", ZEQ_FLOATING_POINT_LITERAL, "1", ""},
        {".5", ZEQ_FLOATING_POINT_LITERAL, "0.5", ""},
        {"-.5e3", ZEQ_FLOATING_POINT_LITERAL, "-500", ""},
        {"1e10", ZEQ_FLOATING_POINT_LITERAL, "1e+10", ""},
        {"1.5f", ZEQ_FLOATING_POINT_LITERAL, "1.5", ""},
        {"2E-3F", ZEQ_FLOATING_POINT_LITERAL, "0.002", ""},
        {"+3.25", ZEQ_FLOATING_POINT_LITERAL, "3.25", ""},
        {"1e999", ZEQ_FLOATING_POINT_LITERAL, "inf", "t.zeq:1: floating-point constant `1e999' too large (overflow)\n"},
        {"-1e999f", ZEQ_FLOATING_POINT_LITERAL, "-inf",
         "t.zeq:1: floating-point constant `-1e999f' too large (overflow)\n"},
        {"1e-999", ZEQ_FLOATING_POINT_LITERAL, "0",
         "t.zeq:1: floating-point constant `1e-999' too small (underflow)\n"},
        // A subnormal result is not zero, so it is no underflow.
        {"1e-310", ZEQ_FLOATING_POINT_LITERAL, "1e-310", ""},
    };
    for (const Case& c : cases)
    {
        // The input doubles as the expected text, because a number keeps its sign, base prefix and
        // f suffix there.
        expectOneToken(c.input, c.code, c.value, c.input, c.diagnostics);
    }
}

TEST_F(ScannerTest, IllegalCharactersAreReportedInOctal)
{
    struct Case
    {
        string input;
        string diagnostics;
    };
    // The byte has to be treated as unsigned and printed with three digits: 0xc8 is 200, which is
    // 3 * 64 + 1 * 8 + 0 and so \310, and 0x01 is padded to \001.
    const Case cases[] = {
        {string("\0", 1), "t.zeq:1: illegal input character: '\\000'\n"},
        {"\x01", "t.zeq:1: illegal input character: '\\001'\n"},
        {"\x1b", "t.zeq:1: illegal input character: '\\033'\n"},
        {"\x7f", "t.zeq:1: illegal input character: '\\177'\n"},
        {"\xc8", "t.zeq:1: illegal input character: '\\310'\n"},
        {"\xff", "t.zeq:1: illegal input character: '\\377'\n"},
        {"\n\n\x02", "t.zeq:3: illegal input character: '\\002'\n"},
    };
    for (const Case& c : cases)
    {
        // The call to codes has to precede the check of the diagnostics, since it performs the
        // scan that fills them.
        EXPECT_EQ(codes(c.input), vector<int>{BAD_CHAR}) << c.diagnostics;
        EXPECT_EQ(diagnostics.str(), c.diagnostics);
    }
}

TEST_F(ScannerTest, LineCounting)
{
    struct Case
    {
        string input;
        vector<int> lines; // the current line after each token
    };
    const Case cases[] = {
        {"a\nb\n\nc", {1, 2, 4}},
        {"a\r\nb\r\nc", {1, 2, 3}},
        {"a\t\v\f\rb", {1, 1}},
        {"a // x\nb", {1, 2}},
        {"a /* x\n\ny */ b", {1, 3}},
        {"op\n(\nb", {2, 3}},
        {"\"x\ny\" b", {2, 2}},
        {"\"x\\\ny\" b", {2, 2}},
        // A marker sets the number of the line after it.
        {"# 10\na", {10}},
        {"a\n#line 20\nb\nc", {1, 20, 21}},
        {"#line 5 \"t.zeq\"\n\na", {6}},
        {"/* x */# 7\na", {1, 1, 2}},
        // Runs of blanks between tokens, around newlines and before a #.
        {"a  \t \v\f \r  \n \n\t  b", {1, 3}},
        {"a \n\n\n    \n b  c", {1, 5, 5}},
        {"  \n# 5\na", {5}},
        {"  # 5\na", {1, 1, 2}},
        {"\t#line 5\na", {1, 1, 1, 2}},
    };
    for (const Case& c : cases)
    {
        vector<int> lines;
        for (const Token& t : scan(c.input))
        {
            lines.push_back(t.line);
        }
        EXPECT_EQ(lines, c.lines) << c.input;
    }
}

TEST_F(ScannerTest, LineMarkerForms)
{
    struct Case
    {
        string input;
        bool isMarker;
    };
    // The # has to be the first character of the line, and the newline has to follow directly or
    // after blanks or further text behind a quoted name; a carriage return spoils it. The word
    // line is optional and lower case. "#5" needs no blank, but "#line5" does, and so does a file
    // name after its number.
    const Case cases[] = {
        {"#5\n", true},
        {"# 5\n", true},
        {"#\t 5 \t\n", true},
        {"# 5 \"f.zeq\"\n", true},
        {"# 5 \"f.zeq\" 1 3\n", true},
        {"# 5 \"\"\n", true},
        {"#line 5\n", true},
        {" #line 5\n", false},
        {"#  line\t5 \n", true},
        {"#line 5 \"f.zeq\"\n", true},
        {"#line 5 \"f.zeq\" flags\n", true},
        {"#line5\n", false},
        {"#Line 5\n", false},
        {"#LINE 5\n", false},
        {"# 5 f.zeq\n", false},
        {"# 5\"f.zeq\"\n", false},
        {"# 5 \"f.zeq\n", false},
        {"# x\n", false},
        {"#\n", false},
        {"# 5\r\n", false},
        {"#line 5", false},
    };
    for (const Case& c : cases)
    {
        vector<int> got = codes(c.input);
        // A marker is consumed without producing a token, so an empty result is the sign that it
        // was recognized.
        EXPECT_EQ(got.empty(), c.isMarker) << c.input;
        // The test for emptiness guards got[0], because a failed EXPECT above does not stop the
        // loop.
        if (!c.isMarker && !got.empty())
        {
            EXPECT_EQ(got[0], '#') << c.input;
        }
    }
}

TEST_F(ScannerTest, LineMarkerNamesTheFile)
{
    scan("#line 1 \"/m/main.zeq\"\n");
    EXPECT_EQ(unit->currentFileName(), "/m/main.zeq");
    EXPECT_EQ(unit->currentLineNumber(), 1);
    scan("x\n# 7 \"t.zeq\" 2\nx;");
    EXPECT_EQ(unit->currentLineNumber(), 7);
}

TEST_F(ScannerTest, DocumentationComments)
{
    struct Case
    {
        string input;
        // The comment text left on the unit after its markers are stripped; an empty string stands
        // for no documentation comment.
        string pending;
    };
    const Case cases[] = {
        {"/** First line\n * Second line\n */", "First line\nSecond line\n"},
        {"/**Doc*/", "Doc"},
        {"/* plain */", ""},
        {"/**/", ""},
        {"/***/", ""},
        {"/** a ** b **/", "a ** b"},
        {"// not a doc comment", ""},
        {"/// not a doc comment either", ""},
        {"/** open at the end", "open at the end"},
    };
    for (const Case& c : cases)
    {
        scan(c.input);
        // The comment is handed over through the unit and not as a token, which is why the result
        // of scan is ignored.
        EXPECT_EQ(unit->takePendingComment(), c.pending) << c.input;
    }
}

TEST_F(ScannerTest, UnterminatedCommentIsAWarning)
{
    // The name is the one token expected; the open comment swallows the rest without adding
    // another.
    EXPECT_TRUE(codes("a\n/* b\n\n").size() == 1);
    EXPECT_EQ(diagnostics.str(), "t.zeq:4: warning: EOF in comment\n");
    // A warning is printed like an error but leaves the count alone.
    EXPECT_EQ(unit->errorCount(), 0);
}

TEST_F(ScannerTest, ErrorsAreCounted)
{
    // Four errors of different kinds: an underscore in a name, a NUL escape in a string, an
    // illegal character and an integer one above the 64-bit maximum.
    scan("my_x \"\\0\" \x01 9223372036854775808");
    EXPECT_EQ(unit->errorCount(), 4);
}

// Each input starts afresh: at the beginning of a line and in no literal or
// comment, whatever the previous input ended in.
TEST_F(ScannerTest, NewInputStartsFresh)
{
    // These inputs end at different points: after a name, within a string, within a comment, in a
    // marker lacking its newline, and while blanks after a name might still lead to a parenthesis.
    const char* const endings[] = {"a", "\"open string", "/* open comment", "# 5", "op\n  "};
    for (const char* previous : endings)
    {
        scan(previous);
        // A marker counts just at the beginning of a line, so getting the name alone proves that
        // the scanner is at a line start and outside any literal or comment.
        EXPECT_EQ(codes("# 3\nx"), vector<int>{ZEQ_IDENTIFIER}) << previous;
    }
}

TEST_F(ScannerTest, EndOfInputRepeats)
{
    // Calls nextToken directly, because scan stops at the first 0 and could not show what further
    // calls return.
    FILE* f = tmpfile();
    ASSERT_NE(f, nullptr);
    fputs("\"abc", f);
    rewind(f);
    setScannerInput(f);
    GrammarBasePtr value;
    // The end of the input closes the open string first and hands it out as a token; the end code
    // follows on the next call.
    EXPECT_EQ(nextToken(&value), ZEQ_STRING_LITERAL);
    EXPECT_EQ(nextToken(&value), 0);
    EXPECT_EQ(nextToken(&value), 0);
    releaseScannerInput();
    // With no input attached, a further call still answers with the end code.
    EXPECT_EQ(nextToken(&value), 0);
    fclose(f);
}

TEST_F(ScannerTest, TokensWithoutValueLeaveItAlone)
{
    FILE* f = tmpfile();
    ASSERT_NE(f, nullptr);
    fputs(":: [ ]] ; \x01", f);
    rewind(f);
    setScannerInput(f);
    // A handle that is already set, so that clearing it would be noticed as well as replacing it.
    GrammarBasePtr previous = new StringTok;
    // Five calls for the five tokens written above, the last being the illegal character; the
    // check for 0 fails if the input splits into fewer.
    for (int i = 0; i < 5; ++i)
    {
        // Starts again from the same value on each turn, so a change made by one token cannot hide
        // behind the next. The parser may thus find an old value in the handle, which is why scan
        // passes a new one per call.
        GrammarBasePtr value = previous;
        EXPECT_NE(nextToken(&value), 0);
        EXPECT_EQ(value, previous);
    }
    releaseScannerInput();
    fclose(f);
}

using ScannerDeathTest = ScannerTest;

// A read error has to end the process instead of passing for the end of the input, which would let
// a truncated file be accepted. The statement runs in a child process, and both its exit status
// and its error output are compared.
TEST_F(ScannerDeathTest, ReadErrorEndsTheProcessWithStatusTwo)
{
    // In this style the child runs the test program anew up to this test instead of continuing
    // from a bare fork, which is the more reliable choice when other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Reading a directory as a stream fails on the first read.
    EXPECT_EXIT(
        {
            FILE* f = fopen("/", "r");
            if (!f)
            {
                // Status 0 does not match the expected 2, so the test fails if the directory
                // cannot be opened; the exit after nextToken does the same if the read error goes
                // unnoticed.
                exit(0);
            }
            setScannerInput(f);
            GrammarBasePtr value;
            nextToken(&value);
            exit(0);
        },
        ::testing::ExitedWithCode(2), "^input in flex scanner failed\n$");
}

} // namespace
