// The data types of the main file as TypesVisitor writes them: structures,
// enumerations, constants, sequences, dictionaries and exceptions, in the
// header and in the source file.

#include "gen/TypesVisitor.h"
#include "common/TreeFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Morv;
using namespace MorvTest;
using namespace std;

namespace
{

class TypesVisitorTest : public TreeFixture
{
protected:
    void run(const string& exportSymbol = string()) { runVisitor<TypesVisitor>(exportSymbol); }

    // Builds the tree through the add operations, for trees the grammar
    // cannot make: build gets module M.
    template <class Build> void buildTree(Build build)
    {
        reset();
        unit = Unit::create(false, false);
        unit->setDiagnosticStream(diagnostics);
        unit->startParse(mainFile);
        unit->applyLineMarker(string("#line 1 \"") + mainFile + "\"");
        unit->advanceLine();
        build(unit->addModule("M"));
        ASSERT_EQ(unit->finishParse(0), 0) << diagnostics.str();
    }

    static size_t count(const string& text, const string& piece)
    {
        size_t n = 0;
        for (string::size_type pos = text.find(piece); pos != string::npos; pos = text.find(piece, pos + 1))
        {
            ++n;
        }
        return n;
    }
};

#define EXPECT_HAS(text, piece)                                                                                        \
    EXPECT_NE((text).find(piece), string::npos) << "missing:\n" << (piece) << "\nin:\n" << (text)
#define EXPECT_LACKS(text, piece)                                                                                      \
    EXPECT_EQ((text).find(piece), string::npos) << "unexpected:\n" << (piece) << "\nin:\n" << (text)

// ----------------------------------------------------------------------
// Modules and structures
// ----------------------------------------------------------------------

TEST_F(TypesVisitorTest, StructWithMembersWholeOutput)
{
    parse("module M { struct S { int a; string b; }; };");
    run();
    EXPECT_EQ(header, R"(

namespace M
{

struct S
{
    ::Zeq::Int a;
    ::std::string b;

    bool operator==(const S&) const;
    bool operator<(const S&) const;
    bool operator!=(const S& __rhs) const
    {
        return !operator==(__rhs);
    }
    bool operator<=(const S& __rhs) const
    {
        return operator<(__rhs) || operator==(__rhs);
    }
    bool operator>(const S& __rhs) const
    {
        return !operator<(__rhs) && !operator==(__rhs);
    }
    bool operator>=(const S& __rhs) const
    {
        return !operator<(__rhs);
    }

    void __write(::ZeqInternal::BasicStream*) const;
    void __read(::ZeqInternal::BasicStream*);
};

})");
    EXPECT_EQ(source, R"(

bool
M::S::operator==(const S& __rhs) const
{
    if(this == &__rhs)
    {
        return true;
    }
    if(a != __rhs.a)
    {
        return false;
    }
    if(b != __rhs.b)
    {
        return false;
    }
    return true;
}

bool
M::S::operator<(const S& __rhs) const
{
    if(this == &__rhs)
    {
        return false;
    }
    if(a < __rhs.a)
    {
        return true;
    }
    else if(__rhs.a < a)
    {
        return false;
    }
    if(b < __rhs.b)
    {
        return true;
    }
    else if(__rhs.b < b)
    {
        return false;
    }
    return false;
}

void
M::S::__write(::ZeqInternal::BasicStream* __os) const
{
    __os->write(a);
    __os->write(b);
}

void
M::S::__read(::ZeqInternal::BasicStream* __is)
{
    __is->read(a);
    __is->read(b);
})");
}

// An empty structure still compares (equal, and never less) and streams
// nothing; a local one gets the same members.
TEST_F(TypesVisitorTest, EmptyStructLocalOrNot)
{
    for (bool local : {false, true})
    {
        SCOPED_TRACE(local ? "local" : "non-local");
        // The grammar refuses a structure without members.
        buildTree([local](const ModulePtr& m) { m->addStruct("S", local); });
        run();
        EXPECT_HAS(header, "\nstruct S\n{\n    bool operator==(const S&) const;");
        EXPECT_HAS(header, "\n    void __read(::ZeqInternal::BasicStream*);\n};");
        EXPECT_HAS(source, "M::S::operator==(const S& __rhs) const\n{\n    if(this == &__rhs)\n    {\n        return "
                           "true;\n    }\n    return true;\n}");
        EXPECT_HAS(source, "M::S::operator<(const S& __rhs) const\n{\n    if(this == &__rhs)\n    {\n        return "
                           "false;\n    }\n    return false;\n}");
        EXPECT_HAS(source, "\nvoid\nM::S::__write(::ZeqInternal::BasicStream* __os) const\n{\n}");
        EXPECT_HAS(source, "\nvoid\nM::S::__read(::ZeqInternal::BasicStream* __is)\n{\n}");
    }
}

TEST_F(TypesVisitorTest, LocalStructGetsComparisonAndStreamMembers)
{
    parse("module M { local struct L { int a; }; };");
    run();
    EXPECT_HAS(header, "    void __write(::ZeqInternal::BasicStream*) const;");
    EXPECT_HAS(source, "M::L::operator==(const L& __rhs) const");
    EXPECT_HAS(source, "M::L::operator<(const L& __rhs) const");
    EXPECT_HAS(source, "M::L::__write(::ZeqInternal::BasicStream* __os) const\n{\n    __os->write(a);\n}");
    EXPECT_HAS(source, "M::L::__read(::ZeqInternal::BasicStream* __is)\n{\n    __is->read(a);\n}");
}

// A member of a local type (here a local object and a local enumeration)
// has no stream functions, so its local structure is compared but never
// marshalled; a local structure of non-local members still is.
TEST_F(TypesVisitorTest, LocalStructWithLocalMembersIsNotMarshalled)
{
    parse("module M { local enum E { A }; local struct L { LocalObject o; E mode; };\n"
          "local struct K { L inner; }; local struct P { int a; }; };");
    run();
    EXPECT_HAS(source, "M::L::operator==(const L& __rhs) const");
    EXPECT_HAS(source, "M::K::operator<(const K& __rhs) const");
    EXPECT_EQ(header.find("__write"), header.rfind("__write")) << header;
    EXPECT_HAS(source, "M::P::__write(::ZeqInternal::BasicStream* __os) const");
    EXPECT_EQ(source.find("M::L::__"), string::npos) << source;
    EXPECT_EQ(source.find("M::K::__"), string::npos) << source;
}

// Names that are C++ keywords are escaped wherever they reach C++: the
// namespace, the structure, its members and the qualified definitions.
TEST_F(TypesVisitorTest, KeywordNamesAreEscaped)
{
    parse("module and { struct switch { int delete; string new; }; };");
    run();
    EXPECT_HAS(header, "\nnamespace _cpp_and\n{");
    EXPECT_HAS(header, "\nstruct _cpp_switch\n{\n    ::Zeq::Int _cpp_delete;\n    ::std::string _cpp_new;\n");
    EXPECT_HAS(header, "    bool operator==(const _cpp_switch&) const;");
    EXPECT_HAS(header, "    bool operator>=(const _cpp_switch& __rhs) const");
    EXPECT_HAS(source, "\n_cpp_and::_cpp_switch::operator==(const _cpp_switch& __rhs) const");
    EXPECT_HAS(source, "    if(_cpp_delete != __rhs._cpp_delete)\n");
    EXPECT_HAS(source, "    if(_cpp_new < __rhs._cpp_new)\n    {\n        return true;\n    }\n    else "
                       "if(__rhs._cpp_new < _cpp_new)\n");
    EXPECT_HAS(source, "_cpp_and::_cpp_switch::__write(::ZeqInternal::BasicStream* __os) const\n{\n    "
                       "__os->write(_cpp_delete);\n    __os->write(_cpp_new);\n}");
}

// The export symbol stands in front of every declaration of a function
// defined in the source file, and of exception classes.
TEST_F(TypesVisitorTest, ExportSymbolPrefixesDeclarations)
{
    parse("module M { struct S { int a; }; enum E { y }; sequence<S> SS; dictionary<int, S> D;"
          " exception X {}; };");
    run("API ");
    for (const char* line :
         {"    API bool operator==(const S&) const;", "    API bool operator<(const S&) const;",
          "    API void __write(::ZeqInternal::BasicStream*) const;",
          "    API void __read(::ZeqInternal::BasicStream*);", "\nAPI void __write(::ZeqInternal::BasicStream*, E);",
          "\nAPI void __read(::ZeqInternal::BasicStream*, E&);",
          "\nAPI void __writeSS(::ZeqInternal::BasicStream*, const ::M::S*, const ::M::S*);",
          "\nAPI void __readSS(::ZeqInternal::BasicStream*, SS&);",
          "\nAPI void __writeD(::ZeqInternal::BasicStream*, const D&);",
          "\nAPI void __readD(::ZeqInternal::BasicStream*, D&);", "\nclass API X : public ::Zeq::UserException"})
    {
        EXPECT_HAS(header, line);
    }
    // The inline operators need no export.
    EXPECT_HAS(header, "\n    bool operator!=(const S& __rhs) const");
}

// Classes and interfaces, with everything inside them, belong to other
// visitors; the module around them is still opened.
TEST_F(TypesVisitorTest, ClassesAreSkipped)
{
    parse("module M { class C { int x; }; interface I { void op(); }; };");
    run();
    EXPECT_EQ(header, "\n\nnamespace M\n{\n\n}");
    EXPECT_EQ(source, "");
}

TEST_F(TypesVisitorTest, NestedAndReopenedModules)
{
    parse("module A { module B { enum E { x }; }; }; module A { };");
    run();
    EXPECT_EQ(header, "\n\nnamespace A\n{\n\nnamespace B\n{\n\nenum E\n{\n    x\n};\n\n"
                      "void __write(::ZeqInternal::BasicStream*, E);\nvoid __read(::ZeqInternal::BasicStream*, E&);\n\n"
                      "}\n\n}\n\nnamespace A\n{\n\n}");
    EXPECT_HAS(source, "\nA::B::__write(::ZeqInternal::BasicStream* __os, ::A::B::E v)");
}

// The wide-string default follows modules and structures: set by the
// innermost scope that says so, restored when that scope ends.
TEST_F(TypesVisitorTest, WideStringDefaultFollowsScopes)
{
    parse(R"(["cpp:type:wstring"] module A {
        struct W { string s; };
        ["cpp:type:string"] module B { struct N { string s; }; };
        struct W2 { string s; ["cpp:type:string"] string n; };
    };
    module C {
        ["cpp:type:wstring"] struct CW { string s; };
        struct CN { string s; ["cpp:type:wstring"] string w; };
    };)");
    run();
    EXPECT_HAS(header, "\nstruct W\n{\n    ::Zeq::Wstring s;\n");
    EXPECT_HAS(header, "\nstruct N\n{\n    ::std::string s;\n");
    EXPECT_HAS(header, "\nstruct W2\n{\n    ::Zeq::Wstring s;\n    ::std::string n;\n");
    EXPECT_HAS(header, "\nstruct CW\n{\n    ::Zeq::Wstring s;\n");
    EXPECT_HAS(header, "\nstruct CN\n{\n    ::std::string s;\n    ::Zeq::Wstring w;\n");
}

