// The callback classes of asynchronous invocation: which operations get
// one, the class in the header, __invoke and __response in the source, and
// the spelling of the values handed to the response callback.

#include "gen/AsyncVisitor.h"
#include "common/TreeFixture.h"

#include <regex>
#include <string>
#include <vector>

using namespace MorvTest;
using std::string;

namespace
{

// Each test parses a short Morv text, runs the visitor over the resulting tree and compares the
// generated C++ text with what is expected. The order is fixed: parse comes first, then run, and
// only then do the strings header and source hold something to look at. The helpers cut those
// strings down, so that a test can name the class declarations, one function or one try block
// instead of the whole output. Failed checks mostly print the text that was searched, because a
// failed find alone tells nothing.
class AsyncVisitorTest : public TreeFixture
{
protected:
    void run(const string& exportSymbol = string()) { runVisitor<Morv::AsyncVisitor>(exportSymbol); }

    // The callback classes declared in the header, in order.
    std::vector<string> callbackClasses() const
    {
        // Stays empty when nothing matches, which is what the cases without callbacks expect.
        std::vector<string> names;
        // The leading and trailing newlines make the pattern match a whole declaration line, so a
        // mention of the class in a typedef or parameter is not counted. The optional word in
        // capitals is not captured, which keeps the class name in group 1.
        const std::regex declaration("\nclass (?:[A-Z]+ )?(AMI_\\w+) : public ::ZeqInternal::OutgoingAsync\n");
        // The iterator keeps a pointer to the expression and positions in header, so both must
        // outlive the loop; a temporary regex here would dangle. The default-constructed iterator
        // marks the end.
        for (std::sregex_iterator i(header.begin(), header.end(), declaration), end; i != end; ++i)
        {
            // Group 1 is the bare name, such as AMI_I_a, without module or base class.
            names.push_back((*i)[1]);
        }
        return names;
    }

    // The text of one generated function of the source, from its return
    // type line to its closing brace at column 0.
    string function(const string& head) const
    {
        // The head must hold the return type line as well, for example
        // "void\nM::AMI_I_op::__response", since the returned text starts exactly where the head
        // does.
        const string::size_type start = source.find(head);
        if (start == string::npos)
        {
            // Calling substr with npos would throw; this text makes a comparison fail instead and
            // shows the head and the whole source.
            return "(no " + head + " in)\n" + source;
        }
        // Inner blocks are indented, so a newline directly followed by a brace is the end of the
        // function.
        const string::size_type end = source.find("\n}", start);
        // The 2 takes in the newline and the brace: a start of 10 and an end of 50 give 42
        // characters, the last one being the brace. The newline after the brace is left out, so
        // expected texts end with "}".
        return source.substr(start, end == string::npos ? string::npos : end + 2 - start);
    }

    // The part of a generated function before its handler of local
    // exceptions: the statements of the try block.
    string tryPart(const string& head) const
    {
        // Works on the single function, so a handler of a neighbouring function can't be picked
        // up.
        const string text = function(head);
        // Exactly four blanks before catch select the outer handler; handlers of a nested try
        // stand deeper and stay in the text. Adding 1 keeps the newline that ends the last line.
        // Without a handler, npos + 1 wraps to 0 and the result is empty, so the comparison fails.
        return text.substr(0, text.find("\n    catch(") + 1);
    }
};

// The raw string starts with a newline and ends without one, just as the visitor's text does, so
// no blank or newline may be added at either end. The namespace stands outside the ZEQE_HAS_AMI
// guard: without that macro it is still opened and closed, but is empty.
const char* const helloHeader = R"(

namespace Demo
{
#ifdef ZEQE_HAS_AMI

class AMI_Hello_sayHello : public ::ZeqInternal::OutgoingAsync
{
public:

    virtual void zeq_response(const ::std::string&) = 0;
    virtual void zeq_exception(const ::Zeq::Exception&) = 0;

    bool __invoke(const ::Demo::HelloPrx&, ::Zeq::Int, const ::Zeq::Context*);

protected:

    virtual void __response(bool);
};

typedef ::ZeqUtil::Handle< ::Demo::AMI_Hello_sayHello> AMI_Hello_sayHelloPtr;
#endif

})";

