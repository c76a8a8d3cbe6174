#include "cppmap/TypeNames.h"
#include "cppmap/GeneratedNames.h"
#include "cppmap/MetadataKeys.h"
#include "cppmap/TypeDispatch.h"
#include "support/StringUtil.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

using namespace std;
using ZeqUtilInternal::startsWith;
using namespace Morv;

namespace
{

// Read anew for each wide string, never cached, so changing it midway through a run would mix
// ::Zeq::Wstring and ::std::wstring in the generated code.
FeatureProfile profile = FeatureProfile::Embedded;

// The reserved words and alternative tokens of C++, up to C++20. The lookup
// indexes the array by first byte, so it must stay in byte order; the
// static_assert below refuses a build in which it does not.
constexpr const char* keywords[] = {
    "alignas",     "alignof",  "and",        "and_eq",    "asm",       "auto",         "bitand",
    "bitor",       "bool",     "break",      "case",      "catch",     "char",         "char16_t",
    "char32_t",    "char8_t",  "class",      "co_await",  "co_return", "co_yield",     "compl",
    "concept",     "const",    "const_cast", "consteval", "constexpr", "constinit",    "continue",
    "decltype",    "default",  "delete",     "do",        "double",    "dynamic_cast", "else",
    "enum",        "explicit", "export",     "extern",    "false",     "float",        "for",
    "friend",      "goto",     "if",         "inline",    "int",       "long",         "mutable",
    "namespace",   "new",      "noexcept",   "not",       "not_eq",    "nullptr",      "operator",
    "or",          "or_eq",    "private",    "protected", "public",    "register",     "reinterpret_cast",
    "requires",    "return",   "short",      "signed",    "sizeof",    "static",       "static_assert",
    "static_cast", "struct",   "switch",     "template",  "this",      "thread_local", "throw",
    "true",        "try",      "typedef",    "typeid",    "typename",  "union",        "unsigned",
    "using",       "virtual",  "void",       "volatile",  "wchar_t",   "while",        "xor",
    "xor_eq",
};

// Byte-wise comparison usable in constant expressions (strcmp is not).
constexpr bool bytesLess(const char* a, const char* b)
{
    // Stops at the first differing byte or at the end of a. When one word is a prefix of the
    // other, the terminating zero decides: "do" sorts before "double" because 0 is less than 'u'.
    while (*a && *a == *b)
    {
        ++a;
        ++b;
    }
    // Plain char may be signed. Comparing as unsigned char gives the order strcmp uses, which is
    // the order the lookup in escapeIdentifier searches by.
    return static_cast<unsigned char>(*a) < static_cast<unsigned char>(*b);
}

constexpr bool strictlySorted(const char* const* first, const char* const* last)
{
    // Each word is compared with its right neighbour only, which is enough because the order is
    // transitive. Equal neighbours fail too, so a word entered twice also stops the build.
    for (const char* const* p = first; p + 1 < last; ++p)
    {
        if (!bytesLess(*p, *(p + 1)))
        {
            return false;
        }
    }
    return true;
}

static_assert(strictlySorted(begin(keywords), end(keywords)), "the keyword table must be in byte order");

constexpr size_t keywordCount = sizeof(keywords) / sizeof(keywords[0]);

constexpr size_t lengthOf(const char* s)
{
    size_t n = 0;
    while (s[n])
    {
        ++n;
    }
    return n;
}

// The table by first byte, with every word's length. Names are escaped for
// every type, member and parameter the generator writes, mostly names that
// are no keyword at all: most are rejected by their first byte or their
// length, without a comparison of text. Words with one first byte are
// neighbours in a table in byte order.
struct KeywordIndex
{
    unsigned char begin[256] = {};
    unsigned char end[256] = {};
    unsigned char length[keywordCount] = {};
    size_t shortest = SIZE_MAX;
    size_t longest = 0;
};

constexpr KeywordIndex makeKeywordIndex()
{
    KeywordIndex index;
    for (size_t i = keywordCount; i-- > 0;)
    {
        const unsigned char c = static_cast<unsigned char>(keywords[i][0]);
        if (index.end[c] == 0)
        {
            index.end[c] = static_cast<unsigned char>(i + 1);
        }
        index.begin[c] = static_cast<unsigned char>(i);
        const size_t n = lengthOf(keywords[i]);
        index.length[i] = static_cast<unsigned char>(n);
        index.shortest = n < index.shortest ? n : index.shortest;
        index.longest = n > index.longest ? n : index.longest;
    }
    return index;
}

constexpr KeywordIndex keywordIndex = makeKeywordIndex();
static_assert(keywordCount < 256 && keywordIndex.longest < 256, "the index holds table positions and lengths in bytes");

// Exact, case-sensitive membership of the n bytes at p in the table.
bool isKeyword(const char* p, size_t n)
{
    if (n < keywordIndex.shortest || n > keywordIndex.longest)
    {
        return false;
    }
    const unsigned char c = static_cast<unsigned char>(p[0]);
    for (size_t i = keywordIndex.begin[c]; i < keywordIndex.end[c]; ++i)
    {
        if (keywordIndex.length[i] == n && memcmp(keywords[i], p, n) == 0)
        {
            return true;
        }
    }
    return false;
}

// The three spellings of one built-in type: value, in parameter, out
// parameter.
struct Spelling
{
    const char* value;
    // Numbers and bool are passed by value, strings and handles by const reference.
    const char* in;
    const char* out;
};

// Indexed by BuiltinKind.
const Spelling builtinSpellings[] = {
    {"::Zeq::Byte", "::Zeq::Byte", "::Zeq::Byte&"},
    {"bool", "bool", "bool&"},
    {"::Zeq::Short", "::Zeq::Short", "::Zeq::Short&"},
    {"::Zeq::Int", "::Zeq::Int", "::Zeq::Int&"},
    {"::Zeq::Long", "::Zeq::Long", "::Zeq::Long&"},
    {"::Zeq::Float", "::Zeq::Float", "::Zeq::Float&"},
    {"::Zeq::Double", "::Zeq::Double", "::Zeq::Double&"},
    {"::std::string", "const ::std::string&", "::std::string&"},
    {"::Zeq::ObjectPtr", "const ::Zeq::ObjectPtr&", "::Zeq::ObjectPtr&"},
    {"::Zeq::ObjectPrx", "const ::Zeq::ObjectPrx&", "::Zeq::ObjectPrx&"},
    {"::Zeq::LocalObjectPtr", "const ::Zeq::LocalObjectPtr&", "::Zeq::LocalObjectPtr&"},
};
// The value of LocalObject plus one must equal the number of rows, eleven here. Only the count is
// checked, so a new or moved kind needs its row put at the matching position by hand.
static_assert(sizeof(builtinSpellings) / sizeof(builtinSpellings[0]) ==
                  static_cast<size_t>(BuiltinKind::LocalObject) + 1,
              "one spelling per built-in kind");

// Used for any profile other than Full.
const Spelling embeddedWide = {"::Zeq::Wstring", "const ::Zeq::Wstring&", "::Zeq::Wstring&"};
const Spelling fullWide = {"::std::wstring", "const ::std::wstring&", "::std::wstring&"};

// The spellings of a built-in at a place with this metadata: an entry
// "cpp:type:wstring" or "cpp:type:string" of the place itself overrides the
// caller's default.
const Spelling& builtinSpelling(const BuiltinPtr& builtin, bool useWide, const StringList& metadata)
{
    if (builtin->kind() == BuiltinKind::String)
    {
        const string v = cppMetadataValue(metadata, true);
        if (v != MetadataValue::narrowString && (useWide || v == MetadataValue::wideString))
        {
            return profile == FeatureProfile::Full ? fullWide : embeddedWide;
        }
    }
    return builtinSpellings[static_cast<size_t>(builtin->kind())];
}

// The iterator-pair element of a "cpp:range" sequence: the container named
// after "range:", or the sequence itself. A leading blank keeps "<" and
// "::" from forming the digraph "<:".
string rangeContainer(const SequencePtr& seq, const string& v)
{
    string t = startsWith(v, MetadataValue::rangePrefix) ? v.substr(MetadataValue::rangePrefix.size())
                                                         : escapeName(seq->scopedName());
    if (!t.empty() && t[0] == ':')
    {
        t = " " + t;
    }
    return t;
}

string arrayElement(const SequencePtr& seq)
{
    return typeString(seq->elementType(), inWideStringModule(seq),
                      elementSpellingMetadata(seq->elementType(), seq->elementMetadata()), true);
}

// Whether an in parameter of a sequence with this value (as
// sequenceMetadataValue gives it) is held as a pair: the array and range
// entries.
bool heldAsPair(const string& v)
{
    return v == MetadataValue::array || v == MetadataValue::rangeArray || startsWith(v, MetadataValue::range);
}

// The pair of such a parameter: element pointers for the array entries,
// container iterators for the range entries.
string pairSpelling(const SequencePtr& seq, const string& v)
{
    if (v == MetadataValue::array || v == MetadataValue::rangeArray)
    {
        const string e = arrayElement(seq);
        return "::std::pair<const " + e + "*, const " + e + "*>";
    }
    const string t = rangeContainer(seq, v);
    return "::std::pair<" + t + "::const_iterator, " + t + "::const_iterator>";
}

// The spelling of a type the mapping does not know.
const string unknownType = "???";

// Put in front of a name that would not compile as written.
constexpr const char* escapePrefix = "_cpp_";

// Appends s with the prefix before each component that is a C++ keyword. A
// scoped name is written from its first "::" on, and one in which no
// component is a keyword goes in as that text without being taken apart.
// The type spellings are built around an escaped name straight in their own
// string; escapeName makes one of its own.
void appendEscapedName(string& out, const string& s)
{
    if (s.empty() || s[0] != ':')
    {
        if (isKeyword(s.data(), s.size()))
        {
            out += escapePrefix;
        }
        out += s;
        return;
    }
    const string::size_type first = s.find("::");
    if (first == string::npos)
    {
        out += "::";
        if (isKeyword(s.data(), s.size()))
        {
            out += escapePrefix;
        }
        out += s;
        return;
    }
    // The text between keywords goes in as it stands, up to each keyword
    // component, which gets the prefix.
    string::size_type copied = first;
    for (string::size_type start = first + 2;;)
    {
        const string::size_type next = s.find("::", start);
        const string::size_type end = next == string::npos ? s.size() : next;
        if (isKeyword(s.data() + start, end - start))
        {
            out.append(s, copied, start - copied);
            out += escapePrefix;
            copied = start;
        }
        if (next == string::npos)
        {
            out.append(s, copied, string::npos);
            return;
        }
        start = next + 2;
    }
}

// Text, the escaped name, text: one string, one allocation at most.
string aroundEscapedName(const char* before, const string& name, const char* after)
{
    string r;
    r.reserve(strlen(before) + name.size() + strlen(after));
    r += before;
    appendEscapedName(r, name);
    r += after;
    return r;
}

// The escaped scope prefix of a class declaration, then a handle name.
string escapedPrefixAnd(const Morv::ContainedPtr& definition, const string& handle, const char* before,
                        const char* after)
{
    const string prefix = definition->scopePrefix();
    string r;
    r.reserve(strlen(before) + prefix.size() + handle.size() + strlen(after));
    r += before;
    appendEscapedName(r, prefix);
    r += handle;
    r += after;
    return r;
}

} // namespace