// Array and range entries on a member are ignored: a member is a value,
// declared and streamed as its plain type; a container entry applies.
TEST_F(TypesVisitorTest, MemberMetadataForSequences)
{
    parse(R"(module M { sequence<int> IS; struct S {
        ["cpp:array"] IS a;
        ["cpp:range"] IS r;
        ["cpp:type:::std::list< ::Zeq::Int>"] IS l;
    }; };)");
    run();
    EXPECT_HAS(header, "\n    ::M::IS a;\n    ::M::IS r;\n    ::std::list< ::Zeq::Int> l;\n");
}

// ----------------------------------------------------------------------
// Enumerations
// ----------------------------------------------------------------------

TEST_F(TypesVisitorTest, EnumWholeOutput)
{
    parse("module M { enum Color { red, green, delete }; };");
    run();
    EXPECT_EQ(header, R"(

namespace M
{

enum Color
{
    red,
    green,
    _cpp_delete
};

void __write(::ZeqInternal::BasicStream*, Color);
void __read(::ZeqInternal::BasicStream*, Color&);

})");
    EXPECT_EQ(source, R"(

void
M::__write(::ZeqInternal::BasicStream* __os, ::M::Color v)
{
    __os->write(static_cast< ::Zeq::Byte>(v), 3);
}

void
M::__read(::ZeqInternal::BasicStream* __is, ::M::Color& v)
{
    ::Zeq::Byte val;
    __is->read(val, 3);
    v = static_cast< ::M::Color>(val);
})");
}

TEST_F(TypesVisitorTest, LocalEnumHasNoStreamFunctions)
{
    parse("module M { local enum L { a, b }; };");
    run();
    EXPECT_EQ(header, "\n\nnamespace M\n{\n\nenum L\n{\n    a,\n    b\n};\n\n}");
    EXPECT_EQ(source, "");
}

struct WidthCase
{
    size_t enumerators;
    const char* wireType;
};

void PrintTo(const WidthCase& c, ostream* os)
{
    *os << c.enumerators << " enumerators";
}

class EnumWidth : public TypesVisitorTest, public ::testing::WithParamInterface<WidthCase>
{
};

TEST_P(EnumWidth, WireTypeFollowsEnumeratorCount)
{
    const WidthCase& c = GetParam();
    // Built directly: the grammar is not meant for lists this long.
    buildTree(
        [&c](const ModulePtr& m)
        {
            EnumPtr e = m->addEnum("E", false);
            EnumeratorList enumerators;
            for (size_t i = 0; i < c.enumerators; ++i)
            {
                enumerators.push_back(m->addEnumerator("e" + to_string(i)));
            }
            e->setEnumerators(enumerators);
        });
    run();
    const string n = to_string(c.enumerators);
    EXPECT_HAS(source, string("\n    __os->write(static_cast< ") + c.wireType + ">(v), " + n + ");\n");
    EXPECT_HAS(source, string("\n    ") + c.wireType + " val;\n    __is->read(val, " + n + ");\n");
    EXPECT_HAS(header, "\n    e" + to_string(c.enumerators - 1) + "\n};");
}

