#ifndef MORV_CPPMAP_TYPE_DISPATCH_H
#define MORV_CPPMAP_TYPE_DISPATCH_H

// One dispatch over the kinds of Morv type, shared by the type strings, the
// marshalling statements and the sample results, so that a type's spelling
// and its marshalling cannot disagree about what kind it is. It reads the
// type's run-time class once instead of trying a cast to each kind in turn:
// with virtual bases every failed cast walks the hierarchy, and the
// generator asks for every member, parameter and element.

#include "parser/SyntaxTree.h"

#include <cstddef>

namespace Morv
{

enum class TypeKind
{
    None, // a null type
    Builtin,
    ClassDecl,
    Proxy,
    Struct,
    Sequence,
    Dictionary,
    Enum
};

TypeKind typeKind(const TypePtr& type);

// A set of lambdas as one overloaded function object.
template <class... Fs> struct Overloaded : Fs...
{
    using Fs::operator()...;
};
template <class... Fs> Overloaded(Fs...) -> Overloaded<Fs...>;

// Calls the overload of f that takes the type as its own class
// (BuiltinPtr, ClassDeclPtr, ProxyPtr, StructPtr, SequencePtr,
// DictionaryPtr, EnumPtr), or f(nullptr) for a null type. A generic
// overload may stand for the kinds that are handled alike.
template <class F> auto visitType(const TypePtr& type, F&& f) -> decltype(f(nullptr))
{
    switch (typeKind(type))
    {
    case TypeKind::Builtin:
        return f(BuiltinPtr::dynamicCast(type));
    case TypeKind::ClassDecl:
        return f(ClassDeclPtr::dynamicCast(type));
    case TypeKind::Proxy:
        return f(ProxyPtr::dynamicCast(type));
    case TypeKind::Struct:
        return f(StructPtr::dynamicCast(type));
    case TypeKind::Sequence:
        return f(SequencePtr::dynamicCast(type));
    case TypeKind::Dictionary:
        return f(DictionaryPtr::dynamicCast(type));
    case TypeKind::Enum:
        return f(EnumPtr::dynamicCast(type));
    case TypeKind::None:
        break;
    }
    return f(nullptr);
}

// The kind of a built-in type; false for any other type.
bool builtinKind(const TypePtr& type, BuiltinKind& kind);

} // namespace Morv

#endif
