// The upCast conversions and the handle typedefs with the proxy reading
// function: whole texts for a realistic file, forward declarations alone,
// local classes, files without classes and names that are C++ keywords.

#include "gen/HandleVisitor.h"
#include "common/TreeFixture.h"

#include <initializer_list>
#include <string>

using namespace MorvTest;
using namespace std;

namespace
{

// Adds nothing to TreeFixture; it only gives these tests a suite name. The tests lean on the
// inherited steps in a fixed order: parse builds the tree from the text, then runVisitor runs one
// visitor over it, and only after that do header and source hold the text to compare.
class HandleVisitorTest : public TreeFixture
{
};

// A module with a defined class, a forward-declared interface and a
// nested module; a module without classes; the export symbol.
const char* const realistic = "module M\n"
                              "{\n"
                              "    interface Printer;\n"
                              "    class Hello { string greeting; };\n"
                              "    module N { interface Job { void run(); }; };\n"
                              "};\n"
                              "module O { struct S { int a; }; };\n";

// Compares whole texts, so blank lines, braces and order are checked too. The three classes come
// out in the order of the input: Printer, Hello, then Job from the nested module. All of them
// share the one flat namespace ZeqInternal, whatever module they come from, and module O adds
// nothing because it holds just a struct.
TEST_F(HandleVisitorTest, ZeqInternalWholeTexts)
{
    parse(realistic);
    // The blank at the end of the export symbol belongs to the argument: the symbol is put
    // directly before the return type, giving "API ::Zeq::Object*". It appears in the header
    // declarations only, not in the source definitions.
    runVisitor<Morv::ZeqInternalVisitor>(string("API "));
    // Each class gives a pair of overloads, one taking the object type and one taking the type of
    // the same scoped name under ::ZeqProxy. The parameters need full names because the functions
    // stand outside the classes' modules.
    EXPECT_EQ(header, lines({
                          "",
                          "",
                          "namespace ZeqInternal",
                          "{",
                          "",
                          "API ::Zeq::Object* upCast(::M::Printer*);",
                          "API ::ZeqProxy::Zeq::Object* upCast(::ZeqProxy::M::Printer*);",
                          "",
                          "API ::Zeq::Object* upCast(::M::Hello*);",
                          "API ::ZeqProxy::Zeq::Object* upCast(::ZeqProxy::M::Hello*);",
                          "",
                          "API ::Zeq::Object* upCast(::M::N::Job*);",
                          "API ::ZeqProxy::Zeq::Object* upCast(::ZeqProxy::M::N::Job*);",
                          "",
                          "}",
                      }));
    // Only definitions get the conversions defined; the forward-declared
    // interface is defined in some other file.
    EXPECT_EQ(source, lines({
                          "",
                          "",
                          "::Zeq::Object* ZeqInternal::upCast(::M::Hello* p) { return p; }",
                          "::ZeqProxy::Zeq::Object* ZeqInternal::upCast(::ZeqProxy::M::Hello* p) { return p; }",
                          "",
                          "::Zeq::Object* ZeqInternal::upCast(::M::N::Job* p) { return p; }",
                          "::ZeqProxy::Zeq::Object* ZeqInternal::upCast(::ZeqProxy::M::N::Job* p) { return p; }",
                      }));
}

// Here the output follows the modules instead: N is opened inside M, after M's own classes, and
// both are closed at the end. Module O has no class, so its namespace is not opened at all.
TEST_F(HandleVisitorTest, HandlesWholeTexts)
{
    parse(realistic);
    runVisitor<Morv::HandleVisitor>(string("API "));
    // The blank in "Handle< ::M::Printer" matters: without it, older C++ reads "<:" as the digraph
    // for "[" and the typedef does not compile. The typedefs come before the functions because
    // __read and its declaration use the Prx name unqualified, which works inside the namespace.
    // The source stands outside any namespace and so spells out "M::__read" and "::M::HelloPrx".
    EXPECT_EQ(header, lines({
                          "",
                          "",
                          "namespace M",
                          "{",
                          "",
                          "typedef ::ZeqInternal::Handle< ::M::Printer> PrinterPtr;",
                          "typedef ::ZeqInternal::ProxyHandle< ::ZeqProxy::M::Printer> PrinterPrx;",
                          "",
                          "API void __read(::ZeqInternal::BasicStream*, PrinterPrx&);",
                          "API void __patch__PrinterPtr(void*, ::Zeq::ObjectPtr&);",
                          "",
                          "typedef ::ZeqInternal::Handle< ::M::Hello> HelloPtr;",
                          "typedef ::ZeqInternal::ProxyHandle< ::ZeqProxy::M::Hello> HelloPrx;",
                          "",
                          "API void __read(::ZeqInternal::BasicStream*, HelloPrx&);",
                          "API void __patch__HelloPtr(void*, ::Zeq::ObjectPtr&);",
                          "",
                          "namespace N",
                          "{",
                          "",
                          "typedef ::ZeqInternal::Handle< ::M::N::Job> JobPtr;",
                          "typedef ::ZeqInternal::ProxyHandle< ::ZeqProxy::M::N::Job> JobPrx;",
                          "",
                          "API void __read(::ZeqInternal::BasicStream*, JobPrx&);",
                          "API void __patch__JobPtr(void*, ::Zeq::ObjectPtr&);",
                          "",
                          "}",
                          "",
                          "}",
                      }));
    // A null proxy reads as a null handle; any other is copied into a new
    // proxy of the declared type, unchecked.
    EXPECT_EQ(source, lines({
                          "",
                          "",
                          "void",
                          "M::__read(::ZeqInternal::BasicStream* __is, ::M::HelloPrx& v)",
                          "{",
                          "    ::Zeq::ObjectPrx proxy;",
                          "    __is->read(proxy);",
                          "    if(!proxy)",
                          "    {",
                          "        v = 0;",
                          "    }",
                          "    else",
                          "    {",
                          "        v = new ::ZeqProxy::M::Hello;",
                          "        v->__copyFrom(proxy);",
                          "    }",
                          "}",
                          "",
                          "void",
                          "M::N::__read(::ZeqInternal::BasicStream* __is, ::M::N::JobPrx& v)",
                          "{",
                          "    ::Zeq::ObjectPrx proxy;",
                          "    __is->read(proxy);",
                          "    if(!proxy)",
                          "    {",
                          "        v = 0;",
                          "    }",
                          "    else",
                          "    {",
                          "        v = new ::ZeqProxy::M::N::Job;",
                          "        v->__copyFrom(proxy);",
                          "    }",
                          "}",
                      }));
}

TEST_F(HandleVisitorTest, ForwardDeclarationOnly)
{
    // An interface that is declared but not defined here: declarations can be written from the
    // name alone, definitions cannot.
    parse("module M { interface I; };");
    // With an empty export symbol the declarations start at the return type, with no stray blank
    // in front.
    runVisitor<Morv::ZeqInternalVisitor>(string());
    EXPECT_EQ(header, lines({"", "", "namespace ZeqInternal", "{", "", "::Zeq::Object* upCast(::M::I*);",
                             "::ZeqProxy::Zeq::Object* upCast(::ZeqProxy::M::I*);", "", "}"}));
    // The source is empty to the last character; even the two leading line feeds of the other
    // expected texts are left out when there is nothing to define.
    EXPECT_EQ(source, "");
    // Runs on the tree parsed above, without a second parse. The whole-text comparison that
    // follows holds only if runVisitor starts with fresh texts, so none of the upCast output may
    // remain in header.
    runVisitor<Morv::HandleVisitor>(string());
    EXPECT_EQ(header, lines({"", "", "namespace M", "{", "", "typedef ::ZeqInternal::Handle< ::M::I> IPtr;",
                             "typedef ::ZeqInternal::ProxyHandle< ::ZeqProxy::M::I> IPrx;", "",
                             "void __read(::ZeqInternal::BasicStream*, IPrx&);",
                             "void __patch__IPtr(void*, ::Zeq::ObjectPtr&);", "", "}"}));
    EXPECT_EQ(source, "");
}

// A struct, an exception and a sequence are definitions, but none is a class. Both visitors must
// therefore leave out the surrounding namespace as well, not write an empty one.
TEST_F(HandleVisitorTest, NoClassDeclarationsWriteNothing)
{
    parse("module M { struct S { int a; }; exception E {}; sequence<int> Seq; };");
    runVisitor<Morv::ZeqInternalVisitor>(string());
    EXPECT_EQ(header, "");
    EXPECT_EQ(source, "");
    runVisitor<Morv::HandleVisitor>(string());
    EXPECT_EQ(header, "");
    EXPECT_EQ(source, "");
}

// A local class has handles and upCast declarations like any other. Its
// proxy class is never defined (a local object is not reached through a
// proxy), so the source neither converts nor creates its proxies.
TEST_F(HandleVisitorTest, LocalClasses)
{
    // Module A holds a local interface alone, while B mixes an ordinary one with a local one. So
    // the tests below see both a module that has no reading function to define and a module where
    // just some of the classes have one.
    parse("module A { local interface L {}; };\n"
          "module B { interface I {}; local interface K {}; };");
    runVisitor<Morv::ZeqInternalVisitor>(string());
    // The header declares both conversions even for the local class. The line feed at the start of
    // the searched text ties the match to the beginning of a line, and streaming header shows the
    // whole text when the search fails.
    EXPECT_NE(header.find("\n::Zeq::Object* upCast(::A::L*);\n::ZeqProxy::Zeq::Object* upCast(::ZeqProxy::A::L*);"),
              string::npos)
        << header;
    EXPECT_EQ(source, lines({
                          "",
                          "",
                          "::Zeq::Object* ZeqInternal::upCast(::A::L* p) { return p; }",
                          "",
                          "::Zeq::Object* ZeqInternal::upCast(::B::I* p) { return p; }",
                          "::ZeqProxy::Zeq::Object* ZeqInternal::upCast(::ZeqProxy::B::I* p) { return p; }",
                          "",
                          "::Zeq::Object* ZeqInternal::upCast(::B::K* p) { return p; }",
                      }));

    runVisitor<Morv::HandleVisitor>(string());
    // The match runs up to the closing brace, so it also shows that LPtr, LPrx and the two
    // functions are all that namespace A contains.
    EXPECT_NE(header.find("\nnamespace A\n{\n\ntypedef ::ZeqInternal::Handle< ::A::L> LPtr;\n"
                          "typedef ::ZeqInternal::ProxyHandle< ::ZeqProxy::A::L> LPrx;\n\n"
                          "void __read(::ZeqInternal::BasicStream*, LPrx&);\n"
                          "void __patch__LPtr(void*, ::Zeq::ObjectPtr&);\n\n}"),
              string::npos)
        << header;
    EXPECT_EQ(source.find("A::__read"), string::npos) << source;
    EXPECT_NE(source.find("\nB::__read(::ZeqInternal::BasicStream* __is, ::B::IPrx& v)\n"), string::npos) << source;
    EXPECT_EQ(source.find("::B::KPrx& v"), string::npos) << source;
}

// The classes' own names are escaped; the handle names are built from the
// name as written plus the suffix, as the type names spell them.
TEST_F(HandleVisitorTest, KeywordNames)
{
    // Both names are legal in the parsed language but reserved in C++, so the module and the class
    // must each be escaped on their own.
    parse("module namespace { class delete {}; };");
    runVisitor<Morv::ZeqInternalVisitor>(string());
    // The prefix goes on each part of the scoped name, not on the name as a whole:
    // ::namespace::delete becomes ::_cpp_namespace::_cpp_delete. ZeqProxy is no keyword and stays
    // as it is.
    EXPECT_NE(header.find("\n::Zeq::Object* upCast(::_cpp_namespace::_cpp_delete*);\n"
                          "::ZeqProxy::Zeq::Object* upCast(::ZeqProxy::_cpp_namespace::_cpp_delete*);"),
              string::npos)
        << header;
    EXPECT_NE(source.find("\n::Zeq::Object* ZeqInternal::upCast(::_cpp_namespace::_cpp_delete* p) { return p; }\n"
                          "::ZeqProxy::Zeq::Object* ZeqInternal::upCast(::ZeqProxy::_cpp_namespace::_cpp_delete* p) "
                          "{ return p; }"),
              string::npos)
        << source;

    runVisitor<Morv::HandleVisitor>(string());
    // Both forms meet in one typedef: the template argument names the class and is escaped, while
    // "delete" plus "Ptr" is no longer a keyword. Escaping before adding the suffix would give
    // _cpp_deletePtr and break code that uses the handle.
    EXPECT_NE(header.find("\nnamespace _cpp_namespace\n{\n\n"
                          "typedef ::ZeqInternal::Handle< ::_cpp_namespace::_cpp_delete> deletePtr;\n"
                          "typedef ::ZeqInternal::ProxyHandle< ::ZeqProxy::_cpp_namespace::_cpp_delete> deletePrx;\n\n"
                          "void __read(::ZeqInternal::BasicStream*, deletePrx&);\n"
                          "void __patch__deletePtr(void*, ::Zeq::ObjectPtr&);"),
              string::npos)
        << header;
    // The parameter type mixes the two rules: the module part is escaped, the handle name
    // deletePrx is not.
    EXPECT_NE(
        source.find("\n_cpp_namespace::__read(::ZeqInternal::BasicStream* __is, ::_cpp_namespace::deletePrx& v)\n"),
        string::npos)
        << source;
    // The object created is of the proxy class itself, so here the escaped class name is needed
    // and not the handle name. The eight blanks place the line in the else branch.
    EXPECT_NE(source.find("        v = new ::ZeqProxy::_cpp_namespace::_cpp_delete;\n"), string::npos) << source;
}

} // namespace
