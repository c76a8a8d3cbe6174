// The generator frame: which runtime headers the generated files include,
// chosen by what the unit contains. Only the include block of each file is
// compared here (the lines between the prologue and the version check), so
// the cases hold whatever the visitors write further down. The heads cases
// at the end say where the visitors put the export symbol.

#include "gen/Gen.h"
#include "common/ToolRun.h"
#include "common/TreeFixture.h"

#include <filesystem>

using namespace MorvTest;
using namespace std;
namespace fs = std::filesystem;

namespace
{

// The tests here drive the complete generator: options name a base and an output folder, generate
// takes the parsed unit, and finish writes the files out and reports success. The first group runs
// a table of Morv texts and cuts the include block out of Test.h and Test.cpp for comparison. The
// second group checks the end of a run: a failed write, a repeated finish, and how the base
// becomes a file name. Files are read only after finish, since earlier their text may still be
// buffered.
struct IncludeCase
{
    const char* name;
    const char* text;
    const char* header;
    const char* source;
};

// The fixed lines every header starts its include block with, and the one
// every header and source ends it with.
#define FIXED_H                                                                                                        \
    "#include <ZeqE/ProxyF.h>\n"                                                                                       \
    "#include <ZeqE/ObjectF.h>\n"                                                                                      \
    "#include <ZeqE/Exception.h>\n"                                                                                    \
    "#include <ZeqE/ScopedArray.h>\n"
// Like its neighbours a plain string literal, so the compiler joins it with the literals beside it
// in a table row.
#define UNDEF_H "#include <ZeqE/UndefSysMacros.h>\n"
// The name follows from the base "Test" that the test sets in its options; the two must change
// together.
#define SOURCE_OWN "#include <Test.h>\n"
#define ITERATOR "#include <ZeqE/Iterator.h>\n"

// The rows are compared exactly, including order and repetition. ConcreteClassAndException expects
// LocalException.h twice in the source, once in the class's group and once in the exception's. The
// ami mark adds a guarded include to the header and leaves the source as it is for a plain
// interface. In IncludedFiles the #line markers place A.zeq and sub/B.zeq below /work/t, and
// removing that include path gives <A.h> and <sub/B.h>.
const IncludeCase includeCases[] = {
    {"Empty", "", FIXED_H UNDEF_H, SOURCE_OWN ITERATOR},
    {"LocalTypesOnly", "module M { local sequence<int> L; local enum E { A }; };", FIXED_H UNDEF_H,
     SOURCE_OWN ITERATOR},
    // A local structure is marshalled like any other.
    {"LocalStructure", "module M { local struct S { int a; }; };", FIXED_H UNDEF_H,
     SOURCE_OWN "#include <ZeqE/BasicStream.h>\n"
                "#include <ZeqE/Object.h>\n" ITERATOR},
    {"DataTypes", "module M { struct S { int a; }; };", FIXED_H UNDEF_H,
     SOURCE_OWN "#include <ZeqE/BasicStream.h>\n"
                "#include <ZeqE/Object.h>\n" ITERATOR},
    {"Exception", "module M { exception E { int a; }; };",
     FIXED_H "#include <ZeqE/UserExceptionFactory.h>\n"
             "#include <ZeqE/FactoryTable.h>\n" UNDEF_H,
     SOURCE_OWN "#include <ZeqE/BasicStream.h>\n"
                "#include <ZeqE/Object.h>\n"
                "#include <ZeqE/LocalException.h>\n" ITERATOR},
    {"LocalException", "module M { local exception E { int a; }; };", FIXED_H UNDEF_H, SOURCE_OWN ITERATOR},
    {"ForwardDeclaredInterface", "module M { interface I; };",
     FIXED_H "#include <ZeqE/Proxy.h>\n"
             "#include <ZeqE/Object.h>\n" UNDEF_H,
     SOURCE_OWN "#include <ZeqE/BasicStream.h>\n" ITERATOR},
    {"Interface", "module M { interface I { void op(); }; };",
     FIXED_H "#include <ZeqE/Proxy.h>\n"
             "#include <ZeqE/Object.h>\n"
             "#ifndef ZEQE_PURE_CLIENT\n"
             "#  include <ZeqE/Incoming.h>\n"
             "#endif\n"
             "#include <ZeqE/Outgoing.h>\n" UNDEF_H,
     SOURCE_OWN "#include <ZeqE/LocalException.h>\n"
                "#include <ZeqE/ObjectFactory.h>\n"
                "#include <ZeqE/BasicStream.h>\n" ITERATOR},
    {"InterfaceWithAmi", "module M { [\"ami\"] interface I { void op(); }; };",
     FIXED_H "#include <ZeqE/Proxy.h>\n"
             "#include <ZeqE/Object.h>\n"
             "#ifndef ZEQE_PURE_CLIENT\n"
             "#  include <ZeqE/Incoming.h>\n"
             "#endif\n"
             "#include <ZeqE/Outgoing.h>\n"
             "#ifdef ZEQE_HAS_AMI\n"
             "#   include <ZeqE/OutgoingAsync.h>\n"
             "#endif\n" UNDEF_H,
     SOURCE_OWN "#include <ZeqE/LocalException.h>\n"
                "#include <ZeqE/ObjectFactory.h>\n"
                "#include <ZeqE/BasicStream.h>\n" ITERATOR},
    {"ConcreteClassAndException", "module M { class C { int a; }; exception E {}; };",
     FIXED_H "#include <ZeqE/Proxy.h>\n"
             "#include <ZeqE/Object.h>\n"
             "#ifndef ZEQE_PURE_CLIENT\n"
             "#  include <ZeqE/Incoming.h>\n"
             "#endif\n"
             "#include <ZeqE/Outgoing.h>\n"
             "#include <ZeqE/UserExceptionFactory.h>\n"
             "#include <ZeqE/FactoryTable.h>\n" UNDEF_H,
     SOURCE_OWN "#include <ZeqE/LocalException.h>\n"
                "#include <ZeqE/ObjectFactory.h>\n"
                "#include <ZeqE/BasicStream.h>\n"
                "#include <ZeqE/LocalException.h>\n" ITERATOR},
    // A local class's servant derives from the runtime's object, so its
    // header is included although nothing is marshalled.
    {"LocalInterfaceOnly", "module M { local interface L { void op(); }; };",
     FIXED_H "#include <ZeqE/Object.h>\n" UNDEF_H, SOURCE_OWN ITERATOR},
    {"ProxyTypeInLocalInterface", "module M { local interface L { Object* op(); }; };",
     FIXED_H "#include <ZeqE/Proxy.h>\n"
             "#include <ZeqE/Object.h>\n" UNDEF_H,
     SOURCE_OWN "#include <ZeqE/BasicStream.h>\n"
                "#include <ZeqE/Object.h>\n" ITERATOR},
    {"IncludedFiles",
     "#line 1 \"/work/t/A.zeq\"\nmodule A { struct S { int a; }; };\n"
     "#line 2 \"/work/t/Test.zeq\"\n"
     "#line 1 \"/work/t/sub/B.zeq\"\nmodule B { };\n"
     "#line 3 \"/work/t/Test.zeq\"\nmodule M { };\n",
     FIXED_H "#include <A.h>\n"
             "#include <sub/B.h>\n" UNDEF_H,
     SOURCE_OWN "#include <ZeqE/BasicStream.h>\n"
                "#include <ZeqE/Object.h>\n" ITERATOR},
};

// The text between the line that ends with `after' and the blank line that
// comes before the version check.
string includeBlock(const string& file, const string& after)
{
    // An empty `after' is found at position 0, so the block then begins at the start of the text.
    string::size_type start = file.find(after);
    string::size_type end = file.find("\n\n#ifndef ZEQE_IGNORE_VERSION");
    if (start == string::npos || end == string::npos)
    {
        // Returned instead of throwing, so the comparison fails and prints the whole file.
        return "<no include block in:\n" + file + ">";
    }
    start += after.size();
    // Skips one blank line, if there is one, between the prologue and the first include.
    if (file.compare(start, 1, "\n") == 0)
    {
        ++start;
    }
    // The + 1 keeps the newline that ends the last include, because each expected line ends with
    // one: a start of 40 and an end of 100 give 61 characters.
    return file.substr(start, end + 1 - start);
}

// Googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// IncludeCase. Without it a failure would print the row as raw bytes.
void PrintTo(const IncludeCase& c, ostream* os)
{
    *os << c.name;
}

class GenIncludes : public TreeFixture, public ::testing::WithParamInterface<IncludeCase>
{
};

TEST_P(GenIncludes, FollowWhatTheUnitContains)
{
    const IncludeCase& c = GetParam();
    parse(c.text);
    ScratchDir dir;
    Morv::GenOptions o;
    o.programName = "morv2cppe";
    o.base = "Test";
    // Must match the folder used in the #line markers of the table, or the included files' names
    // wouldn't be shortened.
    o.includePaths = {"/work/t"};
    o.outputDirectory = dir.str();
    {
        Morv::Gen gen(o);
        // An assertion, not an expectation: without open files the steps after it would have no
        // meaning.
        ASSERT_FALSE(gen.failedToOpen());
        gen.generate(unit);
        ASSERT_TRUE(gen.finish());
    }
    const string h = readFile(dir.path() / "Test.h");
    const string cpp = readFile(dir.path() / "Test.cpp");
    // The search looks for the guard's definition and continues on the line after it, which drops
    // the prologue and the guard itself. The empty second argument below then starts the block
    // right there.
    string::size_type define = h.find("\n#define __");
    ASSERT_NE(define, string::npos);
    string::size_type afterGuard = h.find('\n', define + 1);
    EXPECT_EQ(includeBlock(h.substr(afterGuard + 1), ""), c.header);
    // The source has no guard, so its block is located by the end of the prologue line that names
    // the .zeq file.
    EXPECT_EQ(includeBlock(cpp, ".zeq'\n"), c.source);
}

INSTANTIATE_TEST_SUITE_P(Frame, GenIncludes, ::testing::ValuesIn(includeCases),
                         [](const ::testing::TestParamInfo<IncludeCase>& info) { return string(info.param.name); });

} // namespace