// The string result makes a reply necessary, hence the __checkTwowayOnly call ahead of __prepare.
// In __response the result is declared before the try block, because zeq_response uses it after
// that block. The callback thus runs outside the handler, and a local exception it throws doesn't
// end up in __finished.
const char* const helloSource = R"(
#ifdef ZEQE_HAS_AMI

bool
Demo::AMI_Hello_sayHello::__invoke(const ::Demo::HelloPrx& __prx, ::Zeq::Int n, const ::Zeq::Context* __ctx)
{
    __acquireCallback(__prx);
    try
    {
        __prx->__checkTwowayOnly(__Demo__Hello__sayHello_name);
        __prepare(__prx, __Demo__Hello__sayHello_name, ::Zeq::Normal, __ctx);
        __os->write(n);
        __os->endWriteEncaps();
        return __send();
    }
    catch(const ::Zeq::LocalException& __ex)
    {
        __releaseCallback(__ex);
        return false;
    }
#if defined(_MSC_VER) && defined(_M_ARM) // ARM bug.
    catch(...)
    {
        throw;
    }
#endif
}

void
Demo::AMI_Hello_sayHello::__response(bool __ok)
{
    ::std::string __ret;
    try
    {
        if(!__ok)
        {
            __is->throwUnknownUserException();
        }
        __is->read(__ret);
    }
    catch(const ::Zeq::LocalException& __ex)
    {
        __finished(__ex);
        return;
    }
#if defined(_MSC_VER) && defined(_M_ARM) // ARM bug.
    catch(...)
    {
        throw;
    }
#endif
    zeq_response(__ret);
    __releaseCallback();
}
#endif)";

TEST_F(AsyncVisitorTest, WholeCallbackClassOfOneOperation)
{
    // One in parameter and one result show both passing styles: the int goes by value as
    // ::Zeq::Int, the string result reaches the callback as a const reference.
    parse("module Demo { [\"ami\"] interface Hello { string sayHello(int n); }; };");
    run();
    EXPECT_EQ(header, helloHeader);
    EXPECT_EQ(source, helloSource);
}

TEST_F(AsyncVisitorTest, ExportSymbolStandsBeforeTheClassName)
{
    parse("module Demo { [\"ami\"] interface Hello { void f(); }; };");
    // The symbol carries its own trailing blank, since the visitor writes it directly before the
    // class name. An empty symbol therefore leaves just one blank after the word class.
    run("HELLO_API ");
    EXPECT_NE(header.find("\nclass HELLO_API AMI_Hello_f : public ::ZeqInternal::OutgoingAsync\n"), string::npos)
        << header;
    // The handle typedef names the class but doesn't repeat the export symbol.
    EXPECT_NE(header.find("\ntypedef ::ZeqUtil::Handle< ::Demo::AMI_Hello_f> AMI_Hello_fPtr;\n"), string::npos)
        << header;
}

// Which operations get a callback class, and which modules a namespace.
struct SelectionCase
{
    // Becomes the last part of the test name, so it must be unique in the table and consist of
    // letters, digits and underscores.
    const char* name;
    const char* text;
    // In the order of declaration, because the vectors are compared element by element. An empty
    // list also demands an empty source.
    std::vector<string> callbacks;
    // Kept apart from callbacks because the two can differ: LocalInterfaceGetsNone has no callback
    // class, yet its header opens a namespace.
    bool namespaceBlock;
};

// Takes run and callbackClasses from the base fixture and adds the table row as parameter;
// googletest builds a new object for each row, so no generated text carries over.
class AsyncSelection : public AsyncVisitorTest, public ::testing::WithParamInterface<SelectionCase>
{
};

TEST_P(AsyncSelection, CallbacksForTheMarkedOperations)
{
    parse(GetParam().text);
    run();
    EXPECT_EQ(callbackClasses(), GetParam().callbacks) << header;
    // The blank after the word belongs to the search, which looks for any opened namespace and not
    // for a certain module name.
    EXPECT_EQ(header.find("namespace ") != string::npos, GetParam().namespaceBlock) << header;
    if (GetParam().callbacks.empty())
    {
        // Holds even where the header has an empty namespace: the source names its functions by
        // their full scope and needs no namespace block.
        EXPECT_EQ(source, "");
    }
}

