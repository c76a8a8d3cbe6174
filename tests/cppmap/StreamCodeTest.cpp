// The statements that marshal and unmarshal one value of every kind of type,
// every sequence mapping in both directions, whole parameter lists, and the
// locals they use. The expected statements are written out by hand from
// the marshalling rules.

#include "cppmap/StreamCode.h"
#include "common/TreeFixture.h"
#include "cppmap/TypeLookup.h"

#include <initializer_list>
#include <string>

using namespace Morv;
using namespace MorvTest;
using namespace ZeqUtilInternal;
using namespace std;

namespace
{

// Statements as the writer lays them out: each on a line of its own,
// blocks indented by four.
string lines(initializer_list<const char*> l)
{
    // The line break goes in front of each statement, not after it, because that is how the
    // captured output begins: a list of a and b gives a break, a, a break, b. An empty list gives
    // an empty string. Nothing is indented here, so callers put the four spaces of a block into
    // the statement itself.
    string r;
    for (const char* s : l)
    {
        r += "\n";
        r += s;
    }
    return r;
}

// The definitions fall into groups: plain sequences of many element kinds, sequences whose own
// metadata names a container, sequences with an array or range entry or another entry that names
// no container, and operations whose parameters carry metadata at the place of use. The names new
// and delete are C++ keywords and test the escaping. Module W is wide by default, so the strings
// of WSeq are spelled ::Zeq::Wstring without a mark of their own.
const char* const schema = R"(
module M
{
    class C;
    class new;
    interface I { };
    struct St { int a; };
    struct VSt { string s; };
    ["cpp:class"] struct CSt { int a; };
    enum E { A, B };
    dictionary<string, int> Dict;
    sequence<byte> ByteSeq;
    sequence<bool> BoolSeq;
    sequence<short> ShortSeq;
    sequence<int> IntSeq;
    sequence<long> LongSeq;
    sequence<float> FloatSeq;
    sequence<double> DoubleSeq;
    sequence<string> StrSeq;
    sequence<Object> ObjSeq;
    sequence<Object*> ObjPrxSeq;
    sequence<St> StSeq;
    sequence<VSt> VStSeq;
    sequence<C> CSeq;
    sequence<C*> CPrxSeq;
    sequence<E> ESeq;
    sequence<IntSeq> SeqSeq;
    sequence<ByteSeq> BytesSeq;
    sequence<Dict> DictSeq;
    ["cpp:type:::std::list< ::Zeq::Int>"] sequence<int> IntList;
    ["cpp:type:::std::list< ::M::VSt>"] sequence<VSt> VStList;
    ["cpp:type:::std::deque< ::Zeq::Byte>"] sequence<byte> ByteDeque;
    ["cpp:class"] sequence<int> ClassSeq;
    ["cpp:type:wstring"] sequence<string> MarkedStrSeq;
    ["cpp:array"] sequence<St> ArrayOwnSeq;
    ["cpp:array"] sequence<int> ArrInts;
    ["cpp:range"] sequence<string> RangeStrs;
    ["cpp:range:::std::list< ::Zeq::Byte>"] sequence<byte> RangeBytes;
    ["cpp:range:array"] sequence<bool> RangeArrBools;
    ["cpp:range:::std::deque< ::M::VSt>"] sequence<VSt> RangeVSts;
    ["cpp:array", "cpp:type:::std::list< ::Zeq::Int>"] sequence<int> ArrThenList;

    interface Ops
    {
        St op(int a, ["cpp:array"] IntSeq b, E delete, out string c);
        void none();
        void locals(int a, ["cpp:array"] IntSeq b, ["cpp:range"] IntSeq c,
                    ["cpp:range:::std::deque< ::Zeq::Int>"] IntSeq d, ["cpp:range:array"] IntSeq k, CSt f,
                    string g, ["cpp:type:wstring"] string h, E new, ["cpp:range"] StSeq i);
    };
};
["cpp:type:wstring"] module W
{
    sequence<string> WSeq;
};
)";

// Supplies what the tests share: the parsed schema, lookups by name, and a way to run a writer
// function and get back its text. The test framework makes a fresh object for each test, and so
// the schema is parsed again each time.
class StreamCode : public TreeFixture
{
public:
    void SetUp() override { parse(schema); }

    // The call is qualified because the unqualified name would find this member again. A key is a
    // scoped name such as ::M::IntSeq, or one with a prefix: builtin:int for a built-in type and
    // proxy:::M::C for the proxy of a class.
    TypePtr typeOf(const string& key) { return MorvTest::typeOf(unit, key); }

    // Runs write on an Output that collects text in memory and returns its contents. A new Output
    // for each call means that indentation and text from one case cannot reach the next.
    template <class F> string capture(F write)
    {
        Output out;
        out.openInMemory();
        write(out);
        return out.contents();
    }

    // Takes the short name: locals finds ::M::Ops::locals.
    OperationPtr op(const string& name) { return find<Operation>("::M::Ops::" + name); }
};

// One call of writeStreamCode and the text it must produce. The stream's name and whether it is a
// pointer are not here, because a whole table shares them through check.
struct Case
{
    string type;
    // The C++ expression for the value. It may be more than a name, for example m->second or
    // (*__p_m), and a bare keyword is given unescaped.
    string param;
    bool marshal;
    // Metadata at the place of use, such as that of a parameter, as distinct from what stands on
    // the type's own definition in the schema.
    StringList metadata;
    // Array and range entries take effect only when this is true; a cpp:type container applies
    // with either value.
    bool inParam;
    string expected;
};

// Runs a table through writeStreamCode and compares whole texts, so a missing or extra statement
// fails as well as a wrong one. An empty stream name leaves the choice to the writer, which the
// tables show to be __os for marshalling and __is for unmarshalling. With pointer true, the stream
// is used through an arrow.
void check(StreamCode& fixture, const Case* begin, const Case* end, const string& stream = "", bool pointer = true)
{
    for (const Case* c = begin; c != end; ++c)
    {
        const TypePtr t = fixture.typeOf(c->type);
        // A failed assertion returns from check only: the rest of this table is skipped, while the
        // calling test goes on.
        ASSERT_TRUE(t) << c->type;
        const string got = fixture.capture(
            [&](Output& out)
            { writeStreamCode(out, t, c->param, c->marshal, stream, pointer, c->metadata, c->inParam); });
        EXPECT_EQ(got, c->expected) << c->type << " " << c->param << " " << metadataText(c->metadata)
                                    << (c->marshal ? " marshal" : " unmarshal") << (c->inParam ? " in parameter" : "")
                                    << " stream '" << stream << "'";
    }
}

// ----------------------------------------------------------------------
// Single values
// ----------------------------------------------------------------------

