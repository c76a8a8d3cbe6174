#include "cppmap/Metadata.h"

// Placeholder bodies; the queries are filled in next.

using namespace std;

bool Morv::enterWideStringScope(const ContainedPtr&, WideStringStack& stack, bool current)
{
    stack.push_back(current);
    return current;
}

bool Morv::leaveWideStringScope(WideStringStack& stack)
{
    bool b = stack.empty() ? false : stack.back();
    if (!stack.empty())
    {
        stack.pop_back();
    }
    return b;
}

string Morv::deprecationPrefix(const OperationPtr&, const ClassDefPtr&)
{
    return string();
}
