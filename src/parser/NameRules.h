#ifndef MORV_NAME_RULES_H
#define MORV_NAME_RULES_H

// Small helpers shared by the lookup and the add operations of the tree.
// Private to the parser layer: nothing outside src/parser includes this.

#include "parser/SyntaxTree.h"
#include "support/StringUtil.h"

#include <string>

namespace Morv
{
namespace NameRules
{

// "a" or "an" before a kind word, by its first letter.
inline std::string article(const std::string& word)
{
    return (!word.empty() && std::string("aeiou").find(word[0]) != std::string::npos) ? "an" : "a";
}

inline bool equalIgnoringCase(const std::string& a, const std::string& b)
{
    return ZeqUtilInternal::equalIgnoringCase(a, b);
}

inline std::string classWord(bool isInterface)
{
    return isInterface ? "interface" : "class";
}

inline std::string localWord(bool isLocal)
{
    return isLocal ? "local" : "non-local";
}

// Handles compare by address; every list of definitions the rules sort is
// ordered and made unique by scoped name instead.
template <class L> void sortUniqueByScopedName(L& l)
{
    typedef typename L::value_type H;
    l.sort([](const H& a, const H& b) { return a->scopedName() < b->scopedName(); });
    l.unique([](const H& a, const H& b) { return a->scopedName() == b->scopedName(); });
}

// Appends a node the add operation has just made to the contents and hands
// it back.
template <class H> H appended(ContainedList& contents, const H& node)
{
    contents.push_back(node);
    return node;
}

} // namespace NameRules
} // namespace Morv

#endif