INSTANTIATE_TEST_SUITE_P(Counts, EnumWidth,
                         ::testing::Values(WidthCase{1, "::Zeq::Byte"}, WidthCase{127, "::Zeq::Byte"},
                                           WidthCase{128, "::Zeq::Short"}, WidthCase{32767, "::Zeq::Short"},
                                           WidthCase{32768, "::Zeq::Int"}),
                         [](const ::testing::TestParamInfo<WidthCase>& info)
                         { return "n" + to_string(info.param.enumerators); });

// ----------------------------------------------------------------------
// Constants
// ----------------------------------------------------------------------

struct ConstCase
{
    const char* name;
    const char* morv;     // inside module M, after enum E { delete, new, red };
    const char* expected; // the constant's text in the header
};

void PrintTo(const ConstCase& c, ostream* os)
{
    *os << c.morv;
}

class ConstValue : public TypesVisitorTest, public ::testing::WithParamInterface<ConstCase>
{
};

TEST_P(ConstValue, IsWrittenInTheHeader)
{
    const ConstCase& c = GetParam();
    parse(string("module M { enum E { delete, new, red }; ") + c.morv + " };");
    run();
    EXPECT_HAS(header, string("\n\n") + c.expected + "\n\n}");
    EXPECT_EQ(source.find("const "), string::npos) << source;
}