void Morv::setFeatureProfile(FeatureProfile p)
{
    profile = p;
}

FeatureProfile Morv::featureProfile()
{
    return profile;
}

string Morv::escapeIdentifier(const string& name)
{
    return isKeyword(name.data(), name.size()) ? escapePrefix + name : name;
}

// Expects a leading "::" on any name of several components, because text before the first "::" is
// not returned: "::A::B" gives "A" and "B", but "A::B" gives only "B". A name without "::" is its
// own single component.
vector<string> Morv::scopeComponents(const string& scopedName)
{
    vector<string> result;
    string::size_type pos = scopedName.find("::");
    if (pos == string::npos)
    {
        result.push_back(scopedName);
        return result;
    }
    for (;;)
    {
        const string::size_type start = pos + 2;
        const string::size_type next = scopedName.find("::", start);
        if (next == string::npos)
        {
            // For a name ending in "::", start equals the length and substr yields an empty last
            // component. escapeName relies on this to turn "::A::" back into "::A::" with the
            // trailing separator intact.
            result.push_back(scopedName.substr(start));
            return result;
        }
        result.push_back(scopedName.substr(start, next - start));
        pos = next;
    }
}

string Morv::escapeName(const string& s)
{
    string result;
    result.reserve(s.size() + 2);
    appendEscapedName(result, s);
    return result;
}