TEST_F(StreamCode, BuiltIns)
{
    // Built-in values are streamed by one overloaded read or write, whatever their type. Reading
    // an Object is the exception: the stream gets a patch function and the address of the variable
    // instead of the variable itself. A wide mark on a string changes nothing here, because the
    // variable's C++ type selects the overload. An already prefixed name such as __ret passes
    // unchanged, while delete becomes _cpp_delete.
    const Case cases[] = {
        {"builtin:byte", "v", true, {}, false, lines({"__os->write(v);"})},
        {"builtin:byte", "v", false, {}, false, lines({"__is->read(v);"})},
        {"builtin:bool", "v", true, {}, false, lines({"__os->write(v);"})},
        {"builtin:bool", "v", false, {}, false, lines({"__is->read(v);"})},
        {"builtin:short", "v", true, {}, false, lines({"__os->write(v);"})},
        {"builtin:short", "v", false, {}, false, lines({"__is->read(v);"})},
        {"builtin:int", "v", true, {}, false, lines({"__os->write(v);"})},
        {"builtin:int", "v", false, {}, true, lines({"__is->read(v);"})},
        {"builtin:long", "v", true, {}, false, lines({"__os->write(v);"})},
        {"builtin:long", "v", false, {}, false, lines({"__is->read(v);"})},
        {"builtin:float", "v", true, {}, false, lines({"__os->write(v);"})},
        {"builtin:float", "v", false, {}, false, lines({"__is->read(v);"})},
        {"builtin:double", "v", true, {}, false, lines({"__os->write(v);"})},
        {"builtin:double", "v", false, {}, false, lines({"__is->read(v);"})},
        {"builtin:string", "v", true, {"cpp:type:wstring"}, false, lines({"__os->write(v);"})},
        {"builtin:string", "v", false, {}, false, lines({"__is->read(v);"})},
        {"builtin:Object", "v", true, {}, false, lines({"__os->write(v);"})},
        {"builtin:Object", "v", false, {}, false, lines({"__is->read(::Zeq::__patch__ObjectPtr, &v);"})},
        {"builtin:Object*", "v", true, {}, false, lines({"__os->write(v);"})},
        {"builtin:Object*", "v", false, {}, false, lines({"__is->read(v);"})},
        {"builtin:LocalObject", "v", true, {}, false, lines({"__os->write(v);"})},
        // The expression is escaped.
        {"builtin:int", "delete", true, {}, false, lines({"__os->write(_cpp_delete);"})},
        {"builtin:int", "__ret", false, {}, false, lines({"__is->read(__ret);"})},
    };
    check(*this, begin(cases), end(cases));
}

TEST_F(StreamCode, ClassesProxiesStructuresEnumerationsDictionaries)
{
    // Each kind of type has its own form. A class is written through an upcast to ::Zeq::ObjectPtr
    // and read by patching; a proxy is upcast to write but read by a function in the class's
    // module; a structure streams itself with __write and __read; an enumeration uses overloaded
    // functions in its module; a dictionary uses functions with its name in theirs, such as
    // __writeDict. Escaping touches the value's expression only, so new becomes _cpp_new while
    // __patch__newPtr keeps the plain name.
    const Case cases[] = {
        {"::M::C", "v", true, {}, false, lines({"__os->write(::Zeq::ObjectPtr(::ZeqInternal::upCast(v.get())));"})},
        {"::M::C", "v", false, {}, false, lines({"__is->read(::M::__patch__CPtr, &v);"})},
        {"::M::I", "v", false, {}, false, lines({"__is->read(::M::__patch__IPtr, &v);"})},
        // The class's own name goes into the patch function unescaped.
        {"::M::new", "v", false, {}, false, lines({"__is->read(::M::__patch__newPtr, &v);"})},
        {"proxy:::M::C",
         "v",
         true,
         {},
         false,
         lines({"__os->write(::Zeq::ObjectPrx(::ZeqInternal::upCast(v.get())));"})},
        {"proxy:::M::C", "v", false, {}, false, lines({"::M::__read(__is, v);"})},
        {"::M::St", "v", true, {}, false, lines({"v.__write(__os);"})},
        {"::M::St", "v", false, {}, false, lines({"v.__read(__is);"})},
        // "cpp:class" on a structure is ignored: no "->", no new.
        {"::M::CSt", "v", true, {}, false, lines({"v.__write(__os);"})},
        {"::M::CSt", "v", false, {"cpp:class"}, false, lines({"v.__read(__is);"})},
        {"::M::E", "v", true, {}, false, lines({"::M::__write(__os, v);"})},
        {"::M::E", "v", false, {}, false, lines({"::M::__read(__is, v);"})},
        {"::M::Dict", "v", true, {}, false, lines({"::M::__writeDict(__os, v);"})},
        {"::M::Dict", "v", false, {}, false, lines({"::M::__readDict(__is, v);"})},
        {"::M::Dict", "new", false, {}, false, lines({"::M::__readDict(__is, _cpp_new);"})},
    };
    check(*this, begin(cases), end(cases));
}

TEST_F(StreamCode, AStreamThatIsNotAPointer)
{
    // With pointer false the stream is an object or a reference. Its own functions are then called
    // with a dot, and generated functions, which take a pointer, get &s. So s.write(v) stands
    // where __os->write(v) would, and v.__write(&s) where v.__write(__os) would. Both forms can
    // occur in one block, as for StSeq: s.writeSize(0) in one branch, &s in the other.
    const Case cases[] = {
        {"builtin:int", "v", true, {}, false, lines({"s.write(v);"})},
        {"builtin:Object", "v", false, {}, false, lines({"s.read(::Zeq::__patch__ObjectPtr, &v);"})},
        {"::M::C", "v", true, {}, false, lines({"s.write(::Zeq::ObjectPtr(::ZeqInternal::upCast(v.get())));"})},
        {"::M::C", "v", false, {}, false, lines({"s.read(::M::__patch__CPtr, &v);"})},
        {"proxy:::M::C", "v", false, {}, false, lines({"::M::__read(&s, v);"})},
        {"::M::St", "v", true, {}, false, lines({"v.__write(&s);"})},
        {"::M::E", "v", false, {}, false, lines({"::M::__read(&s, v);"})},
        {"::M::Dict", "v", true, {}, false, lines({"::M::__writeDict(&s, v);"})},
        {"::M::StSeq", "v", false, {}, false, lines({"::M::__readStSeq(&s, v);"})},
        {"::M::IntSeq",
         "v",
         true,
         {},
         false,
         lines({"if(v.size() == 0)", "{", "    s.writeSize(0);", "}", "else", "{",
                "    s.write(&v[0], &v[0] + v.size());", "}"})},
        {"::M::StSeq",
         "v",
         true,
         {},
         false,
         lines({"if(v.size() == 0)", "{", "    s.writeSize(0);", "}", "else", "{",
                "    ::M::__writeStSeq(&s, &v[0], &v[0] + v.size());", "}"})},
        {"::M::IntSeq", "v", true, {"cpp:array"}, true, lines({"s.write(v.first, v.second);"})},
    };
    check(*this, begin(cases), end(cases), "s", false);

    // A given name replaces the default in both directions: even reading goes through __out here.
    // As pointer is true, the name is passed on as it is, without an address sign.
    const Case named[] = {
        {"builtin:int", "v", true, {}, false, lines({"__out->write(v);"})},
        {"::M::St", "v", false, {}, false, lines({"v.__read(__out);"})},
    };
    check(*this, begin(named), end(named), "__out", true);
}

// ----------------------------------------------------------------------
// Sequences without metadata at the place of use
// ----------------------------------------------------------------------

