#include "parser/KeywordTable.h"

#include "Grammar.h"
#include "parser/SyntaxTree.h"

#include <map>
#include <string>
#include <string_view>

using namespace std;

namespace
{

// tolower of the "C" locale, inline: every word the scanner reads is
// looked up.
int lowered(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

struct CaseInsensitiveLess
{
    bool operator()(const string& a, const string& b) const
    {
        string::size_type n = a.size() < b.size() ? a.size() : b.size();
        for (string::size_type i = 0; i < n; ++i)
        {
            int ca = lowered(static_cast<unsigned char>(a[i]));
            int cb = lowered(static_cast<unsigned char>(b[i]));
            if (ca != cb)
            {
                return ca < cb;
            }
        }
        return a.size() < b.size();
    }
};

typedef map<string, int, CaseInsensitiveLess> KeywordMap;

// Built on first use and kept for the life of the process; it never changes
// afterwards, so later parses share it.
const KeywordMap& keywordMap()
{
    static const KeywordMap table = {
        {"module", ZEQ_MODULE},
        {"class", ZEQ_CLASS},
        {"interface", ZEQ_INTERFACE},
        {"exception", ZEQ_EXCEPTION},
        {"struct", ZEQ_STRUCT},
        {"sequence", ZEQ_SEQUENCE},
        {"dictionary", ZEQ_DICTIONARY},
        {"enum", ZEQ_ENUM},
        {"out", ZEQ_OUT},
        {"extends", ZEQ_EXTENDS},
        {"implements", ZEQ_IMPLEMENTS},
        {"throws", ZEQ_THROWS},
        {"void", ZEQ_VOID},
        {"byte", ZEQ_BYTE},
        {"bool", ZEQ_BOOL},
        {"short", ZEQ_SHORT},
        {"int", ZEQ_INT},
        {"long", ZEQ_LONG},
        {"float", ZEQ_FLOAT},
        {"double", ZEQ_DOUBLE},
        {"string", ZEQ_STRING},
        {"Object", ZEQ_OBJECT},
        {"LocalObject", ZEQ_LOCAL_OBJECT},
        {"local", ZEQ_LOCAL},
        {"const", ZEQ_CONST},
        {"false", ZEQ_FALSE},
        {"true", ZEQ_TRUE},
        {"nonmutating", ZEQ_NONMUTATING},
        {"idempotent", ZEQ_IDEMPOTENT},
    };
    return table;
}

bool endsWith(const string& s, string_view suffix)
{
    return s.size() >= suffix.size() && string_view(s).substr(s.size() - suffix.size()) == suffix;
}

} // namespace

void Morv::checkIdentifierForm(const string& name)
{
    if (name.find('_') != string::npos)
    {
        currentUnit->error("illegal underscore in identifier `" + name + "'");
    }

    static const char* const reservedSuffixes[] = {"Helper", "Holder", "Prx", "Ptr"};
    for (const char* suffix : reservedSuffixes)
    {
        if (endsWith(name, suffix))
        {
            currentUnit->error("illegal identifier `" + name + "': `" + suffix + "' suffix is reserved");
        }
    }
}

int Morv::lookupKeyword(const string& word, string& keyword)
{
    const KeywordMap& table = keywordMap();
    KeywordMap::const_iterator p = table.find(word);
    if (p == table.end())
    {
        return 0;
    }
    keyword = p->first;
    return p->second;
}

int Morv::classifyWord(string& name)
{
    string keyword;
    int code = lookupKeyword(name, keyword);
    if (code == 0)
    {
        return ZEQ_IDENTIFIER;
    }
    if (keyword != name)
    {
        currentUnit->error("illegal identifier: `" + name + "' differs from keyword `" + keyword +
                           "' only in capitalization");
        name = keyword;
    }
    return code;
}
