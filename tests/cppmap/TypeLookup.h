#ifndef MORV_TESTS_CPPMAP_TYPE_LOOKUP_H
#define MORV_TESTS_CPPMAP_TYPE_LOOKUP_H

// The types that the mapping tests name in their tables, found in a parsed
// unit, and metadata lists written out for failure messages.

#include "parser/SyntaxTree.h"

#include <gtest/gtest.h>

#include <string>

namespace MorvTest
{

// "builtin:K" is the built-in written K in Morv ("builtin:Object*"),
// "proxy:S" the proxy of the class or interface with scoped name S, and any
// other key the type defined with that scoped name (the declaration, for a
// class or interface).
inline Morv::TypePtr typeOf(const Morv::UnitPtr& unit, const std::string& key)
{
    if (key.compare(0, 8, "builtin:") == 0)
    {
        Morv::BuiltinKind kind;
        EXPECT_TRUE(Morv::Builtin::kindOfKeyword(key.substr(8), kind)) << key;
        return unit->builtin(kind);
    }
    const bool proxy = key.compare(0, 6, "proxy:") == 0;
    for (const Morv::ContainedPtr& c : unit->findByScopedName(proxy ? key.substr(6) : key))
    {
        if (proxy)
        {
            if (Morv::ClassDeclPtr d = Morv::ClassDeclPtr::dynamicCast(c))
            {
                return new Morv::Proxy(d);
            }
        }
        else if (Morv::TypePtr t = Morv::TypePtr::dynamicCast(c))
        {
            return t;
        }
    }
    ADD_FAILURE() << key << " is not a type";
    return nullptr;
}

// The entries as they would be written in Morv, one bracket pair each.
inline std::string metadataText(const Morv::StringList& metadata)
{
    std::string text;
    for (const std::string& m : metadata)
    {
        text += "[" + m + "]";
    }
    return text;
}

} // namespace MorvTest

#endif