TEST_F(StreamCode, SequencesMarshalled)
{
    // Builds the expected block for a sequence held in a vector. The size test is needed because
    // v[0] must not be evaluated on an empty vector; that case writes a size of 0 instead. The
    // caller's statement comes with its four spaces of indentation, as lines adds none.
    const auto ifElse = [](const char* elseStatement) {
        return lines({"if(v.size() == 0)", "{", "    __os->writeSize(0);", "}", "else", "{", elseStatement, "}"});
    };
    // The form for elements that the runtime streams itself: bytes, numbers and strings go out in
    // one call over the element array, from &v[0] up to one past the last element. Other elements
    // go through a function named after the sequence and found in its module, such as
    // ::M::__writeStSeq, with the same two pointers.
    const string plain = ifElse("    __os->write(&v[0], &v[0] + v.size());");
    const Case cases[] = {
        // A vector<bool> has no element array: one call, never &v[0].
        {"::M::BoolSeq", "v", true, {}, false, lines({"__os->write(v);"})},
        {"::M::BoolSeq", "v", true, {}, true, lines({"__os->write(v);"})},
        {"::M::ByteSeq", "v", true, {}, false, plain},
        {"::M::ShortSeq", "v", true, {}, false, plain},
        {"::M::IntSeq", "v", true, {}, true, plain},
        {"::M::LongSeq", "v", true, {}, false, plain},
        {"::M::FloatSeq", "v", true, {}, false, plain},
        {"::M::DoubleSeq", "v", true, {}, false, plain},
        {"::M::StrSeq", "v", true, {}, false, plain},
        // A string spelling on a sequence member names no container.
        {"::M::StrSeq", "v", true, {"cpp:type:wstring"}, false, plain},
        {"::W::WSeq", "v", true, {}, false, plain},
        {"::M::ObjSeq", "v", true, {}, false, ifElse("    ::M::__writeObjSeq(__os, &v[0], &v[0] + v.size());")},
        {"::M::ObjPrxSeq", "v", true, {}, false, ifElse("    ::M::__writeObjPrxSeq(__os, &v[0], &v[0] + v.size());")},
        {"::M::StSeq", "v", true, {}, false, ifElse("    ::M::__writeStSeq(__os, &v[0], &v[0] + v.size());")},
        {"::M::CSeq", "v", true, {}, false, ifElse("    ::M::__writeCSeq(__os, &v[0], &v[0] + v.size());")},
        {"::M::CPrxSeq", "v", true, {}, false, ifElse("    ::M::__writeCPrxSeq(__os, &v[0], &v[0] + v.size());")},
        {"::M::ESeq", "v", true, {}, false, ifElse("    ::M::__writeESeq(__os, &v[0], &v[0] + v.size());")},
        {"::M::SeqSeq", "v", true, {}, false, ifElse("    ::M::__writeSeqSeq(__os, &v[0], &v[0] + v.size());")},
        {"::M::DictSeq", "v", true, {}, false, ifElse("    ::M::__writeDictSeq(__os, &v[0], &v[0] + v.size());")},
        // A container type in the sequence's own metadata: its container
        // stream function, whatever the elements.
        {"::M::IntList", "v", true, {}, false, lines({"::M::__writeIntList(__os, v);"})},
        {"::M::VStList", "v", true, {}, false, lines({"::M::__writeVStList(__os, v);"})},
        {"::M::ByteDeque", "v", true, {}, false, lines({"::M::__writeByteDeque(__os, v);"})},
        // Own metadata that names no container leaves the plain code:
        // cpp:class does not count, nor does a string mark. An array entry
        // on a sequence of structures keeps the container call, the only
        // stream function such a definition has.
        {"::M::ClassSeq", "v", true, {}, false, plain},
        {"::M::MarkedStrSeq", "v", true, {}, false, plain},
        {"::M::ArrayOwnSeq", "v", true, {}, false, lines({"::M::__writeArrayOwnSeq(__os, v);"})},
        // Place metadata that does not apply.
        {"::M::IntSeq", "v", true, {"cpp:array"}, false, plain},
        {"::M::IntSeq", "v", true, {"cpp:range"}, false, plain},
        {"::M::IntSeq", "v", true, {"cpp:class"}, false, plain},
        {"::M::IntSeq", "v", true, {"cpp:class"}, true, plain},
    };
    check(*this, begin(cases), end(cases));
}

TEST_F(StreamCode, SequencesUnmarshalled)
{
    // The bytes are read as a pair of pointers first. A vector is then built from that range and
    // swapped into v, which replaces the old contents of v whatever their size.
    const string byteTemp = lines({"::std::pair<const ::Zeq::Byte*, const ::Zeq::Byte*> ___v;", "__is->read(___v);",
                                   "::std::vector< ::Zeq::Byte>(___v.first, ___v.second).swap(v);"});
    // Reading needs no test for an empty sequence, since the whole container is passed and the
    // callee can size it. The temporary's name is three underscores and the variable that the
    // expression starts from: (*__p_m) gives _____p_m, m->second gives ___m, and v[i] gives ___v.
    // The name is taken after escaping, so new gives ____cpp_new. In the cast expression each
    // character that cannot stand in an identifier becomes an underscore.
    const Case cases[] = {
        {"::M::BoolSeq", "v", false, {}, false, lines({"__is->read(v);"})},
        {"::M::ShortSeq", "v", false, {}, false, lines({"__is->read(v);"})},
        {"::M::IntSeq", "v", false, {}, false, lines({"__is->read(v);"})},
        {"::M::LongSeq", "v", false, {}, false, lines({"__is->read(v);"})},
        {"::M::FloatSeq", "v", false, {}, false, lines({"__is->read(v);"})},
        {"::M::DoubleSeq", "v", false, {}, false, lines({"__is->read(v);"})},
        {"::M::StrSeq", "v", false, {}, false, lines({"__is->read(v);"})},
        {"::M::StrSeq", "v", false, {"cpp:type:string"}, false, lines({"__is->read(v);"})},
        {"::M::ObjSeq", "v", false, {}, false, lines({"::M::__readObjSeq(__is, v);"})},
        {"::M::ObjPrxSeq", "v", false, {}, false, lines({"::M::__readObjPrxSeq(__is, v);"})},
        {"::M::StSeq", "v", false, {}, false, lines({"::M::__readStSeq(__is, v);"})},
        {"::M::CSeq", "v", false, {}, false, lines({"::M::__readCSeq(__is, v);"})},
        {"::M::CPrxSeq", "v", false, {}, false, lines({"::M::__readCPrxSeq(__is, v);"})},
        {"::M::ESeq", "v", false, {}, false, lines({"::M::__readESeq(__is, v);"})},
        {"::M::SeqSeq", "v", false, {}, false, lines({"::M::__readSeqSeq(__is, v);"})},
        {"::M::DictSeq", "v", false, {}, false, lines({"::M::__readDictSeq(__is, v);"})},
        {"::M::IntList", "v", false, {}, false, lines({"::M::__readIntList(__is, v);"})},
        {"::M::ByteDeque", "v", false, {}, false, lines({"::M::__readByteDeque(__is, v);"})},
        {"::M::ArrayOwnSeq", "v", false, {}, false, lines({"::M::__readArrayOwnSeq(__is, v);"})},
        {"::M::ClassSeq", "v", false, {}, false, lines({"__is->read(v);"})},
        // Bytes are read as a pair into a temporary named after the value.
        {"::M::ByteSeq", "v", false, {}, false, byteTemp},
        {"::M::ByteSeq", "v", false, {"cpp:array"}, false, byteTemp},
        {"::M::ByteSeq",
         "(*__p_m)",
         false,
         {},
         false,
         lines({"::std::pair<const ::Zeq::Byte*, const ::Zeq::Byte*> _____p_m;", "__is->read(_____p_m);",
                "::std::vector< ::Zeq::Byte>(_____p_m.first, _____p_m.second).swap((*__p_m));"})},
        {"::M::ByteSeq",
         "m->second",
         false,
         {},
         false,
         lines({"::std::pair<const ::Zeq::Byte*, const ::Zeq::Byte*> ___m;", "__is->read(___m);",
                "::std::vector< ::Zeq::Byte>(___m.first, ___m.second).swap(m->second);"})},
        {"::M::ByteSeq",
         "__i->second",
         false,
         {},
         false,
         lines({"::std::pair<const ::Zeq::Byte*, const ::Zeq::Byte*> _____i;", "__is->read(_____i);",
                "::std::vector< ::Zeq::Byte>(_____i.first, _____i.second).swap(__i->second);"})},
        {"::M::ByteSeq",
         "v[i]",
         false,
         {},
         false,
         lines({"::std::pair<const ::Zeq::Byte*, const ::Zeq::Byte*> ___v;", "__is->read(___v);",
                "::std::vector< ::Zeq::Byte>(___v.first, ___v.second).swap(v[i]);"})},
        {"::M::ByteSeq",
         "new",
         false,
         {},
         false,
         lines({"::std::pair<const ::Zeq::Byte*, const ::Zeq::Byte*> ____cpp_new;", "__is->read(____cpp_new);",
                "::std::vector< ::Zeq::Byte>(____cpp_new.first, ____cpp_new.second).swap(_cpp_new);"})},
        // A dictionary key is read through a cast; the temporary still
        // gets a name that can be declared.
        {"::M::ByteSeq",
         "const_cast< ::M::ByteSeq&>(pair.first)",
         false,
         {},
         false,
         lines({"::std::pair<const ::Zeq::Byte*, const ::Zeq::Byte*> ___const_cast____M__ByteSeq___pair_first_;",
                "__is->read(___const_cast____M__ByteSeq___pair_first_);",
                "::std::vector< ::Zeq::Byte>(___const_cast____M__ByteSeq___pair_first_.first, "
                "___const_cast____M__ByteSeq___pair_first_.second).swap(const_cast< ::M::ByteSeq&>(pair.first));"})},
    };
    check(*this, begin(cases), end(cases));
}

