#ifndef ZEQE_FACTORY_TABLE_H
#define ZEQE_FACTORY_TABLE_H

#include <ZeqE/ObjectFactory.h>
#include <ZeqE/UserExceptionFactory.h>

namespace ZeqInternal
{

// The factories of the classes and exceptions linked into the program, by
// type id. Generated sources register theirs from static objects, so an id
// may be registered more than once (one header included by several
// programs' parts); each registration counts and the last removal wins.
class FactoryTable
{
public:
    void addObjectFactory(const ::std::string& id, const ::Zeq::ObjectFactoryPtr& factory)
    {
        add(_objectFactories, id, factory);
    }
    ::Zeq::ObjectFactoryPtr getObjectFactory(const ::std::string& id) const { return find(_objectFactories, id); }
    void removeObjectFactory(const ::std::string& id) { remove(_objectFactories, id); }

    void addExceptionFactory(const ::std::string& id, const UserExceptionFactoryPtr& factory)
    {
        add(_exceptionFactories, id, factory);
    }
    UserExceptionFactoryPtr getExceptionFactory(const ::std::string& id) const { return find(_exceptionFactories, id); }
    void removeExceptionFactory(const ::std::string& id) { remove(_exceptionFactories, id); }

private:
    template <typename P> using Table = ::std::map<::std::string, ::std::pair<P, int>>;

    template <typename P> static void add(Table<P>& table, const ::std::string& id, const P& factory)
    {
        typename Table<P>::iterator p = table.find(id);
        if (p == table.end())
        {
            table.insert(::std::make_pair(id, ::std::make_pair(factory, 1)));
        }
        else
        {
            ++p->second.second;
        }
    }
    template <typename P> static P find(const Table<P>& table, const ::std::string& id)
    {
        typename Table<P>::const_iterator p = table.find(id);
        return p == table.end() ? P() : p->second.first;
    }
    template <typename P> static void remove(Table<P>& table, const ::std::string& id)
    {
        typename Table<P>::iterator p = table.find(id);
        if (p != table.end() && --p->second.second == 0)
        {
            table.erase(p);
        }
    }

    Table<::Zeq::ObjectFactoryPtr> _objectFactories;
    Table<UserExceptionFactoryPtr> _exceptionFactories;
};

// Generated registration objects run during static initialization, in an
// order between translation units that nobody controls; reaching the table
// through this constant-initialized accessor makes it exist on first use.
class ZEQE_API FactoryTableAccess
{
public:
    FactoryTable* operator->() const
    {
        static FactoryTable table;
        return &table;
    }
};

inline constexpr FactoryTableAccess factoryTable{};

} // namespace ZeqInternal

#endif
