// The proxy forward declarations and the proxy classes: which files and
// modules get them, the layout of a whole proxy, and the parts of each stub
// that depend on the operation (parameters, results, exceptions, mode,
// asynchronous variants, escaped names).

#include "gen/ProxyVisitor.h"
#include "common/TreeFixture.h"

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

using namespace MorvTest;
using namespace std;

namespace
{

// Adds nothing to TreeFixture, which supplies parse, runVisitor and the header and source strings
// that the checks read. It gives the parameterised suite below a fixture to build on.
class ProxyDeclVisitorTest : public TreeFixture
{
};

// One row of the forward-declaration table. There is no field for the source text, because the
// test expects it to be empty for every row.
struct DeclCase
{
    // Becomes the last part of the test name, so it must be unique within the table and hold only
    // letters, digits and underscores; GoogleTest rejects other names when it registers the tests.
    const char* name;
    const char* input;
    // The complete expected header, not a fragment. An empty string means that nothing at all may
    // be written, not even the ZeqProxy namespace around the modules.
    string header;
};

// The fixture does not derive from TestWithParam, so WithParamInterface is mixed in to make
// GetParam available next to the members of TreeFixture.
class ProxyDeclCases : public ProxyDeclVisitorTest, public ::testing::WithParamInterface<DeclCase>
{
};

// Each row goes through the parser and then through ProxyDeclVisitor alone, so the header holds
// nothing from ProxyVisitor and can be compared as a whole.
TEST_P(ProxyDeclCases, ForwardDeclarations)
{
    parse(GetParam().input);
    // The export symbol is given on purpose although no expected header contains it: a forward
    // declaration that carried "EXP " would break the comparison.
    runVisitor<Morv::ProxyDeclVisitor>(string("EXP "));
    EXPECT_EQ(header, GetParam().header);
    // Forward declarations belong to the header only, so even a blank line in the source counts as
    // a failure.
    EXPECT_EQ(source, "");
}

const DeclCase declCases[] = {
    {"NoClassAnywhere", "module M { struct S { int a; }; sequence<int> Seq; };", ""},
    // Modules without any class declaration are skipped, nested ones are
    // opened inside their parents, forward declarations count.
    {"NestedModulesAndForwardDeclarations",
     "module A { struct S { int a; }; };\n"
     "module M { interface I; module N { class C {}; }; module O { struct T { int b; }; }; interface J {}; };",
     lines({"",
            "",
            "namespace ZeqProxy",
            "{",
            "",
            "namespace M",
            "{",
            "",
            "class I;",
            "",
            "namespace N",
            "{",
            "",
            "class C;",
            "",
            "}",
            "",
            "class J;",
            "",
            "}",
            "",
            "}"})},
    // The handles and upCasts name the proxy of a local class too, so it
    // needs its forward declaration even where no non-local class exists.
    {"OnlyLocalClasses", "module M { local interface L {}; local class K {}; };",
     lines({"", "", "namespace ZeqProxy", "{", "", "namespace M", "{", "", "class L;", "", "class K;", "", "}", "",
            "}"})},
    // A forward declaration followed by the definition is one declaration.
    {"DeclaredThenDefined", "module M { interface I; interface I {}; };",
     lines({"", "", "namespace ZeqProxy", "{", "", "namespace M", "{", "", "class I;", "", "}", "", "}"})},
    {"KeywordNames", "module namespace { interface delete; };",
     lines({"", "", "namespace ZeqProxy", "{", "", "namespace _cpp_namespace", "{", "", "class _cpp_delete;", "", "}",
            "", "}"})},
};

// The lambda takes the test name from the row. Without it GoogleTest would number the tests, and
// inserting a row would shift the names of those after it.
INSTANTIATE_TEST_SUITE_P(ProxyDeclFiles, ProxyDeclCases, ::testing::ValuesIn(declCases),
                         [](const ::testing::TestParamInfo<DeclCase>& i) { return string(i.param.name); });

// Offers two ways to reach a tree. Tests with clean input call generate, which parses and runs the
// visitor in one step; tests whose input draws a warning or an error call parseWithDiagnostics,
// check its status and then run the visitor themselves.
class ProxyVisitorTest : public TreeFixture
{
protected:
    // Leaves the output in header and source. The symbol is passed with its own trailing space, as
    // in "HELLO_API ", since the expected declarations show exactly one space between it and the
    // return type. The default is no symbol, which keeps the fragments in most tests short.
    void generate(const string& text, const string& exportSymbol = string())
    {
        parse(text);
        runVisitor<Morv::ProxyVisitor>(exportSymbol);
    }