// An array or range entry on the sequence's own definition only means
// something on in parameters; every value of the sequence is streamed as
// if the entry were not there, wherever it is used. Only elements that the
// runtime does not stream itself keep the container-form call, because
// such a definition has no pointer-range function.
TEST_F(StreamCode, IgnoredOwnArrayAndRangeEntries)
{
    // Takes the expression as an argument, because these cases also stream elements and dictionary
    // values. For p->second the block tests p->second.size() and takes &p->second[0], which C++
    // reads as the address of the first element.
    const auto ifElse = [](const string& p)
    {
        // The joined strings are temporaries, and c_str() points into them. They live until the
        // end of the full expression, and lines has copied the text by then. Storing the pointers
        // in a variable first would leave them dangling.
        return lines({("if(" + p + ".size() == 0)").c_str(), "{", "    __os->writeSize(0);", "}", "else", "{",
                      ("    __os->write(&" + p + "[0], &" + p + "[0] + " + p + ".size());").c_str(), "}"});
    };
    const auto byteTemp = [](const string& name, const string& p)
    {
        return lines(
            {("::std::pair<const ::Zeq::Byte*, const ::Zeq::Byte*> " + name + ";").c_str(),
             ("__is->read(" + name + ");").c_str(),
             ("::std::vector< ::Zeq::Byte>(" + name + ".first, " + name + ".second).swap(" + p + ");").c_str()});
    };
    // The table pairs a definition with the code of its unmarked twin: ArrInts streams like
    // IntSeq, RangeBytes like ByteSeq and RangeArrBools like BoolSeq. Only the place's metadata
    // can turn a value into a pair, as the two ArrInts cases with cpp:array show. RangeVSts and
    // ArrayOwnSeq hold structures, so they call functions such as __writeRangeVSts with the whole
    // container.
    const Case cases[] = {
        // A member or result (a value), and an in parameter without
        // metadata of its own.
        {"::M::ArrInts", "v", true, {}, false, ifElse("v")},
        {"::M::ArrInts", "v", true, {}, true, ifElse("v")},
        {"::M::ArrInts", "v", false, {}, false, lines({"__is->read(v);"})},
        {"::M::ArrInts", "v", false, {}, true, lines({"__is->read(v);"})},
        {"::M::RangeStrs", "v", true, {}, false, ifElse("v")},
        {"::M::RangeStrs", "v", false, {}, true, lines({"__is->read(v);"})},
        {"::M::RangeBytes", "v", true, {}, false, ifElse("v")},
        {"::M::RangeBytes", "v", false, {}, false, byteTemp("___v", "v")},
        {"::M::RangeArrBools", "v", true, {}, false, lines({"__os->write(v);"})},
        {"::M::RangeArrBools", "v", false, {}, true, lines({"__is->read(v);"})},
        // An element of another sequence, a dictionary value.
        {"::M::ArrInts", "begin[i]", true, {}, false, ifElse("begin[i]")},
        {"::M::ArrInts", "v[i]", false, {}, false, lines({"__is->read(v[i]);"})},
        {"::M::RangeStrs", "p->second", true, {}, false, ifElse("p->second")},
        {"::M::RangeBytes", "__i->second", false, {}, false, byteTemp("_____i", "__i->second")},
        {"::M::RangeBytes", "(*p)", false, {}, false, byteTemp("___p", "(*p)")},
        // The place's own array entry still applies to an in parameter.
        {"::M::ArrInts", "v", true, {"cpp:array"}, true, lines({"__os->write(v.first, v.second);"})},
        {"::M::ArrInts",
         "v",
         false,
         {"cpp:array"},
         true,
         lines({"::ZeqUtilInternal::ScopedArray< ::Zeq::Int> ___v(__is->read(v));"})},
        // A container named after the ignored entry counts.
        {"::M::ArrThenList", "v", true, {}, false, lines({"::M::__writeArrThenList(__os, v);"})},
        {"::M::ArrThenList", "v", false, {}, true, lines({"::M::__readArrThenList(__is, v);"})},
        // Elements the generated functions stream: the container form.
        {"::M::RangeVSts", "v", true, {}, false, lines({"::M::__writeRangeVSts(__os, v);"})},
        {"::M::RangeVSts", "v", false, {}, false, lines({"::M::__readRangeVSts(__is, v);"})},
        {"::M::ArrayOwnSeq", "v", true, {}, true, lines({"::M::__writeArrayOwnSeq(__os, v);"})},
    };
    check(*this, begin(cases), end(cases));
}

// Which stream functions a definition gets, the decision the calls above
// must agree with.
TEST_F(StreamCode, SequenceFunctionsOfADefinition)
{
    // The two answers belong to separate questions. The functions value says which form the
    // definition has: none, one over two pointers, or one over the whole container. The
    // asContainer value says whether a value is streamed by calling the container form. ArrInts
    // shows the difference: it has container functions, yet its values are written with
    // __os->write, as the table of ignored entries expects. ArrayOwnSeq holds structures, and
    // there both answers agree.
    const struct
    {
        const char* sequence;
        SequenceFunctions functions;
        bool asContainer;
    } cases[] = {
        {"::M::IntSeq", SequenceFunctions::None, false},
        {"::M::StSeq", SequenceFunctions::PointerRange, false},
        {"::M::ObjSeq", SequenceFunctions::PointerRange, false},
        {"::M::ClassSeq", SequenceFunctions::None, false},
        {"::M::MarkedStrSeq", SequenceFunctions::None, false},
        {"::M::IntList", SequenceFunctions::Container, true},
        {"::M::VStList", SequenceFunctions::Container, true},
        {"::M::ArrThenList", SequenceFunctions::Container, true},
        {"::M::ArrInts", SequenceFunctions::Container, false},
        {"::M::RangeStrs", SequenceFunctions::Container, false},
        {"::M::RangeBytes", SequenceFunctions::Container, false},
        {"::M::RangeArrBools", SequenceFunctions::Container, false},
        {"::M::ArrayOwnSeq", SequenceFunctions::Container, true},
        {"::M::RangeVSts", SequenceFunctions::Container, true},
    };
    for (const auto& c : cases)
    {
        const SequencePtr seq = SequencePtr::dynamicCast(typeOf(c.sequence));
        // Checked before the handle is used below, so a name that is no sequence stops the test
        // here with its name in the message.
        ASSERT_TRUE(seq) << c.sequence;
        EXPECT_EQ(sequenceFunctions(seq), c.functions) << c.sequence;
        EXPECT_EQ(streamedAsContainer(seq), c.asContainer) << c.sequence;
    }
}