const SelectionCase selectionCases[] = {
    {"MarkedInterfaceEveryOperation",
     "module M { [\"ami\"] interface I { void a(); int b(); void c(int x); }; };",
     {"AMI_I_a", "AMI_I_b", "AMI_I_c"},
     true},
    {"UnmarkedInterfaceOnlyMarkedOperations",
     "module M { interface I { void a(); [\"ami\"] int b(); void c(); [\"ami\"] void d(); }; };",
     {"AMI_I_b", "AMI_I_d"},
     true},
    {"MarkedClass", "module M { [\"ami\"] class C { int x; void op(); }; };", {"AMI_C_op"}, true},
    {"LocalInterfaceGetsNone",
     "module M { [\"ami\"] local interface L { void a(); }; interface I { void b(); }; };",
     {},
     true},
    {"NoAmiEntryNoNamespace", "module M { interface I { void a(); }; };", {}, false},
    {"EntryMustBeWhole", "module M { [\"amix\"] interface I { [\"amd\"] void a(); }; };", {}, false},
    {"AmiOnlyInALocalModule", "module M { [\"ami\"] local interface L { void a(); }; };", {}, false},
    {"NestedModuleCarriesTheMark",
     "module A { module B { [\"ami\"] interface I { void a(); }; }; interface J { void b(); }; };",
     {"AMI_I_a"},
     true},
};

// The row's name replaces the default numeric suffix, so a failure reads like
// CallbacksForTheMarkedOperations/MarkedClass and a single row can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Cases, AsyncSelection, ::testing::ValuesIn(selectionCases),
                         [](const ::testing::TestParamInfo<SelectionCase>& info) { return string(info.param.name); });

TEST_F(AsyncVisitorTest, NestedModulesOpenOneNamespaceEach)
{
    // J is unmarked and sits in the outer module, so A is opened only for the sake of B inside it.
    parse("module A { module B { [\"ami\"] interface I { void a(); }; }; interface J { void b(); }; };");
    run();
    // Everything before the first guard: the outer namespace, then the inner one, with the guard
    // inside both.
    EXPECT_EQ(header.substr(0, header.find("#ifdef")), "\n\nnamespace A\n{\n\nnamespace B\n{\n");
    // Searching from the back finds the last guard's end; what follows must be one closing brace
    // per module and no final newline.
    EXPECT_EQ(header.substr(header.rfind("#endif")), "#endif\n\n}\n\n}");
    EXPECT_NE(source.find("\nA::B::AMI_I_a::__invoke(const ::A::B::IPrx& __prx, const ::Zeq::Context* __ctx)\n"),
              string::npos)
        << source;
}

TEST_F(AsyncVisitorTest, VoidOperationWithoutOutputsHasAnEmptyResponse)
{
    // A void operation with one in parameter and no throws clause needs nothing back from the
    // server, which makes it the smallest form of both functions.
    parse("module M { [\"ami\"] interface I { void ping(string s); }; };");
    run();

    EXPECT_NE(header.find("\n    virtual void zeq_response() = 0;\n"), string::npos) << header;
    // The header lists parameter types only; the name s appears first in the source.
    EXPECT_NE(header.find("\n    bool __invoke(const ::M::IPrx&, const ::std::string&, const ::Zeq::Context*);\n"),
              string::npos)
        << header;

    // A oneway-capable call: no two-way check.
    EXPECT_EQ(tryPart("bool\nM::AMI_I_ping::__invoke"),
              "bool\nM::AMI_I_ping::__invoke(const ::M::IPrx& __prx, const ::std::string& s, "
              "const ::Zeq::Context* __ctx)\n"
              "{\n"
              "    __acquireCallback(__prx);\n"
              "    try\n"
              "    {\n"
              "        __prepare(__prx, __M__I__ping_name, ::Zeq::Normal, __ctx);\n"
              "        __os->write(s);\n"
              "        __os->endWriteEncaps();\n"
              "        return __send();\n"
              "    }\n");

    // Nothing is declared or read after the error check.
    EXPECT_EQ(tryPart("void\nM::AMI_I_ping::__response"), "void\n"
                                                          "M::AMI_I_ping::__response(bool __ok)\n"
                                                          "{\n"
                                                          "    try\n"
                                                          "    {\n"
                                                          "        if(!__ok)\n"
                                                          "        {\n"
                                                          "            __is->throwUnknownUserException();\n"
                                                          "        }\n"
                                                          "    }\n");
    // The callback call comes first and the release last, both after the handlers, and the guard
    // closes right behind the function.
    EXPECT_NE(source.find("\n    zeq_response();\n    __releaseCallback();\n}\n#endif"), string::npos) << source;
}

