// The sample implementation: the class and member layout of the sample
// header and source, which definitions get a sample, the default results,
// the const and wide-string rules and the escaping of C++ keywords.

#include "gen/ImplVisitor.h"
#include "common/TreeFixture.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using namespace MorvTest;
using std::string;
using std::vector;

namespace
{

// Rows of (leading blanks, text) as they follow the prologue, which ends
// without a line feed: every row is one line feed and the row.
string afterPrologue(const std::vector<std::pair<int, string>>& rows)
{
    // The last row gets no line feed after it, so a full comparison also pins where the output
    // stops. The rows must not include a closing empty row unless the output really ends in a line
    // feed.
    string text;
    for (const auto& row : rows)
    {
        // The line feed comes first, so {4, "return 0;"} adds a line feed, four blanks and the
        // text, while {0, ""} adds just a line feed. An opening {0, ""} therefore shows up as an
        // empty line between the prologue and the next row.
        text += "\n" + string(row.first, ' ') + row.second;
    }
    return text;
}

// Each test parses a text, calls run and then compares the strings header and source. The order
// matters: run works on the tree that parsing left behind, and the two strings mean nothing before
// it.
class ImplVisitorTest : public TreeFixture
{
protected:
    // Included files are found through /work/t, as with -I/work/t.
    void run(const string& headerExtension = "h")
    {
        // With /work/t as the include directory, a base defined in /work/t/b/Types.zeq is expected
        // as <b/TypesI.h>, without the directory in front. The extension ends up in such include
        // lines too, as the test that passes "hpp" checks.
        runVisitor<Morv::ImplVisitor>(string(), headerExtension, vector<string>{"/work/t"});
    }