// ----------------------------------------------------------------------
// Array mapping: a pair of element pointers
// ----------------------------------------------------------------------

TEST_F(StreamCode, ArraysMarshalled)
{
    // An in parameter with an array mapping is a pair of pointers, to the first element and one
    // past the last; cpp:range:array gives the same code as cpp:array. Where the runtime streams
    // the elements, or a pointer-range function exists, the pair is passed on directly. No test
    // for an empty range is needed, because nothing is dereferenced. IntList's own list type does
    // not matter, since the stream writes ints itself. VStList has only a function for its
    // std::list, so the size is computed as v.second - v.first and each structure is written by
    // index.
    const Case cases[] = {
        {"::M::ByteSeq", "v", true, {"cpp:array"}, true, lines({"__os->write(v.first, v.second);"})},
        {"::M::BoolSeq", "v", true, {"cpp:array"}, true, lines({"__os->write(v.first, v.second);"})},
        {"::M::IntSeq", "v", true, {"cpp:array"}, true, lines({"__os->write(v.first, v.second);"})},
        {"::M::IntSeq", "v", true, {"cpp:range:array"}, true, lines({"__os->write(v.first, v.second);"})},
        {"::M::StrSeq", "v", true, {"cpp:array"}, true, lines({"__os->write(v.first, v.second);"})},
        {"::M::IntList", "v", true, {"cpp:array"}, true, lines({"__os->write(v.first, v.second);"})},
        {"::M::StSeq", "v", true, {"cpp:array"}, true, lines({"::M::__writeStSeq(__os, v.first, v.second);"})},
        {"::M::CSeq", "v", true, {"cpp:range:array"}, true, lines({"::M::__writeCSeq(__os, v.first, v.second);"})},
        {"::M::ObjSeq", "v", true, {"cpp:array"}, true, lines({"::M::__writeObjSeq(__os, v.first, v.second);"})},
        // The container form takes no pointers: element by element.
        {"::M::VStList",
         "v",
         true,
         {"cpp:array"},
         true,
         lines({"::Zeq::Int __sz_v = static_cast< ::Zeq::Int>(v.second - v.first);", "__os->writeSize(__sz_v);",
                "for(int __i_v = 0; __i_v < __sz_v; ++__i_v)", "{", "    v.first[__i_v].__write(__os);", "}"})},
        {"::M::VStList",
         "new",
         true,
         {"cpp:array"},
         true,
         lines({"::Zeq::Int __sz__cpp_new = static_cast< ::Zeq::Int>(_cpp_new.second - _cpp_new.first);",
                "__os->writeSize(__sz__cpp_new);",
                "for(int __i__cpp_new = 0; __i__cpp_new < __sz__cpp_new; ++__i__cpp_new)", "{",
                "    _cpp_new.first[__i__cpp_new].__write(__os);", "}"})},
    };
    check(*this, begin(cases), end(cases));
}

TEST_F(StreamCode, ArraysUnmarshalled)
{
    // Points the pair at the elements of the temporary ___v, which must stay in scope as long as
    // the pair is used. The end is computed from the start, so the order of the two lines matters.
    // data() may be called on an empty vector, where &___v[0] may not; the pair is then an empty
    // range.
    const char* const setPair[] = {"v.first = ___v.data();", "v.second = v.first + ___v.size();"};
    // Where the elements are held decides the form. Bytes are read straight into the pair. For
    // bool and the number types tried here, the read takes v and its return value goes into a
    // ScopedArray. Strings and elements with generated functions are read into a vector or the
    // sequence's own type, and the pair is set to point into it. VStList cannot use its list type,
    // whose elements are not contiguous, so a std::vector is filled by a loop. The helper names
    // come from the temporary: __sz_ and ___v give __sz____v.
    const Case cases[] = {
        {"::M::ByteSeq", "v", false, {"cpp:array"}, true, lines({"__is->read(v);"})},
        {"::M::StrSeq",
         "v",
         false,
         {"cpp:array"},
         true,
         lines({"::std::vector< ::std::string> ___v;", "__is->read(___v);", setPair[0], setPair[1]})},
        // String elements follow the sequence's module.
        {"::W::WSeq",
         "v",
         false,
         {"cpp:array"},
         true,
         lines({"::std::vector< ::Zeq::Wstring> ___v;", "__is->read(___v);", setPair[0], setPair[1]})},
        {"::M::BoolSeq",
         "v",
         false,
         {"cpp:array"},
         true,
         lines({"::ZeqUtilInternal::ScopedArray<bool> ___v(__is->read(v));"})},
        {"::M::ShortSeq",
         "v",
         false,
         {"cpp:array"},
         true,
         lines({"::ZeqUtilInternal::ScopedArray< ::Zeq::Short> ___v(__is->read(v));"})},
        {"::M::IntSeq",
         "v",
         false,
         {"cpp:range:array"},
         true,
         lines({"::ZeqUtilInternal::ScopedArray< ::Zeq::Int> ___v(__is->read(v));"})},
        {"::M::DoubleSeq",
         "v",
         false,
         {"cpp:array"},
         true,
         lines({"::ZeqUtilInternal::ScopedArray< ::Zeq::Double> ___v(__is->read(v));"})},
        {"::M::IntList",
         "v",
         false,
         {"cpp:array"},
         true,
         lines({"::ZeqUtilInternal::ScopedArray< ::Zeq::Int> ___v(__is->read(v));"})},
        {"::M::StSeq",
         "v",
         false,
         {"cpp:array"},
         true,
         lines({"::M::StSeq ___v;", "::M::__readStSeq(__is, ___v);", setPair[0], setPair[1]})},
        {"::M::CSeq",
         "v",
         false,
         {"cpp:array"},
         true,
         lines({"::M::CSeq ___v;", "::M::__readCSeq(__is, ___v);", setPair[0], setPair[1]})},
        {"::M::ObjSeq",
         "v",
         false,
         {"cpp:range:array"},
         true,
         lines({"::M::ObjSeq ___v;", "::M::__readObjSeq(__is, ___v);", setPair[0], setPair[1]})},
        // A container type of its own: read into a vector element by
        // element, then point into it.
        {"::M::VStList",
         "v",
         false,
         {"cpp:array"},
         true,
         lines({"::std::vector< ::M::VSt> ___v;", "::Zeq::Int __sz____v;", "__is->readSize(__sz____v);",
                "__is->startSeq(__sz____v, 1);", "::std::vector< ::M::VSt>(__sz____v).swap(___v);",
                "::std::vector< ::M::VSt>::iterator __p____v;",
                "for(__p____v = ___v.begin(); __p____v != ___v.end(); ++__p____v)", "{",
                "    (*__p____v).__read(__is);", "    __is->checkSeq();", "    __is->endElement();", "}",
                "__is->endSeq(__sz____v);", setPair[0], setPair[1]})},
    };
    check(*this, begin(cases), end(cases));
}

// ----------------------------------------------------------------------
// Range mapping: a pair of iterators into a backing container
// ----------------------------------------------------------------------

