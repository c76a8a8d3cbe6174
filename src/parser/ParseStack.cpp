// Open nesting of the parser's stack entries.

#include "parser/ParseStack.h"

using namespace std;
using namespace Morv;

NestingDepth::NestingDepth(const ListStates& states, size_t capacity)
    : _states(states), _depths(capacity), _noted(capacity), _top(-1)
{
}

void NestingDepth::reserve(size_t capacity)
{
    if (_depths.size() < capacity)
    {
        _depths.resize(capacity);
        _noted.resize(capacity);
    }
}

bool NestingDepth::noteTop(ptrdiff_t top, int state, int stateBelow)
{
    // Every push is noticed, but a reduction pops its symbols and pushes the
    // state of its result before the next notice. Either way the entries
    // under the top are as they were noticed, so the depth of the top entry
    // is worked out again from the one under it.
    const bool pushed = top > _top || _noted[top] != state;
    int depth = top > 0 ? _depths[top - 1] : 0;
    bool open = true;
    if (state >= 0 && state < _states.stateCount)
    {
        const int length = _states.elementLength[state];
        if (length > 0)
        {
            // The entries of a completed element leave the count, the new
            // one among them.
            depth += 1 - length;
            open = false;
        }
        else if (_states.runState[state] && top > 0 && stateBelow == state)
        {
            // The entry below is now a completed element, the new one takes
            // its place.
            open = false;
        }
    }
    if (open)
    {
        ++depth;
    }
    _depths[top] = depth;
    _noted[top] = state;
    _top = top;
    // A pop that uncovers open entries never ends the parse, as a full stack
    // never did: only a new entry can.
    return pushed && open && depth >= limit;
}
int NestingDepth::depth() const
{
    return _top < 0 ? 0 : _depths[_top];
}
