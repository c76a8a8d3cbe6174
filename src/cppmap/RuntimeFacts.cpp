#include "cppmap/RuntimeFacts.h"

#include <algorithm>
#include <map>
#include <queue>

using namespace std;

namespace
{

void sortUnique(vector<string>& v)
{
    sort(v.begin(), v.end());
    v.erase(unique(v.begin(), v.end()), v.end());
}

} // namespace

vector<string> Morv::typeIdList(const ClassDefPtr& cls)
{
    vector<string> ids;
    for (const ClassDefPtr& base : cls->allBaseClasses())
    {
        ids.push_back(base->scopedName());
    }
    ids.push_back(cls->scopedName());
    ids.push_back("::Zeq::Object");
    sortUnique(ids);
    return ids;
}

// The number of distinct type ids below the class's own, counted without
// copying and sorting the whole list.
size_t Morv::ownTypeIdIndex(const ClassDefPtr& cls)
{
    static const string object = "::Zeq::Object";
    const string& own = cls->scopedName();
    vector<const string*> below;
    if (object < own)
    {
        below.push_back(&object);
    }
    const ClassDefList bases = cls->allBaseClasses();
    for (const ClassDefPtr& base : bases)
    {
        if (base->scopedName() < own)
        {
            below.push_back(&base->scopedName());
        }
    }
    sort(below.begin(), below.end(), [](const string* a, const string* b) { return *a < *b; });
    return static_cast<size_t>(
        unique(below.begin(), below.end(), [](const string* a, const string* b) { return *a == *b; }) - below.begin());
}

size_t Morv::ownTypeIdIndex(const ClassDefPtr& cls, const vector<string>& ids)
{
    return static_cast<size_t>(lower_bound(ids.begin(), ids.end(), cls->scopedName()) - ids.begin());
}

Morv::ExceptionList Morv::sortedThrows(const OperationPtr& operation)
{
    // By scoped name, each once.
    vector<ExceptionPtr> byName;
    for (const ExceptionPtr& e : operation->throwsList())
    {
        if (e)
        {
            byName.push_back(e);
        }
    }
    sort(byName.begin(), byName.end(), [](const ExceptionPtr& a, const ExceptionPtr& b) { return *a < *b; });
    byName.erase(
        unique(byName.begin(), byName.end(), [](const ExceptionPtr& a, const ExceptionPtr& b) { return *a == *b; }),
        byName.end());

    // "Derived before base" is only a partial order: unrelated exceptions
    // are not comparable, so a comparison sort could order them in any way.
    // The order taken is the one that is smallest by name among all orders
    // that put every exception after the listed exceptions derived from it:
    // each step takes the first exception in name order whose listed
    // derived exceptions have all been taken. Without any derivation this
    // is the name order itself.
    const size_t n = byName.size();
    map<string, size_t> position;
    for (size_t i = 0; i < n; ++i)
    {
        position[byName[i]->scopedName()] = i;
    }
    vector<vector<size_t>> listedBases(n);
    vector<size_t> pendingDerived(n, 0);
    for (size_t i = 0; i < n; ++i)
    {
        for (const ExceptionPtr& base : byName[i]->allBaseExceptions())
        {
            map<string, size_t>::const_iterator p = position.find(base->scopedName());
            if (p != position.end())
            {
                listedBases[i].push_back(p->second);
                ++pendingDerived[p->second];
            }
        }
    }
    priority_queue<size_t, vector<size_t>, greater<size_t>> ready;
    for (size_t i = 0; i < n; ++i)
    {
        if (pendingDerived[i] == 0)
        {
            ready.push(i);
        }
    }
    ExceptionList result;
    while (!ready.empty())
    {
        const size_t i = ready.top();
        ready.pop();
        result.push_back(byName[i]);
        for (size_t b : listedBases[i])
        {
            if (--pendingDerived[b] == 0)
            {
                ready.push(b);
            }
        }
    }
    return result;
}

vector<string> Morv::dispatchOperationNames(const ClassDefPtr& cls)
{
    return dispatchOperationNames(cls->allOperations());
}

vector<string> Morv::dispatchOperationNames(const OperationList& allOperations)
{
    vector<string> names;
    names.reserve(4 + allOperations.size());
    names = {"zeq_id", "zeq_ids", "zeq_isA", "zeq_ping"};
    for (const OperationPtr& op : allOperations)
    {
        names.push_back(op->name());
    }
    sortUnique(names);
    return names;
}