string Morv::escapeMemberName(const ContainedPtr& member)
{
    const string& name = member->name();
    if (isKeyword(name.data(), name.size()))
    {
        return escapePrefix + name;
    }
    // The container is looked at only for the few names that clash with a
    // generated member.
    if (name == "ProxyType" || name == "PointerType")
    {
        if (ClassDefPtr::dynamicCast(member->container()))
        {
            return escapePrefix + name;
        }
    }
    else if (name == "toString")
    {
        const ExceptionPtr exception = ExceptionPtr::dynamicCast(member->container());
        if (exception && exception->isLocal())
        {
            return escapePrefix + name;
        }
    }
    return name;
}

string Morv::cppMetadataValue(const StringList& metadata, bool inParam)
{
    const string& prefix = MetadataEntry::cppPrefix;
    for (const string& entry : metadata)
    {
        if (!startsWith(entry, prefix))
        {
            continue;
        }
        const string::size_type colon = entry.find(':', prefix.size());
        if (colon != string::npos)
        {
            const string key = entry.substr(prefix.size(), colon - prefix.size());
            if (key == MetadataValue::typeKey)
            {
                return entry.substr(colon + 1);
            }
            if (inParam && key == MetadataValue::range)
            {
                return entry.substr(prefix.size());
            }
        }
        else
        {
            const string key = entry.substr(prefix.size());
            if (inParam && (key == MetadataValue::array || key == MetadataValue::range))
            {
                return key;
            }
            if (!inParam && key == MetadataValue::classMapping)
            {
                return key;
            }
        }
    }
    return string();
}