    // Like parse, but lets diagnostics through: the nonmutating keyword
    // always draws a deprecation warning, and a tree with a duplicate in a
    // throws clause is still made after the error. The parse status is
    // returned; the diagnostics stay in diagnostics.
    int parseWithDiagnostics(const string& text)
    {
        reset();
        unit = Morv::Unit::create(false, false);
        // The stream has to be set before the parse, or the messages the tests look for would not
        // reach diagnostics.
        unit->setDiagnosticStream(diagnostics);
        const string full = string("#line 1 \"") + mainFile + "\"\n" + text;
        // The parser reads from a FILE, so the text goes through a temporary one, which the C
        // library removes when it is closed.
        FILE* f = tmpfile();
        if (!f)
        {
            // The ASSERT macros return without a value and cannot be used in a function that
            // returns int. The failure is recorded here instead, and -1 differs from both statuses
            // the callers expect, 0 and 1.
            ADD_FAILURE() << "no temporary file";
            return -1;
        }
        fputs(full.c_str(), f);
        // Writing leaves the position at the end, where the parser would find no input. C also
        // demands a repositioning or a flush between writing to a stream and reading from it.
        rewind(f);
        // The callers see 0 when there are only warnings and 1 after one error. The status is kept
        // in a variable so that the file can be closed before returning.
        const int status = unit->parse(mainFile, f, false);
        fclose(f);
        return status;
    }
};

// A whole proxy checked line by line: class head, both public stubs and the
// private call per operation, the asynchronous declarations, the factory
// operations with their guards, zeq_staticId and __newInstance, and in the
// source the complete call with marshalling, exception mapping and retry.
TEST_F(ProxyVisitorTest, WholeInterface)
{
    generate("module M\n"
             "{\n"
             "    exception E1 { string reason; };\n"
             "    exception E2 extends E1 {};\n"
             "    interface Hello\n"
             "    {\n"
             "        [\"ami\"] string sayHello(int delay, out bool done) throws E1, E2;\n"
             "        idempotent void shutdown();\n"
             "    };\n"
             "};\n",
             "HELLO_API ");

    const string expectedHeader = lines({
        "",
        "",
        "namespace ZeqProxy",
        "{",
        "",
        "namespace M",
        "{",
        "",
        "class HELLO_API Hello : virtual public ::ZeqProxy::Zeq::Object",
        "{",
        "public:",
        "",
        "    ::std::string sayHello(::Zeq::Int delay, bool& done)",
        "    {",
        "        return sayHello(delay, done, 0);",
        "    }",
        "    ::std::string sayHello(::Zeq::Int delay, bool& done, const ::Zeq::Context& __ctx)",
        "    {",
        "        return sayHello(delay, done, &__ctx);",
        "    }",
        "    ",
        "private:",
        "",
        "    ::std::string sayHello(::Zeq::Int, bool&, const ::Zeq::Context*);",
        "    ",
        "public:",
        "    #ifdef ZEQE_HAS_AMI",
        "    bool sayHello_async(const ::M::AMI_Hello_sayHelloPtr&, ::Zeq::Int);",
        "    bool sayHello_async(const ::M::AMI_Hello_sayHelloPtr&, ::Zeq::Int, const ::Zeq::Context&);",
        "    #endif",
        "",
        "    void shutdown()",
        "    {",
        "        shutdown(0);",
        "    }",
        "    void shutdown(const ::Zeq::Context& __ctx)",
        "    {",
        "        shutdown(&__ctx);",
        "    }",
        "    ",
        "private:",
        "",
        "    void shutdown(const ::Zeq::Context*);",
        "    ",
        "public:",
        "    ",
        "    ::ZeqInternal::ProxyHandle<Hello> zeq_context(const ::Zeq::Context& __context) const",
        "    {",
        "        return dynamic_cast<Hello*>(::ZeqProxy::Zeq::Object::zeq_context(__context).get());",
        "    }",
        "    ",
        "    ::ZeqInternal::ProxyHandle<Hello> zeq_secure(bool __secure) const",
        "    {",
        "        return dynamic_cast<Hello*>(::ZeqProxy::Zeq::Object::zeq_secure(__secure).get());",
        "    }",
        "    ",
        "#ifdef ZEQE_HAS_ROUTER",
        "    ::ZeqInternal::ProxyHandle<Hello> zeq_router(const ::Zeq::RouterPrx& __router) const",
        "    {",
        "        return dynamic_cast<Hello*>(::ZeqProxy::Zeq::Object::zeq_router(__router).get());",
        "    }",
        "#endif // ZEQE_HAS_ROUTER",
        "    ",
        "#ifdef ZEQE_HAS_LOCATOR",
        "    ::ZeqInternal::ProxyHandle<Hello> zeq_locator(const ::Zeq::LocatorPrx& __locator) const",
        "    {",
        "        return dynamic_cast<Hello*>(::ZeqProxy::Zeq::Object::zeq_locator(__locator).get());",
        "    }",
        "    ",
        "    ::ZeqInternal::ProxyHandle<Hello> zeq_adapterId(const std::string& __id) const",
        "    {",
        "        return dynamic_cast<Hello*>(::ZeqProxy::Zeq::Object::zeq_adapterId(__id).get());",
        "    }",
        "#endif // ZEQE_HAS_LOCATOR",
        "    ",
        "    ::ZeqInternal::ProxyHandle<Hello> zeq_twoway() const",
        "    {",
        "        return dynamic_cast<Hello*>(::ZeqProxy::Zeq::Object::zeq_twoway().get());",
        "    }",
        "    ",
        "    ::ZeqInternal::ProxyHandle<Hello> zeq_oneway() const",
        "    {",
        "        return dynamic_cast<Hello*>(::ZeqProxy::Zeq::Object::zeq_oneway().get());",
        "    }",
        "    ",
        "    ::ZeqInternal::ProxyHandle<Hello> zeq_batchOneway() const",
        "    {",
        "        return dynamic_cast<Hello*>(::ZeqProxy::Zeq::Object::zeq_batchOneway().get());",
        "    }",
        "    ",
        "    ::ZeqInternal::ProxyHandle<Hello> zeq_datagram() const",
        "    {",
        "        return dynamic_cast<Hello*>(::ZeqProxy::Zeq::Object::zeq_datagram().get());",
        "    }",
        "    ",
        "    ::ZeqInternal::ProxyHandle<Hello> zeq_batchDatagram() const",
        "    {",
        "        return dynamic_cast<Hello*>(::ZeqProxy::Zeq::Object::zeq_batchDatagram().get());",
        "    }",
        "    ",
        "    ::ZeqInternal::ProxyHandle<Hello> zeq_timeout(int __timeout) const",
        "    {",
        "        return dynamic_cast<Hello*>(::ZeqProxy::Zeq::Object::zeq_timeout(__timeout).get());",
        "    }",
        "    ",
        "    static const ::std::string& zeq_staticId();",
        "    ",
        "private:",
        "    ",
        "    virtual ::ZeqProxy::Zeq::Object* __newInstance() const;",
        "};",
        "",
        "}",
        "",
        "}",
    });

    const string expectedSource = lines({
        "",
        "",
        "::std::string",
        "ZeqProxy::M::Hello::sayHello(::Zeq::Int delay, bool& done, const ::Zeq::Context* __ctx)",
        "{",
        "    int __cnt = 0;",
        "    while(true)",
        "    {",
        "        ::ZeqInternal::RequestHandlerPtr __handler;",
        "        try",
        "        {",
        "            __checkTwowayOnly(__M__Hello__sayHello_name);",
        "            __handler = __getRequestHandler();",
        "            ::ZeqInternal::Outgoing __outS(__handler.get(), _reference.get(), __M__Hello__sayHello_name, "
        "::Zeq::Normal, __ctx);",
        "            try",
        "            {",
        "                ::ZeqInternal::BasicStream* __os = __outS.os();",
        "                __os->write(delay);",
        "            }",
        "            catch(const ::Zeq::LocalException& __ex)",
        "            {",
        "                __outS.abort(__ex);",
        "            }",
        "            bool __ok = __outS.invoke();",
        "            try",
        "            {",
        "                if(!__ok)",
        "                {",
        "                    try",
        "                    {",
        "                        __outS.is()->throwException();",
        "                    }",
        "                    catch(const ::M::E2&)",
        "                    {",
        "                        throw;",
        "                    }",
        "                    catch(const ::M::E1&)",
        "                    {",
        "                        throw;",
        "                    }",
        "                    catch(const ::Zeq::UserException& __ex)",
        "                    {",
        "                        ::Zeq::UnknownUserException __uex(__FILE__, __LINE__);",
        "                        __uex.unknown = __ex.zeq_name();",
        "                        throw __uex;",
        "                    }",
        "                }",
        "                ::std::string __ret;",
        "                ::ZeqInternal::BasicStream* __is = __outS.is();",
        "                __is->read(done);",
        "                __is->read(__ret);",
        "                return __ret;",
        "            }",
        "            catch(const ::Zeq::LocalException& __ex)",
        "            {",
        "                throw ::ZeqInternal::LocalExceptionWrapper(__ex, false);",
        "            }",
        "#if defined(_MSC_VER) && defined(_M_ARM) // ARM bug.",
        "            catch(...)",
        "            {",
        "                throw;",
        "            }",
        "#endif",
        "        }",
        "        catch(const ::ZeqInternal::LocalExceptionWrapper& __ex)",
        "        {",
        "            __handleExceptionWrapper(__handler, __ex);",
        "        }",
        "        catch(const ::Zeq::LocalException& __ex)",
        "        {",
        "            __handleException(__handler, __ex, __cnt);",
        "        }",
        "#if defined(_MSC_VER) && defined(_M_ARM) // ARM bug.",
        "        catch(...)",
        "        {",
        "            throw;",
        "        }",
        "#endif",
        "    }",
        "}",
        "#ifdef ZEQE_HAS_AMI",
        "",
        "bool",
        "ZeqProxy::M::Hello::sayHello_async(const ::M::AMI_Hello_sayHelloPtr& __cb, ::Zeq::Int delay)",
        "{",
        "    return __cb->__invoke(this, delay, 0);",
        "}",
        "",
        "bool",
        "ZeqProxy::M::Hello::sayHello_async(const ::M::AMI_Hello_sayHelloPtr& __cb, ::Zeq::Int delay, const "
        "::Zeq::Context& __ctx)",
        "{",
        "    return __cb->__invoke(this, delay, &__ctx);",
        "}",
        "#endif",
        "",
        "void",
        "ZeqProxy::M::Hello::shutdown(const ::Zeq::Context* __ctx)",
        "{",
        "    int __cnt = 0;",
        "    while(true)",
        "    {",
        "        ::ZeqInternal::RequestHandlerPtr __handler;",
        "        try",
        "        {",
        "            __handler = __getRequestHandler();",
        "            ::ZeqInternal::Outgoing __outS(__handler.get(), _reference.get(), __M__Hello__shutdown_name, "
        "::Zeq::Idempotent, __ctx);",
        "            bool __ok = __outS.invoke();",
        "            try",
        "            {",
        "                if(!__ok)",
        "                {",
        "                    __outS.is()->throwUnknownUserException();",
        "                }",
        "            }",
        "            catch(const ::Zeq::LocalException& __ex)",
        "            {",
        "                throw ::ZeqInternal::LocalExceptionWrapper(__ex, false);",
        "            }",
        "#if defined(_MSC_VER) && defined(_M_ARM) // ARM bug.",
        "            catch(...)",
        "            {",
        "                throw;",
        "            }",
        "#endif",
        "            return;",
        "        }",
        "        catch(const ::ZeqInternal::LocalExceptionWrapper& __ex)",
        "        {",
        "            __handleExceptionWrapperRelaxed(__handler, __ex, __cnt);",
        "        }",
        "        catch(const ::Zeq::LocalException& __ex)",
        "        {",
        "            __handleException(__handler, __ex, __cnt);",
        "        }",
        "#if defined(_MSC_VER) && defined(_M_ARM) // ARM bug.",
        "        catch(...)",
        "        {",
        "            throw;",
        "        }",
        "#endif",
        "    }",
        "}",
        "",
        "const ::std::string&",
        "ZeqProxy::M::Hello::zeq_staticId()",
        "{",
        "    return __M__Hello_ids[0];",
        "}",
        "",
        "::ZeqProxy::Zeq::Object*",
        "ZeqProxy::M::Hello::__newInstance() const",
        "{",
        "    return new Hello;",
        "}",
    });

    EXPECT_EQ(header, expectedHeader);
    EXPECT_EQ(source, expectedSource);
}

TEST_F(ProxyVisitorTest, OnlyLocalClassesGiveNoProxies)
{
    // The same kind of module gives forward declarations in the OnlyLocalClasses row above, but
    // here both outputs must stay empty, including the namespace lines. L has an operation, so a
    // stub for it would show.
    generate("module M { local interface L { void f(); }; local class C {}; };");
    EXPECT_EQ(header, "");
    EXPECT_EQ(source, "");
}

// A module with one non-local class gets the proxies of its local classes
// too; a module that holds local classes only is not opened.
TEST_F(ProxyVisitorTest, LocalClassesBesideNonLocalOnes)
{
    // Each module stands for one case: M is opened because of I, N holds nothing but a local
    // interface, and O has no class at all.
    generate("module M { interface I {}; local interface L { void f(); }; };\n"
             "module N { local interface K {}; };\n"
             "module O { struct S { int a; }; };");
    // The leading newline ties the match to the start of a line, and the brace directly after the
    // base proves that there is no second base.
    EXPECT_NE(header.find("\nclass I : virtual public ::ZeqProxy::Zeq::Object\n{"), string::npos) << header;
    // A local object is never reached through a proxy: L keeps only the
    // forward declaration ProxyDeclVisitor writes.
    EXPECT_EQ(header.find("class L"), string::npos) << header;
    // The search uses the scope that would precede any member of L, so it covers the stub for f as
    // well as zeq_staticId and __newInstance.
    EXPECT_EQ(source.find("ZeqProxy::M::L::"), string::npos) << source;
    // The module and its class are searched for separately, so a failure tells whether the
    // namespace was opened or the proxy itself was written.
    EXPECT_EQ(header.find("namespace N"), string::npos) << header;
    EXPECT_EQ(header.find("class K"), string::npos) << header;
    EXPECT_EQ(header.find("namespace O"), string::npos) << header;
}

// The bases line up under the first; the type-id index follows the sorted
// ids of all bases, own name and ::Zeq::Object.
TEST_F(ProxyVisitorTest, BasesAndTypeIdIndex)
{
    generate("module M { interface A {}; interface B {}; interface I extends A {}; interface C extends B, A {};\n"
             "class Base {}; class D extends Base implements I, B {}; };");
    EXPECT_NE(header.find("\nclass I : virtual public ::ZeqProxy::M::A\n{\npublic:"), string::npos) << header;
    // The continuation line is indented by ten spaces, the length of "class C : ", and the bases
    // keep the order of the extends clause instead of being sorted.
    EXPECT_NE(header.find("\nclass C : virtual public ::ZeqProxy::M::B,\n"
                          "          virtual public ::ZeqProxy::M::A\n{\npublic:"),
              string::npos)
        << header;
    // The base class comes first and the interfaces follow as declared. A, reached only through I,
    // must not appear in this list, since the brace follows directly after B.
    EXPECT_NE(header.find("\nclass D : virtual public ::ZeqProxy::M::Base,\n"
                          "          virtual public ::ZeqProxy::M::I,\n"
                          "          virtual public ::ZeqProxy::M::B\n{\npublic:"),
              string::npos)
        << header;

    // Pairs a class with the place of its own id in the sorted table. B is left out, and the four
    // classes used cover the positions 0 to 3.
    struct Index
    {
        const char* cls;
        // Kept as text because it is pasted between the brackets of the expected return statement.
        const char* index;
    };
    // ::M::A ::M::I ::Zeq::Object; ::M::A ::M::B ::M::C ...;
    // ::M::A ::M::B ::M::Base ::M::D ::M::I ::Zeq::Object.
    const Index indexes[] = {{"A", "0"}, {"I", "1"}, {"C", "2"}, {"D", "3"}};
    // The index counts from zero the ids that sort before the class's own. Before ::M::C come
    // ::M::A and ::M::B, which gives 2. Before ::M::D come ::M::A, ::M::B and ::M::Base, which
    // gives 3. A wrong index would make zeq_staticId return the id of another type.
    for (const Index& i : indexes)
    {
        // The whole function body is part of the text, so the index is tied to the right class and
        // the closing bracket excludes a longer number.
        const string expected = string("\nZeqProxy::M::") + i.cls + "::zeq_staticId()\n{\n    return __M__" + i.cls +
                                "_ids[" + i.index + "];\n}";
        EXPECT_NE(source.find(expected), string::npos) << expected << "\nin\n" << source;
    }
}

// One operation body with the fragments its output must and must not contain. An empty list means
// that this part is not checked for the row.
struct OperationCase
{
    // Used as the test name, with the same limits as in the table of forward declarations: unique,
    // and made of letters, digits and underscores.
    const char* name;
    // The body of interface ::M::I, after exceptions E1, E2 extends E1, Z
    // and class C.
    const char* body;
    // Each string has to occur somewhere, in any order relative to the others. Where the order of
    // lines matters, they are joined into one string.
    vector<string> inHeader;
    vector<string> inSource;
    // Searched for in the complete source, not only in the stub. Only the source has such a list,
    // so text that must be absent from the header needs a test of its own.
    vector<string> notInSource;
};

// Takes generate from ProxyVisitorTest and the row from WithParamInterface.
class OperationStubs : public ProxyVisitorTest, public ::testing::WithParamInterface<OperationCase>
{
};

TEST_P(OperationStubs, Fragments)
{
    const OperationCase& c = GetParam();
    // The first literal is wrapped in a string because two char pointers cannot be added. Class C
    // gets a proxy in the same output, but it has no operations, so it adds no call code that
    // could satisfy or spoil a fragment.
    generate(string("module M { exception E1 {}; exception E2 extends E1 {}; exception Z {}; class C {};\n"
                    "interface I { ") +
             c.body + " }; };");
    // EXPECT inside the loops lets one run report all fragments that are wrong, and each message
    // carries the full output for comparison.
    for (const string& s : c.inHeader)
    {
        EXPECT_NE(header.find(s), string::npos) << "missing in the header:\n" << s << "\nheader:\n" << header;
    }
    for (const string& s : c.inSource)
    {
        EXPECT_NE(source.find(s), string::npos) << "missing in the source:\n" << s << "\nsource:\n" << source;
    }
    // Short fragments need care here. "__is" matches the stream variable but not the call
    // __outS.is(), so VoidWithoutOutputs can forbid the variable and still require the line with
    // throwUnknownUserException.
    for (const string& s : c.notInSource)
    {
        EXPECT_EQ(source.find(s), string::npos) << "unexpected in the source:\n" << s << "\nsource:\n" << source;
    }
}

const OperationCase operationCases[] = {
    {"NoParameters",
     "void op();",
     {"\n    void op()\n    {\n        op(0);\n    }\n    void op(const ::Zeq::Context& __ctx)\n    {\n"
      "        op(&__ctx);\n    }\n",
      "\n    void op(const ::Zeq::Context*);"},
     {"\nvoid\nZeqProxy::M::I::op(const ::Zeq::Context* __ctx)\n{"},
     {}},
    // Nothing can come back: no two-way check, no reading, the try block
    // ends the call with a plain return.
    {"VoidWithoutOutputs",
     "void op(int a);",
     {},
     {"            __handler = __getRequestHandler();\n            ::ZeqInternal::Outgoing __outS(",
      "                if(!__ok)\n                {\n                    __outS.is()->throwUnknownUserException();\n"
      "                }\n            }\n            catch(const ::Zeq::LocalException& __ex)",
      "#endif\n            return;\n        }\n        catch(const ::ZeqInternal::LocalExceptionWrapper& __ex)"},
     {"__checkTwowayOnly", "__is", "__ret", "readPendingObjects", "writePendingObjects"}},
    {"OnlyOutParameters",
     "void op(out int a, out string b);",
     {"\n    void op(::Zeq::Int& a, ::std::string& b)\n",
      "\n    void op(::Zeq::Int&, ::std::string&, const ::Zeq::Context*);"},
     {"            __checkTwowayOnly(__M__I__op_name);\n            __handler = __getRequestHandler();",
      "_reference.get(), __M__I__op_name, ::Zeq::Normal, __ctx);\n            bool __ok = __outS.invoke();",
      "                }\n                ::ZeqInternal::BasicStream* __is = __outS.is();\n"
      "                __is->read(a);\n                __is->read(b);\n            }\n"},
     {"__outS.os()", "__outS.abort", "__ret"}},
    {"ResultOnly",
     "int op();",
     {"\n    ::Zeq::Int op()\n    {\n        return op(0);\n    }\n",
      "\n    ::Zeq::Int op(const ::Zeq::Context& __ctx)\n    {\n        return op(&__ctx);\n    }\n"},
     {"\n::Zeq::Int\nZeqProxy::M::I::op(const ::Zeq::Context* __ctx)\n{",
      "                }\n                ::Zeq::Int __ret;\n                ::ZeqInternal::BasicStream* __is = "
      "__outS.is();\n                __is->read(__ret);\n                return __ret;\n            }\n"},
     {"__outS.os()", "            return;\n"}},
    // Handlers by scoped name, each derived exception before its base.
    {"DerivedExceptionsFirst",
     "void op() throws Z, E1, E2;",
     {},
     {"            __checkTwowayOnly(__M__I__op_name);\n",
      "                    catch(const ::M::E2&)\n                    {\n                        throw;\n"
      "                    }\n                    catch(const ::M::E1&)\n                    {\n"
      "                        throw;\n                    }\n                    catch(const ::M::Z&)\n"
      "                    {\n                        throw;\n                    }\n"
      "                    catch(const ::Zeq::UserException& __ex)\n"},
     {"throwUnknownUserException", "__is"}},
    {"ClassesInAndOut",
     "C op(C a, out C b);",
     {},
     {"                __os->write(::Zeq::ObjectPtr(::ZeqInternal::upCast(a.get())));\n"
      "                __os->writePendingObjects();\n            }\n",
      "                ::M::CPtr __ret;\n                ::ZeqInternal::BasicStream* __is = __outS.is();\n"
      "                __is->read(::M::__patch__CPtr, &b);\n                __is->read(::M::__patch__CPtr, &__ret);\n"
      "                __is->readPendingObjects();\n                return __ret;\n"},
     {}},
    {"NormalModeRetriesStrictly",
     "void op();",
     {},
     {"__M__I__op_name, ::Zeq::Normal, __ctx);", "catch(const ::ZeqInternal::LocalExceptionWrapper& __ex)\n        {\n"
                                                 "            __handleExceptionWrapper(__handler, __ex);\n        }"},
     {"Relaxed"}},
    {"IdempotentRetriesRelaxed",
     "idempotent void op();",
     {},
     {"__M__I__op_name, ::Zeq::Idempotent, __ctx);",
      "catch(const ::ZeqInternal::LocalExceptionWrapper& __ex)\n        {\n"
      "            __handleExceptionWrapperRelaxed(__handler, __ex, __cnt);\n        }"},
     {"__handleExceptionWrapper(__handler, __ex);"}},
    {"DeprecatedOnPublicStubsOnly",
     "[\"deprecate:use other\"] void op();",
     {"\n    ZEQ_DEPRECATED_API void op()\n", "\n    ZEQ_DEPRECATED_API void op(const ::Zeq::Context& __ctx)\n",
      "\n    void op(const ::Zeq::Context*);"},
     {"\nvoid\nZeqProxy::M::I::op(const ::Zeq::Context* __ctx)\n"},
     {"ZEQ_DEPRECATED_API"}},
    // The name constant keeps the name as written; the C++ names are
    // escaped everywhere.
    {"KeywordNames",
     "int new(int and, out string delete);",
     {"\n    ::Zeq::Int _cpp_new(::Zeq::Int _cpp_and, ::std::string& _cpp_delete)\n    {\n"
      "        return _cpp_new(_cpp_and, _cpp_delete, 0);\n    }\n",
      "\n    ::Zeq::Int _cpp_new(::Zeq::Int, ::std::string&, const ::Zeq::Context*);"},
     {"\n::Zeq::Int\nZeqProxy::M::I::_cpp_new(::Zeq::Int _cpp_and, ::std::string& _cpp_delete, const "
      "::Zeq::Context* __ctx)\n{",
      "__checkTwowayOnly(__M__I__new_name);", "                __os->write(_cpp_and);\n",
      "                __is->read(_cpp_delete);\n                __is->read(__ret);\n"},
     {}},
    // The servant's typedef names are escaped in the proxy too, so that an
    // operation has one C++ name on both sides; the composed names keep it.
    {"NamedLikeAServantTypedef",
     "[\"ami\"] void PointerType(int ProxyType);",
     {"\n    void _cpp_PointerType(::Zeq::Int ProxyType)\n    {\n        _cpp_PointerType(ProxyType, 0);\n    }\n",
      "\n    void _cpp_PointerType(::Zeq::Int, const ::Zeq::Context*);",
      "\n    bool PointerType_async(const ::M::AMI_I_PointerTypePtr&, ::Zeq::Int);\n"},
     {"\nvoid\nZeqProxy::M::I::_cpp_PointerType(::Zeq::Int ProxyType, const ::Zeq::Context* __ctx)\n{",
      "__outS(__handler.get(), _reference.get(), __M__I__PointerType_name, ",
      "\nZeqProxy::M::I::PointerType_async(const ::M::AMI_I_PointerTypePtr& __cb, ::Zeq::Int ProxyType)\n"},
     {}},
    {"AsyncOnlyForMarkedOperations",
     "void a(int x); [\"ami\"] void b(int x, out int y); [\"amix\"] void c();",
     {"\n    #ifdef ZEQE_HAS_AMI\n    bool b_async(const ::M::AMI_I_bPtr&, ::Zeq::Int);\n"
      "    bool b_async(const ::M::AMI_I_bPtr&, ::Zeq::Int, const ::Zeq::Context&);\n    #endif\n"},
     {"\n#ifdef ZEQE_HAS_AMI\n\nbool\nZeqProxy::M::I::b_async(const ::M::AMI_I_bPtr& __cb, ::Zeq::Int x)\n{\n"
      "    return __cb->__invoke(this, x, 0);\n}\n\nbool\n"
      "ZeqProxy::M::I::b_async(const ::M::AMI_I_bPtr& __cb, ::Zeq::Int x, const ::Zeq::Context& __ctx)\n{\n"
      "    return __cb->__invoke(this, x, &__ctx);\n}\n#endif\n"},
     {"a_async", "c_async"}},
};

// The names make a single row selectable with a filter, for example
// ProxyStubs/OperationStubs.Fragments/ResultOnly.
INSTANTIATE_TEST_SUITE_P(ProxyStubs, OperationStubs, ::testing::ValuesIn(operationCases),
                         [](const ::testing::TestParamInfo<OperationCase>& i) { return string(i.param.name); });

// The mode sent is the effective one (nonmutating metadata on an idempotent
// operation), the retry handler follows the declared one.
TEST_F(ProxyVisitorTest, NonmutatingModes)
{
    // The status is 0 despite the deprecation warning. An assertion stops the test here, as
    // running the visitor on a failed parse would only add misleading errors.
    ASSERT_EQ(parseWithDiagnostics(
                  "module M { interface I { nonmutating void get(); [\"nonmutating\"] idempotent void read(); }; };"),
              0)
        << diagnostics.str();
    // Called directly because the tree already exists; generate would parse the text again through
    // the stricter parse.
    runVisitor<Morv::ProxyVisitor>(string());
    // get is declared nonmutating by keyword, read is declared idempotent and marked by metadata.
    // Both must send the same mode, and neither may fall back to the strict retry handler.
    for (const char* op : {"get", "read"})
    {
        const string head = string("\nZeqProxy::M::I::") + op + "(const ::Zeq::Context* __ctx)\n{";
        const string::size_type start = source.find(head);
        // Has to be an assertion: with npos as the start, the substr call below would throw
        // out_of_range.
        ASSERT_NE(start, string::npos) << source;
        // Cuts out one function, up to the first closing brace in column zero; inner braces are
        // indented and do not match. Searching the whole source would let the text of one
        // operation satisfy the check for the other.
        const string stub = source.substr(start, source.find("\n}", start) - start);
        EXPECT_NE(stub.find(string("__M__I__") + op + "_name, ::Zeq::Nonmutating, __ctx);"), string::npos) << stub;
        EXPECT_NE(stub.find("__handleExceptionWrapperRelaxed(__handler, __ex, __cnt);"), string::npos) << stub;
    }
}

// The driver generates nothing after the error, but the handlers stay
// unique even for such a tree.
TEST_F(ProxyVisitorTest, DuplicateInThrowsClauseGivesOneHandler)
{
    // E1 is named twice with its derived E2 in between, so the test covers removing the duplicate
    // and sorting at the same time.
    EXPECT_EQ(parseWithDiagnostics("module M { exception E1 {}; exception E2 extends E1 {};\n"
                                   "interface I { void op() throws E1, E2, E1; }; };"),
              1);
    // Confirms that status 1 comes from the duplicate and not from some other mistake in the
    // input, which would make the check below meaningless.
    ASSERT_NE(diagnostics.str().find("duplicate exception"), string::npos) << diagnostics.str();
    runVisitor<Morv::ProxyVisitor>(string());
    // The three handlers have to follow one another directly, so a second handler for E1 anywhere
    // after the one for E2 would break the match.
    EXPECT_NE(source.find("                    catch(const ::M::E2&)\n                    {\n"
                          "                        throw;\n                    }\n"
                          "                    catch(const ::M::E1&)\n                    {\n"
                          "                        throw;\n                    }\n"
                          "                    catch(const ::Zeq::UserException& __ex)\n"),
              string::npos)
        << source;
}

// Every operation of a class marked ami gets the asynchronous stubs; a
// local class gets none, since it has no callback classes.
TEST_F(ProxyVisitorTest, AsyncForMarkedClassesExceptLocalOnes)
{
    // The mark stands on the classes and not on the operations. L carries it too, so its missing
    // stubs are due to being local and not to a missing mark.
    generate("module M { [\"ami\"] interface I { void a(); void b(string s); };\n"
             "[\"ami\"] local interface L { void c(); }; };");
    // Without parameters the callback is the sole argument, which checks that no stray comma is
    // left before the closing parenthesis or the context.
    EXPECT_NE(header.find("    bool a_async(const ::M::AMI_I_aPtr&);\n"
                          "    bool a_async(const ::M::AMI_I_aPtr&, const ::Zeq::Context&);\n"),
              string::npos)
        << header;
    // A string input is passed by constant reference here, while the integers in the earlier cases
    // are passed by value.
    EXPECT_NE(header.find("    bool b_async(const ::M::AMI_I_bPtr&, const ::std::string&);\n"), string::npos) << header;
    // With nothing to pass on, the call holds just the proxy and the 0 that stands for no context.
    EXPECT_NE(source.find("\nZeqProxy::M::I::a_async(const ::M::AMI_I_aPtr& __cb)\n{\n"
                          "    return __cb->__invoke(this, 0);\n}"),
              string::npos)
        << source;
    // The class head is checked as well as the operation name, so L may have neither a proxy nor
    // an asynchronous stub.
    EXPECT_EQ(header.find("\nclass L : "), string::npos) << header;
    EXPECT_EQ(header.find("c_async"), string::npos) << header;
    EXPECT_EQ(source.find("c_async"), string::npos) << source;
}

// The locator's adapter-id operation names the standard string from the
// global scope exactly where a proxy class named std, or a module named std
// with proxies of its own, is visible from the proxy's namespace;
// everywhere else it keeps std::string.
struct StdCase
{
    const char* name;
    const char* input;
    const char* proxy;
    bool qualified;
};

const StdCase stdCases[] = {
    {"NoModuleNamedStd", "module A { interface J {}; };", "J", false},
    {"SiblingStdWithProxies", "module A { module std { interface I {}; }; interface J {}; };", "J", true},
    {"InsideStdItself", "module A { module std { interface I {}; }; };", "I", true},
    {"StdReopenedLater", "module A { interface J {}; }; module A { module std { class K {}; }; };", "J", true},
    {"TopLevelStd", "module std { interface I {}; }; module A { interface J {}; };", "J", true},
    {"StdWithoutProxies", "module A { module std { struct S { int a; }; }; interface J {}; };", "J", false},
    {"SiblingInterfaceNamedStd", "module M { interface std { void ping(); }; interface J {}; };", "J", true},
    {"TheInterfaceNamedStdItself", "module M { interface std {}; };", "std", true},
    {"ClassNamedStdDeclaredOnly", "module M { class std; interface J {}; };", "J", true},
    {"StructNamedStd", "module M { struct std { int a; }; interface J {}; };", "J", false},
    {"StdInAnotherBranch", "module B { module std { interface I {}; }; }; module A { interface J {}; };", "J", false},
};

class StdQualification : public ProxyVisitorTest, public ::testing::WithParamInterface<StdCase>
{
};

TEST_P(StdQualification, AdapterIdParameter)
{
    generate(GetParam().input);
    const string proxy = GetParam().proxy;
    const string plain = "ProxyHandle<" + proxy + "> zeq_adapterId(const std::string& __id) const";
    const string global = "ProxyHandle<" + proxy + "> zeq_adapterId(const ::std::string& __id) const";
    EXPECT_EQ(header.find(GetParam().qualified ? plain : global), string::npos) << header;
    EXPECT_NE(header.find(GetParam().qualified ? global : plain), string::npos) << header;
}

INSTANTIATE_TEST_SUITE_P(Proxies, StdQualification, ::testing::ValuesIn(stdCases),
                         [](const ::testing::TestParamInfo<StdCase>& info) { return string(info.param.name); });

TEST_F(ProxyVisitorTest, KeywordClassName)
{
    // delete is an ordinary name in the input language but a C++ keyword, so the escaped form is
    // needed wherever it stands alone as an identifier: in the class head, handle, cast, scope and
    // new expression.
    generate("module M { interface delete { void f(); }; };");
    EXPECT_NE(header.find("\nclass _cpp_delete : virtual public ::ZeqProxy::Zeq::Object\n{"), string::npos) << header;
    EXPECT_NE(header.find("::ZeqInternal::ProxyHandle<_cpp_delete> zeq_twoway() const\n    {\n"
                          "        return dynamic_cast<_cpp_delete*>(::ZeqProxy::Zeq::Object::zeq_twoway().get());"),
              string::npos)
        << header;
    EXPECT_NE(source.find("\nZeqProxy::M::_cpp_delete::f(const ::Zeq::Context* __ctx)\n"), string::npos) << source;
    // Inside the longer constant names the word is no keyword, so it stays unescaped here and in
    // __M__delete_ids. These names must agree with the definitions of the constants, or the
    // generated code would not compile.
    EXPECT_NE(source.find("__M__delete__f_name"), string::npos) << source;
    EXPECT_NE(source.find("\nZeqProxy::M::_cpp_delete::zeq_staticId()\n{\n    return __M__delete_ids[0];\n}"),
              string::npos)
        << source;
    EXPECT_NE(source.find("\nZeqProxy::M::_cpp_delete::__newInstance() const\n{\n    return new _cpp_delete;\n}"),
              string::npos)
        << source;
}

// The wide-string default of a module holds inside its classes until a
// class sets another, and comes back after that class.
TEST_F(ProxyVisitorTest, WideStringScopes)
{
    generate("[\"cpp:type:wstring\"] module W { interface I { string f(string s); };\n"
             "[\"cpp:type:string\"] interface J { string g(); }; interface K { string h(); }; };");
    EXPECT_NE(header.find("\n    ::Zeq::Wstring f(const ::Zeq::Wstring& s)\n"), string::npos) << header;
    // The local result variable has to follow the same setting as the declared return type,
    // otherwise the stub would read one string type and return another.
    EXPECT_NE(source.find("                ::Zeq::Wstring __ret;\n"), string::npos) << source;
    EXPECT_NE(header.find("\n    ::std::string g()\n"), string::npos) << header;
    EXPECT_NE(header.find("\n    ::Zeq::Wstring h()\n"), string::npos) << header;
}

} // namespace