const ConstCase constCases[] = {
    {"CopySetUnchanged", R"(const string s = "Az09_{}[]#()<>%:;.?*+-/^&|~!=,' x";)",
     R"(const ::std::string s = "Az09_{}[]#()<>%:;.?*+-/^&|~!=,' x";)"},
    {"OctalEscapes", R"(const string s = "a\tb\"c\\d\351e\0017";)",
     R"(const ::std::string s = "a\011b\042c\134d\351e\0017";)"},
    {"EmptyString", R"(const string s = "";)", R"(const ::std::string s = "";)"},
    {"Long", "const long l = 9000000000;", "const ::Zeq::Long l = ZEQ_INT64(9000000000);"},
    {"NegativeLong", "const long l = -5;", "const ::Zeq::Long l = ZEQ_INT64(-5);"},
    {"SmallestLong", "const long l = -9223372036854775808;",
     "const ::Zeq::Long l = ZEQ_INT64(-9223372036854775807) - 1;"},
    {"SmallestLongInHex", "const long l = -0x8000000000000000;",
     "const ::Zeq::Long l = ZEQ_INT64(-9223372036854775807) - 1;"},
    {"LargestLong", "const long l = 9223372036854775807;", "const ::Zeq::Long l = ZEQ_INT64(9223372036854775807);"},
    {"IntFromHex", "const int i = 0x10;", "const ::Zeq::Int i = 16;"},
    {"Short", "const short s = -32768;", "const ::Zeq::Short s = -32768;"},
    {"Byte", "const byte b = 255;", "const ::Zeq::Byte b = 255;"},
    {"Bool", "const bool b = false;", "const bool b = false;"},
    {"Float", "const float f = 3.1415927;", "const ::Zeq::Float f = 3.14159;"},
    {"Double", "const double d = 1.5e10;", "const ::Zeq::Double d = 1.5e+10;"},
    {"Enumerator", "const E c = red;", "const ::M::E c = red;"},
    {"KeywordEnumerator", "const E c = delete;", "const ::M::E c = _cpp_delete;"},
    {"RelativeKeywordEnumerator", "const E c = M::new;", "const ::M::E c = M::_cpp_new;"},
    {"AbsoluteKeywordEnumerator", "const E c = ::M::delete;", "const ::M::E c = ::M::_cpp_delete;"},
    {"KeywordConstantName", "const int switch = 1;", "const ::Zeq::Int _cpp_switch = 1;"},
    // A pair of question marks would start a trigraph in an ISO mode.
    {"QuestionMarkPairs", R"(const string s = "??=a?b???(?";)", R"(const ::std::string s = "?\?=a?b?\?\?(?";)"},
    {"WideByMetadata", R"(const ["cpp:type:wstring"] string w = "x\"";)",
     "const ::Zeq::Wstring w = \n#ifdef ZEQE_HAS_WSTRING\nL\"x\\042\"\n#else\n\"x\\042\"\n#endif\n;"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ConstValue, ::testing::ValuesIn(constCases),
                         [](const ::testing::TestParamInfo<ConstCase>& info) { return string(info.param.name); });

// Inside a wide-string module a string constant is wide and its literal
// guarded; one marked narrow keeps a plain literal, as its type is narrow.
TEST_F(TypesVisitorTest, StringConstantsInWideModule)
{
    parse(R"(["cpp:type:wstring"] module W {
        const string s = "a";
        const ["cpp:type:string"] string n = "b";
    };
    module P { const string pc = "c"; };)");
    run();
    EXPECT_HAS(header, "\n\nconst ::Zeq::Wstring s = \n#ifdef ZEQE_HAS_WSTRING\nL\"a\"\n#else\n\"a\"\n#endif\n;\n");
    EXPECT_HAS(header, "\n\nconst ::std::string n = \"b\";\n");
    EXPECT_HAS(header, "\n\nconst ::std::string pc = \"c\";\n");
    EXPECT_EQ(count(header, "#ifdef ZEQE_HAS_WSTRING"), 1u);
}

// ----------------------------------------------------------------------
// Sequences
// ----------------------------------------------------------------------

struct TypedefCase
{
    const char* name;
    const char* morv; // inside module M, after struct S { int a; string b; };
    const char* typedefLine;
    bool streamFunctions;
};

void PrintTo(const TypedefCase& c, ostream* os)
{
    *os << c.morv;
}

class SequenceTypedef : public TypesVisitorTest, public ::testing::WithParamInterface<TypedefCase>
{
};

TEST_P(SequenceTypedef, TypedefAndWhetherStreamFunctionsExist)
{
    const TypedefCase& c = GetParam();
    parse(string("module M { struct S { int a; string b; }; ") + c.morv + " };");
    run();
    EXPECT_HAS(header, string("\n\n") + c.typedefLine + "\n");
    EXPECT_EQ(header.find("void __writeQ(") != string::npos, c.streamFunctions) << header;
    EXPECT_EQ(header.find("void __readQ(") != string::npos, c.streamFunctions) << header;
    EXPECT_EQ(source.find("\nM::__writeQ(") != string::npos, c.streamFunctions) << source;
    EXPECT_EQ(source.find("\nM::__readQ(") != string::npos, c.streamFunctions) << source;
}

const TypedefCase typedefCases[] = {
    {"Int", "sequence<int> Q;", "typedef ::std::vector< ::Zeq::Int> Q;", false},
    {"Bool", "sequence<bool> Q;", "typedef ::std::vector<bool> Q;", false},
    {"String", "sequence<string> Q;", "typedef ::std::vector< ::std::string> Q;", false},
    {"ObjectProxy", "sequence<Object*> Q;", "typedef ::std::vector< ::Zeq::ObjectPrx> Q;", true},
    {"Object", "sequence<Object> Q;", "typedef ::std::vector< ::Zeq::ObjectPtr> Q;", true},
    {"Struct", "sequence<S> Q;", "typedef ::std::vector< ::M::S> Q;", true},
    {"Enum", "enum E { x }; sequence<E> Q;", "typedef ::std::vector< ::M::E> Q;", true},
    {"Dictionary", "dictionary<int, int> D; sequence<D> Q;", "typedef ::std::vector< ::M::D> Q;", true},
    {"Sequence", "sequence<int> I; sequence<I> Q;", "typedef ::std::vector< ::M::I> Q;", true},
    {"LocalStruct", "local sequence<S> Q;", "typedef ::std::vector< ::M::S> Q;", false},
    {"CustomContainerOfInt", R"(["cpp:type:::std::list< ::Zeq::Int>"] sequence<int> Q;)",
     "typedef ::std::list< ::Zeq::Int> Q;", true},
    {"LocalCustomContainer", R"(["cpp:type:::std::list< ::Zeq::Int>"] local sequence<int> Q;)",
     "typedef ::std::list< ::Zeq::Int> Q;", false},
    // Array and range entries leave the vector in place, but select the
    // container-form functions all the same.
    {"ArrayOnDefinition", R"(["cpp:array"] sequence<int> Q;)", "typedef ::std::vector< ::Zeq::Int> Q;", true},
    {"RangeOnDefinition", R"(["cpp:range:::std::deque<S>"] sequence<S> Q;)", "typedef ::std::vector< ::M::S> Q;", true},
    // cpp:class means nothing on a sequence: plain elements, no functions.
    {"ClassOnDefinition", R"(["cpp:class"] sequence<int> Q;)", "typedef ::std::vector< ::Zeq::Int> Q;", false},
    // A string mark on the definition is ignored: the sequence is mapped as
    // without it, and a container entry after it still counts.
    {"WideMarkOnDefinition", R"(["cpp:type:wstring"] sequence<string> Q;)", "typedef ::std::vector< ::std::string> Q;",
     false},
    {"NarrowMarkBeforeContainer", R"(["cpp:type:string", "cpp:type:::std::list< ::Zeq::Int>"] sequence<int> Q;)",
     "typedef ::std::list< ::Zeq::Int> Q;", true},
    // Element metadata spells strings, but a sequence element keeps its own
    // typedef: the element statements are written without metadata.
    {"NarrowElement", R"(sequence<["cpp:type:string"] string> Q;)", "typedef ::std::vector< ::std::string> Q;", false},
    {"WideElement", R"(sequence<["cpp:type:wstring"] string> Q;)", "typedef ::std::vector< ::Zeq::Wstring> Q;", false},
    {"ContainerOnElement", R"(sequence<int> I; sequence<["cpp:type:::std::list< ::Zeq::Int>"] I> Q;)",
     "typedef ::std::vector< ::M::I> Q;", true},
    {"ArrayOnElement", R"(sequence<int> I; sequence<["cpp:array"] I> Q;)", "typedef ::std::vector< ::M::I> Q;", true},
};

INSTANTIATE_TEST_SUITE_P(Cases, SequenceTypedef, ::testing::ValuesIn(typedefCases),
                         [](const ::testing::TestParamInfo<TypedefCase>& info) { return string(info.param.name); });

TEST_F(TypesVisitorTest, WideModuleSpellsStringElementsWide)
{
    parse(R"(["cpp:type:wstring"] module W { sequence<string> Q; sequence<["cpp:type:string"] string> N; };)");
    run();
    EXPECT_HAS(header, "\ntypedef ::std::vector< ::Zeq::Wstring> Q;\n");
    EXPECT_HAS(header, "\ntypedef ::std::vector< ::std::string> N;\n");
}

// Built-in elements, but a container from metadata: size, then an
// iterator loop, on both sides.
TEST_F(TypesVisitorTest, CustomContainerSequenceWholeOutput)
{
    parse(R"(module M { ["cpp:type:::std::list< ::Zeq::Int>"] sequence<int> IntList; };)");
    run();
    EXPECT_EQ(header, R"(

namespace M
{

typedef ::std::list< ::Zeq::Int> IntList;
void __writeIntList(::ZeqInternal::BasicStream*, const IntList&);
void __readIntList(::ZeqInternal::BasicStream*, IntList&);

})");
    EXPECT_EQ(source, R"(

void
M::__writeIntList(::ZeqInternal::BasicStream* __os, const ::M::IntList& v)
{
    ::Zeq::Int size = static_cast< ::Zeq::Int>(v.size());
    __os->writeSize(size);
    for(IntList::const_iterator p = v.begin(); p != v.end(); ++p)
    {
        __os->write((*p));
    }
}

void
M::__readIntList(::ZeqInternal::BasicStream* __is, ::M::IntList& v)
{
    ::Zeq::Int sz;
    __is->readSize(sz);
    __is->checkFixedSeq(sz, 4);
    IntList(sz).swap(v);
    for(IntList::iterator p = v.begin(); p != v.end(); ++p)
    {
        __is->read((*p));
    }
})");
}

// A container of variable-size elements checks each element and the end.
TEST_F(TypesVisitorTest, CustomContainerOfVariableSizeElements)
{
    parse(R"(module M { struct S { string str; }; ["cpp:type:::std::list< ::M::S>"] sequence<S> SL; };)");
    run();
    EXPECT_HAS(source, R"(
    __is->startSeq(sz, 1);
    SL(sz).swap(v);
    for(SL::iterator p = v.begin(); p != v.end(); ++p)
    {
        (*p).__read(__is);
        __is->checkSeq();
        __is->endElement();
    }
    __is->endSeq(sz);
})");
}

// An array entry on the definition selects the container-form functions,
// over the vector the typedef keeps.
TEST_F(TypesVisitorTest, ArrayEntryOnDefinitionSelectsContainerForm)
{
    parse(R"(module M { struct S { string str; }; ["cpp:array"] sequence<S> AS; };)");
    run();
    EXPECT_HAS(header, "\ntypedef ::std::vector< ::M::S> AS;\n"
                       "void __writeAS(::ZeqInternal::BasicStream*, const AS&);\n"
                       "void __readAS(::ZeqInternal::BasicStream*, AS&);\n");
    EXPECT_HAS(source,
               "\n    for(AS::const_iterator p = v.begin(); p != v.end(); ++p)\n    {\n        (*p).__write(__os);\n");
    EXPECT_HAS(source, "\n    __is->startSeq(sz, 1);\n    AS(sz).swap(v);\n");
}

