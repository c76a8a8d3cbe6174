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
    struct KindOfClass
    {
        const type_info& cls;
        TypeKind kind;
    };
    static const KindOfClass kinds[] = {
        {typeid(Builtin), TypeKind::Builtin},   {typeid(ClassDecl), TypeKind::ClassDecl},
        {typeid(Proxy), TypeKind::Proxy},       {typeid(Struct), TypeKind::Struct},
        {typeid(Sequence), TypeKind::Sequence}, {typeid(Dictionary), TypeKind::Dictionary},
        {typeid(Enum), TypeKind::Enum},
    };
    const Type& node = *type;
    const type_info& t = typeid(node);
    for (const KindOfClass& k : kinds)
    {
        if (t == k.cls)
        {
            return k.kind;
        }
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
