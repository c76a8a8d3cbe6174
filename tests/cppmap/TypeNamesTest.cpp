// Keyword escaping, scoped-name components, the metadata value of a place,
// and the four type strings for every kind of type and metadata form. The
// expected spellings are written out by hand from the mapping rules.

#include "cppmap/TypeNames.h"
#include "common/TreeFixture.h"
#include "cppmap/TypeLookup.h"

#include <string>
#include <vector>

using namespace Morv;
using namespace MorvTest;
using namespace std;

namespace
{

// ----------------------------------------------------------------------
// Keywords
// ----------------------------------------------------------------------

const char* const oldKeywords[] = {
    "and",      "and_eq",   "asm",    "auto",    "bitand",       "bitor",       "bool",       "break",
    "case",     "catch",    "char",   "class",   "compl",        "const",       "const_cast", "continue",
    "default",  "delete",   "do",     "double",  "dynamic_cast", "else",        "enum",       "explicit",
    "export",   "extern",   "false",  "float",   "for",          "friend",      "goto",       "if",
    "inline",   "int",      "long",   "mutable", "namespace",    "new",         "not",        "not_eq",
    "operator", "or",       "or_eq",  "private", "protected",    "public",      "register",   "reinterpret_cast",
    "return",   "short",    "signed", "sizeof",  "static",       "static_cast", "struct",     "switch",
    "template", "this",     "throw",  "true",    "try",          "typedef",     "typeid",     "typename",
    "union",    "unsigned", "using",  "virtual", "void",         "volatile",    "wchar_t",    "while",
    "xor",      "xor_eq",
};

// The count check covers oldKeywords alone, so a word can be added here without changing a number.
// Both the escapeIdentifier loop below and the every-position test for escapeName then pick it up.
const char* const newKeywords[] = {
    "nullptr",  "constexpr", "noexcept",  "decltype", "static_assert", "thread_local",
    "alignas",  "alignof",   "char16_t",  "char32_t", "char8_t",       "concept",
    "requires", "consteval", "constinit", "co_await", "co_return",     "co_yield",
};

TEST(TypeNames, TheTableHoldsTheSeventyFourWordsOfTheLanguage)
{
    // Dividing the sizes gives the number of entries because oldKeywords is a true array here, not
    // a pointer. A word added to or dropped from the hand-written table fails this line, so the
    // number and the table have to change together.
    EXPECT_EQ(sizeof(oldKeywords) / sizeof(oldKeywords[0]), 74u);
    for (const char* w : oldKeywords)
    {
        EXPECT_EQ(escapeIdentifier(w), string("_cpp_") + w) << w;
    }
}

TEST(TypeNames, NewerKeywordsAreEscapedToo)
{
    for (const char* w : newKeywords)
    {
        EXPECT_EQ(escapeIdentifier(w), string("_cpp_") + w) << w;
    }
}

TEST(TypeNames, OtherNamesStayAsTheyAre)
{
    // Case matters; prefixes, extensions and contextual words are not
    // keywords; an already escaped name is not escaped again.
    const char* const names[] = {"Delete", "DELETE",    "classic",  "clas",  "a",       "zzz",     "",    "_cpp_class",
                                 "new_",   "nullptr_t", "override", "final", "import",  "module",  "std", "Object",
                                 "string", "wstring",   "main",     "co_",   "xor_eqx", "alignas_"};
    // The near misses differ from a keyword by little: "clas" is "class" cut short, "xor_eqx" is
    // "xor_eq" with one letter more, "DELETE" differs in case alone. "a" and "zzz" sort before and
    // after the words in both tables, which covers a lookup that runs off either end. The empty
    // name has to come back empty.
    for (const char* n : names)
    {
        EXPECT_EQ(escapeIdentifier(n), n) << n;
    }
}

TEST(TypeNames, ScopeComponents)
{
    struct Case
    {
        string input;
        vector<string> expected;
    };
    // The text before the first "::" is no component, so "A::B" gives just B, while "A", which has
    // no separator, is a component itself. Empty parts are kept: "::A::" ends in an empty
    // component and "::A::::B" has one in the middle. Dropping them would lose separators when a
    // name is put together again.
    const Case cases[] = {
        {"::A::B", {"A", "B"}}, {"::A::", {"A", ""}},         {"::A", {"A"}}, {"::A::B::C", {"A", "B", "C"}},
        {"::", {""}},           {"::A::::B", {"A", "", "B"}}, {"A", {"A"}},   {"A::B", {"B"}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(scopeComponents(c.input), c.expected) << c.input;
    }
}

// The expected values fit two paths. A text that begins with a colon is taken apart as by
// scopeComponents, its parts are escaped one by one, and "::" is put before each. Other text is
// treated as a single word, which is why "A::int" stays unchanged although its last part is a
// keyword, while "and" becomes "_cpp_and".
TEST(TypeNames, EscapeName)
{
    struct Case
    {
        string input;
        string expected;
    };
    // Worked through for ":::A": the first "::" is at the start, the rest is ":A", which is no
    // keyword, and with "::" put back the result is ":::A" again. ":A" has no "::" at all, so it
    // is one component and gains the separator, which leads to the same text. In "::M::int&" the
    // last component is "int&", not "int", so it is left alone.
    const Case cases[] = {
        {"::M::new", "::M::_cpp_new"},
        {"::M::New", "::M::New"},
        {"and", "_cpp_and"},
        {"bitand", "_cpp_bitand"},
        {"::A::class", "::A::_cpp_class"},
        {"::A::", "::A::"},
        {"::delete::new::x", "::_cpp_delete::_cpp_new::x"},
        {"::M::nullptr", "::M::_cpp_nullptr"},
        {"::co_await::M", "::_cpp_co_await::M"},
        {"::M::classPtr", "::M::classPtr"},
        {"::M::S", "::M::S"},
        {"::int", "::_cpp_int"},
        {"plain", "plain"},
        {"(*__p_v)", "(*__p_v)"},
        {"", ""},
        // Texts that begin with a colon but are no scoped name: the text
        // before the first "::" is dropped, a text without one gets "::".
        {"::", "::"},
        {":A::B", "::B"},
        {":A", ":::A"},
        {":", ":::"},
        {":::A", ":::A"},
        {"::A::::int", "::A::::_cpp_int"},
        {"::int::", "::_cpp_int::"},
        {"A::int", "A::int"},
        {"::M::int&", "::M::int&"},
        {"::M::SPtr&", "::M::SPtr&"},
        {"::M::reinterpret_cast", "::M::_cpp_reinterpret_cast"},
        {"::M::reinterpret_castx", "::M::reinterpret_castx"},
        {"::do::d::o", "::_cpp_do::d::o"},
        {"::A::B::C::while", "::A::B::C::_cpp_while"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(escapeName(c.input), c.expected) << c.input;
    }
}

TEST(TypeNames, EscapeNameEscapesEveryKeywordInEveryPosition)
{
    // Joins both tables, so the checks below run for the older and the newer words alike and need
    // no list of their own.
    vector<string> words(begin(oldKeywords), end(oldKeywords));
    words.insert(words.end(), begin(newKeywords), end(newKeywords));
    for (const string& w : words)
    {
        const string e = "_cpp_" + w;
        EXPECT_EQ(escapeName("::" + w), "::" + e) << w;
        EXPECT_EQ(escapeName("::M::" + w), "::M::" + e) << w;
        EXPECT_EQ(escapeName("::" + w + "::M"), "::" + e + "::M") << w;
        // The same keyword twice in one name: an escape that stopped after the first match, or
        // replaced text without regard to position, would fail here.
        EXPECT_EQ(escapeName("::" + w + "::" + w), "::" + e + "::" + e) << w;
        EXPECT_EQ(escapeName(w), e) << w;
        // Longer and shorter texts with the keyword inside are no keyword.
        EXPECT_EQ(escapeName("::M::" + w + "Ptr"), "::M::" + w + "Ptr") << w;
        // This holds as long as no listed word turns into another keyword when it loses its last
        // letter: "do" becomes "d" and "xor_eq" becomes "xor_e". A word added to the tables has to
        // meet the same condition.
        EXPECT_EQ(escapeName("::M::" + w.substr(0, w.size() - 1)), "::M::" + w.substr(0, w.size() - 1)) << w;
        EXPECT_EQ(escapeName("::M::_" + w), "::M::_" + w) << w;
    }
}

// A member or operation name is escaped where the class written for its
// definition declares the same name itself, and only there.
class MemberNames : public TreeFixture
{
};

// The cases show which names clash in which container. ProxyType and PointerType are escaped in
// classes and interfaces, local ones included, but not in structures or exceptions. toString is
// escaped in a local exception and nowhere else. A C++ keyword such as delete or switch is escaped
// whatever the container is.
TEST_F(MemberNames, EscapedOnlyWhereTheMappingDeclaresTheName)
{
    // The same few names are repeated in containers of different kinds, so that two cases can
    // differ in nothing but the container. A name looked up in the table below has to be declared
    // here as a member or operation of that container.
    parse("module M\n"
          "{\n"
          "    class C { int ProxyType; string PointerType; int toString; int delete; };\n"
          "    interface I { void PointerType(); int ProxyType(); void toString(); void plain(); };\n"
          "    local interface L { void ProxyType(); };\n"
          "    class K { void PointerType(); };\n"
          "    struct S { int ProxyType; int PointerType; int toString; };\n"
          "    exception E { string toString; int ProxyType; };\n"
          "    local exception LE { string toString; int PointerType; int switch; };\n"
          "};\n");
    struct Case
    {
        const char* scopedName;
        const char* expected;
    };
    const Case cases[] = {
        {"::M::C::ProxyType", "_cpp_ProxyType"},
        {"::M::C::PointerType", "_cpp_PointerType"},
        {"::M::C::toString", "toString"},
        {"::M::C::delete", "_cpp_delete"},
        {"::M::I::PointerType", "_cpp_PointerType"},
        {"::M::I::ProxyType", "_cpp_ProxyType"},
        {"::M::I::toString", "toString"},
        {"::M::I::plain", "plain"},
        {"::M::L::ProxyType", "_cpp_ProxyType"},
        {"::M::K::PointerType", "_cpp_PointerType"},
        {"::M::S::ProxyType", "ProxyType"},
        {"::M::S::PointerType", "PointerType"},
        {"::M::S::toString", "toString"},
        {"::M::E::toString", "toString"},
        {"::M::E::ProxyType", "ProxyType"},
        {"::M::LE::toString", "_cpp_toString"},
        {"::M::LE::PointerType", "PointerType"},
        {"::M::LE::switch", "_cpp_switch"},
    };
    for (const Case& c : cases)
    {
        // Takes the node rather than its name, because the name alone cannot decide: ProxyType has
        // one spelling in ::M::C and another in ::M::S.
        EXPECT_EQ(escapeMemberName(find<Contained>(c.scopedName)), c.expected) << c.scopedName;
    }
}

// ----------------------------------------------------------------------
// Metadata values
// ----------------------------------------------------------------------

TEST(TypeNames, CppMetadataValue)
{
    struct Case
    {
        StringList metadata;
        // True for the place of an in parameter. The flag decides which entries count, so most
        // lists stand in the table twice, once with each value.
        bool inParam;
        // The entry's text without "cpp:", and for a type entry without "cpp:type:" as well. Empty
        // means that no entry in the list applies to the place.
        string expected;
    };
    // The first entry that applies to the place decides. Array and range entries apply to in
    // parameters alone, "cpp:class" applies elsewhere, and a type entry applies to both. So
    // {"cpp:array", "cpp:type:Y"} gives "array" for an in parameter, while outside one the array
    // entry is passed over and the result is "Y". Entries that are unknown, differ in case or
    // merely begin like a known one, such as "cpp:arrayx", are passed over too.
    const Case cases[] = {
        {{}, true, ""},
        {{}, false, ""},
        {{"cpp:type:X"}, true, "X"},
        {{"cpp:type:X"}, false, "X"},
        {{"cpp:type:wstring"}, true, "wstring"},
        {{"cpp:type:::std::list< ::Zeq::Int>"}, false, "::std::list< ::Zeq::Int>"},
        {{"cpp:array"}, true, "array"},
        {{"cpp:array"}, false, ""},
        {{"cpp:range"}, true, "range"},
        {{"cpp:range"}, false, ""},
        {{"cpp:range:array"}, true, "range:array"},
        {{"cpp:range:array"}, false, ""},
        {{"cpp:range:::std::deque< ::Zeq::Int>"}, true, "range:::std::deque< ::Zeq::Int>"},
        {{"cpp:range:::std::deque< ::Zeq::Int>"}, false, ""},
        {{"cpp:class"}, false, "class"},
        {{"cpp:class"}, true, ""},
        {{"cpp:class", "cpp:array"}, true, "array"},
        {{"cpp:class", "cpp:array"}, false, "class"},
        {{"cpp:array", "cpp:class"}, false, "class"},
        {{"cpp:array", "cpp:type:Y"}, true, "array"},
        {{"cpp:array", "cpp:type:Y"}, false, "Y"},
        {{"ami", "deprecate:x", "cpp:type:wstring"}, true, "wstring"},
        {{"cpp:include:foo.h"}, true, ""},
        {{"cpp:const"}, false, ""},
        {{"cpp:arrayx"}, true, ""},
        {{"cpp:rangex:foo"}, true, ""},
        {{"cpp:"}, true, ""},
        {{"CPP:type:X"}, true, ""},
        {{"cpp:Type:X"}, true, ""},
        {{"xcpp:type:X"}, true, ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(cppMetadataValue(c.metadata, c.inParam), c.expected)
            << metadataText(c.metadata) << " inParam " << c.inParam;
    }
}

// For a sequence, "cpp:class" is passed over instead of being returned, and the search goes on
// behind it. The type entry is therefore found whether it stands before or after the class entry.
TEST(TypeNames, SequenceMetadataValueLeavesOutTheClassEntry)
{
    EXPECT_EQ(sequenceMetadataValue({"cpp:class"}, false), "");
    EXPECT_EQ(sequenceMetadataValue({"cpp:class", "cpp:type:X"}, false), "X");
    EXPECT_EQ(sequenceMetadataValue({"cpp:type:X", "cpp:class"}, false), "X");
    EXPECT_EQ(sequenceMetadataValue({"cpp:class", "cpp:array"}, true), "array");
    EXPECT_EQ(sequenceMetadataValue({"cpp:range:array"}, true), "range:array");
    EXPECT_EQ(sequenceMetadataValue({}, false), "");
    // The type names string and wstring speak of the text elements, not of the container, so they
    // give no value here. They do not end the search either: in the next check "cpp:type:string"
    // is passed over and the range entry after it is returned.
    EXPECT_EQ(sequenceMetadataValue({"cpp:type:wstring"}, true), "");
    EXPECT_EQ(sequenceMetadataValue({"cpp:type:string", "cpp:range"}, true), "range");
}

// ----------------------------------------------------------------------
// Type strings
// ----------------------------------------------------------------------

const char* const schema = R"(
module M
{
    class C;
    interface I { };
    struct St { int a; };
    ["cpp:class"] struct CSt { int a; };
    struct delete { int a; };
    enum E { A, B };
    enum new { X };
    dictionary<string, int> D;
    sequence<int> IntSeq;
    sequence<string> StrSeq;
    sequence<bool> BoolSeq;
    sequence<St> StSeq;
    sequence<C> CSeq;
    sequence<C*> PrxSeq;
    sequence<["cpp:type:wstring"] string> WElemSeq;
    ["cpp:type:::std::list< ::Zeq::Int>"] sequence<int> IntList;
    sequence<IntSeq> SeqSeq;
    sequence<["cpp:type:::std::list< ::Zeq::Int>"] IntSeq> ListElemSeq;
};
["cpp:type:wstring"] module W
{
    sequence<string> WSeq;
    ["cpp:type:string"] module N
    {
        sequence<string> NSeq;
        module Deep
        {
            sequence<string> DSeq;
        };
    };
    module Q
    {
        sequence<string> QSeq;
    };
};
module Plain
{
    sequence<string> PSeq;
};
)";

class TypeStrings : public TreeFixture
{
protected:
    // GoogleTest makes a new fixture object for each test, so the schema is parsed again every
    // time and no test sees a tree that another one used.
    void SetUp() override { parse(schema); }

    // Shortens the calls by supplying the fixture's unit. The member hides the function of the
    // same name, so the namespace has to be written out in the body; a plain call would find this
    // one-parameter member and not compile.
    Morv::TypePtr typeOf(const string& key) { return MorvTest::typeOf(unit, key); }
};

// One use of a type at one place: the inputs that the type string functions share, followed by the
// spellings expected from them. Three of the four spellings follow from value and valueIn, as
// noted at the checks, but they are written out so that a mistake in one function cannot hide in
// another.
struct Row
{
    // A key in the form that typeOf reads, such as "builtin:int", "proxy:::M::I" or a scoped name
    // in its unescaped spelling.
    string type;
    StringList metadata;
    // The caller's default width for strings, used where the metadata of the place does not settle
    // it. With true, a plain string is ::Zeq::Wstring, but {"cpp:type:string"} at the place still
    // gives ::std::string.
    bool useWide;
    string value;   // typeString, inParam false (and returnTypeString)
    // Differs from value just in the sequence rows with an array or range entry, where an in
    // parameter is passed as a pair of pointers or iterators instead of the container.
    string valueIn; // typeString, inParam true
    string in;      // inTypeString
    string out;     // outTypeString
};

// An array entry turns a sequence into a pair of pointers to constant elements. The element type
// is the one of the sequence, here ::Zeq::Int for ::M::IntSeq.
const string intPair = "::std::pair<const ::Zeq::Int*, const ::Zeq::Int*>";
// The blanks are part of the expected text. A container name that begins with a colon gets a blank
// in front, hence the one after "<" and the second one after the comma, since "<:" is a digraph
// for "[" in C++. The row for std::deque<int> has no such blank because its name begins with a
// letter.
const string intSeqRange = "::std::pair< ::M::IntSeq::const_iterator,  ::M::IntSeq::const_iterator>";
const string dequeRange =
    "::std::pair< ::std::deque< ::Zeq::Int>::const_iterator,  ::std::deque< ::Zeq::Int>::const_iterator>";
const string narrowPair = "::std::pair<const ::std::string*, const ::std::string*>";
const string widePair = "::std::pair<const ::Zeq::Wstring*, const ::Zeq::Wstring*>";

// The rows copy the pair and range strings above while the table is being initialized. Objects at
// namespace scope in one source file are initialized in the order of their definitions, so those
// strings have to stay above the table; below it they would be read before they exist.
const Row rows[] = {
    // Built-in types: the three columns of the built-in table.
    {"builtin:byte", {}, false, "::Zeq::Byte", "::Zeq::Byte", "::Zeq::Byte", "::Zeq::Byte&"},
    {"builtin:bool", {}, false, "bool", "bool", "bool", "bool&"},
    {"builtin:short", {}, false, "::Zeq::Short", "::Zeq::Short", "::Zeq::Short", "::Zeq::Short&"},
    {"builtin:int", {}, false, "::Zeq::Int", "::Zeq::Int", "::Zeq::Int", "::Zeq::Int&"},
    {"builtin:long", {}, false, "::Zeq::Long", "::Zeq::Long", "::Zeq::Long", "::Zeq::Long&"},
    {"builtin:float", {}, false, "::Zeq::Float", "::Zeq::Float", "::Zeq::Float", "::Zeq::Float&"},
    {"builtin:double", {}, false, "::Zeq::Double", "::Zeq::Double", "::Zeq::Double", "::Zeq::Double&"},
    {"builtin:Object",
     {},
     false,
     "::Zeq::ObjectPtr",
     "::Zeq::ObjectPtr",
     "const ::Zeq::ObjectPtr&",
     "::Zeq::ObjectPtr&"},
    {"builtin:Object*",
     {},
     false,
     "::Zeq::ObjectPrx",
     "::Zeq::ObjectPrx",
     "const ::Zeq::ObjectPrx&",
     "::Zeq::ObjectPrx&"},
    {"builtin:LocalObject",
     {},
     false,
     "::Zeq::LocalObjectPtr",
     "::Zeq::LocalObjectPtr",
     "const ::Zeq::LocalObjectPtr&",
     "::Zeq::LocalObjectPtr&"},
    // Only strings have a wide form.
    {"builtin:int", {"cpp:type:wstring"}, true, "::Zeq::Int", "::Zeq::Int", "::Zeq::Int", "::Zeq::Int&"},

    // Strings: the default, and the place's own entry over it.
    {"builtin:string", {}, false, "::std::string", "::std::string", "const ::std::string&", "::std::string&"},
    {"builtin:string", {}, true, "::Zeq::Wstring", "::Zeq::Wstring", "const ::Zeq::Wstring&", "::Zeq::Wstring&"},
    {"builtin:string",
     {"cpp:type:wstring"},
     false,
     "::Zeq::Wstring",
     "::Zeq::Wstring",
     "const ::Zeq::Wstring&",
     "::Zeq::Wstring&"},
    {"builtin:string",
     {"cpp:type:string"},
     true,
     "::std::string",
     "::std::string",
     "const ::std::string&",
     "::std::string&"},
    {"builtin:string",
     {"ami", "cpp:type:wstring"},
     false,
     "::Zeq::Wstring",
     "::Zeq::Wstring",
     "const ::Zeq::Wstring&",
     "::Zeq::Wstring&"},
    // The first cpp: entry that means something decides; "cpp:array"
    // does, so the later wstring entry is not consulted.
    {"builtin:string",
     {"cpp:array", "cpp:type:wstring"},
     false,
     "::std::string",
     "::std::string",
     "const ::std::string&",
     "::std::string&"},
    {"builtin:string",
     {"cpp:array", "cpp:type:string"},
     true,
     "::Zeq::Wstring",
     "::Zeq::Wstring",
     "const ::Zeq::Wstring&",
     "::Zeq::Wstring&"},

    // Classes, interfaces and proxies.
    {"::M::C", {}, false, "::M::CPtr", "::M::CPtr", "const ::M::CPtr&", "::M::CPtr&"},
    {"::M::I", {}, false, "::M::IPtr", "::M::IPtr", "const ::M::IPtr&", "::M::IPtr&"},
    {"proxy:::M::C", {}, false, "::M::CPrx", "::M::CPrx", "const ::M::CPrx&", "::M::CPrx&"},
    {"proxy:::M::I", {"cpp:array"}, false, "::M::IPrx", "::M::IPrx", "const ::M::IPrx&", "::M::IPrx&"},

    // Structures; "cpp:class" on a structure is ignored.
    {"::M::St", {}, false, "::M::St", "::M::St", "const ::M::St&", "::M::St&"},
    {"::M::CSt", {}, false, "::M::CSt", "::M::CSt", "const ::M::CSt&", "::M::CSt&"},
    {"::M::CSt", {"cpp:class"}, false, "::M::CSt", "::M::CSt", "const ::M::CSt&", "::M::CSt&"},
    {"::M::delete", {}, false, "::M::_cpp_delete", "::M::_cpp_delete", "const ::M::_cpp_delete&", "::M::_cpp_delete&"},

    // Enumerations go in by value; dictionaries by reference.
    {"::M::E", {}, false, "::M::E", "::M::E", "::M::E", "::M::E&"},
    {"::M::new", {}, false, "::M::_cpp_new", "::M::_cpp_new", "::M::_cpp_new", "::M::_cpp_new&"},
    {"::M::D", {}, false, "::M::D", "::M::D", "const ::M::D&", "::M::D&"},
    {"::M::D", {"cpp:array"}, false, "::M::D", "::M::D", "const ::M::D&", "::M::D&"},

    // Sequences, by the metadata of the place of use.
    {"::M::IntSeq", {}, false, "::M::IntSeq", "::M::IntSeq", "const ::M::IntSeq&", "::M::IntSeq&"},
    {"::M::IntSeq", {"cpp:array"}, false, "::M::IntSeq", intPair, "const " + intPair + "&", "::M::IntSeq&"},
    {"::M::IntSeq", {"cpp:range:array"}, false, "::M::IntSeq", intPair, "const " + intPair + "&", "::M::IntSeq&"},
    // An element that is itself a sequence keeps its plain typedef in the
    // sequence's typedef and stream functions, so the array pointers name
    // it too, whatever container its element metadata names.
    {"::M::ListElemSeq",
     {"cpp:array"},
     false,
     "::M::ListElemSeq",
     "::std::pair<const ::M::IntSeq*, const ::M::IntSeq*>",
     "const ::std::pair<const ::M::IntSeq*, const ::M::IntSeq*>&",
     "::M::ListElemSeq&"},
    {"::M::IntSeq", {"cpp:range"}, false, "::M::IntSeq", intSeqRange, "const " + intSeqRange + "&", "::M::IntSeq&"},
    {"::M::IntSeq",
     {"cpp:range:::std::deque< ::Zeq::Int>"},
     false,
     "::M::IntSeq",
     dequeRange,
     "const " + dequeRange + "&",
     "::M::IntSeq&"},
    {"::M::IntSeq",
     {"cpp:range:std::deque<int>"},
     false,
     "::M::IntSeq",
     "::std::pair<std::deque<int>::const_iterator, std::deque<int>::const_iterator>",
     "const ::std::pair<std::deque<int>::const_iterator, std::deque<int>::const_iterator>&",
     "::M::IntSeq&"},
    {"::M::IntSeq",
     {"cpp:type:::std::list< ::Zeq::Int>"},
     false,
     "::std::list< ::Zeq::Int>",
     "::std::list< ::Zeq::Int>",
     "const ::std::list< ::Zeq::Int>&",
     "::std::list< ::Zeq::Int>&"},
    // "cpp:class" never changes a sequence, not even as an out parameter.
    {"::M::IntSeq", {"cpp:class"}, false, "::M::IntSeq", "::M::IntSeq", "const ::M::IntSeq&", "::M::IntSeq&"},
    {"::M::IntSeq", {"cpp:class", "cpp:type:X"}, false, "X", "X", "const X&", "X&"},
    // Outside in parameters an array entry does not hide the container after it.
    {"::M::IntSeq", {"cpp:array", "cpp:type:X"}, false, "X", intPair, "const " + intPair + "&", "X&"},
    // A string spelling says nothing about the container.
    {"::M::StrSeq", {"cpp:type:wstring"}, false, "::M::StrSeq", "::M::StrSeq", "const ::M::StrSeq&", "::M::StrSeq&"},
    {"::M::StrSeq", {"cpp:type:string", "cpp:type:X"}, false, "X", "X", "const X&", "X&"},
    // The sequence's own metadata does not change how a place spells it.
    {"::M::IntList", {}, false, "::M::IntList", "::M::IntList", "const ::M::IntList&", "::M::IntList&"},
    {"::M::SeqSeq",
     {"cpp:array"},
     false,
     "::M::SeqSeq",
     "::std::pair<const ::M::IntSeq*, const ::M::IntSeq*>",
     "const ::std::pair<const ::M::IntSeq*, const ::M::IntSeq*>&",
     "::M::SeqSeq&"},

    // Array elements of every kind.
    {"::M::BoolSeq",
     {"cpp:array"},
     false,
     "::M::BoolSeq",
     "::std::pair<const bool*, const bool*>",
     "const ::std::pair<const bool*, const bool*>&",
     "::M::BoolSeq&"},
    {"::M::StSeq",
     {"cpp:array"},
     false,
     "::M::StSeq",
     "::std::pair<const ::M::St*, const ::M::St*>",
     "const ::std::pair<const ::M::St*, const ::M::St*>&",
     "::M::StSeq&"},
    {"::M::CSeq",
     {"cpp:array"},
     false,
     "::M::CSeq",
     "::std::pair<const ::M::CPtr*, const ::M::CPtr*>",
     "const ::std::pair<const ::M::CPtr*, const ::M::CPtr*>&",
     "::M::CSeq&"},
    {"::M::PrxSeq",
     {"cpp:array"},
     false,
     "::M::PrxSeq",
     "::std::pair<const ::M::CPrx*, const ::M::CPrx*>",
     "const ::std::pair<const ::M::CPrx*, const ::M::CPrx*>&",
     "::M::PrxSeq&"},

    // String elements follow the sequence's modules and its element
    // metadata, never the caller's default.
    {"::M::StrSeq", {"cpp:array"}, false, "::M::StrSeq", narrowPair, "const " + narrowPair + "&", "::M::StrSeq&"},
    {"::M::StrSeq", {"cpp:array"}, true, "::M::StrSeq", narrowPair, "const " + narrowPair + "&", "::M::StrSeq&"},
    {"::M::WElemSeq", {"cpp:array"}, false, "::M::WElemSeq", widePair, "const " + widePair + "&", "::M::WElemSeq&"},
    {"::W::WSeq", {"cpp:array"}, false, "::W::WSeq", widePair, "const " + widePair + "&", "::W::WSeq&"},
    {"::W::N::NSeq", {"cpp:array"}, true, "::W::N::NSeq", narrowPair, "const " + narrowPair + "&", "::W::N::NSeq&"},
    {"::W::N::Deep::DSeq",
     {"cpp:array"},
     false,
     "::W::N::Deep::DSeq",
     narrowPair,
     "const " + narrowPair + "&",
     "::W::N::Deep::DSeq&"},
    {"::W::Q::QSeq", {"cpp:array"}, false, "::W::Q::QSeq", widePair, "const " + widePair + "&", "::W::Q::QSeq&"},
    {"::Plain::PSeq", {"cpp:array"}, true, "::Plain::PSeq", narrowPair, "const " + narrowPair + "&", "::Plain::PSeq&"},
};

TEST_F(TypeStrings, EveryKindAndMetadataForm)
{
    for (const Row& r : rows)
    {
        // Names the row in a failure message. Type, metadata and width are all needed, because
        // several rows share a type and some differ in the width alone.
        const string where = r.type + " " + metadataText(r.metadata) + (r.useWide ? " wide" : " narrow");
        const TypePtr t = typeOf(r.type);
        ASSERT_TRUE(t) << where;
        EXPECT_EQ(typeString(t, r.useWide, r.metadata, false), r.value) << where;
        EXPECT_EQ(typeString(t, r.useWide, r.metadata, true), r.valueIn) << where;
        // Built on the in-parameter form: the text is valueIn itself for numbers, bool, byte and
        // enumerations, and valueIn between "const " and "&" for the others. An array entry on
        // ::M::IntSeq thus gives a constant reference to the pair.
        EXPECT_EQ(inTypeString(t, r.useWide, r.metadata), r.in) << where;
        // An out parameter is value with "&" added, even where the in form is a pair, since the
        // callee has to fill a real container. For {"cpp:array", "cpp:type:X"} the in form is the
        // pointer pair and the out form is "X&".
        EXPECT_EQ(outTypeString(t, r.useWide, r.metadata), r.out) << where;
        // Compared with value and not valueIn: a returned sequence is spelled as its container,
        // and array or range entries have no effect on it.
        EXPECT_EQ(returnTypeString(t, r.useWide, r.metadata), r.value) << where;
    }
}

TEST_F(TypeStrings, NoType)
{
    EXPECT_EQ(returnTypeString(nullptr, false, {}), "void");
    EXPECT_EQ(returnTypeString(nullptr, true, {"cpp:type:wstring"}), "void");
    EXPECT_EQ(typeString(nullptr, false, {}, false), "???");
    EXPECT_EQ(inTypeString(nullptr, false, {}), "???");
    EXPECT_EQ(outTypeString(nullptr, false, {}), "???");
}

TEST_F(TypeStrings, WideStringModules)
{
    struct Case
    {
        string sequence;
        bool wide;
    };
    // The nearest enclosing module with a string entry decides. W asks for wstring, and Q inherits
    // it; N sets string again, and Deep inherits that from N. ::M::WElemSeq is false because its
    // wstring entry belongs to the element, not to a module.
    const Case cases[] = {
        {"::M::StrSeq", false},        {"::M::WElemSeq", false}, {"::W::WSeq", true},      {"::W::N::NSeq", false},
        {"::W::N::Deep::DSeq", false}, {"::W::Q::QSeq", true},   {"::Plain::PSeq", false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(inWideStringModule(SequencePtr::dynamicCast(typeOf(c.sequence))), c.wide) << c.sequence;
    }
}

TEST_F(TypeStrings, TheFullProfileSpellsTheStandardWideString)
{
    // The test relies on starting in the embedded profile and puts that one back at the end. If
    // another profile were set, the test would stop here, before it has changed anything.
    ASSERT_EQ(featureProfile(), FeatureProfile::Embedded);
    setFeatureProfile(FeatureProfile::Full);
    const TypePtr s = typeOf("builtin:string");
    // The results are stored first and compared after the profile is back. No ASSERT may stand
    // between the two setFeatureProfile calls, because it would return early and leave the full
    // profile set for tests that run later in the same process.
    const string value = typeString(s, true, {}, false);
    const string in = inTypeString(s, false, {"cpp:type:wstring"});
    const string out = outTypeString(s, true, {});
    const string narrow = typeString(s, false, {}, false);
    // The caller's default is narrow here, so the wide element comes from module W. This shows
    // that the profile also reaches the pointer pair of an array entry, not just a plain string.
    const string pair = typeString(typeOf("::W::WSeq"), false, {"cpp:array"}, true);
    setFeatureProfile(FeatureProfile::Embedded);

    EXPECT_EQ(value, "::std::wstring");
    EXPECT_EQ(in, "const ::std::wstring&");
    EXPECT_EQ(out, "::std::wstring&");
    EXPECT_EQ(narrow, "::std::string");
    EXPECT_EQ(pair, "::std::pair<const ::std::wstring*, const ::std::wstring*>");
    // The same call on the same node as for value, now with the other answer. The profile is
    // consulted at the time of the call, so a node looked up under one profile can be spelled
    // under another.
    EXPECT_EQ(typeString(s, true, {}, false), "::Zeq::Wstring");
}

TEST(TypeNames, OperationModeString)
{
    EXPECT_EQ(operationModeString(OperationMode::Normal), "::Zeq::Normal");
    EXPECT_EQ(operationModeString(OperationMode::Nonmutating), "::Zeq::Nonmutating");
    EXPECT_EQ(operationModeString(OperationMode::Idempotent), "::Zeq::Idempotent");
    EXPECT_EQ(operationModeString(static_cast<OperationMode>(7)), "???");
}

// ----------------------------------------------------------------------
// A definition's names as the generated code spells them
// ----------------------------------------------------------------------

class DefinitionSpellings : public TreeFixture
{
};

// A small schema of its own for each row, the definition to look up in it, and three expected
// spellings. In these rows prefix followed by name gives scoped: "::M::" and "_cpp_delete" make
// "::M::_cpp_delete".
struct SpellingCase
{
    const char* schema;
    // The unescaped name, as the schema spells it, because the lookup works on the parsed tree;
    // escaping happens later in escapeName.
    const char* scopedName;
    const char* name;
    const char* scoped;
    // Ends in "::" so that a name can be put right behind it. For a module at the top level, such
    // as ::new, it is "::" alone.
    const char* prefix;
};

const SpellingCase spellingCases[] = {
    {"module M { struct S { int x; }; };", "::M::S", "S", "::M::S", "::M::"},
    {"module M { struct delete { int x; }; };", "::M::delete", "_cpp_delete", "::M::_cpp_delete", "::M::"},
    {"module and { module or { struct S { int x; }; }; };", "::and::or::S", "S", "::_cpp_and::_cpp_or::S",
     "::_cpp_and::_cpp_or::"},
    {"module and { module or { struct S { int x; }; }; };", "::and::or", "_cpp_or", "::_cpp_and::_cpp_or",
     "::_cpp_and::"},
    {"module M { struct S { int switch; }; };", "::M::S::switch", "_cpp_switch", "::M::S::_cpp_switch", "::M::S::"},
    {"module new { struct S { int x; }; };", "::new", "_cpp_new", "::_cpp_new", "::"},
    {"module M { interface I { void return(int goto); }; };", "::M::I::return", "_cpp_return", "::M::I::_cpp_return",
     "::M::I::"},
};

TEST_F(DefinitionSpellings, NameScopedNameAndScopePrefix)
{
    for (const SpellingCase& c : spellingCases)
    {
        // Parses anew for each row, since the rows reuse names such as ::M::S with different
        // contents. The lookup therefore has to come after this call.
        parse(c.schema);
        const ContainedPtr d = find<Contained>(c.scopedName);
        ASSERT_TRUE(d) << c.scopedName;
        EXPECT_EQ(escapeName(d->name()), c.name) << c.scopedName;
        EXPECT_EQ(escapeName(d->scopedName()), c.scoped) << c.scopedName;
        // The prefix ends in a separator, which escapeName sees as an empty last component:
        // "::and::or::" has the parts "and", "or" and an empty one, and becomes
        // "::_cpp_and::_cpp_or::". Without that empty part the final "::" would be lost.
        EXPECT_EQ(escapeName(d->scopePrefix()), c.prefix) << c.scopedName;
    }
}

// The member spelling depends on the kind of the container as well as the
// name, while the plain spelling of the same node stays the plain escaping.
TEST_F(DefinitionSpellings, MembersByTheKindOfTheirContainer)
{
    // Holds two spellings for one node: member from escapeMemberName, which takes the container
    // into account, and plain from escapeName on the bare name. They differ where the name clashes
    // with the generated class and agree for a keyword such as switch, which both escape.
    struct MemberCase
    {
        const char* scopedName;
        const char* member;
        const char* plain;
    };
    const MemberCase members[] = {
        {"::M::C::ProxyType", "_cpp_ProxyType", "ProxyType"},
        {"::M::C::PointerType", "_cpp_PointerType", "PointerType"},
        {"::M::S::ProxyType", "ProxyType", "ProxyType"},
        {"::M::L::toString", "_cpp_toString", "toString"},
        {"::M::E::toString", "toString", "toString"},
        {"::M::S::switch", "_cpp_switch", "_cpp_switch"},
    };
    parse("module M { class C { int ProxyType; int PointerType; }; struct S { int ProxyType; int switch; };"
          " local exception L { string toString; }; exception E { string toString; }; };");
    for (const MemberCase& c : members)
    {
        const ContainedPtr m = find<Contained>(c.scopedName);
        ASSERT_TRUE(m) << c.scopedName;
        EXPECT_EQ(escapeMemberName(m), c.member) << c.scopedName;
        // The bare name carries no container, so ProxyType of ::M::C stays plain here although the
        // line above expects _cpp_ProxyType for the same node.
        EXPECT_EQ(escapeName(m->name()), c.plain) << c.scopedName;
    }
}

} // namespace