TEST_F(AsyncVisitorTest, ResultAndOutParameterReachTheCallbackInTheirInForms)
{
    // Morv's long and int map to different runtime types, ::Zeq::Long and ::Zeq::Int, so a mix-up
    // of parameter and result would show in the signatures.
    parse("module M { [\"ami\"] interface I { int op(long a, out string s); }; };");
    run();

    // The result comes first, followed by the out parameter.
    EXPECT_NE(header.find("\n    virtual void zeq_response(::Zeq::Int, const ::std::string&) = 0;\n"), string::npos)
        << header;
    // The out parameter s is left out here, since the caller has no value to send for it.
    EXPECT_NE(header.find("\n    bool __invoke(const ::M::IPrx&, ::Zeq::Long, const ::Zeq::Context*);\n"), string::npos)
        << header;

    // The out parameter is read before the result, as the reply holds them.
    EXPECT_EQ(tryPart("void\nM::AMI_I_op::__response"), "void\n"
                                                        "M::AMI_I_op::__response(bool __ok)\n"
                                                        "{\n"
                                                        "    ::std::string s;\n"
                                                        "    ::Zeq::Int __ret;\n"
                                                        "    try\n"
                                                        "    {\n"
                                                        "        if(!__ok)\n"
                                                        "        {\n"
                                                        "            __is->throwUnknownUserException();\n"
                                                        "        }\n"
                                                        "        __is->read(s);\n"
                                                        "        __is->read(__ret);\n"
                                                        "    }\n");
    // The argument order is the reverse of the read order: s is read first, but __ret is passed
    // first. Changing either to match the other would break the reply format or the callback's
    // signature.
    EXPECT_NE(source.find("\n    zeq_response(__ret, s);\n"), string::npos) << source;
}

TEST_F(AsyncVisitorTest, DeclaredExceptionsDerivedBeforeBase)
{
    // The throws clause deliberately names Base before Derived. C++ takes the first handler that
    // fits, so keeping this order would let the Base handler swallow each Derived.
    parse("module M {\n"
          "  exception Base {};\n"
          "  exception Derived extends Base {};\n"
          "  exception Apart {};\n"
          "  [\"ami\"] interface I { void op() throws Base, Apart, Derived; };\n"
          "};");
    run();

    // Apart, Derived, Base is the expected order, with the general UserException handler behind
    // them to turn an undeclared exception into UnknownUserException. The return after the inner
    // try matters: once __exception has been called, the function must not go on to read results
    // and call zeq_response.
    EXPECT_NE(source.find("        if(!__ok)\n"
                          "        {\n"
                          "            try\n"
                          "            {\n"
                          "                __is->throwException();\n"
                          "            }\n"
                          "            catch(const ::M::Apart& __ex)\n"
                          "            {\n"
                          "                __exception(__ex);\n"
                          "            }\n"
                          "            catch(const ::M::Derived& __ex)\n"
                          "            {\n"
                          "                __exception(__ex);\n"
                          "            }\n"
                          "            catch(const ::M::Base& __ex)\n"
                          "            {\n"
                          "                __exception(__ex);\n"
                          "            }\n"
                          "            catch(const ::Zeq::UserException& __ex)\n"
                          "            {\n"
                          "                throw ::Zeq::UnknownUserException(__FILE__, __LINE__, __ex.zeq_name());\n"
                          "            }\n"
                          "            return;\n"
                          "        }\n"
                          "    }\n"
                          "    catch(const ::Zeq::LocalException& __ex)\n"),
              string::npos)
        << source;
    // Declared exceptions make a reply necessary.
    EXPECT_NE(source.find("__prx->__checkTwowayOnly(__M__I__op_name);"), string::npos) << source;
    // The short form of the error branch belongs to operations without a throws clause; here the
    // inner try takes its place completely.
    EXPECT_EQ(source.find("throwUnknownUserException"), string::npos) << source;
}

