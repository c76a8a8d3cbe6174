// The servant side: forward declarations and operation-name constants
// (ObjectDeclVisitor), and the servant classes with their dispatch,
// marshalling, member constructor, factory and patch function
// (ObjectVisitor).

#include "gen/ObjectVisitor.h"
#include "common/TreeFixture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

using namespace Morv;
using namespace MorvTest;
using namespace std;

namespace
{

// The text from the first occurrence of marker to the end; empty (and a
// failure) when the marker is missing.
string from(const string& text, const string& marker)
{
    // The first match wins, so a marker has to be specific enough not to hit an earlier class. The
    // result begins with the marker itself, which is why an expectation compared with a cut made
    // at two newlines and a class head starts with two empty lines.
    const string::size_type pos = text.find(marker);
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and do not compile
    // in a function that returns a string. The test therefore goes on with the empty result, and
    // its later checks may fail as well; this first message names the cause.
    EXPECT_NE(pos, string::npos) << "missing: " << marker << "\nin:\n" << text;
    // Without the guard, substr would throw std::out_of_range for npos and end the test with an
    // exception instead of the message above.
    return pos == string::npos ? string() : text.substr(pos);
}

// A plain, case-sensitive substring test that knows nothing of line ends. Snippets therefore carry
// their own newline and indentation where the position matters: "C() {}" alone would also match
// inside "virtual ~C() {}", while a newline and four blanks before it pin it to the start of a
// line.
bool contains(const string& text, const string& part)
{
    return text.find(part) != string::npos;
}

// Adds nothing to the base fixture; a class of its own gives the tests of the declaration visitor
// their own suite name, apart from those of ObjectVisitor.
class ObjectDeclVisitorTest : public TreeFixture
{
};

TEST_F(ObjectDeclVisitorTest, DeclaresEveryClassAndNamesEveryOperation)
{
    // The input mixes the kinds that matter here: an interface with operations out of alphabetical
    // order, a class that is declared but not defined, a local interface, a class in a nested
    // module, and a module that holds no class at all.
    parse("module M\n"
          "{\n"
          "    interface I { void b(); int a(); };\n"
          "    class C;\n"
          "    local interface L {};\n"
          "    module Inner { class D { void op(); }; };\n"
          "};\n"
          "module N { struct S { int x; }; };\n");
    runVisitor<ObjectDeclVisitor>(string("EXP "));

    // The export text goes before the two comparison operators but not before the forward
    // declaration. The class without a definition and the local interface get the same three lines
    // as the others. Module N must leave no trace, since a namespace is opened only around classes
    // and N holds just a structure. The whole header is compared, so the blank lines count too.
    EXPECT_EQ(header, lines({"",
                             "",
                             "namespace M",
                             "{",
                             "",
                             "class I;",
                             "EXP bool operator==(const I&, const I&);",
                             "EXP bool operator<(const I&, const I&);",
                             "",
                             "class C;",
                             "EXP bool operator==(const C&, const C&);",
                             "EXP bool operator<(const C&, const C&);",
                             "",
                             "class L;",
                             "EXP bool operator==(const L&, const L&);",
                             "EXP bool operator<(const L&, const L&);",
                             "",
                             "namespace Inner",
                             "{",
                             "",
                             "class D;",
                             "EXP bool operator==(const D&, const D&);",
                             "EXP bool operator<(const D&, const D&);",
                             "",
                             "}",
                             "",
                             "}"}));
    // One constant per operation, in declaration order: b stands before a, unlike the dispatch
    // array of ObjectVisitor, which is sorted. The identifier is the scoped name with two
    // underscores for each separator, so op of class D in M::Inner becomes __M__Inner__D__op_name.
    // C and L have no operations and add nothing.
    EXPECT_EQ(source, lines({"", "", "static const ::std::string __M__I__b_name = \"b\";", "",
                             "static const ::std::string __M__I__a_name = \"a\";", "",
                             "static const ::std::string __M__Inner__D__op_name = \"op\";"}));
}

TEST_F(ObjectDeclVisitorTest, EscapesKeywordClassNamesButNotTheOperationNameText)
{
    // Both names are C++ keywords, one for the class and one for its operation, so the two
    // escaping rules can be seen side by side.
    parse("module M { interface delete { void new(); }; };");
    runVisitor<ObjectDeclVisitor>(string());

    EXPECT_EQ(header, lines({"", "", "namespace M", "{", "", "class _cpp_delete;",
                             "bool operator==(const _cpp_delete&, const _cpp_delete&);",
                             "bool operator<(const _cpp_delete&, const _cpp_delete&);", "", "}"}));
    // The identifier needs no escape because delete and new are only parts of the longer name
    // __M__delete__new_name, which is no keyword. The text "new" must stay as it is in Morv, since
    // operations are looked up by that name, not by their C++ spelling.
    EXPECT_EQ(source, lines({"", "", "static const ::std::string __M__delete__new_name = \"new\";"}));
}

class ObjectVisitorTest : public TreeFixture
{
protected:
    // Parsing has to come first, as the visitor works on the tree it builds. A test that must
    // change the tree between the two steps calls them itself instead of using this helper. The
    // export symbol is put into the output as given, so a caller passes it with its trailing
    // blank, as in "EXP ".
    void run(const string& text, const string& exportSymbol = string())
    {
        parse(text);
        runVisitor<ObjectVisitor>(exportSymbol);
    }
};

// Checked line by line: class head, typedefs, the zeq_ functions, one pure
// virtual function and guarded dispatch declaration per operation, the
// dispatch table, the marshalling declarations; no constructors, factory or
// destructor for an interface.
TEST_F(ObjectVisitorTest, InterfaceWholeText)
{
    // The two operations are opposites. The first has const metadata, a declared mode, an in
    // parameter, an out parameter, a result and an exception, so it reaches each part of a
    // dispatch function. The second has none of these and shows what remains: the mode check, the
    // call and the final status.
    run("module M\n"
        "{\n"
        "    exception Err { string reason; };\n"
        "    interface Hello\n"
        "    {\n"
        "        [\"cpp:const\"] idempotent string sayHello(int delay, out bool done) throws Err;\n"
        "        void shutdown();\n"
        "    };\n"
        "};\n");

    // The line of four blanks after the typedefs is real output and must survive editors that
    // strip trailing blanks. It stands where a class has its constructors, as the test of the
    // derived class shows; an interface has none, so nothing follows it. The const from the
    // metadata must appear on the pure virtual function and on its dispatch function alike.
    EXPECT_EQ(
        header,
        lines({"",
               "",
               "namespace M",
               "{",
               "",
               "class Hello : virtual public ::Zeq::Object",
               "{",
               "public:",
               "",
               "    typedef HelloPrx ProxyType;",
               "    typedef HelloPtr PointerType;",
               "    ",
               "",
               "    virtual bool zeq_isA(const ::std::string&, const ::Zeq::Current& = ::Zeq::Current()) const;",
               "    virtual ::std::vector< ::std::string> zeq_ids(const ::Zeq::Current& = ::Zeq::Current()) const;",
               "    virtual const ::std::string& zeq_id(const ::Zeq::Current& = ::Zeq::Current()) const;",
               "    static const ::std::string& zeq_staticId();",
               "",
               "    virtual ::std::string sayHello(::Zeq::Int, bool&, const ::Zeq::Current& = ::Zeq::Current()) "
               "const = 0;",
               "#ifndef ZEQE_PURE_CLIENT",
               "    ::Zeq::DispatchStatus ___sayHello(::ZeqInternal::Incoming&, const ::Zeq::Current&) const;",
               "#endif // ZEQE_PURE_CLIENT",
               "",
               "    virtual void shutdown(const ::Zeq::Current& = ::Zeq::Current()) = 0;",
               "#ifndef ZEQE_PURE_CLIENT",
               "    ::Zeq::DispatchStatus ___shutdown(::ZeqInternal::Incoming&, const ::Zeq::Current&);",
               "#endif // ZEQE_PURE_CLIENT",
               "",
               "#ifndef ZEQE_PURE_CLIENT",
               "    virtual ::Zeq::DispatchStatus __dispatch(::ZeqInternal::Incoming&, const ::Zeq::Current&);",
               "#endif // ZEQE_PURE_CLIENT",
               "",
               "    virtual void __write(::ZeqInternal::BasicStream*) const;",
               "    virtual void __read(::ZeqInternal::BasicStream*, bool);",
               "};",
               "",
               "}"}));

    // Both arrays are searched by bisection and so must be sorted. "::M::Hello" precedes
    // "::Zeq::Object", which puts the class's own id at index 0. The operation array has six
    // entries, two declared and four built in, and a found position is the case number, so
    // shutdown at index 1 is case 1; an empty range means an unknown operation. The out parameter
    // is written before the result, an order the reading side has to share. The patch function
    // throws only if v is set and the cast failed, so a null object is accepted.
    EXPECT_EQ(source,
              lines({"",
                     "",
                     "static const ::std::string __M__Hello_ids[2] =",
                     "{",
                     "    \"::M::Hello\",",
                     "    \"::Zeq::Object\"",
                     "};",
                     "",
                     "bool",
                     "M::Hello::zeq_isA(const ::std::string& _s, const ::Zeq::Current&) const",
                     "{",
                     "    return ::std::binary_search(__M__Hello_ids, __M__Hello_ids + 2, _s);",
                     "}",
                     "",
                     "::std::vector< ::std::string>",
                     "M::Hello::zeq_ids(const ::Zeq::Current&) const",
                     "{",
                     "    return ::std::vector< ::std::string>(&__M__Hello_ids[0], &__M__Hello_ids[2]);",
                     "}",
                     "",
                     "const ::std::string&",
                     "M::Hello::zeq_id(const ::Zeq::Current&) const",
                     "{",
                     "    return __M__Hello_ids[0];",
                     "}",
                     "",
                     "const ::std::string&",
                     "M::Hello::zeq_staticId()",
                     "{",
                     "    return __M__Hello_ids[0];",
                     "}",
                     "",
                     "#ifndef ZEQE_PURE_CLIENT",
                     "::Zeq::DispatchStatus",
                     "M::Hello::___sayHello(::ZeqInternal::Incoming& __inS, const ::Zeq::Current& __current) const",
                     "{",
                     "    __checkMode(::Zeq::Idempotent, __current.mode);",
                     "    ::ZeqInternal::BasicStream* __is = __inS.is();",
                     "    ::Zeq::Int delay;",
                     "    __is->read(delay);",
                     "    ::ZeqInternal::BasicStream* __os = __inS.os();",
                     "    bool done;",
                     "    try",
                     "    {",
                     "        ::std::string __ret = sayHello(delay, done, __current);",
                     "        __os->write(done);",
                     "        __os->write(__ret);",
                     "    }",
                     "    catch(const ::M::Err& __ex)",
                     "    {",
                     "        __os->write(__ex);",
                     "        return ::Zeq::DispatchUserException;",
                     "    }",
                     "    return ::Zeq::DispatchOK;",
                     "}",
                     "#endif // ZEQE_PURE_CLIENT",
                     "",
                     "#ifndef ZEQE_PURE_CLIENT",
                     "::Zeq::DispatchStatus",
                     "M::Hello::___shutdown(::ZeqInternal::Incoming& __inS, const ::Zeq::Current& __current)",
                     "{",
                     "    __checkMode(::Zeq::Normal, __current.mode);",
                     "    shutdown(__current);",
                     "    return ::Zeq::DispatchOK;",
                     "}",
                     "#endif // ZEQE_PURE_CLIENT",
                     "",
                     "#ifndef ZEQE_PURE_CLIENT",
                     "static ::std::string __M__Hello_all[] =",
                     "{",
                     "    \"sayHello\",",
                     "    \"shutdown\",",
                     "    \"zeq_id\",",
                     "    \"zeq_ids\",",
                     "    \"zeq_isA\",",
                     "    \"zeq_ping\"",
                     "};",
                     "",
                     "::Zeq::DispatchStatus",
                     "M::Hello::__dispatch(::ZeqInternal::Incoming& in, const ::Zeq::Current& current)",
                     "{",
                     "    ::std::pair< ::std::string*, ::std::string*> r = ::std::equal_range(__M__Hello_all, "
                     "__M__Hello_all + 6, current.operation);",
                     "    if(r.first == r.second)",
                     "    {",
                     "        throw Zeq::OperationNotExistException(__FILE__, __LINE__, current.id, current.facet, "
                     "current.operation);",
                     "    }",
                     "",
                     "    switch(r.first - __M__Hello_all)",
                     "    {",
                     "        case 0:",
                     "        {",
                     "            return ___sayHello(in, current);",
                     "        }",
                     "        case 1:",
                     "        {",
                     "            return ___shutdown(in, current);",
                     "        }",
                     "        case 2:",
                     "        {",
                     "            return ___zeq_id(in, current);",
                     "        }",
                     "        case 3:",
                     "        {",
                     "            return ___zeq_ids(in, current);",
                     "        }",
                     "        case 4:",
                     "        {",
                     "            return ___zeq_isA(in, current);",
                     "        }",
                     "        case 5:",
                     "        {",
                     "            return ___zeq_ping(in, current);",
                     "        }",
                     "    }",
                     "",
                     "    assert(false);",
                     "    throw Zeq::OperationNotExistException(__FILE__, __LINE__, current.id, current.facet, "
                     "current.operation);",
                     "}",
                     "#endif // ZEQE_PURE_CLIENT",
                     "",
                     "void",
                     "M::Hello::__write(::ZeqInternal::BasicStream* __os) const",
                     "{",
                     "    __os->writeTypeId(zeq_staticId());",
                     "    __os->startWriteMorv();",
                     "    __os->endWriteMorv();",
                     "    ::Zeq::Object::__write(__os);",
                     "}",
                     "",
                     "void",
                     "M::Hello::__read(::ZeqInternal::BasicStream* __is, bool __rid)",
                     "{",
                     "    if(__rid)",
                     "    {",
                     "        ::std::string myId;",
                     "        __is->readTypeId(myId);",
                     "    }",
                     "    __is->startReadMorv();",
                     "    __is->endReadMorv();",
                     "    ::Zeq::Object::__read(__is, true);",
                     "}",
                     "",
                     "",
                     "bool",
                     "M::operator==(const ::M::Hello& l, const ::M::Hello& r)",
                     "{",
                     "    return static_cast<const ::Zeq::Object&>(l) == static_cast<const ::Zeq::Object&>(r);",
                     "}",
                     "",
                     "bool",
                     "M::operator<(const ::M::Hello& l, const ::M::Hello& r)",
                     "{",
                     "    return static_cast<const ::Zeq::Object&>(l) < static_cast<const ::Zeq::Object&>(r);",
                     "}",
                     "",
                     "void ",
                     "M::__patch__HelloPtr(void* __addr, ::Zeq::ObjectPtr& v)",
                     "{",
                     "    ::M::HelloPtr* p = static_cast< ::M::HelloPtr*>(__addr);",
                     "    assert(p);",
                     "    *p = ::M::HelloPtr::dynamicCast(v);",
                     "    if(v && !*p)",
                     "    {",
                     "        ZeqInternal::Ex::throwUOE(::M::Hello::zeq_staticId(), v->zeq_id());",
                     "    }",
                     "}"}));
}

// Checked line by line: a concrete class with a base class and three
// members (one inherited): member constructor with base initializer,
// marshalling of the own members only, base calls, the factory and its
// registration, the protected destructor, and sections that switch back to
// public and again to protected.
TEST_F(ObjectVisitorTest, ConcreteDerivedClassWholeText)
{
    // One inherited member and two own ones, of which the last is protected, so that constructor
    // order, marshalling and access sections each have something to show. Base comes first in the
    // output and is skipped by the cuts below.
    run("module M\n"
        "{\n"
        "    class Base { int id; };\n"
        "    class Derived extends Base\n"
        "    {\n"
        "        string name;\n"
        "        [\"protected\"] bool flag;\n"
        "    };\n"
        "};\n");

    // The constructor takes inherited members before own ones: the Int is id from Base, then come
    // name and flag. With three parameters it is not explicit. The destructor opens a protected
    // section, so the public member name needs a new public label although the class began as
    // public, and flag needs a protected one again.
    EXPECT_EQ(
        from(header, "\n\nclass Derived"),
        lines({"",
               "",
               "class Derived : virtual public ::M::Base",
               "{",
               "public:",
               "",
               "    typedef DerivedPrx ProxyType;",
               "    typedef DerivedPtr PointerType;",
               "    ",
               "    Derived() {}",
               "    Derived(::Zeq::Int, const ::std::string&, bool);",
               "",
               "    virtual bool zeq_isA(const ::std::string&, const ::Zeq::Current& = ::Zeq::Current()) const;",
               "    virtual ::std::vector< ::std::string> zeq_ids(const ::Zeq::Current& = ::Zeq::Current()) const;",
               "    virtual const ::std::string& zeq_id(const ::Zeq::Current& = ::Zeq::Current()) const;",
               "    static const ::std::string& zeq_staticId();",
               "",
               "",
               "    virtual void __write(::ZeqInternal::BasicStream*) const;",
               "    virtual void __read(::ZeqInternal::BasicStream*, bool);",
               "",
               "    static const ::Zeq::ObjectFactoryPtr& zeq_factory();",
               "",
               "protected:",
               "",
               "    virtual ~Derived() {}",
               "",
               "",
               "public:",
               "",
               "    ::std::string name;",
               "",
               "protected:",
               "",
               "    bool flag;",
               "};",
               "",
               "}"}));

    // The own id is at index 1 here, because "::M::Base" sorts before "::M::Derived". Each class
    // writes its own type id before its members, so __read passes true to the base to consume the
    // base's id; __rid concerns just the outermost one. The factory pointer is defined before the
    // __Init object: statics of one source file are constructed in order of definition, so the
    // pointer is set when the __Init constructor registers it, and it outlives the removal in the
    // destructor.
    EXPECT_EQ(from(source, "\n\nM::Derived::Derived("),
              lines({"",
                     "",
                     "M::Derived::Derived(::Zeq::Int __zeq_id, const ::std::string& __zeq_name, bool __zeq_flag) :",
                     "    ::M::Base(__zeq_id)",
                     "    ,",
                     "    name(__zeq_name),",
                     "    flag(__zeq_flag)",
                     "{",
                     "}",
                     "",
                     "static const ::std::string __M__Derived_ids[3] =",
                     "{",
                     "    \"::M::Base\",",
                     "    \"::M::Derived\",",
                     "    \"::Zeq::Object\"",
                     "};",
                     "",
                     "bool",
                     "M::Derived::zeq_isA(const ::std::string& _s, const ::Zeq::Current&) const",
                     "{",
                     "    return ::std::binary_search(__M__Derived_ids, __M__Derived_ids + 3, _s);",
                     "}",
                     "",
                     "::std::vector< ::std::string>",
                     "M::Derived::zeq_ids(const ::Zeq::Current&) const",
                     "{",
                     "    return ::std::vector< ::std::string>(&__M__Derived_ids[0], &__M__Derived_ids[3]);",
                     "}",
                     "",
                     "const ::std::string&",
                     "M::Derived::zeq_id(const ::Zeq::Current&) const",
                     "{",
                     "    return __M__Derived_ids[1];",
                     "}",
                     "",
                     "const ::std::string&",
                     "M::Derived::zeq_staticId()",
                     "{",
                     "    return __M__Derived_ids[1];",
                     "}",
                     "",
                     "void",
                     "M::Derived::__write(::ZeqInternal::BasicStream* __os) const",
                     "{",
                     "    __os->writeTypeId(zeq_staticId());",
                     "    __os->startWriteMorv();",
                     "    __os->write(name);",
                     "    __os->write(flag);",
                     "    __os->endWriteMorv();",
                     "    ::M::Base::__write(__os);",
                     "}",
                     "",
                     "void",
                     "M::Derived::__read(::ZeqInternal::BasicStream* __is, bool __rid)",
                     "{",
                     "    if(__rid)",
                     "    {",
                     "        ::std::string myId;",
                     "        __is->readTypeId(myId);",
                     "    }",
                     "    __is->startReadMorv();",
                     "    __is->read(name);",
                     "    __is->read(flag);",
                     "    __is->endReadMorv();",
                     "    ::M::Base::__read(__is, true);",
                     "}",
                     "",
                     "class __F__M__Derived : public ::Zeq::ObjectFactory",
                     "{",
                     "public:",
                     "",
                     "    virtual ::Zeq::ObjectPtr",
                     "    create(const ::std::string& type)",
                     "    {",
                     "        assert(type == ::M::Derived::zeq_staticId());",
                     "        return new ::M::Derived;",
                     "    }",
                     "",
                     "    virtual void",
                     "    destroy()",
                     "    {",
                     "    }",
                     "};",
                     "",
                     "static ::Zeq::ObjectFactoryPtr __F__M__Derived_Ptr = new __F__M__Derived;",
                     "",
                     "const ::Zeq::ObjectFactoryPtr&",
                     "M::Derived::zeq_factory()",
                     "{",
                     "    return __F__M__Derived_Ptr;",
                     "}",
                     "",
                     "class __F__M__Derived__Init",
                     "{",
                     "public:",
                     "",
                     "    __F__M__Derived__Init()",
                     "    {",
                     "        ::ZeqInternal::factoryTable->addObjectFactory(::M::Derived::zeq_staticId(), "
                     "::M::Derived::zeq_factory());",
                     "    }",
                     "",
                     "    ~__F__M__Derived__Init()",
                     "    {",
                     "        ::ZeqInternal::factoryTable->removeObjectFactory(::M::Derived::zeq_staticId());",
                     "    }",
                     "};",
                     "",
                     "static __F__M__Derived__Init __F__M__Derived__i;",
                     "",
                     "#ifdef __APPLE__",
                     "extern \"C\" { void __F__M__Derived__initializer() {} }",
                     "#endif",
                     "",
                     "",
                     "bool",
                     "M::operator==(const ::M::Derived& l, const ::M::Derived& r)",
                     "{",
                     "    return static_cast<const ::Zeq::Object&>(l) == static_cast<const ::Zeq::Object&>(r);",
                     "}",
                     "",
                     "bool",
                     "M::operator<(const ::M::Derived& l, const ::M::Derived& r)",
                     "{",
                     "    return static_cast<const ::Zeq::Object&>(l) < static_cast<const ::Zeq::Object&>(r);",
                     "}",
                     "",
                     "void ",
                     "M::__patch__DerivedPtr(void* __addr, ::Zeq::ObjectPtr& v)",
                     "{",
                     "    ::M::DerivedPtr* p = static_cast< ::M::DerivedPtr*>(__addr);",
                     "    assert(p);",
                     "    *p = ::M::DerivedPtr::dynamicCast(v);",
                     "    if(v && !*p)",
                     "    {",
                     "        ZeqInternal::Ex::throwUOE(::M::Derived::zeq_staticId(), v->zeq_id());",
                     "    }",
                     "}"}));
}

// What a class gets depends on its kind, its abstractness and the number of
// its members (own and inherited).
struct ShapeCase
{
    // Becomes part of the test's name, so it must be unique in the table and a valid identifier
    // part.
    const char* name;
    const char* text;
    // Snippets that must occur somewhere in the generated text, in no particular order. An empty
    // list means that this side is not checked.
    vector<const char*> headerHas;
    // Snippets that must not occur anywhere. As the input holds a base class or interface in some
    // rows, a snippet has to name the class it is about, or the text of the other one could trip
    // it.
    vector<const char*> headerLacks;
    vector<const char*> sourceHas;
    vector<const char*> sourceLacks;
};

// Prints the short name, as the snippet lists would make the message unreadable; the failing check
// shows the snippet and the full text anyway.
void PrintTo(const ShapeCase& c, ostream* os)
{
    *os << c.name;
}

// The suite is parameterized by one row, so each row runs as a test of its own with a newly built
// fixture and its own parse.
class ClassShapeTest : public TreeFixture, public ::testing::WithParamInterface<ShapeCase>
{
};

TEST_P(ClassShapeTest, WritesTheMembersItsKindCalls)
{
    // The same four loops serve each row, header before source and present before absent. They use
    // EXPECT, so one run reports each snippet that is wrong and not just the first.
    const ShapeCase& c = GetParam();
    parse(c.text);
    runVisitor<ObjectVisitor>(string());
    for (const char* s : c.headerHas)
    {
        EXPECT_TRUE(contains(header, s)) << "header lacks: " << s << "\n" << header;
    }
    // An absent snippet that is misspelled passes forever. Keep its spelling the same as in a row
    // where the text is expected: "zeq_factory", forbidden for abstract classes, is required for
    // the class without members or operations.
    for (const char* s : c.headerLacks)
    {
        EXPECT_FALSE(contains(header, s)) << "header has: " << s << "\n" << header;
    }
    for (const char* s : c.sourceHas)
    {
        EXPECT_TRUE(contains(source, s)) << "source lacks: " << s << "\n" << source;
    }
    for (const char* s : c.sourceLacks)
    {
        EXPECT_FALSE(contains(source, s)) << "source has: " << s << "\n" << source;
    }
}

// A class with an operation, or with an interface among its bases, is abstract and gets neither
// factory nor destructor; it keeps its constructors. The member count, own and inherited together,
// decides the second constructor: none for zero, explicit for one, plain for two. In
// OneInheritedMemberIsExplicit the base initializer is followed by a line of four blanks, where a
// comma and the own members would otherwise stand. An interface base is not marshalled, so class C
// in the second abstract row calls ::Zeq::Object::__write directly.
const ShapeCase shapeCases[] = {
    {"Interface",
     "module M { interface I { void f(); }; };",
     {"class I : virtual public ::Zeq::Object", "__dispatch"},
     {"I() {}", "I(::", "zeq_factory", "virtual ~I", "protected:"},
     {"M::I::___f("},
     {"__F__M__I", "M::I::I("}},
    {"ClassWithOperationIsAbstract",
     "module M { class C { int a; void f(); }; };",
     {"\n    C() {}", "\n    explicit C(::Zeq::Int);"},
     {"zeq_factory", "virtual ~C", "protected:"},
     {"M::C::C(::Zeq::Int __zeq_a) :"},
     {"__F__M__C", "factoryTable"}},
    {"ClassWithInterfaceBaseIsAbstract",
     "module M { interface I {}; class C implements I { int a; }; };",
     {"class C : virtual public ::M::I", "\n    explicit C(::Zeq::Int);"},
     {"zeq_factory", "virtual ~C"},
     {"    ::Zeq::Object::__write(__os);", "M::C::C(::Zeq::Int __zeq_a) :\n    a(__zeq_a)\n{\n}"},
     {"__F__M__C"}},
    {"ClassWithoutMembersOrOperations",
     "module M { class C {}; };",
     {"\n    C() {}", "static const ::Zeq::ObjectFactoryPtr& zeq_factory();",
      "\nprotected:\n\n    virtual ~C() {}\n};"},
     {"C(::", "explicit", "__dispatch", "#ifndef ZEQE_PURE_CLIENT"},
     {"class __F__M__C : public ::Zeq::ObjectFactory", "static __F__M__C__Init __F__M__C__i;",
      "    ::Zeq::Object::__write(__os);", "    ::Zeq::Object::__read(__is, true);"},
     {"M::C::C(", "_all[]", "__dispatch", "#ifndef ZEQE_PURE_CLIENT"}},
    {"OneOwnMemberIsExplicit",
     "module M { class C { int a; }; };",
     {"\n    explicit C(::Zeq::Int);", "\n    virtual ~C() {}\n\n\npublic:\n\n    ::Zeq::Int a;\n};"},
     {},
     {"M::C::C(::Zeq::Int __zeq_a) :\n    a(__zeq_a)\n{\n}", "    __os->write(a);\n", "    __is->read(a);\n"},
     {}},
    {"OneInheritedMemberIsExplicit",
     "module M { class B { int a; }; class D extends B {}; };",
     {"\n    explicit D(::Zeq::Int);", "class D : virtual public ::M::B"},
     {},
     {"M::D::D(::Zeq::Int __zeq_a) :\n    ::M::B(__zeq_a)\n    \n{\n}", "    ::M::B::__write(__os);",
      "    ::M::B::__read(__is, true);"},
     {}},
    {"TwoMembersAreNotExplicit",
     "module M { class C { int a; string b; }; };",
     {"\n    C(::Zeq::Int, const ::std::string&);"},
     {"explicit"},
     {"M::C::C(::Zeq::Int __zeq_a, const ::std::string& __zeq_b) :\n    a(__zeq_a),\n    b(__zeq_b)\n{\n}"},
     {}},
};

// Without this instantiation the parameterized test has no rows to run. The lambda names each test
// after its row, so a failure reads as a shape and not as an index.
INSTANTIATE_TEST_SUITE_P(Shapes, ClassShapeTest, ::testing::ValuesIn(shapeCases),
                         [](const ::testing::TestParamInfo<ShapeCase>& info) { return string(info.param.name); });

// All inheritance is virtual, so the most derived class initializes every
// class of its chain, each with all of that class's members.
TEST_F(ObjectVisitorTest, BaseInitializersCoverTheWholeChain)
{
    // Empty adds no member but still inherits two, whereas Plain has none at all. The two look
    // alike in the source and differ in the output: the first needs an initializer in its derived
    // classes, the second must not get one.
    run("module M\n"
        "{\n"
        "    class A { int x; };\n"
        "    class B extends A { int y; };\n"
        "    class Empty extends B {};\n"
        "    class C extends Empty { int z; };\n"
        "    class Plain {};\n"
        "    class Top extends Plain { int t; };\n"
        "};\n");

    // Class C takes x, y and z and passes x to A, x and y to B, x and y to Empty, and keeps z. In
    // C++ the initializers that B and Empty have for their virtual bases are ignored when a C is
    // built. Leaving A out here would still compile, because A has a default constructor, and x
    // would silently stay uninitialized.
    EXPECT_TRUE(contains(source, lines({"", "M::C::C(::Zeq::Int __zeq_x, ::Zeq::Int __zeq_y, ::Zeq::Int __zeq_z) :",
                                        "    ::M::A(__zeq_x)", "    ,", "    ::M::B(__zeq_x, __zeq_y)", "    ,",
                                        "    ::M::Empty(__zeq_x, __zeq_y)", "    ,", "    z(__zeq_z)", "{", "}", ""})))
        << source;
    // Bases are named from the root of the chain down, with a comma on a line of its own between
    // them. Since Empty has no own members, the last base is followed by four blanks and no comma;
    // a comma there would not compile.
    EXPECT_TRUE(
        contains(source, lines({"", "M::Empty::Empty(::Zeq::Int __zeq_x, ::Zeq::Int __zeq_y) :", "    ::M::A(__zeq_x)",
                                "    ,", "    ::M::B(__zeq_x, __zeq_y)", "    ", "{", "}", ""})))
        << source;
    // A base without members contributes no initializer and no comma.
    EXPECT_TRUE(contains(source, lines({"", "M::Top::Top(::Zeq::Int __zeq_t) :", "    t(__zeq_t)", "{", "}", ""})))
        << source;
    // Two inherited members make two parameters, so explicit is absent even though the class
    // declares nothing itself.
    EXPECT_TRUE(contains(header, "\n    Empty(::Zeq::Int, ::Zeq::Int);\n")) << header;
    // Plain adds nothing to the count, which leaves the single own member t and therefore an
    // explicit constructor.
    EXPECT_TRUE(contains(header, "\n    explicit Top(::Zeq::Int);\n")) << header;
    // Only the own members are marshalled; the rest is left to the base.
    EXPECT_TRUE(contains(source, lines({"    __os->startWriteMorv();", "    __os->write(z);",
                                        "    __os->endWriteMorv();", "    ::M::Empty::__write(__os);"})))
        << source;
}

TEST_F(ObjectVisitorTest, BasesLineUpAndOnlyAClassBaseIsCalled)
{
    // C mixes one class base with two interfaces, and K has interfaces as bases only. Between them
    // they cover both ways in which the marshalling functions pick the class to call next.
    run("module M\n"
        "{\n"
        "    interface I {}; interface J {};\n"
        "    class B {};\n"
        "    class C extends B implements I, J {};\n"
        "    interface K extends I, J {};\n"
        "};\n");

    // The class base comes first and the interfaces follow in the order of the source.
    // Continuation lines have ten blanks, the length of "class C : ", so that each base starts in
    // the same column.
    EXPECT_TRUE(contains(header, lines({"class C : virtual public ::M::B,", "          virtual public ::M::I,",
                                        "          virtual public ::M::J", "{"})))
        << header;
    EXPECT_TRUE(contains(header, lines({"class K : virtual public ::M::I,", "          virtual public ::M::J", "{"})))
        << header;
    EXPECT_TRUE(contains(source, "    ::M::B::__write(__os);\n}")) << source;
    EXPECT_TRUE(contains(from(source, "M::K::__write"), "    ::Zeq::Object::__write(__os);\n}")) << source;
    // Several bases make the class abstract.
    EXPECT_FALSE(contains(source, "__F__M__C")) << source;
}

// Inherited operations are dispatched by the class (through the base's
// dispatch functions) without being declared again.
TEST_F(ObjectVisitorTest, InheritedOperationsAreDispatchedNotRedeclared)
{
    // C declares nothing of its own, so whatever its text says about f can only come from the
    // interface.
    run("module M { interface I { void f(); }; class C implements I {}; };");

    // The cut leaves out the interface, whose text names f legitimately. C is the last class of
    // the input, so the rest of the header belongs to it and the check for absence below is
    // meaningful. The trailing blank in the marker keeps it from matching a longer class name.
    const string classC = from(header, "\nclass C ");
    EXPECT_TRUE(contains(classC, "\n    virtual ::Zeq::DispatchStatus __dispatch(")) << classC;
    EXPECT_FALSE(contains(classC, "f(")) << classC;
    EXPECT_TRUE(contains(source, lines({"static ::std::string __M__C_all[] =", "{", "    \"f\",", "    \"zeq_id\","})))
        << source;
    // Starts at C's dispatcher, since the interface's own dispatcher contains the same return
    // line. The unqualified call compiles in C because the function is inherited from I.
    EXPECT_TRUE(contains(from(source, "M::C::__dispatch("), "\n            return ___f(in, current);\n")) << source;
    // A second definition under C's name would have no declaration in the class, so the generated
    // source would not compile.
    EXPECT_FALSE(contains(source, "M::C::___f(")) << source;
    // Implementing an interface makes C abstract, and the factory's create function could not
    // instantiate it with new.
    EXPECT_FALSE(contains(source, "__F__M__C")) << source;
}

TEST_F(ObjectVisitorTest, OperationArrayIsSortedAndTheSwitchFollowsIt)
{
    // Declared in reverse order on purpose: with a before b, an unsorted array would look the same
    // as a sorted one.
    run("module M { interface I { void b(); void a(); }; };");

    EXPECT_TRUE(
        contains(source, lines({"static ::std::string __M__I_all[] =", "{", "    \"a\",", "    \"b\",",
                                "    \"zeq_id\",", "    \"zeq_ids\",", "    \"zeq_isA\",", "    \"zeq_ping\"", "};"})))
        << source;
    // The bound is two declared operations plus the four built-in ones. It has to equal the length
    // of the array: a smaller number would hide the last names from the search, a larger one would
    // read past the end.
    EXPECT_TRUE(contains(source, "::std::equal_range(__M__I_all, __M__I_all + 6, current.operation);")) << source;
    // Although b is declared first, case 0 must call ___a, because the case number is the position
    // in the sorted array. A switch in declaration order would run the wrong operation without any
    // error.
    EXPECT_TRUE(contains(source, lines({"        case 0:", "        {", "            return ___a(in, current);"})))
        << source;
    EXPECT_TRUE(
        contains(source, lines({"        case 4:", "        {", "            return ___zeq_isA(in, current);"})))
        << source;
    // The dispatch functions themselves follow the declaration order.
    EXPECT_LT(source.find("M::I::___b("), source.find("M::I::___a(")) << source;
}

// Covers the two sources of const, the metadata entry and the declared nonmutating mode, together
// with two operations that have neither.
TEST_F(ObjectVisitorTest, ConstForNonmutatingAndCppConstOnly)
{
    // The steps are spelled out instead of calling the helper run, because one operation is added
    // to the tree after parsing and before the visitor starts.
    parse("module M\n"
          "{\n"
          "    interface I\n"
          "    {\n"
          "        [\"cpp:const\"] void c();\n"
          "        [\"nonmutating\"] idempotent void look();\n"
          "        void n();\n"
          "    };\n"
          "};\n");
    // The keyword form always draws a deprecation warning from the parser,
    // so the operation is added to the parsed interface directly.
    ASSERT_TRUE(find<ClassDef>("::M::I")->addOperation("m", nullptr, OperationMode::Nonmutating));
    // Must come after the operation has been added; the output is made from the tree as it stands
    // at this moment.
    runVisitor<ObjectVisitor>(string());

    // What one operation is expected to show: whether its functions are const, and which mode the
    // dispatch function hands to __checkMode. The two are kept apart because they vary
    // independently: c is const with the normal mode, and look is not const although its mode is
    // idempotent.
    struct Expect
    {
        const char* op;
        bool isConst;
        const char* mode;
    };
    const Expect expects[] = {
        {"c", true, "::Zeq::Normal"},
        {"m", true, "::Zeq::Nonmutating"},
        // The declared mode counts, not the effective one.
        {"look", false, "::Zeq::Idempotent"},
        {"n", false, "::Zeq::Normal"},
    };
    // Checks three places per operation: the pure virtual function, the declaration of its
    // dispatch function and that function's definition. The const must agree in all three. A
    // definition that differs from its declaration does not compile, and a const dispatch function
    // cannot call an operation that is not const. The suffix is followed by fixed text in each
    // snippet, so a stray const is caught as well as a missing one.
    for (const Expect& e : expects)
    {
        const string op = e.op;
        const string k = e.isConst ? " const" : "";
        EXPECT_TRUE(
            contains(header, "\n    virtual void " + op + "(const ::Zeq::Current& = ::Zeq::Current())" + k + " = 0;\n"))
            << op << "\n"
            << header;
        EXPECT_TRUE(contains(header, "\n    ::Zeq::DispatchStatus ___" + op +
                                         "(::ZeqInternal::Incoming&, const ::Zeq::Current&)" + k + ";\n"))
            << op << "\n"
            << header;
        EXPECT_TRUE(contains(source, "\nM::I::___" + op +
                                         "(::ZeqInternal::Incoming& __inS, const ::Zeq::Current& __current)" + k +
                                         "\n{\n    __checkMode(" + e.mode + ", __current.mode);\n"))
            << op << "\n"
            << source;
    }
}

TEST_F(ObjectVisitorTest, DeprecatedOperationsCarryThePrefix)
{
    // The mark appears once on an operation, with a message, and once on a whole interface. The
    // unmarked g beside f shows that a mark on one operation does not spread to its neighbours.
    run("module M\n"
        "{\n"
        "    interface I { [\"deprecate:use g\"] void f(); void g(); };\n"
        "    [\"deprecate\"] interface J { void h(); };\n"
        "};\n");

    EXPECT_TRUE(contains(header, "\n    ZEQ_DEPRECATED_API virtual void f(")) << header;
    // The newline and indentation directly before virtual make this a check for absence too: with
    // the prefix in front, the snippet would not be found.
    EXPECT_TRUE(contains(header, "\n    virtual void g(")) << header;
    // The operation h has no mark itself; it takes the prefix from its interface.
    EXPECT_TRUE(contains(header, "\n    ZEQ_DEPRECATED_API virtual void h(")) << header;
}

// The dispatch function of one operation, from its return type line to its
// closing directive.
struct DispatchCase
{
    // Used as the suffix of the test's name, so it has to be unique and free of blanks and
    // punctuation.
    const char* name;
    // Morv text placed in module M ahead of the interface, for types that the operation refers to.
    // It is empty for rows that use built-in types only.
    const char* definitions;
    const char* operation;
    // A string and not a literal, unlike the other fields, because it is assembled by lines when
    // the table is initialized.
    string expected;
};

// Keeps the test listing short, since the expected text runs over many lines; the check itself
// prints that text when it fails.
void PrintTo(const DispatchCase& c, ostream* os)
{
    *os << c.name;
}

class DispatchFunctionTest : public TreeFixture, public ::testing::WithParamInterface<DispatchCase>
{
};

TEST_P(DispatchFunctionTest, ReadsCallsAndWrites)
{
    const DispatchCase& c = GetParam();
    parse(string("module M\n{\n") + c.definitions + "\ninterface I { " + c.operation + " };\n};\n");
    runVisitor<ObjectVisitor>(string());
    // Finds the expected text as one unbroken block, so the order of the statements and the
    // absence of anything between them are checked. Lines before the block, such as an earlier
    // class from the definitions, do not matter.
    EXPECT_TRUE(contains(source, c.expected)) << "expected:\n" << c.expected << "\nin:\n" << source;
}

// A stream is fetched only when used: the input stream for in parameters, the output stream for
// out parameters, a result or exceptions. Base is declared before Derived in the throws list, but
// its handler must come last, or it would catch Derived too and write it as a Base. Class
// parameters are read through a patch function, and readPendingObjects runs before the call, since
// the handles are filled only then. The result is written first and writePendingObjects after it,
// for the same reason in the other direction.
const DispatchCase dispatchCases[] = {
    {"OnlyInParametersNeedNoOutputStream", "", "void send(int a, string s);",
     lines({"::Zeq::DispatchStatus", "M::I::___send(::ZeqInternal::Incoming& __inS, const ::Zeq::Current& __current)",
            "{", "    __checkMode(::Zeq::Normal, __current.mode);",
            "    ::ZeqInternal::BasicStream* __is = __inS.is();", "    ::Zeq::Int a;", "    ::std::string s;",
            "    __is->read(a);", "    __is->read(s);", "    send(a, s, __current);", "    return ::Zeq::DispatchOK;",
            "}", "#endif // ZEQE_PURE_CLIENT"})},
    {"OnlyOutParametersNeedNoInputStream", "", "void get(out int n, out string s);",
     lines({"M::I::___get(::ZeqInternal::Incoming& __inS, const ::Zeq::Current& __current)", "{",
            "    __checkMode(::Zeq::Normal, __current.mode);", "    ::ZeqInternal::BasicStream* __os = __inS.os();",
            "    ::Zeq::Int n;", "    ::std::string s;", "    get(n, s, __current);", "    __os->write(n);",
            "    __os->write(s);", "    return ::Zeq::DispatchOK;", "}"})},
    {"ExceptionsOnlyNeedTheOutputStreamAndATryBlock", "exception Base {}; exception Derived extends Base {};",
     "void fail() throws Base, Derived;",
     lines({"M::I::___fail(::ZeqInternal::Incoming& __inS, const ::Zeq::Current& __current)",
            "{",
            "    __checkMode(::Zeq::Normal, __current.mode);",
            "    ::ZeqInternal::BasicStream* __os = __inS.os();",
            "    try",
            "    {",
            "        fail(__current);",
            "    }",
            "    catch(const ::M::Derived& __ex)",
            "    {",
            "        __os->write(__ex);",
            "        return ::Zeq::DispatchUserException;",
            "    }",
            "    catch(const ::M::Base& __ex)",
            "    {",
            "        __os->write(__ex);",
            "        return ::Zeq::DispatchUserException;",
            "    }",
            "    return ::Zeq::DispatchOK;",
            "}"})},
    {"ResultWithoutParameters", "", "long count();",
     lines({"    __checkMode(::Zeq::Normal, __current.mode);", "    ::ZeqInternal::BasicStream* __os = __inS.os();",
            "    ::Zeq::Long __ret = count(__current);", "    __os->write(__ret);", "    return ::Zeq::DispatchOK;"})},
    {"ClassesInAndOutArePending", "class V {};", "V swap(V obj);",
     lines({"    ::ZeqInternal::BasicStream* __is = __inS.is();", "    ::M::VPtr obj;",
            "    __is->read(::M::__patch__VPtr, &obj);", "    __is->readPendingObjects();",
            "    ::ZeqInternal::BasicStream* __os = __inS.os();", "    ::M::VPtr __ret = swap(obj, __current);",
            "    __os->write(::Zeq::ObjectPtr(::ZeqInternal::upCast(__ret.get())));",
            "    __os->writePendingObjects();", "    return ::Zeq::DispatchOK;"})},
};

// Each row runs as a separate test under its own name, so a change that affects one stream, say,
// fails just the rows that use it.
INSTANTIATE_TEST_SUITE_P(Operations, DispatchFunctionTest, ::testing::ValuesIn(dispatchCases),
                         [](const ::testing::TestParamInfo<DispatchCase>& info) { return string(info.param.name); });

TEST_F(ObjectVisitorTest, ProtectedSections)
{
    // The first two classes are protected as a whole and differ in one operation, which makes the
    // first abstract and so takes away its destructor. The third changes access from member to
    // member and is abstract as well, so no destructor disturbs its sections.
    run("module M\n"
        "{\n"
        "    [\"protected\"] class Abstract { int a; int b; void f(); };\n"
        "    [\"protected\"] class Concrete { int a; int b; };\n"
        "    class Mixed { int a; [\"protected\"] int b; int c; void f(); };\n"
        "};\n");

    // Without a destructor nothing has opened a protected section yet, so one label is written
    // ahead of both members and not repeated for the second.
    EXPECT_TRUE(
        contains(header, lines({"    virtual void __read(::ZeqInternal::BasicStream*, bool);", "", "", "protected:", "",
                                "    ::Zeq::Int a;", "    ::Zeq::Int b;", "};", "", "class Concrete"})))
        << header;
    // The destructor has already switched the class to protected. The members follow under that
    // label, with just a blank line between, and a second label would be redundant.
    EXPECT_TRUE(contains(header, lines({"protected:", "", "    virtual ~Concrete() {}", "", "    ::Zeq::Int a;",
                                        "    ::Zeq::Int b;", "};", "", "class Mixed"})))
        << header;
    // The class body starts as public, so a needs no label. A label appears where the access
    // changes, before b and again before c. Forgetting to switch back would make c protected and
    // hide it from users of the class.
    EXPECT_TRUE(contains(
        header, lines({"    virtual void __read(::ZeqInternal::BasicStream*, bool);", "", "    ::Zeq::Int a;", "",
                       "protected:", "", "    ::Zeq::Int b;", "", "public:", "", "    ::Zeq::Int c;", "};"})))
        << header;
}

TEST_F(ObjectVisitorTest, ExportSymbolMarksTheClassAndThePatchFunction)
{
    // The same text is generated without and with a symbol, so that any difference between the
    // checks comes from the symbol alone.
    const char* text = "module M { class C {}; };";
    run(text);
    EXPECT_TRUE(contains(header, "\nclass C : virtual public ::Zeq::Object\n")) << header;
    EXPECT_TRUE(contains(source, "\nvoid \nM::__patch__CPtr(void* __addr, ::Zeq::ObjectPtr& v)\n")) << source;

    run(text, "EXP ");
    // The symbol goes between the class keyword and the name and brings its own blank. This match
    // also proves that the symbol occurs at least once; the comparison of its first and last
    // position further down then shows that it occurs just once.
    EXPECT_TRUE(contains(header, "\nclass EXP C : virtual public ::Zeq::Object\n")) << header;
    // The source gets a fixed macro in place of the caller's symbol. Without an export symbol the
    // line is "void" with one trailing blank, which the first run above expects, so that blank is
    // part of the text.
    EXPECT_TRUE(contains(source, "\nvoid ZEQ_DECLSPEC_EXPORT \nM::__patch__CPtr(void* __addr, ::Zeq::ObjectPtr& v)\n"))
        << source;
    // The symbol does not go anywhere else.
    EXPECT_EQ(header.find("EXP "), header.rfind("EXP ")) << header;
    // The trailing blank in the search text matters: ZEQ_DECLSPEC_EXPORT contains the same three
    // letters, but followed by others, so it does not trip this check.
    EXPECT_FALSE(contains(source, "EXP ")) << source;
}

// The class is escaped wherever C++ names it, but the handle typedefs it
// refers to are built from the unescaped name, and the dispatch names use
// the Morv operation name.
TEST_F(ObjectVisitorTest, KeywordNamesStayConsistent)
{
    // Class, member and operation are each named by a C++ keyword. The single member also brings
    // in the explicit constructor, so the escaped class name is seen there too.
    run("module M { class delete { int this; void new(); }; };");

    // Names that stand alone in C++ are escaped: the class, the member _cpp_this and the function
    // _cpp_new. Names formed by adding something are not, because deletePrx, deletePtr and ___new
    // are no keywords. Escaping the handle names here would refer to types that the other
    // generated code does not declare under that spelling.
    for (const char* s : {"\nclass _cpp_delete : virtual public ::Zeq::Object\n",
                          "\n    typedef deletePrx ProxyType;\n", "\n    typedef deletePtr PointerType;\n",
                          "\n    _cpp_delete() {}\n", "\n    explicit _cpp_delete(::Zeq::Int);\n",
                          "\n    virtual void _cpp_new(const ::Zeq::Current& = ::Zeq::Current()) = 0;\n",
                          "\n    ::Zeq::DispatchStatus ___new(::ZeqInternal::Incoming&, const ::Zeq::Current&);\n",
                          "\n    ::Zeq::Int _cpp_this;\n"})
    {
        EXPECT_TRUE(contains(header, s)) << "header lacks: " << s << "\n" << header;
    }
    // The constructor parameter __zeq_this is built from the plain name, while the member it
    // initializes is escaped. The id "::M::delete" and the operation text "new" are data used to
    // identify type and operation, so they keep the Morv spelling; the dispatcher finds "new" and
    // calls ___new, which in turn calls _cpp_new. The operators and the exception call name the
    // class itself and thus use the escaped form.
    for (const char* s : {"\nM::_cpp_delete::_cpp_delete(::Zeq::Int __zeq_this) :\n    _cpp_this(__zeq_this)\n{\n}",
                          "static const ::std::string __M__delete_ids[2] =", "\n    \"::M::delete\",",
                          "\nM::_cpp_delete::___new(::ZeqInternal::Incoming& __inS, const ::Zeq::Current& __current)\n",
                          "\n    _cpp_new(__current);\n", "static ::std::string __M__delete_all[] =", "\n    \"new\",",
                          "\n            return ___new(in, current);\n", "\n    __os->write(_cpp_this);\n",
                          "\nM::operator==(const ::M::_cpp_delete& l, const ::M::_cpp_delete& r)\n",
                          "\nM::__patch__deletePtr(void* __addr, ::Zeq::ObjectPtr& v)\n",
                          "\n    ::M::deletePtr* p = static_cast< ::M::deletePtr*>(__addr);\n",
                          "\n    *p = ::M::deletePtr::dynamicCast(v);\n",
                          "ZeqInternal::Ex::throwUOE(::M::_cpp_delete::zeq_staticId(), v->zeq_id());"})
    {
        EXPECT_TRUE(contains(source, s)) << "source lacks: " << s << "\n" << source;
    }
}

// The servant declares ProxyType and PointerType itself: a member or an
// operation of that name is escaped like a keyword wherever the servant
// spells it, while the dispatch function, the operation array and the
// constructor parameter, whose names are made longer, keep it.
TEST_F(ObjectVisitorTest, NamesOfTheServantTypedefsAreEscaped)
{
    // The class uses the two names for members and the interface uses them for operations, and one
    // parameter bears such a name as well, so each kind of use is covered.
    run("module M { class C { int ProxyType; string PointerType; };"
        " interface I { void PointerType(); int ProxyType(int PointerType); }; };");

    // The typedefs stay as they are, and the clashing members and functions give way. In C++ a
    // class cannot declare a typedef and a member of the same name, so without the escape the
    // header would not compile.
    for (const char* s :
         {"\n    typedef CPrx ProxyType;\n    typedef CPtr PointerType;\n",
          "\n    C(::Zeq::Int, const ::std::string&);\n",
          "\n    ::Zeq::Int _cpp_ProxyType;\n    ::std::string _cpp_PointerType;\n",
          "\n    virtual void _cpp_PointerType(const ::Zeq::Current& = ::Zeq::Current()) = 0;\n",
          "\n    ::Zeq::DispatchStatus ___PointerType(::ZeqInternal::Incoming&, const ::Zeq::Current&);\n",
          "\n    virtual ::Zeq::Int _cpp_ProxyType(::Zeq::Int, const ::Zeq::Current& = ::Zeq::Current()) = "
          "0;\n"})
    {
        EXPECT_TRUE(contains(header, s)) << "header lacks: " << s << "\n" << header;
    }
    // The argument PointerType is a local variable of the dispatch function, where it simply hides
    // the typedef, so it needs no escape; the function called, _cpp_ProxyType, does. In the
    // operation array the plain names are sorted, "PointerType" before "ProxyType" because o
    // precedes r.
    for (const char* s :
         {"\nM::C::C(::Zeq::Int __zeq_ProxyType, const ::std::string& __zeq_PointerType) :\n"
          "    _cpp_ProxyType(__zeq_ProxyType),\n    _cpp_PointerType(__zeq_PointerType)\n{\n}",
          "\n    __os->write(_cpp_ProxyType);\n    __os->write(_cpp_PointerType);\n",
          "\n    __is->read(_cpp_ProxyType);\n    __is->read(_cpp_PointerType);\n",
          "\n    _cpp_PointerType(__current);\n", "\n    ::Zeq::Int __ret = _cpp_ProxyType(PointerType, __current);\n",
          "\n    \"PointerType\",\n    \"ProxyType\",\n", "\n            return ___PointerType(in, current);\n"})
    {
        EXPECT_TRUE(contains(source, s)) << "source lacks: " << s << "\n" << source;
    }
}

TEST_F(ObjectVisitorTest, ExceptionsAndStructuresAreNotEntered)
{
    // N holds nothing but a structure and an exception, and M holds an exception beside a class.
    // This separates two questions: whether a module without classes opens a namespace, and
    // whether members of an exception leak into one that does.
    run("module N { struct S { int x; }; exception E { int y; }; };\n"
        "module M { exception E { int y; }; class C { int k; }; };\n");
    EXPECT_FALSE(contains(header, "namespace N")) << header;
    // The member y would show up as a declaration if the visitor walked into the exception and
    // treated its members like those of a class.
    EXPECT_FALSE(contains(header, " y;")) << header;
    EXPECT_FALSE(contains(source, "__zeq_y")) << source;
    // The counterpart to the checks for absence: they would also pass on an empty header, so the
    // class next to the exception must have been written.
    EXPECT_TRUE(contains(header, "\n    ::Zeq::Int k;\n")) << header;
}

TEST_F(ObjectVisitorTest, WideStringDefaultFollowsModulesAndClasses)
{
    // Marks stand at two levels, wide on module M and narrow on one of its classes, and the other
    // classes and the module N have none. The nearest mark applies, so each class should show a
    // type that tells where its default came from.
    run("[\"cpp:type:wstring\"] module M\n"
        "{\n"
        "    [\"cpp:type:string\"] class Narrow { string n; };\n"
        "    class Wide { string w; };\n"
        "    module Inner { class Deep { string d; }; };\n"
        "};\n"
        "module N { class Outside { string o; }; };\n");
    // The mark of the class overrides that of the module around it, in the constructor parameter
    // and in the member alike.
    EXPECT_TRUE(contains(header, "\n    explicit Narrow(const ::std::string&);\n")) << header;
    EXPECT_TRUE(contains(header, "\n    ::std::string n;\n")) << header;
    // Comes after Narrow in the same module, so it also shows that the default of a class ends
    // with the class and the module's wide strings are back in force.
    EXPECT_TRUE(contains(header, "\n    explicit Wide(const ::Zeq::Wstring&);\n")) << header;
    EXPECT_TRUE(contains(header, "\n    ::Zeq::Wstring w;\n")) << header;
    // Nested modules inherit the default and name their classes in full.
    EXPECT_TRUE(contains(header, "\n    ::Zeq::Wstring d;\n")) << header;
    EXPECT_TRUE(contains(source, "\nM::Inner::Deep::Deep(const ::Zeq::Wstring& __zeq_d) :\n")) << source;
    // Leaving the module restores the default.
    EXPECT_TRUE(contains(header, "\n    explicit Outside(const ::std::string&);\n")) << header;
    // N is visited after M. If the default were not reset on leaving M, this member would be a
    // wide string although nothing in N asks for one.
    EXPECT_TRUE(contains(header, "\n    ::std::string o;\n")) << header;
}

// An inherited member reaches the base's constructor as the base declared
// it: its constructor parameter follows the string marks of the base, not
// those of the class that inherits it.
TEST_F(ObjectVisitorTest, InheritedMembersKeepTheirDeclaringClassStrings)
{
    // Two opposite mixtures: a narrow base with a wide derived class, and a wide base with a
    // narrow derived class. In the second the base's mark sits on its module and not on the class,
    // and the derived class lives in another module.
    run("module M\n"
        "{\n"
        "    class Base { string text; };\n"
        "    [\"cpp:type:wstring\"] class Derived extends Base { string own; };\n"
        "};\n"
        "[\"cpp:type:wstring\"] module W { class WideBase { string w; }; };\n"
        "module N { class Narrow extends ::W::WideBase { string n; }; };\n");
    // The first parameter is text from Base and stays narrow, the second is the class's own and is
    // wide. Had text followed the derived class's mark, the generated initializer would pass a
    // wide string to a constructor that takes a narrow one.
    EXPECT_TRUE(contains(header, "\n    Derived(const ::std::string&, const ::Zeq::Wstring&);\n")) << header;
    EXPECT_TRUE(contains(source, "\nM::Derived::Derived(const ::std::string& __zeq_text, const ::Zeq::Wstring& "
                                 "__zeq_own) :\n    ::M::Base(__zeq_text)\n    ,\n    own(__zeq_own)\n"))
        << source;
    // The reverse mixture: the inherited w is wide because module W is marked, and n is narrow
    // because neither N nor the class is.
    EXPECT_TRUE(contains(header, "\n    Narrow(const ::Zeq::Wstring&, const ::std::string&);\n")) << header;
    EXPECT_TRUE(contains(header, "\n    ::std::string n;\n")) << header;
}

// A member is declared with array and range entries ignored; its
// constructor parameter must be the same type, or the member could not be
// initialized from it.
TEST_F(ObjectVisitorTest, ArrayAndRangeEntriesDoNotReachMembers)
{
    // The marked members use a plain sequence, so the type that must remain once the entries are
    // ignored is the sequence's own, ::M::IntSeq.
    run("module M\n"
        "{\n"
        "    sequence<int> IntSeq;\n"
        "    class C { [\"cpp:array\"] IntSeq a; [\"cpp:range\"] IntSeq r; };\n"
        "};\n");
    // The parameters must have the types that the members have in the next check, since each
    // member is initialized directly from its parameter.
    EXPECT_TRUE(contains(header, "\n    C(const ::M::IntSeq&, const ::M::IntSeq&);\n")) << header;
    EXPECT_TRUE(contains(header, "\n    ::M::IntSeq a;\n    ::M::IntSeq r;\n")) << header;
    EXPECT_TRUE(contains(source, "M::C::C(const ::M::IntSeq& __zeq_a, const ::M::IntSeq& __zeq_r) :")) << source;
    // Holds only as long as the input has no operations: the __dispatch function of a class with
    // operations declares a ::std::pair for its search, so an interface added to this module would
    // fail the check for an unrelated reason.
    EXPECT_FALSE(contains(header + source, "::std::pair")) << header << source;
}

// An array entry on the sequence's definition is ignored by its uses: the
// class member, the servant's in parameter and its result are streamed as
// plain vectors, never through the sequence's container-form functions.
TEST_F(ObjectVisitorTest, IgnoredArrayEntryOnASequenceLeavesMembersAndParametersPlain)
{
    // The entry is on the definition of the sequence and not on its uses. The class covers the
    // member, and the interface covers the in parameter and the result.
    run("module M\n"
        "{\n"
        "    [\"cpp:array\"] sequence<int> Q;\n"
        "    class C { Q m; };\n"
        "    interface I { Q op(Q a); };\n"
        "};\n");
    // Writing passes two pointers, the first element and one past the last, and is indented by
    // eight blanks because it stands in a nested block. Reading, checked next, hands over the
    // vector itself.
    EXPECT_TRUE(contains(source, "\n        __os->write(&m[0], &m[0] + m.size());\n")) << source;
    EXPECT_TRUE(contains(source, "\n    __is->read(m);\n")) << source;
    EXPECT_TRUE(contains(source, "__is->read(a);\n")) << source;
    EXPECT_TRUE(contains(source, "__os->write(&__ret[0], &__ret[0] + __ret.size());\n")) << source;
    // The name is made of a prefix and the sequence's name, so both functions would be called for
    // Q if it were still treated as a sequence with a container of its own.
    EXPECT_FALSE(contains(source, "__writeQ(")) << source;
    EXPECT_FALSE(contains(source, "__readQ(")) << source;
}

// Only the array and range entries are dropped: a container named next to
// them still types both the member and its constructor parameter.
TEST_F(ObjectVisitorTest, ContainerBesideAnArrayEntryKeepsMemberAndParameterAlike)
{
    // The two entries stand on the same member, one to be dropped and one to be kept, so dropping
    // all entries of a marked member would be noticed here.
    run("module M\n"
        "{\n"
        "    sequence<int> IntSeq;\n"
        "    class C { [\"cpp:array\", \"cpp:type:::std::list< ::Zeq::Int>\"] IntSeq l; };\n"
        "};\n");
    // The named container replaces the sequence's own type entirely; ::M::IntSeq no longer appears
    // in this declaration.
    EXPECT_TRUE(contains(header, "\n    ::std::list< ::Zeq::Int> l;\n")) << header;
    // The parameter has to be the same list type, or the member could not be initialized from it.
    // One member in total makes the constructor explicit.
    EXPECT_TRUE(contains(header, "\n    explicit C(const ::std::list< ::Zeq::Int>&);\n")) << header;
}

} // namespace