TEST_F(StreamCode, RangesMarshalled)
{
    // The size has to be counted with distance, because a pair of iterators carries no size and a
    // container such as std::list has iterators that cannot be subtracted. The count goes out
    // before the elements.
    const char* const size = "__os->writeSize(static_cast< ::Zeq::Int>(ZeqUtilInternal::distance(v.first, v.second)));";
    // The iterator's type comes from the range entry: plain cpp:range uses the sequence's own C++
    // type, and a type named after it replaces that. The element expression is (*___v), in
    // parentheses because it is used like a name: the SeqSeq case puts .size() and [0] behind it,
    // which would otherwise bind before the star. That case also shows an element's own code, here
    // a whole if and else, nested in the loop four spaces deeper.
    const Case cases[] = {
        {"::M::IntSeq",
         "v",
         true,
         {"cpp:range"},
         true,
         lines({size, "for(::M::IntSeq::const_iterator ___v = v.first; ___v != v.second; ++___v)", "{",
                "    __os->write((*___v));", "}"})},
        {"::M::IntSeq",
         "v",
         true,
         {"cpp:range:::std::deque< ::Zeq::Int>"},
         true,
         lines({size, "for(::std::deque< ::Zeq::Int>::const_iterator ___v = v.first; ___v != v.second; ++___v)", "{",
                "    __os->write((*___v));", "}"})},
        {"::M::StSeq",
         "v",
         true,
         {"cpp:range"},
         true,
         lines({size, "for(::M::StSeq::const_iterator ___v = v.first; ___v != v.second; ++___v)", "{",
                "    (*___v).__write(__os);", "}"})},
        {"::M::SeqSeq",
         "v",
         true,
         {"cpp:range"},
         true,
         lines({size, "for(::M::SeqSeq::const_iterator ___v = v.first; ___v != v.second; ++___v)", "{",
                "    if((*___v).size() == 0)", "    {", "        __os->writeSize(0);", "    }", "    else", "    {",
                "        __os->write(&(*___v)[0], &(*___v)[0] + (*___v).size());", "    }", "}"})},
        {"::M::IntSeq",
         "new",
         true,
         {"cpp:range"},
         true,
         lines({"__os->writeSize(static_cast< ::Zeq::Int>(ZeqUtilInternal::distance(_cpp_new.first, "
                "_cpp_new.second)));",
                "for(::M::IntSeq::const_iterator ____cpp_new = _cpp_new.first; ____cpp_new != _cpp_new.second; "
                "++____cpp_new)",
                "{", "    __os->write((*____cpp_new));", "}"})},
    };
    check(*this, begin(cases), end(cases));
}

TEST_F(StreamCode, RangesUnmarshalled)
{
    // The iterators are taken after the read, since reading can resize or swap the contents of
    // ___v and so invalidate earlier ones.
    const char* const first = "v.first = ___v.begin();";
    const char* const second = "v.second = ___v.end();";
    // The elements live in ___v, and v only points into it. None of these statements declares
    // ___v; writeRangeTemporary and writeLocalDeclarations, tested below, write that declaration.
    // Reading into ___v follows the normal rules for its type, so a ByteSeq adds a second
    // temporary with three more underscores, ______v. With std::deque named in the entry, the
    // elements are read one by one instead.
    const Case cases[] = {
        {"::M::IntSeq", "v", false, {"cpp:range"}, true, lines({"__is->read(___v);", first, second})},
        {"::M::StSeq", "v", false, {"cpp:range"}, true, lines({"::M::__readStSeq(__is, ___v);", first, second})},
        {"::M::IntList", "v", false, {"cpp:range"}, true, lines({"::M::__readIntList(__is, ___v);", first, second})},
        {"::M::ByteSeq",
         "v",
         false,
         {"cpp:range"},
         true,
         lines({"::std::pair<const ::Zeq::Byte*, const ::Zeq::Byte*> ______v;", "__is->read(______v);",
                "::std::vector< ::Zeq::Byte>(______v.first, ______v.second).swap(___v);", first, second})},
        {"::M::IntSeq",
         "v",
         false,
         {"cpp:range:::std::deque< ::Zeq::Int>"},
         true,
         lines({"::Zeq::Int __sz____v;", "__is->readSize(__sz____v);", "__is->checkFixedSeq(__sz____v, 4);",
                "::std::deque< ::Zeq::Int>(__sz____v).swap(___v);", "::std::deque< ::Zeq::Int>::iterator __p____v;",
                "for(__p____v = ___v.begin(); __p____v != ___v.end(); ++__p____v)", "{", "    __is->read((*__p____v));",
                "}", first, second})},
    };
    check(*this, begin(cases), end(cases));
}

// ----------------------------------------------------------------------
// Custom container types from "cpp:type:" at the place of use
// ----------------------------------------------------------------------

TEST_F(StreamCode, CustomContainersMarshalled)
{
    // For a container named at the place of use the code writes the size and then loops over the
    // elements. This holds for values and in parameters alike, unlike array and range entries. The
    // loop uses iterators because std::list has no index. Names are built from the expression, so
    // v gives __p_v, and the iterator is declared ahead of the loop. An element that is itself a
    // sequence gets the usual test for an empty vector inside the loop.
    const Case cases[] = {
        {"::M::IntSeq",
         "v",
         true,
         {"cpp:type:::std::list< ::Zeq::Int>"},
         false,
         lines({"__os->writeSize(static_cast< ::Zeq::Int>(v.size()));",
                "::std::list< ::Zeq::Int>::const_iterator __p_v;", "for(__p_v = v.begin(); __p_v != v.end(); ++__p_v)",
                "{", "    __os->write((*__p_v));", "}"})},
        {"::M::StSeq",
         "v",
         true,
         {"cpp:type:::std::list< ::M::St>"},
         true,
         lines({"__os->writeSize(static_cast< ::Zeq::Int>(v.size()));", "::std::list< ::M::St>::const_iterator __p_v;",
                "for(__p_v = v.begin(); __p_v != v.end(); ++__p_v)", "{", "    (*__p_v).__write(__os);", "}"})},
        // "cpp:class" is no container type; the entry after it is.
        {"::M::IntSeq",
         "v",
         true,
         {"cpp:class", "cpp:type:::std::list< ::Zeq::Int>"},
         false,
         lines({"__os->writeSize(static_cast< ::Zeq::Int>(v.size()));",
                "::std::list< ::Zeq::Int>::const_iterator __p_v;", "for(__p_v = v.begin(); __p_v != v.end(); ++__p_v)",
                "{", "    __os->write((*__p_v));", "}"})},
        {"::M::SeqSeq",
         "v",
         true,
         {"cpp:type:::std::list< ::M::IntSeq>"},
         false,
         lines({"__os->writeSize(static_cast< ::Zeq::Int>(v.size()));",
                "::std::list< ::M::IntSeq>::const_iterator __p_v;", "for(__p_v = v.begin(); __p_v != v.end(); ++__p_v)",
                "{", "    if((*__p_v).size() == 0)", "    {", "        __os->writeSize(0);", "    }", "    else",
                "    {", "        __os->write(&(*__p_v)[0], &(*__p_v)[0] + (*__p_v).size());", "    }", "}"})},
    };
    check(*this, begin(cases), end(cases));
}