TEST_F(AsyncVisitorTest, EffectiveModeIsSent)
{
    // Both operations are idempotent, and b has the nonmutating entry in addition. The entry wins
    // for b, while a keeps the mode of its keyword.
    parse("module M { [\"ami\"] interface I { idempotent void a(); [\"nonmutating\"] idempotent void b(); }; };");
    run();
    EXPECT_NE(source.find("__prepare(__prx, __M__I__a_name, ::Zeq::Idempotent, __ctx);"), string::npos) << source;
    EXPECT_NE(source.find("__prepare(__prx, __M__I__b_name, ::Zeq::Nonmutating, __ctx);"), string::npos) << source;
}

TEST_F(AsyncVisitorTest, PendingObjectsOnlyWhereClassesTravel)
{
    // The four operations cover a class going in, coming out as parameter, coming out as result,
    // and none at all, so each direction is checked by itself.
    parse("module M {\n"
          "  class Node { int x; };\n"
          "  [\"ami\"] interface I { void send(Node n); void fetch(out Node n); Node ret(); void none(int i); };\n"
          "};");
    run();

    // The node is written as a base object pointer through upCast. The pending objects follow
    // after the parameters but before endWriteEncaps, so that they lie inside the encapsulation.
    const string inInvoke = function("bool\nM::AMI_I_send::__invoke");
    EXPECT_NE(inInvoke.find("        __os->write(::Zeq::ObjectPtr(::ZeqInternal::upCast(n.get())));\n"
                            "        __os->writePendingObjects();\n"
                            "        __os->endWriteEncaps();\n"),
              string::npos)
        << inInvoke;
    // The class only travels towards the server, so its reply has no objects to read.
    EXPECT_EQ(function("void\nM::AMI_I_send::__response").find("readPendingObjects"), string::npos);

    // Objects are read through a patch function and the address of the local n, which is declared
    // outside the try block because the callback receives it later.
    const string outResponse = function("void\nM::AMI_I_fetch::__response");
    EXPECT_NE(outResponse.find("    ::M::NodePtr n;\n"), string::npos) << outResponse;
    // The closing brace in the expected text pins readPendingObjects as the last statement of the
    // try block, ahead of the callback.
    EXPECT_NE(outResponse.find("        __is->read(::M::__patch__NodePtr, &n);\n"
                               "        __is->readPendingObjects();\n"
                               "    }\n"),
              string::npos)
        << outResponse;
    // The opposite direction of the send case: an out parameter adds nothing to the request.
    EXPECT_EQ(function("bool\nM::AMI_I_fetch::__invoke").find("writePendingObjects"), string::npos);

    // A class as plain result needs the same step as one in an out parameter.
    EXPECT_NE(function("void\nM::AMI_I_ret::__response").find("        __is->readPendingObjects();\n"), string::npos);
    // The shortened word matches both the reading and the writing call, so neither may appear for
    // an int.
    EXPECT_EQ(function("void\nM::AMI_I_none::__response").find("PendingObjects"), string::npos);
    EXPECT_EQ(function("bool\nM::AMI_I_none::__invoke").find("PendingObjects"), string::npos);
}

