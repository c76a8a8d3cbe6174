// The checks made when a class or interface names its bases: agreement in
// locality and the ambiguity of operations inherited along unrelated paths.

#include "parser/NameRules.h"
#include "parser/SyntaxTree.h"

#include <set>

using namespace std;
using namespace Morv;
using namespace Morv::NameRules;

namespace
{

typedef list<ClassDefList> PartitionList;

bool inAnyPartition(const PartitionList& partitions, const ClassDefPtr& c)
{
    for (const ClassDefList& p : partitions)
    {
        for (const ClassDefPtr& member : p)
        {
            if (member->scopedName() == c->scopedName())
            {
                return true;
            }
        }
    }
    return false;
}

// A class lands in the partition of the path that reaches it first and in
// no other, so a base reached along several paths (a diamond) never
// conflicts with itself. The first base of a class continues its path;
// every further base starts a path of its own. Partitions are appended to a
// std::list, so the reference to the current one stays valid.
void addToPartition(PartitionList& partitions, ClassDefList& partition, const ClassDefPtr& c)
{
    if (inAnyPartition(partitions, c))
    {
        return;
    }
    partition.push_back(c);
    const ClassDefList bases = c->baseClasses();
    bool first = true;
    for (const ClassDefPtr& base : bases)
    {
        if (first)
        {
            addToPartition(partitions, partition, base);
            first = false;
        }
        else
        {
            partitions.push_back(ClassDefList());
            addToPartition(partitions, partitions.back(), base);
        }
    }
}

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
    for (const ClassDefPtr& base : bases)
    {
        partitions.push_back(ClassDefList());
        addToPartition(partitions, partitions.back(), base);
    }

    vector<StringList> operationNames;
    for (const ClassDefList& p : partitions)
    {
        StringList names;
        for (const ClassDefPtr& c : p)
        {
            for (const OperationPtr& op : c->operations())
            {
                names.push_back(op->name());
            }
        }
        operationNames.push_back(names);
    }

    set<string> reported;
    for (size_t i = 0; i < operationNames.size(); ++i)
    {
        for (size_t j = i + 1; j < operationNames.size(); ++j)
        {
            for (const string& s1 : operationNames[i])
            {
                for (const string& s2 : operationNames[j])
                {
                    if (s1 == s2 && reported.count(s1) == 0)
                    {
                        unit->error("ambiguous multiple inheritance: `" + name + "' inherits operation `" + s1 +
                                    "' from two or more unrelated base interfaces");
                        reported.insert(s1);
                    }
                    else if (!unit->caseSensitive() && equalIgnoringCase(s1, s2) && reported.count(s1) == 0 &&
                             reported.count(s2) == 0)
                    {
                        unit->error("ambiguous multiple inheritance: `" + name + "' inherits operations `" + s1 +
                                    "' and `" + s2 +
                                    "', which differ only in capitalization, from unrelated base interfaces");
                        reported.insert(s1);
                        reported.insert(s2);
                    }
                }
            }
        }
    }
}