namespace
{

class GenFinish : public TreeFixture
{
protected:
    // Leaves includePaths at its default, as the texts of these tests include no other file.
    Morv::GenOptions options(const ScratchDir& dir)
    {
        Morv::GenOptions o;
        o.programName = "morv2cppe";
        o.base = "Test";
        o.outputDirectory = dir.str();
        return o;
    }
};

// A full disk shows only when the buffered text is written out: the run must
// say so and must not leave a truncated file that looks complete.
TEST_F(GenFinish, FailedWriteIsReportedAndRemovesTheFiles)
{
    parse("module M { struct S { int a; }; };");
    ScratchDir dir;
    // On Linux /dev/full can be opened for writing, but each write fails with "No space left on
    // device". Opening the file through the link therefore succeeds, and the error appears only
    // when text is flushed.
    fs::create_symlink("/dev/full", dir.path() / "Test.cpp");
    testing::internal::CaptureStderr();
    // Starts as true so that the false expected below can come only from finish.
    bool ok = true;
    {
        // The inner scope destroys the generator while stderr is still captured, so the exact
        // comparison also shows that its destructor prints no second message.
        Morv::Gen gen(options(dir));
        ASSERT_FALSE(gen.failedToOpen());
        gen.generate(unit);
        ok = gen.finish();
    }
    const string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(ok);
    EXPECT_EQ(err, "morv2cppe: error writing `" + dir.str() + "/Test.cpp': No space left on device\n");
    // symlink_status looks at the link itself; plain exists would follow it to the device.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "Test.cpp")));
    // The header goes too, although the full device was only behind the source file: a header
    // without its source would look like a usable result.
    EXPECT_FALSE(fs::exists(dir.path() / "Test.h"));
}

TEST_F(GenFinish, SecondFinishAndDestructionWriteNothingMore)
{
    parse("module M { };");
    ScratchDir dir;
    {
        Morv::Gen gen(options(dir));
        gen.generate(unit);
        EXPECT_TRUE(gen.finish());
        // A repeated call must report the same success again; leaving the scope then adds the
        // destructor as a third chance to write the ending twice.
        EXPECT_TRUE(gen.finish());
    }
    const string h = readFile(dir.path() / "Test.h");
    // The 9 characters are two newlines, the six of #endif and the final newline.
    EXPECT_EQ(h.substr(h.size() - 9), "\n\n#endif\n");
    // An ending written twice would put the second one's two newlines behind the first one's last,
    // which is the text searched for here.
    EXPECT_EQ(h.find("#endif\n\n\n#endif"), string::npos);
}

} // namespace