TEST_F(AsyncVisitorTest, CppKeywordsAreEscapedOnlyWhereTheyStandAlone)
{
    // Each name is a C++ keyword or, like and, an alternative token. Where it forms an identifier
    // by itself it gets the _cpp_ prefix; as part of a longer identifier it is harmless and stays
    // as written.
    parse("module for { [\"ami\"] interface switch { int delete(long new, out string and); }; };");
    run();

    EXPECT_NE(header.find("\nnamespace _cpp_for\n"), string::npos) << header;
    EXPECT_NE(header.find("\nclass AMI_switch_delete : public ::ZeqInternal::OutgoingAsync\n"), string::npos) << header;
    // Both rules meet in one name: the module is escaped as _cpp_for, but switchPrx is a valid
    // identifier already.
    EXPECT_NE(header.find("bool __invoke(const ::_cpp_for::switchPrx&, ::Zeq::Long, const ::Zeq::Context*);"),
              string::npos)
        << header;
    EXPECT_NE(header.find("typedef ::ZeqUtil::Handle< ::_cpp_for::AMI_switch_delete> AMI_switch_deletePtr;"),
              string::npos)
        << header;

    // The header could omit the parameter name, whereas the definition needs it, and so new
    // becomes _cpp_new.
    EXPECT_NE(source.find("\n_cpp_for::AMI_switch_delete::__invoke(const ::_cpp_for::switchPrx& __prx, "
                          "::Zeq::Long _cpp_new, const ::Zeq::Context* __ctx)\n"),
              string::npos)
        << source;
    // The name constant is joined from the plain Morv names, without the prefix even for the
    // module.
    EXPECT_NE(source.find("__prepare(__prx, __for__switch__delete_name, ::Zeq::Normal, __ctx);"), string::npos)
        << source;
    // Declaration, read, write and callback must all use the same escaped spelling, or the
    // generated code wouldn't compile.
    EXPECT_NE(source.find("        __os->write(_cpp_new);\n"), string::npos) << source;
    EXPECT_NE(source.find("    ::std::string _cpp_and;\n"), string::npos) << source;
    EXPECT_NE(source.find("        __is->read(_cpp_and);\n"), string::npos) << source;
    EXPECT_NE(source.find("\n    zeq_response(__ret, _cpp_and);\n"), string::npos) << source;
}

TEST_F(AsyncVisitorTest, WideStringsFollowModuleAndClassMarks)
{
    // The module's mark applies to W, the interface N sets it back to plain strings by its own
    // entry, and P follows to show that M's setting ends with M.
    parse("[\"cpp:type:wstring\"] module M {\n"
          "  [\"ami\"] interface W { string f(string s, out string o); };\n"
          "  [\"ami\", \"cpp:type:string\"] interface N { string f(); };\n"
          "};\n"
          "module P { [\"ami\"] interface Q { string f(); }; };");
    run();

    EXPECT_NE(header.find("virtual void zeq_response(const ::Zeq::Wstring&, const ::Zeq::Wstring&) = 0;"), string::npos)
        << header;
    EXPECT_NE(header.find("bool __invoke(const ::M::WPrx&, const ::Zeq::Wstring&, const ::Zeq::Context*);"),
              string::npos)
        << header;
    // The locals must have the same string type as the callback's parameters, for the out
    // parameter as well as for the result.
    EXPECT_NE(function("void\nM::AMI_W_f::__response").find("    ::Zeq::Wstring o;\n    ::Zeq::Wstring __ret;\n"),
              string::npos)
        << source;

    // The nearer entry on the interface takes precedence over the module's.
    EXPECT_NE(function("void\nM::AMI_N_f::__response").find("    ::std::string __ret;\n"), string::npos) << source;
    EXPECT_NE(function("void\nP::AMI_Q_f::__response").find("    ::std::string __ret;\n"), string::npos) << source;
}

TEST_F(AsyncVisitorTest, RangeOutParameterIsReadIntoItsBackingContainer)
{
    // The mark stands on the parameter and not on the sequence, so it changes this one use of Seq
    // only.
    parse("module M { sequence<int> Seq; [\"ami\"] interface I { void f(out [\"cpp:range\"] Seq s); }; };");
    run();

    // The callback gets a pair of iterators instead of a container.
    EXPECT_NE(header.find("virtual void zeq_response(const ::std::pair< ::M::Seq::const_iterator, "
                          " ::M::Seq::const_iterator>&) = 0;"),
              string::npos)
        << header;
    // The container is declared with the locals, outside the try block, so
    // it lives until the callback has run.
    const string response = function("void\nM::AMI_I_f::__response");
    EXPECT_NE(response.find("{\n"
                            "    ::std::pair< ::M::Seq::const_iterator,  ::M::Seq::const_iterator> s;\n"
                            "    ::M::Seq ___s;\n"
                            "    try\n"),
              string::npos)
        << response;
    // The pair spans the whole container: a reply with three elements gives iterators that are
    // three apart, and an empty one gives two equal iterators.
    EXPECT_NE(response.find("        s.first = ___s.begin();\n        s.second = ___s.end();\n"), string::npos)
        << response;
}

