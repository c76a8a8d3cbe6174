// Metadata validation: which "cpp:" entries are accepted where, what is
// reported, and that each entry is reported only once per file.

#include "gen/MetaDataVisitor.h"
#include "common/TreeFixture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace Morv;
using namespace MorvTest;
using namespace std;

namespace
{

// Runs the metadata visitor over small Morv sources and compares the complete warning text it
// writes. Each row of the case table pairs a source with its warnings; the fixture parses the
// source, walks the parsed unit with a visitor that writes into a string stream, and hands that
// text back. The expectation goes through a helper that puts the main file's name before each
// warning, so the table stays free of paths. Because the whole output is compared, an unexpected,
// missing or reordered warning fails a case, and an empty expectation means that the source must
// pass in silence.
struct ValidationCase
{
    const char* name;
    const char* morv;
    // The expected warnings, each line without the file name that starts it
    // (":3: warning: ..." or ": warning: ..." for file-level entries).
    const char* warnings;
};

// GoogleTest finds this overload through the argument's namespace and prints the parameter with
// it; otherwise a failing case would show the raw bytes of the struct instead of the source that
// was checked.
void PrintTo(const ValidationCase& c, ostream* os)
{
    *os << c.morv;
}

class MetaDataVisitorTest : public TreeFixture, public ::testing::WithParamInterface<ValidationCase>
{
protected:
    // Parses before visiting, since the visitor walks the tree that parsing leaves in unit. The
    // visitor and its stream are local, so the returned text holds the warnings of this one walk.
    string validate(const string& text)
    {
        parse(text);
        ostringstream out;
        MetaDataVisitor v(out);
        unit->visit(&v, false);
        return out.str();
    }