namespace
{

TEST_F(GenFinish, BaseLosesItsFoldersButKeepsBackslashes)
{
    parse("module M { };");
    ScratchDir dir;
    Morv::GenOptions o = options(dir);
    // The C++ literal stands for a single backslash. Only "/" separates folders, so the name that
    // remains is back\slash.
    o.base = "some/folder/back\\slash";
    {
        Morv::Gen gen(o);
        ASSERT_FALSE(gen.failedToOpen());
        gen.generate(unit);
        ASSERT_TRUE(gen.finish());
    }
    // The file lies directly in the output folder; some/folder is not recreated below it.
    EXPECT_TRUE(fs::exists(dir.path() / "back\\slash.h"));
    const string cpp = readFile(dir.path() / "back\\slash.cpp");
    // The include line must spell the name just as the header file is called.
    EXPECT_NE(cpp.find("\n#include <back\\slash.h>\n"), string::npos) << cpp;
}

} // namespace

namespace
{

// Where the export symbol stands. Every class a program outside a shared
// library needs the vtable, typeinfo or statics of carries the symbol in its
// head, and then none of its members repeats it (a compile error where the
// symbol is a dllexport attribute). Structures keep a bare head with marked
// members, and free functions keep their own mark.
struct HeadCase
{
    const char* name;
    const char* text;
    // The head without and with the symbol API.
    const char* plain;
    const char* exported;
    // A line outside every marked class that carries the symbol.
    const char* kept;
};

const HeadCase headCases[] = {
    {"ProxyWithoutBases", "module M { interface I { int op(int a); }; };",
     "class I : virtual public ::ZeqProxy::Zeq::Object", "class API I : virtual public ::ZeqProxy::Zeq::Object",
     "API void __read(::ZeqInternal::BasicStream*, IPrx&);"},
    // The bases stay aligned under the first one.
    {"ProxyWithBases", "module M { interface A {}; interface B {}; interface C extends A, B { void op(); }; };",
     "class C : virtual public ::ZeqProxy::M::A,\n"
     "          virtual public ::ZeqProxy::M::B",
     "class API C : virtual public ::ZeqProxy::M::A,\n"
     "              virtual public ::ZeqProxy::M::B",
     "API ::ZeqProxy::Zeq::Object* upCast(::ZeqProxy::M::C*);"},
    {"ProxyOfAClassWithAnAsynchronousOperation", "module M { class K { int n; [\"ami\"] void op(); }; };",
     "class K : virtual public ::ZeqProxy::Zeq::Object", "class API K : virtual public ::ZeqProxy::Zeq::Object",
     "API bool operator==(const K&, const K&);"},
    {"ServantInterface", "module M { interface I { void op(); }; };", "class I : virtual public ::Zeq::Object",
     "class API I : virtual public ::Zeq::Object", "API void __patch__IPtr(void*, ::Zeq::ObjectPtr&);"},
    // A concrete class: its factory is a static member.
    {"ServantClassWithFactory", "module M { class B { int a; }; class D extends B { string s; }; };",
     "class D : virtual public ::M::B", "class API D : virtual public ::M::B", ""},
    {"LocalServant", "module M { local interface L { void op(); }; };", "class L : virtual public ::Zeq::Object",
     "class API L : virtual public ::Zeq::Object", ""},
    {"Exception", "module M { exception E { int a; }; };", "class E : public ::Zeq::UserException",
     "class API E : public ::Zeq::UserException", ""},
    {"DerivedException", "module M { exception B {}; exception D extends B { int a; }; };", "class D : public ::M::B",
     "class API D : public ::M::B", ""},
    {"LocalException", "module M { local exception L {}; };", "class L : public ::Zeq::LocalException",
     "class API L : public ::Zeq::LocalException", ""},
    {"AsynchronousCallback", "module M { interface I { [\"ami\"] int op(out string s); }; };",
     "class AMI_I_op : public ::ZeqInternal::OutgoingAsync", "class API AMI_I_op : public ::ZeqInternal::OutgoingAsync",
     "API void __read(::ZeqInternal::BasicStream*, IPrx&);"},
    // No vtable and no typeinfo that a program needs: the members are marked.
    {"Structure", "module M { struct S { int a; }; };", "struct S", "struct S",
     "    API bool operator==(const S&) const;"},
};

void PrintTo(const HeadCase& c, ostream* os)
{
    *os << c.name;
}

class GenExportSymbol : public TreeFixture, public ::testing::WithParamInterface<HeadCase>
{
protected:
    string header(const string& symbol)
    {
        ScratchDir dir;
        Morv::GenOptions o;
        o.programName = "morv2cppe";
        o.base = "Test";
        o.exportSymbol = symbol;
        o.outputDirectory = dir.str();
        {
            Morv::Gen gen(o);
            EXPECT_FALSE(gen.failedToOpen());
            gen.generate(unit);
            EXPECT_TRUE(gen.finish());
        }
        return readFile(dir.path() / "Test.h");
    }
};

TEST_P(GenExportSymbol, MarksTheClassHeadAndNotItsMembers)
{
    const HeadCase& c = GetParam();
    parse(c.text);
    const string plainHead = c.plain;
    const string markedHead = c.exported;

    const string plain = header("");
    EXPECT_NE(plain.find("\n" + plainHead + "\n{\n"), string::npos) << plain;
    EXPECT_EQ(plain.find("API"), string::npos) << plain;

    const string marked = header("API");
    const string::size_type head = marked.find("\n" + markedHead + "\n{\n");
    ASSERT_NE(head, string::npos) << marked;
    // Classes stand at the namespace's column, so the body ends at the
    // first brace in column 0.
    const string::size_type end = marked.find("\n};", head);
    ASSERT_NE(end, string::npos);
    const string body = marked.substr(head + markedHead.size() + 1, end - head - markedHead.size() - 1);
    if (markedHead != plainHead)
    {
        EXPECT_EQ(body.find("API"), string::npos) << body;
    }
    else
    {
        EXPECT_NE(body.find("API "), string::npos) << body;
    }
    if (*c.kept)
    {
        EXPECT_NE(marked.find("\n" + string(c.kept) + "\n"), string::npos) << marked;
    }
}

INSTANTIATE_TEST_SUITE_P(Heads, GenExportSymbol, ::testing::ValuesIn(headCases),
                         [](const ::testing::TestParamInfo<HeadCase>& info) { return string(info.param.name); });

} // namespace
