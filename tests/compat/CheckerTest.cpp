// Pairs of schema versions and the findings the checker must list for them:
// every rule, and the edits that must pass without a finding.

#include "compat/Checker.h"
#include "common/ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Morv::Compat;
using namespace MorvTest;
using namespace std;

namespace
{

// Checks the schema comparison by running pairs of small schema texts through it and matching the
// findings as text. Each entry of the table goes through check(), which writes both texts to a
// scratch folder, loads them and compares them, and then through describe(), which turns the
// result into sorted strings for an exact match. A coverage test walks the same table to see that
// the rules, bar two it names, appear in it. The remaining tests look at what those strings leave
// out: the message, the file of a finding, and the selection by category. Tests share nothing but
// the constant table, as every comparison gets its own folder and versions.
struct Case
{
    // Doubles as the source of the test name and as the text printed on failure, so it has to
    // differ from that of the other cases. The pointer is not owned; the table fills it with
    // string literals, which live as long as the program.
    const char* what;
    // A complete schema file, not a fragment. Findings about something removed count their line in
    // this text.
    string oldText;
    // Also a complete file. Findings about something added count their line in this text, so
    // moving a line break in either one can change an expected "@line".
    string newText;
    // "RULE_ID ::Definition @line", in any order.
    vector<string> expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// Case. Without it a failing case would be printed as raw bytes instead of its description.
void PrintTo(const Case& c, ostream* os)
{
    *os << c.what;
}

// Reduces each finding to rule name, definition and line, the form used in Case::expected.
// Message, file and category are dropped here, so a change in those passes the table and has to be
// caught by the separate tests below.
vector<string> describe(const FindingList& findings)
{
    vector<string> out;
    for (const Finding& f : findings)
    {
        // For example, a removed module N on the second line gives "MODULE_REMOVED ::N @2". The
        // name must come first and be followed by a space, since the coverage test cuts the
        // expected strings there. The spelling has to match the table character for character.
        out.push_back(string(rule(f.rule).name) + " " + f.definition + " @" + to_string(f.line));
    }
    // Sorting makes the result independent of the order in which the comparison reports. The order
    // is plain text order, so "@10" comes before "@2"; this does no harm because the expected list
    // is sorted the same way. Duplicates stay, so a finding reported twice fails the match.
    sort(out.begin(), out.end());
    return out;
}

// Parses both texts as old.zeq and new.zeq of a scratch folder and compares.
FindingList check(const string& oldText, const string& newText)
{
    // Declared before the two versions so that it is destroyed after them: the folder object
    // outlives whatever was loaded from it.
    ScratchDir dir;
    dir.write("old.zeq", oldText);
    dir.write("new.zeq", newText);
    SchemaVersion oldVersion, newVersion;
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot be
    // used in a function that returns one. After a failed load the comparison therefore still
    // runs, and a mismatch reported by the caller may only be a consequence of the failure noted
    // here. The last argument is the name that findings show in place of the scratch path.
    EXPECT_TRUE(oldVersion.load("morv-compat", (dir.path() / "old.zeq").string(), {}, "old.zeq"));
    EXPECT_TRUE(newVersion.load("morv-compat", (dir.path() / "new.zeq").string(), {}, "new.zeq"));
    return compareVersions(oldVersion, newVersion);
}

// Builds a module M with one enumeration E whose enumerators are named after their index. The text
// for n is thus the start of the text for n + 1, and comparing the two shows exactly one
// enumerator appended at the end. The text in extra goes after the last enumerator, inside the
// braces, so it has to bring its own leading comma.
string enumWith(size_t count, const string& extra = "")
{
    string text = "module M { enum E { ";
    for (size_t i = 0; i < count; ++i)
    {
        // Lines stay short enough for the preprocessor.
        text += (i ? (i % 100 ? ", e" : ",\n e") : "e") + to_string(i);
    }
    return text + extra + " }; };\n";
}

const vector<Case> cases = {
    // Definitions and their names.
    {"module removed",
     "module M { struct S { int a; }; };\nmodule N { const int c = 1; struct T { int a; }; };\n",
     "module M { struct S { int a; }; };\n",
     {"MODULE_REMOVED ::N @2"}},
    {"module renamed renames the type ids inside",
     "module A { class C { int x; }; exception E {}; struct S { int a; }; };\n",
     "module B { class C { int x; }; exception E {}; struct S { int a; }; };\n",
     {"CLASS_REMOVED ::A::C @1", "EXCEPTION_REMOVED ::A::E @1", "MODULE_REMOVED ::A @1"}},
    {"interface removed",
     "module M { interface I { void f(); }; struct S { int a; }; };\n",
     "module M { struct S { int a; }; };\n",
     {"INTERFACE_REMOVED ::M::I @1"}},
    {"removed definitions are placed in the old version",
     "module M\n{\n    struct S { int a; };\n\n    class C { int x; };\n};\n",
     "module M\n{\n    struct S { int a; };\n};\n",
     {"CLASS_REMOVED ::M::C @5"}},
    {"struct renamed: its uses encode the same",
     "module M { struct P { int x; int y; }; struct L { P from; }; };\n",
     "module M { struct Point { int x; int y; }; struct L { Point from; }; };\n",
     {"STRUCT_MEMBER_TYPE_RESPELLED ::M::L @1", "TYPE_REMOVED ::M::P @1"}},
    {"sequence renamed with the same element",
     "module M { sequence<int> IntSeq; struct S { IntSeq v; }; };\n",
     "module M { sequence<int> Ints; struct S { Ints v; }; };\n",
     {"STRUCT_MEMBER_TYPE_RESPELLED ::M::S @1", "TYPE_REMOVED ::M::IntSeq @1"}},
    {"constant removed",
     "module M { const int a = 1; const int b = 2; };\n",
     "module M { const int a = 1; };\n",
     {"CONSTANT_REMOVED ::M::b @1"}},
    {"struct became a sequence",
     "module M { struct S { int a; }; };\n",
     "module M { sequence<int> S; };\n",
     {"KIND_CHANGED ::M::S @1"}},
    {"class became an interface",
     "module M { class C { void f(); }; };\n",
     "module M { interface C { void f(); }; };\n",
     {"KIND_CHANGED ::M::C @1"}},
    {"struct made local",
     "module M { struct S { int a; }; };\n",
     "module M { local struct S { int a; }; };\n",
     {"DEFINITION_MADE_LOCAL ::M::S @1"}},
    {"interface made non-local",
     "module M { local interface I { void f(); }; };\n",
     "module M { interface I { void f(); }; };\n",
     {"DEFINITION_MADE_NONLOCAL ::M::I @1"}},
    {"changes inside a local definition are source only",
     "module M { local struct S { int a; }; local interface L { void f(int x); }; };\n",
     "module M { local struct S { int a; long b; }; local interface L { void f(); }; };\n",
     {"LOCAL_DEFINITION_CHANGED ::M::L::f @1", "LOCAL_DEFINITION_CHANGED ::M::S @1"}},
    {"local class removed",
     "module M { local class C { int x; }; struct S { int a; }; };\n",
     "module M { struct S { int a; }; };\n",
     {"LOCAL_DEFINITION_CHANGED ::M::C @1"}},
    {"new definitions are compatible",
     "module M { struct S { int a; }; };\n",
     "module M { struct S { int a; }; struct T { long b; }; exception E {}; interface I { void f(); }; };\n"
     "module N { const int c = 1; };\n",
     {}},

    // Operations.
    {"operation removed",
     "module M\n{\n    interface I\n    {\n        void f();\n        void g();\n    };\n};\n",
     "module M\n{\n    interface I\n    {\n        void f();\n    };\n};\n",
     {"OPERATION_REMOVED ::M::I::g @6"}},
    {"operation added",
     "module M { interface I { void f(); }; };\n",
     "module M { interface I { void f(); int g(string s); }; };\n",
     {}},
    {"operation moved to a base still answers",
     "module M { interface B {}; interface I extends B { void f(); }; };\n",
     "module M { interface B { void f(); }; interface I extends B {}; };\n",
     {}},
    {"normal operation made idempotent",
     "module M { interface I { void f(); }; };\n",
     "module M { interface I { idempotent void f(); }; };\n",
     {"OPERATION_MODE_CHANGED ::M::I::f @1"}},
    {"nonmutating metadata changes the mode sent",
     "module M { interface I { idempotent int f(); }; };\n",
     "module M { interface I { [\"nonmutating\"] idempotent int f(); }; };\n",
     {"OPERATION_MODE_CHANGED ::M::I::f @1"}},
    {"result type changed",
     "module M { interface I { int f(); void g(); }; };\n",
     "module M { interface I { long f(); int g(); }; };\n",
     {"OPERATION_RESULT_CHANGED ::M::I::f @1", "OPERATION_RESULT_CHANGED ::M::I::g @1"}},
    {"result respelled",
     "module M { sequence<byte> Blob; interface I { Blob f(); }; };\n",
     "module M { sequence<byte> Blob; sequence<byte> Bytes; interface I { Bytes f(); }; };\n",
     {"OPERATION_RESULT_RESPELLED ::M::I::f @1"}},
    {"parameters added and removed",
     "module M { interface I { void f(int a); void g(int a, out int b); }; };\n",
     "module M { interface I { void f(int a, int b); void g(out int b); }; };\n",
     {"PARAMETER_ADDED ::M::I::f @1", "PARAMETER_REMOVED ::M::I::g @1"}},
    {"out parameter added",
     "module M { interface I { void f(int a); }; };\n",
     "module M { interface I { void f(int a, out string s); }; };\n",
     {"PARAMETER_ADDED ::M::I::f @1"}},
    {"parameters of one type swapped",
     "module M { interface I { void move(int x, int y); }; };\n",
     "module M { interface I { void move(int y, int x); }; };\n",
     {"PARAMETER_REORDERED ::M::I::move @1"}},
    {"parameter renamed",
     "module M { interface I { void f(int count); }; };\n",
     "module M { interface I { void f(int n); }; };\n",
     {}},
    {"parameter direction changed",
     "module M { interface I { void f(int a, int b); }; };\n",
     "module M { interface I { void f(int a, out int b); }; };\n",
     {"PARAMETER_DIRECTION_CHANGED ::M::I::f @1"}},
    {"parameter types changed and respelled",
     "module M { sequence<string> Names; interface I { void f(int a, Names n); }; };\n",
     "module M { sequence<string> Names; sequence<string> Labels; interface I { void f(short a, Labels n); }; };\n",
     {"PARAMETER_TYPE_CHANGED ::M::I::f @1", "PARAMETER_TYPE_RESPELLED ::M::I::f @1"}},
    {"proxy to another interface",
     "module M { interface A {}; interface B {}; interface I { void f(A* p); }; };\n",
     "module M { interface A {}; interface B {}; interface I { void f(B* p); }; };\n",
     {"PARAMETER_TYPE_CHANGED ::M::I::f @1"}},
    {"exceptions added to and removed from a throws clause",
     "module M { exception Bad {}; exception Worse {}; interface I { void f() throws Bad; void g() throws Worse; }; "
     "};\n",
     "module M { exception Bad {}; exception Worse {}; interface I { void f() throws Bad, Worse; void g(); }; };\n",
     {"OPERATION_EXCEPTION_ADDED ::M::I::f @1", "OPERATION_EXCEPTION_REMOVED ::M::I::g @1"}},
    {"an exception derived from a listed one arrives as its base",
     "module M { exception E {}; exception D extends E {}; interface I { void f() throws E; }; };\n",
     "module M { exception E {}; exception D extends E {}; interface I { void f() throws E, D; }; };\n",
     {}},

    // Inheritance.
    {"interface loses a base",
     "module M { interface Ia { void a(); }; interface Ib { void b(); }; interface I extends Ia, Ib {}; };\n",
     "module M { interface Ia { void a(); }; interface Ib { void b(); }; interface I extends Ia {}; };\n",
     {"BASE_INTERFACE_REMOVED ::M::I @1"}},
    {"interface gains a base",
     "module M { interface Ia { void a(); }; interface I {}; };\n",
     "module M { interface Ia { void a(); }; interface I extends Ia {}; };\n",
     {}},
    {"class base changed",
     "module M { class Ka { int a; }; class Kb { int b; }; class Kc extends Ka { int c; }; };\n",
     "module M { class Ka { int a; }; class Kb { int b; }; class Kc extends Kb { int c; }; };\n",
     {"CLASS_BASE_CHANGED ::M::Kc @1"}},
    {"class base inserted into the chain",
     "module M { class Ka { int a; }; class Kc extends Ka { int c; }; };\n",
     "module M { class Ka { int a; }; class Kb extends Ka { int b; }; class Kc extends Kb { int c; }; };\n",
     {"CLASS_BASE_CHANGED ::M::Kc @1"}},
    {"new derived class is sliced by old readers",
     "module M { class Ka { int a; }; };\n",
     "module M { class Ka { int a; }; class Kb extends Ka { string b; }; };\n",
     {}},
    {"first operation of a concrete class",
     "module M { class C { int a; }; };\n",
     "module M { class C { int a; void f(); }; };\n",
     {"CLASS_BECAME_ABSTRACT ::M::C @1"}},
    {"operation added to an abstract class",
     "module M { class C { int a; void f(); }; };\n",
     "module M { class C { int a; void f(); void g(); }; };\n",
     {}},
    {"exception base changed",
     "module M { exception A {}; exception B {}; exception E extends A {}; };\n",
     "module M { exception A {}; exception B {}; exception E extends B {}; };\n",
     {"EXCEPTION_BASE_CHANGED ::M::E @1"}},

    // Members.
    {"struct members added, removed and renamed",
     "module M { struct S { int a; int b; }; struct T { int x; }; };\n",
     "module M { struct S { int a; int b; int c; }; struct T { int y; }; };\n",
     {"STRUCT_MEMBER_ADDED ::M::S @1", "STRUCT_MEMBER_RENAMED ::M::T @1"}},
    {"struct member removed from the middle",
     "module M\n{\n    struct S\n    {\n        int a;\n        int b;\n"
     "        int c;\n    };\n};\n",
     "module M\n{\n    struct S\n    {\n        int a;\n        int c;\n    };\n};\n",
     {"STRUCT_MEMBER_REMOVED ::M::S @6"}},
    {"struct members reordered",
     "module M { struct S { int a; int b; }; };\n",
     "module M { struct S { int b; int a; }; };\n",
     {"STRUCT_MEMBER_REORDERED ::M::S @1"}},
    {"struct member retyped",
     "module M { struct S { int a; }; };\n",
     "module M { struct S { long a; }; };\n",
     {"STRUCT_MEMBER_TYPE_CHANGED ::M::S @1"}},
    {"class members",
     "module M { class Kc { int a; string b; double d; }; class K { int x; }; };\n",
     "module M { class Kc { string b; int a; }; class K { int y; float z; }; };\n",
     {"CLASS_MEMBER_ADDED ::M::K @1", "CLASS_MEMBER_REMOVED ::M::Kc @1", "CLASS_MEMBER_RENAMED ::M::K @1",
      "CLASS_MEMBER_REORDERED ::M::Kc @1"}},
    {"class member types",
     "module M { sequence<int> Sa; class C { int a; Sa s; }; };\n",
     "module M { sequence<int> Sa; sequence<int> Sb; class C { bool a; Sb s; }; };\n",
     {"CLASS_MEMBER_TYPE_CHANGED ::M::C @1", "CLASS_MEMBER_TYPE_RESPELLED ::M::C @1"}},
    {"exception members",
     "module M { exception E { int a; int b; }; exception F { string m; }; };\n",
     "module M { exception E { int b; int a; int c; }; exception F { string why; }; };\n",
     {"EXCEPTION_MEMBER_ADDED ::M::E @1", "EXCEPTION_MEMBER_RENAMED ::M::F @1",
      "EXCEPTION_MEMBER_REORDERED ::M::E @1"}},
    {"exception member removed and types changed",
     "module M { dictionary<string, int> D; exception E { int a; D dict; }; exception F { int x; int y; }; };\n",
     "module M { dictionary<string, int> D; dictionary<string, int> Counts; exception E { long a; Counts dict; }; "
     "exception F { int x; }; };\n",
     {"EXCEPTION_MEMBER_REMOVED ::M::F @1", "EXCEPTION_MEMBER_TYPE_CHANGED ::M::E @1",
      "EXCEPTION_MEMBER_TYPE_RESPELLED ::M::E @1"}},

    // Enumerations.
    {"enumerator appended",
     "module M { enum E { a, b }; };\n",
     "module M { enum E { a, b, c }; };\n",
     {"ENUMERATOR_ADDED ::M::E @1"}},
    {"enumerator inserted",
     "module M { enum E { a, b }; };\n",
     "module M { enum E { a, x, b }; };\n",
     {"ENUMERATOR_INSERTED ::M::E @1"}},
    {"enumerator removed",
     "module M { enum E { a, b, c }; };\n",
     "module M { enum E { a, c }; };\n",
     {"ENUMERATOR_REMOVED ::M::E @1"}},
    {"enumerators reordered",
     "module M { enum E { a, b }; };\n",
     "module M { enum E { b, a }; };\n",
     {"ENUMERATOR_REORDERED ::M::E @1"}},
    {"enumerator renamed",
     "module M { enum E { a, b }; };\n",
     "module M { enum E { a, bee }; };\n",
     {"ENUMERATOR_RENAMED ::M::E @1"}},
    {"the 127th enumerator keeps one byte", enumWith(126), enumWith(127), {"ENUMERATOR_ADDED ::M::E @2"}},
    {"the 128th enumerator needs two bytes",
     enumWith(127),
     enumWith(128),
     {"ENUMERATOR_ADDED ::M::E @2", "ENUM_WIDTH_CHANGED ::M::E @1"}},
    {"the 32768th enumerator needs four bytes",
     enumWith(32767),
     enumWith(32768),
     {"ENUMERATOR_ADDED ::M::E @328", "ENUM_WIDTH_CHANGED ::M::E @1"}},
    {"a member of a renamed enumeration with other enumerators",
     "module M { enum A { x, y }; module N { enum B { y, x }; }; struct S { A e; }; };\n",
     "module M { enum A { x, y }; module N { enum B { y, x }; }; struct S { N::B e; }; };\n",
     {"STRUCT_MEMBER_TYPE_CHANGED ::M::S @1"}},

    // Sequences and dictionaries.
    {"sequence element changed and respelled",
     "module M { struct P { int x; }; struct Q { int x; }; sequence<int> A; sequence<P> B; };\n",
     "module M { struct P { int x; }; struct Q { int x; }; sequence<long> A; sequence<Q> B; };\n",
     {"SEQUENCE_ELEMENT_CHANGED ::M::A @1", "SEQUENCE_ELEMENT_RESPELLED ::M::B @1"}},
    {"dictionary key and value",
     "module M { enum E { a }; module N { enum F { a }; }; dictionary<int, string> D; "
     "dictionary<E, int> K; };\n",
     "module M { enum E { a }; module N { enum F { a }; }; dictionary<long, short> D; dictionary<N::F, int> K; };\n",
     {"DICTIONARY_KEY_CHANGED ::M::D @1", "DICTIONARY_KEY_RESPELLED ::M::K @1", "DICTIONARY_VALUE_CHANGED ::M::D @1"}},
    {"dictionary value respelled",
     "module M { sequence<int> A; sequence<int> B; dictionary<string, A> D; };\n",
     "module M { sequence<int> A; sequence<int> B; dictionary<string, B> D; };\n",
     {"DICTIONARY_VALUE_RESPELLED ::M::D @1"}},
    {"a class graph through a sequence is compared without end",
     "module M { class N; sequence<N> Ns; class N { Ns kids; }; sequence<Ns> A; sequence<Ns> B; struct S { A t; }; "
     "};\n",
     "module M { class N; sequence<N> Ns; class N { Ns kids; }; sequence<Ns> A; sequence<Ns> B; struct S { B t; }; "
     "};\n",
     {"STRUCT_MEMBER_TYPE_RESPELLED ::M::S @1"}},

    // Constants and metadata.
    {"constant type and value",
     "module M { const int a = 1; const string s = \"x\"; };\n",
     "module M { const long a = 1; const string s = \"y\"; };\n",
     {"CONSTANT_TYPE_CHANGED ::M::a @1", "CONSTANT_VALUE_CHANGED ::M::s @1"}},
    {"the same value written another way",
     "module M { const int a = 16; };\n",
     "module M { const int a = 0x10; };\n",
     {}},
    {"mapping metadata",
     "module M { struct S { int a; }; interface I { void f(int x); }; };\n",
     "module M { [\"cpp:class\"] struct S { int a; }; [\"ami\"] interface I { void f([\"cpp:type:wstring\"] int x); }; "
     "};\n",
     {"MAPPING_METADATA_CHANGED ::M::I @1", "MAPPING_METADATA_CHANGED ::M::I::f @1",
      "MAPPING_METADATA_CHANGED ::M::S @1"}},
    {"module metadata over several openings",
     "module M { struct S { int a; }; };\nmodule M { struct T { int a; }; };\n",
     "module M { struct S { int a; }; };\n[\"cpp:type:wstring\"] module M { struct T { int a; }; };\n",
     {"MAPPING_METADATA_CHANGED ::M @1"}},
};

// Keeps no state: whatever a case needs is built inside check(), so cases can run alone or in any
// order.
class CheckerCases : public ::testing::TestWithParam<Case>
{
};

// Compares whole lists, so a case fails on a missing finding, on an additional one and on a wrong
// line alike. A new rule that also fires for an existing pair will show up here and needs its
// entry in that case.
TEST_P(CheckerCases, ListsTheExpectedFindings)
{
    const Case& c = GetParam();
    // A copy, because the parameter is constant and the list has to be sorted. This is what lets
    // the table list findings in any order.
    vector<string> expected = c.expected;
    sort(expected.begin(), expected.end());
    EXPECT_EQ(describe(check(c.oldText, c.newText)), expected);
}

// The last argument names each test after its description instead of its index, so inserting a
// case does not rename the others. GoogleTest accepts only letters, digits and underscores in such
// names and stops on duplicates, so two descriptions must not lead to the same name.
INSTANTIATE_TEST_SUITE_P(Compat, CheckerCases, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) { return testNameOf(info.param.what); });

// Every rule is shown by some case of the table, so a rule cannot silently
// stop firing.
TEST(CheckerCoverage, EveryRuleHasACase)
{
    // May hold a rule name many times; only its presence matters. This test reads the table
    // without running a comparison: that the listed findings really appear is proved by the cases
    // themselves.
    vector<string> seen;
    for (const Case& c : cases)
    {
        for (const string& e : c.expected)
        {
            // Takes the part before the first space: "MODULE_REMOVED ::N @2" gives
            // "MODULE_REMOVED". An entry without a space would be taken whole, as find then
            // returns npos.
            seen.push_back(e.substr(0, e.find(' ')));
        }
    }
    // Driven by the checker's own list of rules, so a rule added there fails this test until the
    // table has a case for it.
    for (const Rule& r : allRules())
    {
        const string name = r.name;
        if (name == "FILE_REMOVED" || name == "DEFINITION_MOVED")
        {
            continue; // only folders have paths to compare: CompatCommandTest
        }
        // A non-fatal check, so one run names all the rules that lack a case and not just the
        // first.
        EXPECT_NE(find(seen.begin(), seen.end(), name), seen.end()) << name << " has no case";
    }
}

// Covers the wording and the file, which describe() discards. The message has to name the member,
// the struct that holds it and both type names, as the rule and line alone would not tell which
// member is meant.
TEST(CheckerMessages, NameBothSpellingsAndTheHolder)
{
    // A stays defined and B is merely new, so neither yields a finding. What remains is the member
    // v, whose type has another name but the same int elements.
    const FindingList f = check("module M { sequence<int> A; struct S { A v; }; };\n",
                                "module M { sequence<int> A; sequence<int> B; struct S { B v; }; };\n");
    // Fatal, because the lines below index the first finding and must not run on an empty list.
    ASSERT_EQ(f.size(), 1u);
    // The name handed to load() in check(), not the path in the scratch folder. A changed member
    // is reported in the new version's file.
    EXPECT_EQ(f[0].file, "new.zeq");
    EXPECT_EQ(
        f[0].message,
        "type of member `v' of struct `::M::S' changed from `::M::A' to `::M::B', which the wire cannot tell apart");
}

// Uses the step from 127 to 128 enumerators, where the written size goes from one byte to two, so
// that the message shows both sizes and the new count.
TEST(CheckerMessages, EnumWidthNamesTheSizes)
{
    const FindingList f = check(enumWith(127), enumWith(128));
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].message, "enumeration `::M::E' now has 128 enumerators and is written in 2 bytes instead of 1");
}