    // Turns the short form of the table into full output: two expected lines become two lines that
    // each start with mainFile and end with a newline. The last line in the table needs no newline
    // of its own, as getline still delivers it.
    static string withFileNames(const string& warnings)
    {
        string result;
        istringstream in(warnings);
        string line;
        // An empty expectation yields no line here, so the result stays empty and the comparison
        // demands that no warning was written.
        while (getline(in, line))
        {
            result += mainFile + line + "\n";
        }
        return result;
    }
};

TEST_P(MetaDataVisitorTest, Warns)
{
    EXPECT_EQ(validate(GetParam().morv), withFileNames(GetParam().warnings));
}

const ValidationCase cases[] = {
    {"StringDirectivesWhereAccepted", R"(["cpp:type:wstring"] module M {
["cpp:type:wstring"] class C {};
["cpp:type:string"] interface I {};
["cpp:type:wstring"] struct S { ["cpp:type:wstring"] string str; ["cpp:type:wstringx"] string x; };
["cpp:type:wstring"] exception E { ["cpp:type:string"] string t; };
};)",
     ""},
    // A string mark names no container, so a sequence definition does not
    // take one; entries that only begin like one name a container there,
    // and a mark on a member of a sequence type is judged as before.
    {"StringMarksOnSequenceDefinitions", R"(module M {
["cpp:type:wstring"] sequence<string> Names;
struct S { ["cpp:type:string"] Names n; };
["cpp:type:string", "cpp:type:::std::list< ::Zeq::Int>"] sequence<int> IntList;
["cpp:type:wstringList"] sequence<string> Custom;
};)",
     ":2: warning: ignoring invalid metadata `cpp:type:wstring'\n"
     ":4: warning: ignoring invalid metadata `cpp:type:string'"},
    {"StringDirectiveOnIntMember", R"(module M { struct S {
    ["cpp:type:wstring"] int i;
}; };)",
     ":2: warning: ignoring invalid metadata `cpp:type:wstring'"},
    {"StringDirectiveOnOtherDefinitions", R"(module M {
["cpp:type:string"] enum E { x };
["cpp:type:wstring"] dictionary<int, int> D;
["cpp:type:wstringx"] class F;
};)",
     ":2: warning: ignoring invalid metadata `cpp:type:string'\n"
     ":3: warning: ignoring invalid metadata `cpp:type:wstring'\n"
     ":4: warning: ignoring invalid metadata `cpp:type:wstringx'"},
    {"ContainerOnSequenceNotOnDictionary", R"(module M {
["cpp:type:::std::list< ::Zeq::Int>"] sequence<int> IntSeq;
["cpp:type:::std::list< ::Zeq::Int>"] dictionary<int, int> D;
};)",
     ":3: warning: ignoring invalid metadata `cpp:type:::std::list< ::Zeq::Int>'"},
    {"ArrayAndRangeOnlyWhereInParameters", R"(module M { sequence<int> IntSeq;
["cpp:range"] sequence<int> R;
struct S {
    ["cpp:array"] IntSeq a;
};
interface I {
    void a(["cpp:array"] IntSeq q, ["cpp:range:::std::deque< ::Zeq::Int>"] IntSeq r, ["cpp:range:array"] IntSeq s);
    void b(out ["cpp:range:array"] IntSeq q);
    void c(["cpp:arrayx"] IntSeq q);
};
};)",
     ":2: warning: ignoring invalid metadata `cpp:range'\n"
     ":4: warning: ignoring invalid metadata `cpp:array'\n"
     ":8: warning: ignoring invalid metadata `cpp:range:array'\n"
     ":9: warning: ignoring invalid metadata `cpp:arrayx'"},
    {"OutParametersOfAsynchronousOperations", R"(module M { sequence<int> IntSeq;
["ami"] interface I { void b(out ["cpp:array"] IntSeq q); };
["amd"] interface J { void c(out ["cpp:array"] IntSeq q); };
interface K { ["ami"] void d(out ["cpp:array"] IntSeq q); ["amd"] void e(out ["cpp:array"] IntSeq q); };
["amix"] interface L { void f(out ["cpp:array"] IntSeq q); };
};)",
     ":5: warning: ignoring invalid metadata `cpp:array'"},
    {"ResultsOfOperations", R"(module M { sequence<int> IntSeq;
interface I {
    ["cpp:const"] int a();
    ["cpp:const", "cpp:bad"] int b();
    ["cpp:bad2"] void c();
    ["cpp:const", "cpp:bad3", "cpp:type:Q2", "cpp:array"] void d();
    ["cpp:type:wstring"] string e();
    ["cpp:type:wstring"] int f();
    ["cpp:type:Q2"] IntSeq g();
    ["cpp:range"] IntSeq h();
};
["ami"] interface J { ["cpp:array"] IntSeq k(); };
};)",
     ":4: warning: ignoring invalid metadata `cpp:bad'\n"
     ":6: warning: invalid metadata for operation\n"
     ":8: warning: ignoring invalid metadata `cpp:type:wstring'\n"
     ":10: warning: ignoring invalid metadata `cpp:range'"},
    {"OperationWarningEachTime", R"(module M { interface I {
    ["cpp:array"] void a();
    ["cpp:range"] void b();
}; };)",
     ":2: warning: invalid metadata for operation\n"
     ":3: warning: invalid metadata for operation"},
    {"SameInvalidEntryReportedOnce", R"(module M {
struct S {
    ["cpp:bad"] int a;
    ["cpp:bad"] int b;
};
["cpp:bad"] enum E { x };
};
module N { ["cpp:bad", "cpp:other"] struct T { int c; }; };)",
     ":3: warning: ignoring invalid metadata `cpp:bad'\n"
     ":8: warning: ignoring invalid metadata `cpp:other'"},
    // An entry accepted at one place is judged again at the next; once
    // reported it is not judged any more, even where it would be accepted.
    {"AcceptedEntriesAreJudgedAgain", R"(module M { struct S {
    ["cpp:type:wstring"] string a;
    ["cpp:type:wstring"] int b;
    ["cpp:type:wstring"] int c;
    ["cpp:type:wstring"] string d;
}; };)",
     ":3: warning: ignoring invalid metadata `cpp:type:wstring'"},
    {"ClassOnStructureIsReported", R"(module M {
["cpp:class"] struct S { int a; };
};)",
     ":2: warning: ignoring invalid metadata `cpp:class'"},
    {"ConstantDefinition", R"(module M {
["cpp:bad"] const int c = 1;
const ["cpp:type:wstring"] string s = "x";
};)",
     ":2: warning: ignoring invalid metadata `cpp:bad'"},
    {"EntriesWithoutThePrefix", R"(["deprecate"] module M { sequence<int> IntSeq;
["ami", "deprecate:gone", "protected"] class C { ["protected", "x:y"] int a; };
interface I { ["nonmutating", "amd", "cpp"] idempotent void op(["foo:bar"] IntSeq q); };
["CPP:bad"] struct S { int a; };
};)",
     ""},
    {"GlobalEntries", R"([["cpp:include:a.h", "cpp:bad-global", "other", "cpp:includex"]]
module M {};
module N {};)",
     ": warning: ignoring invalid global metadata `cpp:bad-global'\n"
     ": warning: ignoring invalid global metadata `cpp:includex'"},
    {"GlobalEntryReportedOnceForTheFile", R"([["cpp:bad"]]
module M { ["cpp:bad"] struct S { int a; }; };)",
     ": warning: ignoring invalid global metadata `cpp:bad'"},
    {"IncludedFilesAreNotChecked", R"(module M { struct A { int x; }; };
#line 1 "/work/t/Other.zeq"
[["cpp:bad-global"]]
module I { ["cpp:bad"] struct S { ["cpp:bad"] int a; }; };
module M { ["cpp:bad-included"] struct B { int y; }; };
#line 2 "/work/t/Test.zeq"
module M { struct T { ["cpp:bad"] int b; }; };)",
     ":2: warning: ignoring invalid metadata `cpp:bad'"},
};

// The row's name becomes the suffix of the test's name, so it must be unique in the table and made
// of letters, digits or underscores; GoogleTest rejects other names.
INSTANTIATE_TEST_SUITE_P(Cases, MetaDataVisitorTest, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<ValidationCase>& info) { return string(info.param.name); });

} // namespace