TEST_F(AsyncVisitorTest, ArrayMappedOutputsAreHandedOverInsideTheTryBlock)
{
    // Strings and ints take different paths: the strings are read into a vector whose data and
    // size form the pair, so three strings give a second pointer three past the first. The ints
    // are read straight into the pair, and a ScopedArray holds what read returns. The result has
    // no mark and stays a normal Ints.
    parse("module M {\n"
          "  sequence<int> Ints;\n"
          "  sequence<string> Strs;\n"
          "  [\"ami\"] interface I { Ints f(out [\"cpp:array\"] Strs s, out [\"cpp:array\"] Ints i); };\n"
          "};");
    run();

    EXPECT_NE(header.find("virtual void zeq_response(const ::M::Ints&, "
                          "const ::std::pair<const ::std::string*, const ::std::string*>&, "
                          "const ::std::pair<const ::Zeq::Int*, const ::Zeq::Int*>&) = 0;"),
              string::npos)
        << header;
    // The pairs point into temporaries of the try block: the callback runs
    // there, and a local exception it throws still leaves __response
    // without reaching __finished.
    EXPECT_EQ(function("void\nM::AMI_I_f::__response"),
              "void\n"
              "M::AMI_I_f::__response(bool __ok)\n"
              "{\n"
              "    ::std::pair<const ::std::string*, const ::std::string*> s;\n"
              "    ::std::pair<const ::Zeq::Int*, const ::Zeq::Int*> i;\n"
              "    ::M::Ints __ret;\n"
              "    bool __responded = false;\n"
              "    try\n"
              "    {\n"
              "        if(!__ok)\n"
              "        {\n"
              "            __is->throwUnknownUserException();\n"
              "        }\n"
              "        ::std::vector< ::std::string> ___s;\n"
              "        __is->read(___s);\n"
              "        s.first = ___s.data();\n"
              "        s.second = s.first + ___s.size();\n"
              "        ::ZeqUtilInternal::ScopedArray< ::Zeq::Int> ___i(__is->read(i));\n"
              "        __is->read(__ret);\n"
              "        __responded = true;\n"
              "        zeq_response(__ret, s, i);\n"
              "    }\n"
              "    catch(const ::Zeq::LocalException& __ex)\n"
              "    {\n"
              "        if(__responded)\n"
              "        {\n"
              "            throw;\n"
              "        }\n"
              "        __finished(__ex);\n"
              "        return;\n"
              "    }\n"
              "#if defined(_MSC_VER) && defined(_M_ARM) // ARM bug.\n"
              "    catch(...)\n"
              "    {\n"
              "        throw;\n"
              "    }\n"
              "#endif\n"
              "    __releaseCallback();\n"
              "}");
}

TEST_F(AsyncVisitorTest, ArrayMappedResultAloneAlsoRespondsInsideTheTryBlock)
{
    // An entry in front of an operation applies to its result, so no out parameter is involved
    // here.
    parse("module M { sequence<long> Longs; [\"ami\"] interface I { [\"cpp:array\"] Longs f(); }; };");
    run();

    const string response = function("void\nM::AMI_I_f::__response");
    // The flag appears even though the result is the only array-mapped output.
    EXPECT_NE(response.find("    ::std::pair<const ::Zeq::Long*, const ::Zeq::Long*> __ret;\n"
                            "    bool __responded = false;\n"),
              string::npos)
        << response;
    // The closing brace directly after the call shows that the callback is the last statement of
    // the try block.
    EXPECT_NE(response.find("        __responded = true;\n"
                            "        zeq_response(__ret);\n"
                            "    }\n"),
              string::npos)
        << response;
}

} // namespace