// An array or range entry on a sequence's definition still gives the
// definition container-form functions, but every use of the sequence (a
// structure or exception member, an element of another sequence, a
// dictionary value) streams it as if the entry were not there. Only
// elements without a pointer-range function keep the container call.
struct OwnEntryCase
{
    const char* name;
    const char* definition;   // of Q, inside module M, after struct S
    bool plain;               // no call of Q's own functions anywhere
    vector<string> marshal;   // the statements for $P
    vector<string> unmarshal; // the statements for $P, with $T its byte temporary
};

void PrintTo(const OwnEntryCase& c, ostream* os)
{
    *os << c.definition;
}

class IgnoredOwnEntry : public TypesVisitorTest, public ::testing::WithParamInterface<OwnEntryCase>
{
protected:
    // The statements for one value at one indentation.
    static string expand(const vector<string>& statements, const string& p, const string& t, int indent)
    {
        string r;
        for (string line : statements)
        {
            for (const auto& [from, to] : {make_pair(string("$P"), p), make_pair(string("$T"), t)})
            {
                for (string::size_type pos = line.find(from); pos != string::npos; pos = line.find(from, pos))
                {
                    line.replace(pos, from.size(), to);
                    pos += to.size();
                }
            }
            r += "\n" + string(indent, ' ') + line;
        }
        return r;
    }
};

TEST_P(IgnoredOwnEntry, EveryUseStreamsTheSequenceAlike)
{
    const OwnEntryCase& c = GetParam();
    parse(string("module M { struct S { string text; }; ") + c.definition +
          " struct Use { Q m; }; exception Err { Q m; }; sequence<Q> QSeq; dictionary<int, Q> QMap; };");
    run();
    // The structure's and the exception's member.
    EXPECT_EQ(count(source, expand(c.marshal, "m", "___m", 4)), 2u) << source;
    EXPECT_EQ(count(source, expand(c.unmarshal, "m", "___m", 4)), 2u) << source;
    // The elements of QSeq, the values of QMap.
    EXPECT_HAS(source, expand(c.marshal, "begin[i]", "", 8));
    EXPECT_HAS(source, expand(c.unmarshal, "v[i]", "___v", 8));
    EXPECT_HAS(source, expand(c.marshal, "p->second", "", 8));
    EXPECT_HAS(source, expand(c.unmarshal, "__i->second", "_____i", 8));
    // Q's own functions are written whatever its uses call.
    EXPECT_HAS(header, "\nvoid __writeQ(::ZeqInternal::BasicStream*, const Q&);\n");
    if (c.plain)
    {
        EXPECT_LACKS(source, "::M::__writeQ(");
        EXPECT_LACKS(source, "::M::__readQ(");
    }
}

const vector<string> vectorWrite = {"if($P.size() == 0)",
                                    "{",
                                    "    __os->writeSize(0);",
                                    "}",
                                    "else",
                                    "{",
                                    "    __os->write(&$P[0], &$P[0] + $P.size());",
                                    "}"};
const vector<string> runtimeRead = {"__is->read($P);"};
const vector<string> containerWrite = {"::M::__writeQ(__os, $P);"};
const vector<string> containerRead = {"::M::__readQ(__is, $P);"};

const OwnEntryCase ownEntryCases[] = {
    {"ArrayOfInts", R"(["cpp:array"] sequence<int> Q;)", true, vectorWrite, runtimeRead},
    {"RangeOfStrings", R"(["cpp:range"] sequence<string> Q;)", true, vectorWrite, runtimeRead},
    {"RangeOfListOfBytes",
     R"(["cpp:range:::std::list< ::Zeq::Byte>"] sequence<byte> Q;)",
     true,
     vectorWrite,
     {"::std::pair<const ::Zeq::Byte*, const ::Zeq::Byte*> $T;", "__is->read($T);",
      "::std::vector< ::Zeq::Byte>($T.first, $T.second).swap($P);"}},
    {"RangeArrayOfBools", R"(["cpp:range:array"] sequence<bool> Q;)", true, {"__os->write($P);"}, runtimeRead},
    {"ArrayOfDoubles", R"(["cpp:array"] sequence<double> Q;)", true, vectorWrite, runtimeRead},
    // Structures have no pointer-range function to call here.
    {"ArrayOfStructures", R"(["cpp:array"] sequence<S> Q;)", false, containerWrite, containerRead},
    {"RangeOfDequeOfStructures", R"(["cpp:range:::std::deque< ::M::S>"] sequence<S> Q;)", false, containerWrite,
     containerRead},
    // A container named after the entry is honoured.
    {"ArrayThenList", R"(["cpp:array", "cpp:type:::std::list< ::Zeq::Int>"] sequence<int> Q;)", false, containerWrite,
     containerRead},
};

INSTANTIATE_TEST_SUITE_P(Cases, IgnoredOwnEntry, ::testing::ValuesIn(ownEntryCases),
                         [](const ::testing::TestParamInfo<OwnEntryCase>& info) { return string(info.param.name); });

TEST_F(TypesVisitorTest, PointerRangeSequenceWholeOutput)
{
    parse("module M { struct S { int a; string b; }; sequence<S> SSeq; };");
    run();
    EXPECT_HAS(header, R"(
};

typedef ::std::vector< ::M::S> SSeq;
void __writeSSeq(::ZeqInternal::BasicStream*, const ::M::S*, const ::M::S*);
void __readSSeq(::ZeqInternal::BasicStream*, SSeq&);

})");
    const string functions = R"(

void
M::__writeSSeq(::ZeqInternal::BasicStream* __os, const ::M::S* begin, const ::M::S* end)
{
    ::Zeq::Int size = static_cast< ::Zeq::Int>(end - begin);
    __os->writeSize(size);
    for(int i = 0; i < size; ++i)
    {
        begin[i].__write(__os);
    }
}

void
M::__readSSeq(::ZeqInternal::BasicStream* __is, ::M::SSeq& v)
{
    ::Zeq::Int sz;
    __is->readSize(sz);
    __is->startSeq(sz, 5);
    v.resize(sz);
    for(int i = 0; i < sz; ++i)
    {
        v[i].__read(__is);
        __is->checkSeq();
        __is->endElement();
    }
    __is->endSeq(sz);
})";
    ASSERT_GE(source.size(), functions.size());
    EXPECT_EQ(source.substr(source.size() - functions.size()), functions);
}

TEST_F(TypesVisitorTest, FixedSizeElementsAreCheckedOnceBeforeTheLoop)
{
    parse("module M { struct F { int a; short b; }; sequence<F> FS; };");
    run();
    EXPECT_HAS(source, R"(
    __is->readSize(sz);
    __is->checkFixedSeq(sz, 6);
    v.resize(sz);
    for(int i = 0; i < sz; ++i)
    {
        v[i].__read(__is);
    }
})");
    EXPECT_LACKS(source, "checkSeq()");
    EXPECT_LACKS(source, "endElement");
    EXPECT_LACKS(source, "endSeq");
}