// A type of a shared include folder changes the encoding of the types that
// use it as much as one of the version's own: it is compared, in its file.
TEST(CheckerIncludes, ComparesDefinitionsOfIncludedFiles)
{
    // Works without check(), which writes a single file per version and passes no include folders.
    ScratchDir dir;
    dir.write("v1/Common.zeq", "#ifndef COMMON\n#define COMMON\nmodule C { struct S { int a; }; };\n#endif\n");
    dir.write("v2/Common.zeq", "#ifndef COMMON\n#define COMMON\nmodule C { struct S { int a; int b; }; };\n#endif\n");
    // One text for both versions, so any finding can only come from the included file.
    const string user = "#include <Common.zeq>\nmodule M { struct U { ::C::S s; }; };\n";
    dir.write("old.zeq", user);
    dir.write("new.zeq", user);
    SchemaVersion oldVersion, newVersion;
    // Each version gets its own include folder, which is how the same include line resolves to
    // different files. Fatal here, unlike in check(), as a test body returns nothing and comparing
    // after a failed load would only add noise.
    ASSERT_TRUE(oldVersion.load("morv-compat", (dir.path() / "old.zeq").string(), {"-I" + (dir.path() / "v1").string()},
                                "old.zeq"));
    ASSERT_TRUE(newVersion.load("morv-compat", (dir.path() / "new.zeq").string(), {"-I" + (dir.path() / "v2").string()},
                                "new.zeq"));
    const FindingList f = compareVersions(oldVersion, newVersion);
    EXPECT_EQ(describe(f), vector<string>{"STRUCT_MEMBER_ADDED ::C::S @3"});
    ASSERT_EQ(f.size(), 1u);
    // A definition from an included file is reported under the path of that file in the new
    // version's folder, while those of the main file carry the short name given to load().
    EXPECT_EQ(f[0].file, (dir.path() / "v2" / "Common.zeq").string());
}

// Pairs one edit that changes the encoding, the added member b, with one that does not, the
// constant going from 1 to 2.
TEST(CheckerSelection, WireKeepsOnlyWireFindings)
{
    const FindingList all = check("module M { struct S { int a; }; const int c = 1; };\n",
                                  "module M { struct S { int a; int b; }; const int c = 2; };\n");
    // Makes sure both findings exist before selecting. Otherwise a single wire finding could mean
    // that the constant was never reported, not that it was filtered out.
    ASSERT_EQ(all.size(), 2u);
    const FindingList wire = selectCategory(all, Category::Wire);
    ASSERT_EQ(wire.size(), 1u);
    EXPECT_EQ(wire[0].rule, RuleId::StructMemberAdded);
    // Selecting by source keeps both, so the categories are not disjoint: the added struct member
    // counts for source as well as for wire.
    EXPECT_EQ(selectCategory(all, Category::Source).size(), 2u);
}

} // namespace