    // Like parse, but a warning (the deprecation of nonmutating, given for
    // every use) does not fail the test; errors still do.
    void parseWithWarnings(const string& text)
    {
        reset();
        unit = Morv::Unit::create(false, false);
        // The stream has to be set before parse, so that the messages are in diagnostics when the
        // assertions below print them.
        unit->setDiagnosticStream(diagnostics);
        // The parser reads from an unnamed temporary file, so the #line directive gives the text
        // the name of the main file and starts its count at 1. Definitions have to belong to the
        // main file to get samples.
        const string full = string("#line 1 \"") + mainFile + "\"\n" + text;
        // A file from tmpfile disappears when it is closed, so there is nothing to remove
        // afterwards, whatever the outcome.
        FILE* f = tmpfile();
        ASSERT_TRUE(f);
        fputs(full.c_str(), f);
        // After the write the position is at the end of the file. Without going back the parser
        // would see an empty input, and C also demands a repositioning call between writing to a
        // stream and reading from it.
        rewind(f);
        const int status = unit->parse(mainFile, f, false);
        // Closed ahead of the assertions because a failing ASSERT returns from this function at
        // once and would leave the file open.
        fclose(f);
        // A fatal assertion ends this helper but not the test that called it, which still goes on
        // to run. When several failures are reported, the first one is the one to look at.
        ASSERT_EQ(status, 0) << diagnostics.str();
        ASSERT_EQ(unit->errorCount(), 0) << diagnostics.str();
    }
};

TEST_F(ImplVisitorTest, HelloSampleHeaderAndSourceLineByLine)
{
    // The smallest full sample: one operation with a result and one in parameter, compared as a
    // whole so that blank lines and indentation count as well.
    parse("module Demo { interface Hello { string sayHello(int n); }; };");
    run();

    // Further parameters line up behind the opening parenthesis. In the header that is column 35:
    // 4 blanks, 8 for "virtual ", 14 for "::std::string " and 9 for "sayHello(". Renaming the
    // operation or changing its result type moves this number.
    EXPECT_EQ(header, afterPrologue({{0, ""},
                                     {0, "namespace Demo"},
                                     {0, "{"},
                                     {0, ""},
                                     {0, "class HelloI : virtual public Hello"},
                                     {0, "{"},
                                     {0, "public:"},
                                     {0, ""},
                                     {4, "virtual ::std::string sayHello(::Zeq::Int,"},
                                     {35, "const Zeq::Current&);"},
                                     {0, "};"},
                                     {0, ""},
                                     {0, "}"}}));
    // The definition puts the result type on a line of its own, so the column counts from the
    // qualified name alone: "Demo::HelloI::sayHello(" is 23 characters long. Parameter names
    // appear here but not in the header.
    EXPECT_EQ(source, afterPrologue({{0, ""},
                                     {0, "::std::string"},
                                     {0, "Demo::HelloI::sayHello(::Zeq::Int n,"},
                                     {23, "const Zeq::Current& current)"},
                                     {0, "{"},
                                     {4, "return ::std::string();"},
                                     {0, "}"}}));
}

TEST_F(ImplVisitorTest, OperationsInOrderWithOutParametersAndNoParameters)
{
    parse("module M { interface I { void ping(); int add(int a, out string b, out long c); }; };");
    run();

    // Out parameters become plain references and the context stays last. With no other parameters
    // it directly follows the parenthesis, so ping needs no continuation line. One blank line
    // stands before each operation, which is also why there is one after "public:".
    EXPECT_EQ(header, afterPrologue({{0, ""},
                                     {0, "namespace M"},
                                     {0, "{"},
                                     {0, ""},
                                     {0, "class II : virtual public I"},
                                     {0, "{"},
                                     {0, "public:"},
                                     {0, ""},
                                     {4, "virtual void ping(const Zeq::Current&);"},
                                     {0, ""},
                                     {4, "virtual ::Zeq::Int add(::Zeq::Int,"},
                                     {27, "::std::string&,"},
                                     {27, "::Zeq::Long&,"},
                                     {27, "const Zeq::Current&);"},
                                     {0, "};"},
                                     {0, ""},
                                     {0, "}"}}));
    // A void operation gets an empty body without a return. Out parameters are not assigned, so
    // add contains nothing but the return of its default. The column is 11, the length of
    // "M::II::add(".
    EXPECT_EQ(source, afterPrologue({{0, ""},
                                     {0, "void"},
                                     {0, "M::II::ping(const Zeq::Current& current)"},
                                     {0, "{"},
                                     {0, "}"},
                                     {0, ""},
                                     {0, "::Zeq::Int"},
                                     {0, "M::II::add(::Zeq::Int a,"},
                                     {11, "::std::string& b,"},
                                     {11, "::Zeq::Long& c,"},
                                     {11, "const Zeq::Current& current)"},
                                     {0, "{"},
                                     {4, "return 0;"},
                                     {0, "}"}}));
}

// Which definitions get anything written: only modules that hold a class
// definition somewhere inside, and inside them only abstract classes and
// interfaces.
struct OutlineCase
{
    // Becomes the end of the test's name, so it has to be unique within the table and may hold
    // only letters, digits and underscores.
    const char* name;
    const char* text;
    // The full expected text after the prologue, as for source below. An empty string demands that
    // nothing at all is written.
    const char* header;
    const char* source;
};

class ImplOutline : public ImplVisitorTest, public ::testing::WithParamInterface<OutlineCase>
{
};

TEST_P(ImplOutline, WritesOnlyWhatHasASample)
{
    parse(GetParam().text);
    run();
    // These are exact comparisons, so a stray namespace, brace or line feed fails the case just
    // like a missing class.
    EXPECT_EQ(header, GetParam().header);
    EXPECT_EQ(source, GetParam().source);
}

// A concrete class still counts as a class definition, so its module is opened and closed around
// nothing, while a forward declaration does not even give that. One operation is enough to make a
// class abstract and earn it a sample, despite its data member. Without operations the blank line
// after "public:" goes too, and the source stays empty.
const OutlineCase outlineCases[] = {
    {"ModuleWithoutClasses", "module M { struct S { int a; }; sequence<int> L; };", "", ""},
    {"ForwardDeclarationOnly", "module M { interface I; };", "", ""},
    {"ConcreteClassOnly", "module M { class C { int x; }; };", "\n\nnamespace M\n{\n\n}", ""},
    {"ConcreteBaseOfConcreteClass", "module M { class B { int x; }; class C extends B { int y; }; };",
     "\n\nnamespace M\n{\n\n}", ""},
    {"NestedModules", "module A { module B { interface I { void f(); }; }; };",
     "\n\nnamespace A\n{\n\nnamespace B\n{\n\nclass II : virtual public I\n{\npublic:\n\n"
     "    virtual void f(const Zeq::Current&);\n};\n\n}\n\n}",
     "\n\nvoid\nA::B::II::f(const Zeq::Current& current)\n{\n}"},
    {"ClassWithOperationIsAbstract", "module M { class C { int x; void f(); }; };",
     "\n\nnamespace M\n{\n\nclass CI : virtual public C\n{\npublic:\n\n"
     "    virtual void f(const Zeq::Current&);\n};\n\n}",
     "\n\nvoid\nM::CI::f(const Zeq::Current& current)\n{\n}"},
    {"LocalInterfaceStillGetsTheCurrent", "module M { local interface L { void f(); }; };",
     "\n\nnamespace M\n{\n\nclass LI : virtual public L\n{\npublic:\n\n"
     "    virtual void f(const Zeq::Current&);\n};\n\n}",
     "\n\nvoid\nM::LI::f(const Zeq::Current& current)\n{\n}"},
    {"InterfaceWithoutOperations", "module M { interface I {}; };",
     "\n\nnamespace M\n{\n\nclass II : virtual public I\n{\npublic:\n};\n\n}", ""},
};

// The name function replaces the default index, so a failure reads
// Cases/ImplOutline.WritesOnlyWhatHasASample/NestedModules and not just a number.
INSTANTIATE_TEST_SUITE_P(Cases, ImplOutline, ::testing::ValuesIn(outlineCases),
                         [](const ::testing::TestParamInfo<OutlineCase>& info) { return string(info.param.name); });

TEST_F(ImplVisitorTest, BaseFromAnIncludedFileIsIncludedAndDerivedFromItsSample)
{
    // The #line directives make one string act as two files: what follows the first belongs to
    // Other.zeq, and the second switches back to the main file. This stands in for a real include
    // without any file on disk.
    parse("#line 1 \"/work/t/Other.zeq\"\n"
          "module Other { interface Base { void f(); }; };\n"
          "#line 2 \"/work/t/Test.zeq\"\n"
          "module Demo { interface Derived extends ::Other::Base { void g(); }; };\n");
    run();

    // The include line takes the place of the empty first row, and the blank line then follows it.
    // Further bases line up behind "class DerivedI : ", which is 17 characters long.
    EXPECT_EQ(header, afterPrologue({{0, "#include <OtherI.h>"},
                                     {0, ""},
                                     {0, "namespace Demo"},
                                     {0, "{"},
                                     {0, ""},
                                     {0, "class DerivedI : virtual public Derived,"},
                                     {17, "virtual public ::Other::BaseI"},
                                     {0, "{"},
                                     {0, "public:"},
                                     {0, ""},
                                     {4, "virtual void g(const Zeq::Current&);"},
                                     {0, "};"},
                                     {0, ""},
                                     {0, "}"}}));
    // Only own operations: the inherited f is implemented by BaseI.
    EXPECT_EQ(source, "\n\nvoid\nDemo::DerivedI::g(const Zeq::Current& current)\n{\n}");
}

TEST_F(ImplVisitorTest, BaseInTheSameFileIsNotIncludedBecauseItsSampleIsAboveIt)
{
    // The same two modules as in the previous test but without #line directives, so both belong to
    // the main file and both samples land in the same header.
    parse("module Other { interface Base { void f(); }; };\n"
          "module Demo { interface Derived extends ::Other::Base { void g(); }; };\n");
    run();

    EXPECT_EQ(header.find("#include"), string::npos) << header;
    EXPECT_NE(header.find("class BaseI : virtual public Base\n"), string::npos) << header;
    EXPECT_NE(header.find("class DerivedI : virtual public Derived,\n"
                          "                 virtual public ::Other::BaseI\n{"),
              string::npos)
        << header;
    // C++ needs a base class to be complete where a class derives from it, so the order in the
    // header is part of the result. A missing DerivedI would give npos and pass here, which is why
    // the expectation before this one is needed too.
    EXPECT_LT(header.find("class BaseI"), header.find("class DerivedI"));
}

TEST_F(ImplVisitorTest, IncludesAreSortedAndUniqueAndConcreteBasesUseTheServant)
{
    // The input is arranged against the expected order: b/Types.zeq comes before a/Shapes.zeq, and
    // A names Zeta before Alpha. Alpha is a base of both A and B, so its file would show up twice
    // if includes were not merged.
    parse("#line 1 \"/work/t/b/Types.zeq\"\n"
          "module Other { interface Zeta {}; class Plain { int x; }; };\n"
          "#line 2 \"/work/t/Test.zeq\"\n"
          "#line 1 \"/work/t/a/Shapes.zeq\"\n"
          "module Other { interface Alpha {}; };\n"
          "#line 3 \"/work/t/Test.zeq\"\n"
          "module M {\n"
          "  interface A extends ::Other::Zeta, ::Other::Alpha {};\n"
          "  class B extends ::Other::Plain implements ::Other::Alpha {};\n"
          "};\n");
    run();

    // Named after the files that define the bases, not after the bases.
    EXPECT_EQ(header.substr(0, header.find("namespace")), "\n#include <a/ShapesI.h>\n#include <b/TypesI.h>\n\n");
    // Sorting applies to the includes alone. The bases keep the order of the declaration, ZetaI
    // before AlphaI, after the class's own servant.
    EXPECT_NE(header.find("class AI : virtual public A,\n"
                          "           virtual public ::Other::ZetaI,\n"
                          "           virtual public ::Other::AlphaI\n{"),
              string::npos)
        << header;
    // Plain is concrete and has no sample, so there is no PlainI to derive from and its own name
    // is used without the suffix. Alpha is an interface and gets the suffix as usual.
    EXPECT_NE(header.find("class BI : virtual public B,\n"
                          "           virtual public ::Other::Plain,\n"
                          "           virtual public ::Other::AlphaI\n{"),
              string::npos)
        << header;
}

TEST_F(ImplVisitorTest, IncludesOfNestedModulesStandBeforeTheOutermostNamespace)
{
    // Bases from the other file are used at two depths, by X in A and by D in B, so the includes
    // must be gathered from nested modules before the first namespace is opened.
    parse("#line 1 \"/work/t/Other.zeq\"\n"
          "module Other { interface Base {}; interface Extra {}; };\n"
          "#line 2 \"/work/t/Test.zeq\"\n"
          "module A { interface X extends ::Other::Extra {}; module B { interface D extends ::Other::Base {}; }; };\n");
    run();

    // One include serves both classes. Inside a namespace it would declare the contents of
    // OtherI.h in that namespace, where ::Other::BaseI could not be found.
    EXPECT_EQ(header, afterPrologue({{0, "#include <OtherI.h>"},
                                     {0, ""},
                                     {0, "namespace A"},
                                     {0, "{"},
                                     {0, ""},
                                     {0, "class XI : virtual public X,"},
                                     {11, "virtual public ::Other::ExtraI"},
                                     {0, "{"},
                                     {0, "public:"},
                                     {0, "};"},
                                     {0, ""},
                                     {0, "namespace B"},
                                     {0, "{"},
                                     {0, ""},
                                     {0, "class DI : virtual public D,"},
                                     {11, "virtual public ::Other::BaseI"},
                                     {0, "{"},
                                     {0, "public:"},
                                     {0, "};"},
                                     {0, ""},
                                     {0, "}"},
                                     {0, ""},
                                     {0, "}"}}));
}

TEST_F(ImplVisitorTest, CppKeywordsAreEscapedWhereTheyStandAlone)
{
    // Module, interface, operation and both parameters are all named with C++ keywords; "and"
    // counts because it is an alternative spelling of an operator.
    parse("module for { interface switch { int delete(int new, out string and); }; };");
    run();

    // The suffix is added to the plain name, and switchI is no keyword, so it needs no prefix. The
    // base is the bare word and becomes _cpp_switch. The column counts the escaped name: 4 + 8 +
    // 11 for "::Zeq::Int " + 12 for "_cpp_delete(" gives 35.
    EXPECT_EQ(header, afterPrologue({{0, ""},
                                     {0, "namespace _cpp_for"},
                                     {0, "{"},
                                     {0, ""},
                                     {0, "class switchI : virtual public _cpp_switch"},
                                     {0, "{"},
                                     {0, "public:"},
                                     {0, ""},
                                     {4, "virtual ::Zeq::Int _cpp_delete(::Zeq::Int,"},
                                     {35, "::std::string&,"},
                                     {35, "const Zeq::Current&);"},
                                     {0, "};"},
                                     {0, ""},
                                     {0, "}"}}));
    // Each part of the qualified name is escaped by itself, which gives
    // "_cpp_for::switchI::_cpp_delete(" with 31 characters. Parameter names are escaped here as
    // well; the header has none to escape.
    EXPECT_EQ(source, afterPrologue({{0, ""},
                                     {0, "::Zeq::Int"},
                                     {0, "_cpp_for::switchI::_cpp_delete(::Zeq::Int _cpp_new,"},
                                     {31, "::std::string& _cpp_and,"},
                                     {31, "const Zeq::Current& current)"},
                                     {0, "{"},
                                     {4, "return 0;"},
                                     {0, "}"}}));
}

// The sample overrides the servant's function, so it takes the escaped
// name the servant gives an operation named like one of its typedefs.
TEST_F(ImplVisitorTest, OperationNamedLikeAServantTypedefIsEscaped)
{
    parse("module M { interface I { void ProxyType(); }; };");
    run();
    // Both files have to agree on the escaped name, or the definition would have no matching
    // declaration in the class.
    EXPECT_NE(header.find("\n    virtual void _cpp_ProxyType(const Zeq::Current&);\n"), string::npos) << header;
    EXPECT_NE(source.find("\nM::II::_cpp_ProxyType(const Zeq::Current& current)\n"), string::npos) << source;
}

TEST_F(ImplVisitorTest, KeywordBaseInAKeywordModuleIsEscapedInTheBaseLine)
{
    // The two bases differ on purpose: typedef is a concrete class and is used bare, so it is
    // escaped, while template is an interface whose name with the suffix is no longer a keyword.
    // The module name is escaped in both.
    parse("#line 1 \"/work/t/Other.zeq\"\n"
          "module namespace { interface template {}; class typedef { int x; }; };\n"
          "#line 2 \"/work/t/Test.zeq\"\n"
          "module M { class C extends ::namespace::typedef implements ::namespace::template {}; };\n");
    run("hpp");

    EXPECT_NE(header.find("#include <OtherI.hpp>\n"), string::npos) << header;
    EXPECT_NE(header.find("class CI : virtual public C,\n"
                          "           virtual public ::_cpp_namespace::_cpp_typedef,\n"
                          "           virtual public ::_cpp_namespace::templateI\n"),
              string::npos)
        << header;
}

TEST_F(ImplVisitorTest, ParameterNamedCurrentMovesTheContextAside)
{
    // The names differ in the case of one letter only: "current" equals the name the sample gives
    // its context parameter, "Current" does not.
    parse("module M { interface I { void f(string current); void g(int Current); }; };");
    run();

    // Two parameters of one name would not compile, so the context gives way and the user's
    // parameter keeps its name.
    EXPECT_NE(source.find("M::II::f(const ::std::string& current,\n"
                          "         const Zeq::Current& __current)\n{\n}"),
              string::npos)
        << source;
    // Only the exact name clashes; the common case keeps "current".
    EXPECT_NE(source.find("M::II::g(::Zeq::Int Current,\n"
                          "         const Zeq::Current& current)\n{\n}"),
              string::npos)
        << source;
    // The header leaves parameter names out, so the clash cannot arise there and the declaration
    // looks the same as for other names.
    EXPECT_NE(header.find("virtual void f(const ::std::string&,\n"
                          "                   const Zeq::Current&);"),
              string::npos)
        << header;
}

TEST_F(ImplVisitorTest, ConstForCppConstAndNonmutatingButNotForTheMetadataMode)
{
    // The keyword nonmutating draws a deprecation warning, hence the tolerant parse. Operation c
    // carries the same word as metadata, which must not lead to const, and d is the plain case to
    // compare with.
    parseWithWarnings("module M { interface I {\n"
                      "  [\"cpp:const\"] int a();\n"
                      "  nonmutating void b(int x);\n"
                      "  [\"nonmutating\"] idempotent void c();\n"
                      "  void d();\n"
                      "}; };");
    run();

    EXPECT_NE(header.find("    virtual ::Zeq::Int a(const Zeq::Current&) const;\n"), string::npos) << header;
    EXPECT_NE(header.find("    virtual void b(::Zeq::Int,\n"
                          "                   const Zeq::Current&) const;\n"),
              string::npos)
        << header;
    // The closing parenthesis directly followed by the semicolon is what proves that const is
    // absent.
    EXPECT_NE(header.find("    virtual void c(const Zeq::Current&);\n"), string::npos) << header;
    EXPECT_NE(header.find("    virtual void d(const Zeq::Current&);\n"), string::npos) << header;

    // A const member function is a different function from the one without const, so the
    // definitions must repeat exactly what the header declares.
    EXPECT_NE(source.find("M::II::a(const Zeq::Current& current) const\n{"), string::npos) << source;
    EXPECT_NE(source.find("M::II::b(::Zeq::Int x,\n"
                          "         const Zeq::Current& current) const\n{"),
              string::npos)
        << source;
    EXPECT_NE(source.find("M::II::c(const Zeq::Current& current)\n{"), string::npos) << source;
    EXPECT_NE(source.find("M::II::d(const Zeq::Current& current)\n{"), string::npos) << source;
}

TEST_F(ImplVisitorTest, WideStringsOnlyInTheMarkedClass)
{
    // The marked interface comes first, so a setting that was not put back after it would show up
    // in N.
    parse("module M {\n"
          "  [\"cpp:type:wstring\"] interface W { string get(string s); };\n"
          "  interface N { string get(string s); };\n"
          "};");
    run();

    // The metadata changes the result type, the parameter type and the default value together; if
    // one of them were missed, the types in the definition would not fit.
    EXPECT_EQ(source, afterPrologue({{0, ""},
                                     {0, "::Zeq::Wstring"},
                                     {0, "M::WI::get(const ::Zeq::Wstring& s,"},
                                     {11, "const Zeq::Current& current)"},
                                     {0, "{"},
                                     {4, "return ::Zeq::Wstring();"},
                                     {0, "}"},
                                     {0, ""},
                                     {0, "::std::string"},
                                     {0, "M::NI::get(const ::std::string& s,"},
                                     {11, "const Zeq::Current& current)"},
                                     {0, "{"},
                                     {4, "return ::std::string();"},
                                     {0, "}"}}));
    EXPECT_NE(header.find("    virtual ::Zeq::Wstring get(const ::Zeq::Wstring&,\n"), string::npos) << header;
    EXPECT_NE(header.find("    virtual ::std::string get(const ::std::string&,\n"), string::npos) << header;
}

TEST_F(ImplVisitorTest, WideStringModuleWithANarrowClassAndTheNextModuleNarrowAgain)
{
    // Three levels are checked at once: the class setting wins over that of its module, W after it
    // falls back to the module's wide strings, and module B starts narrow again.
    parse("[\"cpp:type:wstring\"] module A {\n"
          "  [\"cpp:type:string\"] interface N { string f(); };\n"
          "  interface W { string f(); };\n"
          "};\n"
          "module B { interface P { string f(); }; };");
    run();

    EXPECT_NE(source.find("::std::string\nA::NI::f(const Zeq::Current& current)\n{\n    return ::std::string();"),
              string::npos)
        << source;
    EXPECT_NE(source.find("::Zeq::Wstring\nA::WI::f(const Zeq::Current& current)\n{\n    return ::Zeq::Wstring();"),
              string::npos)
        << source;
    EXPECT_NE(source.find("::std::string\nB::PI::f(const Zeq::Current& current)\n{\n    return ::std::string();"),
              string::npos)
        << source;
}

// The default result of every kind of result type, with the declared type
// of the definition that returns it.
struct ReturnCase
{
    const char* name;
    const char* operation;
    // The result type as the definition spells it, fully scoped for types from the module.
    const char* declared;
    const char* statement;
};

class ImplDefaultReturn : public ImplVisitorTest, public ::testing::WithParamInterface<ReturnCase>
{
};

TEST_P(ImplDefaultReturn, ReturnsTheDefaultOfTheResultType)
{
    parse(string("module M {\n"
                 "  struct S { int a; };\n"
                 "  enum E { red, green };\n"
                 "  enum K { \\bool, other };\n"
                 "  sequence<int> Seq;\n"
                 "  dictionary<string, int> Dict;\n"
                 "  class C;\n"
                 "  interface P;\n"
                 "  local interface I { ") +
          GetParam().operation + " };\n};");
    run();

    // For the Enum case this gives two line feeds, then the lines "::M::E", "M::II::op(const
    // Zeq::Current& current)", "{", "    return ::M::red;" and "}".
    const string expected = string("\n\n") + GetParam().declared + "\nM::II::op(const Zeq::Current& current)\n{\n    " +
                            GetParam().statement + "\n}";
    EXPECT_EQ(source, expected);
}

// Integers, proxies and class pointers share the literal 0, and floating types take 0.0. Structs,
// strings and containers return a default-constructed temporary of the declared type, so a custom
// container type appears unchanged in both places. An enum returns its first enumerator, scoped by
// the module and not by the enum.
const ReturnCase returnCases[] = {
    {"Bool", "bool op();", "bool", "return false;"},
    {"Float", "float op();", "::Zeq::Float", "return 0.0;"},
    {"Double", "double op();", "::Zeq::Double", "return 0.0;"},
    {"String", "string op();", "::std::string", "return ::std::string();"},
    {"WideStringByOperationMetadata", "[\"cpp:type:wstring\"] string op();", "::Zeq::Wstring",
     "return ::Zeq::Wstring();"},
    {"Byte", "byte op();", "::Zeq::Byte", "return 0;"},
    {"Short", "short op();", "::Zeq::Short", "return 0;"},
    {"Int", "int op();", "::Zeq::Int", "return 0;"},
    {"Long", "long op();", "::Zeq::Long", "return 0;"},
    {"Object", "Object op();", "::Zeq::ObjectPtr", "return 0;"},
    {"ObjectProxy", "Object* op();", "::Zeq::ObjectPrx", "return 0;"},
    {"LocalObject", "LocalObject op();", "::Zeq::LocalObjectPtr", "return 0;"},
    {"Proxy", "P* op();", "::M::PPrx", "return 0;"},
    {"Class", "C op();", "::M::CPtr", "return 0;"},
    {"Struct", "S op();", "::M::S", "return ::M::S();"},
    {"Enum", "E op();", "::M::E", "return ::M::red;"},
    {"EnumWithKeywordEnumerator", "K op();", "::M::K", "return ::M::_cpp_bool;"},
    {"Sequence", "Seq op();", "::M::Seq", "return ::M::Seq();"},
    {"SequenceWithCustomType", "[\"cpp:type:std::list< ::Zeq::Int>\"] Seq op();", "std::list< ::Zeq::Int>",
     "return std::list< ::Zeq::Int>();"},
    // The array form is a view for in parameters; the result is still the
    // sequence, and so is its default.
    {"SequenceWithArrayMetadata", "[\"ami\", \"cpp:array\"] Seq op();", "::M::Seq", "return ::M::Seq();"},
    {"Dictionary", "Dict op();", "::M::Dict", "return ::M::Dict();"},
};

INSTANTIATE_TEST_SUITE_P(Kinds, ImplDefaultReturn, ::testing::ValuesIn(returnCases),
                         [](const ::testing::TestParamInfo<ReturnCase>& info) { return string(info.param.name); });

TEST_F(ImplVisitorTest, OnlyTheMainFileGetsSamples)
{
    // The last directive returns to the main file, which then defines nothing. The interface in
    // Other.zeq would get a sample if it stood in the main file, so empty output shows that the
    // file decides.
    parse("#line 1 \"/work/t/Other.zeq\"\n"
          "module Other { interface Base { void f(); }; };\n"
          "#line 2 \"/work/t/Test.zeq\"\n");
    run();
    EXPECT_EQ(header, "");
    EXPECT_EQ(source, "");
}

} // namespace