// A nested sequence is one element to end, not one to check.
TEST_F(TypesVisitorTest, SequenceOfSequences)
{
    parse("module M { sequence<int> IS; sequence<IS> ISS; };");
    run();
    EXPECT_HAS(header, "\ntypedef ::std::vector< ::M::IS> ISS;\n"
                       "void __writeISS(::ZeqInternal::BasicStream*, const ::M::IS*, const ::M::IS*);\n"
                       "void __readISS(::ZeqInternal::BasicStream*, ISS&);\n");
    EXPECT_HAS(source, "\n    __is->startSeq(sz, 1);\n    v.resize(sz);\n");
    EXPECT_HAS(source, "\n        __is->endElement();\n    }\n    __is->endSeq(sz);\n}");
    EXPECT_LACKS(source, "checkSeq()");
}

TEST_F(TypesVisitorTest, ObjectSequenceUsesThePointerRangeForm)
{
    parse("module M { sequence<Object> OS; };");
    run();
    EXPECT_HAS(header,
               "\nvoid __writeOS(::ZeqInternal::BasicStream*, const ::Zeq::ObjectPtr*, const ::Zeq::ObjectPtr*);\n");
    EXPECT_HAS(source, "M::__writeOS(::ZeqInternal::BasicStream* __os, const ::Zeq::ObjectPtr* begin, const "
                       "::Zeq::ObjectPtr* end)");
    EXPECT_HAS(source, "\n    __is->startSeq(sz, 4);\n");
}

// ----------------------------------------------------------------------
// Dictionaries
// ----------------------------------------------------------------------

TEST_F(TypesVisitorTest, DictionaryWholeOutput)
{
    parse("module M { struct S { int a; }; dictionary<string, S> SDict; };");
    run();
    EXPECT_HAS(header, R"(
};

typedef ::std::map< ::std::string, ::M::S> SDict;
void __writeSDict(::ZeqInternal::BasicStream*, const SDict&);
void __readSDict(::ZeqInternal::BasicStream*, SDict&);

})");
    const string functions = R"(

void
M::__writeSDict(::ZeqInternal::BasicStream* __os, const ::M::SDict& v)
{
    __os->writeSize(::Zeq::Int(v.size()));
    ::M::SDict::const_iterator p;
    for(p = v.begin(); p != v.end(); ++p)
    {
        __os->write(p->first);
        p->second.__write(__os);
    }
}

void
M::__readSDict(::ZeqInternal::BasicStream* __is, ::M::SDict& v)
{
    ::Zeq::Int sz;
    __is->readSize(sz);
    while(sz--)
    {
        ::std::pair<const  ::std::string, ::M::S> pair;
        __is->read(const_cast< ::std::string&>(pair.first));
        ::M::SDict::iterator __i = v.insert(v.end(), pair);
        __i->second.__read(__is);
    }
})";
    ASSERT_GE(source.size(), functions.size());
    EXPECT_EQ(source.substr(source.size() - functions.size()), functions);
}

TEST_F(TypesVisitorTest, DictionaryKeysAndValues)
{
    parse(R"(module M { struct K { int a; }; enum E { x };
        dictionary<K, int> KD;
        dictionary<bool, E> BD;
        dictionary<["cpp:type:wstring"] string, ["cpp:type:wstring"] string> WD;
        local dictionary<int, int> LD;
    };)");
    run();
    EXPECT_HAS(header, "\ntypedef ::std::map< ::M::K, ::Zeq::Int> KD;\n");
    EXPECT_HAS(source, "\n        ::std::pair<const  ::M::K, ::Zeq::Int> pair;\n"
                       "        const_cast< ::M::K&>(pair.first).__read(__is);\n");
    EXPECT_HAS(header, "\ntypedef ::std::map<bool, ::M::E> BD;\n");
    EXPECT_HAS(source, "\n        ::std::pair<const bool, ::M::E> pair;\n"
                       "        __is->read(const_cast<bool&>(pair.first));\n"
                       "        ::M::BD::iterator __i = v.insert(v.end(), pair);\n"
                       "        ::M::__read(__is, __i->second);\n");
    EXPECT_HAS(source, "\n        p->first.__write(__os);\n        __os->write(p->second);\n");
    EXPECT_HAS(header, "\ntypedef ::std::map< ::Zeq::Wstring, ::Zeq::Wstring> WD;\n");
    EXPECT_HAS(header, "\ntypedef ::std::map< ::Zeq::Int, ::Zeq::Int> LD;\n\n}");
    EXPECT_LACKS(source, "__writeLD");
}

// A value that holds class instances, at any depth, has handed the
// addresses of its members to the stream when it was read: a key that comes
// again is refused instead of reading such a value a second time. Other
// values are read again into the same element, as before.
TEST_F(TypesVisitorTest, RepeatedKeysOfDictionariesOfClassInstances)
{
    parse(R"(module M { class C { int a; }; struct Box { C held; }; struct S { int a; };
        sequence<C> CS; sequence<CS> CSS; dictionary<int, C> Inner;
        dictionary<int, C> ToClass;
        dictionary<int, Object> ToObject;
        dictionary<int, CSS> ToSequences;
        dictionary<int, Box> ToBox;
        dictionary<int, Inner> ToDictionary;
        dictionary<int, C*> ToProxy;
        dictionary<int, S> ToStruct;
    };)");
    run();
    const struct
    {
        const char* name;
        bool refused;
    } cases[] = {
        {"ToClass", true},      {"ToObject", true}, {"ToSequences", true}, {"ToBox", true},
        {"ToDictionary", true}, {"ToProxy", false}, {"ToStruct", false},
    };
    for (const auto& c : cases)
    {
        const string n = c.name;
        const string::size_type start = source.find("M::__read" + n + "(");
        ASSERT_NE(start, string::npos) << n;
        const string reader = source.substr(start, source.find("\n}\n", start) - start);
        const string refusal = "\n        ::M::" + n +
                               "::size_type __n = v.size();\n"
                               "        ::M::" +
                               n +
                               "::iterator __i = v.insert(v.end(), pair);\n"
                               "        if(v.size() == __n)\n"
                               "        {\n"
                               "            throw ::Zeq::MarshalException(__FILE__, __LINE__, \"repeated dictionary "
                               "key\");\n"
                               "        }\n";
        if (c.refused)
        {
            EXPECT_HAS(reader, refusal);
        }
        else
        {
            EXPECT_LACKS(reader, "MarshalException");
            EXPECT_HAS(reader, "\n        ::M::" + n + "::iterator __i = v.insert(v.end(), pair);\n");
        }
    }
}

// ----------------------------------------------------------------------
// Exceptions
// ----------------------------------------------------------------------