namespace
{

// A local object is called in its own process only: its servant class has
// the pure virtual operations, the type ids and its members, but nothing
// that dispatches, marshals or rebuilds it from a stream (its operations and
// members may use local types, which have no stream functions).
TEST_F(ObjectVisitorTest, LocalClassesAreNeitherDispatchedNorMarshalled)
{
    // An interface and a class, both local, and both using the local enumeration. The operation
    // has a result, an in parameter and an out parameter, so it would need both streams if it were
    // dispatched.
    parse("module M { local enum Mode { A, B };\n"
          "local interface Callback { Mode done(Mode m, out LocalObject o); };\n"
          "local class Settings { Mode current; int level; }; };");
    runVisitor<ObjectVisitor>(string());
    // Each name is looked for in the header and in the source, since a declaration without a
    // definition would be as wrong as the reverse. These are the spellings that the tests of
    // ordinary classes expect, which keeps the check for absence meaningful.
    for (const char* absent :
         {"ZEQE_PURE_CLIENT", "__dispatch", "___done", "__write", "__read", "zeq_factory", "ObjectFactory", "__Init"})
    {
        EXPECT_FALSE(contains(header, absent)) << absent << " in:\n" << header;
        EXPECT_FALSE(contains(source, absent)) << absent << " in:\n" << source;
    }
    // The operation keeps the shape it has in ordinary interfaces, including the trailing Current
    // parameter and its default, although no dispatcher exists to supply one.
    EXPECT_TRUE(contains(header,
                         "\n    virtual ::M::Mode done(::M::Mode, ::Zeq::LocalObjectPtr&, const ::Zeq::Current& = "
                         "::Zeq::Current()) = 0;\n"))
        << header;
    // Settings has neither operations nor an interface base and so counts as concrete. It gets the
    // protected destructor that goes with that, even though the factory, which otherwise appears
    // together with it, is left out.
    EXPECT_TRUE(contains(header, "\nprotected:\n\n    virtual ~Settings() {}\n")) << header;
    EXPECT_TRUE(contains(header, "\npublic:\n\n    ::M::Mode current;\n    ::Zeq::Int level;\n};")) << header;
    // The member constructor does not depend on marshalling and is written as for any concrete
    // class, with the enumeration passed by value.
    EXPECT_TRUE(contains(source, "\nM::Settings::Settings(::M::Mode __zeq_current, ::Zeq::Int __zeq_level) :\n"))
        << source;
    // The patch function is not part of what is dropped: it is written for the local class too,
    // under the same name pattern and with the same parameters.
    EXPECT_TRUE(contains(source, "\nM::__patch__SettingsPtr(void* __addr, ::Zeq::ObjectPtr& v)\n")) << source;
}

} // namespace