TEST_F(StreamCode, CustomContainersUnmarshalled)
{
    // The cases share a frame: read the size, check it, build a container of that many default
    // elements, swap it into v, then fill each element in place. The size is checked before the
    // container is built. The second argument of checkFixedSeq follows the element: 4 for an int
    // and for a structure of one int, 1 for a bool. In startSeq it is 1 for a structure holding a
    // string and for a sequence, and 4 for a class.
    const Case cases[] = {
        // Fixed-size elements: checkFixedSeq before the loop, nothing after.
        {"::M::IntSeq",
         "v",
         false,
         {"cpp:type:::std::list< ::Zeq::Int>"},
         false,
         lines({"::Zeq::Int __sz_v;", "__is->readSize(__sz_v);", "__is->checkFixedSeq(__sz_v, 4);",
                "::std::list< ::Zeq::Int>(__sz_v).swap(v);", "::std::list< ::Zeq::Int>::iterator __p_v;",
                "for(__p_v = v.begin(); __p_v != v.end(); ++__p_v)", "{", "    __is->read((*__p_v));", "}"})},
        {"::M::StSeq",
         "v",
         false,
         {"cpp:type:::std::list< ::M::St>"},
         false,
         lines({"::Zeq::Int __sz_v;", "__is->readSize(__sz_v);", "__is->checkFixedSeq(__sz_v, 4);",
                "::std::list< ::M::St>(__sz_v).swap(v);", "::std::list< ::M::St>::iterator __p_v;",
                "for(__p_v = v.begin(); __p_v != v.end(); ++__p_v)", "{", "    (*__p_v).__read(__is);", "}"})},
        // Variable-size elements: startSeq, checkSeq and endElement for
        // each element, endSeq at the end.
        {"::M::VStSeq",
         "v",
         false,
         {"cpp:type:::std::list< ::M::VSt>"},
         false,
         lines({"::Zeq::Int __sz_v;", "__is->readSize(__sz_v);", "__is->startSeq(__sz_v, 1);",
                "::std::list< ::M::VSt>(__sz_v).swap(v);", "::std::list< ::M::VSt>::iterator __p_v;",
                "for(__p_v = v.begin(); __p_v != v.end(); ++__p_v)", "{", "    (*__p_v).__read(__is);",
                "    __is->checkSeq();", "    __is->endElement();", "}", "__is->endSeq(__sz_v);"})},
        // Sequence elements: no checkSeq.
        {"::M::SeqSeq",
         "v",
         false,
         {"cpp:type:::std::list< ::M::IntSeq>"},
         false,
         lines({"::Zeq::Int __sz_v;", "__is->readSize(__sz_v);", "__is->startSeq(__sz_v, 1);",
                "::std::list< ::M::IntSeq>(__sz_v).swap(v);", "::std::list< ::M::IntSeq>::iterator __p_v;",
                "for(__p_v = v.begin(); __p_v != v.end(); ++__p_v)", "{", "    __is->read((*__p_v));",
                "    __is->endElement();", "}", "__is->endSeq(__sz_v);"})},
        {"::M::BytesSeq",
         "v",
         false,
         {"cpp:type:::std::list< ::M::ByteSeq>"},
         true,
         lines({"::Zeq::Int __sz_v;", "__is->readSize(__sz_v);", "__is->startSeq(__sz_v, 1);",
                "::std::list< ::M::ByteSeq>(__sz_v).swap(v);", "::std::list< ::M::ByteSeq>::iterator __p_v;",
                "for(__p_v = v.begin(); __p_v != v.end(); ++__p_v)", "{",
                "    ::std::pair<const ::Zeq::Byte*, const ::Zeq::Byte*> _____p_v;", "    __is->read(_____p_v);",
                "    ::std::vector< ::Zeq::Byte>(_____p_v.first, _____p_v.second).swap((*__p_v));",
                "    __is->endElement();", "}", "__is->endSeq(__sz_v);"})},
        {"::M::CSeq",
         "v",
         false,
         {"cpp:type:::std::list< ::M::CPtr>"},
         false,
         lines({"::Zeq::Int __sz_v;", "__is->readSize(__sz_v);", "__is->startSeq(__sz_v, 4);",
                "::std::list< ::M::CPtr>(__sz_v).swap(v);", "::std::list< ::M::CPtr>::iterator __p_v;",
                "for(__p_v = v.begin(); __p_v != v.end(); ++__p_v)", "{",
                "    __is->read(::M::__patch__CPtr, &(*__p_v));", "    __is->checkSeq();", "    __is->endElement();",
                "}", "__is->endSeq(__sz_v);"})},
        // A bool container may hand out proxies, not bool&: each element
        // is read into a local and assigned through the iterator.
        {"::M::BoolSeq",
         "v",
         false,
         {"cpp:type:::std::vector<bool>"},
         false,
         lines({"::Zeq::Int __sz_v;", "__is->readSize(__sz_v);", "__is->checkFixedSeq(__sz_v, 1);",
                "::std::vector<bool>(__sz_v).swap(v);", "::std::vector<bool>::iterator __p_v;",
                "for(__p_v = v.begin(); __p_v != v.end(); ++__p_v)", "{", "    bool ___elem;",
                "    __is->read(___elem);", "    (*__p_v) = ___elem;", "}"})},
    };
    check(*this, begin(cases), end(cases));
}

// ----------------------------------------------------------------------
// Parameter lists and locals
// ----------------------------------------------------------------------

TEST_F(StreamCode, ParamsMarshalledInOrderThenTheResult)
{
    const OperationPtr o = op("op");
    // The whole list is streamed, the out parameter c included; choosing parameters by direction
    // is left to the caller. The metadata argument belongs to the result and not to the
    // parameters, which carry their own. Here the result is a structure, so cpp:array does not
    // change it. It comes last, under the fixed name __ret.
    const string inParams =
        capture([&](Output& out) { writeParamsMarshal(out, o->parameters(), o->returnType(), {"cpp:array"}, true); });
    EXPECT_EQ(inParams, lines({"__os->write(a);", "__os->write(b.first, b.second);", "::M::__write(__os, _cpp_delete);",
                               "__os->write(c);", "__ret.__write(__os);"}));

    // A null return type writes no result. With inParam false, b's own cpp:array entry has no
    // effect, and b is written as a vector with the test for empty.
    const string values =
        capture([&](Output& out) { writeParamsMarshal(out, o->parameters(), nullptr, StringList(), false); });
    EXPECT_EQ(values, lines({"__os->write(a);", "if(b.size() == 0)", "{", "    __os->writeSize(0);", "}", "else", "{",
                             "    __os->write(&b[0], &b[0] + b.size());", "}", "::M::__write(__os, _cpp_delete);",
                             "__os->write(c);"}));
}

TEST_F(StreamCode, ParamsUnmarshalledInOrderThenTheResult)
{
    const OperationPtr o = op("op");
    // Reading must follow the same order as writing, or the values would land in the wrong
    // variables: a, b, delete, c, then __ret. As an in parameter, b becomes a pair of pointers,
    // with the result of the read kept in the ScopedArray ___b.
    const string inParams =
        capture([&](Output& out) { writeParamsUnmarshal(out, o->parameters(), o->returnType(), StringList(), true); });
    EXPECT_EQ(inParams, lines({"__is->read(a);", "::ZeqUtilInternal::ScopedArray< ::Zeq::Int> ___b(__is->read(b));",
                               "::M::__read(__is, _cpp_delete);", "__is->read(c);", "__ret.__read(__is);"}));
    const string values =
        capture([&](Output& out) { writeParamsUnmarshal(out, o->parameters(), nullptr, StringList(), false); });
    EXPECT_EQ(values, lines({"__is->read(a);", "__is->read(b);", "::M::__read(__is, _cpp_delete);", "__is->read(c);"}));
}

TEST_F(StreamCode, TheResultIsNeverAnInParameter)
{
    // An empty parameter list leaves only the result's code in the output.
    const TypePtr seq = typeOf("::M::IntSeq");
    // inParam is true for the call, yet the result must be written as a vector: if the flag
    // reached it, cpp:array would give __ret.first and __ret.second.
    const string marshalled =
        capture([&](Output& out) { writeParamsMarshal(out, ParamDeclList(), seq, {"cpp:array"}, true); });
    EXPECT_EQ(marshalled, lines({"if(__ret.size() == 0)", "{", "    __os->writeSize(0);", "}", "else", "{",
                                 "    __os->write(&__ret[0], &__ret[0] + __ret.size());", "}"}));
    // A cpp:type container still applies to the result, since it does not depend on the flag. The
    // helper names join __sz_ and __p_ to __ret, which gives __sz___ret and __p___ret.
    const string custom =
        capture([&](Output& out)
                { writeParamsUnmarshal(out, ParamDeclList(), seq, {"cpp:type:::std::list< ::Zeq::Int>"}, true); });
    EXPECT_EQ(custom, lines({"::Zeq::Int __sz___ret;", "__is->readSize(__sz___ret);",
                             "__is->checkFixedSeq(__sz___ret, 4);", "::std::list< ::Zeq::Int>(__sz___ret).swap(__ret);",
                             "::std::list< ::Zeq::Int>::iterator __p___ret;",
                             "for(__p___ret = __ret.begin(); __p___ret != __ret.end(); ++__p___ret)", "{",
                             "    __is->read((*__p___ret));", "}"}));
}

