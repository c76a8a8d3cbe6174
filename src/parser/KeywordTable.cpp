/*
 * Recognises keywords in any capitalization and checks the spelling rules of identifiers. The
 * table of words is grouped by length while compiling, and static assertions stop the build if a
 * length or an array bound no longer fits it. A lookup goes from the word's length to the few
 * entries of that length, then compares folded letters. One caller of that search stays silent,
 * while the other reports wrong capitalization and corrects the word. Reports go through
 * currentUnit, so it must be set before a word that breaks a rule is examined.
 */
#include "parser/KeywordTable.h"

#include "Grammar.h"
#include "parser/SyntaxTree.h"
#include "support/StringUtil.h"

#include <cstddef>
#include <string>

using namespace std;
using ZeqUtilInternal::foldedChar;

namespace
{

struct Keyword
{
    const char* word;
    std::size_t length;
    int code;
};

// The keywords with their token codes. Every word the scanner reads is
// looked up, so the search compares lengths and first letters before any
// text, and lowers nothing: the entries of one length are few.
constexpr Keyword keywords[] = {
    {"module", 6, ZEQ_MODULE},
    {"class", 5, ZEQ_CLASS},
    {"interface", 9, ZEQ_INTERFACE},
    {"exception", 9, ZEQ_EXCEPTION},
    {"struct", 6, ZEQ_STRUCT},
    {"sequence", 8, ZEQ_SEQUENCE},
    {"dictionary", 10, ZEQ_DICTIONARY},
    {"enum", 4, ZEQ_ENUM},
    {"out", 3, ZEQ_OUT},
    {"extends", 7, ZEQ_EXTENDS},
    {"implements", 10, ZEQ_IMPLEMENTS},
    {"throws", 6, ZEQ_THROWS},
    {"void", 4, ZEQ_VOID},
    {"byte", 4, ZEQ_BYTE},
    {"bool", 4, ZEQ_BOOL},
    {"short", 5, ZEQ_SHORT},
    {"int", 3, ZEQ_INT},
    {"long", 4, ZEQ_LONG},
    {"float", 5, ZEQ_FLOAT},
    {"double", 6, ZEQ_DOUBLE},
    {"string", 6, ZEQ_STRING},
    {"Object", 6, ZEQ_OBJECT},
    {"LocalObject", 11, ZEQ_LOCAL_OBJECT},
    {"local", 5, ZEQ_LOCAL},
    {"const", 5, ZEQ_CONST},
    {"false", 5, ZEQ_FALSE},
    {"true", 4, ZEQ_TRUE},
    {"nonmutating", 11, ZEQ_NONMUTATING},
    {"idempotent", 10, ZEQ_IDEMPOTENT},
};

// Counts each word's characters up to its terminator during compilation, so a mistyped length
// stops the build. A wrong length would file the word under the wrong group, where findKeyword
// would miss it.
constexpr bool lengthsMatch()
{
    for (const Keyword& k : keywords)
    {
        std::size_t n = 0;
        while (k.word[n])
        {
            ++n;
        }
        if (n != k.length)
        {
            return false;
        }
    }
    return true;
}
static_assert(lengthsMatch(), "every keyword's length as written");

constexpr std::size_t longestKeyword = 11;
constexpr std::size_t mostOfOneLength = 6;

// The positions in the table of the keywords of each length.
struct LengthIndex
{
    // Only the first count[n] positions of entries[n] mean anything; the rest stay 0, which is
    // also the valid position of the first keyword.
    unsigned char count[longestKeyword + 1] = {};
    unsigned char entries[longestKeyword + 1][mostOfOneLength] = {};
};

// Checks both array bounds before the index is built. Lengths 4, 5 and 6 have six keywords each,
// so a seventh of any of them needs a larger mostOfOneLength.
constexpr bool indexHoldsAll()
{
    for (const Keyword& k : keywords)
    {
        if (k.length == 0 || k.length > longestKeyword)
        {
            return false;
        }
        std::size_t same = 0;
        for (const Keyword& other : keywords)
        {
            same += other.length == k.length ? 1 : 0;
        }
        if (same > mostOfOneLength)
        {
            return false;
        }
    }
    return true;
}
static_assert(indexHoldsAll(), "the length index has room for every keyword");

constexpr LengthIndex makeLengthIndex()
{
    LengthIndex index;
    for (std::size_t i = 0; i < sizeof(keywords) / sizeof(keywords[0]); ++i)
    {
        const std::size_t n = keywords[i].length;
        // The count serves as the next free slot and is then raised, so entries of one length keep
        // table order. Positions are stored as unsigned char, which limits the table to 256
        // keywords.
        index.entries[n][index.count[n]++] = static_cast<unsigned char>(i);
    }
    return index;
}

constexpr LengthIndex lengthIndex = makeLengthIndex();

// The keyword that word equals when both are lowered, or null.
const Keyword* findKeyword(const string& word)
{
    const std::size_t n = word.size();
    if (n == 0 || n > longestKeyword)
    {
        return nullptr;
    }
    const char first = foldedChar(word[0]);
    for (std::size_t e = 0; e < lengthIndex.count[n]; ++e)
    {
        const Keyword& k = keywords[lengthIndex.entries[n][e]];
        if (foldedChar(k.word[0]) != first)
        {
            continue;
        }
        // The first letters already agree, so comparison starts at 1. For "strict", "struct" fails
        // at position 3 and "string" at 4, and the result is null.
        std::size_t i = 1;
        while (i < n && foldedChar(k.word[i]) == foldedChar(word[i]))
        {
            ++i;
        }
        if (i == n)
        {
            return &k;
        }
    }
    return nullptr;
}

bool endsWith(const string& s, const char* suffix, std::size_t n)
{
    // The size test must come first, since s.size() - n would wrap around for a name shorter than
    // the suffix.
    return s.size() >= n && s.compare(s.size() - n, n, suffix, n) == 0;
}

} // namespace

void Morv::checkIdentifierForm(const string& name)
{
    if (name.find('_') != string::npos)
    {
        currentUnit->error("illegal underscore in identifier `" + name + "'");
    }

    // Every reserved suffix ends in r or x, which few names do.
    if (name.empty() || (name.back() != 'r' && name.back() != 'x'))
    {
        return;
    }
    // A suffix ending in another letter also needs the early return above widened, or it would
    // never be compared.
    static const struct
    {
        const char* text;
        std::size_t length;
    } reservedSuffixes[] = {{"Helper", 6}, {"Holder", 6}, {"Prx", 3}, {"Ptr", 3}};
    for (const auto& suffix : reservedSuffixes)
    {
        if (endsWith(name, suffix.text, suffix.length))
        {
            currentUnit->error("illegal identifier `" + name + "': `" + suffix.text + "' suffix is reserved");
        }
    }
}

int Morv::lookupKeyword(const string& word, string& keyword)
{
    const Keyword* k = findKeyword(word);
    if (!k)
    {
        return 0;
    }
    keyword = k->word;
    return k->code;
}

int Morv::classifyWord(string& name)
{
    const Keyword* k = findKeyword(name);
    if (!k)
    {
        return ZEQ_IDENTIFIER;
    }
    if (name.compare(k->word) != 0)
    {
        currentUnit->error("illegal identifier: `" + name + "' differs from keyword `" + k->word +
                           "' only in capitalization");
        // Replaced only after the message has quoted the spelling as written: "Class" is reported,
        // becomes "class" and still yields ZEQ_CLASS, so the caller goes on with a keyword.
        name = k->word;
    }
    return k->code;
}
