// The checks made when a class or interface names its bases: agreement in
// locality and the ambiguity of operations inherited along unrelated paths.

#include "parser/NameRules.h"
#include "parser/SyntaxTree.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

using namespace std;
using namespace Morv;
using namespace Morv::NameRules;
using ZeqUtilInternal::lowercase;

namespace
{

typedef list<ClassDefList> PartitionList;

// A class lands in the partition of the path that reaches it first and in
// no other, so a base reached along several paths (a diamond) never
// conflicts with itself. The first base of a class continues its path;
// every further base starts a path of its own, after the whole of the first
// base's ancestry has been placed.
//
// The walk keeps its own stack, so that a long chain of bases cannot exhaust
// the process stack, and remembers placed classes by scoped name, so that
// the membership test does not scan every partition. Partitions are kept in
// a std::list, so a pointer to one stays valid while others are appended.
class Partitioner
{
public:
    explicit Partitioner(PartitionList& partitions) : _partitions(partitions) {}

    void add(ClassDefList& partition, const ClassDefPtr& c)
    {
        place(partition, c);
        while (!_pending.empty())
        {
            Frame& top = _pending.back();
            if (top.next == top.bases.end())
            {
                _pending.pop_back();
                continue;
            }
            ClassDefList* target = top.partition;
            if (top.next != top.bases.begin())
            {
                _partitions.push_back(ClassDefList());
                target = &_partitions.back();
            }
            const ClassDefPtr base = *top.next++;
            place(*target, base); // may grow _pending: top is not used after this
        }
    }

private:
    struct Frame
    {
        ClassDefList bases;
        ClassDefList::const_iterator next;
        ClassDefList* partition;
    };

    void place(ClassDefList& partition, const ClassDefPtr& c)
    {
        if (!_placed.insert(c->scopedName()).second)
        {
            return;
        }
        partition.push_back(c);
        _pending.push_back(Frame{c->baseClasses(), {}, &partition});
        _pending.back().next = _pending.back().bases.begin();
    }

    PartitionList& _partitions;
    set<string> _placed;
    list<Frame> _pending;
};

} // namespace

void ClassDef::checkBases(const string& name, bool isInterface, bool isLocal, const ClassDefList& bases,
                          const UnitPtr& unit)
{
    for (const ClassDefPtr& base : bases)
    {
        if (base->isLocal() != isLocal)
        {
            unit->error(localWord(isLocal) + " " + classWord(isInterface) + " `" + name + "' cannot have " +
                        localWord(base->isLocal()) + " base " + classWord(base->isInterface()) + " `" + base->name() +
                        "'");
        }
    }

    if (bases.size() < 2)
    {
        return;
    }

    PartitionList partitions;
    Partitioner partitioner(partitions);
    for (const ClassDefPtr& base : bases)
    {
        partitions.push_back(ClassDefList());
        partitioner.add(partitions.back(), base);
    }

    // The names of each partition's own operations, in partition order, with
    // their lowered forms, and for each lowered form the partitions that
    // hold it: only pairs of partitions that share a name in some spelling
    // can report anything, and there are few of those even when there are
    // many partitions.
    struct Name
    {
        string name;
        string lowered;
    };
    vector<vector<Name>> operationNames;
    vector<map<string, vector<size_t>>> positionsOf; // per partition: lowered name to positions
    map<string, vector<size_t>> partitionsOf;
    for (const ClassDefList& p : partitions)
    {
        vector<Name> names;
        map<string, vector<size_t>> positions;
        for (const ClassDefPtr& c : p)
        {
            for (const OperationPtr& op : c->operations())
            {
                const string n = op->name();
                const string lowered = lowercase(n);
                positions[lowered].push_back(names.size());
                names.push_back(Name{n, lowered});
                vector<size_t>& holders = partitionsOf[lowered];
                if (holders.empty() || holders.back() != operationNames.size())
                {
                    holders.push_back(operationNames.size());
                }
            }
        }
        operationNames.push_back(names);
        positionsOf.push_back(positions);
    }

    // Pairs of partitions in order (i before j), and within a pair each name
    // of i against each name of j in order; a name once reported takes part
    // in no further report.
    set<string> reported;
    for (size_t i = 0; i < operationNames.size(); ++i)
    {
        set<size_t> partners;
        for (const Name& n : operationNames[i])
        {
            if (reported.count(n.name) == 0)
            {
                const vector<size_t>& holders = partitionsOf[n.lowered];
                partners.insert(upper_bound(holders.begin(), holders.end(), i), holders.end());
            }
        }
        for (size_t j : partners)
        {
            for (const Name& s1 : operationNames[i])
            {
                auto same = positionsOf[j].find(s1.lowered);
                if (same == positionsOf[j].end())
                {
                    continue;
                }
                for (size_t position : same->second)
                {
                    const Name& s2 = operationNames[j][position];
                    if (s1.name == s2.name && reported.count(s1.name) == 0)
                    {
                        unit->error("ambiguous multiple inheritance: `" + name + "' inherits operation `" + s1.name +
                                    "' from two or more unrelated base interfaces");
                        reported.insert(s1.name);
                    }
                    else if (!unit->caseSensitive() && s1.lowered == s2.lowered && reported.count(s1.name) == 0 &&
                             reported.count(s2.name) == 0)
                    {
                        unit->error("ambiguous multiple inheritance: `" + name + "' inherits operations `" + s1.name +
                                    "' and `" + s2.name +
                                    "', which differ only in capitalization, from unrelated base interfaces");
                        reported.insert(s1.name);
                        reported.insert(s2.name);
                    }
                }
            }
        }
    }
}