StringList Morv::elementSpellingMetadata(const TypePtr& type, const StringList& metadata)
{
    return typeKind(type) == TypeKind::Sequence ? StringList() : metadata;
}

bool Morv::inWideStringModule(const SequencePtr& sequence)
{
    ContainerPtr c = sequence->container();
    for (ModulePtr m = ModulePtr::dynamicCast(c); m; m = ModulePtr::dynamicCast(m->container()))
    {
        if (m->hasMetadataEntry(MetadataEntry::wideString))
        {
            return true;
        }
        if (m->hasMetadataEntry(MetadataEntry::narrowString))
        {
            return false;
        }
    }
    return false;
}

string Morv::typeString(const TypePtr& type, bool useWide, const StringList& metadata, bool inParam)
{
    return visitType(
        type,
        Overloaded{
            [&](const BuiltinPtr& builtin) -> string { return builtinSpelling(builtin, useWide, metadata).value; },
            [&](const ClassDeclPtr& cl) -> string { return escapedPrefixAnd(cl, classHandle(cl->name()), "", ""); },
            [&](const ProxyPtr& proxy) -> string
            { return escapedPrefixAnd(proxy->classDecl(), proxyHandle(proxy->classDecl()->name()), "", ""); },
            [&](const SequencePtr& seq) -> string
            {
                // Outside in parameters the array and range entries are
                // passed over, as the marshalling code passes them over: a
                // container named after one still types the value, so the
                // declaration and the statements that stream it agree.
                const string v = sequenceMetadataValue(metadata, inParam);
                if (v.empty())
                {
                    return escapeName(seq->scopedName());
                }
                if (!heldAsPair(v))
                {
                    return v;
                }
                return inParam ? pairSpelling(seq, v) : escapeName(seq->scopedName());
            },
            // Structures, dictionaries, enumerations.
            [&](const auto& named) -> string { return escapeName(named->scopedName()); },
            [&](nullptr_t) -> string { return unknownType; },
        });
}

