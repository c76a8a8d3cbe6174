#include "cppmap/RuntimeFacts.h"

// Placeholder bodies; the facts are filled in next.

using namespace std;

vector<string> Morv::typeIdList(const ClassDefPtr&)
{
    return {};
}
size_t Morv::ownTypeIdIndex(const ClassDefPtr&)
{
    return 0;
}
Morv::ExceptionList Morv::sortedThrows(const OperationPtr& op)
{
    return op->throwsList();
}
vector<string> Morv::dispatchOperationNames(const ClassDefPtr&)
{
    return {};
}