TEST_F(TypesVisitorTest, ExceptionWithoutMembersWholeOutput)
{
    parse("module M { exception Failed {}; };");
    run();
    EXPECT_EQ(header, R"(

namespace M
{

class Failed : public ::Zeq::UserException
{
public:

    Failed() {}
    virtual ~Failed() throw();

    virtual ::std::string zeq_name() const;
    virtual ::Zeq::Exception* zeq_clone() const;
    virtual void zeq_throw() const;

    static const ::ZeqInternal::UserExceptionFactoryPtr& zeq_factory();

    virtual void __write(::ZeqInternal::BasicStream*) const;
    virtual void __read(::ZeqInternal::BasicStream*, bool);
};

static Failed __Failed_init;

})");
    EXPECT_EQ(source, R"(

M::Failed::~Failed() throw()
{
}

static const char* __M__Failed_name = "M::Failed";

::std::string
M::Failed::zeq_name() const
{
    return __M__Failed_name;
}

::Zeq::Exception*
M::Failed::zeq_clone() const
{
    return new Failed(*this);
}

void
M::Failed::zeq_throw() const
{
    throw *this;
}

void
M::Failed::__write(::ZeqInternal::BasicStream* __os) const
{
    __os->write(::std::string("::M::Failed"), false);
    __os->startWriteMorv();
    __os->endWriteMorv();
}

void
M::Failed::__read(::ZeqInternal::BasicStream* __is, bool __rid)
{
    if(__rid)
    {
        ::std::string myId;
        __is->read(myId, false);
    }
    __is->startReadMorv();
    __is->endReadMorv();
}

struct __F__M__Failed : public ::ZeqInternal::UserExceptionFactory
{
    virtual void
    createAndThrow()
    {
        throw ::M::Failed();
    }
};

static ::ZeqInternal::UserExceptionFactoryPtr __F__M__Failed__Ptr = new __F__M__Failed;

const ::ZeqInternal::UserExceptionFactoryPtr&
M::Failed::zeq_factory()
{
    return __F__M__Failed__Ptr;
}

class __F__M__Failed__Init
{
public:

    __F__M__Failed__Init()
    {
        ::ZeqInternal::factoryTable->addExceptionFactory("::M::Failed", ::M::Failed::zeq_factory());
    }

    ~__F__M__Failed__Init()
    {
        ::ZeqInternal::factoryTable->removeExceptionFactory("::M::Failed");
    }
};

static __F__M__Failed__Init __F__M__Failed__i;

#ifdef __APPLE__
extern "C" { void __F__M__Failed__initializer() {} }
#endif)");
}

TEST_F(TypesVisitorTest, LocalExceptionWholeOutput)
{
    parse("module M { local exception Bad { string why; }; };");
    run();
    EXPECT_EQ(header, R"(

namespace M
{

class Bad : public ::Zeq::LocalException
{
public:

    Bad(const char*, int);
    Bad(const char*, int, const ::std::string&);
    virtual ~Bad() throw();

    virtual ::std::string zeq_name() const;
    virtual ::std::string  toString() const;
    virtual ::Zeq::Exception* zeq_clone() const;
    virtual void zeq_throw() const;

    ::std::string why;
};

})");
    EXPECT_EQ(source, R"(

M::Bad::Bad(const char* __file, int __line) :
    ::Zeq::LocalException(__file, __line)
{
}

M::Bad::Bad(const char* __file, int __line, const ::std::string& __zeq_why) :
    ::Zeq::LocalException(__file, __line),
    why(__zeq_why)
{
}

M::Bad::~Bad() throw()
{
}

static const char* __M__Bad_name = "M::Bad";

::std::string
M::Bad::zeq_name() const
{
    return __M__Bad_name;
}

::Zeq::Exception*
M::Bad::zeq_clone() const
{
    return new Bad(*this);
}

void
M::Bad::zeq_throw() const
{
    throw *this;
})");
}

// The base's members come first in the constructor and go to the base's
// constructor; a single member makes it explicit. Only the first non-local
// exception of the file gets the static object.
TEST_F(TypesVisitorTest, InheritedMembersAndTheAnchor)
{
    parse("module M { exception Base { int a; }; exception Derived extends Base {};"
          " exception More extends Base { string delete; }; };");
    run();
    EXPECT_HAS(header, "\nclass Derived : public ::M::Base\n{\npublic:\n\n    Derived() {}\n"
                       "    explicit Derived(::Zeq::Int);\n    virtual ~Derived() throw();\n");
    EXPECT_HAS(source, "\nM::Derived::Derived(::Zeq::Int __zeq_a) :\n    ::M::Base(__zeq_a)\n{\n}\n");
    EXPECT_HAS(header, "\n    explicit Base(::Zeq::Int);\n");
    EXPECT_HAS(source, "\nM::Base::Base(::Zeq::Int __zeq_a) :\n    ::Zeq::UserException(),\n    a(__zeq_a)\n{\n}\n");
    EXPECT_HAS(header, "\n    More(::Zeq::Int, const ::std::string&);\n");
    EXPECT_HAS(header, "\n    ::std::string _cpp_delete;\n");
    EXPECT_HAS(source, "\nM::More::More(::Zeq::Int __zeq_a, const ::std::string& __zeq_delete) :\n"
                       "    ::M::Base(__zeq_a),\n    _cpp_delete(__zeq_delete)\n{\n}\n");
    EXPECT_HAS(source, "\n    __os->endWriteMorv();\n    ::M::Base::__write(__os);\n}");
    EXPECT_HAS(source, "\n    __is->endReadMorv();\n    ::M::Base::__read(__is, true);\n}");
    EXPECT_HAS(source, "\n    __os->startWriteMorv();\n    __os->write(_cpp_delete);\n    __os->endWriteMorv();\n");
    EXPECT_HAS(header, "\n};\n\nstatic Base __Base_init;\n\nclass Derived");
    EXPECT_EQ(count(header, "_init;"), 1u);
}

TEST_F(TypesVisitorTest, LocalExceptionChain)
{
    parse("module M { local exception LB { int a; }; local exception LD extends LB { string s; }; };");
    run();
    EXPECT_HAS(header, "\nclass LD : public ::M::LB\n{\npublic:\n\n    LD(const char*, int);\n"
                       "    LD(const char*, int, ::Zeq::Int, const ::std::string&);\n");
    EXPECT_HAS(source, "\nM::LD::LD(const char* __file, int __line) :\n    ::M::LB(__file, __line)\n{\n}\n");
    EXPECT_HAS(source, "\nM::LD::LD(const char* __file, int __line, ::Zeq::Int __zeq_a, const ::std::string& "
                       "__zeq_s) :\n    ::M::LB(__file, __line, __zeq_a),\n    s(__zeq_s)\n{\n}\n");
    // A single member does not make a local exception's constructor
    // explicit: it has the file and line parameters too.
    EXPECT_HAS(header, "\n    LB(const char*, int, ::Zeq::Int);\n");
    EXPECT_LACKS(header, "_init;");
    EXPECT_LACKS(source, "Factory");
}

// A non-local base has no constructor that takes the place of the raise:
// a local exception derived from one keeps the parameters (unnamed) and
// gives the base only its members. A local base further down the chain
// takes the place again.
TEST_F(TypesVisitorTest, LocalExceptionWithNonLocalBase)
{
    parse("module M { exception Base {}; local exception Derived extends Base {};"
          " exception Failed { bool fatal; }; local exception Relay extends Failed { int code; };"
          " local exception Deeper extends Relay {}; };");
    run();
    EXPECT_HAS(header, "\nclass Derived : public ::M::Base\n{\npublic:\n\n    Derived(const char*, int);\n"
                       "    virtual ~Derived() throw();\n");
    EXPECT_HAS(source, "\nM::Derived::Derived(const char*, int) :\n    ::M::Base()\n{\n}\n");
    EXPECT_HAS(header, "\n    Relay(const char*, int);\n    Relay(const char*, int, bool, ::Zeq::Int);\n");
    EXPECT_HAS(source, "\nM::Relay::Relay(const char*, int) :\n    ::M::Failed()\n{\n}\n");
    EXPECT_HAS(source, "\nM::Relay::Relay(const char*, int, bool __zeq_fatal, ::Zeq::Int __zeq_code) :\n"
                       "    ::M::Failed(__zeq_fatal),\n    code(__zeq_code)\n{\n}\n");
    EXPECT_HAS(source, "\nM::Deeper::Deeper(const char* __file, int __line) :\n    ::M::Relay(__file, __line)\n{\n}\n");
    EXPECT_HAS(source,
               "\nM::Deeper::Deeper(const char* __file, int __line, bool __zeq_fatal, ::Zeq::Int __zeq_code) :\n"
               "    ::M::Relay(__file, __line, __zeq_fatal, __zeq_code)\n{\n}\n");
    EXPECT_HAS(header, "\n    virtual ::std::string  toString() const;\n");
}

// An inherited member is passed to the base's constructor, which takes it
// as the base declared it, under the base's string marks.
TEST_F(TypesVisitorTest, InheritedMembersKeepTheirDeclaringExceptionStrings)
{
    parse(R"(["cpp:type:wstring"] module W { exception Base { string text; }; };
        module N { exception Derived extends ::W::Base { string own; };
            ["cpp:type:wstring"] exception Other extends Derived {}; };)");
    run();
    EXPECT_HAS(header, "\n    Derived(const ::Zeq::Wstring&, const ::std::string&);\n");
    EXPECT_HAS(source, "\nN::Derived::Derived(const ::Zeq::Wstring& __zeq_text, const ::std::string& __zeq_own) :\n"
                       "    ::W::Base(__zeq_text),\n    own(__zeq_own)\n{\n}\n");
    EXPECT_HAS(header, "\n    Other(const ::Zeq::Wstring&, const ::std::string&);\n");
}

// A local exception does not take the anchor; the first non-local one
// after it does.
TEST_F(TypesVisitorTest, AnchorSkipsLocalExceptions)
{
    parse("module M { local exception L {}; exception A {}; exception B {}; };");
    run();
    EXPECT_HAS(header, "\nstatic A __A_init;\n");
    EXPECT_EQ(count(header, "_init;"), 1u);
}

TEST_F(TypesVisitorTest, UsesClassesOnlyWhereTheBaseDoesNot)
{
    parse("module M { exception OE { Object o; }; exception OD extends OE { Object p; };"
          " exception P { int a; }; exception Q extends P { Object o; }; exception R extends P {}; };");
    run();
    EXPECT_EQ(count(header, "virtual bool __usesClasses() const;"), 2u);
    EXPECT_HAS(source, "\nbool\nM::OE::__usesClasses() const\n{\n    return true;\n}");
    EXPECT_HAS(source, "\nbool\nM::Q::__usesClasses() const\n{\n    return true;\n}");
    EXPECT_LACKS(source, "M::OD::__usesClasses");
    EXPECT_LACKS(source, "M::R::__usesClasses");
    EXPECT_HAS(header, "    virtual void __read(::ZeqInternal::BasicStream*, bool);\n"
                       "    virtual bool __usesClasses() const;\n};\n\nstatic OE __OE_init;");
}

// Every local exception declares toString: a member of that name is
// escaped there, and only there.
TEST_F(TypesVisitorTest, MemberNamedLikeTheLocalExceptionFunction)
{
    parse("module M { local exception L { string toString; }; exception E { string toString; };"
          " struct S { int toString; int ProxyType; }; };");
    run();
    EXPECT_HAS(header, "\n    virtual ::std::string  toString() const;\n");
    EXPECT_HAS(header, "\n    ::std::string _cpp_toString;\n");
    EXPECT_HAS(source, "\nM::L::L(const char* __file, int __line, const ::std::string& __zeq_toString) :\n"
                       "    ::Zeq::LocalException(__file, __line),\n    _cpp_toString(__zeq_toString)\n{\n}\n");
    EXPECT_HAS(header, "\n    ::std::string toString;\n");
    EXPECT_HAS(source, "\n    ::Zeq::UserException(),\n    toString(__zeq_toString)\n");
    EXPECT_HAS(source, "\n    __os->write(toString);\n");
    EXPECT_HAS(header, "\nstruct S\n{\n    ::Zeq::Int toString;\n    ::Zeq::Int ProxyType;\n");
    EXPECT_HAS(source, "\n    if(ProxyType != __rhs.ProxyType)\n");
}

TEST_F(TypesVisitorTest, ExceptionNamedLikeAKeyword)
{
    parse("module M { exception switch { int delete; }; };");
    run();
    EXPECT_HAS(header, "\nclass _cpp_switch : public ::Zeq::UserException\n");
    EXPECT_HAS(header, "\n    explicit _cpp_switch(::Zeq::Int);\n    virtual ~_cpp_switch() throw();\n");
    EXPECT_HAS(header, "\nstatic _cpp_switch __switch_init;\n");
    EXPECT_HAS(source, "\nstatic const char* __M__switch_name = \"M::switch\";\n");
    EXPECT_HAS(source, "\n    return new _cpp_switch(*this);\n");
    EXPECT_HAS(source, "\n    __os->write(::std::string(\"::M::switch\"), false);\n");
    EXPECT_HAS(source, "\n        throw ::M::_cpp_switch();\n");
    EXPECT_HAS(source, "addExceptionFactory(\"::M::switch\", ::M::_cpp_switch::zeq_factory());");
    EXPECT_HAS(source, "\nM::_cpp_switch::_cpp_switch(::Zeq::Int __zeq_delete) :\n"
                       "    ::Zeq::UserException(),\n    _cpp_delete(__zeq_delete)\n{\n}\n");
}

// Exception members follow the wide-string default of the exception, and
// the constructor parameters match the member declarations.
TEST_F(TypesVisitorTest, ExceptionMemberTypes)
{
    parse(R"(module M { sequence<int> IS;
        ["cpp:type:wstring"] exception W { string s; ["cpp:array"] IS a; };
        struct After { string t; };
    };)");
    run();
    EXPECT_HAS(header, "\n    W(const ::Zeq::Wstring&, const ::M::IS&);\n");
    EXPECT_HAS(header, "\n    ::Zeq::Wstring s;\n    ::M::IS a;\n\n    virtual void __write(");
    EXPECT_HAS(header, "\nstruct After\n{\n    ::std::string t;\n");
}

} // namespace