TEST_F(StreamCode, NoParametersAndNoResultWriteNothing)
{
    // This operation returns void and has no parameters, so not even a line break may be written.
    const OperationPtr o = op("none");
    EXPECT_EQ(capture([&](Output& out) { writeParamsMarshal(out, o->parameters(), o->returnType(), {}, true); }), "");
    EXPECT_EQ(capture([&](Output& out) { writeParamsUnmarshal(out, o->parameters(), o->returnType(), {}, false); }),
              "");
    EXPECT_EQ(
        capture([&](Output& out) { writeLocalDeclarations(out, o->parameters(), o->returnType(), {}, false, true); }),
        "");
}

TEST_F(StreamCode, LocalDeclarationsOfInParameters)
{
    const OperationPtr o = op("locals");
    // The flags after the metadata are the wide default, false here, and inParam. Array mappings
    // become a pair of pointers. A range becomes a pair of iterators followed by the container
    // they will point into, such as ___c or ___d, while cpp:range:array is an array mapping and
    // needs no container: k has one line. h is wide by its own mark although the default is not.
    // The result is declared last, as __ret.
    const string got =
        capture([&](Output& out) { writeLocalDeclarations(out, o->parameters(), typeOf("::M::St"), {}, false, true); });
    EXPECT_EQ(
        got,
        lines({
            "::Zeq::Int a;",
            "::std::pair<const ::Zeq::Int*, const ::Zeq::Int*> b;",
            "::std::pair< ::M::IntSeq::const_iterator,  ::M::IntSeq::const_iterator> c;",
            "::M::IntSeq ___c;",
            "::std::pair< ::std::deque< ::Zeq::Int>::const_iterator,  ::std::deque< ::Zeq::Int>::const_iterator> d;",
            "::std::deque< ::Zeq::Int> ___d;",
            "::std::pair<const ::Zeq::Int*, const ::Zeq::Int*> k;",
            // "cpp:class" on the structure is ignored: no new.
            "::M::CSt f;",
            "::std::string g;",
            "::Zeq::Wstring h;",
            "::M::E _cpp_new;",
            "::std::pair< ::M::StSeq::const_iterator,  ::M::StSeq::const_iterator> i;",
            "::M::StSeq ___i;",
            "::M::St __ret;",
        }));
}

TEST_F(StreamCode, LocalDeclarationsOfValues)
{
    const OperationPtr o = op("locals");
    // The same operation with both flags reversed. Array and range entries now have no effect, so
    // b, c, d and k are plain ::M::IntSeq without containers beside them. The wide default turns g
    // into ::Zeq::Wstring, which h already was.
    const string got = capture([&](Output& out)
                               { writeLocalDeclarations(out, o->parameters(), typeOf("::M::CSt"), {}, true, false); });
    EXPECT_EQ(got, lines({
                       "::Zeq::Int a;",
                       "::M::IntSeq b;",
                       "::M::IntSeq c;",
                       "::M::IntSeq d;",
                       "::M::IntSeq k;",
                       "::M::CSt f;",
                       "::Zeq::Wstring g;",
                       "::Zeq::Wstring h;",
                       "::M::E _cpp_new;",
                       "::M::StSeq i;",
                       "::M::CSt __ret;",
                   }));
}

TEST_F(StreamCode, ALocalResultWithARange)
{
    // For declarations the inParam flag does reach the result: a cpp:range entry gives __ret a
    // pair of iterators and a container of its own. The container's name adds three underscores to
    // the two of __ret, which makes _____ret.
    const string got =
        capture([&](Output& out)
                { writeLocalDeclarations(out, ParamDeclList(), typeOf("::M::IntSeq"), {"cpp:range"}, false, true); });
    EXPECT_EQ(got, lines({"::std::pair< ::M::IntSeq::const_iterator,  ::M::IntSeq::const_iterator> __ret;",
                          "::M::IntSeq _____ret;"}));
    // With the flag false the same entry is ignored and one plain variable is left.
    const string plain =
        capture([&](Output& out)
                { writeLocalDeclarations(out, ParamDeclList(), typeOf("::M::IntSeq"), {"cpp:range"}, false, false); });
    EXPECT_EQ(plain, lines({"::M::IntSeq __ret;"}));
}

TEST_F(StreamCode, RangeTemporary)
{
    // One call of writeRangeTemporary. The name is given in its C++ form, as in the _cpp_new row,
    // where three added underscores make ____cpp_new.
    struct Row
    {
        StringList metadata;
        string type;
        string name;
        bool inParam;
        string expected;
    };
    // A temporary is declared only if three things hold: the value is an in parameter, its type is
    // a sequence, and the metadata has a range entry that is not cpp:range:array. Its type is the
    // one named in the entry, or else the sequence's own, so IntList keeps its list. An entry such
    // as cpp:class ahead of the range entry is passed over. Otherwise nothing is written, not even
    // an empty line.
    const Row rows[] = {
        {{"cpp:range"}, "::M::IntSeq", "v", true, lines({"::M::IntSeq ___v;"})},
        {{"cpp:range"}, "::M::IntSeq", "_cpp_new", true, lines({"::M::IntSeq ____cpp_new;"})},
        {{"cpp:range:::std::deque< ::Zeq::Int>"}, "::M::IntSeq", "v", true, lines({"::std::deque< ::Zeq::Int> ___v;"})},
        {{"cpp:range"}, "::M::IntList", "v", true, lines({"::M::IntList ___v;"})},
        {{"cpp:class", "cpp:range"}, "::M::IntSeq", "v", true, lines({"::M::IntSeq ___v;"})},
        {{"cpp:range"}, "::M::IntSeq", "v", false, ""},
        {{"cpp:range:array"}, "::M::IntSeq", "v", true, ""},
        {{"cpp:array"}, "::M::IntSeq", "v", true, ""},
        {{"cpp:type:::std::list< ::Zeq::Int>"}, "::M::IntSeq", "v", true, ""},
        {{}, "::M::IntSeq", "v", true, ""},
        {{"cpp:range"}, "builtin:int", "v", true, ""},
        {{"cpp:range"}, "::M::Dict", "v", true, ""},
    };
    for (const Row& r : rows)
    {
        const TypePtr t = typeOf(r.type);
        const string got = capture([&](Output& out) { writeRangeTemporary(r.metadata, out, t, r.name, r.inParam); });
        EXPECT_EQ(got, r.expected) << r.type << " " << r.name << (r.inParam ? " in parameter" : "");
    }
}

TEST_F(StreamCode, StatementsFollowTheCurrentIndentation)
{
    // sb opens a block and eb closes it, each brace on its own line. The statements inside must
    // start at four spaces and those in the inner braces at eight, so the writer has to use the
    // Output's current indentation and not fixed spaces.
    const string got = capture(
        [&](Output& out)
        {
            out << "void f()";
            out << sb;
            writeStreamCode(out, typeOf("::M::IntSeq"), "v", true, "", true, {}, false);
            out << eb;
        });
    // The head of the function stands outside lines, because it is the first text and has no line
    // break before it.
    EXPECT_EQ(got,
              "void f()" + lines({"{", "    if(v.size() == 0)", "    {", "        __os->writeSize(0);", "    }",
                                  "    else", "    {", "        __os->write(&v[0], &v[0] + v.size());", "    }", "}"}));
}

} // namespace
