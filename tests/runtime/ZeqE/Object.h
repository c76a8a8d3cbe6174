#ifndef ZEQE_OBJECT_H
#define ZEQE_OBJECT_H

#include <ZeqE/BasicStream.h>
#include <ZeqE/Current.h>
#include <ZeqE/ObjectF.h>
#include <ZeqE/ProxyF.h>
#ifndef ZEQE_PURE_CLIENT
#include <ZeqE/Incoming.h>
#endif

namespace Zeq
{

#ifndef ZEQE_PURE_CLIENT
enum DispatchStatus
{
    DispatchOK,
    DispatchUserException
};
#endif

// Base of every servant and of every class instance. Generated classes
// derive from it virtually, so a class with several interface bases holds
// one Object and one reference count.
class Object : public ::ZeqUtil::Shared
{
public:
    typedef ObjectPrx ProxyType;
    typedef ObjectPtr PointerType;

    virtual bool zeq_isA(const ::std::string& id, const Current& = Current()) const { return id == zeq_staticId(); }
    virtual void zeq_ping(const Current& = Current()) const {}
    virtual ::std::vector<::std::string> zeq_ids(const Current& = Current()) const
    {
        return ::std::vector<::std::string>(1, zeq_staticId());
    }
    virtual const ::std::string& zeq_id(const Current& = Current()) const { return zeq_staticId(); }
    static const ::std::string& zeq_staticId()
    {
        static const ::std::string id = "::Zeq::Object";
        return id;
    }

#ifndef ZEQE_PURE_CLIENT
    // The dispatch functions of the operations every object has.
    DispatchStatus ___zeq_isA(::ZeqInternal::Incoming& in, const Current& current)
    {
        ::std::string id;
        in.is()->read(id, false);
        in.os()->write(zeq_isA(id, current));
        return DispatchOK;
    }
    DispatchStatus ___zeq_ping(::ZeqInternal::Incoming&, const Current& current)
    {
        zeq_ping(current);
        return DispatchOK;
    }
    DispatchStatus ___zeq_ids(::ZeqInternal::Incoming& in, const Current& current)
    {
        ::std::vector<::std::string> ids = zeq_ids(current);
        in.os()->write(ids.empty() ? 0 : &ids[0], ids.empty() ? 0 : &ids[0] + ids.size());
        return DispatchOK;
    }
    DispatchStatus ___zeq_id(::ZeqInternal::Incoming& in, const Current& current)
    {
        in.os()->write(zeq_id(current), false);
        return DispatchOK;
    }

    virtual DispatchStatus __dispatch(::ZeqInternal::Incoming& in, const Current& current)
    {
        if (current.operation == "zeq_id")
        {
            return ___zeq_id(in, current);
        }
        if (current.operation == "zeq_ids")
        {
            return ___zeq_ids(in, current);
        }
        if (current.operation == "zeq_isA")
        {
            return ___zeq_isA(in, current);
        }
        if (current.operation == "zeq_ping")
        {
            return ___zeq_ping(in, current);
        }
        throw OperationNotExistException(__FILE__, __LINE__, current.id, current.facet, current.operation);
    }

    // The mode the client sent must be the declared one; an idempotent
    // operation also accepts Nonmutating, which clients send for
    // operations marked nonmutating.
    static void __checkMode(OperationMode expected, OperationMode received)
    {
        if (expected != received && !(expected == Idempotent && received == Nonmutating))
        {
            throw MarshalException(__FILE__, __LINE__, "operation mode mismatch");
        }
    }
#endif

    // The part of an instance that belongs to Object: an empty slice under
    // its own type id, which tells a reader that slices off unknown types
    // where the instance ends.
    virtual void __write(::ZeqInternal::BasicStream* os) const
    {
        os->writeTypeId(zeq_staticId());
        os->startWriteMorv();
        os->endWriteMorv();
    }
    virtual void __read(::ZeqInternal::BasicStream* is, bool rid)
    {
        if (rid)
        {
            ::std::string id;
            is->readTypeId(id);
        }
        is->startReadMorv();
        is->endReadMorv();
    }

protected:
    Object() {}
    virtual ~Object() {}
};

} // namespace Zeq

#endif
