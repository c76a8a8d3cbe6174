#include "cppmap/TypeDispatch.h"

#include <typeinfo>

using namespace std;

Morv::TypeKind Morv::typeKind(const TypePtr& type)
{
    if (!type)
    {
        return TypeKind::None;
    }
    // The tree's type nodes are of these classes exactly (none derives from
    // another), so the run-time class answers at once, and the cast that
    // follows a match takes the fast path of a cast to the object's own
    // class.
    const type_info& t = typeid(*type);
    if (t == typeid(Builtin))
    {
        return TypeKind::Builtin;
    }
    if (t == typeid(ClassDecl))
    {
        return TypeKind::ClassDecl;
    }
    if (t == typeid(Proxy))
    {
        return TypeKind::Proxy;
    }
    if (t == typeid(Struct))
    {
        return TypeKind::Struct;
    }
    if (t == typeid(Sequence))
    {
        return TypeKind::Sequence;
    }
    if (t == typeid(Dictionary))
    {
        return TypeKind::Dictionary;
    }
    if (t == typeid(Enum))
    {
        return TypeKind::Enum;
    }
    // No other class of the tree is a type.
    return TypeKind::None;
}

bool Morv::builtinKind(const TypePtr& type, BuiltinKind& kind)
{
    if (typeKind(type) != TypeKind::Builtin)
    {
        return false;
    }
    kind = BuiltinPtr::dynamicCast(type)->kind();
    return true;
}