string Morv::inTypeString(const TypePtr& type, bool useWide, const StringList& metadata)
{
    return visitType(
        type,
        Overloaded{
            [&](const BuiltinPtr& builtin) -> string { return builtinSpelling(builtin, useWide, metadata).in; },
            [&](const ClassDeclPtr& cl) -> string
            { return escapedPrefixAnd(cl, classHandle(cl->name()), "const ", "&"); },
            [&](const ProxyPtr& proxy) -> string
            { return escapedPrefixAnd(proxy->classDecl(), proxyHandle(proxy->classDecl()->name()), "const ", "&"); },
            // An enumeration is passed by value.
            [&](const EnumPtr& en) -> string { return escapeName(en->scopedName()); },
            [&](const SequencePtr& seq) -> string
            {
                const string v = sequenceMetadataValue(metadata, true);
                if (v.empty())
                {
                    return aroundEscapedName("const ", seq->scopedName(), "&");
                }
                return "const " + (heldAsPair(v) ? pairSpelling(seq, v) : v) + "&";
            },
            // Structures and dictionaries.
            [&](const auto& named) -> string { return aroundEscapedName("const ", named->scopedName(), "&"); },
            [&](nullptr_t) -> string { return unknownType; },
        });
}

string Morv::outTypeString(const TypePtr& type, bool useWide, const StringList& metadata)
{
    return visitType(
        type,
        Overloaded{
            [&](const BuiltinPtr& builtin) -> string { return builtinSpelling(builtin, useWide, metadata).out; },
            [&](const ClassDeclPtr& cl) -> string { return escapedPrefixAnd(cl, classHandle(cl->name()), "", "&"); },
            [&](const ProxyPtr& proxy) -> string
            { return escapedPrefixAnd(proxy->classDecl(), proxyHandle(proxy->classDecl()->name()), "", "&"); },
            [&](const SequencePtr& seq) -> string
            {
                const string v = sequenceMetadataValue(metadata, false);
                return v.empty() ? aroundEscapedName("", seq->scopedName(), "&") : v + "&";
            },
            // Structures, dictionaries, enumerations.
            [&](const auto& named) -> string { return aroundEscapedName("", named->scopedName(), "&"); },
            [&](nullptr_t) -> string { return unknownType; },
        });
}

string Morv::returnTypeString(const TypePtr& type, bool useWide, const StringList& metadata)
{
    // A null type means the operation returns nothing, and it has to be handled before typeString
    // starts casting it.
    if (!type)
    {
        return "void";
    }
    return typeString(type, useWide, metadata, false);
}

string Morv::operationModeString(OperationMode mode)
{
    switch (mode)
    {
    case OperationMode::Normal:
        return "::Zeq::Normal";
    case OperationMode::Nonmutating:
        return "::Zeq::Nonmutating";
    case OperationMode::Idempotent:
        return "::Zeq::Idempotent";
    }
    return "???";
}

string Morv::sequenceMetadataValue(const StringList& metadata, bool inParam)
{
    StringList kept;
    for (const string& entry : metadata)
    {
        if (entry != MetadataEntry::classMapping && entry != MetadataEntry::narrowString &&
            entry != MetadataEntry::wideString)
        {
            kept.push_back(entry);
        }
    }
    return cppMetadataValue(kept, inParam);
}
