#ifndef ZEQE_OBJECT_F_H
#define ZEQE_OBJECT_F_H

// Forward declarations of the servant side.

#include <ZeqE/Handle.h>

namespace Zeq
{

class Object;
typedef ::ZeqInternal::Handle<Object> ObjectPtr;

// Objects compare by identity; generated classes compare through these.
inline bool operator==(const Object& l, const Object& r)
{
    return &l == &r;
}
inline bool operator<(const Object& l, const Object& r)
{
    return ::std::less<const Object*>()(&l, &r);
}

// Base of the objects that never leave the process.
class LocalObject : public ::ZeqUtil::Shared
{
};
typedef ::ZeqInternal::Handle<LocalObject> LocalObjectPtr;

inline bool operator==(const LocalObject& l, const LocalObject& r)
{
    return &l == &r;
}
inline bool operator<(const LocalObject& l, const LocalObject& r)
{
    return ::std::less<const LocalObject*>()(&l, &r);
}

class ObjectFactory;
typedef ::ZeqUtil::Handle<ObjectFactory> ObjectFactoryPtr;

// Called by the stream once the instance a class member refers to has been
// read; addr is the address of the ObjectPtr to set.
inline void __patch__ObjectPtr(void* addr, ObjectPtr& v)
{
    ObjectPtr* p = static_cast<ObjectPtr*>(addr);
    assert(p);
    *p = v;
}

} // namespace Zeq

namespace ZeqInternal
{

inline ::Zeq::Object* upCast(::Zeq::Object* p)
{
    return p;
}

} // namespace ZeqInternal

#endif
